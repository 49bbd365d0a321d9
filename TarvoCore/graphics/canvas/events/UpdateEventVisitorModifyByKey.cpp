// The update visitor's modifications by key: an image, a material, a
// material layer, a page or a page layer replaced by the element the event
// carries, found by that element's own key. The first four keep the
// document controller's node trees, dependency index and signals in step
// here; the page layer goes through the controller's own modification.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

using Foundation::Hash::Key;
using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;
using Message::ChangeAction;

// Puts the element an event carries into the document in place of the stored one and refreshes
// what depends on it. The key is read before the element is moved out of the event, and its lookup
// gives the place; a failed lookup is reported and changes nothing. The image, material, material
// layer and page overloads then check the slot, note the stored key, assign, update dependants and
// signal under the old key. Material nodes go through rebuildNode, while a page first tries to
// keep its nodes. A page layer is handed to the controller with its path.
[[nodiscard]] Key keyOf(const Data::ImageVariant& image) {
    return std::visit([](const auto& alternative) { return alternative.key; }, image);
}

// Replaces the node by one built for the element (built first, so a failed
// build keeps the old node); without a context or solver controller the
// node is emptied, as nothing can be built for it then.
template <typename Tree, typename Node, typename Element, typename Matrix>
void rebuildNode(Tree& tree, typename Tree::Context* context, Solver::SolverController* solvers, Node& node,
                 Element& element, bool shown, const Matrix& matrix) {
    // The callers hold the results of tryLock in locals during this call; a null pointer means
    // that the lock got nothing.
    if (context == nullptr || solvers == nullptr) {
        node = Node();
        return;
    }
    Node rebuilt(*context, *solvers, tree.attachmentAllocator, element, shown, matrix);
    node = std::move(rebuilt);
}

// New attachments for the page layers that draw with the material or
// material layer at the path.
template <typename Controller>
void reallocateUsersOf(Controller& controller, const IndexPath& path) {
    IndexPathList paths;
    paths.push_back(path);
    controller.reallocateAttachmentsAlongPathsAt(controller.findPageLayersReferencingMaterialsAt(paths));
}

// True when some shown page path starts at the page.
[[nodiscard]] bool showsPage(const IndexPathList& shown, std::size_t page) {
    // With shown paths {0} and {3}, page 3 gives true and page 1 false. The empty test must
    // precede front(), and an empty list gives false.
    return std::any_of(shown.begin(), shown.end(),
                       [page](const IndexPath& path) { return !path.empty() && path.front() == page; });
}

} // namespace

// ---- Images -------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::modifyByKey(ModifyImageByKeyEvent& event) {
    DocumentController& controller = *documentController;
    Data::ImageVariant& replacement = *event.imageVariant;
    const Key key = keyOf(replacement);
    const auto found = controller.keyIndex.imageIndexOf(controller.document, key);
    if (!found) {
        reportMissingKey("modifyImage", key);
        return;
    }
    const std::size_t index = *found;
    auto& images = controller.document.imageList;
    // An index from the key index is still checked against the list, and an empty slot ends the
    // call without a report.
    if (index >= images.size() || !images[index]) {
        return;
    }
    Data::ImageVariant& stored = *images[index];
    const Key oldKey = keyOf(stored);
    // Assigned into the object the slot already holds, so stored stays valid and now reads as the
    // new image. The replacement reference must not be read after this move.
    stored = std::move(event.imageVariant).take();
    const Key newKey = keyOf(stored);
    // Comes before the reallocation below, so that new attachments are not made against textures
    // of the old image.
    controller.invalidateImageTextures({oldKey, newKey});

    const std::vector<std::size_t> indexes{index};
    // Two steps lead from the image to its indirect users: first the material layers that
    // reference it, then the page layers that draw with those.
    controller.reallocateAttachmentsAlongPathsAt(
        controller.findPageLayersReferencingMaterialsAt(controller.findMaterialLayersReferencingImagesAt(indexes)));
    // Page layers that reference the image directly have their drawables reshaped.
    controller.reshapeDrawablesAlongPathsAt(controller.findPageLayersReferencingImagesAt(indexes));
    bus()->imageChanged(oldKey, index, ChangeAction::Modified);
}

