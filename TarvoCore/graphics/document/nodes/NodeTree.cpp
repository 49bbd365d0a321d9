// Sections: resolving paths; change records; edits; reshaping; clean-up and
// flattening; queries; batches.
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"

#include "TarvoCore/graphics/document/nodes/NodeTreeSequenceEdits.hpp"

#include "TarvoCore/data/LayerCompositing.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/document/nodes/DrawnBounds.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

namespace TarvoCore::Graphics::Document::Nodes {

template <typename Backend>
NodeTree<Backend>::NodeTree(Foundation::Memory::WeakPtr<Context> renderContext,
                            Foundation::Memory::WeakPtr<Controller> controller, Allocator allocator)
    : context(std::move(renderContext)), solverController(std::move(controller)),
      attachmentAllocator(std::move(allocator)) {}

// Turns both weak references into owning ones at once, so the context and the controller stay
// alive until the returned value goes out of scope. Callers keep it in a local for the whole
// operation.
template <typename Backend>
typename NodeTree<Backend>::Locked NodeTree<Backend>::lock() const {
    return Locked{context.lock(), solverController.lock()};
}

// ---- Resolving paths ------------------------------------------------------

template <typename Backend>
typename NodeTree<Backend>::Sequence NodeTree<Backend>::sequenceAt(Locator::IndexPath const& path) {
    Sequence sequence;
    // One allocation for the whole path instead of one per growth.
    sequence.reserve(path.size());
    NodeList<Node<Backend>>* level = &roots;
    for (std::size_t const index : path) {
        if (index >= level->size()) {
            // An index past the end gives an empty sequence and not the part resolved so far;
            // callers test only for empty and would otherwise edit an ancestor by mistake.
            return {};
        }
        Node<Backend>& node = (*level)[index];
        sequence.push_back(&node);
        level = &node.children;
    }
    return sequence;
}

template <typename Backend>
Node<Backend>* NodeTree<Backend>::nodeAt(Locator::IndexPath const& path) {
    // The empty path names no node here, while childrenAt takes it to mean the list of roots.
    if (path.empty()) {
        return nullptr;
    }
    NodeList<Node<Backend>>* level = &roots;
    Node<Backend>* node = nullptr;
    for (std::size_t const index : path) {
        if (index >= level->size()) {
            return nullptr;
        }
        node = &(*level)[index];
        level = &node->children;
    }
    return node;
}

template <typename Backend>
NodeList<Node<Backend>>* NodeTree<Backend>::childrenAt(Locator::IndexPath const& parentPath) {
    if (parentPath.empty()) {
        return &roots;
    }
    Node<Backend>* parent = nodeAt(parentPath);
    return parent != nullptr ? &parent->children : nullptr;
}

template <typename Backend>
typename NodeTree<Backend>::Matrix NodeTree<Backend>::parentMatrixOf(Locator::IndexPath const& path) {
    if (path.size() <= 1) {
        return Matrix::identity();
    }
    Locator::IndexPath const parentPath(path.begin(), path.end() - 1);
    Node<Backend> const* parent = nodeAt(parentPath);
    return parent != nullptr ? parent->modelMatrix : Matrix::identity();
}

namespace {

// What parentMatrixOf gives for the path the sequence resolves: identity for
// a root, else the parent's model matrix.
template <typename Backend>
[[nodiscard]] Math::double4x4 parentMatrixIn(std::vector<Node<Backend>*> const& sequence) {
    // Needs no second walk from the roots, unlike parentMatrixOf. The parent is the last but one
    // entry, so its model matrix must already be up to date.
    return sequence.size() <= 1 ? Math::double4x4::identity() : sequence[sequence.size() - 2]->modelMatrix;
}

// One node of a set of batched parent paths, emptied by the batch that
// reshaped it and kept, one a thread, for the next batch's path: a batch of
// one parent (a drag step) then allocates neither the set's node nor the
// path's storage.
using BatchedNode = std::set<Locator::IndexPath>::node_type;

// The slot is filled by reshapeBatchedPaths and emptied by modifyNodeAlong. It is shared by the
// trees used on a thread, which works because set nodes with the standard allocator can move
// between sets of the same type.
[[nodiscard]] BatchedNode& spareBatchedNode() noexcept {
    thread_local BatchedNode spare;
    return spare;
}

// The node at the first `length` indices of the path, or null.
template <typename Backend>
[[nodiscard]] Node<Backend>* nodeAtPrefix(NodeList<Node<Backend>>& roots, Locator::IndexPath const& path,
                                          std::size_t length) {
    // Walks without building a shorter path, so reshapeLevels can ask for each prefix with no
    // allocation. The length must not exceed the path's size; length 0 gives null.
    NodeList<Node<Backend>>* level = &roots;
    Node<Backend>* node = nullptr;
    for (std::size_t i = 0; i < length; ++i) {
        if (path[i] >= level->size()) {
            return nullptr;
        }
        node = &(*level)[path[i]];
        level = &node->children;
    }
    return node;
}

} // namespace

// ---- Change records -------------------------------------------------------

namespace {

// A rectangle as lower and upper (exclusive) corner: x0, y0, x1, y1.
using Corners = std::array<std::int32_t, 4>;

[[nodiscard]] Corners uniteCorners(std::optional<Corners> const& a, Corners const& b) noexcept {
    // No box yet is kept apart from a box at the origin, which would stretch the union to (0, 0).
    // With both present, {0, 0, 4, 4} and {2, 3, 10, 5} give {0, 0, 10, 5}.
    if (!a) {
        return b;
    }
    return {std::min((*a)[0], b[0]), std::min((*a)[1], b[1]), std::max((*a)[2], b[2]), std::max((*a)[3], b[3])};
}

// The raster box of a node grown on every side by a margin; nothing when an
// extent is not positive.
template <typename Backend>
[[nodiscard]] std::optional<Corners> grownBox(Node<Backend> const& node, Math::int2 margin) noexcept {
    // The margin counts once for the origin and twice for the size: origin (10, 10), size (100,
    // 50) and margin (5, 5) give the corners {5, 5, 115, 65}. The arithmetic saturates, so huge
    // boxes or margins stop at the integer limits instead of wrapping round. A negative margin can
    // shrink the box to nothing.
    RasterRect const box = Detail::rasterRectOf(node.rasterMatrix);
    std::int32_t const x = Detail::saturatingSubtract(box.origin[0], margin[0]);
    std::int32_t const y = Detail::saturatingSubtract(box.origin[1], margin[1]);
    std::int32_t const w =
        Detail::saturatingAdd(box.size[0], Detail::saturatingAdd(margin[0], margin[0]));
    std::int32_t const h =
        Detail::saturatingAdd(box.size[1], Detail::saturatingAdd(margin[1], margin[1]));
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    return Corners{x, y, Detail::saturatingAdd(x, w), Detail::saturatingAdd(y, h)};
}

} // namespace

// Starts from the drawn bounds of the changed node and climbs to the page, widening the box
// wherever an ancestor can carry the change further. The count goes up even if no record is
// appended. An edit calls this once before and once after it changes the node, so that both the
// old and the new region are covered.
template <typename Backend>
void NodeTree<Backend>::recordChange(Sequence const& sequence) {
    ++changeCount;
    if (sequence.empty() || sequence.front()->kind() != pageKind) {
        return;
    }
    Node<Backend> const& target = *sequence.back();
    Detail::DrawnBounds const drawn = Detail::drawnBoundsOf(target);
    std::optional<Corners> box;
    if (drawn.valid) {
        box = drawn.bounds;
    }
    bool extendsToParent = drawn.extendsToParent;
    auto const& c = target.compositing;
    // With such an alpha mode the node affects what lies below even outside its own drawn pixels,
    // so the parent's whole raster box is taken in. A root has no parent and is left out by the
    // size test.
    if (sequence.size() >= 2 && c.contentForm == 1 && c.outputForm == 1 &&
        Data::changesBelowWhereTransparent(c.alpha)) {
        if (std::optional<Corners> const parent = grownBox(*sequence[sequence.size() - 2], Math::int2{})) {
            box = uniteCorners(box, *parent);
        }
    }
    // Runs from the parent up to the root. The order matters because each spread applies to the
    // box as already widened by the levels below. For a sequence of one node the loop does not
    // run.
    for (std::size_t i = sequence.size() - 1; i-- > 0;) {
        Node<Backend> const& ancestor = *sequence[i];
        std::optional<Attachments::MaterialReach> const reach =
            ancestor.attachment ? ancestor.attachment->materialReach() : std::nullopt;
        if (reach) {
            // An unbounded material can change any pixel of its ancestor, so the ancestor's whole
            // box with its margin is added, even when no box was found before.
            if (reach->unbounded) {
                if (std::optional<Corners> const whole = grownBox(ancestor, reach->margin)) {
                    box = uniteCorners(box, *whole);
                }
            } else if (box) {
                // A bounded material moves each edge outwards by its spread: the box {10, 10, 20,
                // 20} with a spread of (4, 2) becomes {6, 8, 24, 22}. Without a box there is
                // nothing to spread.
                Corners& b = *box;
                b = {Detail::saturatingSubtract(b[0], reach->changeSpread[0]),
                     Detail::saturatingSubtract(b[1], reach->changeSpread[1]),
                     Detail::saturatingAdd(b[2], reach->changeSpread[0]),
                     Detail::saturatingAdd(b[3], reach->changeSpread[1])};
            }
            // A change that reaches past the node's own bounds ends at the first ancestor with a
            // material reach, or at the first page group that does not flatten. That ancestor's
            // box is added and the flag cleared, so higher levels no longer widen the box on its
            // account.
            if (extendsToParent) {
                if (std::optional<Corners> const whole = grownBox(ancestor, reach->margin)) {
                    box = uniteCorners(box, *whole);
                }
                extendsToParent = false;
            }
        } else if (extendsToParent && ancestor.kind() == kindIndex<Data::PageGroup> && !ancestor.flattens()) {
            if (std::optional<Corners> const whole = grownBox(ancestor, Math::int2{})) {
                box = uniteCorners(box, *whole);
            }
            extendsToParent = false;
        }
    }
    // With no box but the flag still set, a record is appended all the same: its size stays (0,
    // 0), and the flag tells the reader that the extent is unknown.
    if (!box && !extendsToParent) {
        return;
    }
    NodeChange change;
    change.key = sequence.front()->key();
    if (box) {
        change.origin = Math::int2{(*box)[0], (*box)[1]};
        change.size = Math::int2{Detail::saturatingSubtract((*box)[2], (*box)[0]),
                                 Detail::saturatingSubtract((*box)[3], (*box)[1])};
    }
    change.extendsToParent = extendsToParent;
    // The whole path is searched, since a node also moves when a group above it is being moved.
    change.moving = std::ranges::any_of(sequence, [](Node<Backend> const* node) {
        return node->has(NodeFlag::moving);
    });
    changes.push_back(change);
}

// ---- Edits ----------------------------------------------------------------

template <typename Backend>
template <typename Elements>
void NodeTree<Backend>::insertElements(Elements& elements, Matrix const& parent) {
    ++changeCount;
    while (!roots.empty()) {
        roots.pop_back();
    }
    Locked const locked = lock();
    roots.reserve(elements.size());
    for (auto& element : elements) {
        // Each root is bound to the element itself, not to the pointer that holds it, and is built
        // as not shown; every root gets the same parent matrix.
        roots.emplace_back(*locked.context, *locked.controller, attachmentAllocator, *element, false, parent);
    }
}

template <typename Backend>
void NodeTree<Backend>::insertNodes(Data::Array<Foundation::Memory::ClonePtr<Data::Page>>& pages,
                                    Matrix const& parent) {
    insertElements(pages, parent);
}

template <typename Backend>
void NodeTree<Backend>::insertNodes(Data::Array<Foundation::Memory::ClonePtr<Data::Material>>& materials,
                                    Matrix const& parent) {
    insertElements(materials, parent);
}

template <typename Backend>
void NodeTree<Backend>::modifyNode(Data::PageLayer& layer, Locator::IndexPath const& path, bool shown) {
    // The path is resolved once here, and the sequence is passed on so that modifyNodeAlong need
    // not walk it again.
    Sequence const sequence = sequenceAt(path);
    if (sequence.empty()) {
        ++changeCount;
        return;
    }
    modifyNodeAlong(*this, sequence, layer, path, shown);
}

// Needs a sequence just taken from the same non-empty path. The order is fixed: record the old
// region, change the node, record the new region, then reshape the parents or defer that. One edit
// thus raises changeCount by several steps: outside a batch at least four, one here, two from
// recordChange and one from the parents' reshape.
template <typename Backend>
void modifyNodeAlong(NodeTree<Backend>& tree, typename NodeTree<Backend>::Sequence const& sequence,
                     Data::PageLayer& layer, Locator::IndexPath const& path, bool shown) {
    using Matrix = typename NodeTree<Backend>::Matrix;
    ++tree.changeCount;
    Node<Backend>* node = sequence.back();
    // As NodeTree::lock.
    std::shared_ptr<typename NodeTree<Backend>::Context> const context = tree.context.lock();
    std::shared_ptr<typename NodeTree<Backend>::Controller> const controller = tree.solverController.lock();
    // A root has no parent node to ask, so its own current model matrix is passed on as the
    // parent; deeper nodes take the matrix of the last but one entry.
    Matrix const parent = path.size() == 1 ? node->modelMatrix : parentMatrixIn(sequence);
    tree.recordChange(sequence);
    if (node->canRebind(layer, shown)) {
        node->rebindSubtree(*context, *controller, tree.attachmentAllocator, layer, shown, parent);
    } else {
        // Built first, so a failed build keeps the old node.
        Node<Backend> rebuilt(*context, *controller, tree.attachmentAllocator, layer, shown, parent);
        *node = std::move(rebuilt);
        // The move assignment reuses the node's place in its list, so the pointers in the sequence
        // still hold. The parent is told which child was replaced; a root has no parent to tell.
        if (sequence.size() >= 2) {
            sequence[sequence.size() - 2]->adoptChild(path.back());
        }
    }
    tree.recordChange(sequence);
    if (tree.batchDepth == 0) {
        // For a root the parent path is empty, and the call does no more than raise the count.
        tree.reshapeAlongPath(Locator::IndexPath(path.begin(), path.end() - 1));
        return;
    }
    // With no spare node at hand the path is put into the set in the ordinary way, which
    // allocates; otherwise the spare's storage is refilled and handed over.
    BatchedNode& spare = spareBatchedNode();
    if (spare.empty()) {
        tree.batchedPaths.emplace(path.begin(), path.end() - 1);
        return;
    }
    spare.value().assign(path.begin(), path.end() - 1);
    auto inserted = tree.batchedPaths.insert(std::move(spare));
    // The set already holds this parent when a sibling was edited earlier in the batch. The
    // insertion then hands the node back, and it returns to the slot for the next edit.
    if (!inserted.inserted) {
        spare = std::move(inserted.node);
    }
}

template <typename Backend>
void NodeTree<Backend>::deleteNodes(Locator::IndexPathList const& paths) {
    ++changeCount;
    std::optional<Locator::IndexPath> currentParent;
    std::set<std::size_t> doomed;
    // Erases one run of siblings in a single pass and reshapes their parent once: the paths {0, 1}
    // and {0, 3} erase two children of {0}, followed by one reshape. Roots have no parent, so
    // nothing is reshaped for them.
    auto flush = [&] {
        if (!currentParent) {
            return;
        }
        if (NodeList<Node<Backend>>* children = childrenAt(*currentParent)) {
            // The kept children stay where they are, so the parent's kept
            // union loses only the doomed ones' parts.
            children->eraseIndexIf([&doomed](std::size_t i) { return doomed.contains(i); });
            if (!currentParent->empty()) {
                reshapeAlongPath(*currentParent);
            }
        }
        currentParent.reset();
        doomed.clear();
    };
    // The reverse order keeps the paths still to come valid, because erasing a later sibling or a
    // deeper node does not shift the indices of those before it.
    for (Locator::IndexPath const& path : paths.reverseSort()) {
        if (path.empty()) {
            continue;
        }
        Locator::IndexPath const parentPath(path.begin(), path.end() - 1);
        if (currentParent && parentPath != *currentParent) {
            flush();
        }
        // Must come before the flush that erases this node, as the region is read from the node
        // itself. A path listed twice is recorded twice but erased once, since the doomed indices
        // form a set.
        recordChange(sequenceAt(path));
        currentParent = parentPath;
        doomed.insert(path.back());
    }
    flush();
}

// ---- Reshaping ------------------------------------------------------------

template <typename Backend>
void NodeTree<Backend>::reshapeAlongPath(Locator::IndexPath const& path) {
    reshapeAlongSequence(sequenceAt(path));
}

template <typename Backend>
void NodeTree<Backend>::reshapeAlongSequence(Sequence const& sequence) {
    ++changeCount;
    if (sequence.empty()) {
        return;
    }
    Locked const locked = lock();
    // Only the last node gets a new model matrix, and its children keep theirs. The ancestors are
    // then reshaped after it, because a parent's shape depends on its children's.
    sequence.back()->initialiseModelMatrix(*locked.controller, parentMatrixIn(sequence));
    for (auto node = sequence.rbegin(); node != sequence.rend(); ++node) {
        (*node)->reshapeDrawable(*locked.context, *locked.controller);
    }
}

template <typename Backend>
void NodeTree<Backend>::reshapeLevels(Locator::IndexPathList const& paths, Locked const& locked) {
    if (paths.size() == 1) {
        // One prefix a level: the path's nodes, deepest first.
        Locator::IndexPath const& path = paths.front();
        for (std::size_t length = path.size(); length > 0; --length) {
            if (Node<Backend>* node = nodeAtPrefix(roots, path, length)) {
                node->reshapeDrawable(*locked.context, *locked.controller);
            }
        }
        return;
    }
    // Prefixes shared by several paths appear once in a level: {0, 2} and {0, 3} reshape two
    // children and then {0} once. Levels run from the deepest up.
    std::vector<std::unordered_set<Locator::IndexPath>> const levels = paths.levels();
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // Siblings do not depend on each other; the set's order does not matter.
        for (Locator::IndexPath const& prefix : *level) {
            if (Node<Backend>* node = nodeAt(prefix)) {
                node->reshapeDrawable(*locked.context, *locked.controller);
            }
        }
    }
}

