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
//
// Items are kept sorted by key (a path before its extensions) in two
// parallel arrays and found by bisection. A guard refers into its item: end
// it before the item list changes. Nothing is rebased while `syncing` is set
// (the editor is then writing its own paths into the document).
//
// Failure contract: look-ups miss with null or an empty span, edits with an
// empty guard; `rebaseForModifyAt` locks the document controller and throws
// std::bad_weak_ptr when it is gone.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/interaction/BezierEditorItem.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"

#include <algorithm>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

using IndexPath = Foundation::Locator::IndexPath;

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
    // Selects every vertex of every edited path (a selection edit).
    void selectAll() {
        for (BezierEditorItem& item : items) {
            BezierEditorGuard<Data::GeometryPath> guard = item.editPath(BezierEditorScope::Selection);
            if (guard.value == nullptr) {
                continue;
            }
            for (Data::GeometrySubpath& subpath : guard.value->subpaths) {
                subpath.selectAll();
            }
        }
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
        removeIf([&](const IndexPath& key) { return key == path || liesInside(key, path); });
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
        removeIf([&](const IndexPath& key) { return liesInside(key, path); });
        if (itemAt(path) == nullptr) {
            return;
        }
        const auto controller = documentController.lock();
        const Data::PageLayer* layer = controller->document.pageLayerAt(path);
        if (layer == nullptr || !std::holds_alternative<Data::PagePathShape>(layer->content)) {
            removeIf([&](const IndexPath& key) { return key == path; });
        }
    }

private:
    [[nodiscard]] const Data::GeometrySubpath* subpathOf(const BezierEditorVertexLocator& locator) const noexcept {
        return subpathAt({locator.path, Data::GeometrySubpathLocator{locator.vertex.subpath}});
    }

    // Whether `key` lies strictly inside a non-empty `path`.
    [[nodiscard]] static bool liesInside(const IndexPath& key, const IndexPath& path) noexcept {
        return !path.empty() && key.size() > path.size() && std::equal(path.begin(), path.end(), key.begin());
    }

    template <typename Predicate>
    void removeIf(Predicate&& predicate) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < itemPaths.size(); ++i) {
            if (predicate(itemPaths[i])) {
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
