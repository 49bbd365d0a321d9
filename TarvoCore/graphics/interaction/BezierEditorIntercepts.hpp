#pragma once
// What the Bézier editor's hit tests name and find: locators of subpaths,
// points and segments of the edited paths, the five kinds of intercept, the
// hover answer, and the search predicates that the hit tests share with the
// drags and the edit tool.
//
//   BezierEditorInterceptOptions all{.vertex = true, .control = true, .endpoint = true, .segment = true, .path = true};
//   std::optional<BezierEditorIntercept> hit = editor.interceptAt(point, all);
//   if (auto* vertex = std::get_if<BezierEditorVertexIntercept>(&*hit)) { vertex->locator ... }
//   auto near = Detail::makeVertexSearchPredicate(point, 10.0);   // near(attribute, position)
//   item.transformIf(Detail::isSelectedVertex, matrix);
//
// The point predicates accept visible points only, within the radius
// (bounds included); the segment predicate tests the points of one segment
// entry and accepts a distance strictly below the radius. All coordinates
// are canvas space.
//
// Failure contract: nothing throws except for exhausted memory.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/geometry/GeometryIndex.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/geometry/GeometryVertexLocator.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/CurveFitting.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Support {

using IndexPath = Foundation::Locator::IndexPath;

struct BezierEditorSubpathLocator {
    IndexPath path{};
    Data::GeometrySubpathLocator subpath{};

    [[nodiscard]] friend bool operator==(const BezierEditorSubpathLocator&, const BezierEditorSubpathLocator&) = default;
};

struct BezierEditorVertexLocator {
    IndexPath path{};
    Data::GeometryVertexLocator vertex{};

    [[nodiscard]] friend bool operator==(const BezierEditorVertexLocator&, const BezierEditorVertexLocator&) = default;
};

struct BezierEditorSegmentLocator {
    IndexPath path{};
    std::size_t subpath = 0;
    Data::GeometrySegmentIndex segment{};

    [[nodiscard]] friend bool operator==(const BezierEditorSegmentLocator&, const BezierEditorSegmentLocator&) = default;
};

// Which kinds of element a hit test looks for.
struct BezierEditorInterceptOptions {
    bool vertex = false;
    bool control = false;
    bool endpoint = false;
    bool segment = false;
    bool path = false;
};

// An on-curve vertex that is not an end of an open subpath.
struct BezierEditorVertexIntercept {
    BezierEditorVertexLocator locator{};
};
struct BezierEditorControlIntercept {
    BezierEditorVertexLocator locator{};
};
// The first or last vertex of an open subpath.
struct BezierEditorEndpointIntercept {
    BezierEditorVertexLocator locator{};
};
struct BezierEditorSegmentIntercept {
    BezierEditorSegmentLocator locator{};
};
// A subpath whose inside was hit.
struct BezierEditorPathIntercept {
    BezierEditorSubpathLocator locator{};
};

using BezierEditorIntercept = std::variant<BezierEditorVertexIntercept, BezierEditorControlIntercept,
                                           BezierEditorEndpointIntercept, BezierEditorSegmentIntercept,
                                           BezierEditorPathIntercept>;

// The element under the pointer: `index` is the point index, or the segment
// index for a segment; `kind` 0 vertex, 1 control, 2 endpoint, 3 segment;
// only a segment has a sprite (the nearest point and the tangent there).
struct BezierEditorHoverInfo {
    IndexPath path{};
    std::size_t subpath = 0;
    std::size_t index = 0;
    std::uint32_t kind = 0;
    std::optional<std::pair<Data::GeometryPoint, Data::GeometryPoint>> sprite{};
};

