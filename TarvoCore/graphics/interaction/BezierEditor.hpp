#pragma once
// Editable copies of the path layers that the edit tool and the pen work on,
// keyed by the index paths of their page layers and kept valid while the
// document's layer tree changes under them.
//
//   BezierEditor<Backend> editor;                       // no items
//   editor.setItem({0, 2}, item);                       // the Bézier strategy's work
//   auto guard = editor.editVertexAt({{0, 2}, {0, Data::GeometryVertexIndex{1}}}, BezierEditorScope::Geometry);
//   editor.rebaseForInsertAt({0, 1});                   // the key becomes (0, 3)
//   editor.tidyItems(Settings::SettingsController::EditTool::pathTidyOptions);
//   editor.syncIntoDocument();                          // changed paths written, emptied layers deleted
//   editor.syncFromDocument();                          // every item re-read from its layer
//
// Items are kept sorted by key (a path before its extensions) in two
// parallel arrays and found by bisection. A guard refers into its item: end
// it before the item list changes. Nothing is rebased while `syncing` is set
// (the editor is then writing its own paths into the document).
//
//   auto hit = editor.interceptAt(point, {.vertex = true, .segment = true});
//   editor.selectAt(locator);                           // the only selected vertex, controls refreshed
//   editor.transformIf(Detail::isSelectedVertex, Foundation::Math::Matrix::translation(delta));
//
// Sections: reading an item from its node; the class (look-ups, selection
// and control visibility, edits, hit tests, selection, transforms, boxes,
// the pen's resume, close and join rules, synchronisation, rebasing); the
// nearest segment and subpath. The locators, intercepts and search
// predicates are in BezierEditorIntercepts.hpp.
//
// Failure contract: look-ups miss with null or an empty span, edits with an
// empty guard; `rebaseForModifyAt` and the two synchronisations lock the
// document controller and throw std::bad_weak_ptr when it is gone (items
// keep the state they had reached).

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/interaction/BezierEditorIntercepts.hpp"
#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

using IndexPath = Foundation::Locator::IndexPath;
using IndexPathList = Foundation::Locator::IndexPathList;

// The paths that the edit tool makes when it duplicates selected vertices
// into new layers.
struct BezierEditorDuplicate {
    IndexPath path{};
    Data::GeometryPath geometry{};
};

namespace Detail {

// The path shape a render node mirrors, or null.
template <typename Node>
[[nodiscard]] const Data::PagePathShape* pathShapeOf(const Node& node) noexcept {
    const Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    return layer != nullptr ? std::get_if<Data::PagePathShape>(&layer->content) : nullptr;
}

// Whether two paths have the same subpaths, letters and segments (and so the
// same number of points in each subpath).
[[nodiscard]] inline bool hasSameStructure(const Data::GeometryPath& a, const Data::GeometryPath& b) noexcept {
    if (a.subpaths.size() != b.subpaths.size()) {
        return false;
    }
    // A segment is two 32-bit indices without padding, so equal lists are
    // equal bytes.
    static_assert(sizeof(Data::GeometrySegment) == 2 * sizeof(std::uint32_t));
    const auto sameBytes = [](const auto& x, const auto& y) {
        return x.size() == y.size() &&
               (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(*x.data())) == 0);
    };
    for (std::size_t i = 0; i < a.subpaths.size(); ++i) {
        const Data::GeometrySubpath& x = a.subpaths[i];
        const Data::GeometrySubpath& y = b.subpaths[i];
        if (x.vertices.size() != y.vertices.size() || x.attributes.size() != y.attributes.size() ||
            !sameBytes(x.commands, y.commands) || !sameBytes(x.segments, y.segments)) {
            return false;
        }
    }
    return true;
}

// Maps the points by (x, y, 0, 1)·M into `to` (of the same size), with the
// arithmetic of Data::geometryTransformPoint taken out of the loop.
inline void transformPointsInto(std::span<const Data::GeometryPoint> from, std::span<Data::GeometryPoint> to,
                                const Data::GeometryMatrix& m) noexcept {
    const double xx = m(0, 0);
    const double yx = m(1, 0);
    const double tx = m(3, 0);
    const double xy = m(0, 1);
    const double yy = m(1, 1);
    const double ty = m(3, 1);
    const Data::GeometryPoint* source = from.data();
    Data::GeometryPoint* target = to.data();
    for (std::size_t j = 0; j < from.size(); ++j) {
        const double x = source[j][0];
        const double y = source[j][1];
        target[j] = Data::GeometryPoint{xx * x + yx * y + tx, xy * x + yy * y + ty};
    }
}

