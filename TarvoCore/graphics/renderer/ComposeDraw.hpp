#pragma once

// Compose draws: one rectangle-shaped draw that composes a layer into a
// target (a colour layer, a mask layer, a mask into colour, or a material
// filling a layer). The node tree and the render plan fill ComposeDraw
// records; encodeComposeDraws chooses each draw's pipeline, binds its
// arguments, buffers, textures and samplers by the shader library's slot
// numbers and draws one four-vertex strip per draw.
//
//   auto pass = makeComposeRenderPassDescriptor<Backend>(target, true);
//   auto encoder = commandBuffer.makeRenderCommandEncoder(pass);
//   std::vector<ComposeDraw<Backend>> draws(1);
//   draws[0].kind = 3;                         // material
//   draws[0].rect = {{0, 0}, {256, 256}};
//   draws[0].resources = makeMaterialResources(*context, compiled, "Paint");
//   encodeComposeDraws(*context, encoder, draws);
//
// Draws that cannot draw (an empty rectangle, no pipeline, a material draw
// without resources or layers, a mask draw whose alpha mode has no pipeline)
// are skipped silently; the rest of the list is still encoded. Fails only
// for exhausted memory.

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"
#include "TarvoCore/graphics/renderer/SeedDrawing.hpp"
#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    /// An integer rectangle in pixels.
    struct PixelRect
    {
        int2 origin{};
        int2 size{};
    };

    template <typename Backend>
    struct ComposeDraw
    {
        using Texture = typename Backend::Texture;

        /// 0 compose colour, 1 compose mask, 2 compose mask into colour, 3 material.
        std::uint32_t kind = 0;
        /// The viewport; a draw whose width or height is not above 0 is skipped.
        PixelRect rect;
        Texture sourceTexture;
        Texture coverageTexture;
        std::array<std::int32_t, 4> shapeBox{};
        std::array<std::byte, 16> paramsA{};
        /// Of a material draw: the offsets of its boundary and outline seed
        /// fields (the first two slot textures), two int32 each: target pixel
        /// p reads their texel p - offset.
        std::array<std::byte, 16> paramsB{};
        std::uint8_t transformed = 0;
        double4x4 transform = double4x4::identity();
        /// How a transformed source is read: Enum::ImageFilter, 0 Linear
        /// (bilinear between texel centres), 1 Nearest.
        std::uint32_t imageFilter = 0;
        std::int32_t layerTag = 0;
        /// Enum::AlphaCompositing (the key of the keyed pipeline stores) and
        /// Enum::ColorCompositing.
        std::uint32_t alpha = 3;
        std::uint32_t colorMode = 0;
        std::uint8_t legacy = 0;
        std::uint8_t flagB = 0;
        std::array<double, 2> paramsC{};
        std::shared_ptr<const MaterialResources<Backend>> resources;
        std::uint8_t readsCanvas = 0;
        std::int32_t generalMode = 0;
        Texture slot22Texture;
        int2 pixelOrigin{};
        std::shared_ptr<const std::vector<std::byte>> nodeRecords;
        /// 0 none, 1 rectangle, 2 superellipse, 3 polygon or star.
        std::int32_t shapeKind = 0;
        std::int32_t valueB = 0;
        int2 originB{};
        std::int32_t fieldMode = 0;
        Texture slot1Texture;
        Texture maskTexture;
        int2 fieldOrigin{};
        int2 fieldSize{};
        /// Material draws with a coverage texture: box B's first corner is the
        /// target pixel of coverage texel (0, 0), box C (x0, y0, x1, y1) the
        /// target pixels the coverage holds. An empty box C reads the
        /// coverage at the target pixel.
        std::array<std::int32_t, 4> boxB{};
        std::array<std::int32_t, 4> boxC{};
        /// Draws the outline seeds of the draw's shapes for the field stage
        /// (the render plan's outline-seed function); not read by the
        /// compose encoder.
        SeedDrawer<Backend> outline;
        std::shared_ptr<const void> outlineData;
        std::array<std::byte, 8> outlineValue{};
        std::shared_ptr<const std::vector<Shader::MaterialEnd>> ends;
        typename Backend::Buffer corners;
        std::int32_t cornerCount = 0;
        /// 0 no usable outline, 2 the outline is drawn as lines.
        std::int32_t outlineKind = 0;
        std::array<Texture, 3> slotTextures;
        /// The offsets of the end and close-end seed fields (the third slot
        /// texture and slot texture 22), as the seed offsets in paramsB;
        /// fragment bytes 9 of a draw with end seeds.
        std::array<std::int32_t, 4> endSeedOffsets{};
        Texture canvasTexture;
        std::array<Texture, 4> stackTextures;
        std::int32_t stackAfter = 0;
        std::int32_t stackUntil = 0;
        std::uint8_t segmentPass = 0;
    };

    /// The most outline ends a material draw binds.
    inline constexpr std::size_t materialEndLimit = 256;

    /// One colour attachment on `target` (level 0, slice 0), cleared to
    /// (0, 0, 0, 0) or loaded, and stored; no resolve, depth or stencil.
    template <typename Backend>
    [[nodiscard]] Foundation::GPU::Common::RenderPassDescriptor<Backend>
    makeComposeRenderPassDescriptor(const typename Backend::Texture& target, bool clear);

    /// The fragment arguments of a material draw; `draw.resources` must be set.
    template <typename Backend>
    [[nodiscard]] Shader::MaterialArguments makeMaterialArguments(const ComposeDraw<Backend>& draw,
                                                                  const PixelFormats& pixelFormats) noexcept;

    /// The fragment arguments of a colour, mask or mask-into-colour draw.
    template <typename Backend>
    [[nodiscard]] Shader::ComposeArguments makeComposeArguments(const ComposeDraw<Backend>& draw) noexcept;

    /// A copy of a draw with its pixel space moved by minus `origin`: its
    /// rectangle, shape box, boxes B and C, field origin, origin B and (of a
    /// material draw) its seed offsets move,
    /// its raster positions (pixel origin) and the texels its transform reads
    /// stay. Saturating; never throws but for exhausted memory.
    template <typename Backend>
    [[nodiscard]] ComposeDraw<Backend> movedComposeDraw(const ComposeDraw<Backend>& draw, int2 origin);

    /// Encodes the draws in list order into an open render encoder.
    template <typename Backend>
    void encodeComposeDraws(const Context<Backend>& context, const typename Backend::RenderCommandEncoder& encoder,
                            std::span<const ComposeDraw<Backend>> draws);

    extern template Foundation::GPU::Common::RenderPassDescriptor<DefaultBackend>
    makeComposeRenderPassDescriptor<DefaultBackend>(const DefaultBackend::Texture&, bool);
    extern template Shader::MaterialArguments
    makeMaterialArguments<DefaultBackend>(const ComposeDraw<DefaultBackend>&, const PixelFormats&) noexcept;
    extern template Shader::ComposeArguments
    makeComposeArguments<DefaultBackend>(const ComposeDraw<DefaultBackend>&) noexcept;
    extern template ComposeDraw<DefaultBackend> movedComposeDraw<DefaultBackend>(const ComposeDraw<DefaultBackend>&,
                                                                                 int2);
    extern template void encodeComposeDraws<DefaultBackend>(const Context<DefaultBackend>&,
                                                            const DefaultBackend::RenderCommandEncoder&,
                                                            std::span<const ComposeDraw<DefaultBackend>>);
} // namespace TarvoCore::Graphics::Renderer