namespace Detail {

using EditorPoint = Data::GeometryPoint;
using EditorBox = Foundation::Geometry::AlignedBox<EditorPoint>;

[[nodiscard]] inline double squaredDistance(const EditorPoint& a, const EditorPoint& b) noexcept {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// Whether the point lies in the box grown by `margin` on every side, bounds
// included.
[[nodiscard]] inline bool isInGrownBox(const EditorBox& box, double margin, const EditorPoint& p) noexcept {
    return p[0] >= box.min[0] - margin && p[0] <= box.max[0] + margin && p[1] >= box.min[1] - margin &&
           p[1] <= box.max[1] + margin;
}

// A visible point within `radius` of the point.
[[nodiscard]] inline auto makePointSearchPredicate(const EditorPoint& point, double radius) noexcept {
    return [point, limit = radius * radius](Data::GeometryVertexAttribute a, const EditorPoint& p) noexcept {
        return a.isVisible() && squaredDistance(p, point) <= limit;
    };
}

// A visible vertex within `radius` of the point.
[[nodiscard]] inline auto makeVertexSearchPredicate(const EditorPoint& point, double radius) noexcept {
    return [near = makePointSearchPredicate(point, radius)](Data::GeometryVertexAttribute a,
                                                           const EditorPoint& p) noexcept {
        return a.isVertex() && near(a, p);
    };
}

// A visible vertex inside the box grown by `radius`, bounds included.
[[nodiscard]] inline auto makeVertexSearchPredicate(const EditorBox& box, double radius) noexcept {
    return [box, radius](Data::GeometryVertexAttribute a, const EditorPoint& p) noexcept {
        return a.isVisible() && a.isVertex() && isInGrownBox(box, radius, p);
    };
}

// A visible control point within `radius` of the point.
[[nodiscard]] inline auto makeControlSearchPredicate(const EditorPoint& point, double radius) noexcept {
    return [near = makePointSearchPredicate(point, radius)](Data::GeometryVertexAttribute a,
                                                           const EditorPoint& p) noexcept {
        return !a.isVertex() && near(a, p);
    };
}

// Whether the points of one segment entry pass strictly within `radius` of
// the point: first by the box of the points grown by the radius, then by the
// distance to the curve (a cubic measured on `splitCount` quadratics when
// that is above 1; the opening move's lone point by its own distance).
[[nodiscard]] inline auto makeSegmentSearchPredicate(const EditorPoint& point, double radius,
                                                     std::uint64_t splitCount) noexcept {
    return [point, radius, splitCount](std::span<const EditorPoint> points) {
        namespace Bezier = Foundation::Math::Bezier;
        if (points.empty()) {
            return false;
        }
        EditorBox box{points.front(), points.front()};
        for (const EditorPoint& p : points) {
            box.min = EditorPoint{std::min(box.min[0], p[0]), std::min(box.min[1], p[1])};
            box.max = EditorPoint{std::max(box.max[0], p[0]), std::max(box.max[1], p[1])};
        }
        if (!isInGrownBox(box, radius, point)) {
            return false;
        }
        const double limit = radius * radius;
        if (points.size() >= 4 && splitCount > 1) {
            const Bezier::Bezier<EditorPoint, 3> cubic{{points[0], points[1], points[2], points[3]}};
            for (const auto& piece : Bezier::splitAndReduce(cubic, splitCount)) {
                if (Bezier::distance(piece, point, Bezier::hitTestConvergence).squaredDistance < limit) {
                    return true;
                }
            }
            return false;
        }
        if (points.size() == 1) {
            return squaredDistance(points.front(), point) < limit;
        }
        return Utility::bezierSpanDistance(points, point, Bezier::hitTestConvergence).squaredDistance < limit;
    };
}

// The attribute predicates of the edit tool's operations.
[[nodiscard]] constexpr bool isSelectedVertex(Data::GeometryVertexAttribute a) noexcept {
    return a.isSelected() && a.isVertex();
}
[[nodiscard]] constexpr bool isSelectedEndpoint(Data::GeometryVertexAttribute a) noexcept {
    return a.isSelected() && a.isEndpoint();
}

// The rank of a point candidate: selected points first, then controls over
// ends over inner vertices (58, 47, 43, 16, 5, 1).
[[nodiscard]] constexpr int interceptRank(Data::GeometryVertexAttribute a) noexcept {
    const int s = a.isSelected() ? 1 : 0;
    const int v = a.isVertex() ? 1 : 0;
    const int e = a.isEndpoint() ? 1 : 0;
    return 42 * s + 16 * (1 - v) + 4 * e + v;
}

// The subpath every kind of intercept lies in.
struct SubpathInterceptVisitor {
    [[nodiscard]] BezierEditorSubpathLocator operator()(const BezierEditorVertexIntercept& i) const {
        return {i.locator.path, Data::GeometrySubpathLocator{i.locator.vertex.subpath}};
    }
    [[nodiscard]] BezierEditorSubpathLocator operator()(const BezierEditorControlIntercept& i) const {
        return {i.locator.path, Data::GeometrySubpathLocator{i.locator.vertex.subpath}};
    }
    [[nodiscard]] BezierEditorSubpathLocator operator()(const BezierEditorEndpointIntercept& i) const {
        return {i.locator.path, Data::GeometrySubpathLocator{i.locator.vertex.subpath}};
    }
    [[nodiscard]] BezierEditorSubpathLocator operator()(const BezierEditorSegmentIntercept& i) const {
        return {i.locator.path, Data::GeometrySubpathLocator{i.locator.subpath}};
    }
    [[nodiscard]] BezierEditorSubpathLocator operator()(const BezierEditorPathIntercept& i) const {
        return i.locator;
    }
};

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
