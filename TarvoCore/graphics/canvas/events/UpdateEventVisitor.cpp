/*
 * Carries out client events on two shared controllers: the document controller with its lists,
 * node trees and indexes, and the interaction controller with the selection and gradient state.
 * Edits that name an insertion place or a key are checked first, and what fails the check goes to
 * reportBadEdit without changing the document. Accepted edits either forward to a controller
 * method or bring the list, the trees and the dependency index into line here and announce the
 * change on the bus. Several edits that touch pages end with reselect(), because nodes and index
 * paths may have moved. Queries just call their completion, if one is set.
 */
#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/data/ConstantNames.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/document/controller/IncludeRequests.hpp"
#include "TarvoCore/graphics/document/controller/TreeDump.hpp"

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

// Sections: reports; tree dumps; document, mode and shown pages; selection and gradient
// keys; client edits (images, materials, pages, constants, the document, its
// URI and size, deletion, layers under a key); deletion by key; includes and
// expression overrides.

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

using Foundation::Hash::Key;
using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;
using Message::ChangeAction;
using KeySet = std::unordered_set<Key>;
using Matrix = Foundation::Math::double4x4;

} // namespace

// ---- Reports ------------------------------------------------------------------

std::string Detail::keyText(Key key) {
    // A zero key has no text, so a report about one shows nothing where the key would stand.
    if (key.value == 0) {
        return {};
    }
    // Sixteen hexadecimal digits hold a 64-bit value and the seventeenth place is for the
    // terminator. The text has no prefix and no leading zeros: 255 becomes "FF".
    char digits[17];
    std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(key.value));
    return digits;
}

// Writes the indexes with commas between them: "insertPage" with the path 2, 0 gives "insertPage
// at [2, 0]", and an empty path gives "insertPage at []".
std::string Detail::badEditReason(std::string_view what, const IndexPath& path) {
    std::string reason = std::string(what) + " at [";
    for (std::size_t i = 0; i < path.size(); ++i) {
        reason += (i == 0 ? "" : ", ") + std::to_string(path[i]);
    }
    return reason + "]";
}

