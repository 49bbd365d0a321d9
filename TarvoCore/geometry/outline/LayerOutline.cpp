/*
 * Evaluates a layer's equations, traces its content as path-engine subpaths and packs those into a
 * document path. outlineOfLayer prepares both solvers and the layer matrix, lets unitGeometryOf
 * choose a tracer by content kind, and maps the answer into the parent when asked. The rectangle
 * and superellipse tracers work in a square centred on the origin and move the result into the
 * unit square last; polygon, star and text subpaths are used as they arrive. The solvers are
 * shared by reference through one call and need their constants set before the first evaluation.
 */
#include "TarvoCore/geometry/outline/LayerOutline.hpp"

#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/outline/TextOutline.hpp"
#include "TarvoCore/graphics/document/shapes/NodePie.hpp"
#include "TarvoCore/graphics/document/shapes/OutlineContour.hpp"
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"
#include "TarvoCore/graphics/document/shapes/RectangleShape.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

namespace TarvoCore::Action {

namespace Path = Foundation::Path;
namespace Math = Foundation::Math;
namespace Matrix = Foundation::Math::Matrix;
namespace Nodes = Graphics::Document::Nodes;

namespace {

using Subpaths = std::vector<Path::Subpath>;

// Corner and superellipse exponents are kept within [0.05, 1000].
[[nodiscard]] double clampedExponent(double value) noexcept {
    double const e = std::min(1000.0, value);
    return e < 0.05 || std::isnan(e) ? 0.05 : e;
}

// A point count truncated towards zero, saturated into 32 bits; NaN is 0.
[[nodiscard]] int pointCount(double value) noexcept {
    // Tested first because ordered comparisons with NaN are false, so it would pass both limits
    // below and reach a cast that is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Centred space [-1, 1]² into the unit square.
void toUnitSquare(Subpaths& subpaths) noexcept {
    for (Path::Subpath& s : subpaths) {
        for (Path::Point& p : s.points) {
            // Halving and shifting takes -1 to 0, 0 to 0.5 and 1 to 1. Control points may be
            // mapped like end points, since a Bézier curve follows an affine map of its points.
            p = Path::Point{0.5 * p[0] + 0.5, 0.5 * p[1] + 0.5};
        }
    }
}

[[nodiscard]] Subpaths rectangleSubpaths(const Data::PageRectangleShape& shape, ExpressionSolver& solver,
                                         const LayerMatrix& m) {
    double const topLeft = solver(shape.topLeftRadius);
    double const topRight = solver(shape.topRightRadius);
    double const bottomLeft = solver(shape.bottomLeftRadius);
    double const bottomRight = solver(shape.bottomRightRadius);
    double const exponent = clampedExponent(solver(shape.cornerExponent));
    double const start = solver(shape.startAngle);
    double const end = solver(shape.endAngle);
    Nodes::NodePie const pie = Nodes::nodePieFromAngles(start, end, -90.0);
    // The radii go in row by row, both top corners and then both bottom ones, not around the
    // rectangle; swapping the last two would exchange the lower corners.
    Subpaths s = Nodes::rectangleOutline(Math::double4{topLeft, topRight, bottomLeft, bottomRight}, exponent, pie, m);
    toUnitSquare(s);
    return s;
}

// Builds one quarter of the curve and mirrors it into the other three quadrants, then cuts the
// closed contour to the angles. No layer matrix is needed, as no radius here is measured in parent
// units.
[[nodiscard]] Subpaths superellipseSubpaths(const Data::PageSuperellipseShape& shape, ExpressionSolver& solver) {
    double const exponent = clampedExponent(solver(shape.exponent));
    double const start = solver(shape.startAngle);
    double const end = solver(shape.endAngle);
    Nodes::NodePie const pie = Nodes::nodePieFromAngles(start, end, -90.0);
    std::vector<Nodes::Cubic> const quarter = Nodes::superellipseQuarter(1.0, 1.0, exponent, 6);
    Nodes::OutlineContour contour;
    Path::Point const signs[] = {{1.0, 1.0}, {-1.0, 1.0}, {-1.0, -1.0}, {1.0, -1.0}};
    for (Path::Point const& sign : signs) {
        // Mirroring in one axis turns the direction of travel round. In those quadrants the pieces
        // are taken last first and each cubic is reversed, so the contour runs on without a jump:
        // with a quarter from (1, 0) to (0, 1), the second quadrant goes from (0, 1) to (-1, 0)
        // and the third from there to (0, -1).
        bool const reversed = sign[0] * sign[1] < 0.0;
        for (std::size_t i = 0; i < quarter.size(); ++i) {
            Nodes::Cubic piece = quarter[reversed ? quarter.size() - 1 - i : i];
            if (reversed) {
                std::reverse(piece.begin(), piece.end());
            }
            for (Path::Point& p : piece) {
                p = p * sign;
            }
            contour.cubicTo(piece[0], piece[1], piece[2], piece[3]);
        }
    }
    // The cut comes before the move to the unit square, while the shape is still centred on the
    // origin.
    Subpaths s = Nodes::outlineInPie(Subpaths{contour.subpath()}, pie);
    toUnitSquare(s);
    return s;
}

[[nodiscard]] Subpaths polygonSubpaths(const Data::PagePolygonShape& shape, ExpressionSolver& solver,
                                       const LayerMatrix& m) {
    int const points = pointCount(solver(shape.points));
    double const cornerRadius = solver(shape.cornerRadius);
    double const start = solver(shape.startAngle);
    double const end = solver(shape.endAngle);
    Nodes::NodePie const pie = Nodes::nodePieFromAngles(start, end, 0.0);
    // The same truncated count goes to the corner builder and to the tracer, so both work with one
    // number of points.
    return Nodes::polygramOutline(points, Nodes::Detail::makePolygonPolygram(points, cornerRadius, m), pie);
}

[[nodiscard]] Subpaths starSubpaths(const Data::PageStarShape& shape, ExpressionSolver& solver, const LayerMatrix& m) {
    int const points = pointCount(solver(shape.points));
    double const ratio = solver(shape.incircleRadius);
    double const cornerRadius = solver(shape.cornerRadius);
    double const wedgeRadius = solver(shape.wedgeRadius);
    double const start = solver(shape.startAngle);
    double const end = solver(shape.endAngle);
    Nodes::NodePie const pie = Nodes::nodePieFromAngles(start, end, 0.0);
    return Nodes::polygramOutline(points,
                                  Nodes::Detail::makeStarPolygram(points, ratio, cornerRadius, wedgeRadius, m), pie);
}

} // namespace

LayerMatrix layerMatrixOf(const Data::LayerTransform& transform, ExpressionSolver& solver) {
    Data::LayerTransformValues values;
    values.scale = solver(transform.scale);
    Math::double6 const shear = solver(transform.centerShear);
    for (std::size_t i = 0; i < values.shear.size(); ++i) {
        values.shear[i] = shear[i];
    }
    Matrix::Rotate<double> const rotate = solver(transform.centerRotate);
    values.axis = rotate.axis;
    values.angle = rotate.angle;
    values.translate = solver(transform.translate);
    return Data::layerMatrix(values);
}

std::optional<Data::GeometryPath> outlineOfLayer(const Data::PageLayer& layer, const Data::Document& document,
                                                 OutlineSpace space) {
    ExpressionSolver expressionSolver;
    expressionSolver.setConstants(document.constantList, document.size);
    TextSolver textSolver;
    textSolver.setConstants(document.constantList);
    // Needed for unit-space answers too, because unitGeometryOf takes the layer's size and the
    // measure of its corner radii from it.
    LayerMatrix const m = layerMatrixOf(layer.transform, expressionSolver);
    std::optional<Data::GeometryPath> outline = unitGeometryOf(layer, expressionSolver, textSolver, m);
    if (outline && space == OutlineSpace::Transformed) {
        for (Data::GeometrySubpath& s : outline->subpaths) {
            s.transformAll(m);
        }
    }
    return outline;
}

std::optional<Data::GeometryPath> unitGeometryOf(const Data::PageLayer& layer, ExpressionSolver& expressionSolver,
                                                 TextSolver& textSolver, const LayerMatrix& layerMatrix) {
    // Path layers leave before the scale and finiteness tests, so their points are returned
    // whatever the matrix holds.
    if (const auto* path = std::get_if<Data::PagePathShape>(&layer.content)) {
        return path->path;
    }
    bool const shapeOrText = std::holds_alternative<Data::PageRectangleShape>(layer.content) ||
                             std::holds_alternative<Data::PageSuperellipseShape>(layer.content) ||
                             std::holds_alternative<Data::PagePolygonShape>(layer.content) ||
                             std::holds_alternative<Data::PageStarShape>(layer.content) ||
                             std::holds_alternative<Data::PageTextShape>(layer.content);
    if (!shapeOrText) {
        // Having no outline differs from having an empty one: groupShapes skips a child that
        // returns nothing here, but takes a child with an empty path into its fold.
        return std::nullopt;
    }
    Math::double3 const scale = Matrix::recoverScale(Matrix::linearPart(layerMatrix));
    // An exact 0 stops here; a NaN compares unequal to 0 and goes on to the finiteness test of the
    // matrix.
    if (scale[0] == 0.0 || scale[1] == 0.0) {
        return Data::GeometryPath{};
    }
    // A layer placed by infinite or undefined numbers covers no drawable area.
    if (!std::all_of(std::begin(layerMatrix.elements), std::end(layerMatrix.elements),
                     [](double e) { return std::isfinite(e); })) {
        return Data::GeometryPath{};
    }
    Subpaths subpaths = std::visit(
        [&](const auto& content) -> Subpaths {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, Data::PageRectangleShape>) {
                return rectangleSubpaths(content, expressionSolver, layerMatrix);
            } else if constexpr (std::is_same_v<T, Data::PageSuperellipseShape>) {
                return superellipseSubpaths(content, expressionSolver);
            } else if constexpr (std::is_same_v<T, Data::PagePolygonShape>) {
                return polygonSubpaths(content, expressionSolver, layerMatrix);
            } else if constexpr (std::is_same_v<T, Data::PageStarShape>) {
                return starSubpaths(content, expressionSolver, layerMatrix);
            } else if constexpr (std::is_same_v<T, Data::PageTextShape>) {
                return textOutline(content, Math::double2{scale[0], scale[1]}, expressionSolver, textSolver);
            } else {
                // std::visit compiles this lambda for every content kind, so the kinds turned away
                // above still need a branch that returns the common type.
                return Subpaths{};
            }
        },
        layer.content);
    // Values that are not finite (from a file) leave no drawable piece.
    std::erase_if(subpaths, [](const Path::Subpath& s) {
        return !std::all_of(s.points.begin(), s.points.end(),
                            [](const Path::Point& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); });
    });
    return geometryPathOf(subpaths);
}

