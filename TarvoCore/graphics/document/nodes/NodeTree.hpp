// The render nodes of one list of top-level document elements: all pages of
// a document, or all its materials. Nodes are addressed by index paths: the
// first index picks a root, each further index a child.
//
//   Nodes::NodeTree<Backend> pages(context, solvers);        // weak references
//   pages.insertNodes(document.pageList, Math::double4x4::identity());
//   pages.reshapeDrawableSubtrees({{0}});                     // prepare page 0 for drawing
//   {
//       Nodes::ReshapeBatch<Backend> batch(pages);            // parents reshaped once, at the end
//       pages.modifyNode(layer, {0, 2}, /*shown*/ true);
//       pages.modifyNode(other, {0, 3}, true);
//   }
//   pages.changes                                             // regions the edits touched
//   pages.drawSubtrees({{0}}, false, [](Node& node, Context&, Controller&) { ... });
//
// Every edit follows one document edit: the tree records the page region
// before and after it (page trees only), rebinds or rebuilds the node and
// reshapes its ancestors so their boxes, textures and attachments follow.
// The tree owns its nodes; it holds the render context and the solver
// controller weakly and locks them for the length of one operation.
//
// Failure contract: paths that do not resolve are ignored by every
// operation (nothing happens, nothing is recorded). Operations that build,
// reshape or draw nodes throw std::bad_weak_ptr when the context or the
// controller is gone, before touching a node. Errors of node construction
// pass through; insertNodes keeps the roots built so far and modifyNode
// keeps the old node. One thread at a time; nothing locks.
#pragma once

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Locator = TarvoCore::Foundation::Locator;

// A changed region of a page, in the page's raster pixels at scale 1.
struct NodeChange {
    // The key of the page at the root of the changed node's path.
    Hash::Key key{};
    Math::int2 origin{};
    // (0, 0) when no box was found.
    Math::int2 size{};
    // The change reaches beyond every box found.
    bool extendsToParent = false;
    // Some node on the path was being moved.
    bool moving = false;

    [[nodiscard]] friend bool operator==(NodeChange const&, NodeChange const&) = default;
};

template <typename Backend>
struct VisibleNode {
    // Valid until the tree changes.
    Node<Backend>* node = nullptr;
    // The product of the opacities along the path.
    float opacity = 1.0f;
};

// A temporary change of a node's state that the document controller undoes.
template <typename Backend>
struct NodeUndoItem {
    Locator::IndexPath path{};
    std::function<void(Node<Backend>&)> apply{};
};

template <typename Backend>
using NodeUndoList = std::vector<NodeUndoItem<Backend>>;

template <typename Backend>
class NodeTree {
public:
    using Context = Renderer::Context<Backend>;
    using Controller = Solver::SolverController;
    using Allocator = Attachments::AttachmentAllocator<Backend>;
    using Matrix = Math::double4x4;
    using Sequence = std::vector<Node<Backend>*>;

    Foundation::Memory::WeakPtr<Context> context{};
    Foundation::Memory::WeakPtr<Controller> solverController{};
    Allocator attachmentAllocator = Attachments::defaultAttachmentAllocator<Backend>();
    NodeList<Node<Backend>> roots{};
    // Appended by recordChange; drained by the owner.
    std::vector<NodeChange> changes{};
    // Incremented on entry by every operation that counts.
    std::uint64_t changeCount = 0;
    std::uint64_t batchDepth = 0;
    // Parent paths whose reshape open batches deferred, in path order.
    std::set<Locator::IndexPath> batchedPaths{};

    NodeTree() = default;
    NodeTree(Foundation::Memory::WeakPtr<Context> renderContext, Foundation::Memory::WeakPtr<Controller> controller,
             Allocator allocator = Attachments::defaultAttachmentAllocator<Backend>());

    // The nodes from the root to the node at the path; empty when the path is
    // empty or does not resolve.
    [[nodiscard]] Sequence sequenceAt(Locator::IndexPath const& path);
    // The node at the path, or null.
    [[nodiscard]] Node<Backend>* nodeAt(Locator::IndexPath const& path);

    // Appends the region of the last node of the sequence (grown by the
    // materials and modes of its ancestors) when the sequence starts at a
    // page. Counting.
    void recordChange(Sequence const& sequence);

    // Replaces all roots by unshown nodes of the elements. Counting.
    void insertNodes(Data::Array<Foundation::Memory::ClonePtr<Data::Page>>& pages, Matrix const& parent);
    void insertNodes(Data::Array<Foundation::Memory::ClonePtr<Data::Material>>& materials, Matrix const& parent);

    // Rebinds (or rebuilds) the node at the path for the changed layer,
    // recording the regions before and after, and reshapes the parents (at
    // the end of the outermost batch when one is open). Counting.
    void modifyNode(Data::PageLayer& layer, Locator::IndexPath const& path, bool shown);

    // Removes the nodes at the paths, deepest and highest first, reshaping
    // each parent once per run of its children. Counting.
    void deleteNodes(Locator::IndexPathList const& paths);

