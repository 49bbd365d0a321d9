/*
 * Turns the work of a material field into jobs on a render pass, which run their bindings and
 * draws when the pass is encoded. A blur is first planned as plain numbers by planBlur; encodeBlur
 * then makes two compute jobs of the plan, or four when the grid is reduced, passing the image
 * between the scratch texture and the destination. These jobs must stay in order, as each reads
 * what the one before wrote. A mask takes one compute job, while segments and canvas become render
 * jobs that hand their draws to encodeComposeDraws.
 */
#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TarvoCore::Graphics::Renderer
{
    namespace Common = Foundation::GPU::Common;

    namespace
    {
        // Caps the half-width of the kernel and with it the weight memory of a pass: radius 1024
        // needs 4 * 2049 = 8196 bytes, which blurWeightBytes brings up to 8208.
        constexpr std::int32_t radiusLimit = 1024;

        // Two one-dimensional blurs whose covariances sum to the wanted matrix. Convolving
        // Gaussians adds their covariances, so running one after the other gives the whole
        // anisotropic blur.
        struct Split
        {
            Detail::BlurPass first;
            Detail::BlurPass second;
        };

        /// [[f, m], [m, e]] as a horizontal Gaussian plus one along (m, e).
        [[nodiscard]] Split split(double f, double m, double e) noexcept
        {
            Split s;
            // Guards the divisions by e below. A valid covariance has m * m <= f * e, so m is
            // close to 0 here as well and is dropped. The second pass gets sigma 0, for which
            // blurPassArguments sets radius 0.
            if (e <= 1e-9)
            {
                s.first = {{1.0f, 0.0f}, static_cast<float>(std::sqrt(std::max(0.0, f)))};
                s.second = {{0.0f, 1.0f}, 0.0f};
                return s;
            }
            // A blur along (m, e) with variance (m * m + e * e) / e contributes [[m * m / e, m],
            // [m, e]], which leaves f - m * m / e to the horizontal pass. For f = 5, m = 2, e = 4
            // the first sigma is sqrt(5 - 1) = 2 and the second is sqrt(20 / 4), about 2.24. The
            // clamp to 0 keeps the square root defined when rounding, or a reduced diagonal beside
            // an unreduced m, makes the remainder negative.
            const double length = std::sqrt(m * m + e * e);
            s.first = {{1.0f, 0.0f}, static_cast<float>(std::sqrt(std::max(0.0, f - m * m / e)))};
            s.second = {{static_cast<float>(m / length), static_cast<float>(e / length)},
                        static_cast<float>(std::sqrt((m * m + e * e) / e))};
            return s;
        }

        // Pixels over which a blur of this variance spreads: three standard deviations rounded up,
        // at least 1, so variance 4 gives 6. The cap keeps the cast defined and lets planBlur
        // compute 2 * r - 2 without overflowing 32 bits.
        [[nodiscard]] std::int32_t reach(double variance) noexcept
        {
            const double r = std::ceil(3.0 * std::sqrt(std::max(0.0, variance)));
            if (!(r >= 2.0))
                return 1;
            return r > 1.0e9 ? 1000000000 : static_cast<std::int32_t>(r);
        }

        // Rounds up and clamps to the range 0 to 1e9, because converting a double that does not
        // fit the integer is undefined.
        [[nodiscard]] std::int32_t ceilInt(double v) noexcept
        {
            const double c = std::ceil(v);
            return c > 1.0e9 ? 1000000000 : c < 0.0 ? 0 : static_cast<std::int32_t>(c);
        }
    } // namespace

    Detail::BlurPlan Detail::planBlur(const MaterialBlur& blur, int2 size, int2 origin) noexcept
    {
        const double f = blur.xx;
        const double e = blur.yy;
        const double m = blur.xy;
        BlurPlan plan;
        // The smaller of the deviations along x and y decides. A blur with f = 400 and e = 4 has d
        // = 2 and stays at full resolution, since a coarser grid could not hold its narrow axis.
        const double d = std::sqrt(std::max(0.0, std::min(f, e)));
        if (!(d >= 8.0))
        {
            const Split s = split(f, m, e);
            plan.first = s.first;
            plan.second = s.second;
            const std::int32_t w = size[0];
            const std::int32_t h = size[1];
            const std::int32_t rx = reach(f);
            const std::int32_t ry = reach(e);
            // The final result is confined to the field less a rim of reach - 1 pixels on each
            // side. A width of 100 with f = 4 has rx = 6, so the region starts at 5 and is 90
            // wide. In a field narrower than the rims, the minimum and maximum still leave one
            // pixel inside the grid.
            plan.origin2 = {std::min(w - 1, rx - 1), std::min(h - 1, ry - 1)};
            plan.size2 = {std::max(1, w - (2 * rx - 2)), std::max(1, h - (2 * ry - 2))};
            // The first pass must fill every pixel the second one samples, so its region is the
            // second region grown by the kernel's extent along each axis plus one pixel, clipped
            // to the field. With f = e = 4, m = 0 and a 100 by 100 field, the second pass is
            // vertical with k = 6: kx = 0 and ky = 6 give origin1 (4, 0) and size1 (92, 100).
            const double k = std::ceil(3.0 * static_cast<double>(plan.second.sigma));
            const std::int32_t kx = ceilInt(std::abs(static_cast<double>(plan.second.direction.x)) * k);
            const std::int32_t ky = ceilInt(std::abs(static_cast<double>(plan.second.direction.y)) * k);
            plan.origin1 = {std::max(0, plan.origin2[0] - kx - 1), std::max(0, plan.origin2[1] - ky - 1)};
            plan.size1 = {std::min(w, plan.origin2[0] + plan.size2[0] + kx + 1) - plan.origin1[0],
                          std::min(h, plan.origin2[1] + plan.size2[1] + ky + 1) - plan.origin1[1]};
            return plan;
        }
        // Doubles the factor each time d doubles, which keeps d / g from 4 up to 8 until g stops
        // at 256. For d = 40 the limits 16 and 32 are passed, so g = 8 and the deviation is about
        // 5 reduced pixels.
        std::int32_t g = 2;
        for (double limit = 16.0; g < 256 && d >= limit; limit *= 2.0)
            g *= 2;
        plan.factor = g;
        const double g2 = static_cast<double>(g) * g;
        for (std::size_t axis = 0; axis < 2; ++axis)
        {
            // Since g is a power of two, the mask is the remainder of the origin, and it stays
            // non-negative for negative origins. Cells thus keep to the target's grid wherever the
            // field starts. With origin 13, size 100 and g = 8 the phase is 5, and (100 + 5 + 7) /
            // 8 gives 14 cells, counting the partly covered ones at both ends.
            plan.phase[axis] = origin[axis] & (g - 1);
            plan.reducedSize[axis] = (size[axis] + plan.phase[axis] + g - 1) / g;
        }
        // Subtracts the variance that reducing and expanding add by themselves, then converts to
        // reduced pixels: f = 1600 with g = 8 gives (1600 - 16) / 64 = 24.75. Both filters work
        // along the axes and add no covariance, so m is only scaled. As d is at least 4 * g here,
        // the variances stay well above 0.
        const float fr = static_cast<float>((f - g2 / 4.0) / g2);
        const float er = static_cast<float>((e - g2 / 4.0) / g2);
        const float mr = static_cast<float>(m / g2);
        const Split s = split(fr, mr, er);
        plan.first = s.first;
        plan.second = s.second;
        return plan;
    }

    Shader::BlurPassArguments Detail::blurPassArguments(const BlurPass& pass, int2 size, std::int32_t sourceLayer,
                                                        std::int32_t destinationLayer, int2 regionOrigin,
                                                        int2 regionSize) noexcept
    {
        Shader::BlurPassArguments a;
        a.size = {size[0], size[1]};
        a.direction = pass.direction;
        const float sigma = pass.sigma;
        a.sigma = std::max(sigma, 0.001f);
        // Negated so that a NaN sigma also ends with radius 0 instead of reaching the integer
        // cast.
        if (!(sigma > 0.001f))
            a.radius = 0;
        else
        {
            const float r = std::ceil(3.0f * sigma);
            // The limit is compared as a float, before the cast, because a huge sigma would not
            // fit the integer. Sigma 2 gives radius 6; sigma 500 would need 1500 and is cut to
            // 1024.
            a.radius = r >= static_cast<float>(radiusLimit) ? radiusLimit : static_cast<std::int32_t>(r);
        }
        a.sourceLayer = sourceLayer;
        a.destinationLayer = destinationLayer;
        a.regionOrigin = {regionOrigin[0], regionOrigin[1]};
        a.regionSize = {regionSize[0], regionSize[1]};
        return a;
    }

    template <typename Backend>
    void Detail::FieldEncoder<Backend>::encodeBlur(BlurKind kind, const MaterialBlur& blur, const Texture& source,
                                                   const Texture& temporary, const Texture& destination,
                                                   std::int32_t layer) const
    {
        const BlurPlan plan = planBlur(blur, size, origin);
        if (plan.factor == 1)
        {
            // The source is read only by this first pass, which writes to the scratch texture.
            // That is why the destination may be the same texture as the source.
            encodeBlurPass(kind, plan.first, size, source, layer, temporary, 0, plan.origin1, plan.size1);
            encodeBlurPass(kind, plan.second, size, temporary, 0, destination, layer, plan.origin2, plan.size2);
            return;
        }
        Shader::BlurResampleArguments arguments;
        arguments.size = {size[0], size[1]};
        arguments.reducedSize = {plan.reducedSize[0], plan.reducedSize[1]};
        arguments.phase = {plan.phase[0], plan.phase[1]};
        arguments.factor = plan.factor;
        arguments.sourceLayer = layer;
        arguments.destinationLayer = 0;
        // The source is used up by the reduction, so the destination can then serve as the second
        // scratch image. The reduced grid is never larger than the field, so it fits there, and
        // the expansion finally overwrites it. Swapping any two of these four jobs would read
        // stale pixels.
        encodeBlurResample(kind, true, arguments, source, temporary);
        encodeBlurPass(kind, plan.first, plan.reducedSize, temporary, 0, destination, layer, {}, {});
        encodeBlurPass(kind, plan.second, plan.reducedSize, destination, layer, temporary, 0, {}, {});
        arguments.sourceLayer = 0;
        arguments.destinationLayer = layer;
        encodeBlurResample(kind, false, arguments, temporary, destination);
    }

    template <typename Backend>
    void Detail::FieldEncoder<Backend>::encodeBlurPass(BlurKind kind, const BlurPass& blurPass, int2 gridSize,
                                                       const Texture& source, std::int32_t sourceLayer,
                                                       const Texture& destination, std::int32_t destinationLayer,
                                                       int2 regionOrigin, int2 regionSize) const
    {
        const Shader::BlurPassArguments arguments =
            blurPassArguments(blurPass, gridSize, sourceLayer, destinationLayer, regionOrigin, regionSize);
        const bool mask = kind == BlurKind::Mask;
        const auto& pipeline = mask ? context.pipelines.maskBlur : context.pipelines.stackBlur;
        // A negative size becomes an empty grid; cast directly, it would turn into a count of
        // billions.
        const std::uint32_t width = static_cast<std::uint32_t>(std::max(gridSize[0], 0));
        const std::uint32_t height = static_cast<std::uint32_t>(std::max(gridSize[1], 0));
        addComputeJob<Backend>(pass, mask ? "Mask Blur" : "Stack Blur", pipeline,
                               [arguments, source, destination, width, height](const auto& encoder, const auto& p) {
                                   encoder.setBytes(&arguments, sizeof arguments, 0);
                                   encoder.setTexture(source, 0);
                                   encoder.setTexture(destination, 1);
                                   // Room for one 4-byte weight per tap: radius 6 has 13 taps, 52
                                   // bytes, brought up to 64. The length must come from the same
                                   // radius that the shader receives in its arguments.
                                   encoder.setThreadgroupMemoryLength(blurWeightBytes(arguments.radius), 0);
                                   const auto shape = threadgroupShape(p);
                                   // One thread per grid pixel, even when the pass has a smaller
                                   // region; the region reaches the shader through the arguments
                                   // alone.
                                   encoder.dispatchThreads({width, height, 1}, {shape[0], shape[1], shape[2]});
                               });
    }

    template <typename Backend>
    void Detail::FieldEncoder<Backend>::encodeBlurResample(BlurKind kind, bool reduce,
                                                           const Shader::BlurResampleArguments& arguments,
                                                           const Texture& source, const Texture& destination) const
    {
        const auto& p = context.pipelines;
        const bool mask = kind == BlurKind::Mask;
        const auto& pipeline = mask ? (reduce ? p.maskBlurReduce : p.maskBlurExpand)
                                    : (reduce ? p.stackBlurReduce : p.stackBlurExpand);
        Shader::BlurResampleBinding binding;
        binding.arguments = arguments;
        // One thread per output pixel: reducing writes the small grid and expanding writes the
        // full one, though both directions share the same arguments.
        const Shader::Int2 grid = reduce ? arguments.reducedSize : arguments.size;
        const std::uint32_t width = static_cast<std::uint32_t>(std::max(grid.x, 0));
        const std::uint32_t height = static_cast<std::uint32_t>(std::max(grid.y, 0));
        addComputeJob<Backend>(pass, reduce ? "Blur Reduce" : "Blur Expand", pipeline,
                               [binding, source, destination, width, height](const auto& encoder, const auto& pp) {
                                   encoder.setBytes(&binding, sizeof binding, 0);
                                   encoder.setTexture(source, 0);
                                   encoder.setTexture(destination, 1);
                                   const auto shape = threadgroupShape(pp);
                                   encoder.dispatchThreads({width, height, 1}, {shape[0], shape[1], shape[2]});
                               });
    }

    template <typename Backend>
    void Detail::FieldEncoder<Backend>::encodeMasks(const Shader::MaterialArguments& arguments, std::int32_t layer,
                                                    std::int32_t index) const
    {
        if (!draw.resources)
            return;
        const MaterialResources<Backend>& r = *draw.resources;
        const typename Backend::Buffer layers = r.layers.buffer;
        const typename Backend::Buffer vertices = r.gradientVertices.buffer;
        // Null and empty records are treated alike, so the job below has a single case to test and
        // never passes zero bytes.
        const auto nodeRecords = draw.nodeRecords && !draw.nodeRecords->empty() ? draw.nodeRecords : nullptr;
        std::vector<Shader::MaterialEnd> ends;
        // Copied because the job runs after this call, and cut to materialEndLimit entries so that
        // the inline data stays bounded.
        if (draw.ends && !draw.ends->empty())
            ends.assign(draw.ends->begin(),
                        draw.ends->begin() + static_cast<std::ptrdiff_t>(std::min(draw.ends->size(), materialEndLimit)));
        const typename Backend::Buffer corners = draw.cornerCount > 0 && draw.corners ? draw.corners : layers;
        Shader::MaskJobArguments job;
        job.layer = layer;
        job.maskIndex = index;
        const std::array<Texture, 5> inputs = {draw.coverageTexture, draw.slot1Texture, draw.slotTextures[0],
                                               draw.slotTextures[1], draw.slotTextures[2]};
        // The close-end field and the end fields' offsets, as the compose draw binds them.
        const Texture closeEnds = draw.slot22Texture;
        // The third slot texture decides for the whole group: without it, neither the close-end
        // texture nor the offsets are bound.
        const bool endSeeds = static_cast<bool>(draw.slotTextures[2]);
        const std::array<std::int32_t, 4> endOffsets = draw.endSeedOffsets;
        const Texture masks = textures.blurredMasks;
        const std::uint32_t width = static_cast<std::uint32_t>(std::max(size[0], 0));
        const std::uint32_t height = static_cast<std::uint32_t>(std::max(size[1], 0));
        addComputeJob<Backend>(
            pass, "Material Mask", context.pipelines.materialMask,
            [arguments, layers, vertices, nodeRecords, ends = std::move(ends), corners, job, inputs, closeEnds,
             endSeeds, endOffsets, masks, width, height](const auto& encoder, const auto& p) {
                encoder.setBytes(&arguments, sizeof arguments, 0);
                encoder.setBuffer(layers, 0, 3);
                encoder.setBuffer(vertices, 0, 4);
                // Without records the layers buffer stands in, so index 5 is bound in either case.
                // Indices 6 and 7 follow the same rule for ends and corners.
                if (nodeRecords)
                    encoder.setBytes(nodeRecords->data(), nodeRecords->size(), 5);
                else
                    encoder.setBuffer(layers, 0, 5);
                if (!ends.empty())
                    encoder.setBytes(ends.data(), ends.size() * sizeof(Shader::MaterialEnd), 6);
                else
                    encoder.setBuffer(layers, 0, 6);
                encoder.setBuffer(corners, 0, 7);
                encoder.setBytes(&job, sizeof job, 8);
                encoder.setTexture(inputs[0], 0);
                encoder.setTexture(inputs[1], 1);
                encoder.setTexture(inputs[2], 19);
                encoder.setTexture(inputs[3], 20);
                encoder.setTexture(inputs[4], 21);
                if (endSeeds)
                {
                    encoder.setTexture(closeEnds, 22);
                    encoder.setBytes(endOffsets.data(), sizeof endOffsets, 9);
                }
                encoder.setTexture(masks, 2);
                const auto shape = threadgroupShape(p);
                encoder.dispatchThreads({width, height, 1}, {shape[0], shape[1], shape[2]});
            });
    }

    template <typename Backend>
    void Detail::FieldEncoder<Backend>::encodeSegments(int2 stackSize, const Texture& interior,
                                                       const Texture& exterior) const
    {
        (void)stackSize;
        Common::RenderPassDescriptor<Backend> descriptor;
        // The order fixes the attachment indices: interior is colour 0 and exterior is colour 1.
        for (const Texture* target : {&interior, &exterior})
        {
            Common::ColorAttachment<Backend> attachment;
            attachment.texture = *target;
            attachment.loadAction = 2;
            attachment.storeAction = 1;
            attachment.clearColor = {0.0, 0.0, 0.0, 0.0};
            descriptor.colorAttachments.push_back(std::move(attachment));
        }
        descriptor.depthAttachment.clearDepth = 1.0;
        // The job keeps a pointer to the context, not a copy, so the context must outlive the
        // encoding of the pass. The draw itself is copied into a list of one, as
        // encodeComposeDraws takes a list.
        const Context<Backend>* c = &context;
        std::vector<ComposeDraw<Backend>> list{draw};
        pass.renderJobInserter(std::move(descriptor))
            .add([c, list = std::move(list)](const typename Backend::RenderCommandEncoder& encoder) {
                encoder.pushDebugGroup("Material Segment");
                encodeComposeDraws<Backend>(*c, encoder, list);
                encoder.popDebugGroup();
            });
    }

    template <typename Backend>
    void Detail::encodeMaterialCanvas(const Context<Backend>& context, RenderPass<Backend>& pass,
                                      const Common::RenderPassDescriptor<Backend>& descriptor,
                                      std::vector<ComposeDraw<Backend>> draws, const std::string& label)
    {
        const std::string group = label.empty() ? std::string("Material Canvas") : "Material Canvas " + label;
        // As in encodeSegments, the context must live until the pass is encoded, while the draws
        // and the group name move with the job.
        const Context<Backend>* c = &context;
        pass.renderJobInserter(descriptor).add(
            [c, group, draws = std::move(draws)](const typename Backend::RenderCommandEncoder& encoder) {
                encoder.pushDebugGroup(group);
                encodeComposeDraws<Backend>(*c, encoder, draws);
                encoder.popDebugGroup();
            });
    }

    // The template bodies are in this source file, so other code can link only against the
    // backends instantiated here.
    template struct Detail::FieldEncoder<DefaultBackend>;
    template void Detail::encodeMaterialCanvas<DefaultBackend>(const Context<DefaultBackend>&,
                                                               RenderPass<DefaultBackend>&,
                                                               const Common::RenderPassDescriptor<DefaultBackend>&,
                                                               std::vector<ComposeDraw<DefaultBackend>>,
                                                               const std::string&);
} // namespace TarvoCore::Graphics::Renderer