// ---- Materials ----------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::modifyByKey(ModifyMaterialByKeyEvent& event) {
    DocumentController& controller = *documentController;
    const Key key = event.material->key;
    const IndexPath path = controller.keyIndex.materialPathOf(controller.document, key);
    // The same lookup serves materials and their layers, so this test also turns away a key that
    // belongs to a layer.
    if (!isMaterial(path)) {
        reportMissingKey("modifyMaterial", key);
        return;
    }
    const std::size_t index = path[0];
    auto& materials = controller.document.materialList;
    if (index >= materials.size() || !materials[index]) {
        return;
    }
    Data::Material& stored = *materials[index];
    const Key oldKey = stored.key;
    // Must run while the old key is known and before the new content is stored; addMaterial below
    // enters the material again from its new content.
    controller.dependencyIndex.removeMaterial(oldKey);
    stored = std::move(event.material).take();
    auto& tree = controller.materialTree;
    ++tree.changeCount;
    // The tree is checked apart from the document list: without a root at the index, the document,
    // dependencies and signal are still updated.
    if (index < tree.roots.size()) {
        const auto matrix = tree.roots[index].modelMatrix;
        const auto context = tree.context.tryLock();
        const auto solvers = tree.solverController.tryLock();
        rebuildNode(tree, context.get(), solvers.get(), tree.roots[index], stored, false, matrix);
    }
    controller.dependencyIndex.addMaterial(stored);
    reallocateUsersOf(controller, path);
    bus()->materialChanged(oldKey, index, ChangeAction::Modified);
}

// Replaces one layer inside its material, which stays in place. The path is {material, layer}, so
// {2, 1} means the second layer of the third material, and only that child node is rebuilt.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::modifyByKey(ModifyMaterialLayerByKeyEvent& event) {
    DocumentController& controller = *documentController;
    const Key key = event.layer->key;
    const IndexPath path = controller.keyIndex.materialPathOf(controller.document, key);
    if (!isMaterialLayer(path)) {
        reportMissingKey("modifyMaterialLayer", key);
        return;
    }
    auto& materials = controller.document.materialList;
    if (path[0] >= materials.size() || !materials[path[0]]) {
        return;
    }
    Data::Material& material = *materials[path[0]];
    if (path[1] >= material.layerList.size() || !material.layerList[path[1]]) {
        return;
    }
    Data::MaterialLayer& stored = *material.layerList[path[1]];
    const Key oldKey = stored.key;
    stored = std::move(event.layer).take();
    auto& tree = controller.materialTree;
    ++tree.changeCount;
    if (path[0] < tree.roots.size() && path[1] < tree.roots[path[0]].children.size()) {
        auto& parent = tree.roots[path[0]];
        // The parent's matrix, not the old layer node's, since the new node is built beneath the
        // parent.
        const auto matrix = parent.modelMatrix;
        const auto context = tree.context.tryLock();
        const auto solvers = tree.solverController.tryLock();
        rebuildNode(tree, context.get(), solvers.get(), parent.children[path[1]], stored, false, matrix);
        // If either lock failed, rebuildNode has emptied the child and there is nothing to
        // reshape.
        if (context && solvers) {
            tree.reshapeAlongPath(path);
        }
    }
    controller.dependencyIndex.addMaterial(material);
    reallocateUsersOf(controller, path);
    bus()->materialLayerChanged(oldKey, path, ChangeAction::Modified);
}