template <typename Backend>
void NodeTree<Backend>::reshapeDrawableAlongPaths(Locator::IndexPathList const& paths) {
    ++changeCount;
    Locked const locked = lock();
    // All regions are recorded and all matrices set before the first reshape, so that a shared
    // ancestor is reshaped only after each of the listed nodes has its new matrix.
    for (Locator::IndexPath const& path : paths) {
        Sequence const sequence = sequenceAt(path);
        if (!sequence.empty()) {
            recordChange(sequence);
            sequence.back()->initialiseModelMatrix(*locked.controller, parentMatrixIn(sequence));
        }
    }
    reshapeLevels(paths, locked);
    for (Locator::IndexPath const& path : paths) {
        recordChange(sequenceAt(path));
    }
}

namespace {

// The matrix is set on the way down, as children multiply onto their parent's, and the shape on
// the way up, as a parent needs its children's finished shapes. One recursion serves both orders.
template <typename Backend>
void reshapeSubtree(Node<Backend>& node, Math::double4x4 const& parent, Renderer::Context<Backend>& context,
                    Solver::SolverController& controller) {
    node.initialiseModelMatrix(controller, parent);
    for (Node<Backend>& child : node.children) {
        reshapeSubtree(child, node.modelMatrix, context, controller);
    }
    node.reshapeDrawable(context, controller);
}

} // namespace

