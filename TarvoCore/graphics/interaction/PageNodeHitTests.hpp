#pragma once
// Whether a point in canvas coordinates lies on the shown content of a
// render node: the shape of a leaf (its fill), the strokes that the material
// of its holder draws around it, the children of a group, the raster box of
// an include.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
//   bool hit = Detail::isInsidePageNode(node, parent, point, 3.0);     // parent may be null
//   bool leaf = Detail::isInsideLeafNode(node, parent->attachment->hitShape(), point, 3.0);
//   std::optional<bool> inside = Detail::isInsideLeafFill(node, point); // none: no fill test
//
// A leaf is tested with the hit shape of its parent's attachment (a shape
// inside a vector group is stroked by the group's material). Without a hit
// shape, or with one that has no rings, a leaf is hit inside its fill, or,
// for kinds without a fill test (text, includes), inside its unit square.
// A ring of the hit shape (the centre and radius of a disc) is the band of
// half width max(tolerance, radius) around the outline moved by the centre.
//
// Failure contract: a node whose content variant holds no value throws
// std::bad_variant_access; nothing else throws, nothing is logged. A missing
// parent, attachment or hit shape counts as no hit shape. Everything only
// reads the node tree.

#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"
#include "TarvoCore/graphics/document/shapes/PolygramShape.hpp"
#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"
#include "TarvoCore/graphics/interaction/HitShapeReach.hpp"
#include "TarvoCore/graphics/interaction/UnitBounds.hpp"
#include "TarvoCore/graphics/renderer/MaterialHitShape.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

using HitPoint = Foundation::Math::Vector::vec<double, 2>;
using HitMatrix = Foundation::Math::Matrix::matrix<double, 4, 4>;
using HitBox = Foundation::Geometry::AlignedBox<HitPoint>;

// ---- Node parts ------------------------------------------------------------

// The node's content record of kind T (the element's own record), or null;
// std::bad_variant_access when the content variant holds no value.
template <typename T, typename Backend>
[[nodiscard]] const T* contentOf(const Document::Nodes::Node<Backend>& node) {
    if (node.content.valueless_by_exception()) {
        throw std::bad_variant_access{};
    }
    return node.template contentAs<T>();
}

// The hit shape of the node's attachment, or null without node, attachment
// or hit shape.
template <typename Backend>
[[nodiscard]] const Renderer::MaterialHitShape* hitShapeOf(const Document::Nodes::Node<Backend>* node) {
    return node != nullptr && node->attachment ? node->attachment->hitShape() : nullptr;
}

// Visible, and an opacity that is not zero within float precision.
template <typename Backend>
[[nodiscard]] bool isShownNode(const Document::Nodes::Node<Backend>& node) noexcept {
    return node.compositing.visible && !Document::Nodes::negligibleOpacity(node.compositing.opacity);
}

// Whether the point lies in the node's raster box grown by `grow` on every
// side, bounds included: from t − grow to t + s + grow on each axis, with t
// the raster matrix's translation and s the lengths of its x and y axes.
template <typename Backend>
[[nodiscard]] bool isInRasterBox(const Document::Nodes::Node<Backend>& node, const HitPoint& p, double grow) noexcept {
    const HitMatrix& r = node.rasterMatrix;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double from = r(3, axis) - grow;
        const double to = r(3, axis) + std::hypot(r(axis, 0), r(axis, 1), r(axis, 2)) + grow;
        if (!(p[axis] >= from && p[axis] <= to)) {
            return false;
        }
    }
    return true;
}

// Whether the point lies outside the node's unit bounds by more than a
// rounding margin: then it lies outside every shape drawn inside the unit
// square.
[[nodiscard]] inline bool isClearOfUnitBounds(const HitMatrix& m, const HitPoint& p) noexcept {
    const HitBox bounds = unitBoundsOf(m);
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double margin = 1e-9 * (1.0 + std::fabs(bounds.min[axis]) + std::fabs(bounds.max[axis]));
        if (p[axis] < bounds.min[axis] - margin || p[axis] > bounds.max[axis] + margin) {
            return true;
        }
    }
    return false;
}

