// The layer offset of TarvoCoreActionPath: the outline is taken to page
// coordinates through the matrices of the layer and of every layer above
// it, grown or shrunk there, and brought back into the layer's frame (or,
// for a layer flattened to nothing, fitted as a new path in the frame of
// its container).

#include "TarvoCore/api/TarvoCoreActionPath.hpp"

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/geometry/outline/LayerConversion.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/geometry/outline/MaterialOutline.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Stroke.hpp"
#include "TarvoCore/math/StrokeStyle.hpp"

#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace Action = TarvoCore::Action;
namespace Boolean = TarvoCore::Foundation::Path::Boolean;
namespace Data = TarvoCore::Data;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
namespace Offset = TarvoCore::Foundation::Offset;
namespace Path = TarvoCore::Foundation::Path;

namespace {

using Matrix4 = Action::LayerMatrix;

// The matrices of the layers composed so that the last layer's acts first
// and the top-level layer's last.
[[nodiscard]] Matrix4 composedMatrix(std::span<const Data::PageLayer* const> layers, Action::ExpressionSolver& solver)
{
    Matrix4 matrix = Matrix4::identity();
    for (const Data::PageLayer* layer : layers) {
        matrix = Matrix::then(Action::layerMatrixOf(layer->transform, solver), matrix);
    }
    return matrix;
}

// A plane part whose determinant is at most 1e-12 in size (or not a number).
[[nodiscard]] bool isDegenerate(const Matrix4& m) noexcept
{
    const double determinant = m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1);
    return !(std::fabs(determinant) > 1e-12);
}

[[nodiscard]] bool isClosed(const Data::GeometrySubpath& subpath) noexcept
{
    return subpath.commands[subpath.segmentCount() - 1] == 'Z';
}

// The offset outline in page coordinates: closed subpaths grown or shrunk
// with round joins, open ones stroked with round caps when the distance is
// positive (else kept as they are, after the offset ones).
[[nodiscard]] Data::GeometryPath offsetOutline(const Data::GeometryPath& outline, double distance)
{
    std::vector<Path::Subpath> closed;
    std::vector<Path::Subpath> open;
    std::vector<const Data::GeometrySubpath*> kept;
    for (const Data::GeometrySubpath& subpath : outline.subpaths) {
        if (subpath.segmentCount() == 0) {
            continue;
        }
        if (isClosed(subpath)) {
            closed.push_back(Action::subpathOf(subpath));
        } else if (distance > 0.0) {
            open.push_back(Action::subpathOf(subpath));
        } else {
            kept.push_back(&subpath);
        }
    }
    const Offset::Options options{0.0, 1};
    std::vector<Path::Subpath> result;
    if (!closed.empty()) {
        const Boolean::Operand operand{Path::PathInput(std::move(closed)), Path::FillRule::EvenOdd};
        result = Offset::offset(operand, distance, Offset::Join::Round, options).subpaths;
    }
    if (!open.empty()) {
        Offset::StrokeStyle style;
        style.width = 2.0 * distance;
        style.cap = Offset::Cap::Round;
        style.join = Offset::Join::Round;
        style.miterLimit = 4.0;
        const Path::PathInput input(std::move(open));
        result = Action::unite(result, Offset::outlineStroke(input, style, options).subpaths);
    }
    Data::GeometryPath path = Action::geometryPathOf(result);
    for (const Data::GeometrySubpath* subpath : kept) {
        path.subpaths.push_back(*subpath);
    }
    return path;
}

} // namespace

std::shared_ptr<TarvoCoreActionPathConversion>
TarvoCoreActionPath::offsetOfLayerAtIndexPath(const TarvoCoreIndexPath& indexPath, double distance,
                                              const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    (void)TarvoCoreRequired(document, "document");
    try {
        const auto documentElement = document->impl();
        const Data::Document& doc = *documentElement;
        const Data::PageLayerSequence sequence = doc.pageLayerSequenceAt(TarvoCoreToIndexPath(indexPath));
        if (sequence.page == nullptr || sequence.layers.empty()) {
            return nullptr;
        }
        const Data::PageLayer& layer = *sequence.layers.back();
        if (!std::isfinite(distance)) {
            Detail::logPathFailure("Layer offset failed: ", "the distance is not a finite number");
            return nullptr;
        }
        if (distance == 0.0) {
            std::optional<Action::PathConversion> conversion = Action::conversionOfLayer(layer, doc);
            if (!conversion) {
                return nullptr;
            }
            return Detail::wrapPathConversion(std::move(conversion->pathShape.path), std::move(conversion->transform));
        }
        std::optional<Data::GeometryPath> outline = Action::outlineOfLayer(layer, doc, Action::OutlineSpace::Unit);
        if (!outline) {
            return nullptr;
        }
        Action::ExpressionSolver solver;
        solver.setConstants(doc.constantList, doc.size);
        const Matrix4 page = composedMatrix(sequence.layers, solver);
        Data::GeometryPath path = offsetOutline(Action::transformed(std::move(*outline), page), distance);
        if (!isDegenerate(page)) {
            Data::GeometryPath unit = Action::transformed(std::move(path), Matrix::affineInverse(page));
            Action::PathConversion fitted = Action::fittedConversion(std::move(unit), layer.transform, solver);
            return Detail::wrapPathConversion(std::move(fitted.pathShape.path), std::move(fitted.transform));
        }
        // A layer flattened to nothing has no frame to come back to: the
        // path is fitted anew in its container's frame.
        const Matrix4 parent =
            composedMatrix(std::span<const Data::PageLayer* const>(sequence.layers).first(sequence.layers.size() - 1), solver);
        if (isDegenerate(parent)) {
            return nullptr;
        }
        std::optional<Data::PageLayer> fittedLayer =
            Action::pathLayerFitting(Action::transformed(std::move(path), Matrix::affineInverse(parent)));
        const auto* shape = fittedLayer ? std::get_if<Data::PagePathShape>(&fittedLayer->content) : nullptr;
        if (shape == nullptr) {
            return Detail::wrapPathConversion(Data::GeometryPath{}, Data::LayerTransform(layer.transform));
        }
        return Detail::wrapPathConversion(Data::GeometryPath(shape->path), Data::LayerTransform(fittedLayer->transform));
    } catch (const std::exception& failure) {
        Detail::logPathFailure("Layer offset failed: ", failure.what());
        return nullptr;
    }
}
