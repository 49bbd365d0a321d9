/*
 * Plans, declares and encodes the intermediate textures one material draw needs before it can be
 * composed: blurred layer masks, a copy of the canvas, and stacks of layers that a blur filter
 * reads. The layout computed first is the shared plan: the declaring step turns its counts and
 * size into handles with lifetimes, and the encoding step reads the same layout again, so both
 * must get the same one, made from the same draw and resources. Blur filters split the layers into
 * segments, and each segment pass takes the previous pass's stack as its input. The last stack and
 * the layer it ends at are written back into the draw, which then has just the layers after it
 * left to draw.
 */
#include "TarvoCore/graphics/renderer/MaterialField.hpp"

#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Renderer
{
    namespace Common = Foundation::GPU::Common;
    namespace Channel = Foundation::Image::Channel;

    namespace
    {
        constexpr std::size_t endLimit = 256;

        // Saturating sum: it is formed in 64 bits, where two 32-bit values cannot overflow, and
        // then clamped. INT32_MAX plus 16 therefore stays INT32_MAX instead of wrapping to a
        // negative coordinate.
        [[nodiscard]] std::int32_t add(std::int32_t a, std::int32_t b) noexcept
        {
            const std::int64_t s = std::int64_t{a} + b;
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
        }

        /// The intersection of two rectangles; false when empty in either axis.
        [[nodiscard]] bool intersect(const PixelRect& a, const MaterialFieldRect& b, int2& minimum, int2& maximum) noexcept
        {
            // The rectangles are half-open, so 10 to 30 and 25 to 45 meet in 25 to 30, and
            // rectangles that only touch count as empty. After a false result the outputs may be
            // partly filled and must not be used.
            for (std::size_t axis = 0; axis < 2; ++axis)
            {
                minimum[axis] = std::max(a.origin[axis], b.origin[axis]);
                maximum[axis] = std::min(add(a.origin[axis], a.size[axis]), add(b.origin[axis], b.size[axis]));
                if (maximum[axis] <= minimum[axis])
                    return false;
            }
            return true;
        }

        // The flag `target` chooses how the texture gets filled: true for one drawn as a render
        // target, false for one that shaders write directly. Both kinds can be read by shaders
        // afterwards.
        [[nodiscard]] Common::TextureDescriptor fieldTexture(std::string label, Common::TextureType type,
                                                             Common::PixelFormat format, int2 size,
                                                             std::uint64_t arrayLength, bool target)
        {
            using Usage = Common::TextureUsage;
            return Detail::transientTexture(std::move(label), type, format, {size[0], size[1]}, arrayLength,
                                            target ? std::vector{Usage::RenderTarget, Usage::ShaderRead}
                                                   : std::vector{Usage::ShaderRead, Usage::ShaderWrite});
        }
    } // namespace

    bool Detail::hasCloseEnds(std::span<const Shader::MaterialEnd> ends, float width) noexcept
    {
        // Ends are taken in pairs, so an odd last one has no partner and is ignored: 5 ends give 2
        // pairs.
        std::size_t n = std::min(ends.size(), endLimit);
        n -= n % 2;
        const float limit = 3.0f * width;
        for (std::size_t i = 0; i + 1 < n; i += 2)
        {
            const float dx = ends[i].point.x - ends[i + 1].point.x;
            const float dy = ends[i].point.y - ends[i + 1].point.y;
            // Comparing squares saves the root. With a width of 2 the limit is 6, so a pair is
            // close when its squared distance is below 36; exactly 6 apart is not close, and a
            // width of 0 finds no pair.
            if (dx * dx + dy * dy < limit * limit)
                return true;
        }
        return false;
    }

    // Decides first whether any field or texture is needed, then clips the draw to the requested
    // rectangle and grows the result by the margins. Each early return leaves the size, counts and
    // flags at their defaults.
    template <typename Backend>
    MaterialFieldLayout layoutMaterialField(const ComposeDraw<Backend>& draw, bool forceField,
                                            const MaterialFieldRect& rect) noexcept
    {
        MaterialFieldLayout layout;
        if (!draw.resources)
            return layout;
        const MaterialResources<Backend>& r = *draw.resources;
        // A stroke with a usable outline gets the outline field. Spread, or a stroke without such
        // an outline, asks for the seed field instead; a material with both stroke and spread can
        // ask for both.
        const bool outlineField = r.hasStroke != 0 && draw.outline && draw.outlineKind != 0;
        const bool wantsField = r.hasSpread != 0 || (r.hasStroke != 0 && !outlineField);
        const bool analytic = !forceField && draw.shapeKind != 0;
        // Set before the early returns, because an analytic shape needs this mode even when it
        // needs no texture at all.
        if (analytic && r.usesDistanceField != 0)
            layout.drawMode = 2;
        const bool seedField = wantsField && !analytic;
        if (!seedField && !outlineField && r.maskBlurs.empty() && r.filterBlurs.empty())
            return layout;
        // The clip comes before the margins are added, so a draw wholly outside the rectangle gets
        // no field even if its margins would reach inside.
        int2 minimum{}, maximum{};
        if (!intersect(draw.rect, rect, minimum, maximum))
            return layout;
        int2 reach{}, margin{};
        for (std::size_t axis = 0; axis < 2; ++axis)
        {
            // The reach is the larger of the two margins, not their sum, and the blur margin goes
            // on top. With edge 4, bounds 6 and blur 10 the margin is 16, so an overlap of 20 to
            // 50 grows to 4 to 66, a size of 62.
            reach[axis] = std::max(r.edgeMargin[axis], r.boundsMargin[axis]);
            margin[axis] = add(r.blurMargin[axis], reach[axis]);
            minimum[axis] = add(minimum[axis], -margin[axis]);
            maximum[axis] = add(maximum[axis], margin[axis]);
        }
        std::int32_t range = 0;
        if (r.usesContour != 0)
        {
            // A contour needs the whole shape, not just the visible part, so the area is widened
            // to hold the shape box with its blur and edge margins. It can only grow here, and the
            // range stays 0.
            for (std::size_t axis = 0; axis < 2; ++axis)
            {
                const std::int32_t extent = add(r.blurMargin[axis], r.edgeMargin[axis]);
                minimum[axis] = std::min(minimum[axis], add(draw.shapeBox[axis], -extent));
                maximum[axis] = std::max(maximum[axis], add(add(draw.shapeBox[axis], r.size[axis]), extent));
            }
        }
        else
            range = add(add(std::max(reach[0], reach[1]), std::max(reach[0], reach[1])), 16);
        const int2 size{add(maximum[0], -minimum[0]), add(maximum[1], -minimum[1])};
        if (size[0] < 1 || size[1] < 1)
            return layout;
        layout.seedField = seedField;
        layout.outlineField = outlineField;
        layout.outlineLines = outlineField && draw.outlineKind == 2;
        layout.hasEnds = outlineField && r.hasCaps != 0 && draw.ends && !draw.ends->empty();
        // The ends pointer is followed only if `hasEnds` is true, which already implies that it is
        // set and the list is not empty.
        layout.closeEnds = layout.hasEnds && Detail::hasCloseEnds(*draw.ends, r.capExtent);
        layout.hasMasks = !r.maskBlurs.empty();
        layout.maskCount = r.maskBlurs.size();
        layout.stackCount = r.filterBlurs.size();
        // The canvas matters only to blur stacks, so without any of them the draw's wish to read
        // it is dropped.
        layout.needsCanvas = layout.stackCount > 0 ? draw.readsCanvas : 0;
        layout.origin = minimum;
        layout.size = size;
        layout.range = range;
        // This cannot overwrite mode 2, since a seed field is asked for only when the shape is not
        // analytic.
        if (seedField)
            layout.drawMode = 1;
        return layout;
    }

    // Lifetimes follow the allocator's steps: masks take the first step and each stack one more,
    // in the order the passes are encoded. A draw that needs nothing returns before the first
    // advance and so takes no step.
    template <typename Backend>
    MaterialFieldHandles declareMaterialField(TransientAllocator<Backend>& allocator, const MaterialFieldLayout& layout,
                                              Common::PixelFormat format, const std::string& label)
    {
        MaterialFieldHandles h;
        if (!layout.seedField && !layout.outlineField && !layout.hasMasks && layout.stackCount == 0)
            return h;
        const Common::PixelFormat maskFormat{Channel::Type::Float, Channel::Format::R, Channel::Encoding::Normalised};
        if (layout.hasMasks)
        {
            // One array slice per mask blur. The temporary needs a single slice because the masks
            // are blurred one after the other.
            h.blurredMasks = allocator.declare(fieldTexture(label + " Blurred Masks", Common::TextureType::TwoDimensionalArray,
                                                            maskFormat, layout.size, layout.maskCount, false));
            h.maskBlurTemporary =
                allocator.declare(fieldTexture(label + " Mask Blur Temporary", Common::TextureType::TwoDimensionalArray,
                                               maskFormat, layout.size, 1, false));
            allocator.use(h.maskBlurTemporary);
        }
        allocator.advance();
        if (layout.stackCount == 0)
            return h;
        const auto two = Common::TextureType::TwoDimensional;
        // Only the value 1 gets a texture; for any other the handle stays `noTransientTexture`.
        if (layout.needsCanvas == 1)
            h.canvas = allocator.declare(fieldTexture(label + " Canvas", two, format, layout.size, 1, true));
        // One temporary serves the blurs of all stacks, so it is declared before the loop and its
        // use is extended at the last stack.
        h.stackBlurTemporary =
            allocator.declare(fieldTexture(label + " Stack Blur Temporary", two, format, layout.size, 1, false));
        for (std::uint64_t i = 0; i < layout.stackCount; ++i)
        {
            const std::string n = std::to_string(i);
            MaterialSegmentHandles s;
            s.interior = allocator.declare(fieldTexture(label + " Interior Stack " + n, two, format, layout.size, 1, true));
            s.exterior = allocator.declare(fieldTexture(label + " Exterior Stack " + n, two, format, layout.size, 1, true));
            s.blurredInterior =
                allocator.declare(fieldTexture(label + " Blurred Interior Stack " + n, two, format, layout.size, 1, false));
            s.blurredExterior =
                allocator.declare(fieldTexture(label + " Blurred Exterior Stack " + n, two, format, layout.size, 1, false));
            if (i == 0)
                allocator.use(h.canvas);
            else
            {
                // The previous stack is the input of this one, so its four textures must live
                // through this step as well. Without these calls their memory could be given to
                // the textures declared above. The reference is read before `push_back`, which may
                // move the elements.
                const MaterialSegmentHandles& previous = h.stacks.back();
                allocator.use(previous.interior);
                allocator.use(previous.exterior);
                allocator.use(previous.blurredInterior);
                allocator.use(previous.blurredExterior);
            }
            if (i + 1 == layout.stackCount)
                allocator.use(h.stackBlurTemporary);
            h.stacks.push_back(s);
            allocator.advance();
        }
        return h;
    }

    // Must be called at the step in which the draw is composed. Only the last stack is extended,
    // because each earlier one has already been drawn into its successor.
    template <typename Backend>
    void releaseMaterialField(TransientAllocator<Backend>& allocator, const MaterialFieldHandles& handles) noexcept
    {
        allocator.use(handles.blurredMasks);
        if (handles.stacks.empty())
            return;
        const MaterialSegmentHandles& last = handles.stacks.back();
        allocator.use(last.interior);
        allocator.use(last.exterior);
        allocator.use(last.blurredInterior);
        allocator.use(last.blurredExterior);
    }

    template <typename Backend>
    MaterialFieldTextures<Backend> resolveMaterialField(const TransientAllocator<Backend>& allocator,
                                                        const MaterialFieldHandles& handles)
    {
        MaterialFieldTextures<Backend> t;
        t.blurredMasks = allocator.texture(handles.blurredMasks);
        t.maskBlurTemporary = allocator.texture(handles.maskBlurTemporary);
        t.canvas = allocator.texture(handles.canvas);
        t.stackBlurTemporary = allocator.texture(handles.stackBlurTemporary);
        // Stacks keep their order, so that a stack's index still matches its entry in
        // `filterBlurs` when the passes are encoded.
        for (const MaterialSegmentHandles& s : handles.stacks)
            t.stacks.push_back({allocator.texture(s.interior), allocator.texture(s.exterior),
                                allocator.texture(s.blurredInterior), allocator.texture(s.blurredExterior)});
        return t;
    }

    template <typename Backend>
    void encodeMaterialField(const Context<Backend>& context, RenderPass<Backend>& pass, ComposeDraw<Backend>& draw,
                             const MaterialFieldLayout& layout, const MaterialFieldTextures<Backend>& textures,
                             const std::vector<ComposeDraw<Backend>>* draws, const std::string& label, int2 offset)
    {
        if (!draw.resources)
            return;
        // Comes before the return below, since an analytic shape may have no textures to encode.
        if (layout.drawMode == 2)
            draw.fieldMode = 2;
        if (!layout.seedField && !layout.outlineField && !layout.hasMasks && layout.stackCount == 0)
            return;
        const MaterialResources<Backend>& r = *draw.resources;
        draw.fieldOrigin = layout.origin;
        draw.fieldSize = layout.size;
        // The offset moves only the origin handed to the encoder; the draw's own field origin
        // stays without it. An origin of (4, 4) with an offset of (0, 32) gives the encoder (4,
        // 36).
        const Detail::FieldEncoder<Backend> encoder{
            context, pass, draw, textures, layout.size,
            {add(layout.origin[0], offset[0]), add(layout.origin[1], offset[1])}};

        if (layout.hasMasks)
        {
            const Shader::MaterialArguments arguments = makeMaterialArguments(draw, context.pixelFormats);
            if (textures.blurredMasks && textures.maskBlurTemporary)
            {
                // Here `i` is the slice and `blur.layer` the layer drawn into it. The mask must be
                // encoded before its blur, which reads and writes the same slice by way of the
                // temporary.
                for (std::size_t i = 0; i < r.maskBlurs.size(); ++i)
                {
                    const MaterialBlur& blur = r.maskBlurs[i];
                    const auto index = static_cast<std::int32_t>(i);
                    encoder.encodeMasks(arguments, static_cast<std::int32_t>(blur.layer), index);
                    encoder.encodeBlur(Detail::BlurKind::Mask, blur, textures.blurredMasks, textures.maskBlurTemporary,
                                       textures.blurredMasks, index);
                }
            }
            draw.maskTexture = textures.blurredMasks;
        }

        if (layout.stackCount == 0)
            return;
        const MaterialFieldRect field{layout.origin, layout.size};
        if (draws != nullptr && layout.needsCanvas != 0 && textures.canvas)
        {
            std::vector<ComposeDraw<Backend>> copies;
            for (const ComposeDraw<Backend>& d : *draws)
            {
                // Clipped in the original coordinates, then expressed relative to the field. A
                // draw from 30 to 80 and a field from 4 to 66 overlap in 30 to 66, which becomes
                // origin 26 and size 36. Working on copies leaves the caller's draws unchanged.
                int2 minimum{}, maximum{};
                if (!intersect(d.rect, field, minimum, maximum))
                    continue;
                ComposeDraw<Backend> c = movedComposeDraw(d, layout.origin);
                c.rect = {{add(minimum[0], -layout.origin[0]), add(minimum[1], -layout.origin[1])},
                          {add(maximum[0], -minimum[0]), add(maximum[1], -minimum[1])}};
                copies.push_back(std::move(c));
            }
            Detail::encodeMaterialCanvas<Backend>(context, pass, makeComposeRenderPassDescriptor<Backend>(textures.canvas, true),
                                                  std::move(copies), label);
        }
        // The smaller count keeps the index valid in both lists.
        const std::size_t n = std::min(textures.stacks.size(), r.filterBlurs.size());
        if (n == 0)
            return;
        ComposeDraw<Backend> segment = movedComposeDraw(draw, layout.origin);
        segment.rect = {{0, 0}, layout.size};
        // A segment pass draws in the field's pixels; its field origin says
        // where they lie in the coverage's grid.
        segment.fieldOrigin = layout.origin;
        segment.canvasTexture = textures.canvas;
        const Detail::FieldEncoder<Backend> segmentEncoder{context, pass, segment, textures, encoder.size, encoder.origin};
        // With filter blurs at layers 2 and 5, the first pass has the bounds -1 and 2, the second
        // 2 and 5, and the final draw goes on after 5. Order matters, as each pass builds on the
        // one before.
        for (std::size_t l = 0; l < n; ++l)
        {
            const MaterialSegmentTextures<Backend>& s = textures.stacks[l];
            // Leaving here also skips the assignments after the loop, so the draw keeps the stack
            // values it came with.
            if (!s.interior || !s.exterior || !s.blurredInterior || !s.blurredExterior || !textures.stackBlurTemporary)
                return;
            const MaterialBlur& blur = r.filterBlurs[l];
            segment.stackAfter = l == 0 ? -1 : static_cast<std::int32_t>(r.filterBlurs[l - 1].layer);
            segment.stackUntil = static_cast<std::int32_t>(blur.layer);
            segment.segmentPass = 1;
            segmentEncoder.encodeSegments(layout.size, s.interior, s.exterior);
            segmentEncoder.encodeBlur(Detail::BlurKind::Stack, blur, s.interior, textures.stackBlurTemporary,
                                      s.blurredInterior, 0);
            // The exterior is blurred only for layers with an edge mode; the others save that
            // pass.
            if (blur.flag != 0)
                segmentEncoder.encodeBlur(Detail::BlurKind::Stack, blur, s.exterior, textures.stackBlurTemporary,
                                          s.blurredExterior, 0);
            // Hands this pass's results to the next one, so it has to come after the blurs are
            // encoded.
            segment.stackTextures = {s.interior, s.exterior, s.blurredInterior, s.blurredExterior};
        }
        // Taken by `n` rather than from the end of the list, which may hold more stacks than were
        // encoded.
        const MaterialSegmentTextures<Backend>& last = textures.stacks[n - 1];
        draw.stackTextures = {last.interior, last.exterior, last.blurredInterior, last.blurredExterior};
        draw.stackAfter = static_cast<std::int32_t>(r.filterBlurs[n - 1].layer);
        draw.stackUntil = 0;
        draw.segmentPass = 0;
    }

    // The template bodies are visible only here and the header declares these instances `extern`,
    // so another backend needs its own set of instantiations in this place or it will not link.
    template MaterialFieldLayout layoutMaterialField<DefaultBackend>(const ComposeDraw<DefaultBackend>&, bool,
                                                                     const MaterialFieldRect&) noexcept;
    template MaterialFieldHandles declareMaterialField<DefaultBackend>(TransientAllocator<DefaultBackend>&,
                                                                       const MaterialFieldLayout&, Common::PixelFormat,
                                                                       const std::string&);
    template void releaseMaterialField<DefaultBackend>(TransientAllocator<DefaultBackend>&,
                                                       const MaterialFieldHandles&) noexcept;
    template MaterialFieldTextures<DefaultBackend>
    resolveMaterialField<DefaultBackend>(const TransientAllocator<DefaultBackend>&, const MaterialFieldHandles&);
    template void encodeMaterialField<DefaultBackend>(const Context<DefaultBackend>&, RenderPass<DefaultBackend>&,
                                                      ComposeDraw<DefaultBackend>&, const MaterialFieldLayout&,
                                                      const MaterialFieldTextures<DefaultBackend>&,
                                                      const std::vector<ComposeDraw<DefaultBackend>>*,
                                                      const std::string&, int2);
} // namespace TarvoCore::Graphics::Renderer
