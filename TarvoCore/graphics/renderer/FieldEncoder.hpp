#pragma once

// The GPU work of one material field as jobs of a render pass: the mask
// jobs of masked layers, separable anisotropic Gaussian blurs of masks and
// stacks (reduced, blurred and expanded again for large blurs), the segment
// render jobs of the stacks and the canvas render job.
//
//   Detail::FieldEncoder<Backend> encoder{context, pass, draw, textures, size, origin};
//   encoder.encodeBlur(Detail::BlurKind::Mask, blur, masks, temporary, masks, 0);
//
// A blur of covariance [[xx, xy], [xy, yy]] runs as a horizontal pass and a
// pass along (xy, yy) / |(xy, yy)|. When the smaller standard deviation is
// 8 pixels or more, the grid is first box-reduced by a power of two g (2 to
// 256, aligned to the target's pixel grid through `origin`), blurred with
// the variances less g^2/4, and expanded with a tent filter: the box adds
// (g^2 - 1)/12 and the tent g^2/6 + 1/12, g^2/4 together.
//
// Every job captures what it uses by value. A job whose pipeline is missing
// is not added. Fails only for exhausted memory.

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/RenderPass.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    struct MaterialSegmentTextures
    {
        typename Backend::Texture interior;
        typename Backend::Texture exterior;
        typename Backend::Texture blurredInterior;
        typename Backend::Texture blurredExterior;
    };

    template <typename Backend>
    struct MaterialFieldTextures
    {
        typename Backend::Texture blurredMasks;
        typename Backend::Texture maskBlurTemporary;
        typename Backend::Texture canvas;
        typename Backend::Texture stackBlurTemporary;
        std::vector<MaterialSegmentTextures<Backend>> stacks;
    };

    namespace Detail
    {
        enum class BlurKind : std::uint32_t
        {
            Mask = 0,
            Stack = 1,
        };

        struct BlurPass
        {
            Shader::Float2 direction{1.0f, 0.0f};
            float sigma = 0.0f;
        };

        /// How one blur runs: its two passes, the regions they write at full
        /// resolution, or the reduction factor, phase and reduced size.
        struct BlurPlan
        {
            BlurPass first;
            BlurPass second;
            /// 1 at full resolution, else 2 to 256.
            std::int32_t factor = 1;
            int2 origin1{};
            int2 size1{};
            int2 origin2{};
            int2 size2{};
            int2 phase{};
            int2 reducedSize{};
        };

        /// The plan of a blur over a field of `size` whose origin in the
        /// target's grid is `origin`. Never throws.
        [[nodiscard]] BlurPlan planBlur(const MaterialBlur& blur, int2 size, int2 origin) noexcept;

        /// The arguments of one pass: radius min(ceil(3 sigma), 1024), 0 for
        /// sigma <= 0.001; sigma at least 0.001. Never throws.
        [[nodiscard]] Shader::BlurPassArguments blurPassArguments(const BlurPass& pass, int2 size,
                                                                  std::int32_t sourceLayer,
                                                                  std::int32_t destinationLayer, int2 regionOrigin,
                                                                  int2 regionSize) noexcept;

        /// The threadgroup memory of a blur pass: 4 (2 radius + 1) bytes
        /// brought up to a multiple of 16.
        [[nodiscard]] constexpr std::uint32_t blurWeightBytes(std::int32_t radius) noexcept
        {
            return static_cast<std::uint32_t>((8 * static_cast<std::int64_t>(radius) + 19) / 16 * 16);
        }

        template <typename Backend>
        struct FieldEncoder
        {
            using Texture = typename Backend::Texture;

            const Context<Backend>& context;
            RenderPass<Backend>& pass;
            const ComposeDraw<Backend>& draw;
            const MaterialFieldTextures<Backend>& textures;
            int2 size{};
            int2 origin{};

            /// Blurs array layer `layer` of `source` into the same layer of
            /// `destination` (which may be `source`), with layer 0 of
            /// `temporary` as scratch.
            void encodeBlur(BlurKind kind, const MaterialBlur& blur, const Texture& source, const Texture& temporary,
                            const Texture& destination, std::int32_t layer) const;
            void encodeBlurPass(BlurKind kind, const BlurPass& blurPass, int2 gridSize, const Texture& source,
                                std::int32_t sourceLayer, const Texture& destination, std::int32_t destinationLayer,
                                int2 regionOrigin, int2 regionSize) const;
            void encodeBlurResample(BlurKind kind, bool reduce, const Shader::BlurResampleArguments& arguments,
                                    const Texture& source, const Texture& destination) const;
            /// The mask of material layer `layer` into array layer `index` of
            /// the masks texture.
            void encodeMasks(const Shader::MaterialArguments& arguments, std::int32_t layer, std::int32_t index) const;
            /// The segment render job of one stack: the draw (a segment draw)
            /// into the stack's interior and exterior textures.
            void encodeSegments(int2 stackSize, const Texture& interior, const Texture& exterior) const;
        };

        /// The canvas render job: the draws, in order, on the descriptor.
        template <typename Backend>
        void encodeMaterialCanvas(const Context<Backend>& context, RenderPass<Backend>& pass,
                                  const Foundation::GPU::Common::RenderPassDescriptor<Backend>& descriptor,
                                  std::vector<ComposeDraw<Backend>> draws, const std::string& label);

        /// Adds one compute job bracketed in a debug group and sets the
        /// pass's barrier (unless suppressed); nothing without a pipeline.
        template <typename Backend, typename Bind>
        void addComputeJob(RenderPass<Backend>& pass, const std::string& label,
                           const typename Backend::ComputePipeline& pipeline, Bind bind)
        {
            if (!pipeline)
                return;
            pass.addCompute([label, pipeline, bind = std::move(bind)](
                                const typename Backend::ComputeCommandEncoder& encoder) mutable {
                encoder.pushDebugGroup(label);
                encoder.setComputePipeline(pipeline);
                bind(encoder, pipeline);
                encoder.popDebugGroup();
            });
            if (!pass.barrierSuppressed)
                pass.computeBarrier = true;
        }

        /// Threads per threadgroup of a pipeline: (width, maximum / width, 1).
        template <typename Pipeline>
        [[nodiscard]] auto threadgroupShape(const Pipeline& pipeline) noexcept
        {
            const std::uint32_t width = std::max<std::uint32_t>(pipeline.threadExecutionWidth(), 1);
            const std::uint32_t height = std::max<std::uint32_t>(pipeline.maximumTotalThreadsPerThreadgroup() / width, 1);
            return std::array<std::uint32_t, 3>{width, height, 1};
        }
    } // namespace Detail

    extern template struct Detail::FieldEncoder<DefaultBackend>;
    extern template void Detail::encodeMaterialCanvas<DefaultBackend>(
        const Context<DefaultBackend>&, RenderPass<DefaultBackend>&,
        const Foundation::GPU::Common::RenderPassDescriptor<DefaultBackend>&, std::vector<ComposeDraw<DefaultBackend>>,
        const std::string&);
} // namespace TarvoCore::Graphics::Renderer
