#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"

#include "TarvoCore/geometry/GeometryPathQueries.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace TarvoCore::Graphics::Interaction::Support {

BezierEditorItem::BezierEditorItem(const BezierEditorItem& other) {
    std::scoped_lock lock(other.mutex);
    state = other.state;
    path = other.path;
    hullCache = other.hullCache;
    boundsCache = other.boundsCache;
    countsCache = other.countsCache;
}

BezierEditorItem::BezierEditorItem(BezierEditorItem&& other) noexcept {
    std::scoped_lock lock(other.mutex);
    // The source keeps a clean, empty path with a fresh key.
    std::swap(state, other.state);
    std::swap(path, other.path);
    hullCache = std::move(other.hullCache);
    boundsCache = std::move(other.boundsCache);
    countsCache = std::move(other.countsCache);
}

BezierEditorItem& BezierEditorItem::operator=(const BezierEditorItem& other) {
    if (this != &other) {
        std::scoped_lock lock(mutex, other.mutex);
        state = other.state;
        path = other.path;
        hullCache = other.hullCache;
        boundsCache = other.boundsCache;
        countsCache = other.countsCache;
    }
    return *this;
}

BezierEditorItem& BezierEditorItem::operator=(BezierEditorItem&& other) noexcept {
    if (this != &other) {
        std::scoped_lock lock(mutex, other.mutex);
        state = std::exchange(other.state, Clean);
        path = std::exchange(other.path, Data::GeometryPath{});
        hullCache = std::exchange(other.hullCache, std::nullopt);
        boundsCache = std::exchange(other.boundsCache, std::nullopt);
        countsCache = std::exchange(other.countsCache, std::nullopt);
    }
    return *this;
}

void BezierEditorItem::recordChange(BezierEditorScope scope) {
    std::scoped_lock lock(mutex);
    if (hasScope(scope, BezierEditorScope::Geometry)) {
        hullCache.reset();
        boundsCache.reset();
        if (state == Clean) {
            state = Modified;
        }
    }
    if (hasScope(scope, BezierEditorScope::Selection)) {
        countsCache.reset();
    }
}

template <typename T>
BezierEditorGuard<T> BezierEditorItem::guard(T* value, BezierEditorScope scope) {
    if (value == nullptr) {
        return {};
    }
    return BezierEditorGuard<T>(value, [this, scope] { recordChange(scope); });
}

BezierEditorGuard<Data::GeometryPath> BezierEditorItem::editPath(BezierEditorScope scope) {
    return guard(&path, scope);
}

BezierEditorGuard<Data::GeometrySubpath> BezierEditorItem::editSubpathAt(Data::GeometrySubpathLocator locator,
                                                                         BezierEditorScope scope) {
    return guard(locator.subpath < path.subpaths.size() ? &path.subpaths[locator.subpath] : nullptr, scope);
}

BezierEditorGuard<Data::GeometryPoint> BezierEditorItem::editVertexAt(Data::GeometryVertexLocator locator,
                                                                      BezierEditorScope scope) {
    if (locator.subpath >= path.subpaths.size()) {
        return {};
    }
    auto& points = path.subpaths[locator.subpath].vertices;
    const std::size_t index = locator.vertex.value();
    return guard(index < points.size() ? &points[index] : nullptr, scope);
}

BezierEditorGuard<Data::GeometryPoint> BezierEditorItem::editEndpointAt(Data::GeometryVertexLocator locator,
                                                                        BezierEditorScope scope) {
    if (locator.subpath >= path.subpaths.size()) {
        return {};
    }
    auto& subpath = path.subpaths[locator.subpath];
    const std::size_t index = locator.vertex.value();
    if (index >= subpath.vertices.size() || index >= subpath.attributes.size() ||
        !subpath.attributes[index].isEndpoint()) {
        return {};
    }
    return guard(&subpath.vertices[index], scope);
}

