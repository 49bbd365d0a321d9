#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"

#include "TarvoCore/geometry/GeometryPathQueries.hpp"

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

std::optional<BezierEditorItem::Box> BezierEditorItem::bounds() {
    std::scoped_lock lock(mutex);
    if (!boundsCache && !path.subpaths.empty()) {
        boundsCache = Utility::bezierPathAABB(path);
    }
    return boundsCache;
}

} // namespace TarvoCore::Graphics::Interaction::Support