template <typename Backend>
void NodeTree<Backend>::reshapeDrawableSubtrees(Locator::IndexPathList const& paths,
                                                std::optional<Matrix> const& parent) {
    ++changeCount;
    Locked const locked = lock();
    for (Locator::IndexPath const& path : paths) {
        Sequence const sequence = sequenceAt(path);
        if (sequence.empty()) {
            continue;
        }
        recordChange(sequence);
        // A given parent matrix applies to every listed path; without it each subtree starts from
        // the current matrix of its own parent.
        reshapeSubtree(*sequence.back(), parent ? *parent : parentMatrixOf(path), *locked.context,
                       *locked.controller);
        recordChange(sequence);
    }
    reshapeLevels(paths.filter([](Locator::IndexPath const& path) { return !path.empty(); }), locked);
}

namespace {

// The general pass below for a batch of one parent path (a run of edits
// under one group), with the path's nodes found in one walk down: the
// parent's model matrix from its own parent's, then the nodes reshaped
// deepest first, which changes no node list. False, with nothing done, for
// the empty path and for paths deeper than the walk keeps, which take the
// general pass.
template <typename Backend>
[[nodiscard]] bool reshapeOneBatchedPath(NodeList<Node<Backend>>& roots, Locator::IndexPath const& path,
                                         Renderer::Context<Backend>& context, Solver::SolverController& controller) {
    constexpr std::size_t kept = 16;
    std::size_t const depth = path.size();
    if (depth == 0 || depth > kept) {
        return false;
    }
    std::array<Node<Backend>*, kept> nodes{};
    NodeList<Node<Backend>>* level = &roots;
    for (std::size_t i = 0; i < depth; ++i) {
        // Returning true also stops the caller from trying the general pass, which would find
        // nothing either.
        if (path[i] >= level->size()) {
            // As the general pass: a path that does not resolve reshapes nothing.
            return true;
        }
        nodes[i] = &(*level)[path[i]];
        level = &nodes[i]->children;
    }
    nodes[depth - 1]->initialiseModelMatrix(controller,
                                            depth == 1 ? Math::double4x4::identity() : nodes[depth - 2]->modelMatrix);
    for (std::size_t i = depth; i-- > 0;) {
        nodes[i]->reshapeDrawable(context, controller);
    }
    return true;
}

} // namespace

