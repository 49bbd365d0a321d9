// Textures a node leaves to its first drawing. A material or material-layer
// node that no shown page built keeps a material preview, which only the
// preview drawing reads (a read of its colours or image draws it first); its
// reshapes record the raster size but make no texture while the size passes
// every check made before memory is asked for. The node's first drawing
// makes both textures at the recorded size, as a reshape would have made
// them then: fresh, labelled with the node's name. A size a reshape cannot
// take (over the device's limits, say) still fails at the reshape.
//
//   node.reshapeDrawable(context, solvers);           // textureSize recorded, no texture
//   Nodes::Detail::texturesDeferred(node)             // true
//   Nodes::Detail::makeDeferredTextures(node, context);  // made; textureFailed if memory ran out
//
// Runs on the thread that owns the node; never throws except for exhausted
// memory while formatting the label.
#pragma once

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/nodes/NodeNumbers.hpp"

#include <array>
#include <cstdint>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

// The integer extents of a raster box (its texture size): truncatedExtents,
// read straight off the diagonal when the 3×3 part has exact zeros off it
// (as every raster box the nodes make has), which is what the scale
// recovery answers for those.
[[nodiscard]] inline std::array<std::int32_t, 3> rasterExtentsOf(Math::double4x4 const& box) noexcept {
    if (box(0, 1) == 0.0 && box(0, 2) == 0.0 && box(1, 0) == 0.0 && box(1, 2) == 0.0 && box(2, 0) == 0.0 &&
        box(2, 1) == 0.0) {
        return {saturatingInt32(box(0, 0)), saturatingInt32(box(1, 1)), saturatingInt32(box(2, 2))};
    }
    return truncatedExtents(box);
}

// Whether the node's textures are owed: a material-tree node built for no
// shown page, whose recorded size is positive, not failed, and holding no
// texture yet.
template <typename Backend>
[[nodiscard]] bool texturesDeferred(Node<Backend> const& node) noexcept {
    return node.kind() <= materialKind && !node.has(NodeFlag::shown) && !node.has(NodeFlag::textureFailed) &&
           node.textureSize[0] > 0 && node.textureSize[1] > 0 && node.textureSize[2] > 0 && !node.colorTexture &&
           !node.scalarTexture;
}

// Makes the owed textures at the recorded size (see Node.cpp); nothing for a
// node that owes none. When they cannot be made, sets textureFailed and
// clears the size, as a reshape would have.
template <typename Backend>
void makeDeferredTextures(Node<Backend>& node, Renderer::Context<Backend>& context);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
