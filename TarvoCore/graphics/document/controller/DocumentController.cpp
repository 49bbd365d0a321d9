/*
 * Keeps a document and everything derived from it in step: the node trees, the key and dependency
 * indexes, the evaluated include overrides, the deferred path lists and the tile and surface
 * caches. setDocument replaces all of it at once, while the insertions update each part for one
 * element. An edit changes the document first, then the nodes, then the indexes and path lists,
 * and signals the message controller last, so that receivers find every part current. Searches by
 * key go through the dependency index and then the key index to paths; searches by predicate walk
 * the nodes. The shown pages decide which nodes are reshaped and which keep caches.
 */
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/data/DocumentInsertable.hpp"
#include "TarvoCore/data/ScaledPaddings.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/document/controller/AttachmentAllocator.hpp"
#include "TarvoCore/graphics/document/controller/ConstantOverrides.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/controller/PageLayerInsertion.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;

// The node at the path through the roots, or null.
template <typename Backend>
[[nodiscard]] const Nodes::Node<Backend>* nodeAtPath(const Nodes::NodeList<Nodes::Node<Backend>>& roots,
                                                     const IndexPath& path, const Nodes::Node<Backend>** parent) {
    // An empty path gives null and leaves the parent argument unwritten. A path that fails partway
    // also gives null, but may have written the parent by then, so the parent is good only with a
    // node that was found.
    const Nodes::NodeList<Nodes::Node<Backend>>* level = &roots;
    const Nodes::Node<Backend>* node = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) {
            return nullptr;
        }
        // Written before the step down, so it ends as the parent of the last node: for {2, 0, 1}
        // it takes null, then page 2, then the node at {2, 0}. A root thus has a null parent.
        if (parent != nullptr) {
            *parent = node;
        }
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

[[nodiscard]] bool hasSource(const Data::ConstantVariant& constant) {
    return std::visit([](const auto& c) { return c.source.has_value(); }, constant);
}

// True when at least one constant of the include has a source to evaluate. Empty slots are passed
// over.
[[nodiscard]] bool hasDefinitions(const Data::PageTarvoInclude& include) {
    return std::any_of(include.constantList.begin(), include.constantList.end(),
                       [](const auto& item) { return item && hasSource(*item); });
}

// Null both for a missing layer and for a layer of another content kind, so callers need a single
// check.
[[nodiscard]] const Data::PageTarvoInclude* includeOf(const Data::PageLayer* layer) {
    return layer == nullptr ? nullptr : std::get_if<Data::PageTarvoInclude>(&layer->content);
}

// Lets the material attachments made in its lifetime share one copy of
// each material; the copies are released when it ends, even by an
// exception.
template <typename Backend>
class MaterialCopySharing {
public:
    // Not for nesting: the flag is a plain bool, so the end of an inner object would end the
    // sharing of the outer one too.
    explicit MaterialCopySharing(DocumentController<Backend>& controller) noexcept : controller_(controller) {
        controller_.sharesMaterialCopies = true;
    }
    ~MaterialCopySharing() {
        controller_.sharesMaterialCopies = false;
        controller_.materialCopies.clear();
    }
    MaterialCopySharing(const MaterialCopySharing&) = delete;
    MaterialCopySharing& operator=(const MaterialCopySharing&) = delete;

private:
    DocumentController<Backend>& controller_;
};