// The point taken into the node's unit square by the inverse model matrix.
template <typename Backend>
[[nodiscard]] HitPoint toUnitSquare(const Document::Nodes::Node<Backend>& node, const HitPoint& p) noexcept {
    return Foundation::Math::Matrix::transformPoint(p, Foundation::Math::Matrix::affineInverse(node.modelMatrix));
}

template <typename Backend>
[[nodiscard]] bool isInUnitSquare(const Document::Nodes::Node<Backend>& node, const HitPoint& p) noexcept {
    const HitPoint q = toUnitSquare(node, p);
    return q[0] >= 0.0 && q[0] <= 1.0 && q[1] >= 0.0 && q[1] <= 1.0;
}

// The even-odd rule over every subpath of the path at a point of its own space.
[[nodiscard]] inline bool isInsidePathGeometry(const Data::GeometryPath& path, const HitPoint& q) {
    std::uint64_t crossings = 0;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        crossings += Utility::Detail::bezierSubpathCrossings(subpath, q);
    }
    return crossings % 2 == 1;
}

// ---- Fill tests of the shape kinds -------------------------------------------

// The sweep of a pie in degrees: 360 when the angles differ by a whole turn
// or more, otherwise the difference reduced into [0, 360).
[[nodiscard]] inline double pieSweep(double startAngle, double endAngle) noexcept {
    double sweep = endAngle - startAngle;
    if (std::fabs(sweep) >= 360.0) {
        return 360.0;
    }
    sweep = std::fmod(sweep, 360.0);
    return sweep < 0.0 ? sweep + 360.0 : sweep;
}

// The pie of a rectangle or superellipse at a point u of the centred unit
// space (angle 0 points up). The exact centre of a partial pie is outside.
[[nodiscard]] inline bool isInsideShapePie(double startAngle, double endAngle, const HitPoint& u) noexcept {
    constexpr double turn = 2.0 * std::numbers::pi;
    const double sweep = pieSweep(startAngle, endAngle) * std::numbers::pi / 180.0;
    if (sweep >= turn) {
        return true;
    }
    if (!(sweep > 0.0)) {
        return false;
    }
    if (Foundation::Math::Scalar::nearZero(u[0] * u[0] + u[1] * u[1])) {
        return false;
    }
    double a = std::atan2(u[1], u[0]);
    if (a < 0.0) {
        a += turn;
    }
    double rel = std::fmod(a - (startAngle - 90.0) * std::numbers::pi / 180.0, turn);
    if (rel < 0.0) {
        rel += turn;
    }
    return rel <= sweep + 1e-9 || rel >= turn - 1e-9;
}

// The superellipse norm m·((x/m)^e + (y/m)^e)^(1/e) of non-negative x, y with
// m = max(x, y) > 0.
[[nodiscard]] inline double superellipseNorm(double x, double y, double e) noexcept {
    const double m = std::max(x, y);
    return m * std::pow(std::pow(x / m, e) + std::pow(y / m, e), 1.0 / e);
}

