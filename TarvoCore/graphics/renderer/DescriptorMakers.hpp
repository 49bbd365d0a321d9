#pragma once

// The repeated shapes of pipeline descriptor: compute kernels, the canvas
// quads, lines and segments mesh pipelines and the layer-compositing render
// pipelines. Every function comes from the function cache, with no
// specialised name, no constants and options 0; an empty function (already
// logged by the cache) is left empty in the descriptor.
//
//   auto kernel = Detail::makeKernelPipelineDescriptor(cache, "resolveCanvas", "Resolve Canvas");
//   auto compose = Detail::makeComposePipelineDescriptor(cache, format, "composeColorSourceFragment",
//                                                        Detail::BlendFactors{1, 5}, "Compose Color AboveOver");
//
// All fail only for exhausted memory.

#include "TarvoCore/graphics/renderer/FunctionCache.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace TarvoCore::Graphics::Renderer::Detail
{
    /// Fixed-function blend factors (0 zero, 1 one, 2 source colour, 3 one
    /// minus source colour, 4 source alpha, 5 one minus source alpha,
    /// 6 destination colour, 7 one minus destination colour, 8 destination
    /// alpha, 9 one minus destination alpha), the same for colour and alpha.
    struct BlendFactors
    {
        std::uint32_t source = 1;
        std::uint32_t destination = 0;

        [[nodiscard]] friend constexpr bool operator==(const BlendFactors&, const BlendFactors&) noexcept = default;
    };

    using ColorAttachment = Foundation::GPU::Common::RenderPipelineColorAttachmentDescriptor;

    /// All channels written, add, source alpha over one minus source alpha.
    [[nodiscard]] ColorAttachment alphaBlendedAttachment(const PixelFormat& format) noexcept;
    /// All channels written, blending off, factors one and zero.
    [[nodiscard]] ColorAttachment opaqueAttachment(const PixelFormat& format) noexcept;
    /// All channels written, add, the factors for colour and alpha alike.
    [[nodiscard]] ColorAttachment blendedAttachment(const PixelFormat& format, BlendFactors factors) noexcept;

    template <typename Backend>
    [[nodiscard]] typename Backend::Function makeShaderFunction(FunctionCache<Backend>& cache,
                                                                std::string_view shortName);

    template <typename Backend>
    [[nodiscard]] typename Backend::ComputePipelineDescriptor
    makeKernelPipelineDescriptor(FunctionCache<Backend>& cache, std::string_view kernel, std::string_view label);

    /// The shared canvas mesh descriptor over the two stages' short names.
    template <typename Backend>
    [[nodiscard]] typename Backend::MeshRenderPipelineDescriptor
    makeCanvasMeshPipelineDescriptor(FunctionCache<Backend>& cache, std::string_view mesh, std::string_view fragment,
                                     const PixelFormat& format, std::string_view label);

    template <typename Backend>
    [[nodiscard]] typename Backend::MeshRenderPipelineDescriptor
    makeDrawCanvasQuadsPipelineDescriptor(FunctionCache<Backend>& cache, const PixelFormat& format,
                                          std::string_view label)
    {
        return makeCanvasMeshPipelineDescriptor(cache, "drawCanvasQuadsMesh", "drawCanvasQuadsFragment", format,
                                                label);
    }

    template <typename Backend>
    [[nodiscard]] typename Backend::MeshRenderPipelineDescriptor
    makeDrawCanvasLinesPipelineDescriptor(FunctionCache<Backend>& cache, const PixelFormat& format,
                                          std::string_view label)
    {
        return makeCanvasMeshPipelineDescriptor(cache, "drawCanvasLinesMesh", "drawCanvasSegmentsFragment", format,
                                                label);
    }

    template <typename Backend>
    [[nodiscard]] typename Backend::MeshRenderPipelineDescriptor
    makeDrawCanvasSegmentsPipelineDescriptor(FunctionCache<Backend>& cache, const PixelFormat& format,
                                             std::string_view label)
    {
        return makeCanvasMeshPipelineDescriptor(cache, "drawCanvasSegmentsMesh", "drawCanvasSegmentsFragment",
                                                format, label);
    }

    /// The standard render settings over composeLayerVertex and the fragment;
    /// without factors, blending is off and the fragment composes itself.
    template <typename Backend>
    [[nodiscard]] typename Backend::RenderPipelineDescriptor
    makeComposePipelineDescriptor(FunctionCache<Backend>& cache, const PixelFormat& format,
                                  std::string_view fragment, std::optional<BlendFactors> factors,
                                  std::string_view label);

    using DefaultBackend = Foundation::GPU::DefaultBackend;
    extern template DefaultBackend::Function makeShaderFunction<DefaultBackend>(FunctionCache<DefaultBackend>&,
                                                                                std::string_view);
    extern template DefaultBackend::ComputePipelineDescriptor
    makeKernelPipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, std::string_view, std::string_view);
    extern template DefaultBackend::MeshRenderPipelineDescriptor
    makeCanvasMeshPipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, std::string_view,
                                                     std::string_view, const PixelFormat&, std::string_view);
    extern template DefaultBackend::RenderPipelineDescriptor
    makeComposePipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, const PixelFormat&,
                                                  std::string_view, std::optional<BlendFactors>, std::string_view);
} // namespace TarvoCore::Graphics::Renderer::Detail