// Refreshes the item from the path layer its node mirrors, in canvas space.
// A path whose structure held keeps its key and every point flag and takes
// the new positions; any other replaces the item's path, every vertex
// selected when `select` is set and none otherwise. The item ends clean with
// its caches dropped. A node without a path shape changes nothing.
template <typename Node>
void syncItem(const Node& node, bool select, BezierEditorItem& item) {
    const Data::PagePathShape* shape = pathShapeOf(node);
    if (shape == nullptr) {
        return;
    }
    if (hasSameStructure(shape->path, item.path)) {
        // Only the positions change: mapped straight into the item's points.
        for (std::size_t i = 0; i < shape->path.subpaths.size(); ++i) {
            transformPointsInto(shape->path.subpaths[i].vertices, item.path.subpaths[i].vertices, node.modelMatrix);
        }
    } else {
        Data::GeometryPath copy = shape->path;
        for (Data::GeometrySubpath& subpath : copy.subpaths) {
            transformPointsInto(subpath.vertices, subpath.vertices, node.modelMatrix);
        }
        item.path = std::move(copy);
        for (Data::GeometrySubpath& subpath : item.path.subpaths) {
            if (select) {
                subpath.selectAll();
            } else {
                subpath.deselectAll();
            }
        }
    }
    // What a guard of every scope records as it ends, then clean: whatever
    // state the item had, the caches go and the item matches the document.
    std::scoped_lock lock(item.mutex);
    item.hullCache.reset();
    item.boundsCache.reset();
    item.countsCache.reset();
    item.state = BezierEditorItem::Clean;
}