template <typename Backend>
[[nodiscard]] bool isInsideRectangle(const Document::Nodes::NodeContent<Backend, Data::PageRectangleShape>& shape,
                                     const HitMatrix& model, const HitPoint& u) noexcept {
    const double ax = std::fabs(u[0]);
    const double ay = std::fabs(u[1]);
    if (ax > 1.0 || ay > 1.0) {
        return false;
    }
    // Without radii no corner is rounded: only the pie can cut the square.
    if (!(shape.topLeftRadius > 0.0) && !(shape.topRightRadius > 0.0) && !(shape.bottomLeftRadius > 0.0) &&
        !(shape.bottomRightRadius > 0.0)) {
        return isInsideShapePie(shape.startAngle, shape.endAngle, u);
    }
    const Shader::RectangleShape record = Document::Nodes::Detail::makeRectangleShape(
        Foundation::Math::double4{shape.topLeftRadius, shape.topRightRadius, shape.bottomLeftRadius,
                                  shape.bottomRightRadius},
        shape.cornerExponent, Document::Nodes::rectanglePie(shape.startAngle, shape.endAngle), model);
    // The corners are stored by quadrant: (+x, +y), (−x, +y), (−x, −y), (+x, −y).
    const std::size_t quadrant = u[1] >= 0.0 ? (u[0] >= 0.0 ? 0 : 1) : (u[0] < 0.0 ? 2 : 3);
    const Shader::RectangleShapeCorner& corner = record.corners[quadrant];
    const double cx = std::fabs(static_cast<double>(corner.centre.x));
    const double cy = std::fabs(static_cast<double>(corner.centre.y));
    const double rx = corner.radius.x;
    const double ry = corner.radius.y;
    const double e = corner.exponent;
    if (ax > cx && ay > cy && rx > 0.0 && ry > 0.0) {
        const double x = (ax - cx) / rx;
        const double y = (ay - cy) / ry;
        if (std::fabs(e - 2.0) <= 1e-6) {
            if (x * x + y * y > 1.0) {
                return false;
            }
        } else if (std::max(x, y) > 0.0 && superellipseNorm(x, y, e) > 1.0) {
            return false;
        }
    }
    return isInsideShapePie(shape.startAngle, shape.endAngle, u);
}

template <typename Backend>
[[nodiscard]] bool isInsideSuperellipse(
    const Document::Nodes::NodeContent<Backend, Data::PageSuperellipseShape>& shape, const HitPoint& u) noexcept {
    const double ax = std::fabs(u[0]);
    const double ay = std::fabs(u[1]);
    if (std::max(ax, ay) > 0.0 && superellipseNorm(ax, ay, std::max(0.05, shape.exponent)) > 1.0) {
        return false;
    }
    return isInsideShapePie(shape.startAngle, shape.endAngle, u);
}

// The pie of a polygon or star: the document angles in polygram space.
[[nodiscard]] inline Document::Nodes::NodePie polygramHitPie(double startAngle, double endAngle) noexcept {
    return {startAngle * std::numbers::pi / 180.0, pieSweep(startAngle, endAngle) * std::numbers::pi / 180.0};
}

// Whether the point lies inside the leaf's own shape: paths by the even-odd
// rule over all subpaths, rectangles, superellipses, polygons and stars by
// their outlines and pies; no answer for every other kind.
template <typename Backend>
[[nodiscard]] std::optional<bool> isInsideLeafFill(const Document::Nodes::Node<Backend>& node, const HitPoint& p) {
    namespace Nodes = Document::Nodes;
    if (const Data::PagePathShape* path = contentOf<Data::PagePathShape>(node)) {
        return isInsidePathGeometry(path->path, toUnitSquare(node, p));
    }
    // Rectangles, superellipses, polygons and stars lie inside the unit square.
    constexpr std::size_t firstShape = Nodes::kindIndex<Data::PageRectangleShape>;
    constexpr std::size_t lastShape = Nodes::kindIndex<Data::PageStarShape>;
    static_assert(lastShape - firstShape == 3);
    if (node.kind() >= firstShape && node.kind() <= lastShape && isClearOfUnitBounds(node.modelMatrix, p)) {
        return false;
    }
    const auto unit = [&] { return Foundation::Math::Matrix::transformPoint(p, Utility::makeUnitCircleMatrix(node.modelMatrix)); };
    return std::visit(
        [&]<typename Content>(const Content& content) -> std::optional<bool> {
            if constexpr (std::is_same_v<Content, Nodes::NodeContent<Backend, Data::PageRectangleShape>>) {
                return isInsideRectangle<Backend>(content, node.modelMatrix, unit());
            } else if constexpr (std::is_same_v<Content, Nodes::NodeContent<Backend, Data::PageSuperellipseShape>>) {
                return isInsideSuperellipse<Backend>(content, unit());
            } else if constexpr (std::is_same_v<Content, Nodes::NodeContent<Backend, Data::PagePolygonShape>>) {
                const auto polygram = Nodes::Detail::makePolygonPolygram(content.points, content.cornerRadius,
                                                                         node.modelMatrix);
                return Nodes::Detail::polygramContains(polygram, polygramHitPie(content.startAngle, content.endAngle),
                                                       p)
                    .first;
            } else if constexpr (std::is_same_v<Content, Nodes::NodeContent<Backend, Data::PageStarShape>>) {
                const auto polygram = Nodes::Detail::makeStarPolygram(
                    content.points, content.incircleRadius, content.cornerRadius, content.wedgeRadius, node.modelMatrix);
                return Nodes::Detail::polygramContains(polygram, polygramHitPie(content.startAngle, content.endAngle),
                                                       p)
                    .first;
            } else {
                return std::nullopt;
            }
        },
        node.content);
}