// Every tile of the page: its slot released, then its entry erased.
template <typename Backend>
void dropPageTiles(Plan::TileCache<Backend>& cache, Hash::Key page) {
    // The slot is released while the entry still exists, as erasing destroys what releaseSlot is
    // given. The loop goes on from the iterator erase returns, since the erased one is no longer
    // valid.
    for (auto it = cache.tiles.begin(); it != cache.tiles.end();) {
        if (it->first.key == page) {
            cache.releaseSlot(it->second);
            it = cache.tiles.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

// The insets are passed as left, right, top, bottom, and the four results come back for the same
// sides.
std::array<std::int32_t, 4> scalePaddings(const ExportInsets& insets, double scale) noexcept {
    return Data::scalePaddings({insets.left, insets.right, insets.top, insets.bottom}, scale);
}

// Applies the actions in list order and returns the paths of those that ran. A path that no longer
// leads to a node, and an item without an action, are skipped. The actions made by the configure
// methods below write layer records only, so the nodes are not brought up to date here.
template <typename Backend>
Locator::IndexPathList undo(const Nodes::NodeUndoList<Backend>& list, Nodes::NodeTree<Backend>& tree) {
    IndexPathList applied;
    for (const auto& item : list) {
        Nodes::Node<Backend>* node = tree.nodeAt(item.path);
        if (node == nullptr || !item.apply) {
            continue;
        }
        item.apply(*node);
        applied.push_back(item.path);
    }
    return applied.unique();
}

// ---- Document -------------------------------------------------------------

template <typename Backend>
DocumentController<Backend>::DocumentController() : instancePool(InstancePool<Backend>::make()) {
    // Include scenes come from the controller's own pool to begin with; both members then share
    // ownership of it.
    includeScenes = instancePool;
    // The allocator keeps a reference to this controller, so it must not be called after the
    // controller is gone.
    pageTree.attachmentAllocator = Detail::pageAttachmentAllocator(*this);
}

// Only a controller with an empty include chain clears the pool. One that has a chain is itself
// inside an include, and leaves the scenes alone.
template <typename Backend>
DocumentController<Backend>::~DocumentController() {
    if (includeChain.empty() && instancePool) {
        instancePool->clear();
    }
}

template <typename Backend>
void DocumentController<Backend>::setDocument(Data::Document&& newDocument) {
    // Everything that can refuse comes first, so a refusal changes nothing.
    const std::shared_ptr<Message::MessageController> bus = messageController.lock();
    // Without a render context or solvers the document is still taken over and indexed, but both
    // trees stay empty. The insertions below allow for this by checking positions against the node
    // lists as well.
    const bool canBuildNodes = context.tryLock() != nullptr && solverController.tryLock() != nullptr;

    // The nodes point into the document they mirror: they go before it does,
    // so nothing (a receiver of the signals below included) meets a node of
    // freed elements.
    for (Tree* tree : {&materialTree, &pageTree}) {
        tree->context = context;
        tree->solverController = solverController;
        tree->roots.clear();
        tree->changes.clear();
    }
    document = std::move(newDocument);
    // Paths held for the old document mean nothing in the new one, so the index starts afresh.
    keyIndex = Data::DocumentKeyIndex{};
    // Collected from the document itself rather than by indexedLayers, because the dependency
    // index still describes the old document until it is rebuilt below.
    const DocumentLayers layers = DocumentLayers::of(document);
    ExpressionOverridesResult result =
        Document::evaluateExpressionOverrides(document.constantList, document.size, layers);
    overrideIssues = std::move(result.issues);
    // Compared with the layers' own constants now, since applyEvaluatedOverrides writes evaluated
    // values into those layers and empties the result; afterwards there would be no difference
    // left to see.
    bool overridesChanged = false;
    for (const auto& [key, constants] : result.overrides) {
        const Data::PageTarvoInclude* include = includeOf(layers.pageLayer(key));
        if (include == nullptr || constantsKey(include->constantList) != constantsKey(constants)) {
            overridesChanged = true;
        }
    }
    // With no stored lists, every evaluated list counts as changed and is written into the new
    // document, even one equal to a list of the old document. No attachments are made again at
    // this point, as there are no nodes yet.
    evaluatedOverrides.clear();
    (void)applyEvaluatedOverrides(std::move(result.overrides), layers, false);
    imageTextures.clear();
    pooledImageTextures.clear();

    // Sent while the trees are still empty; a receiver can read the new document here but finds no
    // nodes.
    bus->documentSizeChanged(document.size);
    bus->constantsChanged(document.constantList);

    {
        // The scope ends the sharing before documentChanged is sent, so the copies made while
        // building nodes are released by then.
        const MaterialCopySharing sharing(*this);
        // The evaluated overrides have to be in place by now, as include scenes are acquired with
        // them while the nodes get their attachments.
        if (canBuildNodes) {
            materialTree.insertNodes(document.materialList, Matrix::identity());
            pageTree.insertNodes(document.pageList, Matrix::identity());
        }
        dependencyIndex.rebuild(document);
        surfaceStore.entries.clear();
        dropTiles();
        pageCaptures.clear();
        // Changes recorded while building are dropped: the tiles they would concern have just been
        // thrown away.
        pageTree.changes.clear();
        if (canBuildNodes) {
            pageTree.reshapeDrawableSubtrees(shownPagePaths);
        }
    }
    gatherDeferredPageLayerPaths();
    bus->documentChanged(document);
    // Needs the rebuilt dependency index, through which indexedLayers finds the includes.
    overridesSignature = expressionOverridesSignature();
    overridesPending = false;
    if (overridesChanged || !overrideIssues.empty()) {
        sendExpressionOverridesChanged();
    }
}

// Ends a move: takes the moving flag off each moving layer and its whole subtree, then forgets the
// keys, the pages concerned and the live tiles. A key that no longer leads to a node is skipped,
// so this also works after the document has been replaced.
template <typename Backend>
void DocumentController<Backend>::clearMovingPageLayers() {
    for (Hash::Key key : movingLayerKeys) {
        const IndexPath path = keyIndex.pagePathOf(document, key);
        Node* node = path.empty() ? nullptr : pageTree.nodeAt(path);
        if (node == nullptr) {
            continue;
        }
        // An explicit stack replaces recursion. The order of the visits does not matter, as each
        // node only loses a flag.
        std::vector<Node*> stack{node};
        while (!stack.empty()) {
            Node* current = stack.back();
            stack.pop_back();
            current->set(Nodes::NodeFlag::moving, false);
            for (Node& child : current->children) {
                stack.push_back(&child);
            }
        }
    }
    movingLayerKeys.clear();
    movingPageKeys.clear();
    livePassPageKeys.clear();
    liveTileCache.clear();
}

// Throws away the tiles of every page, together with the page tile records and masks. The moving
// layers go first, since their live tiles belong to the same drawing state. The pool's instances
// are emptied only by a controller with an empty include chain, as in the destructor.
template <typename Backend>
void DocumentController<Backend>::dropTiles() {
    clearMovingPageLayers();
    tileCache.clear();
    pageTiles.clear();
    maskStore.entries.clear();
    if (includeChain.empty() && instancePool) {
        instancePool->instances.clear();
    }
}

// ---- Expression overrides ---------------------------------------------------

template <typename Backend>
DocumentLayers DocumentController<Backend>::indexedLayers() const {
    DocumentLayers layers;
    // Looks the layer up afresh on each call instead of holding pointers. It captures this
    // controller, so the returned object must not outlive it.
    layers.pageLayer = [this](Hash::Key key) -> const Data::PageLayer* {
        const IndexPath path = keyIndex.pagePathOf(document, key);
        return path.empty() ? nullptr : document.pageLayerAt(path);
    };
    // The index files image includes under their path too, so the collected keys are not all
    // document includes; users of the list filter with includeOf. The order follows the hash maps
    // and is not sorted.
    for (const auto& [uri, keys] : dependencyIndex.pageLayersByInclude) {
        const auto& users = dependencyIndex.pageLayersUsingInclude(uri);
        layers.includes.insert(layers.includes.end(), users.begin(), users.end());
    }
    return layers;
}

// A key that changes when the expression-driven includes change: which layers they are, their
// constants, or their definitions. Includes without a definition do not count, and when there are
// none at all the key is zero.
template <typename Backend>
Hash::Key DocumentController<Backend>::expressionOverridesSignature() const {
    const DocumentLayers layers = indexedLayers();
    std::vector<std::string> lines;
    for (Hash::Key key : layers.includes) {
        const Data::PageTarvoInclude* include = includeOf(layers.pageLayer(key));
        if (include == nullptr || !hasDefinitions(*include)) {
            continue;
        }
        // constantsKey covers names and values but no sources, so the definitions are added to the
        // line. Changing a definition from "w" to "w * 2" therefore shows even while the stored
        // value is still the same.
        std::string line = Hash::SerialiseKey(key) + " " + Hash::SerialiseKey(constantsKey(include->constantList)) + " ";
        for (const auto& item : include->constantList) {
            if (item && hasSource(*item)) {
                line += std::visit([](const auto& c) -> const std::string& { return c.source->definition; }, *item);
                line += '\n';
            }
        }
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        return Hash::Key{};
    }
    // The keys come in hash map order; sorting the lines makes equal contents give an equal
    // signature.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return Hash::MakeKey(std::string_view(text));
}

// Stores the evaluated lists, writes the changed ones into their include layers and tells whether
// anything changed. A layer counts as changed when its list is new, differs from the stored one,
// or is no longer evaluated. With `reallocate` the attachments of the changed layers are made
// again, which needs the nodes to exist.
template <typename Backend>
bool DocumentController<Backend>::applyEvaluatedOverrides(std::unordered_map<Hash::Key, ConstantList>&& overrides,
                                                          const DocumentLayers& layers, bool reallocate) {
    (void)layers;
    KeySet changed;
    for (const auto& [key, list] : overrides) {
        const auto stored = evaluatedOverrides.find(key);
        // Both tests are needed. Two constants that swap places keep the content key but fail
        // sameConstants; a constant that only gets a new value passes sameConstants but changes
        // the key.
        if (stored == evaluatedOverrides.end() || constantsKey(stored->second) != constantsKey(list) ||
            !Detail::sameConstants(stored->second, list)) {
            changed.insert(key);
        }
    }
    for (const auto& [key, list] : evaluatedOverrides) {
        if (!overrides.contains(key)) {
            changed.insert(key);
        }
    }
    evaluatedOverrides = std::move(overrides);
    for (Hash::Key key : changed) {
        const auto evaluated = evaluatedOverrides.find(key);
        // A layer that is no longer evaluated keeps the constants it has. It stays in the changed
        // set, so its attachment is still made again below.
        if (evaluated == evaluatedOverrides.end()) {
            continue;
        }
        // Looked up through the key index to write into the owned document.
        const IndexPath path = keyIndex.pagePathOf(document, key);
        Data::PageLayer* layer = path.empty() ? nullptr : document.pageLayerAt(path);
        auto* include = layer == nullptr ? nullptr : std::get_if<Data::PageTarvoInclude>(&layer->content);
        // Written only when both lists hold the same constants at the same positions; otherwise
        // the layer's own list stays, so an evaluated list cannot add, drop or reorder constants.
        if (include != nullptr && Detail::sameConstants(include->constantList, evaluated->second)) {
            include->constantList = evaluated->second;
        }
    }
    if (reallocate && !changed.empty()) {
        reallocateAttachmentsAlongPathsAt(findPageLayersForKeys(changed));
    }
    return !changed.empty();
}

// Evaluates the overrides again after an edit and returns whether an evaluated list changed. A
// change in the issues alone also sends the signal, but does not make the result true.
template <typename Backend>
bool DocumentController<Backend>::evaluateExpressionOverrides() {
    const DocumentLayers layers = indexedLayers();
    ExpressionOverridesResult result = Document::evaluateExpressionOverrides(document.constantList, document.size, layers);
    // Compared before the new issues are moved over the old ones.
    const bool issuesChanged = result.issues != overrideIssues;
    overrideIssues = std::move(result.issues);
    const bool changed = applyEvaluatedOverrides(std::move(result.overrides), layers, true);
    // Taken after the evaluated values are written into the layers, because the signature covers
    // those values.
    overridesSignature = expressionOverridesSignature();
    overridesPending = false;
    if (issuesChanged || changed) {
        sendExpressionOverridesChanged();
    }
    return changed;
}

template <typename Backend>
void DocumentController<Backend>::sendExpressionOverridesChanged() {
    // A missing message controller is accepted here: nobody is told, and the evaluation still
    // stands.
    if (const auto bus = messageController.tryLock()) {
        bus->expressionOverridesChanged(evaluatedOverrides);
    }
}

// ---- Searches -----------------------------------------------------------------

template <typename Backend>
void DocumentController<Backend>::visitNodesAt(const Tree& tree, const IndexPath& path, const Visitor& visitor,
                                               VisitOrder) const {
    // An empty path names no node, so nothing is visited; visiting the whole tree is the job of
    // the overload without a path.
    if (path.empty()) {
        return;
    }
    const Node* parent = nullptr;
    const Node* node = nodeAtPath<Backend>(tree.roots, path, &parent);
    if (node == nullptr) {
        return;
    }
    // A copy, because the walk changes the path as it goes down and up. The start node is visited
    // with a null parent, even when it lies deep in the tree.
    IndexPath walk = path;
    (void)Detail::visitPreOrder<Backend>(walk, static_cast<const Node*>(nullptr), *node, visitor);
}

template <typename Backend>
void DocumentController<Backend>::visitNodesAt(const Tree& tree, const Visitor& visitor, VisitOrder) const {
    for (std::size_t i = 0; i < tree.roots.size(); ++i) {
        IndexPath path{i};
        const VisitorResult r = Detail::visitPreOrder<Backend>(path, static_cast<const Node*>(nullptr), tree.roots[i],
                                                               visitor);
        // A root whose walk asks to stop, or not to go on to the next sibling, also ends the walk
        // over the remaining roots.
        if (r.stop || !r.next) {
            break;
        }
    }
}

// Runs over the whole tree in pre-order, so the paths come out sorted and once each without
// further work.
template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findNodesAt(const Tree& tree, const Predicate& predicate) const {
    IndexPathList found;
    visitNodesAt(tree, [&](const IndexPath& path, const Node*, const Node& node) {
        const FindResult r = predicate(node);
        if (r.found) {
            found.push_back(path);
        }
        return VisitorResult{r.stop, r.descend, r.next};
    });
    return found;
}

// Searches the subtree at each path. A stop from the predicate ends the walk of that path only;
// the next path is searched all the same.
template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findNodesAt(const Tree& tree, const IndexPathList& paths,
                                                                const Predicate& predicate) const {
    IndexPathList found;
    const Visitor visitor = [&](const IndexPath& path, const Node*, const Node& node) {
        const FindResult r = predicate(node);
        if (r.found) {
            found.push_back(path);
        }
        return VisitorResult{r.stop, r.descend, r.next};
    };
    for (const IndexPath& path : paths) {
        visitNodesAt(tree, path, visitor);
    }
    // Given paths may overlap: {0} and {0, 1} both report a match at {0, 1}. Sorting first brings
    // such repeats together for unique.
    return found.sort().unique();
}

template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findNodesAt(const Tree& tree, const IndexPath& path,
                                                                const Predicate& predicate) const {
    IndexPathList paths;
    paths.push_back(path);
    return findNodesAt(tree, paths, predicate);
}

// Like findNodesAt on the page tree, but the predicate also gets the parent. The node at a given
// path is passed its real parent, and null only when it is a page.
template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findPageChildNodesAt(const IndexPathList& paths,
                                                                         const ParentPredicate& predicate) const {
    IndexPathList found;
    auto visitor = [&](const IndexPath& path, const Node* parent, const Node& node) {
        const FindResult r = predicate(parent, node);
        if (r.found) {
            found.push_back(path);
        }
        return VisitorResult{r.stop, r.descend, r.next};
    };
    for (const IndexPath& path : paths) {
        if (path.empty()) {
            continue;
        }
        const Node* parent = nullptr;
        const Node* node = nodeAtPath<Backend>(pageTree.roots, path, &parent);
        if (node == nullptr) {
            continue;
        }
        IndexPath walk = path;
        (void)Detail::visitPreOrder<Backend>(walk, parent, *node, visitor);
    }
    return found.sort().unique();
}

// The keys of the images at these indexes. Indexes out of range, empty slots and zero keys are
// left out, as the dependency index files nothing under a zero image key.
template <typename Backend>
typename DocumentController<Backend>::KeySet
DocumentController<Backend>::imageKeysAt(const std::vector<std::size_t>& indexes) const {
    KeySet keys;
    for (std::size_t index : indexes) {
        if (index < document.imageList.size() && document.imageList[index]) {
            const Hash::Key key = Data::keyOf(*document.imageList[index]);
            if (key != Hash::Key{}) {
                keys.insert(key);
            }
        }
    }
    return keys;
}

template <typename Backend>
typename DocumentController<Backend>::KeySet
DocumentController<Backend>::pageLayerKeysAt(const IndexPathList& paths) const {
    KeySet keys;
    for (const IndexPath& path : paths) {
        Hash::Key key{};
        // A path of one index names a page, which is not a layer and has to be read from the page
        // list itself.
        if (path.size() == 1) {
            if (path[0] < document.pageList.size() && document.pageList[path[0]]) {
                key = document.pageList[path[0]]->key;
            }
        } else if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
            key = layer->key;
        }
        if (key != Hash::Key{}) {
            keys.insert(key);
        }
    }
    return keys;
}

// The key index gives the paths in no promised order, so they are sorted before they are returned.
template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findMaterialLayersForKeys(const KeySet& keys) const {
    IndexPathList paths;
    for (auto& [key, path] : keyIndex.materialPathsOf(document, keys)) {
        paths.push_back(std::move(path));
    }
    return paths.sort();
}

template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findPageLayersForKeys(const KeySet& keys) const {
    IndexPathList paths;
    for (auto& [key, path] : keyIndex.pagePathsOf(document, keys)) {
        paths.push_back(std::move(path));
    }
    return paths.sort();
}

// Goes from list indexes to image keys, from those to the materials the index has for them, and
// then to paths, without a walk through the document. The set merges a material that uses several
// of the images.
template <typename Backend>
Locator::IndexPathList
DocumentController<Backend>::findMaterialLayersReferencingImagesAt(const std::vector<std::size_t>& indexes) const {
    KeySet users;
    for (Hash::Key key : imageKeysAt(indexes)) {
        const auto& found = Detail::usersOf(dependencyIndex.materialsByImage, key);
        users.insert(found.begin(), found.end());
    }
    return findMaterialLayersForKeys(users);
}

// Finds layers that name the image themselves. A layer that shows it only through its material is
// not among them; findMaterialLayersReferencingImagesAt leads to those materials.
template <typename Backend>
Locator::IndexPathList
DocumentController<Backend>::findPageLayersReferencingImagesAt(const std::vector<std::size_t>& indexes) const {
    KeySet users;
    for (Hash::Key key : imageKeysAt(indexes)) {
        const auto& found = Detail::usersOf(dependencyIndex.pageLayersByImage, key);
        users.insert(found.begin(), found.end());
    }
    return findPageLayersForKeys(users);
}

template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::findPageLayersReferencingMaterialsAt(const IndexPathList& paths) const {
    KeySet users;
    // A path to a layer within a material counts for the material as a whole: {3, 1} is looked up
    // as material 3.
    for (const IndexPath& root : paths.rootPaths()) {
        const std::size_t index = root[0];
        if (index >= document.materialList.size() || !document.materialList[index]) {
            continue;
        }
        const Hash::Key key = document.materialList[index]->key;
        if (key == Hash::Key{}) {
            continue;
        }
        const auto& found = Detail::usersOf(dependencyIndex.pageLayersByMaterial, key);
        users.insert(found.begin(), found.end());
    }
    return findPageLayersForKeys(users);
}

// ---- Shown pages and deferred paths -----------------------------------------------

namespace {

template <typename Backend>
using DeferredPredicate = bool (*)(const Nodes::Node<Backend>&);

// What puts a node in each deferred list. The order must be that of deferredLists, as entry i here
// fills list i there: guides, lights, pending, errors, unimplemented. A node can meet several of
// them and then goes into each of those lists.
template <typename Backend>
[[nodiscard]] std::array<DeferredPredicate<Backend>, 5> deferredPredicates() {
    using N = Nodes::Node<Backend>;
    return {
        [](const N& node) { return node.isGuide(); },
        [](const N& node) { return node.isLight(); },
        [](const N& node) { return (node.flags & 0x04u) != 0 || (node.attachment && node.attachment->pending()); },
        [](const N& node) { return (node.flags & 0x02u) != 0 || (node.attachment && node.attachment->error()); },
        [](const N& node) { return (node.flags & 0x08u) != 0; },
    };
}

} // namespace

template <typename Backend>
std::array<Locator::IndexPathList*, 5> DocumentController<Backend>::deferredLists() noexcept {
    return {&guidePageLayerPaths, &lightPageLayerPaths, &pendingPageLayerPaths, &errorPageLayerPaths,
            &unimplementedPageLayerPaths};
}

// Makes these pages the shown ones. Only the first index of a path counts, and paths to pages
// without a node are dropped. Shown pages are reshaped, the others have their drawables cleaned up
// and their caches dropped; the signal comes last, once the lists and trees agree.
template <typename Backend>
void DocumentController<Backend>::showPages(const IndexPathList& paths) {
    IndexPathList shown;
    for (const IndexPath& path : paths.rootPaths().unique()) {
        if (nodeAtPath<Backend>(pageTree.roots, path, nullptr) != nullptr) {
            shown.push_back(path);
        }
    }
    shownPagePaths = std::move(shown);
    pageTree.reshapeDrawableSubtrees(shownPagePaths);
    const IndexPathList hidden = pageTree.inverseRootPaths(shownPagePaths);
    ++pageTree.changeCount;
    for (const IndexPath& path : hidden) {
        pageTree.cleanupDrawableSubtree(path);
    }
    for (const IndexPath& path : hidden) {
        const Node* page = nodeAtPath<Backend>(pageTree.roots, path, nullptr);
        if (page == nullptr) {
            continue;
        }
        dropPageCaches(page->key());
    }
    // Pending and error states are read from the attachments, so the lists are gathered after the
    // reshape and the clean-up have run.
    gatherDeferredPageLayerPaths();
    messageController.lock()->shownPagesChanged(shownPagePaths);
}

// Drops what is cached for one page: the surfaces it owns, its tiles with their slots, and its
// capture. Nodes and layers are left alone.
template <typename Backend>
void DocumentController<Backend>::dropPageCaches(Hash::Key page) {
    std::erase_if(surfaceStore.entries, [page](const auto& entry) { return entry.second.owner == page; });
    dropPageTiles(tileCache, page);
    pageCaptures.erase(page);
}

template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::activeGuidePageLayerPaths() const {
    IndexPathList active;
    for (const IndexPath& guide : guidePageLayerPaths) {
        if (!guide.empty() && isOnShownPage(guide)) {
            active.push_back(guide);
        }
    }
    return active;
}

namespace {

// Appends the path of every node of the subtree (the node first, then its
// children in order) to the lists whose predicates it meets; `path` is the
// node's path and is restored on return.
template <typename Backend>
void collectDeferredPaths(Locator::IndexPath& path, const Nodes::Node<Backend>& node,
                          const std::array<DeferredPredicate<Backend>, 5>& predicates,
                          std::array<Locator::IndexPathList, 5>& found) {
    for (std::size_t i = 0; i < predicates.size(); ++i) {
        if (predicates[i](node)) {
            found[i].push_back(path);
        }
    }
    if (node.children.empty()) {
        return;
    }
    // One index is added for the whole level and then overwritten for each child, so {1} becomes
    // {1, 0}, {1, 1} and so on. The pop after the loop gives the caller its path back.
    path.push_back(0);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        path.back() = i;
        collectDeferredPaths<Backend>(path, node.children[i], predicates, found);
    }
    path.pop_back();
}

// The paths of the subtree at the path that belong in each deferred list,
// found in one walk; they come in order and once each.
template <typename Backend>
[[nodiscard]] std::array<Locator::IndexPathList, 5> deferredPathsAt(const Nodes::NodeList<Nodes::Node<Backend>>& roots,
                                                                    const Locator::IndexPath& path) {
    std::array<Locator::IndexPathList, 5> found;
    if (const Nodes::Node<Backend>* node = path.empty() ? nullptr : nodeAtPath<Backend>(roots, path, nullptr)) {
        if (node->children.empty()) {
            // A leaf gives only its own path: no copy to walk down with.
            const auto predicates = deferredPredicates<Backend>();
            for (std::size_t i = 0; i < predicates.size(); ++i) {
                if (predicates[i](*node)) {
                    found[i].push_back(path);
                }
            }
            return found;
        }
        Locator::IndexPath walk;
        // Leaves room for four more levels, so the walk does not allocate for those; deeper
        // subtrees still work and let the path grow.
        walk.reserve(path.size() + 4);
        walk.assign(path.begin(), path.end());
        collectDeferredPaths<Backend>(walk, *node, deferredPredicates<Backend>(), found);
    }
    return found;
}

} // namespace

template <typename Backend>
void DocumentController<Backend>::gatherDeferredPageLayerPaths() {
    // Pages in order, each walked before its successor, give sorted lists.
    std::array<IndexPathList, 5> found;
    const auto predicates = deferredPredicates<Backend>();
    IndexPath walk;
    for (std::size_t i = 0; i < pageTree.roots.size(); ++i) {
        walk.assign(1, i);
        collectDeferredPaths<Backend>(walk, pageTree.roots[i], predicates, found);
    }
    const auto lists = deferredLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        *lists[i] = std::move(found[i]);
    }
}

