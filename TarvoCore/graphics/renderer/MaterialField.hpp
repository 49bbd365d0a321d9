#pragma once

// What one material draw needs beyond its own pixels: a distance field of
// its outline or seeds, blurred masks of its masked layers and stacks of its
// layers that later layers blur (with the canvas below when they read it).
// Per draw, in order:
//
//   const auto layout = layoutMaterialField(draw, false, {{0, 0}, {w, h}});
//   const auto handles = declareMaterialField(allocator, layout, format, "Paint");
//   releaseMaterialField(allocator, handles);   // at the step the draw composes
//   allocator.compile(context);
//   const auto textures = resolveMaterialField(allocator, handles);
//   encodeMaterialField(context, pass, draw, layout, textures, &draws, "Paint", {0, 0});
//   // then encodeComposeDraws with the draw
//
// Missing textures are not errors: masks are skipped when either mask
// texture is missing, the canvas when there is no canvas texture or no list
// of draws, and the stack loop stops at the first stack missing a texture.
// Fails only for exhausted memory.

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"
#include "TarvoCore/graphics/renderer/RenderPass.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    struct MaterialFieldRect
    {
        int2 origin{};
        int2 size{};
    };

    struct MaterialFieldLayout
    {
        bool seedField = false;
        bool outlineField = false;
        bool outlineLines = false;
        bool hasEnds = false;
        bool closeEnds = false;
        bool hasMasks = false;
        std::uint8_t needsCanvas = 0;
        std::uint64_t maskCount = 0;
        std::uint64_t stackCount = 0;
        int2 origin{};
        int2 size{};
        std::int32_t range = 0;
        std::int32_t drawMode = 0;
    };

    struct MaterialSegmentHandles
    {
        std::uint64_t interior = noTransientTexture;
        std::uint64_t exterior = noTransientTexture;
        std::uint64_t blurredInterior = noTransientTexture;
        std::uint64_t blurredExterior = noTransientTexture;
    };

    struct MaterialFieldHandles
    {
        std::uint64_t blurredMasks = noTransientTexture;
        std::uint64_t maskBlurTemporary = noTransientTexture;
        std::uint64_t canvas = noTransientTexture;
        std::uint64_t stackBlurTemporary = noTransientTexture;
        std::vector<MaterialSegmentHandles> stacks;
    };

    /// The field a draw needs over the requested rectangle; all zero when
    /// none (drawMode may still be 2 for an analytic shape). Never throws.
    template <typename Backend>
    [[nodiscard]] MaterialFieldLayout layoutMaterialField(const ComposeDraw<Backend>& draw, bool forceField,
                                                          const MaterialFieldRect& rect) noexcept;

    namespace Detail
    {
        /// Whether a pair (0, 1), (2, 3), ... of the first 256 ends lies
        /// closer than 3 x width. Never throws.
        [[nodiscard]] bool hasCloseEnds(std::span<const Shader::MaterialEnd> ends, float width) noexcept;
    } // namespace Detail

    /// Declares the masks, canvas and stack textures, labelled after `label`.
    template <typename Backend>
    [[nodiscard]] MaterialFieldHandles declareMaterialField(TransientAllocator<Backend>& allocator,
                                                            const MaterialFieldLayout& layout,
                                                            Foundation::GPU::Common::PixelFormat format,
                                                            const std::string& label);

    /// Extends the masks and the last stack to the current step.
    template <typename Backend>
    void releaseMaterialField(TransientAllocator<Backend>& allocator, const MaterialFieldHandles& handles) noexcept;

    /// The textures of the handles, after the allocator's compile.
    template <typename Backend>
    [[nodiscard]] MaterialFieldTextures<Backend> resolveMaterialField(const TransientAllocator<Backend>& allocator,
                                                                      const MaterialFieldHandles& handles);

    /// Encodes masks, canvas, segments and blurs, and writes the field
    /// values and textures into the draw.
    template <typename Backend>
    void encodeMaterialField(const Context<Backend>& context, RenderPass<Backend>& pass, ComposeDraw<Backend>& draw,
                             const MaterialFieldLayout& layout, const MaterialFieldTextures<Backend>& textures,
                             const std::vector<ComposeDraw<Backend>>* draws, const std::string& label, int2 offset);

    extern template MaterialFieldLayout layoutMaterialField<DefaultBackend>(const ComposeDraw<DefaultBackend>&, bool,
                                                                            const MaterialFieldRect&) noexcept;
    extern template MaterialFieldHandles declareMaterialField<DefaultBackend>(TransientAllocator<DefaultBackend>&,
                                                                              const MaterialFieldLayout&,
                                                                              Foundation::GPU::Common::PixelFormat,
                                                                              const std::string&);
    extern template void releaseMaterialField<DefaultBackend>(TransientAllocator<DefaultBackend>&,
                                                              const MaterialFieldHandles&) noexcept;
    extern template MaterialFieldTextures<DefaultBackend>
    resolveMaterialField<DefaultBackend>(const TransientAllocator<DefaultBackend>&, const MaterialFieldHandles&);
    extern template void encodeMaterialField<DefaultBackend>(const Context<DefaultBackend>&,
                                                             RenderPass<DefaultBackend>&, ComposeDraw<DefaultBackend>&,
                                                             const MaterialFieldLayout&,
                                                             const MaterialFieldTextures<DefaultBackend>&,
                                                             const std::vector<ComposeDraw<DefaultBackend>>*,
                                                             const std::string&, int2);
} // namespace TarvoCore::Graphics::Renderer
