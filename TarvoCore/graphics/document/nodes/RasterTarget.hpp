// The region of a texture that a node's raster operations draw into: a tile,
// an atlas slot, or (for direct drawing) the node's own texture.
//
//   Nodes::RasterTarget<Backend> target{.texture = atlas, .origin = {120, 40}, .scale = 2.0,
//                                       .textureOrigin = {256, 0}, .size = {64, 64}};
//   target.regionSize()      // (64, 64); the whole texture when a size is below 1
//
// Raster pixel p of the region (p in [origin, origin + region size)) is
// written to texture pixel p − origin + textureOrigin. `coverageTexture` is
// the path shape's second texture and null for every other caller. The
// default state holds no texture.
#pragma once

#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Graphics::Document::Nodes {

template <typename Backend>
struct RasterTarget {
    typename Backend::Texture texture{};
    typename Backend::Texture coverageTexture{};
    // Raster-space position (pixels at `scale`) of the region's first pixel.
    Foundation::Math::int2 origin{};
    double scale = 1.0;
    // The pixel of `texture` at which `origin` lands.
    Foundation::Math::int2 textureOrigin{};
    // When either component is below 1 the region is the whole texture.
    Foundation::Math::int2 size{};

    // The region's size in pixels: `size`, or the texture's width and height
    // (zeros without a texture). Never throws.
    [[nodiscard]] Foundation::Math::int2 regionSize() const noexcept {
        if (size[0] >= 1 && size[1] >= 1) {
            return size;
        }
        auto const extent = texture.size();
        return Foundation::Math::int2{extent[0], extent[1]};
    }
};

// Which analytic record a shape node draws with.
enum class RasterShapeKind : std::uint32_t {
    None = 0,
    Rectangle = 1,
    Superellipse = 2,
    Polygram = 3,
};

} // namespace TarvoCore::Graphics::Document::Nodes