// Updates the lists for a node just inserted at the path. The node must already be in the tree,
// since its own entries are read from there. Old entries are shifted before the new ones are
// added, as otherwise an entry {0, 1} for the former node there would pass for the new one.
template <typename Backend>
void DocumentController<Backend>::insertDeferredPageLayerPaths(const IndexPath& path) {
    std::array<IndexPathList, 5> found = deferredPathsAt<Backend>(pageTree.roots, path);
    const auto lists = deferredLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (lists[i]->empty() && found[i].empty()) {
            // Nothing to shift and nothing new: the list stays empty.
            continue;
        }
        IndexPathList shifted = Utility::adjustPathsForInsertion(path, *lists[i]);
        if (!found[i].empty()) {
            shifted.append(std::move(found[i]));
            shifted = shifted.sort().unique();
        }
        *lists[i] = std::move(shifted);
    }
}

// Replaces the entries of one subtree after a change that moved no paths: those at or below the
// path are removed, then the ones that now apply are added.
template <typename Backend>
void DocumentController<Backend>::modifyDeferredPageLayerPaths(const IndexPath& path) {
    std::array<IndexPathList, 5> found = deferredPathsAt<Backend>(pageTree.roots, path);
    const auto lists = deferredLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        IndexPathList& list = *lists[i];
        if (!list.empty()) {
            // The length test keeps the comparison from reading past a shorter path. For {0, 1}
            // this removes {0, 1} and {0, 1, 4}, but keeps {0} and {0, 10}.
            std::erase_if(list, [&path](const IndexPath& p) {
                return p.size() >= path.size() && std::equal(path.begin(), path.end(), p.begin());
            });
        }
        if (!found[i].empty()) {
            list.append(std::move(found[i]));
            list = list.sort().unique();
        }
    }
}