// The key is written in hexadecimal but the index in decimal: key 31 and index 12 give
// "insertPageLayer into 1F at 12".
std::string Detail::badInsertReason(std::string_view what, Key key, std::uint64_t index) {
    return std::string(what) + " into " + keyText(key) + " at " + std::to_string(index);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::reportBadEdit(std::string_view what, const IndexPath& path) const {
    documentController->reportBadEdit(Detail::badEditReason(what, path));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::reportBadInsert(std::string_view what, Key key,
                                                                      std::uint64_t index) const {
    documentController->reportBadEdit(Detail::badInsertReason(what, key, index));
}

std::string Detail::missingKeyReason(std::string_view what, Key key) {
    return std::string(what) + " with key " + keyText(key);
}

// Finds the axis-aligned box of the transformed unit cube without visiting its eight corners. Row
// 3 is the translation and rows 0 to 2 are the images of the cube's edges, so on each axis the
// negative entries can only lower the minimum and the positive ones only raise the maximum. With
// translation 5 and entries 2, -3 and 0, the range is 2 to 7. The fourth column is not read, so
// the matrix is taken to be affine.
TransformBoundingBoxResponse Detail::unitCubeBounds(const Foundation::Math::Matrix::matrix<double, 4, 4>& matrix) noexcept {
    TransformBoundingBoxResponse box;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double low = matrix(3, axis);
        double high = matrix(3, axis);
        for (std::size_t row = 0; row < 3; ++row) {
            low += std::min(0.0, matrix(row, axis));
            high += std::max(0.0, matrix(row, axis));
        }
        box.minimum[axis] = low;
        box.maximum[axis] = high;
    }
    return box;
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::reportMissingKey(std::string_view what, Key key) const {
    documentController->reportBadEdit(Detail::missingKeyReason(what, key));
}

// Run after edits that may have replaced nodes or shifted paths, so it has to come last in a
// handler. With nothing selected it leaves the tracker alone.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::reselect() const {
    auto& tracker = *interactionController->selectionTracker;
    if (!tracker.state.selectedPaths.empty()) {
        tracker.reselect();
    }
}

// ---- Tree dumps ------------------------------------------------------------------------

namespace {

// A controller whose document and node trees the dumps read: the dump
// events apply only over one (they have no fallback that does nothing).
template <typename Controller>
concept DumpsTrees = requires(const Controller& controller) {
    { Document::Detail::layerTreeDump(controller.document) } -> std::same_as<std::string>;
    {
        Document::Detail::nodeTreeDump(controller.document, controller.materialTree, controller.pageTree)
    } -> std::same_as<std::string>;
};

// Checks the default controller as soon as this file is compiled, so a changed dump signature is
// reported here by name and not only inside the handlers that use it.
static_assert(DumpsTrees<Document::DocumentController<Foundation::GPU::DefaultBackend>>);

// The message is built from a view of the text, so the text must live until this call returns. The
// temporaries that the dump handlers pass do, as they last to the end of the calling expression.
void logEntry(const std::string& text) {
    Foundation::Debug::Log(Foundation::Debug::Message(Foundation::Debug::now(), std::string_view(text)));
}

} // namespace

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(LogLayerTreeEvent&) {
    static_assert(DumpsTrees<DocumentController>);
    logEntry("Logging layer tree.\n" + Document::Detail::layerTreeDump(documentController->document));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(LogNodeTreeEvent&) {
    static_assert(DumpsTrees<DocumentController>);
    const DocumentController& controller = *documentController;
    logEntry("Logging node tree.\n" +
             Document::Detail::nodeTreeDump(controller.document, controller.materialTree, controller.pageTree));
}

// ---- Document, mode and shown pages ------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DocumentEvent& event) {
    if (event.completion) {
        event.completion(documentController->document);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InteractionModeEvent& event) {
    interactionController->setInteractionMode(event.interactionMode);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ShowPagesEvent& event) {
    documentController->showPages(event.indexPaths);
}

// ---- Selection and gradient keys --------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ShowSelectionHandlesEvent& event) {
    Interaction::Support::SelectionGeometry& geometry = interactionController->selectionTracker->state.geometry;
    geometry.isCornerHandlesEnabled = event.showCornerHandles;
    geometry.isEdgeHandlesEnabled = event.showEdgeHandles;
    geometry.isShearHandlesEnabled = event.showShearHandles;
    geometry.isRotateHandlesEnabled = event.showRotateHandles;
    geometry.handleOpacity = event.opacity;
    // Follows the assignments so that it works from the new flags and not from a mix of old and
    // new ones.
    geometry.applyZoneFlags();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SelectEvent& event) {
    interactionController->selectionTracker->select(event.keys);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeselectEvent&) {
    interactionController->selectionTracker->deselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetSelectedMaterialLayerKeysEvent& event) {
    auto& handles = interactionController->gradientHandles;
    // Sending the same keys again must not disturb the vertex selection. Only a different set of
    // layers goes on to clear it, since the selected vertices were chosen under the previous
    // layers.
    if (event.keys == handles.materialLayerKeys) {
        return;
    }
    handles.materialLayerKeys = std::move(event.keys);
    handles.selectedVertexKeys.clear();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetSelectedGradientVertexKeysEvent& event) {
    // Copies here and moves in the next statement. In the reverse order this member would receive
    // a list that had already been moved from.
    interactionController->gradientHandles.selectedVertexKeys = event.keys;
    interactionController->announcedVertexKeys = std::move(event.keys);
}

// ---- Client edits -------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InsertImageEvent& event) {
    auto& images = documentController->document.imageList;
    // An index equal to the size is allowed and appends: with three images, 0 to 3 pass and 4 is
    // reported.
    if (event.index > images.size()) {
        reportBadEdit("insertImage", IndexPath{event.index});
        return;
    }
    const auto position = images.begin() + static_cast<std::ptrdiff_t>(event.index);
    images.insert(position, Foundation::Memory::ClonePtr<Data::ImageVariant>::make(std::move(event.imageVariant).take()));
    const auto& inserted = images[event.index];
    // An empty entry has no image to read a key from, so nothing is announced for it.
    if (!inserted) {
        return;
    }
    const Key key = std::visit([](const auto& image) { return image.key; }, *inserted);
    // The message identifies the image by its key, so an image with the default key is inserted
    // without an announcement.
    if (key != Key{}) {
        bus()->imageChanged(key, event.index, ChangeAction::Inserted);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InsertMaterialEvent& event) {
    // A material goes into the material list: only one-index paths name such
    // a place (a longer one would be a material layer's).
    if (event.indexPath.size() != 1 ||
        documentController->document.insertableMaterialLayerPathAt(event.indexPath).empty()) {
        reportBadEdit("insertMaterial", event.indexPath);
        return;
    }
    // The material is taken out of the event only after the path has passed both tests, so a
    // refused insertion leaves it in the event.
    documentController->insertMaterialAt(event.indexPath, std::move(event.material).take());
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InsertPageEvent& event) {
    DocumentController& controller = *documentController;
    // Only one-index paths name a place in the page list; a longer path
    // would put the page there without a node or an index entry.
    if (event.indexPath.size() != 1 || controller.document.insertablePageLayerPathAt(event.indexPath).empty()) {
        reportBadEdit("insertPage", event.indexPath);
        return;
    }
    // The size test above guarantees that there is a first index.
    const std::size_t index = event.indexPath.front();
    auto& pages = controller.document.pageList;
    // The page goes into the list before its node is built, because the node is constructed from
    // the page stored there and not from the event's.
    pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(index),
                 Foundation::Memory::ClonePtr<Data::Page>::make(std::move(event.page).take()));
    if (index < pages.size() && pages[index]) {
        Data::Page& page = *pages[index];
        // Shown pages are named by position, not by key: when the path [1] is shown, a page
        // inserted at 1 is built as shown.
        const bool shown = std::any_of(controller.shownPagePaths.begin(), controller.shownPagePaths.end(),
                                       [index](const IndexPath& path) { return !path.empty() && path.front() == index; });
        auto& tree = controller.pageTree;
        ++tree.changeCount;
        // The roots follow the page list by position, so the node takes the same index as the
        // page. If the tree has fewer roots than that, no node is built, yet the dependency index
        // and the message below are still handled.
        if (index <= tree.roots.size()) {
            // Both locks must succeed, since a node needs the context and the solvers. They are
            // held as locals so that both stay alive while the node is constructed.
            const auto context = tree.context.tryLock();
            const auto solvers = tree.solverController.tryLock();
            if (context && solvers) {
                tree.roots.insert(tree.roots.begin() + static_cast<std::ptrdiff_t>(index),
                                  typename DocumentController::Node(*context, *solvers, tree.attachmentAllocator, page,
                                                                    shown, Matrix::identity()));
            }
        }
        auto& dependencies = controller.dependencyIndex;
        // Any entry left under this key is dropped first, then an empty one is made, so that a
        // page without layers is also present in the index. The layers are added to it one by one,
        // skipping empty entries.
        dependencies.removePageLayerEntry(page.key);
        dependencies.pageLayers[page.key] = {};
        for (const auto& layer : page.layerList) {
            if (layer) {
                dependencies.addPageLayer(*layer, page.key);
            }
        }
        controller.insertDeferredPageLayerPaths(event.indexPath);
        // Sent after the list and the dependency index have been updated, so a receiver that looks
        // into the controller finds the new page in both.
        bus()->pageChanged(page.key, index, ChangeAction::Inserted);
    }
    reselect();
}

