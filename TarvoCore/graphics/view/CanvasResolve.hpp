#pragma once
// The canvas resolve: one compute job that composes the canvas content, the
// colour HUD and the monochrome HUD (each HUD from its static slice 0 and
// its interactive slice 1) into the canvas texture the client displays,
// applying the colour proofing matrix on the way.
//
//   View::resolveCanvas(*view, dispatcher.postprocess);   // after the passes
//   View::ResolveArguments a = View::Detail::makeResolveArguments(formats, matrix, value);
//
// Kernel bindings ("resolveCanvas"): bytes 0 `rgbToXyz`, 1 `xyzToRgb` (48
// bytes each: three columns of three floats, each padded to 16 bytes), 2
// `whitePoint` (12 bytes), 3 `proofingMatrix` (48), 4 `proofingFlag` (1);
// textures 5 content, 6 colour HUD, 7 monochrome HUD, 8 canvas. One thread
// per canvas pixel, in threadgroups as wide as the pipeline's execution
// width and as tall as its thread limit allows.
//
// `resolveCanvas` throws std::bad_weak_ptr when the view's render context is
// gone; it relies on the three descriptors' colour attachments, which
// `reshape` always makes.

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/RenderPass.hpp"
#include "TarvoCore/graphics/view/ColorProofing.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace TarvoCore::Graphics::View {

// A 3 x 3 matrix as the kernel takes it: column k (the weights colour
// channel k contributes, row k of our row-vector form) in floats 4k .. 4k+2.
using PackedMatrix3 = std::array<float, 12>;

struct ResolveArguments {
    PackedMatrix3 rgbToXyz{};
    PackedMatrix3 xyzToRgb{};
    std::array<float, 3> whitePoint{};
    PackedMatrix3 proofingMatrix{};
    std::uint8_t proofingFlag = 0;
};

namespace Detail {

[[nodiscard]] constexpr PackedMatrix3 packMatrix(const Matrix3& m) noexcept {
    PackedMatrix3 packed{};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t j = 0; j < 3; ++j) {
            packed[4 * k + j] = static_cast<float>(m(k, j));
        }
    }
    return packed;
}

// The arguments of a resolve: the working space's matrices and white from
// the pixel formats, the proofing matrix and whether the value limits the
// gamut.
[[nodiscard]] inline ResolveArguments makeResolveArguments(const Renderer::PixelFormats& formats,
                                                           const Matrix3& proofingMatrix,
                                                           std::uint32_t colorProofing) noexcept {
    ResolveArguments arguments;
    arguments.rgbToXyz = packMatrix(formats.toXYZ);
    arguments.xyzToRgb = packMatrix(formats.fromXYZ);
    for (std::size_t i = 0; i < 3; ++i) {
        arguments.whitePoint[i] = static_cast<float>(formats.whitePoint[i]);
    }
    arguments.proofingMatrix = packMatrix(proofingMatrix);
    arguments.proofingFlag = isGamutProofing(colorProofing) ? 1 : 0;
    return arguments;
}

// The threadgroup of a pipeline: its execution width by as many rows as
// its thread limit allows (at least 1 x 1).
template <typename Pipeline>
[[nodiscard]] std::array<std::uint32_t, 2> resolveThreadgroup(const Pipeline& pipeline) noexcept {
    const std::uint32_t width = std::max<std::uint32_t>(1, pipeline.threadExecutionWidth());
    const std::uint32_t height = std::max<std::uint32_t>(1, pipeline.maximumTotalThreadsPerThreadgroup() / width);
    return {width, height};
}

} // namespace Detail

// Appends the resolve to the pass, holding the pipeline, the three source
// textures and the canvas texture as they are now.
template <typename Backend, typename DocumentController>
void resolveCanvas(const ViewController<Backend, DocumentController>& view, Renderer::RenderPass<Backend>& pass) {
    const auto renderContext = view.context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    const ResolveArguments arguments =
        Detail::makeResolveArguments(renderContext->pixelFormats, view.proofingMatrix, view.colorProofing);
    pass.addCompute([arguments, pipeline = renderContext->pipelines.resolveCanvas,
                     content = view.contentPassDescriptor.colorAttachments.at(0).texture,
                     colorHud = view.colorHudPassDescriptor.colorAttachments.at(0).texture,
                     monochromeHud = view.monochromeHudPassDescriptor.colorAttachments.at(0).texture,
                     canvas = view.canvasTexture](const typename Backend::ComputeCommandEncoder& encoder) {
        const std::string label = pipeline.label();
        encoder.pushDebugGroup(label.empty() ? std::string("Resolve Canvas") : label);
        encoder.setComputePipeline(pipeline);
        encoder.setBytes(arguments.rgbToXyz.data(), sizeof arguments.rgbToXyz, 0);
        encoder.setBytes(arguments.xyzToRgb.data(), sizeof arguments.xyzToRgb, 1);
        encoder.setBytes(arguments.whitePoint.data(), sizeof arguments.whitePoint, 2);
        encoder.setBytes(arguments.proofingMatrix.data(), sizeof arguments.proofingMatrix, 3);
        encoder.setBytes(&arguments.proofingFlag, sizeof arguments.proofingFlag, 4);
        encoder.setTexture(content, 5);
        encoder.setTexture(colorHud, 6);
        encoder.setTexture(monochromeHud, 7);
        encoder.setTexture(canvas, 8);
        const auto group = Detail::resolveThreadgroup(pipeline);
        const auto size = canvas.size();
        encoder.dispatchThreads({static_cast<std::uint32_t>(std::max(size[0], 0)),
                                 static_cast<std::uint32_t>(std::max(size[1], 0)), 1},
                                {group[0], group[1], 1});
        encoder.popDebugGroup();
    });
}

} // namespace TarvoCore::Graphics::View