namespace {

// The node's layer record: its material layer, else its page layer.
template <typename Backend, typename F>
void withLayerRecord(Nodes::Node<Backend>& node, F&& f) {
    // A node with neither kind of record, such as one standing for a page, is left alone and the
    // function is not called.
    if (auto* material = node.template layer<Data::MaterialLayer>()) {
        f(*material);
    } else if (auto* page = node.template layer<Data::PageLayer>()) {
        f(*page);
    }
}

} // namespace

// Sets the hidden flag in the layer records of the nodes whose visibility differs from the wanted
// one, and returns what undoes it. The search compares the nodes' compositing but the write goes
// to the document, so the nodes keep their old state until they are reshaped.
template <typename Backend>
Nodes::NodeUndoList<Backend> DocumentController<Backend>::configureNodeVisibilityAt(Tree& tree,
                                                                                   const IndexPathList& paths,
                                                                                   bool visible) {
    Nodes::NodeUndoList<Backend> undoList;
    const auto found = findNodesAt(tree, paths, [visible](const Node& node) {
        return FindResult{node.compositing.visible != visible};
    });
    for (const IndexPath& path : found) {
        Node* node = tree.nodeAt(path);
        if (node == nullptr) {
            continue;
        }
        withLayerRecord(*node, [&](auto& record) {
            const bool hidden = record.hidden;
            record.hidden = !visible;
            // The action keeps the old value and a path, not a pointer to the record: undo hands
            // it the node found at that time, so it still works if nodes were rebuilt in between.
            undoList.push_back({path, [hidden](Node& restored) {
                                    withLayerRecord(restored, [hidden](auto& r) { r.hidden = hidden; });
                                }});
        });
    }
    return undoList;
}