Data::GeometryPath geometryPathOf(const std::vector<Path::Subpath>& subpaths) {
    Data::GeometryPath result;
    for (const Path::Subpath& source : subpaths) {
        if (source.commands.empty()) {
            continue;
        }
        Data::GeometrySubpath subpath;
        // Letters and ranges are read in pairs; the shorter list sets the end, so neither is read
        // past its size.
        std::size_t const count = std::min(source.commands.size(), source.segments.size());
        for (std::size_t i = 0; i < count; ++i) {
            char const letter = source.commands[i];
            Path::PointRange const range = source.segments[i];
            if (letter == 'Z') {
                subpath.closeSubpath(std::nullopt);
                continue;
            }
            // Ranges that run past the points or backwards are left out.
            if (range.begin >= range.end || range.end > source.points.size()) {
                continue;
            }
            std::span<const Path::Point> points(source.points.data() + range.begin, range.end - range.begin);
            // Later elements are expected to begin with the point where the one before ended, and
            // that shared point is dropped. A polyline (0, 0), (1, 0), (1, 1) with ranges [0, 2)
            // and [1, 3) appends two points, then one, so (1, 0) is not doubled. While the subpath
            // is incomplete, as after a first element left out for its range, an element keeps its
            // first point, or it would have no start.
            if (i == 0 || !subpath.complete()) {
                (void)subpath.appendElement(letter, points);
            } else if (points.size() > 1) {
                (void)subpath.appendElement(letter, points.subspan(1));
            }
        }
        subpath.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
        if (subpath.complete()) {
            result.subpaths.push_back(std::move(subpath));
        }
    }
    return result;
}

Path::PathInput pathInputOf(const Data::GeometryPath& path) {
    return Data::pathInput(path);
}

} // namespace TarvoCore::Action
