#pragma once
// Node tree edits for a caller that already holds the nodes along the path
// (NodeTree::sequenceAt), so that the path is not walked again.
//
//   auto const sequence = tree.sequenceAt(path);
//   ... change the layer of sequence.back() ...
//   Nodes::modifyNodeAlong(tree, sequence, layer, path, shown);   // as tree.modifyNode(layer, path, shown)
//
// The sequence must be the one of `path`, taken with no change to the node
// lists since (nodes never move while listed, so edits of the layers keep
// it valid).
//
// Failure contract: as NodeTree::modifyNode.

#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"

namespace TarvoCore::Graphics::Document::Nodes {

// What modifyNode does once it has found the path's nodes: the regions
// before and after, the rebinding (or rebuilding) and the parents' reshape
// (batched when a batch is open). Counting. The sequence must not be empty.
template <typename Backend>
void modifyNodeAlong(NodeTree<Backend>& tree, typename NodeTree<Backend>::Sequence const& sequence,
                     Data::PageLayer& layer, Locator::IndexPath const& path, bool shown);

extern template void modifyNodeAlong<Foundation::GPU::DefaultBackend>(
    NodeTree<Foundation::GPU::DefaultBackend>&, NodeTree<Foundation::GPU::DefaultBackend>::Sequence const&,
    Data::PageLayer&, Locator::IndexPath const&, bool);

} // namespace TarvoCore::Graphics::Document::Nodes