// Gives the layers a fixed opacity. The search compares the evaluated opacity, so an expression
// that already yields exactly the wanted value stays as it is; otherwise the plain number replaces
// it.
template <typename Backend>
Nodes::NodeUndoList<Backend> DocumentController<Backend>::configureNodeOpacityAt(Tree& tree,
                                                                                const IndexPathList& paths,
                                                                                float opacity) {
    Nodes::NodeUndoList<Backend> undoList;
    const auto found = findNodesAt(tree, paths, [opacity](const Node& node) {
        return FindResult{node.compositing.opacity != opacity};
    });
    for (const IndexPath& path : found) {
        Node* node = tree.nodeAt(path);
        if (node == nullptr) {
            continue;
        }
        withLayerRecord(*node, [&](auto& record) {
            // The whole old expression is moved aside, not just its value, so undoing brings back
            // an equation as such. Restoring copies from it, which lets the action be applied more
            // than once.
            auto previous = std::make_shared<Data::ExpressionVariant>(std::move(record.compositing.opacity));
            record.compositing.opacity = Data::makeExpression(static_cast<double>(opacity));
            undoList.push_back({path, [previous](Node& restored) {
                                    withLayerRecord(restored, [&previous](auto& r) { r.compositing.opacity = *previous; });
                                }});
        });
    }
    return undoList;
}