// The subpath that holds the point innermost: among the subpaths with an
// odd crossing count, the one whose points have the smallest box area (the
// first of equals); nothing when the path's total count is even.
[[nodiscard]] inline std::optional<std::size_t> innermostSubpathAt(const Data::GeometryPath& path,
                                                                   const Data::GeometryPoint& point) {
    std::vector<std::uint64_t> crossings(path.subpaths.size());
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < path.subpaths.size(); ++s) {
        crossings[s] = Utility::Detail::bezierSubpathCrossings(path.subpaths[s], point);
        total += crossings[s];
    }
    if (total % 2 == 0) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    double bestArea = 0.0;
    for (std::size_t s = 0; s < path.subpaths.size(); ++s) {
        const auto& vertices = path.subpaths[s].vertices;
        if (crossings[s] % 2 == 0 || vertices.empty()) {
            continue;
        }
        Data::GeometryPoint lo = vertices.front();
        Data::GeometryPoint hi = vertices.front();
        for (const Data::GeometryPoint& p : vertices) {
            lo = Data::GeometryPoint{std::min(lo[0], p[0]), std::min(lo[1], p[1])};
            hi = Data::GeometryPoint{std::max(hi[0], p[0]), std::max(hi[1], p[1])};
        }
        const double area = (hi[0] - lo[0]) * (hi[1] - lo[1]);
        if (!best || area < bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BezierEditor {
public:
    Foundation::Memory::WeakPtr<DocumentController> documentController{};
    std::vector<IndexPath> itemPaths{};
    std::vector<BezierEditorItem> items{};
    double pointRadius = 10.0;
    double segmentRadius = 16.0;
    std::uint64_t segmentSplitCount = 0;
    bool selectOnSync = false;
    bool syncing = false;
    // The path each write hands to the document controller, kept for the
    // storage it may come back with.
    Data::GeometryPath writeBuffer{};

    void setDocumentController(Foundation::Memory::WeakPtr<DocumentController> controller) noexcept {
        documentController = std::move(controller);
    }

    [[nodiscard]] BezierEditorItem* itemAt(const IndexPath& path) noexcept {
        const auto found = std::lower_bound(itemPaths.begin(), itemPaths.end(), path);
        return found != itemPaths.end() && *found == path ? &items[static_cast<std::size_t>(found - itemPaths.begin())]
                                                          : nullptr;
    }
    [[nodiscard]] const BezierEditorItem* itemAt(const IndexPath& path) const noexcept {
        return const_cast<BezierEditor*>(this)->itemAt(path);
    }

    // Stores the item under the key, replacing one held there.
    BezierEditorItem& setItem(const IndexPath& path, BezierEditorItem item) {
        const auto found = std::lower_bound(itemPaths.begin(), itemPaths.end(), path);
        const auto offset = found - itemPaths.begin();
        if (found != itemPaths.end() && *found == path) {
            return items[static_cast<std::size_t>(offset)] = std::move(item);
        }
        itemPaths.insert(found, path);
        return *items.insert(items.begin() + offset, std::move(item));
    }

    void clear() noexcept {
        itemPaths.clear();
        items.clear();
    }
    // Selects every vertex of every edited path and hides the controls.
    void selectAll() {
        forEachSubpath(BezierEditorScope::Selection, [](Data::GeometrySubpath& subpath) { subpath.selectAll(); });
        hideControls();
    }
    // Deselects every vertex and hides the controls.
    void deselectAll() {
        forEachSubpath(BezierEditorScope::Selection, [](Data::GeometrySubpath& subpath) { subpath.deselectAll(); });
        hideControls();
    }

    // Hides every control point.
    void hideControls() {
        forEachSubpath(BezierEditorScope::None, [](Data::GeometrySubpath& subpath) {
            // Branch-free: a vertex keeps its bit, a control loses it.
            for (Data::GeometryVertexAttribute& a : subpath.attributes) {
                const auto keep = static_cast<std::uint8_t>(
                    ~Data::GeometryVertexAttribute::visible |
                    ((a.flags & Data::GeometryVertexAttribute::vertex) >> 2));
                a.flags = static_cast<std::uint8_t>(a.flags & keep);
            }
        });
    }
    // Shows the controls next to selected, visible vertices and hides the others.
    void showControls() {
        forEachSubpath(BezierEditorScope::None, [](Data::GeometrySubpath& subpath) {
            // Only the entries of three and four points have controls to
            // show: a subpath of moves and lines is left as it is.
            if (Detail::hasCurveEntry(subpath)) {
                subpath.showControls();
            }
        });
    }
    // After a selection change: a selection of two or more vertices that
    // leaves none unselected shows no controls; any other selection (none
    // in an empty editor) shows those of its selected vertices.
    void refreshControlVisibility() {
        const auto [selected, unselected] = selectionTotals();
        if (selected >= 2 && unselected == 0) {
            hideControls();
        } else {
            showControls();
        }
    }
    // The selected and unselected vertices over the items in key order,
    // counted until two selected and one unselected are seen.
    [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> selectionTotals() {
        std::pair<std::uint64_t, std::uint64_t> totals{0, 0};
        for (BezierEditorItem& item : items) {
            const auto [selected, unselected] = item.selectionCounts();
            totals.first += selected;
            totals.second += unselected;
            if (totals.first >= 2 && totals.second >= 1) {
                break;
            }
        }
        return totals;
    }

    // Read-only look-ups.
    [[nodiscard]] const Data::GeometrySubpath* subpathAt(const BezierEditorSubpathLocator& locator) const noexcept {
        const BezierEditorItem* item = itemAt(locator.path);
        if (item == nullptr || locator.subpath.subpath >= item->path.subpaths.size()) {
            return nullptr;
        }
        return &item->path.subpaths[locator.subpath.subpath];
    }
    [[nodiscard]] const Data::GeometryVertexAttribute* attributeAt(const BezierEditorVertexLocator& locator) const noexcept {
        const Data::GeometrySubpath* subpath = subpathOf(locator);
        const std::size_t index = locator.vertex.vertex.value();
        return subpath != nullptr && index < subpath->attributes.size() ? &subpath->attributes[index] : nullptr;
    }
    [[nodiscard]] const Data::GeometryPoint* vertexAt(const BezierEditorVertexLocator& locator) const noexcept {
        const Data::GeometrySubpath* subpath = subpathOf(locator);
        const std::size_t index = locator.vertex.vertex.value();
        return subpath != nullptr && index < subpath->vertices.size() ? &subpath->vertices[index] : nullptr;
    }
    // Null when the point is a vertex.
    [[nodiscard]] const Data::GeometryPoint* controlAt(const BezierEditorVertexLocator& locator) const noexcept {
        const Data::GeometryVertexAttribute* attribute = attributeAt(locator);
        return attribute != nullptr && !attribute->isVertex() ? vertexAt(locator) : nullptr;
    }
    // Null unless the point is an endpoint.
    [[nodiscard]] const Data::GeometryPoint* endpointAt(const BezierEditorVertexLocator& locator) const noexcept {
        const Data::GeometryVertexAttribute* attribute = attributeAt(locator);
        return attribute != nullptr && attribute->isEndpoint() ? vertexAt(locator) : nullptr;
    }
    // The points of a segment entry (1 for the opening move, 2 to 4 for a
    // drawn segment).
    [[nodiscard]] std::span<const Data::GeometryPoint> segmentSpanAt(const BezierEditorSegmentLocator& locator) const {
        const BezierEditorItem* item = itemAt(locator.path);
        if (item == nullptr || locator.subpath >= item->path.subpaths.size()) {
            return {};
        }
        return item->path.subpaths[locator.subpath].segmentSpanAt(locator.segment);
    }

    // Edits; a miss gives an empty guard.
    [[nodiscard]] BezierEditorGuard<Data::GeometryPath> editPath(const IndexPath& path, BezierEditorScope scope) {
        BezierEditorItem* item = itemAt(path);
        return item != nullptr ? item->editPath(scope) : BezierEditorGuard<Data::GeometryPath>{};
    }
    [[nodiscard]] BezierEditorGuard<Data::GeometrySubpath> editSubpathAt(const BezierEditorSubpathLocator& locator,
                                                                         BezierEditorScope scope) {
        BezierEditorItem* item = itemAt(locator.path);
        return item != nullptr ? item->editSubpathAt(locator.subpath, scope) : BezierEditorGuard<Data::GeometrySubpath>{};
    }
    [[nodiscard]] BezierEditorGuard<Data::GeometryPoint> editVertexAt(const BezierEditorVertexLocator& locator,
                                                                      BezierEditorScope scope) {
        BezierEditorItem* item = itemAt(locator.path);
        return item != nullptr ? item->editVertexAt(locator.vertex, scope) : BezierEditorGuard<Data::GeometryPoint>{};
    }
    [[nodiscard]] BezierEditorGuard<Data::GeometryPoint> editEndpointAt(const BezierEditorVertexLocator& locator,
                                                                        BezierEditorScope scope) {
        BezierEditorItem* item = itemAt(locator.path);
        return item != nullptr ? item->editEndpointAt(locator.vertex, scope) : BezierEditorGuard<Data::GeometryPoint>{};
    }

    // ---- Hit tests ---------------------------------------------------------
    // Items are visited in key order, subpaths and points in stored order;
    // each search culls an item by a cached box first (the hull for points,
    // the curve bounds for segments and insides).

    // The element under the point: a point within `pointRadius` (the best
    // ranked: selected before unselected, controls before ends before inner
    // vertices, the first found among equals, whatever the distance); else
    // the first segment entry within `segmentRadius`; else the smallest
    // subpath around the point of the first path whose inside (even-odd)
    // holds it. Only the kinds the options name are looked for.
    [[nodiscard]] std::optional<BezierEditorIntercept> interceptAt(const Data::GeometryPoint& point,
                                                                   const BezierEditorInterceptOptions& options) {
        if (options.vertex || options.control || options.endpoint) {
            if (auto found = pointInterceptAt(point, options)) {
                return found;
            }
        }
        if (options.segment) {
            const auto accepts = Detail::makeSegmentSearchPredicate(point, segmentRadius, segmentSplitCount);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::optional<BezierEditorItem::Box> bounds = items[i].bounds();
                if (!bounds || !Detail::isInGrownBox(*bounds, segmentRadius, point)) {
                    continue;
                }
                const auto& subpaths = items[i].path.subpaths;
                for (std::size_t s = 0; s < subpaths.size(); ++s) {
                    const std::size_t count = subpaths[s].segmentCount();
                    for (std::size_t k = 0; k < count; ++k) {
                        const Data::GeometrySegmentIndex segment{k};
                        if (accepts(subpaths[s].segmentSpanAt(segment))) {
                            return BezierEditorSegmentIntercept{{itemPaths[i], s, segment}};
                        }
                    }
                }
            }
        }
        if (options.path) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (const std::optional<std::size_t> subpath = innermostSubpathAt(items[i], point)) {
                    return BezierEditorPathIntercept{{itemPaths[i], Data::GeometrySubpathLocator{*subpath}}};
                }
            }
        }
        return std::nullopt;
    }

    // The visible vertices inside the box (bounds included), open ends too,
    // in key, subpath and point order.
    [[nodiscard]] std::vector<BezierEditorVertexLocator> vertexInterceptAll(const BezierEditorItem::Box& box) {
        std::vector<BezierEditorVertexLocator> found;
        const BezierEditorItem::Box grown{
            Data::GeometryPoint{box.min[0] - pointRadius, box.min[1] - pointRadius},
            Data::GeometryPoint{box.max[0] + pointRadius, box.max[1] + pointRadius}};
        const auto inside = Detail::makeVertexSearchPredicate(box, 0.0);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::optional<BezierEditorItem::Box> hull = items[i].hullBox();
            if (!hull || hull->max[0] < grown.min[0] || hull->min[0] > grown.max[0] || hull->max[1] < grown.min[1] ||
                hull->min[1] > grown.max[1]) {
                continue;
            }
            const auto& subpaths = items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                const std::size_t count = std::min(subpaths[s].attributes.size(), subpaths[s].vertices.size());
                for (std::size_t j = 0; j < count; ++j) {
                    if (inside(subpaths[s].attributes[j], subpaths[s].vertices[j])) {
                        found.push_back({itemPaths[i], {s, Data::GeometryVertexIndex{j}}});
                    }
                }
            }
        }
        return found;
    }

    // The vertex, control, endpoint or segment under the point (never an
    // inside); a segment comes with its hover sprite.
    [[nodiscard]] std::optional<BezierEditorHoverInfo> hoverAt(const Data::GeometryPoint& point) {
        const std::optional<BezierEditorIntercept> hit =
            interceptAt(point, {.vertex = true, .control = true, .endpoint = true, .segment = true, .path = false});
        if (!hit) {
            return std::nullopt;
        }
        const auto ofPoint = [](const BezierEditorVertexLocator& locator, std::uint32_t kind) {
            return BezierEditorHoverInfo{locator.path, locator.vertex.subpath, locator.vertex.vertex.value(), kind, {}};
        };
        if (const auto* vertex = std::get_if<BezierEditorVertexIntercept>(&*hit)) {
            return ofPoint(vertex->locator, 0);
        }
        if (const auto* control = std::get_if<BezierEditorControlIntercept>(&*hit)) {
            return ofPoint(control->locator, 1);
        }
        if (const auto* endpoint = std::get_if<BezierEditorEndpointIntercept>(&*hit)) {
            return ofPoint(endpoint->locator, 2);
        }
        if (const auto* segment = std::get_if<BezierEditorSegmentIntercept>(&*hit)) {
            const BezierEditorSegmentLocator& locator = segment->locator;
            return BezierEditorHoverInfo{locator.path, locator.subpath, locator.segment.value(), 3,
                                         Utility::bezierSpanHoverSprite(segmentSpanAt(locator), point, segmentSplitCount)};
        }
        return std::nullopt;
    }

    // ---- Selection ---------------------------------------------------------

    // Makes the point the only selected one (with a joined twin end); an
    // already selected point keeps the selection as it is. Selecting a
    // vertex refreshes the controls.
    void selectAt(const BezierEditorVertexLocator& locator) {
        BezierEditorItem* item = itemAt(locator.path);
        const Data::GeometryVertexAttribute* attribute = attributeAt(locator);
        if (item == nullptr || attribute == nullptr) {
            return;
        }
        BezierEditorGuard<Data::GeometryPath> guard = item->editPath(BezierEditorScope::Selection);
        if (attribute->isSelected()) {
            return;
        }
        deselectAll();
        guard->selectAt(locator.vertex);
        if (attribute->isVertex()) {
            refreshControlVisibility();
        }
    }
    // Whether the point is selected; false when the locator does not resolve.
    [[nodiscard]] bool isSelectedAt(const BezierEditorVertexLocator& locator) const noexcept {
        const Data::GeometryVertexAttribute* attribute = attributeAt(locator);
        return attribute != nullptr && attribute->isSelected();
    }

    // ---- Transforms ----------------------------------------------------------

    // Maps the points the predicate accepts by (x, y, 0, 1)·M, with the
    // controls next to moved vertices and a loop's ends together.
    void transformIf(const std::function<bool(Data::GeometryVertexAttribute)>& predicate,
                     const Data::GeometryMatrix& matrix) {
        forEachSubpath(BezierEditorScope::Geometry,
                       [&](Data::GeometrySubpath& subpath) { subpath.transformIf(predicate, matrix); });
    }
    // Maps every point by (x, y, 0, 1)·M.
    void transformAll(const Data::GeometryMatrix& matrix) {
        forEachSubpath(BezierEditorScope::Geometry, [&](Data::GeometrySubpath& subpath) { subpath.transformAll(matrix); });
    }

    // ---- Boxes ---------------------------------------------------------------

    // The box of the selected points while two or more vertices are
    // selected and some are not; otherwise (one selected vertex, all, or
    // none) the bounds of the whole paths. Nothing for an empty editor.
    [[nodiscard]] std::optional<BezierEditorItem::Box> selectionBoundingBox() {
        if (items.empty()) {
            return std::nullopt;
        }
        std::optional<BezierEditorItem::Box> box;
        const auto add = [&box](const BezierEditorItem::Box& more) {
            if (!box) {
                box = more;
                return;
            }
            box->min = Data::GeometryPoint{std::min(box->min[0], more.min[0]), std::min(box->min[1], more.min[1])};
            box->max = Data::GeometryPoint{std::max(box->max[0], more.max[0]), std::max(box->max[1], more.max[1])};
        };
        const auto [selected, unselected] = selectionTotals();
        if (selected >= 2 && unselected >= 1) {
            for (const BezierEditorItem& item : items) {
                for (const Data::GeometrySubpath& subpath : item.path.subpaths) {
                    const std::size_t count = std::min(subpath.attributes.size(), subpath.vertices.size());
                    for (std::size_t j = 0; j < count; ++j) {
                        if (subpath.attributes[j].isSelected()) {
                            add(BezierEditorItem::Box{subpath.vertices[j], subpath.vertices[j]});
                        }
                    }
                }
            }
            return box;
        }
        for (BezierEditorItem& item : items) {
            if (const std::optional<BezierEditorItem::Box> bounds = item.bounds()) {
                add(*bounds);
            }
        }
        return box;
    }

    // ---- Pen rules -------------------------------------------------------------
    // A point is near within `pointRadius` (bounds included); a subpath is
    // open when it has letters, points and no closing "Z".

    // The first or last vertex of the first open subpath near the point.
    [[nodiscard]] std::optional<BezierEditorVertexLocator> canResumePath(const Data::GeometryPoint& point) const {
        return openEndNear(point, nullptr);
    }
    // The other end of the locator's open subpath of two drawn segments or
    // more, when it lies near the point.
    [[nodiscard]] std::optional<BezierEditorVertexLocator> canClosePath(const BezierEditorVertexLocator& locator,
                                                                         const Data::GeometryPoint& point) const {
        const Data::GeometrySubpath* subpath = subpathOf(locator);
        if (subpath == nullptr || !isOpen(*subpath) || subpath->segmentCount() <= 2) {
            return std::nullopt;
        }
        const std::size_t index = locator.vertex.vertex.value();
        const std::size_t last = subpath->vertices.size() - 1;
        if (index != 0 && isNear(subpath->vertices.front(), point)) {
            return BezierEditorVertexLocator{locator.path, {locator.vertex.subpath, Data::GeometryVertexIndex{0}}};
        }
        if (index != last && isNear(subpath->vertices.back(), point)) {
            return BezierEditorVertexLocator{locator.path, {locator.vertex.subpath, Data::GeometryVertexIndex{last}}};
        }
        return std::nullopt;
    }
    // An end of another open subpath (of any item) near the point.
    [[nodiscard]] std::optional<BezierEditorVertexLocator> canJoinPath(const BezierEditorVertexLocator& locator,
                                                                        const Data::GeometryPoint& point) const {
        return openEndNear(point, &locator);
    }
    // Closes the locator's subpath at its other end near the point: the
    // moving end lands exactly on the other.
    std::optional<BezierEditorSubpathLocator> tryClosePath(const BezierEditorVertexLocator& locator,
                                                           const Data::GeometryPoint& point) {
        const std::optional<BezierEditorVertexLocator> target = canClosePath(locator, point);
        if (!target) {
            return std::nullopt;
        }
        const Data::GeometryPoint* moving = endpointAt(locator);
        const Data::GeometryPoint* other = endpointAt(*target);
        if (moving == nullptr || other == nullptr || !isNear(*moving, *other)) {
            return std::nullopt;
        }
        const Data::GeometryPoint position = *other;
        const BezierEditorSubpathLocator closed{locator.path, Data::GeometrySubpathLocator{locator.vertex.subpath}};
        BezierEditorGuard<Data::GeometryPoint> end = editEndpointAt(locator, BezierEditorScope::All);
        BezierEditorGuard<Data::GeometrySubpath> subpath = editSubpathAt(closed, BezierEditorScope::All);
        if (!end || !subpath) {
            return std::nullopt;
        }
        *end = position;
        subpath->closeSubpath(std::nullopt);
        return closed;
    }
    // Joins the locator's end with the end of another open subpath near the
    // point; the other subpath is removed. The answer names the joined
    // subpath (one place earlier when an earlier subpath of the same path
    // was removed); a refused join answers nothing.
    std::optional<BezierEditorSubpathLocator> tryJoinPath(const BezierEditorVertexLocator& locator,
                                                          const Data::GeometryPoint& point) {
        const std::optional<BezierEditorVertexLocator> target = canJoinPath(locator, point);
        if (!target || *target == locator) {
            return std::nullopt;
        }
        BezierEditorItem* item = itemAt(locator.path);
        BezierEditorItem* other = itemAt(target->path);
        if (item == nullptr || other == nullptr) {
            return std::nullopt;
        }
        BezierEditorGuard<Data::GeometryPath> path = item->editPath(BezierEditorScope::All);
        BezierEditorGuard<Data::GeometryPath> otherPath = other->editPath(BezierEditorScope::All);
        if (!path || !otherPath ||
            !Data::joinWith(*path, locator.vertex, *otherPath, target->vertex, Enum::GeometrySubpathJoinAction::Move)) {
            return std::nullopt;
        }
        std::size_t subpath = locator.vertex.subpath;
        if (item == other && target->vertex.subpath < subpath) {
            --subpath;
        }
        return BezierEditorSubpathLocator{locator.path, Data::GeometrySubpathLocator{subpath}};
    }

    // Tidies every item that is not emptied; a change marks it modified, a
    // path left without subpaths marks it emptied.
    void tidyItems(const Data::GeometryTidyOptions& options) {
        for (BezierEditorItem& item : items) {
            if (item.state == BezierEditorItem::Emptied) {
                continue;
            }
            if (Data::tidy(item.path, options)) {
                item.recordChange(BezierEditorScope::All);
            }
            if (item.path.subpaths.empty()) {
                item.state = BezierEditorItem::Emptied;
            }
        }
    }

    // Refreshes every item from the path layer at its key (an item whose key
    // no longer names a path layer stays as it is), then the visibility of
    // the controls.
    void syncFromDocument() {
        if (!items.empty()) {
            const auto controller = documentController.lock();
            for (std::size_t i = 0; i < items.size(); ++i) {
                const auto node = nodeAt(*controller, itemPaths[i]);
                if (node != nullptr && Detail::pathShapeOf(*node) != nullptr) {
                    Detail::syncItem(*node, selectOnSync, items[i]);
                }
            }
        }
        refreshControlVisibility();
    }

    // Writes every changed item into its layer: the path in the unit frame of
    // the curves' bounds and the frame as the model matrix. An extent of 0
    // stays 0 in the matrix and its axis is only moved, so a straight line
    // comes back as it went; a path without subpaths is written with the
    // identity. The layers of emptied items are deleted, each with a group
    // it was the only child of, and the materials only they drew with.
    void syncIntoDocument() {
        IndexPathList deleted;
        removeIf([&](const IndexPath& key, const BezierEditorItem& item) {
            if (item.state != BezierEditorItem::Emptied) {
                return false;
            }
            deleted.push_back(key);
            return true;
        });
        const bool changed = std::any_of(items.begin(), items.end(),
                                         [](const BezierEditorItem& item) { return item.state != BezierEditorItem::Clean; });
        if (!changed && deleted.empty()) {
            return;
        }
        const auto controller = documentController.lock();
        {
            syncing = true;
            const struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{syncing};
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i].state != BezierEditorItem::Clean) {
                    writeItem(*controller, itemPaths[i], items[i]);
                }
            }
        }
        if (deleted.empty()) {
            return;
        }
        IndexPathList targets;
        for (const IndexPath& path : deleted) {
            const IndexPath parent(path.begin(), path.end() - (path.empty() ? 0 : 1));
            const auto node = parent.empty() ? nullptr : nodeAt(*controller, parent);
            targets.push_back(node != nullptr && node->isGroup() && node->children.size() == 1 ? parent : path);
        }
        const IndexPathList materialPaths = controller->collectDeletableMaterialLayerPathsAt(targets);
        controller->deletePageLayersAt(targets);
        controller->pruneMaterialLayersAt(materialPaths);
    }

    // A page or page layer was inserted at `path`: later siblings and what
    // lies inside them move one place on. The order of the keys is kept.
    void rebaseForInsertAt(const IndexPath& path) {
        if (syncing) {
            return;
        }
        for (IndexPath& key : itemPaths) {
            key = Utility::adjustPathForInsertion(path, key);
        }
    }

    // The element at `path` was deleted: its items and those inside it go,
    // later siblings move one place back.
    void rebaseForDeleteAt(const IndexPath& path) {
        if (syncing) {
            return;
        }
        removeIf([&](const IndexPath& key, const BezierEditorItem&) { return key == path || liesInside(key, path); });
        for (IndexPath& key : itemPaths) {
            key = Utility::adjustPathForDeletion(path, key);
        }
    }

    // The element at `path` was modified: items inside it go, and its own
    // item unless the document still holds a path layer there.
    void rebaseForModifyAt(const IndexPath& path) {
        if (syncing) {
            return;
        }
        removeIf([&](const IndexPath& key, const BezierEditorItem&) { return liesInside(key, path); });
        if (itemAt(path) == nullptr) {
            return;
        }
        const auto controller = documentController.lock();
        const Data::PageLayer* layer = controller->document.pageLayerAt(path);
        if (layer == nullptr || !std::holds_alternative<Data::PagePathShape>(layer->content)) {
            removeIf([&](const IndexPath& key, const BezierEditorItem&) { return key == path; });
        }
    }