namespace {

// The bounds of a path of moves and lines only, as bezierPathAABB finds
// them (each line's ends evaluated at 0 and 1, segments with a coordinate
// that is not finite or a range outside the points skipped) in one pass;
// nothing for a path with a curve.
std::optional<std::optional<BezierEditorItem::Box>> straightBounds(const Data::GeometryPath& path) {
    using Point = Data::GeometryPoint;
    std::optional<BezierEditorItem::Box> box;
    const auto add = [&box](const Point& p) {
        if (!box) {
            box = BezierEditorItem::Box{p, p};
            return;
        }
        box->min = Point{std::min(box->min[0], p[0]), std::min(box->min[1], p[1])};
        box->max = Point{std::max(box->max[0], p[0]), std::max(box->max[1], p[1])};
    };
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        const std::size_t count = subpath.segmentCount();
        for (std::size_t k = 0; k < count; ++k) {
            const Data::GeometrySegment& range = subpath.segments[k];
            if (range.end - range.begin > 2) {
                return std::nullopt;
            }
            if (range.end < range.begin || range.end > subpath.vertices.size()) {
                continue;
            }
            const std::span<const Point> q(subpath.vertices.data() + range.begin, range.end - range.begin);
            const bool finite = std::all_of(q.begin(), q.end(), [](const Point& p) {
                return std::isfinite(p[0]) && std::isfinite(p[1]);
            });
            if (q.empty() || !finite) {
                continue;
            }
            if (q.size() == 1) {
                add(q[0]);
                continue;
            }
            add(q[0] * 1.0 + q[1] * 0.0);
            add(q[0] * 0.0 + q[1] * 1.0);
        }
    }
    return box;
}

} // namespace

std::optional<BezierEditorItem::Box> BezierEditorItem::bounds() {
    std::scoped_lock lock(mutex);
    if (!boundsCache && !path.subpaths.empty()) {
        std::optional<std::optional<Box>> straight = straightBounds(path);
        boundsCache = straight ? *straight : Utility::bezierPathAABB(path);
    }
    return boundsCache;
}

std::optional<BezierEditorItem::Box> BezierEditorItem::hullBox() {
    std::scoped_lock lock(mutex);
    if (hullCache) {
        return hullCache;
    }
    std::optional<Box> box;
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        const std::size_t count = subpath.segmentCount();
        for (std::size_t k = 0; k < count; ++k) {
            const Data::GeometrySegment& segment = subpath.segments[k];
            const std::size_t end = std::min<std::size_t>(segment.end, subpath.vertices.size());
            for (std::size_t i = segment.begin; i < end; ++i) {
                const Data::GeometryPoint& p = subpath.vertices[i];
                if (!box) {
                    box = Box{p, p};
                    continue;
                }
                box->min = Data::GeometryPoint{std::min(box->min[0], p[0]), std::min(box->min[1], p[1])};
                box->max = Data::GeometryPoint{std::max(box->max[0], p[0]), std::max(box->max[1], p[1])};
            }
        }
    }
    hullCache = box;
    return box;
}

std::pair<std::uint64_t, std::uint64_t> BezierEditorItem::selectionCounts() {
    std::scoped_lock lock(mutex);
    if (countsCache) {
        return *countsCache;
    }
    std::pair<std::uint64_t, std::uint64_t> counts{0, 0};
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        std::size_t size = subpath.attributes.size();
        if (subpath.closed() && size > 0 && Detail::hasRepeatedEnd(subpath, 0x1p-16)) {
            --size;
        }
        for (std::size_t i = 0; i < size; ++i) {
            const Data::GeometryVertexAttribute a = subpath.attributes[i];
            if (!a.isVertex()) {
                continue;
            }
            ++(a.isSelected() ? counts.first : counts.second);
        }
    }
    countsCache = counts;
    return counts;
}

namespace Detail {

bool hasRepeatedEnd(const Data::GeometrySubpath& subpath, double tolerance) noexcept {
    if (!subpath.closed() || subpath.vertices.empty()) {
        return false;
    }
    const Data::GeometryPoint& a = subpath.vertices.front();
    const Data::GeometryPoint& b = subpath.vertices.back();
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double d = dx * dx + dy * dy;
    return d < tolerance + d * 0x1p-50;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
