#pragma once

// Every GPU pipeline the renderer uses, compiled together when a render
// context is built and never changed afterwards: 52 single pipelines and
// four stores keyed by alpha compositing mode (0 Clear ... 11 XOR).
//
//   Pipelines<Backend> pipelines(device, library, pixelFormats);
//   if (auto found = pipelines.composeMask.find(3); found != pipelines.composeMask.end()) ...
//
// Construction never fails for a pipeline: one that cannot be made is logged
// (by the function cache or the device) and its member stays empty, or its
// store has no entry for that mode; users treat both as no pipeline. A device
// outside the Apple7 family gets one warning, and everything is still
// requested. The device's maximise-concurrent-compilation setting is on while
// the batch compiles and restored afterwards.

#include "TarvoCore/graphics/renderer/PipelineStore.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace TarvoCore::Graphics::Renderer
{
    /// The alpha compositing modes by value, as pipeline labels spell them.
    inline constexpr std::array<std::string_view, 12> compositingModeNames = {
        "Clear",       "AboveOnly",   "BelowOnly",    "AboveOver",    "BelowOver", "AboveInside",
        "BelowInside", "AboveOutside", "BelowOutside", "AboveAtop",   "BelowAtop", "XOR",
    };

    template <typename Backend>
    class Pipelines
    {
    public:
        using RenderPipeline = typename Backend::RenderPipeline;
        using ComputePipeline = typename Backend::ComputePipeline;
        using Store = PipelineStore<RenderPipeline>;

        /// Every member empty.
        Pipelines() noexcept = default;
        /// Compiles everything; returns once every pipeline is done. Fails
        /// only for exhausted memory.
        Pipelines(const typename Backend::Device& device, const typename Backend::Library& library,
                  const PixelFormats& pixelFormats);

        // Canvas overlays.
        RenderPipeline canvasContent;
        RenderPipeline canvasErrorFill;
        RenderPipeline canvasErrorBorder;
        RenderPipeline canvasGridGuides;
        RenderPipeline canvasGuideLines;
        RenderPipeline canvasGuideSegments;
        RenderPipeline canvasGuideQuads;
        RenderPipeline canvasHoverFill;
        RenderPipeline canvasBezierPath;
        RenderPipeline canvasBezierControlSegments;
        RenderPipeline canvasBezierSprites;
        RenderPipeline canvasCreationOrigin;
        RenderPipeline canvasCreationGuideLines;
        RenderPipeline canvasCreationGuideSegments;
        RenderPipeline canvasGradientRings;
        RenderPipeline canvasMarqueeFill;
        RenderPipeline canvasMarqueeBorder;
        RenderPipeline canvasSelection;
        RenderPipeline canvasSnappingLines;
        ComputePipeline resolveCanvas;
        RenderPipeline resolveMultisampleTexture;
        RenderPipeline clearMultisampleTexture;

        // Layer compositing.
        Store composeColor;
        RenderPipeline composeColorGeneral;
        Store composeMask;
        Store composeMaskIntoColor;
        RenderPipeline composeMaskIntoColorGeneral;
        Store materialSource;
        RenderPipeline materialGeneral;
        RenderPipeline materialSegment;

        // Shapes, fields, blurs and textures.
        ComputePipeline distanceSeed;
        ComputePipeline distanceClosingSeed;
        ComputePipeline distanceFlood;
        ComputePipeline distanceResolve;
        ComputePipeline fieldBatchSeed;
        ComputePipeline fieldBatchFlood;
        ComputePipeline fieldBatchResolve;
        ComputePipeline seedCacheCopy;
        ComputePipeline materialMask;
        ComputePipeline maskBlur;
        ComputePipeline stackBlur;
        ComputePipeline maskBlurReduce;
        ComputePipeline maskBlurExpand;
        ComputePipeline stackBlurReduce;
        ComputePipeline stackBlurExpand;
        RenderPipeline drawPathOutlineSeeds;
        ComputePipeline drawSuperellipseShape;
        ComputePipeline drawRectangleShape;
        ComputePipeline drawPolygramShape;
        ComputePipeline drawSuperellipseShapes;
        ComputePipeline drawRectangleShapes;
        ComputePipeline drawPolygramShapes;
        RenderPipeline drawPathShape;
        ComputePipeline colorPickTexture;
        ComputePipeline unpremultiplyTexture;
        ComputePipeline resampleTexture;
    };

    namespace Detail
    {
        struct BlendFactors;
        /// Fixed blend factors of a store's mode; none for a mode the store
        /// does not hold. Never throws.
        [[nodiscard]] const BlendFactors* composeColorFactors(std::uint64_t mode) noexcept;
        [[nodiscard]] const BlendFactors* composeMaskFactors(std::uint64_t mode) noexcept;
        [[nodiscard]] const BlendFactors* composeMaskIntoColorFactors(std::uint64_t mode) noexcept;
    } // namespace Detail

    extern template class Pipelines<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