// ---- Pages ----------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::modifyByKey(ModifyPageByKeyEvent& event) {
    using Node = typename DocumentController::Node;
    DocumentController& controller = *documentController;
    const Key key = event.page->key;
    const IndexPath path = controller.keyIndex.pagePathOf(controller.document, key);
    if (!isPage(path)) {
        reportMissingKey("modifyPage", key);
        return;
    }
    const std::size_t index = path[0];
    auto& pages = controller.document.pageList;
    if (index >= pages.size() || !pages[index]) {
        return;
    }
    Data::Page& stored = *pages[index];
    const Key oldKey = stored.key;
    auto& dependencies = controller.dependencyIndex;
    dependencies.removePageLayerEntry(oldKey);
    stored = std::move(event.page).take();

    // Taken from the controller's shown paths; the node's own flag may differ, and a difference
    // rules out the rebind below.
    const bool shown = showsPage(controller.shownPagePaths, index);
    auto& tree = controller.pageTree;
    ++tree.changeCount;
    if (index < tree.roots.size()) {
        Node& node = tree.roots[index];
        // Copied before either branch alters the node, as both still need the old matrix.
        const auto matrix = node.modelMatrix;
        tree.recordChange(tree.sequenceAt(path));
        const auto context = tree.context.tryLock();
        const auto solvers = tree.solverController.tryLock();
        // Decides between rebind and rebuild without changing anything, so a refusal by the last
        // child cannot leave the page half rebound. Three child nodes against four layers, for
        // example, means a rebuild.
        const auto rebinds = [&] {
            if (node.has(Document::Nodes::NodeFlag::shown) != shown || node.kind() != Document::Nodes::pageKind ||
                node.children.size() != stored.layerList.size()) {
                return false;
            }
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                // An empty layer slot also forces the rebuild; the rebind loop below dereferences
                // each slot without a test and relies on this.
                if (!stored.layerList[i] || !node.children[i].canRebind(*stored.layerList[i], shown)) {
                    return false;
                }
            }
            return true;
        };
        if (context && solvers && rebinds()) {
            // The same layer kinds: the nodes, their GPU state and, when it
            // takes the node again, the page's attachment stay.
            node.rebindContent(stored);
            // Cleared first so that no flag of the old content lingers. The shown flag has to be
            // set after this, or it would be lost.
            node.flags = 0;
            node.initialiseFlags();
            node.set(Document::Nodes::NodeFlag::shown, shown);
            node.compositing = node.initialiseCompositing(*solvers);
            // Must precede the loop, which passes the page's new model matrix to each child.
            node.initialiseModelMatrix(*solvers, matrix);
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                node.children[i].rebindSubtree(*context, *solvers, tree.attachmentAllocator, *stored.layerList[i],
                                               shown, node.modelMatrix);
            }
            // Follows the children because a page node's raster box is that of its content.
            node.initialiseRasterMatrix();
            if (shown) {
                node.initialiseTextures(*context);
                node.set(Document::Nodes::NodeFlag::changed);
            }
            // Left until the node is complete, since both the reuse test and the allocator take
            // the node itself.
            if (node.attachment && node.attachment->reusableFor(node)) {
                node.attachment->reshapeDrawable(node);
            } else {
                node.attachment = tree.attachmentAllocator(node, Document::Attachments::AttachmentOptions{.shown = shown});
            }
        } else {
            rebuildNode(tree, context.get(), solvers.get(), node, stored, shown, matrix);
            // The rebuild put a new node at the path, so its sequence is looked up and recorded
            // again; a rebind keeps the node and needs only the record made above.
            tree.recordChange(tree.sequenceAt(path));
        }
    }

    // Matters when the new key differs from the old one, whose entry went earlier. The empty entry
    // set next keeps a page without layers listed.
    dependencies.removePageLayerEntry(stored.key);
    dependencies.pageLayers[stored.key] = {};
    for (const auto& layer : stored.layerList) {
        if (layer) {
            dependencies.addPageLayer(*layer, stored.key);
        }
    }
    controller.modifyDeferredPageLayerPaths(path);
    bus()->pageChanged(oldKey, index, ChangeAction::Modified);
    // The page and page layer overloads end by selecting again; the image and material ones leave
    // the selection alone.
    reselect();
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::modifyByKey(ModifyPageLayerByKeyEvent& event) {
    DocumentController& controller = *documentController;
    const Key key = event.layer->key;
    const IndexPath path = controller.keyIndex.pagePathOf(controller.document, key);
    if (!isPageLayer(path)) {
        reportMissingKey("modifyPageLayer", key);
        return;
    }
    controller.modifyPageLayerAt(path, std::move(event.layer).take());
    reselect();
}

using DefaultVisitor = UpdateEventVisitor<Foundation::GPU::DefaultBackend>;
// The template bodies live in this source file, so other files can link only to the overloads
// instantiated here, for the default backend. A new overload needs its own line.
template void DefaultVisitor::modifyByKey(ModifyImageByKeyEvent&);
template void DefaultVisitor::modifyByKey(ModifyMaterialByKeyEvent&);
template void DefaultVisitor::modifyByKey(ModifyMaterialLayerByKeyEvent&);
template void DefaultVisitor::modifyByKey(ModifyPageByKeyEvent&);
template void DefaultVisitor::modifyByKey(ModifyPageLayerByKeyEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