template <typename Backend>
void NodeTree<Backend>::reshapeBatchedPaths() {
    // The set is taken out of the tree first, so a throw while reshaping leaves no old paths
    // behind for the next batch.
    std::set<Locator::IndexPath> batched = std::exchange(batchedPaths, {});
    if (batched.empty()) {
        return;
    }
    ++changeCount;
    Locked const locked = lock();
    if (batched.size() == 1 && reshapeOneBatchedPath(roots, *batched.begin(), *locked.context, *locked.controller)) {
        if (BatchedNode& spare = spareBatchedNode(); spare.empty()) {
            spare = batched.extract(batched.begin());
        }
        return;
    }
    Locator::IndexPathList reshaped;
    // The set's order puts {0} before {0, 2}, so a parent's matrix is renewed before a listed
    // descendant reads it. Paths that no longer resolve, and the empty path of edited roots, are
    // dropped.
    for (Locator::IndexPath const& path : batched) {
        Sequence const sequence = sequenceAt(path);
        if (!sequence.empty()) {
            sequence.back()->initialiseModelMatrix(*locked.controller, parentMatrixIn(sequence));
            reshaped.push_back(path);
        }
    }
    reshapeLevels(reshaped, locked);
}

// ---- Clean-up and flattening ----------------------------------------------

