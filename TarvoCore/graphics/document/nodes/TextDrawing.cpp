/*
 * Paints a text layer with the CPU into the memory behind the target texture. The region is
 * clipped to the texture first, and the raster origin is then shifted by the clipped amount so
 * that the visible text stays in place.
 */
#include "TarvoCore/graphics/document/nodes/TextDrawing.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/text/TextRaster.hpp"

#include <algorithm>
#include <cstring>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

template <typename Backend>
void drawTextRaster(NodeContent<Backend, Data::PageTextShape> const& content, NodeData<Backend> const& node,
                    RasterTarget<Backend> const& target) {
    namespace Text = Foundation::Text;
    if (!target.texture || !content.attributedString) {
        return;
    }
    typename Backend::Buffer const buffer = target.texture.buffer();
    auto const view = target.texture.view();
    if (!buffer || !view) {
        return;
    }
    Foundation::GPU::Common::PixelFormat const pixelFormat = Foundation::GPU::Software::toEnum(target.texture.pixelFormat());
    std::optional<Text::RasterFormat> const format = Text::rasterFormat(pixelFormat.type, pixelFormat.format);
    if (!format || format->bytesPerPixel() == 0) {
        return;
    }
    // The region, clipped to the texture.
    auto const extent = target.texture.size();
    Math::int2 const size = target.regionSize();
    // The far edges are summed in 64 bits, so a large origin plus size cannot overflow. Using x0
    // and y0 as lower bounds keeps each range from being negative: an origin of 300 in a texture
    // 256 wide gives x0 = x1 = 256, and nothing is drawn.
    std::int64_t const x0 = std::clamp<std::int64_t>(target.textureOrigin[0], 0, extent[0]);
    std::int64_t const y0 = std::clamp<std::int64_t>(target.textureOrigin[1], 0, extent[1]);
    std::int64_t const x1 = std::clamp<std::int64_t>(std::int64_t{target.textureOrigin[0]} + size[0], x0, extent[0]);
    std::int64_t const y1 = std::clamp<std::int64_t>(std::int64_t{target.textureOrigin[1]} + size[1], y0, extent[1]);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    Text::RasterBuffer raster;
    raster.data = view.data + static_cast<std::uint64_t>(y0) * view.rowPitch +
                  static_cast<std::uint64_t>(x0) * format->bytesPerPixel();
    raster.width = static_cast<std::int32_t>(x1 - x0);
    raster.height = static_cast<std::int32_t>(y1 - y0);
    // The row step stays that of the whole texture even when the region is narrower, so each row
    // begins below the last one.
    raster.bytesPerRow = static_cast<std::size_t>(view.rowPitch);
    raster.format = *format;
    raster.type = pixelFormat.type;

    // Raster pixel p lands on region pixel p - origin (less the part of the
    // region clipped off the texture).
    Math::int2 const origin{static_cast<std::int32_t>(target.origin[0] + (x0 - target.textureOrigin[0])),
                            static_cast<std::int32_t>(target.origin[1] + (y0 - target.textureOrigin[1]))};
    Math::double4x4 const local = node.localMatrixAt(target.scale, origin);
    Text::TextRasterPlacement placement;
    // Copies 16 doubles in storage order, so both matrices must lay out their elements alike.
    std::memcpy(placement.localMatrix.data(), local.elements, sizeof(double) * 16);
    placement.scale = target.scale * content.textScale;
    placement.padding = content.padding;
    placement.verticalAlignment = content.verticalAlignment;
    Text::drawTextRaster(*content.attributedString, placement, raster);
    buffer.modifiedAll();
}

// The body is visible only in this source, so another backend needs its own instantiation here.
template void drawTextRaster(NodeContent<Foundation::GPU::DefaultBackend, Data::PageTextShape> const&,
                             NodeData<Foundation::GPU::DefaultBackend> const&,
                             RasterTarget<Foundation::GPU::DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
