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
// Sections: locators; reading an item from its node; the class (look-ups,
// selection and control visibility, edits, synchronisation, rebasing).
//
// Failure contract: look-ups miss with null or an empty span, edits with an
// empty guard; `rebaseForModifyAt` and the two synchronisations lock the
// document controller and throw std::bad_weak_ptr when it is gone (items
// keep the state they had reached).

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

using IndexPath = Foundation::Locator::IndexPath;
using IndexPathList = Foundation::Locator::IndexPathList;

struct BezierEditorSubpathLocator {
    IndexPath path{};
    Data::GeometrySubpathLocator subpath{};
};

struct BezierEditorVertexLocator {
    IndexPath path{};
    Data::GeometryVertexLocator vertex{};
};

struct BezierEditorSegmentLocator {
    IndexPath path{};
    std::size_t subpath = 0;
    Data::GeometrySegmentIndex segment{};
};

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
    for (std::size_t i = 0; i < a.subpaths.size(); ++i) {
        const Data::GeometrySubpath& x = a.subpaths[i];
        const Data::GeometrySubpath& y = b.subpaths[i];
        if (x.commands != y.commands || x.segments != y.segments || x.vertices.size() != y.vertices.size() ||
            x.attributes.size() != y.attributes.size()) {
            return false;
        }
    }
    return true;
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
    Data::GeometryPath copy = shape->path;
    for (Data::GeometrySubpath& subpath : copy.subpaths) {
        subpath.transformAll(node.modelMatrix);
    }
    {
        BezierEditorGuard<Data::GeometryPath> guard = item.editPath(BezierEditorScope::All);
        if (hasSameStructure(copy, item.path)) {
            for (std::size_t i = 0; i < copy.subpaths.size(); ++i) {
                item.path.subpaths[i].vertices = std::move(copy.subpaths[i].vertices);
            }
        } else {
            item.path = std::move(copy);
            for (Data::GeometrySubpath& subpath : item.path.subpaths) {
                if (select) {
                    subpath.selectAll();
                } else {
                    subpath.deselectAll();
                }
            }
        }
    }
    std::scoped_lock lock(item.mutex);
    item.state = BezierEditorItem::Clean;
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
            for (Data::GeometryVertexAttribute& a : subpath.attributes) {
                if (!a.isVertex()) {
                    a.flags = static_cast<std::uint8_t>(a.flags & ~Data::GeometryVertexAttribute::visible);
                }
            }
        });
    }
    // Shows the controls next to selected, visible vertices and hides the others.
    void showControls() {
        forEachSubpath(BezierEditorScope::None, [](Data::GeometrySubpath& subpath) { subpath.showControls(); });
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
        for (BezierEditorItem& item : items) {
            BezierEditorGuard<Data::GeometryPath> guard = item.editPath(scope);
            for (Data::GeometrySubpath& subpath : guard.value->subpaths) {
                function(subpath);
            }
        }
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
        Data::GeometryPath unit = item.path;
        const std::optional<BezierEditorItem::Box> bounds = item.bounds();
        Data::GeometryPoint lo{0.0, 0.0};
        double w = 1.0;
        double h = 1.0;
        if (bounds) {
            lo = Data::GeometryPoint{std::min(bounds->min[0], bounds->max[0]), std::min(bounds->min[1], bounds->max[1])};
            w = std::abs(bounds->max[0] - bounds->min[0]);
            h = std::abs(bounds->max[1] - bounds->min[1]);
        }
        Matrix4 model = Matrix4::identity();
        model(0, 0) = w;
        model(1, 1) = h;
        model(3, 0) = lo[0];
        model(3, 1) = lo[1];
        for (Data::GeometrySubpath& subpath : unit.subpaths) {
            for (Data::GeometryPoint& p : subpath.vertices) {
                p[0] = w != 0.0 ? (p[0] - lo[0]) / w : p[0] - lo[0];
                p[1] = h != 0.0 ? (p[1] - lo[1]) / h : p[1] - lo[1];
            }
        }
        controller.setBezierPathAndModelMatrixAt(key, std::move(unit), model);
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

} // namespace TarvoCore::Graphics::Interaction::Support