// Resets blending to the defaults for material layers only. Page layers can match the search but
// have no material record, so they are skipped and get no undo item.
template <typename Backend>
Nodes::NodeUndoList<Backend> DocumentController<Backend>::configureNodeBlendingAt(Tree& tree,
                                                                                 const IndexPathList& paths) {
    Nodes::NodeUndoList<Backend> undoList;
    const auto found = findNodesAt(tree, paths, [](const Node& node) {
        const auto& c = node.compositing;
        return FindResult{c.alpha != TarvoCore::Enum::AlphaCompositing::AboveOver ||
                          c.color != TarvoCore::Enum::ColorCompositing::Default || c.legacy};
    });
    for (const IndexPath& path : found) {
        Node* node = tree.nodeAt(path);
        Data::MaterialLayer* record = node == nullptr ? nullptr : node->template layer<Data::MaterialLayer>();
        if (record == nullptr) {
            continue;
        }
        const auto alpha = record->compositing.alpha;
        const auto color = record->compositing.color;
        const bool legacy = record->compositing.legacy;
        record->compositing.alpha = TarvoCore::Enum::AlphaCompositing::AboveOver;
        record->compositing.color = TarvoCore::Enum::ColorCompositing::Default;
        record->compositing.legacy = false;
        undoList.push_back({path, [alpha, color, legacy](Node& restored) {
                                if (auto* r = restored.template layer<Data::MaterialLayer>()) {
                                    r->compositing.alpha = alpha;
                                    r->compositing.color = color;
                                    r->compositing.legacy = legacy;
                                }
                            }});
    }
    return undoList;
}

// ---- Insertion -----------------------------------------------------------------------

namespace {

// What the tree's reshape along the sequence does, when the sequence's last
// node was built just now under the node before it, and nothing since has
// changed what the building read (its element, that parent's model matrix,
// the solvers): the building already gave it the model matrix, compositing
// and raster box a reshape would give again, so those are not worked out
// twice. The rest of a reshape still runs on it: the textures and content,
// which an unshown building leaves, and the attachment's reshape. Includes,
// whose raster box follows their attachment, and a tree that cannot lock
// its context take the tree's own reshape. The sequence is a view, so that
// a caller that knows its nodes (a material and its new layer) makes no
// list of them for the common case.
template <typename Backend>
void reshapeAlongSequenceToNewNode(Nodes::NodeTree<Backend>& tree, std::span<Nodes::Node<Backend>* const> sequence) {
    Nodes::Node<Backend>* const built = sequence.empty() ? nullptr : sequence.back();
    const auto renderContext = tree.context.tryLock();
    const auto solvers = tree.solverController.tryLock();
    if (built == nullptr || !renderContext || !solvers || built->template contentAs<Data::PageTarvoInclude>() ||
        built->template contentAs<Data::PageImageInclude>()) {
        // An empty sequence lands here too, so the code below can rely on a last node.
        tree.reshapeAlongSequence(typename Nodes::NodeTree<Backend>::Sequence(sequence.begin(), sequence.end()));
        return;
    }
    ++tree.changeCount;
    built->initialiseTextures(*renderContext);
    built->initialiseContent(*renderContext, *solvers);
    built->set(Nodes::NodeFlag::changed);
    if (built->attachment) {
        built->attachment->reshapeDrawable(*built);
    }
    // Starts after the new node and goes up to the root, so each parent is reshaped once the node
    // below it is done.
    for (auto node = sequence.rbegin() + 1; node != sequence.rend(); ++node) {
        (*node)->reshapeDrawable(*renderContext, *solvers);
    }
}

} // namespace

// Decides by the first index alone: with page 1 shown, {1, 4, 2} is on it and {0, 4} is not. An
// empty path is on no page.
template <typename Backend>
bool DocumentController<Backend>::isOnShownPage(const IndexPath& path) const {
    if (path.empty()) {
        return false;
    }
    return std::any_of(shownPagePaths.begin(), shownPagePaths.end(),
                       [&path](const IndexPath& shown) { return !shown.empty() && shown[0] == path[0]; });
}