// ---- Strokes -------------------------------------------------------------------

// Whether q lies within w of the outline of the path drawn by the model
// matrix: its segments, and the closing line of a closed subpath whose ends
// differ. Each segment is first rejected by its points' box grown by w.
[[nodiscard]] inline bool isNearPathOutline(const Data::GeometryPath& path, const HitMatrix& model, const HitPoint& q,
                                            double w) {
    using Data::GeometryPoint;
    const double w2 = w * w;
    const auto inGrownBox = [&](std::span<const GeometryPoint> points) {
        double lo[2] = {points[0][0], points[0][1]};
        double hi[2] = {points[0][0], points[0][1]};
        for (const GeometryPoint& point : points) {
            for (std::size_t axis = 0; axis < 2; ++axis) {
                lo[axis] = std::min(lo[axis], point[axis]);
                hi[axis] = std::max(hi[axis], point[axis]);
            }
        }
        return q[0] >= lo[0] - w && q[0] <= hi[0] + w && q[1] >= lo[1] - w && q[1] <= hi[1] + w;
    };
    const Foundation::Math::Bezier::ConvergenceOptions options{16, 64};
    for (const Data::GeometrySubpath& original : path.subpaths) {
        const Data::GeometrySubpath subpath = Utility::bezierSubpathTransform(original, model);
        for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
            const Data::GeometrySegment range = subpath.segments[k];
            if (!subpath.validSegment(k) || range.size() == 0) {
                continue;
            }
            const std::span<const GeometryPoint> points(subpath.vertices.data() + range.begin, range.size());
            if (inGrownBox(points) && Utility::bezierSpanDistance(points, q, options).squaredDistance <= w2) {
                return true;
            }
        }
        if (subpath.vertices.empty() || subpath.commands.empty() || subpath.commands.back() != 'Z') {
            continue;
        }
        const GeometryPoint f = subpath.vertices.front();
        const GeometryPoint l = subpath.vertices.back();
        if (f[0] == l[0] && f[1] == l[1]) {
            continue;
        }
        const GeometryPoint line[2] = {f, l};
        if (!inGrownBox(line)) {
            continue;
        }
        const GeometryPoint d = l - f;
        const double length2 = Foundation::Math::Vector::dot(d, d);
        double t = Foundation::Math::Scalar::nearZero(length2) ? 0.0 : Foundation::Math::Vector::dot(q - f, d) / length2;
        t = std::clamp(t, 0.0, 1.0);
        const GeometryPoint nearest = l * t + f * (1.0 - t);
        const GeometryPoint offset = q - nearest;
        if (Foundation::Math::Vector::dot(offset, offset) <= w2) {
            return true;
        }
    }
    return false;
}

// Whether the circles of radius w and w/2 around q cross the edge of the
// leaf's fill: 12 samples at 30°, 60°, …, 360° on the first, then 12 at
// 15°, 45°, …, 345° on the second, each compared with q itself.
template <typename Backend>
[[nodiscard]] bool isNearFillEdge(const Document::Nodes::Node<Backend>& node, const HitPoint& q, double w) {
    const auto inside = [&](const HitPoint& x) { return isInsideLeafFill(node, x).value_or(false); };
    const bool centre = inside(q);
    for (int k = 1; k <= 12; ++k) {
        const double angle = k * 30.0 * std::numbers::pi / 180.0;
        if (inside(HitPoint{q[0] + w * std::cos(angle), q[1] + w * std::sin(angle)}) != centre) {
            return true;
        }
    }
    for (int k = 0; k < 12; ++k) {
        const double angle = (15.0 + k * 30.0) * std::numbers::pi / 180.0;
        if (inside(HitPoint{q[0] + 0.5 * w * std::cos(angle), q[1] + 0.5 * w * std::sin(angle)}) != centre) {
            return true;
        }
    }
    return false;
}