namespace {

template <typename Backend>
void releaseSubtree(Node<Backend>& node) {
    for (Node<Backend>& child : node.children) {
        releaseSubtree(child);
    }
    node.textureSize = {0, 0, 0};
    node.scalarTexture = typename Backend::Texture();
    node.colorTexture = typename Backend::Texture();
    node.set(NodeFlag::changed);
    node.cleanupContent();
    node.set(NodeFlag::changed);
    if (node.attachment) {
        node.attachment->cleanupDrawable(node);
    }
}

// The reference stays the same through the whole subtree while the accumulated matrix grows by
// each group's transform. With a reference shifted by 100, a group by 10 and a leaf by 5, the leaf
// is reached with 110, ends at 115, and gets 15 as its own shift. A node must come before its
// children, which need the matrix it returns.
template <typename Backend>
void flattenSubtree(Node<Backend>& node, Solver::SolverController& controller, Math::double4x4 const& reference,
                    Math::double4x4 const& accumulated) {
    Math::double4x4 const passed = node.flattenTransform(controller, reference, accumulated);
    for (Node<Backend>& child : node.children) {
        flattenSubtree(child, controller, reference, passed);
    }
}

} // namespace

template <typename Backend>
void NodeTree<Backend>::cleanupDrawableSubtree(Locator::IndexPath const& path) {
    ++changeCount;
    Sequence const sequence = sequenceAt(path);
    if (sequence.empty()) {
        return;
    }
    recordChange(sequence);
    releaseSubtree(*sequence.back());
    // The drawing walk skips an unchanged node together with its subtree, so each ancestor must be
    // marked too, or the released nodes would not be reached again.
    for (Node<Backend>* node : sequence) {
        node->set(NodeFlag::changed);
    }
}

