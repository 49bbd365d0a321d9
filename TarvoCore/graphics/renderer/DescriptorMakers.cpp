/*
 * Fills in pipeline descriptors for compute kernels, canvas meshes and layer compositing; it
 * creates no pipelines itself. The descriptor makers fetch their stages through
 * makeShaderFunction, and the render ones take their single colour attachment from helpers that
 * all start from blendedAttachment. What differs between pipelines of one shape is passed in as
 * names, format, factors and label.
 */
#include "TarvoCore/graphics/renderer/DescriptorMakers.hpp"

#include "TarvoCore/graphics/renderer/ShaderLibrary.hpp"

#include <string>

namespace TarvoCore::Graphics::Renderer::Detail
{
    namespace
    {
        constexpr Foundation::GPU::Common::ColorWriteMask allChannels{true, true, true, true};
        // Add gives source times its factor plus destination times its factor.
        constexpr std::uint32_t blendAdd = 0;
    } // namespace

    // Base of the other two attachment makers, so a change here reaches every render descriptor
    // made in this file. The one factor pair is written to both the colour and the alpha fields.
    ColorAttachment blendedAttachment(const PixelFormat& format, const BlendFactors factors) noexcept
    {
        ColorAttachment attachment;
        attachment.pixelFormat = format;
        attachment.writeMask = allChannels;
        attachment.blendingEnabled = true;
        attachment.alphaBlendOperation = blendAdd;
        attachment.rgbBlendOperation = blendAdd;
        attachment.sourceRGBBlendFactor = factors.source;
        attachment.sourceAlphaBlendFactor = factors.source;
        attachment.destinationRGBBlendFactor = factors.destination;
        attachment.destinationAlphaBlendFactor = factors.destination;
        return attachment;
    }

    // Factors 4 and 5 scale the source colour by its alpha here, so the fragment should return
    // colour not yet multiplied by alpha. For example, source 0.8 with alpha 0.5 over 0.2 gives
    // 0.8 * 0.5 + 0.2 * 0.5 = 0.5.
    ColorAttachment alphaBlendedAttachment(const PixelFormat& format) noexcept
    {
        return blendedAttachment(format, BlendFactors{4, 5});
    }

    // Takes the format and write mask from the blended form, then switches blending off. Factors 1
    // and 0 describe the same outcome, source * 1 + destination * 0, so the fragment's output
    // replaces the target either way.
    ColorAttachment opaqueAttachment(const PixelFormat& format) noexcept
    {
        ColorAttachment attachment = blendedAttachment(format, BlendFactors{1, 0});
        attachment.blendingEnabled = false;
        return attachment;
    }

    // The one place where a short name becomes the library's function name. Callers pass short
    // names; passing a name already converted would convert it twice.
    template <typename Backend>
    typename Backend::Function makeShaderFunction(FunctionCache<Backend>& cache, const std::string_view shortName)
    {
        return cache.makeFunction(Foundation::GPU::Common::FunctionDescriptor{ShaderLibrary::functionName(shortName)});
    }

    template <typename Backend>
    typename Backend::ComputePipelineDescriptor makeKernelPipelineDescriptor(FunctionCache<Backend>& cache,
                                                                             const std::string_view kernel,
                                                                             const std::string_view label)
    {
        typename Backend::ComputePipelineDescriptor descriptor;
        // The label is copied, so the view's storage need not outlive the call.
        descriptor.label = std::string(label);
        descriptor.computeFunction = makeShaderFunction(cache, kernel);
        // False makes no promise about the threadgroup sizes used at dispatch. Under Metal's
        // rules, setting it to true would oblige every dispatch of these kernels to use a multiple
        // of the execution width.
        descriptor.threadgroupSizeIsMultipleOfThreadExecutionWidth = false;
        descriptor.maximumTotalThreadsPerThreadgroup = 0;
        descriptor.maximumCallStackDepth = 1;
        return descriptor;
    }