    // A new model matrix for the node at the path; the node and its
    // ancestors reshaped. Counting.
    void reshapeAlongPath(Locator::IndexPath const& path);
    // The same for the nodes of a sequence the caller has just taken (see
    // sequenceAt), with no change to the lists since. Counting.
    void reshapeAlongSequence(Sequence const& sequence);
    // The same for several paths, each ancestor reshaped once, recording the
    // regions before and after. Counting.
    void reshapeDrawableAlongPaths(Locator::IndexPathList const& paths);
    // The whole subtrees at the paths reshaped (children before parents),
    // their ancestors after them. Counting.
    void reshapeDrawableSubtrees(Locator::IndexPathList const& paths, std::optional<Matrix> const& parent = {});
    // The parent reshapes that batches deferred. Counting when there are any.
    void reshapeBatchedPaths();

    // Releases the GPU state of the subtree at the path; the nodes stay.
    // Counting.
    void cleanupDrawableSubtree(Locator::IndexPath const& path);

    // Pushes the transforms of the subtree's groups down to its leaves.
    // Counting.
    void flattenTransformSubtree(Locator::IndexPath const& path);

    // Walks the subtrees at the paths, children before parents, calling
    // drawNode(node, context, controller) on every node; unless forced,
    // unchanged, invisible, passed-over nodes and their subtrees are skipped.
    template <typename DrawNode>
    void drawSubtrees(Locator::IndexPathList const& paths, bool force, DrawNode&& drawNode);

    // Direct drawing of the subtrees at the paths: Node::draw on every node
    // the walk reaches, children before parents.
    void draw(Locator::IndexPathList const& paths, bool force, Renderer::Dispatcher<Backend>& dispatcher,
              typename Node<Backend>::ImageTextureFunction const& imageTexture,
              Renderer::MaterialPreviewLayout const& layout) {
        drawSubtrees(paths, force, [&](Node<Backend>& node, Context& context, Controller& controller) {
            node.draw(context, controller, force, dispatcher, imageTexture, layout);
        });
    }

    // The nodes at the paths that are visible all the way from their root,
    // with the product of the opacities on the way. Read-only.
    [[nodiscard]] std::vector<VisibleNode<Backend>> getVisible(Locator::IndexPathList const& paths);

    // One-index paths of the roots that no resolvable path starts in, in
    // ascending order. Read-only.
    [[nodiscard]] Locator::IndexPathList inverseRootPaths(Locator::IndexPathList const& paths) const;

private:
    struct Locked {
        std::shared_ptr<Context> context;
        std::shared_ptr<Controller> controller;
    };
    [[nodiscard]] Locked lock() const;
    // The children array of the parent path (the roots for the empty path),
    // or null.
    [[nodiscard]] NodeList<Node<Backend>>* childrenAt(Locator::IndexPath const& parentPath);
    // Identity for a root, else the model matrix of the parent (identity
    // when the parent does not resolve).
    [[nodiscard]] Matrix parentMatrixOf(Locator::IndexPath const& path);
    void reshapeLevels(Locator::IndexPathList const& paths, Locked const& locked);
    template <typename Elements>
    void insertElements(Elements& elements, Matrix const& parent);
    template <typename DrawNode>
    void drawSubtree(Node<Backend>& node, bool force, Locked const& locked, DrawNode& drawNode);
};

// Defers the parent reshapes of modifyNode to the end of the outermost open
// batch, where each distinct parent path is reshaped once. end() may throw
// what reshapeBatchedPaths throws; the destructor ends an open batch and
// logs such an error instead.
template <typename Backend>
class ReshapeBatch {
public:
    explicit ReshapeBatch(NodeTree<Backend>& tree) noexcept;
    ~ReshapeBatch();
    ReshapeBatch(ReshapeBatch const&) = delete;
    ReshapeBatch& operator=(ReshapeBatch const&) = delete;

    void end();

private:
    NodeTree<Backend>* tree_;
};

template <typename Backend>
template <typename DrawNode>
void NodeTree<Backend>::drawSubtrees(Locator::IndexPathList const& paths, bool force, DrawNode&& drawNode) {
    for (Locator::IndexPath const& path : paths) {
        Node<Backend>* node = nodeAt(path);
        if (node == nullptr) {
            continue;
        }
        Locked const locked = lock();
        drawSubtree(*node, force, locked, drawNode);
    }
}

template <typename Backend>
template <typename DrawNode>
void NodeTree<Backend>::drawSubtree(Node<Backend>& node, bool force, Locked const& locked, DrawNode& drawNode) {
    if (!force && (!node.has(NodeFlag::changed) || node.passedOver())) {
        return;
    }
    for (Node<Backend>& child : node.children) {
        drawSubtree(child, force, locked, drawNode);
    }
    drawNode(node, *locked.context, *locked.controller);
}

extern template class NodeTree<Foundation::GPU::DefaultBackend>;
extern template class ReshapeBatch<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Nodes