template <typename Backend>
void NodeTree<Backend>::flattenTransformSubtree(Locator::IndexPath const& path) {
    ++changeCount;
    Sequence const sequence = sequenceAt(path);
    if (sequence.empty()) {
        return;
    }
    Locked const locked = lock();
    Matrix m = Matrix::identity();
    // Brings the matrices above the target up to date from the root down, without changing the
    // transforms of those ancestors. The result serves as both reference and starting
    // accumulation; for a root it is the identity.
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
        sequence[i]->initialiseModelMatrix(*locked.controller, m);
        m = sequence[i]->modelMatrix;
    }
    flattenSubtree(*sequence.back(), *locked.controller, m, m);
}

// ---- Queries --------------------------------------------------------------

template <typename Backend>
std::vector<VisibleNode<Backend>> NodeTree<Backend>::getVisible(Locator::IndexPathList const& paths) {
    std::vector<VisibleNode<Backend>> visible;
    for (Locator::IndexPath const& path : paths) {
        Sequence const sequence = sequenceAt(path);
        if (sequence.empty()) {
            continue;
        }
        float opacity = 1.0f;
        bool shown = true;
        for (Node<Backend> const* node : sequence) {
            // Each node's own opacity is tested, not the product so far; one hidden ancestor drops
            // the path. Two levels of 0.5 give 0.25.
            if (!node->compositing.visible || negligibleOpacity(node->compositing.opacity)) {
                shown = false;
                break;
            }
            opacity *= node->compositing.opacity;
        }
        if (shown) {
            visible.push_back(VisibleNode<Backend>{sequence.back(), opacity});
        }
    }
    return visible;
}