// The key of the page or layer that holds the element at the path: for {1, 4} that of page 1, for
// {1, 4, 2} that of layer {1, 4}. The last index is not checked, so it may name a position not
// filled yet. Zero means that the path names a page or that a step on the way is missing.
template <typename Backend>
Hash::Key DocumentController<Backend>::pageParentKeyAt(const IndexPath& path) const {
    if (path.size() < 2) {
        return Hash::Key{};
    }
    if (path.size() == 2) {
        return path[0] < document.pageList.size() && document.pageList[path[0]] ? document.pageList[path[0]]->key
                                                                                 : Hash::Key{};
    }
    // The walk of pageLayerAt down to the parent, on the path as it is
    // rather than on a copy without its last index.
    if (path[0] >= document.pageList.size() || !document.pageList[path[0]]) {
        return Hash::Key{};
    }
    const Data::PageLayer* parent = nullptr;
    const auto* list = &document.pageList[path[0]]->layerList;
    for (std::size_t level = 1; level + 1 < path.size(); ++level) {
        if (path[level] >= list->size() || !(*list)[path[level]]) {
            return Hash::Key{};
        }
        parent = (*list)[path[level]].get();
        list = &parent->layerList;
    }
    // Never null here: the path has at least three indexes, so the loop has run at least once.
    return parent->key;
}

// The first position among the layers of the first shown page; an empty path when no page is
// shown.
template <typename Backend>
Locator::IndexPath DocumentController<Backend>::pageLayerInsertionPath() const {
    if (shownPagePaths.empty() || shownPagePaths.front().empty()) {
        return {};
    }
    return IndexPath{shownPagePaths.front()[0], 0};
}

template <typename Backend>
Locator::IndexPathList DocumentController<Backend>::activePageLayerPathsForKeys(const KeySet& keys) const {
    IndexPathList active;
    if (keys.empty()) {
        return active;
    }
    for (IndexPath& path : findPageLayersForKeys(keys)) {
        if (isOnShownPage(path)) {
            active.push_back(std::move(path));
        }
    }
    return active;
}

// Makes the attachments at the paths again, on hidden pages too, so that none is left made from
// old data. Only those on shown pages are reshaped, together at the end; the others wait until
// showPages reshapes their page.
template <typename Backend>
void DocumentController<Backend>::reallocateAttachmentsAlongPathsAt(const IndexPathList& paths) {
    IndexPathList kept;
    for (const IndexPath& path : paths) {
        const bool shown = isOnShownPage(path);
        ++pageTree.changeCount;
        const auto sequence = pageTree.sequenceAt(path);
        if (sequence.empty()) {
            continue;
        }
        // Recorded while the node still has its old attachment, before it is replaced.
        pageTree.recordChange(sequence);
        Node& node = *sequence.back();
        node.attachment = pageTree.attachmentAllocator ? pageTree.attachmentAllocator(node, {.shown = shown}) : nullptr;
        Nodes::noteNodeGeometryChange();
        if (shown) {
            kept.push_back(path);
        }
    }
    pageTree.reshapeDrawableAlongPaths(kept);
}

// Paths on hidden pages are skipped, as showPages reshapes a page when it is shown. The change is
// recorded before and after the reshape, so that both the old and the new extent of the nodes are
// taken in.
template <typename Backend>
void DocumentController<Backend>::reshapeDrawablesAlongPathsAt(const IndexPathList& paths) {
    for (const IndexPath& path : paths) {
        if (!isOnShownPage(path)) {
            continue;
        }
        ++pageTree.changeCount;
        const auto sequence = pageTree.sequenceAt(path);
        if (sequence.empty()) {
            continue;
        }
        // A reshape changes no list: the sequence stays good throughout.
        pageTree.recordChange(sequence);
        pageTree.reshapeAlongSequence(sequence);
        pageTree.recordChange(sequence);
    }
}

// Adds a material at a place in the list; any path other than a single insertable index is ignored
// without a signal. No page layer is touched here.
template <typename Backend>
void DocumentController<Backend>::insertMaterialAt(const IndexPath& path, Data::Material&& material) {
    if (path.size() != 1 || !Data::isInsertableMaterialLayerPath(document, path)) {
        return;
    }
    const std::size_t index = path[0];
    auto& list = document.materialList;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index),
                Foundation::Memory::ClonePtr<Data::Material>::make(std::move(material)));
    Data::Material& inserted = *list[index];
    ++materialTree.changeCount;
    const auto renderContext = context.tryLock();
    const auto solvers = solverController.tryLock();
    // The node list can be shorter than the document's when nodes could not be built. The material
    // is then added and indexed without a node.
    if (index <= materialTree.roots.size() && renderContext && solvers) {
        // Built in its slot: no node is made only to be moved there.
        materialTree.roots.emplace(materialTree.roots.begin() + static_cast<std::ptrdiff_t>(index), *renderContext,
                                   *solvers, materialTree.attachmentAllocator, inserted, false, Matrix::identity());
    }
    dependencyIndex.addMaterial(inserted);
    keyIndex.noteMaterialAt(document, index);
    messageController.lock()->materialChanged(inserted.key, index, Message::ChangeAction::Inserted);
}

