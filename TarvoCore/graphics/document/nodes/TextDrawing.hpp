// A text layer's raster: its attributed string laid out and painted on the
// calling thread straight into the linear buffer behind the target texture
// (no upload), in the bitmap format the texture's pixel format gives.
//
//   Detail::drawTextRaster(content, node, target);
//
// The region of the target (its whole texture when the size is below 1,
// clipped to the texture) is cleared and drawn; the rest of the texture is
// left as it was. Placement: the node's local matrix at the target's origin
// and scale, text scaled by the target's scale times the content's text
// scale; padding, truncation and vertical alignment as Text::drawTextRaster
// states. The buffer is marked modified after drawing.
//
// Failure contract: nothing is reported. Without a texture, a string or a
// linear buffer nothing happens; a pixel format outside the raster table
// leaves the buffer as it was. Never throws except for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/nodes/NodeContent.hpp"
#include "TarvoCore/graphics/document/nodes/NodeData.hpp"
#include "TarvoCore/graphics/document/nodes/RasterTarget.hpp"

namespace TarvoCore::Graphics::Document::Nodes::Detail {

template <typename Backend>
void drawTextRaster(NodeContent<Backend, Data::PageTextShape> const& content, NodeData<Backend> const& node,
                    RasterTarget<Backend> const& target);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