private:
    // Runs the function on every subpath of every item under an item guard
    // of the scope.
    template <typename Function>
    void forEachSubpath(BezierEditorScope scope, Function&& function) {
        if (scope == BezierEditorScope::None) {
            // A guard of no scope records nothing as it ends.
            for (BezierEditorItem& item : items) {
                for (Data::GeometrySubpath& subpath : item.path.subpaths) {
                    function(subpath);
                }
            }
            return;
        }
        for (BezierEditorItem& item : items) {
            BezierEditorGuard<Data::GeometryPath> guard = item.editPath(scope);
            for (Data::GeometrySubpath& subpath : guard.value->subpaths) {
                function(subpath);
            }
        }
    }

    // The best ranked point candidate of the point search.
    [[nodiscard]] std::optional<BezierEditorIntercept> pointInterceptAt(const Data::GeometryPoint& point,
                                                                        const BezierEditorInterceptOptions& options) {
        const auto near = Detail::makePointSearchPredicate(point, pointRadius);
        std::optional<BezierEditorVertexLocator> best;
        Data::GeometryVertexAttribute bestAttribute{};
        int bestRank = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::optional<BezierEditorItem::Box> hull = items[i].hullBox();
            if (!hull || !Detail::isInGrownBox(*hull, pointRadius, point)) {
                continue;
            }
            const auto& subpaths = items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                const std::size_t count = std::min(subpaths[s].attributes.size(), subpaths[s].vertices.size());
                for (std::size_t j = 0; j < count; ++j) {
                    const Data::GeometryVertexAttribute a = subpaths[s].attributes[j];
                    if (!near(a, subpaths[s].vertices[j])) {
                        continue;
                    }
                    const bool kept = (options.endpoint && a.isEndpoint()) ||
                                      (options.vertex && a.isVertex() && !a.isEndpoint()) ||
                                      (options.control && !a.isVertex());
                    const int rank = Detail::interceptRank(a);
                    if (kept && (!best || rank > bestRank)) {
                        best = BezierEditorVertexLocator{itemPaths[i], {s, Data::GeometryVertexIndex{j}}};
                        bestAttribute = a;
                        bestRank = rank;
                    }
                }
            }
        }
        if (!best) {
            return std::nullopt;
        }
        if (bestAttribute.isEndpoint()) {
            return BezierEditorEndpointIntercept{*best};
        }
        if (bestAttribute.isVertex()) {
            return BezierEditorVertexIntercept{*best};
        }
        return BezierEditorControlIntercept{*best};
    }

    // The subpath of the item that holds the point innermost (the smallest
    // box of points among those with an odd crossing count), when the
    // path's inside holds it by the even-odd rule.
    [[nodiscard]] std::optional<std::size_t> innermostSubpathAt(BezierEditorItem& item, const Data::GeometryPoint& point) {
        const std::optional<BezierEditorItem::Box> bounds = item.bounds();
        if (!bounds || !Detail::isInGrownBox(*bounds, segmentRadius, point)) {
            return std::nullopt;
        }
        return Detail::innermostSubpathAt(item.path, point);
    }

    [[nodiscard]] bool isNear(const Data::GeometryPoint& a, const Data::GeometryPoint& b) const noexcept {
        return Detail::squaredDistance(a, b) <= pointRadius * pointRadius;
    }
    [[nodiscard]] static bool isOpen(const Data::GeometrySubpath& subpath) noexcept {
        return !subpath.commands.empty() && subpath.commands.back() != 'Z' && !subpath.vertices.empty();
    }
    // The first end near the point of an open subpath, other than the
    // excluded locator's subpath.
    [[nodiscard]] std::optional<BezierEditorVertexLocator> openEndNear(const Data::GeometryPoint& point,
                                                                       const BezierEditorVertexLocator* excluded) const {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& subpaths = items[i].path.subpaths;
            for (std::size_t s = 0; s < subpaths.size(); ++s) {
                if (excluded != nullptr && excluded->path == itemPaths[i] && excluded->vertex.subpath == s) {
                    continue;
                }
                if (!isOpen(subpaths[s])) {
                    continue;
                }
                if (isNear(subpaths[s].vertices.front(), point)) {
                    return BezierEditorVertexLocator{itemPaths[i], {s, Data::GeometryVertexIndex{0}}};
                }
                if (isNear(subpaths[s].vertices.back(), point)) {
                    return BezierEditorVertexLocator{
                        itemPaths[i], {s, Data::GeometryVertexIndex{subpaths[s].vertices.size() - 1}}};
                }
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] const Data::GeometrySubpath* subpathOf(const BezierEditorVertexLocator& locator) const noexcept {
        return subpathAt({locator.path, Data::GeometrySubpathLocator{locator.vertex.subpath}});
    }

    // Whether `key` lies strictly inside a non-empty `path`.
    [[nodiscard]] static bool liesInside(const IndexPath& key, const IndexPath& path) noexcept {
        return !path.empty() && key.size() > path.size() && std::equal(path.begin(), path.end(), key.begin());
    }

    // Writes one changed item into the path layer at its key, which it
    // leaves clean; a key that names no path layer writes nothing.
    void writeItem(DocumentController& controller, const IndexPath& key, BezierEditorItem& item) {
        using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
        {
            std::scoped_lock lock(item.mutex);
            item.state = BezierEditorItem::Clean;
        }
        const Data::PageLayer* layer = controller.document.pageLayerAt(key);
        if (layer == nullptr || !std::holds_alternative<Data::PagePathShape>(layer->content)) {
            return;
        }
        const BezierEditorUnitFrame frame = item.writeUnitPathInto(writeBuffer);
        Matrix4 model = Matrix4::identity();
        model(0, 0) = frame.w;
        model(1, 1) = frame.h;
        model(3, 0) = frame.lo[0];
        model(3, 1) = frame.lo[1];
        // The controller may hand back the layer's former path in the
        // buffer, whose lists the next write then fills again.
        controller.setBezierPathAndModelMatrixAt(key, std::move(writeBuffer), model);
    }

    template <typename Predicate>
    void removeIf(Predicate&& predicate) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < itemPaths.size(); ++i) {
            if (predicate(itemPaths[i], items[i])) {
                continue;
            }
            if (kept != i) {
                itemPaths[kept] = std::move(itemPaths[i]);
                items[kept] = std::move(items[i]);
            }
            ++kept;
        }
        itemPaths.resize(kept);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }
};

namespace Detail {

// The segment under the point as the hover answer finds it, or nothing.
template <typename Editor>
[[nodiscard]] std::optional<BezierEditorSegmentLocator> nearestSegmentAt(Editor& editor,
                                                                         const Data::GeometryPoint& point) {
    const std::optional<BezierEditorHoverInfo> hover = editor.hoverAt(point);
    if (!hover || hover->kind != 3) {
        return std::nullopt;
    }
    return BezierEditorSegmentLocator{hover->path, hover->subpath, Data::GeometrySegmentIndex{hover->index}};
}

// The subpath of whatever element lies under the point, or nothing.
template <typename Editor>
[[nodiscard]] std::optional<BezierEditorSubpathLocator> nearestSubpathAt(Editor& editor,
                                                                         const Data::GeometryPoint& point) {
    const std::optional<BezierEditorIntercept> hit =
        editor.interceptAt(point, {.vertex = true, .control = true, .endpoint = true, .segment = true, .path = true});
    if (!hit) {
        return std::nullopt;
    }
    return std::visit(SubpathInterceptVisitor{}, *hit);
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
