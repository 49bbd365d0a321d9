// The transform and grid methods of the client document action.

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/api/TarvoCoreDocumentEditSupport.hpp"
#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/document/FlattenTransforms.hpp"
#include "TarvoCore/document/Rounding.hpp"
#include "TarvoCore/document/SnapToGrid.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <cmath>
#include <cstddef>

namespace Data = TarvoCore::Data;
namespace ActionDetail = TarvoCore::Action::Detail;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using TarvoCoreDocumentEdit::documentOf;

namespace {

constexpr std::size_t kPrecision = TarvoCore::Action::Document::kDefaultPrecision;

[[nodiscard]] TarvoCore::Action::Document::Spacing spacingOf(const TarvoCoreSize& grid) noexcept
{
    return {grid.width, grid.height};
}

// |x| < |x|·2^-50 + 2^-52; NaN is never near zero.
[[nodiscard]] bool nearZero(double x) noexcept { return Data::nearlyEqual(x, 0.0); }

// A grid step that is nearly 0 or not finite leaves its axis alone.
[[nodiscard]] bool snapsAlong(double step) noexcept { return std::isfinite(step) && !nearZero(step); }

// Calls the operation with each page's one-index path, while the index is
// below the current number of pages.
template <typename Operation>
void forEveryPage(Data::Document& document, const Operation& operation)
{
    for (std::size_t i = 0; i < document.pageList.size(); ++i) {
        operation(Data::IndexPath{i});
    }
}

} // namespace

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                          const TarvoCoreIndexPath& indexPath,
                                                          NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    impl()->flattenTransforms(*element, TarvoCoreToIndexPath(indexPath), static_cast<std::size_t>(roundingPrecision));
}

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                          const TarvoCoreIndexPath& indexPath)
{
    flattenTransformsInDocument(document, indexPath, kPrecision);
}

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                          std::span<const Locator::IndexPath> indexPaths,
                                                          NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    const auto operations = impl();
    for (const Locator::IndexPath& path : TarvoCoreToIndexPathList(indexPaths)) {
        operations->flattenTransforms(*element, path, static_cast<std::size_t>(roundingPrecision));
    }
}

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                          std::span<const Locator::IndexPath> indexPaths)
{
    flattenTransformsInDocument(document, indexPaths, kPrecision);
}

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                          NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    const auto operations = impl();
    forEveryPage(*element, [&](const Data::IndexPath& path) {
        operations->flattenTransforms(*element, path, static_cast<std::size_t>(roundingPrecision));
    });
}

void TarvoCoreActionDocument::flattenTransformsInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    flattenTransformsInDocument(document, kPrecision);
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const TarvoCoreIndexPath& indexPath, const TarvoCoreSize& gridSize,
                                                   NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    impl()->snapToGrid(*element, TarvoCoreToIndexPath(indexPath), spacingOf(gridSize),
                       static_cast<std::size_t>(roundingPrecision));
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const TarvoCoreIndexPath& indexPath, const TarvoCoreSize& gridSize)
{
    snapToGridInDocument(document, indexPath, gridSize, kPrecision);
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   std::span<const Locator::IndexPath> indexPaths,
                                                   const TarvoCoreSize& gridSize, NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    const auto operations = impl();
    for (const Locator::IndexPath& path : TarvoCoreToIndexPathList(indexPaths)) {
        operations->snapToGrid(*element, path, spacingOf(gridSize), static_cast<std::size_t>(roundingPrecision));
    }
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   std::span<const Locator::IndexPath> indexPaths,
                                                   const TarvoCoreSize& gridSize)
{
    snapToGridInDocument(document, indexPaths, gridSize, kPrecision);
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const TarvoCoreSize& gridSize, NSUInteger roundingPrecision)
{
    const auto element = documentOf(document);
    const auto operations = impl();
    forEveryPage(*element, [&](const Data::IndexPath& path) {
        operations->snapToGrid(*element, path, spacingOf(gridSize), static_cast<std::size_t>(roundingPrecision));
    });
}

void TarvoCoreActionDocument::snapToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const TarvoCoreSize& gridSize)
{
    snapToGridInDocument(document, gridSize, kPrecision);
}

void TarvoCoreActionDocument::moveToGridInDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const TarvoCoreIndexPath& indexPath, const TarvoCoreSize& gridSize)
{
    const auto element = documentOf(document);
    (void)impl();
    const double gw = gridSize.width;
    const double gh = gridSize.height;
    const bool alongX = snapsAlong(gw);
    const bool alongY = snapsAlong(gh);
    if (!alongX && !alongY) {
        return;
    }
    // The chain loads the solver with the document's constants and size and
    // composes the ancestors' matrices, top-level layer last applied.
    TarvoCore::Action::ExpressionSolver solver;
    const ActionDetail::LayerChain chain = ActionDetail::layerChainAt(*element, TarvoCoreToIndexPath(indexPath), solver);
    if (chain.page == nullptr || chain.layers.empty()) {
        return;
    }
    Data::PageLayer& target = *chain.layers.back();
    const ActionDetail::Matrix4& parent = chain.ancestors;
    ActionDetail::LeafBounds leaves{solver};
    leaves(target, parent);
    if (!leaves.bounds) {
        return;
    }
    const double bx = leaves.bounds->min[0];
    const double by = leaves.bounds->min[1];
    if (!std::isfinite(bx) || !std::isfinite(by)) {
        return;
    }
    const double sx = alongX ? gw * ActionDetail::roundedHalfAwayFromZero(bx * (1.0 / gw)) : bx;
    const double sy = alongY ? gh * ActionDetail::roundedHalfAwayFromZero(by * (1.0 / gh)) : by;
    if (nearZero(bx - sx) && nearZero(by - sy)) {
        return;
    }
    const ActionDetail::Matrix4 world = Matrix::then(Data::layerMatrix(ActionDetail::evaluateTransform(solver, target.transform)), parent);
    ActionDetail::Matrix4 move = ActionDetail::Matrix4::identity();
    move(3, 0) = sx - bx;
    move(3, 1) = sy - by;
    const ActionDetail::Matrix4 local = Matrix::then(Matrix::then(world, move), Matrix::affineInverse(parent));
    const auto translate = Matrix::decomposeCenterTransform(local).translate;
    double rounded[3];
    for (std::size_t a = 0; a < 3; ++a) {
        rounded[a] = ActionDetail::roundedWithPrecision(translate[a], kPrecision);
        if (!std::isfinite(rounded[a])) {
            return;
        }
    }
    target.transform.translate =
        TarvoCoreDocumentEdit::literalRecord<Data::TransformTranslate>(rounded[0], rounded[1], rounded[2]);
}