// Replaces the whole constant list but reshapes only what depends on a constant that differs. The
// old and new lists are compared by name, the changed names are turned into materials and page
// layers through the dependency index, and the trees are then reshaped for those keys.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetConstantsEvent& event) {
    DocumentController& controller = *documentController;
    Data::Document& document = controller.document;

    // The names whose constant changed, appeared or went.
    std::unordered_map<std::string, const Data::ConstantVariant*> current;
    // The map points into the document's present list, so the comparison has to be finished before
    // that list is replaced. If a name occurs twice, emplace keeps the first.
    for (const auto& constant : document.constantList) {
        if (constant) {
            current.emplace(Data::nameOf(*constant), constant.get());
        }
    }
    std::unordered_set<std::string> changed;
    for (const auto& constant : event.constants) {
        if (!constant) {
            continue;
        }
        const std::string& name = Data::nameOf(*constant);
        const auto found = current.find(name);
        // Reached for a new name, and also for the second use of a name in the incoming list,
        // since the first use has already removed the entry. Such a repeat counts as changed,
        // which at worst reshapes more than needed.
        if (found == current.end()) {
            changed.insert(name);
            continue;
        }
        if (!Document::Detail::sameConstant(*found->second, *constant)) {
            changed.insert(name);
        }
        // Matched names are taken out so that what remains after the loop is exactly the constants
        // that went away.
        current.erase(found);
    }
    // With a=1, b=2, c=3 before and a=1, b=5, d=4 after, the loop above marks b and d, and this
    // one adds c; a is left alone.
    for (const auto& [name, constant] : current) {
        changed.insert(name);
    }

    // From here on the pointers in the map must not be followed, as they refer to the replaced
    // list. Only the copied names in the changed set are used below.
    document.constantList = std::move(event.constants);
    bus()->constantsChanged(document.constantList);

    KeySet pageLayers;
    KeySet materials;
    const auto& dependencies = controller.dependencyIndex;
    for (const std::string& name : changed) {
        // The index is looked up by folded name, so a name in the document's own spelling has to
        // be folded first or its users could be missed.
        const std::string folded = Action::ConstantNames::folded(name);
        if (const auto users = dependencies.pageLayersByConstant.find(folded);
            users != dependencies.pageLayersByConstant.end()) {
            pageLayers.insert(users->second.begin(), users->second.end());
        }
        if (const auto users = dependencies.materialsByConstant.find(folded);
            users != dependencies.materialsByConstant.end()) {
            materials.insert(users->second.begin(), users->second.end());
        }
    }
    // Adds the page layers that depend on a constant only through a material. If a material reads
    // a changed constant and a layer uses that material, the layer is reshaped even though it does
    // not name the constant. The material set must be complete before this loop.
    for (const Key material : materials) {
        const auto& users = Document::Detail::usersOf(dependencies.pageLayersByMaterial, material);
        pageLayers.insert(users.begin(), users.end());
    }
    // Materials are reshaped before the page layers, which may use them.
    controller.materialTree.reshapeDrawableSubtrees(controller.findMaterialLayersForKeys(materials));
    controller.pageTree.reshapeDrawableSubtrees(controller.activePageLayerPathsForKeys(pageLayers));
    (void)controller.evaluateExpressionOverrides();
    reselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetDocumentEvent& event) {
    documentController->setDocument(std::move(event.document).take());
    reselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetDocumentURIEvent& event) {
    // An unchanged URI ends here and so does not reload every included resource.
    if (event.uri == documentController->documentURI) {
        return;
    }
    // Stored before the reload, which is handed the controller and so finds the new URI there.
    documentController->documentURI = std::move(event.uri);
    Detail::reloadIncludedResourcesOf(*documentController);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(SetDocumentSizeEvent& event) {
    DocumentController& controller = *documentController;
    Data::Document& document = controller.document;
    // Each side is raised to at least 1 on its own: 0 by 480 becomes 1 by 480.
    const Vector2 size{std::max(event.size[0], 1.0), std::max(event.size[1], 1.0)};
    // Compares the raised size, so sending 0 by 0 to a document that is already 1 by 1 rebuilds
    // nothing.
    if (size[0] != document.size[0] || size[1] != document.size[1]) {
        const auto messages = bus();
        document.size = size;
        // Only marks the overrides as pending; unlike the constants event, this handler does not
        // itself call for their evaluation.
        controller.overridesPending = true;
        messages->documentSizeChanged(document.size);
        messages->constantsChanged(document.constantList);

        const auto context = controller.context.tryLock();
        const auto solvers = controller.solverController.tryLock();
        // Both trees are emptied even when the context or the solvers are gone, so no node built
        // for the old size remains. In that case they stay empty, because the rebuild below is
        // skipped.
        for (auto* tree : {&controller.materialTree, &controller.pageTree}) {
            tree->roots.clear();
        }
        if (context && solvers) {
            controller.materialTree.insertNodes(document.materialList, Matrix::identity());
            controller.pageTree.insertNodes(document.pageList, Matrix::identity());
        }
        // Rebuilt from the document as a whole, whether or not nodes could be made, as it needs
        // neither the context nor the solvers.
        controller.dependencyIndex.rebuild(document);
        // The stored surfaces, tiles and page captures date from before the size change and are
        // dropped together, so none of them is reused with the new nodes.
        controller.surfaceStore.entries.clear();
        controller.dropTiles();
        controller.pageCaptures.clear();
        // Cleared before the reshape and not after it, so that entries which the reshape adds are
        // kept.
        controller.pageTree.changes.clear();
        if (context && solvers) {
            controller.pageTree.reshapeDrawableSubtrees(controller.shownPagePaths);
        }
    }
    reselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeleteDocumentEvent&) {
    // Deselects while the document that the selection refers to still exists. With the selection
    // gone there is nothing to restore, so this handler does not end with reselect().
    interactionController->selectionTracker->deselect();
    documentController->setDocument(Data::Document{});
    bus()->documentChanged(documentController->document);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InsertMaterialLayerIntoMaterialEvent& event) {
    DocumentController& controller = *documentController;
    IndexPath path = controller.keyIndex.materialPathOf(controller.document, event.key);
    // A material's path has exactly one index. An empty path means that the key was not found, and
    // a longer one that it names a layer inside a material, which cannot take the insertion here.
    if (path.size() != 1) {
        reportBadInsert("insertMaterialLayer", event.key, event.index);
        return;
    }
    // The path now names the new layer's place: a material at [3] with index 0 gives [3, 0].
    // Whether that index lies within the material is settled by the next test.
    path.push_back(event.index);
    if (controller.document.insertableMaterialLayerPathAt(path).empty()) {
        reportBadInsert("insertMaterialLayer", event.key, event.index);
        return;
    }
    controller.insertMaterialLayerAt(path, std::move(event.layer).take());
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(InsertPageLayerIntoParentEvent& event) {
    DocumentController& controller = *documentController;
    IndexPath path = controller.keyIndex.pagePathOf(controller.document, event.key);
    // Unlike the material case, a path of any length is accepted, since the parent may be a page
    // or a layer within one. A parent at [0, 2] with index 1 gives [0, 2, 1], and the document
    // decides whether a layer can go there.
    if (path.empty()) {
        reportBadInsert("insertPageLayer", event.key, event.index);
        return;
    }
    path.push_back(event.index);
    if (controller.document.insertablePageLayerPathAt(path).empty()) {
        reportBadInsert("insertPageLayer", event.key, event.index);
        return;
    }
    controller.insertPageLayerAt(path, std::move(event.layer).take());
    reselect();
}

// ---- Deletion by key ------------------------------------------------------------------

// The controller offers every deletion that the events below forward to.
static_assert(requires(Document::DocumentController<Foundation::GPU::DefaultBackend>& controller,
                       const std::vector<std::size_t>& indexes, const IndexPathList& paths) {
    controller.deleteImagesAt(indexes);
    controller.deleteMaterialLayersAt(paths);
    controller.deletePageLayersAt(paths);
});

// Turns keys into a sorted list of distinct paths for a deletion. A key that is unknown or of the
// wrong kind is reported and skipped, and the others still go through. For the keys A, A and X,
// with A at [1] and X unknown, the result is [1] and there is one report.
template <typename Backend, typename DocumentController>
IndexPathList UpdateEventVisitor<Backend, DocumentController>::pathsOfKeys(
    std::string_view what, const Keys& keys, const std::unordered_map<Key, IndexPath>& pathsByKey,
    bool (*predicate)(const IndexPath&)) const {
    IndexPathList paths;
    for (const Key key : keys) {
        const auto found = pathsByKey.find(key);
        // The order of the tests matters: the predicate may read the path only once the key is
        // known to have been found.
        if (found == pathsByKey.end() || !predicate(found->second)) {
            reportMissingKey(what, key);
            continue;
        }
        paths.push_back(found->second);
    }
    return paths.sort().unique();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeleteImagesByKeyEvent& event) {
    DocumentController& controller = *documentController;
    const auto indexes =
        controller.keyIndex.imageIndexesOf(controller.document, KeySet(event.keys.begin(), event.keys.end()));
    std::vector<std::size_t> found;
    for (const Key key : event.keys) {
        const auto index = indexes.find(key);
        if (index == indexes.end()) {
            reportMissingKey("deleteImages", key);
            continue;
        }
        found.push_back(index->second);
    }
    // std::unique removes only neighbouring repeats, so the sort has to come first: 4, 1, 4
    // becomes 1, 4. Without this step, a key given twice would pass the same index twice to the
    // deletion.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    controller.deleteImagesAt(found);
}

template <typename Backend, typename DocumentController>
IndexPathList UpdateEventVisitor<Backend, DocumentController>::materialPathsOfKeys(std::string_view what, const Keys& keys,
                                                                        PathKind predicate) const {
    DocumentController& controller = *documentController;
    // The set serves the lookup alone. The original list is still what gets walked, so an unknown
    // key given twice is also reported twice.
    const KeySet set(keys.begin(), keys.end());
    return pathsOfKeys(what, keys, controller.keyIndex.materialPathsOf(controller.document, set), predicate);
}

template <typename Backend, typename DocumentController>
IndexPathList UpdateEventVisitor<Backend, DocumentController>::pagePathsOfKeys(std::string_view what, const Keys& keys,
                                                                        PathKind predicate) const {
    DocumentController& controller = *documentController;
    const KeySet set(keys.begin(), keys.end());
    return pathsOfKeys(what, keys, controller.keyIndex.pagePathsOf(controller.document, set), predicate);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeleteMaterialsByKeyEvent& event) {
    // Materials and their layers share one deletion call and one kind of path. The predicate is
    // what keeps a layer's key sent with this event from deleting that layer; it is reported as
    // missing.
    documentController->deleteMaterialLayersAt(materialPathsOfKeys("deleteMaterials", event.keys, &isMaterial));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeleteMaterialLayersByKeyEvent& event) {
    documentController->deleteMaterialLayersAt(
        materialPathsOfKeys("deleteMaterialLayers", event.keys, &isMaterialLayer));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeletePagesByKeyEvent& event) {
    // The predicate limits this event to whole pages in the same way, so the key of a layer inside
    // a page is reported and not deleted.
    documentController->deletePageLayersAt(pagePathsOfKeys("deletePages", event.keys, &isPage));
    reselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DeletePageLayersByKeyEvent& event) {
    documentController->deletePageLayersAt(pagePathsOfKeys("deletePageLayers", event.keys, &isPageLayer));
    reselect();
}

// ---- Includes -------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(IncludeInfoEvent& event) {
    // The information is gathered only when there is a completion to receive it.
    if (event.completion) {
        event.completion(Document::Detail::includeInfoAt(*documentController, event.key));
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(CheckIncludeEvent& event) {
    if (event.completion) {
        event.completion(Document::Detail::checkInclude(*documentController, event.uri, event.key));
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(IncludeIssuesEvent& event) {
    if (!event.completion) {
        return;
    }
    event.completion(Detail::includeIssuesOf(*documentController));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(IncludedURIsEvent& event) {
    if (event.completion) {
        event.completion(documentController->includedURIs());
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ExpressionOverridesEvent& event) {
    if (event.completion) {
        // Answers the stored result and does not evaluate the expressions again.
        event.completion(documentController->evaluatedOverrides);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ReloadIncludedResourceEvent& event) {
    Document::Detail::reloadIncludedResource(*documentController, event.uri);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ReloadIncludedResourcesEvent&) {
    documentController->reloadIncludedResources();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(TransformBoundingBoxForSelectionEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    // The helper is given the current mode whatever its kind, and the box it returns is answered
    // as it stands.
    const TransformBoundingBoxResponse box =
        Detail::transformBoundingBoxForSelection<Transform, InteractionController>(&interactionController->interaction);
    if (event.completion) {
        event.completion(box);
    }
}

// Instantiates the members defined above this line, so it must stay at the end of the file.
// Members defined in other source files, such as the transform and text edit overloads, are not
// covered by it and are instantiated where they are defined.
template class UpdateEventVisitor<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas::Events
