// The box that drawing a node's subtree touches, in raster pixels at scale 1,
// as the node tree's change recording reads it.
//
//   Nodes::Detail::DrawnBounds b = Nodes::Detail::drawnBoundsOf(node);
//   if (b.valid) { b.bounds[0] ... b.bounds[3] }   // x0, y0, x1, y1 (x1, y1 exclusive)
//   b.extendsToParent                              // the change reaches the parent's whole box
//
// The node's own box (when its truncated raster size is positive), widened
// by its material's margin; `extendsToParent` when an unbounded material
// draws straight into the parent, or when a non-shape node's alpha mode
// changes the backdrop outside its coverage; then the union with every
// child's (an in-place root's children instead, for included documents).
//
// Failure contract: never throws except what the attachment throws;
// integer sums saturate.
#pragma once

#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <array>
#include <cstdint>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

struct DrawnBounds {
    std::array<std::int32_t, 4> bounds{};
    bool valid = false;
    bool extendsToParent = false;
};

template <typename Backend>
[[nodiscard]] DrawnBounds drawnBoundsOf(Node<Backend> const& node);

extern template DrawnBounds drawnBoundsOf<Foundation::GPU::DefaultBackend>(
    Node<Foundation::GPU::DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