template <typename Backend>
Locator::IndexPathList NodeTree<Backend>::inverseRootPaths(Locator::IndexPathList const& paths) const {
    std::vector<bool> used(roots.size(), false);
    for (Locator::IndexPath const& path : paths) {
        // The cast is there because nodeAt is not const, though it only reads. Its null for the
        // empty path also guards the call to front(). With three roots and the path {1, 0} the
        // result is {0} and {2}; if {1, 0} does not resolve, root 1 is listed as well.
        if (const_cast<NodeTree*>(this)->nodeAt(path) != nullptr) {
            used[path.front()] = true;
        }
    }
    Locator::IndexPathList result;
    for (std::size_t r = 0; r < roots.size(); ++r) {
        if (!used[r]) {
            result.push_back(Locator::IndexPath{r});
        }
    }
    return result;
}

// ---- Batches --------------------------------------------------------------

template <typename Backend>
ReshapeBatch<Backend>::ReshapeBatch(NodeTree<Backend>& tree) noexcept : tree_(&tree) {
    ++tree.batchDepth;
}

// The tree pointer is cleared first, so a second call, or the destructor after a throw, does not
// lower the depth again. For nested batches the depth goes from 2 to 1 with no work, and the
// reshape runs on reaching 0.
template <typename Backend>
void ReshapeBatch<Backend>::end() {
    if (tree_ == nullptr) {
        return;
    }
    NodeTree<Backend>& tree = *std::exchange(tree_, nullptr);
    if (--tree.batchDepth == 0) {
        tree.reshapeBatchedPaths();
    }
}

template <typename Backend>
ReshapeBatch<Backend>::~ReshapeBatch() {
    // Destructors are noexcept by default, so an error that left this one would end the program.
    // Call end() directly where the error must be handled.
    try {
        end();
    } catch (std::exception const& error) {
        Foundation::Debug::Error(TARVO_DEBUG_ERROR, "Reshaping the batched nodes failed: ", error.what(), '\n');
    } catch (...) {
        Foundation::Debug::Error(TARVO_DEBUG_ERROR, "Reshaping the batched nodes failed.\n");
    }
}

// The member definitions live in this source file, so other units can link only against the
// backend instantiated here; the header declares the two classes extern to match.
template class NodeTree<Foundation::GPU::DefaultBackend>;
template class ReshapeBatch<Foundation::GPU::DefaultBackend>;
template void modifyNodeAlong<Foundation::GPU::DefaultBackend>(
    NodeTree<Foundation::GPU::DefaultBackend>&, NodeTree<Foundation::GPU::DefaultBackend>::Sequence const&,
    Data::PageLayer&, Locator::IndexPath const&, bool);

} // namespace TarvoCore::Graphics::Document::Nodes