// ---- Leaves and page nodes -----------------------------------------------------

// The hit test of a leaf with the hit shape of the material that draws it.
template <typename Backend>
[[nodiscard]] bool isInsideLeafNode(const Document::Nodes::Node<Backend>& node,
                                    const Renderer::MaterialHitShape* shape, const HitPoint& p, double tolerance) {
    if (shape == nullptr || shape->discs.empty()) {
        const std::optional<bool> fill = isInsideLeafFill(node, p);
        return fill ? *fill : isInUnitSquare(node, p);
    }
    const double reach = hitShapeReach(shape, tolerance);
    if (!isInRasterBox(node, p, reach > 0.0 ? reach : 0.0)) {
        return false;
    }
    const std::optional<bool> fill = isInsideLeafFill(node, p);
    if (!fill) {
        return isInUnitSquare(node, p);
    }
    if (*fill && shape->whole) {
        return true;
    }
    const Data::PagePathShape* path = contentOf<Data::PagePathShape>(node);
    for (const Renderer::MaterialHitDisc& ring : shape->discs) {
        const HitPoint q = p - ring.centre;
        const double w = std::max(tolerance, ring.radius);
        if (path != nullptr ? isNearPathOutline(path->path, node.modelMatrix, q, w) : isNearFillEdge(node, q, w)) {
            return true;
        }
    }
    return false;
}

// Whether the point hits the node's shown content: an include inside its
// raster box; a node with children, within its raster box grown by the
// reach of its own hit shape, through its shown children; a leaf by
// `isInsideLeafNode` with the hit shape of its parent.
template <typename Backend>
[[nodiscard]] bool isInsidePageNode(const Document::Nodes::Node<Backend>& node,
                                    std::type_identity_t<const Document::Nodes::Node<Backend>*> parent, const HitPoint& p,
                                    double tolerance) {
    if (contentOf<Data::PageImageInclude>(node) != nullptr || contentOf<Data::PageTarvoInclude>(node) != nullptr) {
        return isInRasterBox(node, p, 0.0);
    }
    if (!node.children.empty()) {
        const double reach = hitShapeReach(hitShapeOf(&node), tolerance);
        if (!isInRasterBox(node, p, reach > 0.0 ? reach : 0.0)) {
            return false;
        }
        for (const Document::Nodes::Node<Backend>& child : node.children) {
            if (isShownNode(child) && isInsidePageNode(child, &node, p, tolerance)) {
                return true;
            }
        }
        return false;
    }
    if (node.isGroup() || node.isGuide() || node.isLight()) {
        return false;
    }
    return isInsideLeafNode(node, hitShapeOf(parent), p, tolerance);
}

// A shape held by a vector group or a mask group.
template <typename Backend>
[[nodiscard]] bool isShapeOfHolder(const Document::Nodes::Node<Backend>& node,
                                   std::type_identity_t<const Document::Nodes::Node<Backend>*> parent) {
    if (parent == nullptr) {
        return false;
    }
    if (contentOf<Data::PageVectorGroup>(*parent) == nullptr && contentOf<Data::PageMaskGroup>(*parent) == nullptr) {
        return false;
    }
    return contentOf<Data::PageRectangleShape>(node) != nullptr ||
           contentOf<Data::PageSuperellipseShape>(node) != nullptr ||
           contentOf<Data::PagePolygonShape>(node) != nullptr || contentOf<Data::PageStarShape>(node) != nullptr ||
           contentOf<Data::PageTextShape>(node) != nullptr || contentOf<Data::PagePathShape>(node) != nullptr;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
