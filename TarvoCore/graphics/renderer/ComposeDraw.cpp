/*
 * Turns a list of compose draws into commands on a render encoder, each draw filling its rect
 * through a viewport and a four-vertex strip. For each draw, encodeComposeDraws picks a pipeline
 * from the context, packs the fields into a shader argument block and binds the textures and
 * buffers that the kind needs. Kind 3 draws take the longer material path and read the shared
 * MaterialResources; the other kinds use the smaller compose block. Separate helpers build the
 * pass descriptor and shift a draw so that it can be encoded into a target with another origin.
 */
#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"

#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>
#include <cstring>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        namespace Common = Foundation::GPU::Common;

        // Fragment slots of the shader library.
        constexpr std::size_t argumentsSlot = 0;
        // Both matrix slots are filled once per encodeComposeDraws call, not per draw, so no
        // per-draw binding may reuse 1 or 2 as a buffer slot.
        constexpr std::size_t toExtendedSRGBSlot = 1;
        constexpr std::size_t fromExtendedSRGBSlot = 2;
        constexpr std::size_t layerBufferSlot = 3;
        constexpr std::size_t vertexBufferSlot = 4;
        constexpr std::size_t nodeRecordSlot = 5;
        constexpr std::size_t endSlot = 6;
        constexpr std::size_t cornerSlot = 7;
        // First of three consecutive texture slots: 8, 9 and 10 take the Nasik, Bayer and blue
        // noise matrices in that order.
        constexpr std::size_t thresholdTextureSlot = 8;
        // With imageSlots at 8 the images fill texture slots 11 to 18, and slotTextureSlot follows
        // directly at 19. Raising imageSlots would run into it.
        constexpr std::size_t imageTextureSlot = 11;
        constexpr std::size_t slotTextureSlot = 19;
        constexpr std::size_t slot22 = 22;
        // A buffer slot. It does not collide with texture slot 9, because buffers, textures and
        // samplers are numbered separately.
        constexpr std::size_t endOffsetSlot = 9;
        constexpr std::size_t imageSlots = 8;

        /// Alpha modes whose mask-into-colour draw composes in the fragment:
        /// AboveOnly, AboveOver, BelowOver, AboveOutside, BelowAtop, XOR.
        [[nodiscard]] bool maskIntoColorNeedsGeneral(std::uint32_t alpha) noexcept
        {
            return alpha == 1 || alpha == 3 || alpha == 4 || alpha == 7 || alpha == 10 || alpha == 11;
        }

        /// Three groups of three floats, each followed by a zero float.
        [[nodiscard]] std::array<float, 12> colourMatrixBytes(const Foundation::Math::double3x3& m) noexcept
        {
            // Value (r, c) goes to 4 * r + c, so m(1, 2) lands in out[6], while out[3], out[7] and
            // out[11] keep the zero from the initializer.
            std::array<float, 12> out{};
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t c = 0; c < 3; ++c)
                    out[4 * r + c] = static_cast<float>(m(r, c));
            return out;
        }

        // Negates each edge with saturation: {10, 20, 30, INT32_MIN} gives {-10, -20, -30,
        // INT32_MAX}. Plain negation of INT32_MIN would overflow, which is undefined for signed
        // integers. INT32_MIN and INT32_MIN + 1 therefore give the same result.
        [[nodiscard]] Shader::Int4 negated(const std::array<std::int32_t, 4>& box) noexcept
        {
            const auto minus = [](std::int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; };
            return {minus(box[0]), minus(box[1]), minus(box[2]), minus(box[3])};
        }

        // The single-value form of the same saturating negation, for fields that are packed in
        // pairs.
        [[nodiscard]] std::int32_t minus(std::int32_t v) noexcept { return v == INT32_MIN ? INT32_MAX : -v; }

        // Looks up the fixed pipeline for an alpha mode, null when the store has none. The pointer
        // refers to the entry inside the store, so it is good only as long as the store keeps that
        // entry.
        template <typename Backend>
        [[nodiscard]] const typename Backend::RenderPipeline* fromStore(
            const typename Pipelines<Backend>::Store& store, std::uint32_t alpha) noexcept
        {
            const auto found = store.find(alpha);
            return found != store.end() ? &found->second : nullptr;
        }

        /// The pipeline of a draw, or null when the draw is skipped.
        template <typename Backend>
        [[nodiscard]] const typename Backend::RenderPipeline* pipelineOf(const Pipelines<Backend>& p,
                                                                         const ComposeDraw<Backend>& d) noexcept
        {
            const std::uint32_t a = d.alpha;
            const typename Backend::RenderPipeline* chosen = nullptr;
            switch (d.kind)
            {
            case 0:
                // The fixed pipelines are keyed by alpha alone, so a draw with a colour mode or
                // the legacy flag has to take the general one. An alpha without a fixed pipeline
                // ends there too.
                if (d.colorMode != 0 || d.legacy != 0)
                    chosen = &p.composeColorGeneral;
                else if (const auto* fixed = fromStore<Backend>(p.composeColor, a))
                    chosen = fixed;
                else
                    chosen = &p.composeColorGeneral;
                break;
            case 1:
                // This kind has no general pipeline to fall back on: an alpha missing from the
                // store leaves chosen null and the draw is skipped.
                chosen = fromStore<Backend>(p.composeMask, a);
                break;
            case 2:
                // Tested before the store, so a fixed pipeline stored under one of these alpha
                // modes would not be used.
                if (maskIntoColorNeedsGeneral(a))
                    chosen = &p.composeMaskIntoColorGeneral;
                else if (const auto* fixed = fromStore<Backend>(p.composeMaskIntoColor, a))
                    chosen = fixed;
                else
                    chosen = &p.composeMaskIntoColorGeneral;
                break;
            case 3:
                // bindMaterial and makeMaterialArguments dereference resources without a check.
                // This early return is what keeps a draw without resources from reaching them
                // through encodeComposeDraws.
                if (!d.resources || d.resources->layerCount == 0)
                    return nullptr;
                // The segment pass outranks every other choice, including the colour mode and
                // canvas conditions that otherwise select the general pipeline.
                if (d.segmentPass != 0)
                    chosen = &p.materialSegment;
                else if (d.colorMode != 0 || d.legacy != 0 || d.readsCanvas != 0 || d.generalMode == 1)
                    chosen = &p.materialGeneral;
                else if (const auto* fixed = fromStore<Backend>(p.materialSource, a))
                    chosen = fixed;
                else
                    chosen = &p.materialGeneral;
                break;
            default:
                return nullptr;
            }
            // An entry can exist and still hold a null pipeline. Such a draw is skipped just like
            // one with no entry.
            return chosen != nullptr && *chosen ? chosen : nullptr;
        }

        template <typename Backend>
        void bindMaterial(const Context<Backend>& context, const typename Backend::RenderCommandEncoder& encoder,
                          const ComposeDraw<Backend>& d)
        {
            const MaterialResources<Backend>& r = *d.resources;
            const Shader::MaterialArguments arguments = makeMaterialArguments(d, context.pixelFormats);
            encoder.setFragmentBytes(&arguments, sizeof arguments, argumentsSlot);
            const typename Backend::Buffer& layers = r.layers.buffer;
            encoder.setFragmentBuffer(layers, 0, layerBufferSlot);
            encoder.setFragmentBuffer(r.gradientVertices.buffer, 0, vertexBufferSlot);
            // The size of nodeRecords is passed as a byte length, unlike that of ends below, which
            // is multiplied by the element size. Without records the layer buffer fills the slot
            // so that it is still bound.
            if (d.nodeRecords && !d.nodeRecords->empty())
                encoder.setFragmentBytes(d.nodeRecords->data(), d.nodeRecords->size(), nodeRecordSlot);
            else
                encoder.setFragmentBuffer(layers, 0, nodeRecordSlot);
            // Cut off at materialEndLimit, the same limit makeMaterialArguments applies to
            // endCount. The two must agree, or the shader would be told of more ends than were
            // bound. With no ends the layer buffer fills the slot and endCount is 0.
            if (d.ends && !d.ends->empty())
                encoder.setFragmentBytes(d.ends->data(),
                                         std::min(d.ends->size(), materialEndLimit) * sizeof(Shader::MaterialEnd),
                                         endSlot);
            else
                encoder.setFragmentBuffer(layers, 0, endSlot);
            // The same condition decides cornerCount in makeMaterialArguments, so the shader sees
            // a count of 0 whenever the layer buffer stands in here.
            if (d.cornerCount > 0 && d.corners)
                encoder.setFragmentBuffer(d.corners, 0, cornerSlot);
            else
                encoder.setFragmentBuffer(layers, 0, cornerSlot);

            encoder.setFragmentTexture(d.coverageTexture, 0);
            encoder.setFragmentTexture(d.slot1Texture, 1);
            encoder.setFragmentTexture(d.maskTexture, 2);
            encoder.setFragmentTexture(d.canvasTexture, 3);
            for (std::size_t i = 0; i < d.stackTextures.size(); ++i)
                encoder.setFragmentTexture(d.stackTextures[i], 4 + i);
            const Assets<Backend>& assets = context.assets;
            encoder.setFragmentTexture(assets.nasikThresholdMatrix, thresholdTextureSlot);
            encoder.setFragmentTexture(assets.bayerThresholdMatrix, thresholdTextureSlot + 1);
            encoder.setFragmentTexture(assets.blueNoiseThresholdMatrix, thresholdTextureSlot + 2);
            // Sampler 0 of the table serves slots that have no sampler of their own; by
            // imageSamplerIndex it has nearest magnification and repeats in both directions. When
            // the assets hold no samplers a null one is bound.
            const typename Backend::Sampler fallback =
                assets.imageSamplers.empty() ? typename Backend::Sampler{} : assets.imageSamplers.front();
            // All eight slots are written each time. With three images, texture slots 11 to 13 get
            // them and 14 to 18 get null; images past the eighth are not bound.
            for (std::size_t i = 0; i < imageSlots; ++i)
            {
                encoder.setFragmentTexture(i < r.images.size() ? r.images[i] : typename Backend::Texture{},
                                           imageTextureSlot + i);
                encoder.setFragmentSamplerState(i < r.samplers.size() && r.samplers[i] ? r.samplers[i] : fallback, i);
            }
            for (std::size_t i = 0; i < d.slotTextures.size(); ++i)
                encoder.setFragmentTexture(d.slotTextures[i], slotTextureSlot + i);
            encoder.setFragmentTexture(d.slot22Texture, slot22);
            // The end and close-end fields' offsets, beside their fields only.
            if (d.slotTextures[2])
                encoder.setFragmentBytes(d.endSeedOffsets.data(), sizeof d.endSeedOffsets, endOffsetSlot);
        }
    } // namespace

    // Describes a pass with the target's level 0, slice 0 as its one colour attachment. With clear
    // the target starts as transparent black; the clear colour has no effect otherwise. Only clear
    // values are set for depth and stencil, no textures.
    template <typename Backend>
    Common::RenderPassDescriptor<Backend> makeComposeRenderPassDescriptor(const typename Backend::Texture& target,
                                                                          const bool clear)
    {
        Common::RenderPassDescriptor<Backend> descriptor;
        Common::ColorAttachment<Backend> attachment;
        attachment.texture = target;
        attachment.level = 0;
        attachment.slice = 0;
        attachment.loadAction = clear ? 2 : 1;
        attachment.storeAction = 1;
        attachment.clearColor = {0.0, 0.0, 0.0, 0.0};
        descriptor.colorAttachments.push_back(std::move(attachment));
        descriptor.depthAttachment.clearDepth = 1.0;
        descriptor.stencilAttachment.clearStencil = 0;
        return descriptor;
    }

    // Packs a material draw for the shader. It reads d.resources unchecked, so the caller must
    // have made sure that it is set. Several counts and kinds are forced to 0 when the matching
    // buffer or texture is absent, in step with what bindMaterial binds.
    template <typename Backend>
    Shader::MaterialArguments makeMaterialArguments(const ComposeDraw<Backend>& d,
                                                    const PixelFormats& pixelFormats) noexcept
    {
        const MaterialResources<Backend>& r = *d.resources;
        Shader::MaterialArguments a;
        // The minimum corner goes in as it is and the maximum corner negated: a box {10, 20, 110,
        // 70} becomes {10, 20} and {-110, -70}.
        a.shapeBoxMin = {d.shapeBox[0], d.shapeBox[1]};
        a.shapeBoxMaxNegated = {minus(d.shapeBox[2]), minus(d.shapeBox[3])};
        // At least 1 on each axis, so that the reciprocals on the next line stay finite: a size of
        // {0, 50} becomes {1, 50} with inverse {1.0, 0.02}.
        a.size = {std::max(r.size[0], 1), std::max(r.size[1], 1)};
        a.inverseSize = {1.0f / static_cast<float>(a.size.x), 1.0f / static_cast<float>(a.size.y)};
        // The two values change places here, while makeComposeArguments passes them in their
        // stored order.
        a.paramsC[0] = d.paramsC[1];
        a.paramsC[1] = d.paramsC[0];
        a.alpha = d.alpha;
        a.colorMode = d.colorMode;
        a.legacy = d.legacy;
        a.layerCount = r.layerCount;
        a.readsCanvas = d.readsCanvas;
        a.hasEdgeLayers = r.hasEdgeLayers;
        a.fieldMode = d.fieldMode;
        a.shapeKind = d.shapeKind;
        // The Y weights: in our row-vector form, column 1 of toXYZ.
        for (std::size_t c = 0; c < 3; ++c)
            a.luminanceWeights[c] = static_cast<float>(pixelFormats.toXYZ(c, 1));
        a.fieldRadius = r.fieldRadius;
        a.fieldAndOriginNegated = {minus(d.fieldOrigin[0]), minus(d.fieldOrigin[1]), minus(d.originB[0]),
                                   minus(d.originB[1])};
        a.inversePixelMatrix = r.inversePixelMatrix;
        a.stackAfter = d.stackAfter;
        // Widened to a signed 64-bit value so that the comparison with stackUntil and the cap at
        // INT32_MAX are exact. With 5 layers a stackUntil of 3 ends at 3, while 0, 5 or 9 all end
        // at 5.
        const auto layerCount = static_cast<std::int64_t>(r.layerCount);
        a.layerEnd = d.stackUntil > 0 && d.stackUntil < layerCount ? d.stackUntil
                                                                    : static_cast<std::int32_t>(std::min<std::int64_t>(layerCount, INT32_MAX));
        a.segmentPass = d.segmentPass;
        // Without the first slot texture there is nothing for the outline to sample, so its kind
        // is reported as 0.
        a.outlineKind = d.slotTextures[0] ? d.outlineKind : 0;
        a.endCount = d.ends ? static_cast<std::uint32_t>(std::min(d.ends->size(), materialEndLimit)) : 0;
        a.cornerCount = d.cornerCount > 0 && d.corners ? d.cornerCount : 0;
        a.generalMode = d.generalMode;
        a.flagB = d.flagB;
        std::memcpy(a.paramsB, d.paramsB.data(), sizeof a.paramsB);
        a.boxBNegated = negated(d.boxB);
        a.boxCNegated = negated(d.boxC);
        a.fieldSize = {d.fieldSize[0], d.fieldSize[1]};
        a.pixelOriginNegated = {minus(d.pixelOrigin[0]), minus(d.pixelOrigin[1])};
        return a;
    }

    // Packs a draw of the kinds other than 3. It needs no resources, and all four edges of the
    // shape box are negated, not just the maximum corner.
    template <typename Backend>
    Shader::ComposeArguments makeComposeArguments(const ComposeDraw<Backend>& d) noexcept
    {
        Shader::ComposeArguments a;
        a.shapeBoxNegated = negated(d.shapeBox);
        std::memcpy(a.paramsA, d.paramsA.data(), sizeof a.paramsA);
        std::memcpy(a.paramsB, d.paramsB.data(), sizeof a.paramsB);
        a.paramsC[0] = d.paramsC[0];
        a.paramsC[1] = d.paramsC[1];
        a.alpha = d.alpha;
        a.colorMode = d.colorMode;
        // Only the lowest bit of legacy and of flagB reaches the shader here: 3 is passed as 1.
        a.legacy = d.legacy & 1u;
        a.flagB = d.flagB & 1u;
        a.transform = Detail::toShaderMatrix(d.transform);
        a.transformed = d.transformed;
        a.layerTag = d.layerTag;
        a.imageFilter = d.imageFilter;
        return a;
    }

    // Returns a copy of the draw for a target whose pixel (0, 0) is pixel `origin` of the old one.
    // Positions in target pixels lose the origin, pixelOrigin gains it, and sizes stay. A field
    // added to ComposeDraw that holds target pixels has to be shifted here as well.
    template <typename Backend>
    ComposeDraw<Backend> movedComposeDraw(const ComposeDraw<Backend>& d, const int2 origin)
    {
        // Adds in 64 bits and clamps, so a coordinate near the end of the range stops there
        // instead of wrapping: INT32_MIN + 10 moved by -100 gives INT32_MIN.
        const auto add = [](std::int32_t a, std::int64_t b) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
        };
        ComposeDraw<Backend> c = d;
        const auto shift = [&](std::int32_t& v, std::size_t axis) { v = add(v, -std::int64_t{origin[axis]}); };
        // A material draw's seed offsets (paramsB) are target pixels too.
        if (c.kind == 3)
        {
            // The first 16 bytes of paramsB are taken as four 32-bit integers in the order x, y,
            // x, y, then written back the same way. For other kinds paramsB is left alone, since
            // those bytes are not known to be positions.
            std::int32_t seedOffsets[4] = {};
            std::memcpy(seedOffsets, c.paramsB.data(), sizeof seedOffsets);
            for (std::size_t i = 0; i < 4; ++i)
                shift(seedOffsets[i], i % 2);
            std::memcpy(c.paramsB.data(), seedOffsets, sizeof seedOffsets);
            for (std::size_t i = 0; i < 4; ++i)
                shift(c.endSeedOffsets[i], i % 2);
        }
        for (std::size_t i = 0; i < 4; ++i)
        {
            // Boxes are stored as x, y, x, y, hence i % 2 for the axis. With origin {100, 40} a
            // box {110, 50, 130, 70} becomes {10, 10, 30, 30}.
            shift(c.shapeBox[i], i % 2);
            shift(c.boxB[i], i % 2);
            shift(c.boxC[i], i % 2);
        }
        for (std::size_t axis = 0; axis < 2; ++axis)
        {
            shift(c.fieldOrigin[axis], axis);
            shift(c.originB[axis], axis);
            // Raster positions stay: raster = target pixel + pixelOrigin.
            c.pixelOrigin[axis] = add(c.pixelOrigin[axis], origin[axis]);
            shift(c.rect.origin[axis], axis);
        }
        // The transform maps target pixels to source texels: the moved
        // pixel p' is the old p' + origin.
        if (c.transformed != 0)
            c.transform = Foundation::Math::Matrix::then(
                Foundation::Math::Matrix::translation<double>(
                    {static_cast<double>(origin[0]), static_cast<double>(origin[1]), 0.0}),
                c.transform);
        return c;
    }

    // Encodes the draws in the order given. A draw is passed over before anything is set for it
    // when its rect is empty or it has no pipeline, so skipped draws leave the encoder's state as
    // it was.
    template <typename Backend>
    void encodeComposeDraws(const Context<Backend>& context, const typename Backend::RenderCommandEncoder& encoder,
                            std::span<const ComposeDraw<Backend>> draws)
    {
        if (draws.empty())
            return;
        const std::array<float, 12> toSRGB = colourMatrixBytes(context.pixelFormats.toExtendedSRGB);
        const std::array<float, 12> fromSRGB = colourMatrixBytes(context.pixelFormats.fromExtendedSRGB);
        encoder.setFragmentBytes(toSRGB.data(), sizeof toSRGB, toExtendedSRGBSlot);
        encoder.setFragmentBytes(fromSRGB.data(), sizeof fromSRGB, fromExtendedSRGBSlot);
        // Points at the pipeline set last in this call. It starts null because the encoder may
        // arrive with any pipeline set, so the first draw that is not skipped sets its own.
        const typename Backend::RenderPipeline* last = nullptr;
        for (const ComposeDraw<Backend>& d : draws)
        {
            if (d.rect.size[0] <= 0 || d.rect.size[1] <= 0)
                continue;
            const typename Backend::RenderPipeline* pipeline = pipelineOf(context.pipelines, d);
            if (pipeline == nullptr)
                continue;
            // Compares the pipelines themselves, not their addresses, so two entries holding equal
            // pipelines cause no second set call.
            if (last == nullptr || !(*last == *pipeline))
            {
                encoder.setRenderPipeline(*pipeline);
                last = pipeline;
            }
            // The rect reaches the GPU only as the viewport; no vertex buffer is bound here for
            // the strip's four vertices.
            encoder.setViewport({static_cast<double>(d.rect.origin[0]), static_cast<double>(d.rect.origin[1]),
                                 static_cast<double>(d.rect.size[0]), static_cast<double>(d.rect.size[1]), 0.0, 1.0});
            if (d.kind == 3)
                bindMaterial(context, encoder, d);
            else
            {
                const Shader::ComposeArguments arguments = makeComposeArguments(d);
                encoder.setFragmentBytes(&arguments, sizeof arguments, argumentsSlot);
                encoder.setFragmentTexture(d.sourceTexture, 0);
                // Of the kinds that take this branch, only kind 0 binds a separate coverage
                // texture beside its source.
                if (d.kind == 0)
                    encoder.setFragmentTexture(d.coverageTexture, 1);
            }
            encoder.drawPrimitives(Foundation::GPU::Software::PrimitiveType::TriangleStrip, 0, 4);
        }
    }

    // The templates are defined in this source file, so only the backends instantiated here can be
    // linked against. Another backend needs its own set of these five lines.
    template Common::RenderPassDescriptor<DefaultBackend>
    makeComposeRenderPassDescriptor<DefaultBackend>(const DefaultBackend::Texture&, bool);
    template Shader::MaterialArguments
    makeMaterialArguments<DefaultBackend>(const ComposeDraw<DefaultBackend>&, const PixelFormats&) noexcept;
    template Shader::ComposeArguments makeComposeArguments<DefaultBackend>(const ComposeDraw<DefaultBackend>&) noexcept;
    template ComposeDraw<DefaultBackend> movedComposeDraw<DefaultBackend>(const ComposeDraw<DefaultBackend>&, int2);
    template void encodeComposeDraws<DefaultBackend>(const Context<DefaultBackend>&,
                                                     const DefaultBackend::RenderCommandEncoder&,
                                                     std::span<const ComposeDraw<DefaultBackend>>);
} // namespace TarvoCore::Graphics::Renderer
