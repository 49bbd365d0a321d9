/*
 * Lets the interaction code run against a plain in-memory document. The document is the source of
 * truth, and the node tree is derived from it and points back into its layers, so whatever changes
 * the document directly must call rebuildNodes before the nodes are read again. The structural
 * edits follow one order: find the layer or its list, change it, rebuild the nodes, then announce
 * the change if a bus is attached. Paths start with the page index, followed by one index per
 * nesting level, so a path to a layer has at least two entries. The calls for moving and
 * transforming only count or do nothing.
 */
#pragma once
// A small stand-in for the canvas's document controller: a document, its key
// index, a page node tree mirroring the document, the shown pages, and edits
// that change the document and announce themselves on a message bus, as the
// document controller does.

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoTest {

using namespace TarvoCore;
using Foundation::Hash::Key;
using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;
using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
using Backend = Foundation::GPU::DefaultBackend;

struct FakeRing {
    Foundation::Math::Vector::vec<double, 2> offset{};
    double halfWidth = 0.0;
};

// By default a filled shape without rings, so a test that wants only the outline to be hit has to
// clear fill and add rings.
struct FakeHitShape {
    bool fill = true;
    std::vector<FakeRing> rings{};
};

// A guide of an included document, in host page units.
struct FakeIncludedGuide {
    struct HalfPlane {
        Foundation::Math::Vector::vec<double, 2> point{};
        Foundation::Math::Vector::vec<double, 2> normal{};
    };
    int kind = 0;
    Matrix4 matrix = Matrix4::identity();
    std::vector<HalfPlane> halfPlanes{};
};

struct FakeInclude {
    std::vector<FakeIncludedGuide> includedGuides{};
    // Returns a copy, so changing the returned list leaves the include as it was.
    [[nodiscard]] std::vector<FakeIncludedGuide> guides() const { return includedGuides; }
};

// hitShape is never null, since it points at a member, while instanceInclude is null until a test
// sets an include. Both pointers last only as long as the attachment, and the include's only until
// the optional is reset.
struct FakeAttachment {
    FakeHitShape shape{};
    std::optional<FakeInclude> include{};
    [[nodiscard]] const FakeHitShape* hitShape() const noexcept { return &shape; }
    [[nodiscard]] FakeInclude* instanceInclude() noexcept { return include ? &*include : nullptr; }
};

struct FakeNode {
    struct Compositing {
        bool visible = true;
        float opacity = 1.0f;
    };
    Compositing compositing{};
    Matrix4 modelMatrix = Matrix4::identity();
    Matrix4 rasterMatrix = Matrix4::identity();
    // Shared, so a copied node refers to the same attachment. makeNode leaves it null, and a
    // rebuild replaces the nodes: attachments, matrices and opacities set by hand are gone after
    // the next edit and must be set again.
    std::shared_ptr<FakeAttachment> attachment{};
    std::vector<FakeNode> children{};
    // Not owned: it points into the document and is null on page nodes, which have no layer of
    // their own. It must not be kept across an edit that removes the layer.
    const Data::PageLayer* pageLayer = nullptr;

    template <typename T>
    [[nodiscard]] const T* layer() const noexcept {
        // The choice is made at compile time, so asking for another layer type compiles and gives
        // null rather than an error.
        if constexpr (std::is_same_v<T, Data::PageLayer>) {
            return pageLayer;
        } else {
            return nullptr;
        }
    }
    // The content record of kind T of the node's layer, or null.
    template <typename T>
    [[nodiscard]] const T* contentAs() const noexcept {
        return pageLayer != nullptr ? std::get_if<T>(&pageLayer->content) : nullptr;
    }
    // The text transform of the stand-in: a unit box and the model matrix.
    struct TextTransform {
        Foundation::Math::Vector::vec<double, 3> scale{{1.0, 1.0, 1.0}};
        Matrix4 matrix = Matrix4::identity();
    };
    // The flag is ignored and scale stays at one, so the result carries nothing but the node's
    // model matrix.
    [[nodiscard]] TextTransform modelTextTransform(bool) const noexcept { return {.matrix = modelMatrix}; }
    // False for page nodes, although they have children, because only the layer's content is
    // looked at.
    [[nodiscard]] bool isGroup() const noexcept {
        return pageLayer != nullptr && (std::holds_alternative<Data::PageGroup>(pageLayer->content) ||
                                        std::holds_alternative<Data::PageMaskGroup>(pageLayer->content) ||
                                        std::holds_alternative<Data::PageVectorGroup>(pageLayer->content));
    }
};

struct FakeNodeTree {
    std::vector<FakeNode> roots{};

    // What the transform drags call when they end; counted only.
    int flattenCalls = 0;
    int reshapeCalls = 0;
    void flattenTransformSubtree(const IndexPath&) { ++flattenCalls; }
    void reshapeDrawableSubtrees(const IndexPathList&) { ++reshapeCalls; }
};

// Keeps the address of the layer and of its descendants, so the layer must outlive the node; a
// temporary would leave the tree dangling. Matrices, opacity and attachment stay at their defaults
// and are not read from the layer.
inline FakeNode makeNode(const Data::PageLayer& layer) {
    FakeNode node;
    node.pageLayer = &layer;
    // This is the layer's own flag alone. A shown layer inside a hidden group still gets visible
    // set to true, so code that needs the effective state has to look at the ancestors too.
    node.compositing.visible = !layer.hidden;
    // Children are added in list order, hidden ones included, so an index path leads to the same
    // element in the tree and in the document.
    for (const auto& child : layer.layerList) {
        node.children.push_back(makeNode(*child));
    }
    return node;
}

class FakeDocumentController {
public:
    Data::Document document{};
    Data::DocumentKeyIndex keyIndex{};
    FakeNodeTree pageTree{};
    IndexPathList shownPagePaths{};
    // Weak, so the fake does not keep the bus alive. Without a bus the edits still change the
    // document and the nodes, only silently.
    Foundation::Memory::WeakPtr<Graphics::Message::MessageController> messageController{};
    int clearMovingCalls = 0;

    // Rebuilds the node tree from the document; every page is shown.
    void rebuildNodes() {
        pageTree.roots.clear();
        // Each rebuild shows all pages again, so a test that wants fewer shown pages must narrow
        // this list after its last edit.
        shownPagePaths.clear();
        for (std::size_t i = 0; i < document.pageList.size(); ++i) {
            // A page node has no layer pointer; it exists so that the first index of a path
            // selects the page.
            FakeNode page;
            for (const auto& layer : document.pageList[i]->layerList) {
                page.children.push_back(makeNode(*layer));
            }
            pageTree.roots.push_back(std::move(page));
            shownPagePaths.push_back(IndexPath{i});
        }
    }

    // The key of the element that holds the one at the path: {1, 0} gives the key of page 1, and
    // {1, 0, 3} the key of the layer at {1, 0}. Whether the last index exists is not checked. A
    // path without a parent, or whose parent is not found, gives an empty key.
    [[nodiscard]] Key pageParentKeyAt(const IndexPath& path) const {
        if (path.size() < 2) {
            return {};
        }
        if (path.size() == 2) {
            return path.front() < document.pageList.size() ? document.pageList[path.front()]->key : Key{};
        }
        const Data::PageLayer* parent = document.pageLayerAt(IndexPath(path.begin(), path.end() - 1));
        return parent != nullptr ? parent->key : Key{};
    }

    // Finds the layers of the given keys that lie on shown pages. With only page 0 shown, a key
    // found at {1, 2} is left out.
    [[nodiscard]] IndexPathList activePageLayerPathsForKeys(const std::unordered_set<Key>& keys) {
        IndexPathList paths;
        for (const Key key : keys) {
            IndexPath path = keyIndex.pagePathOf(document, key);
            // Fewer than two entries cannot name a layer, and the test also keeps front() below
            // from reading an empty path.
            if (path.size() < 2) {
                continue;
            }
            for (const IndexPath& shown : shownPagePaths) {
                if (!shown.empty() && shown.front() == path.front()) {
                    paths.push_back(path);
                    // Stops at the first match, so a page listed twice does not add the layer
                    // twice.
                    break;
                }
            }
        }
        // The set is walked in no fixed order; sorting makes the result repeatable.
        return paths.sort();
    }

    void clearMovingPageLayers() { ++clearMovingCalls; }

    // The controller's node search over the stand-in's tree: pre-order from
    // each path, the predicate's flags obeyed; the found paths sorted.
    using Node = FakeNode;
    // found records the node, stop ends the walk, and descend set to false skips the node's
    // children but lets its siblings be visited.
    struct FindResult {
        bool found = false;
        bool stop = false;
        bool descend = true;
        bool next = true;
    };
    // The tree argument is not read: the start nodes are looked up on this controller. A start
    // path without a node is skipped, and a stop ends only the walk from its own start path.
    [[nodiscard]] IndexPathList findNodesAt(const FakeNodeTree&, const IndexPathList& paths,
                                            const std::function<FindResult(const FakeNode&)>& predicate) const {
        IndexPathList found;
        for (const IndexPath& path : paths) {
            if (const FakeNode* node = Graphics::Interaction::nodeAt(*this, path)) {
                IndexPath walk = path;
                (void)visit(walk, *node, predicate, found);
            }
        }
        // Overlapping start paths such as {0} and {0, 1} reach the same node twice, so duplicates
        // are dropped.
        return found.sort().unique();
    }

    // The transform drags' reads by key, over the document.
    [[nodiscard]] std::unordered_set<Key> pageLayerKeysAt(const IndexPathList& paths) const {
        // Paths that lead to no layer are passed over, so the result can be smaller than the list.
        std::unordered_set<Key> keys;
        for (const IndexPath& path : paths) {
            if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
                keys.insert(layer->key);
            }
        }
        return keys;
    }
    // Unlike activePageLayerPathsForKeys, this ignores which pages are shown.
    [[nodiscard]] IndexPathList findPageLayersForKeys(const std::unordered_set<Key>& keys) {
        IndexPathList paths;
        for (const Key key : keys) {
            if (IndexPath path = keyIndex.pagePathOf(document, key); path.size() >= 2) {
                paths.push_back(std::move(path));
            }
        }
        return paths.sort();
    }
    [[nodiscard]] IndexPathList findMaterialLayersForKeys(const std::unordered_set<Key>&) const { return {}; }

    // The transform drags' edits of matrices and materials: counted, not
    // carried out (the drags are tested over the canvas's own controller).
    int deltaTransformCalls = 0;
    void setMovingPageLayersAt(const IndexPathList&) {}
    // The counter goes up once per call, not per path, and is shared with the three other matrix
    // writes below.
    void deltaTransformAt(const IndexPathList&, const Matrix4&) { ++deltaTransformCalls; }
    void deltaTransformsAt(const std::vector<std::pair<IndexPath, Matrix4>>&) { ++deltaTransformCalls; }
    void fixSingularTransformAt(const IndexPath&, const Foundation::Math::Vector::vec<double, 3>&) {}
    void setModelMatricesAt(const std::vector<std::pair<IndexPath, Matrix4>>&) { ++deltaTransformCalls; }
    void setBezierPathAndModelMatrixAt(const IndexPath&, Data::GeometryPath&&, const Matrix4&) { ++deltaTransformCalls; }
    void duplicateMaterialsIn(Data::PageLayer&, std::unordered_set<Key>&) {}
    void pruneMaterialLayersAt(const IndexPathList&) {}
    [[nodiscard]] IndexPathList collectDeletableMaterialLayerPathsAt(const IndexPathList&) const { return {}; }
    void deletePageLayersAt(const IndexPathList& paths) {
        // Goes from the last path to the first, because a deletion shifts the later siblings down.
        // For {0, 1} and {0, 3}, removing index 3 first leaves index 1 pointing at the right
        // layer. Without unique, a repeated path would also delete the layer that moved into the
        // gap. Each deletion rebuilds and announces separately.
        for (const IndexPath& path : paths.sort().unique().reverseSort()) {
            deletePageLayerAt(path);
        }
    }

    // Edits that announce themselves on the bus like the document controller.
    void insertPageLayerAt(const IndexPath& path, Data::PageLayer layer) {
        auto& list = listAt(path);
        // Read now, because the layer is moved into the list before the key is announced.
        const Key key = layer.key;
        // The last index may equal the list's size, which appends; anything larger is out of
        // range. The layer lands before the one now at that index.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(path.back()),
                    Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(layer)));
        // Comes before the announcement, so a listener that reads the tree sees the new layer.
        rebuildNodes();
        if (auto bus = messageController.tryLock()) {
            bus->pageLayerChanged(key, path, Graphics::Message::ChangeAction::Insert);
        }
    }

    // The path must name a layer of the document.
    void modifyPageLayerAt(const IndexPath& path, const std::string& name) {
        Data::PageLayer* layer = document.pageLayerAt(path);
        layer->name = name;
        rebuildNodes();
        if (auto bus = messageController.tryLock()) {
            // The layer pointer still holds here, as rebuilding the nodes only reads the document.
            bus->pageLayerChanged(layer->key, path, Graphics::Message::ChangeAction::Modify);
        }
    }

    // The creation modes' edits, carried out on the document (a new vector
    // group takes no material here).
    [[nodiscard]] IndexPath pageLayerInsertionPath() const {
        // Index 0 on the first shown page, so with {1} shown first a new layer goes to {1, 0}.
        // With no page shown the path is empty, which createPageLayerAt refuses.
        return shownPagePaths.empty() || shownPagePaths.front().empty() ? IndexPath{}
                                                                        : IndexPath{shownPagePaths.front()[0], 0};
    }
    [[nodiscard]] IndexPath createPageLayerAt(const IndexPath& path, std::string_view name, Data::LayerTransform transform,
                                              Data::LayerCompositing compositing, Data::PageLayerContentVariant&& content) {
        // Checks the page only for layers placed directly on it; for a deeper path the caller must
        // make sure that the parent exists. An empty result means that nothing was changed.
        if (path.size() < 2 || (path.size() == 2 && path.front() >= document.pageList.size())) {
            return {};
        }
        Data::PageLayer layer;
        layer.name = std::string(name);
        layer.transform = std::move(transform);
        layer.compositing = std::move(compositing);
        layer.content = std::move(content);
        insertPageLayerAt(path, std::move(layer));
        return path;
    }
    [[nodiscard]] IndexPath createVectorGroupShapePageLayerAt(const IndexPath& path, std::string_view name,
                                                              Data::LayerTransform transform,
                                                              Data::LayerCompositing compositing,
                                                              Data::PageLayerContentVariant&& content) {
        // The group keeps the default transform and compositing, and the caller's go to the shape,
        // so they are applied once. Creating both makes two Insert announcements, the group's
        // first.
        IndexPath group = createPageLayerAt(path, name, {}, {}, Data::PageVectorGroup{});
        if (group.empty()) {
            return {};
        }
        // The shape becomes the group's first child: a group at {0, 0} gives a shape at {0, 0, 0},
        // and that is the path returned.
        group.push_back(0);
        return createPageLayerAt(group, name, std::move(transform), std::move(compositing), std::move(content));
    }

    // The creation steps', the edit tool's and text edits' writes through a
    // function of the layer.
    void modifyPageLayerAt(const IndexPath& path, const std::function<bool(Data::PageLayer&)>& function) {
        Data::PageLayer* layer = document.pageLayerAt(path);
        // A function that returns false suppresses the rebuild and the announcement, but anything
        // it already wrote to the layer stays.
        if (layer == nullptr || !function(*layer)) {
            return;
        }
        rebuildNodes();
        if (auto bus = messageController.tryLock()) {
            // The key is read after the function ran, so a replaced layer is announced under its
            // new key.
            bus->pageLayerChanged(layer->key, path, Graphics::Message::ChangeAction::Modify);
        }
    }
    void modifyPageLayerAt(const IndexPath& path, Data::PageLayer&& replacement) {
        // The replacement is captured by reference and moved from, which works because the
        // function is run at most once and before this call returns. The whole layer is exchanged,
        // children and key included.
        modifyPageLayerAt(path, std::function<bool(Data::PageLayer&)>([&](Data::PageLayer& layer) {
            layer = std::move(replacement);
            return true;
        }));
    }

    void deletePageLayerAt(const IndexPath& path) {
        auto& list = listAt(path);
        // Copied before the deletion, since the layer is gone when the change is announced.
        const Key key = list[path.back()]->key;
        Data::Detail::deleteItem(list, path.back());
        rebuildNodes();
        if (auto bus = messageController.tryLock()) {
            bus->pageLayerChanged(key, path, Graphics::Message::ChangeAction::Delete);
        }
    }

    void setDocument(Data::Document replacement) {
        document = std::move(replacement);
        // Until this runs, the nodes still point at layers of the replaced document.
        rebuildNodes();
        if (auto bus = messageController.tryLock()) {
            // Size and constants are announced before the document as a whole, and all three after
            // the rebuild.
            bus->documentSizeChanged(document.size);
            bus->constantsChanged(document.constantList);
            bus->documentChanged(document);
        }
    }

    // One node of the search and its subtree; false when the search stops.
    static bool visit(IndexPath& path, const FakeNode& node,
                      const std::function<FindResult(const FakeNode&)>& predicate, IndexPathList& found) {
        // The start node is tested too, and a parent before its children: from {0} the order is
        // {0}, {0, 0}, {0, 0, 0}, {0, 1}. Since found is handled before stop, a node that sets
        // both is still recorded.
        const FindResult r = predicate(node);
        if (r.found) {
            found.push_back(path);
        }
        if (r.stop) {
            return false;
        }
        if (r.descend) {
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                path.push_back(i);
                const bool goOn = visit(path, node.children[i], predicate, found);
                // The path is shared by the whole walk, so the index is removed before the result
                // is tested; the path then leaves as it came, even when the search stops.
                path.pop_back();
                if (!goOn) {
                    return false;
                }
            }
        }
        return true;
    }

    // The layer list that holds the element at a page-layer path.
    [[nodiscard]] Data::Array<Foundation::Memory::ClonePtr<Data::PageLayer>>& listAt(const IndexPath& path) {
        // For {0, 2} this is the list of page 0, for {0, 2, 1} the list of the layer at {0, 2}.
        // The path needs at least two entries and an existing parent; the last index is not used.
        if (path.size() == 2) {
            return document.pageList[path.front()]->layerList;
        }
        return document.pageLayerAt(IndexPath(path.begin(), path.end() - 1))->layerList;
    }
};

// Checked here so that a member missing from the fakes is reported at this line and not deep
// inside the controller templates.
static_assert(Graphics::Interaction::DocumentControllerAccess<FakeDocumentController>);
static_assert(Graphics::Interaction::RenderNodeAccess<FakeNode>);

// A page layer of a kind, with a name.
template <typename Content = Data::PageRectangleShape>
Data::PageLayer makeLayer(const std::string& name, std::vector<Data::PageLayer> children = {}) {
    Data::PageLayer layer;
    layer.name = name;
    // Default content of the chosen kind; the children keep the order in which they were given.
    layer.content = Content{};
    for (auto& child : children) {
        layer.layerList.append(std::move(child));
    }
    return layer;
}

// A document of one page per list entry, each holding the given layers.
inline Data::Document makeDocument(std::vector<std::vector<Data::PageLayer>> pages) {
    Data::Document document;
    for (auto& layers : pages) {
        // Each entry gets its page even when it holds no layers. The result is only a document:
        // nodes exist once it has gone through setDocument or rebuildNodes.
        auto& page = document.pageList.append();
        for (auto& layer : layers) {
            page.layerList.append(std::move(layer));
        }
    }
    return document;
}

} // namespace TarvoTest