// Adds a layer to a material and brings along the page layers that use the material, since their
// attachments hold it compiled. A path that does not name an insertable place in an existing
// material is ignored.
template <typename Backend>
void DocumentController<Backend>::insertMaterialLayerAt(const IndexPath& path, Data::MaterialLayer&& layer) {
    if (path.size() != 2 || path[0] >= document.materialList.size() ||
        !Data::isInsertableMaterialLayerPath(document, path)) {
        return;
    }
    Data::Material& material = *document.materialList[path[0]];
    material.layerList.insert(material.layerList.begin() + static_cast<std::ptrdiff_t>(path[1]),
                              Foundation::Memory::ClonePtr<Data::MaterialLayer>::make(std::move(layer)));
    Data::MaterialLayer& inserted = *material.layerList[path[1]];
    ++materialTree.changeCount;
    const auto renderContext = context.tryLock();
    const auto solvers = solverController.tryLock();
    if (path[0] < materialTree.roots.size() && renderContext && solvers) {
        Node& parent = materialTree.roots[path[0]];
        if (path[1] <= parent.children.size()) {
            parent.children.emplace(parent.children.begin() + static_cast<std::ptrdiff_t>(path[1]), *renderContext,
                                    *solvers, materialTree.attachmentAllocator, inserted, false, parent.modelMatrix);
            // Must follow the emplace, which puts the child in the list before the parent takes it
            // on.
            parent.adoptChild(path[1]);
            // The sequence is the root and its new child: no walk needed.
            Node* const sequence[] = {&parent, &parent.children[path[1]]};
            reshapeAlongSequenceToNewNode<Backend>(materialTree, sequence);
        }
    }
    // The material is indexed as a whole again, as the new layer may use images or constants that
    // the others do not.
    dependencyIndex.addMaterial(material);
    // A material no page layer uses yet (one just made, say) has no
    // attachments to make again; the reallocation still runs, on no paths.
    if (Detail::usersOf(dependencyIndex.pageLayersByMaterial, material.key).empty()) {
        reallocateAttachmentsAlongPathsAt(IndexPathList{});
    } else {
        // The path of the layer will do, as the search reduces it to its material.
        IndexPathList materialPaths;
        materialPaths.push_back(path);
        reallocateAttachmentsAlongPathsAt(findPageLayersReferencingMaterialsAt(materialPaths));
    }
    keyIndex.noteMaterialAt(document, path[0]);
    messageController.lock()->materialLayerChanged(inserted.key, path, Message::ChangeAction::Inserted);
}

template <typename Backend>
void DocumentController<Backend>::insertPageLayerAt(const IndexPath& path, Data::PageLayer&& layer) {
    // insertPageLayerInto follows the path through the document without checks of its own, so this
    // test is what guards it. A path of one index would name a page.
    if (path.size() < 2 || !Data::isInsertablePageLayerPath(document, path)) {
        return;
    }
    Detail::insertPageLayerInto(*this, path, Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(layer)));
}

template <typename Backend>
void Detail::insertPageLayerInto(DocumentController<Backend>& controller, const Locator::IndexPath& path,
                                 Foundation::Memory::ClonePtr<Data::PageLayer>&& layer) {
    using Node = Nodes::Node<Backend>;
    auto& document = controller.document;
    auto& pageTree = controller.pageTree;
    // The owner of the list, found once by a walk on the path itself: its
    // key is the new layer's parent key in the dependency index.
    Data::Page& page = *document.pageList[path[0]];
    // Stays null when the layer goes directly into the page. For {0, 2, 1} the loop runs once and
    // gives layer {0, 2}, and the new layer takes position 1 in its list.
    Data::PageLayer* owner = nullptr;
    for (std::size_t level = 1; level + 1 < path.size(); ++level) {
        owner = (owner == nullptr ? page.layerList : owner->layerList)[path[level]].get();
    }
    const Hash::Key parentKey = owner == nullptr ? page.key : owner->key;
    auto& siblings = owner == nullptr ? page.layerList : owner->layerList;
    const std::size_t index = path.back();
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    Data::PageLayer& inserted = *siblings[index];

    const bool shown = controller.isOnShownPage(path);
    ++pageTree.changeCount;
    // The nodes down to the parent, walked once: with the new node at the
    // end they are the sequence of the record and the reshape, as nothing
    // in between changes a list above it.
    typename Nodes::NodeTree<Backend>::Sequence sequence;
    sequence.reserve(path.size());
    // Collects the nodes above the new one: for {0, 2, 1}, page 0 and its child 2. If the tree
    // lacks one of them the sequence is emptied, and the layer then goes into the document and
    // indexes without a node.
    for (auto* level = &pageTree.roots; sequence.size() + 1 < path.size(); level = &sequence.back()->children) {
        if (path[sequence.size()] >= level->size()) {
            sequence.clear();
            break;
        }
        sequence.push_back(&(*level)[path[sequence.size()]]);
    }
    Node* parent = sequence.empty() ? nullptr : sequence.back();
    const auto renderContext = controller.context.tryLock();
    const auto solvers = controller.solverController.tryLock();
    if (parent != nullptr && index <= parent->children.size() && renderContext && solvers) {
        // Built in its slot, so that the node its attachment is made for
        // is the one that stays.
        parent->children.emplace(parent->children.begin() + static_cast<std::ptrdiff_t>(index), *renderContext,
                                 *solvers, pageTree.attachmentAllocator, inserted, shown, parent->modelMatrix);
        parent->adoptChild(index);
        // The pointer is taken after the emplace, when the node is in its final place in the list.
        sequence.push_back(&parent->children[index]);
        pageTree.recordChange(sequence);
        reshapeAlongSequenceToNewNode<Backend>(pageTree, sequence);
    }
    // Covers the layer's whole subtree, and lists the layer as a child of its parent, so that
    // removing the parent's entry removes this one too.
    controller.dependencyIndex.addPageLayer(inserted, parentKey);
    // Runs after the node is in place, because it reads the new entries from the tree.
    controller.insertDeferredPageLayerPaths(path);
    controller.keyIndex.notePagePathAt(document, path);
    controller.messageController.lock()->pageLayerChanged(inserted.key, path, Message::ChangeAction::Inserted);
}

// Reports a skipped edit twice with one text: in the log and to the message controller's
// receivers. It changes nothing in the document.
template <typename Backend>
void DocumentController<Backend>::reportBadEdit(const std::string& reason) const {
    const std::string text = "Skipped an edit: " + reason;
    Foundation::Debug::Error(TARVO_DEBUG_WARNING, text, '\n');
    messageController.lock()->syncProblemFound(text);
}

// The template bodies are defined in this source file, so another backend needs its own
// instantiations here to link. The two free functions are listed separately because instantiating
// the class does not cover them.
template Locator::IndexPathList undo<Foundation::GPU::DefaultBackend>(
    const Nodes::NodeUndoList<Foundation::GPU::DefaultBackend>&, Nodes::NodeTree<Foundation::GPU::DefaultBackend>&);
template class DocumentController<Foundation::GPU::DefaultBackend>;
template void Detail::insertPageLayerInto<Foundation::GPU::DefaultBackend>(
    DocumentController<Foundation::GPU::DefaultBackend>&, const Locator::IndexPath&,
    Foundation::Memory::ClonePtr<Data::PageLayer>&&);

} // namespace TarvoCore::Graphics::Document