    // Both stages and the label vary per pipeline, while the blend is fixed to source alpha over,
    // so the fragments used here share the rule that their colour is not premultiplied.
    template <typename Backend>
    typename Backend::MeshRenderPipelineDescriptor
    makeCanvasMeshPipelineDescriptor(FunctionCache<Backend>& cache, const std::string_view mesh,
                                     const std::string_view fragment, const PixelFormat& format,
                                     const std::string_view label)
    {
        typename Backend::MeshRenderPipelineDescriptor descriptor;
        descriptor.label = std::string(label);
        descriptor.meshFunction = makeShaderFunction(cache, mesh);
        descriptor.fragmentFunction = makeShaderFunction(cache, fragment);
        // One sample per pixel: a pass that uses the pipeline needs a single-sampled target whose
        // format equals the attachment's.
        descriptor.rasterSampleCount = 1;
        descriptor.rasterizationEnabled = true;
        descriptor.maximumVertexAmplificationCount = 1;
        descriptor.colorAttachments.push_back(alphaBlendedAttachment(format));
        return descriptor;
    }

    // Every compositing pipeline shares one vertex stage, so a fragment passed here must accept
    // what composeLayerVertex outputs. The blend is decided by whether factors are present, not by
    // their values: passing {1, 0} still leaves blending enabled, and only an empty optional turns
    // it off.
    template <typename Backend>
    typename Backend::RenderPipelineDescriptor
    makeComposePipelineDescriptor(FunctionCache<Backend>& cache, const PixelFormat& format,
                                  const std::string_view fragment, const std::optional<BlendFactors> factors,
                                  const std::string_view label)
    {
        typename Backend::RenderPipelineDescriptor descriptor;
        descriptor.label = std::string(label);
        descriptor.vertexFunction = makeShaderFunction(cache, "composeLayerVertex");
        descriptor.fragmentFunction = makeShaderFunction(cache, fragment);
        descriptor.rasterSampleCount = 1;
        descriptor.rasterizationEnabled = true;
        descriptor.maximumVertexAmplificationCount = 1;
        // With {1, 5} the source counts as premultiplied: 0.3 with alpha 0.5 over 0.4 gives 0.3 +
        // 0.4 * 0.5 = 0.5. Without factors the target simply becomes 0.3, so a fragment that needs
        // the old colour has to read it itself.
        descriptor.colorAttachments.push_back(factors ? blendedAttachment(format, *factors) : opaqueAttachment(format));
        // Unspecified topology, power-of-two partitioning, factor 16 unscaled,
        // no control-point indices, constant step, clockwise winding.
        descriptor.inputPrimitiveTopology = 0;
        descriptor.tessellationPartitionMode = 0;
        descriptor.maximumTessellationFactor = 16;
        descriptor.tessellationFactorScaleEnabled = false;
        descriptor.tessellationControlPointIndexType = 0;
        descriptor.tessellationFactorStepFunction = 0;
        descriptor.tessellationOutputWindingOrder = 0;
        descriptor.maximumVertexCallStackDepth = 1;
        descriptor.maximumFragmentCallStackDepth = 1;
        return descriptor;
    }

    // The template bodies are visible only in this file and the header declares these instances
    // extern, so another backend needs its own instantiations here or its callers will not link.
    template DefaultBackend::Function makeShaderFunction<DefaultBackend>(FunctionCache<DefaultBackend>&,
                                                                         std::string_view);
    template DefaultBackend::ComputePipelineDescriptor
    makeKernelPipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, std::string_view, std::string_view);
    template DefaultBackend::MeshRenderPipelineDescriptor
    makeCanvasMeshPipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, std::string_view,
                                                     std::string_view, const PixelFormat&, std::string_view);
    template DefaultBackend::RenderPipelineDescriptor
    makeComposePipelineDescriptor<DefaultBackend>(FunctionCache<DefaultBackend>&, const PixelFormat&,
                                                  std::string_view, std::optional<BlendFactors>, std::string_view);
} // namespace TarvoCore::Graphics::Renderer::Detail
