// The material fragments: the layer stack of a material evaluated at each
// pixel (MaterialEvaluator), scaled by the draw's coverage (texture 0, red,
// at the target pixel; 1 without a texture) and composed into the target:
// by the pipeline's blend factors (materialSourceFragment) or by the
// fragment itself with the draw's alpha and colour modes
// (materialGeneralFragment, programmable blending).
//
// The segment fragment (materialSegmentFragment) writes the stack of layers
// [stackAfter, stackUntil) twice: scaled by the coverage into attachment 0
// (the interior stack) and by one minus the coverage into attachment 1 (the
// exterior stack); the first segment starts from the canvas (texture 3) when
// the draw has one. The mask kernel (materialMaskKernel) writes the mask of
// one masked layer over the field, before its blur: for a fill without
// thickness the draw's coverage at the field pixel moved back by the layer's
// mask offset (1 inside the shape box without a coverage texture), for the
// others the band of the layer's masking type (MaterialEvaluator's
// layerMask), into one array layer of texture 2.
//
// Raster pixel centres are the target's pixel centres moved by the draw's
// pixel origin. The coverage is read at target pixel p from texel
// p - box B's first corner, inside box C (x0, y0, x1, y1) when that is not
// empty; the boundary and outline fields (textures 19 and 20) at p - the
// first and second pair of int32 in paramsB, the end and close-end fields
// (textures 21 and 22) at p - the pairs of fragment bytes 9. An analytic
// shape (shape kinds 1 to 3, buffer 5) lies at p - originB; a rectangle
// without a coverage texture gives the coverage. The outline's corners
// (buffer 7) and open ends (buffer 6) shape the joins and caps. Materials
// with edge layers mask every layer by its own band or by the coverage, and
// the finished stack is not scaled by the coverage again. The layer range
// is [stackAfter, layer end), clamped to the arguments' layer count and to
// the records the layer buffer holds.

#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/shader/ComposeMaths.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/MaterialCoverage.hpp"
#include "TarvoCore/shader/MaterialEvaluator.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
using Maths::Colour;

constexpr std::size_t coverageSlot = 0;
constexpr std::size_t thresholdSlot = 8;
constexpr std::size_t imageSlot = 11;
constexpr std::size_t boundarySlot = 19;
constexpr std::size_t outlineSlot = 20;
constexpr std::size_t endSlot = 21;
constexpr std::size_t closeEndSlot = 22;
constexpr std::size_t endRecordSlot = 6;
constexpr std::size_t cornerRecordSlot = 7;
// Fragment bytes 9 of material draws with end seeds: the offsets of the end
// and close-end fields, two int32 each, as the seed offsets in paramsB.
constexpr std::size_t endOffsetSlot = 9;
constexpr std::size_t maskSlot = 2;
constexpr std::size_t canvasSlot = 3;
constexpr std::size_t blurredStackSlot = 6;
constexpr std::size_t shapeRecordSlot = 5;

[[nodiscard]] Float2 floats(std::int64_t x, std::int64_t y) noexcept {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// The view of level 0 of slice 0 of the texture at a slot; the bindings
// hold the texture while the call runs. Empty when nothing is bound.
[[nodiscard]] Software::TextureView boundView(const Software::ThreadgroupCall& call, std::size_t slot) noexcept {
    const Software::Detail::TextureObject* const texture = call.boundTexture(slot);
    return texture != nullptr ? texture->view(0, 0) : Software::TextureView{};
}

// The shape the layer masks of a material draw follow; the textures it
// views stay bound while the call runs.
template <typename Call>
[[nodiscard]] ShapeField shapeFieldOf(const Call& call, const MaterialArguments& a) {
    ShapeField shape;
    const std::int64_t px = -std::int64_t{a.pixelOriginNegated.x};
    const std::int64_t py = -std::int64_t{a.pixelOriginNegated.y};
    if (call.hasTexture(coverageSlot)) {
        shape.coverage = boundView(call, coverageSlot);
        shape.hasCoverage = true;
        shape.coverageOrigin = floats(px - a.boxBNegated.x, py - a.boxBNegated.y);
        const std::int64_t x0 = -std::int64_t{a.boxCNegated.x}, y0 = -std::int64_t{a.boxCNegated.y};
        const std::int64_t x1 = -std::int64_t{a.boxCNegated.z}, y1 = -std::int64_t{a.boxCNegated.w};
        if (x1 > x0 && y1 > y0) {
            shape.coverageWindow = {static_cast<float>(px + x0), static_cast<float>(py + y0),
                                    static_cast<float>(px + x1), static_cast<float>(py + y1)};
            shape.windowed = true;
        }
    }
    // The seed offsets: the first and second pair of int32 in paramsB.
    std::int32_t seedOffsets[4] = {};
    std::memcpy(seedOffsets, a.paramsB, sizeof seedOffsets);
    if (call.hasTexture(boundarySlot)) {
        shape.boundary = boundView(call, boundarySlot);
        shape.boundaryOrigin = floats(px + seedOffsets[0], py + seedOffsets[1]);
    }
    if (call.hasTexture(outlineSlot)) {
        shape.outline = boundView(call, outlineSlot);
        shape.outlineOrigin = floats(px + seedOffsets[2], py + seedOffsets[3]);
    }
    shape.targetOrigin = floats(px, py);
    if (a.endCount > 0)
        shape.ends = recordSpan<MaterialEnd>(call, endRecordSlot, a.endCount);
    if (a.cornerCount > 0)
        shape.corners = recordSpan<MaterialCorner>(call, cornerRecordSlot, static_cast<std::size_t>(a.cornerCount));
    if (call.hasTexture(endSlot) && call.hasBuffer(endOffsetSlot)) {
        const Int4 offsets = readRecord<Int4>(call, endOffsetSlot);
        shape.endField = boundView(call, endSlot);
        shape.endFieldOrigin = floats(px + offsets.x, py + offsets.y);
        if (call.hasTexture(closeEndSlot)) {
            shape.closeField = boundView(call, closeEndSlot);
            shape.closeFieldOrigin = floats(px + offsets.z, py + offsets.w);
        }
    }
    // The analytic shape's pixel (0, 0) lies at raster position pixel origin + originB.
    const Float2 analyticOrigin{static_cast<float>(px - a.fieldAndOriginNegated.z),
                                static_cast<float>(py - a.fieldAndOriginNegated.w)};
    if (a.shapeKind == 2) {
        const auto records = recordSpan<SuperellipseShape>(call, shapeRecordSlot, 1);
        if (!records.empty()) {
            shape.analyticKind = 2;
            shape.superellipse = records.front();
            shape.analyticOrigin = analyticOrigin;
        }
    } else if (a.shapeKind == 3) {
        const auto records = recordSpan<PolygramShape>(call, shapeRecordSlot, 1);
        if (!records.empty()) {
            shape.analyticKind = 3;
            shape.polygramRecord = records.front();
            shape.polygram.emplace(records.front());
            shape.analyticOrigin = analyticOrigin;
        }
    }
    if (a.shapeKind == 1) {
        const auto records = recordSpan<RectangleShape>(call, shapeRecordSlot, 1);
        if (!records.empty()) {
            // Raster r lies at shape pixel r - pixel origin - originB.
            const RectangleShape& record = records.front();
            const float kx = static_cast<float>(px - a.fieldAndOriginNegated.z);
            const float ky = static_cast<float>(py - a.fieldAndOriginNegated.w);
            shape.unitMatrix = record.unitMatrix;
            const Point shift = transformPoint(record.unitMatrix, {kx, ky});
            const Point zero = transformPoint(record.unitMatrix, {0.0f, 0.0f});
            shape.unitMatrix.columns[3].x -= shift.x - zero.x;
            shape.unitMatrix.columns[3].y -= shift.y - zero.y;
            // The layer's box in the record's centred space.
            shape.unitBox = {-1.0f, -1.0f, 1.0f, 1.0f};
            shape.rectangle = true;
            shape.rectangleRecord = record;
            shape.rectangleCorners = true;
        }
    }
    return shape;
}

// What a material draw reads of its bindings, kept for its spans in a tile;
// textures are held meanwhile.
struct MaterialSpan {
    MaterialArguments arguments;
    LayerStack stack;
    std::size_t first = 0;
    std::size_t end = 0;
    Software::Texture canvas;
    Software::TextureView canvasView;
    std::array<Software::Texture, materialImageSlots> images;
    std::array<Software::Texture, 3> thresholds;
    Software::Texture contour;
    std::vector<MaterialCorner> corners; // of the outline, near the tile
    Software::Texture masks;
    Software::Texture blurred;
    ShapeField shape;
    std::optional<Colour> uniform; // the stack's colour, when it is the same at every pixel

    explicit MaterialSpan(const Software::FragmentCall& call) {
        arguments = readRecord<MaterialArguments>(call, 0);
        stack.layers = recordSpan<MaterialLayer>(call, 3, arguments.layerCount);
        stack.vertices = recordSpan<GradientVertex>(call, 4);
        for (std::size_t i = 0; i < materialImageSlots; ++i)
            if (call.hasTexture(imageSlot + i)) {
                images[i] = call.texture(imageSlot + i);
                stack.images[i] = &images[i];
                if (call.hasSampler(i))
                    stack.samplers[i] = &call.sampler(i);
            }
        for (std::size_t i = 0; i < 3; ++i)
            if (call.hasTexture(thresholdSlot + i)) {
                thresholds[i] = call.texture(thresholdSlot + i);
                stack.thresholds[i] = &thresholds[i];
            }
        shape = shapeFieldOf(call, arguments);
        keepCornersNear(call.x, call.y);
        stack.shape = &shape;
        stack.absoluteMasks = arguments.hasEdgeLayers != 0;
        // The contour gradient reads the boundary field.
        if (shape.boundary) {
            contour = call.texture(boundarySlot);
            stack.contour = &contour;
            stack.contourOrigin = shape.boundaryOrigin;
        }
        // The raster position of field texel (0, 0). A segment pass draws in
        // the field's own pixels.
        const bool segment = arguments.segmentPass != 0;
        const Float2 fieldOrigin{
            static_cast<float>(-static_cast<std::int64_t>(arguments.pixelOriginNegated.x) -
                               (segment ? 0 : static_cast<std::int64_t>(arguments.fieldAndOriginNegated.x))),
            static_cast<float>(-static_cast<std::int64_t>(arguments.pixelOriginNegated.y) -
                               (segment ? 0 : static_cast<std::int64_t>(arguments.fieldAndOriginNegated.y)))};
        if (call.hasTexture(maskSlot)) {
            masks = call.texture(maskSlot);
            stack.masks = &masks;
            stack.maskOrigin = fieldOrigin;
        }
        if (call.hasTexture(blurredStackSlot)) {
            blurred = call.texture(blurredStackSlot);
            stack.blurredStack = &blurred;
            stack.blurredOrigin = fieldOrigin;
        }
        std::copy(std::begin(arguments.luminanceWeights), std::end(arguments.luminanceWeights), stack.luminance);
        stack.fieldRadius = arguments.fieldRadius;
        first = arguments.stackAfter > 0 ? static_cast<std::size_t>(arguments.stackAfter) : 0;
        end = arguments.layerEnd > 0 ? static_cast<std::size_t>(arguments.layerEnd) : 0;
        end = std::min(end, stack.layers.size());
        if (segment && arguments.stackAfter < 0 && call.hasTexture(canvasSlot)) {
            canvas = call.texture(canvasSlot);
            canvasView = canvas.view(0, 0);
        }
        // A stack that is the same everywhere (a plain colour) is evaluated
        // once for the draw's pixels.
        if (!stack.absoluteMasks && uniformStack(stack, first, end))
            uniform = evaluateStack(stack, first, end, {0.5f, 0.5f}, 0, 0);
    }

    // The corners that can shape the joins of the tile holding target pixel (x, y).
    void keepCornersNear(std::uint32_t x, std::uint32_t y) {
        const std::span<const MaterialCorner> all = shape.corners;
        shape.corners = {};
        const float reach = joinReach(stack.layers);
        if (all.empty() || !(reach > 0.0f))
            return;
        const std::uint32_t size = Software::Detail::tileSize;
        const Point first = rasterOf(x / size * size, y / size * size);
        // A tile's margin on every side, should tiles not start at multiples of their size.
        const float side = static_cast<float>(size);
        nearbyCorners(all, shape.targetOrigin,
                      {first.x - 0.5f - side, first.y - 0.5f - side, first.x - 0.5f + 2.0f * side,
                       first.y - 0.5f + 2.0f * side},
                      reach, corners);
        shape.corners = corners;
    }

    [[nodiscard]] Point rasterOf(std::uint32_t x, std::uint32_t y) const noexcept {
        return {static_cast<float>(std::int64_t{x} - arguments.pixelOriginNegated.x) + 0.5f,
                static_cast<float>(std::int64_t{y} - arguments.pixelOriginNegated.y) + 0.5f};
    }

    // The stack alone, before the coverage, at target pixels x .. x + count
    // - 1 of row y (count at most wideSpanCapacity): over the canvas in the
    // first segment.
    void stackRow(std::uint32_t x, std::uint32_t y, std::uint32_t count, ColourRow out) const noexcept {
        const std::int64_t rx = std::int64_t{x} - arguments.pixelOriginNegated.x;
        const std::int64_t ry = std::int64_t{y} - arguments.pixelOriginNegated.y;
        if (!canvasView) {
            evaluateStackRow(stack, first, end, rx, ry, count, nullptr, out);
            return;
        }
        Colour below[Software::wideSpanCapacity];
        for (std::uint32_t k = 0; k < count; ++k) {
            below[k] = stack.below;
            if (texelInside(canvasView, x + k, y)) {
                const Software::Float4 c = canvasView.read(x + k, y);
                below[k] = {c.r, c.g, c.b, c.a};
            }
        }
        evaluateStackRow(stack, first, end, rx, ry, count, below, out);
    }

    // The coverage of target pixels x .. x + count - 1 of row y.
    void coverageRow(std::uint32_t x, std::uint32_t y, std::uint32_t count, float* out) const noexcept {
        shape.coverageRow(std::int64_t{x} - arguments.pixelOriginNegated.x,
                          std::int64_t{y} - arguments.pixelOriginNegated.y, count, out);
    }

    // The colours at target pixels x .. x + count - 1 of row y (count at
    // most wideSpanCapacity) whose coverages are `coverage` (without edge
    // layers): the stack scaled by the coverage, transparent where nothing
    // covers; the stack is evaluated only from the first covered pixel to
    // the last.
    void coveredRow(std::uint32_t x, std::uint32_t y, std::uint32_t count, const float* coverage,
                    ColourRow out) const noexcept {
        float* const r = out.r;
        float* const g = out.g;
        float* const b = out.b;
        float* const a = out.a;
        float* const channels[4] = {r, g, b, a};
        if (uniform) {
            const float colour[4] = {uniform->r, uniform->g, uniform->b, uniform->a};
            Detail::coverChannels(colour, coverage, 0, count, channels);
            return;
        }
        std::uint32_t begin = 0;
        while (begin < count && !(coverage[begin] > 0.0f))
            ++begin;
        std::uint32_t last = count;
        while (last > begin && !(coverage[last - 1] > 0.0f))
            --last;
        if (begin < last) {
            const std::int64_t rx = std::int64_t{x} - arguments.pixelOriginNegated.x;
            const std::int64_t ry = std::int64_t{y} - arguments.pixelOriginNegated.y;
            evaluateStackRow(stack, first, end, rx + begin, ry, last - begin, nullptr,
                             {r + begin, g + begin, b + begin, a + begin});
        }
        Detail::clearChannels(channels, 0, begin);
        Detail::clearChannels(channels, std::max(begin, last), count);
        Detail::coverChannels(nullptr, coverage, begin, last, channels);
    }

    // The colours of target pixels x .. x + count - 1 of row y (count at
    // most wideSpanCapacity) the source and general fragments compose: the
    // stack alone with edge layers, else scaled by the draw's coverage.
    void sourceRow(std::uint32_t x, std::uint32_t y, std::uint32_t count, ColourRow out) const noexcept {
        if (stack.absoluteMasks) {
            stackRow(x, y, count, out);
            return;
        }
        float coverage[Software::wideSpanCapacity];
        coverageRow(x, y, count, coverage);
        coveredRow(x, y, count, coverage, out);
    }
};

// Calls visit(first, n) for the pieces [first, first + n) of a call's span,
// each at most wideSpanCapacity pixels.
template <typename Visit>
void forEachPiece(const Software::FragmentCall& call, Visit&& visit) {
    constexpr std::uint32_t chunk = Software::wideSpanCapacity;
    for (std::uint32_t first = 0; first < call.count; first += chunk)
        visit(first, std::min(chunk, call.count - first));
}

void materialSourceFragment(Software::FragmentCall& call) {
    const MaterialSpan& span = call.drawState<MaterialSpan>();
    float* const r = call.color(0, 0);
    float* const g = call.color(0, 1);
    float* const b = call.color(0, 2);
    float* const a = call.color(0, 3);
    forEachPiece(call, [&](std::uint32_t first, std::uint32_t n) {
        span.sourceRow(call.x + first, call.y, n, {r + first, g + first, b + first, a + first});
    });
}

void materialGeneralFragment(Software::FragmentCall& call) {
    const MaterialSpan& span = call.drawState<MaterialSpan>();
    const Software::AttachmentSpan target = call.attachment(0);
    if (target.data == nullptr)
        return;
    const MaterialArguments& a = span.arguments;
    constexpr std::uint32_t chunk = Software::wideSpanCapacity;
    float sr[chunk], sg[chunk], sb[chunk], sa[chunk];
    forEachPiece(call, [&](std::uint32_t first, std::uint32_t n) {
        span.sourceRow(call.x + first, call.y, n, {sr, sg, sb, sa});
        for (std::uint32_t k = 0; k < n; ++k) {
            const Software::Float4 t = target.read(first + k);
            const Colour d{t.r, t.g, t.b, t.a};
            const Colour o = Maths::compose(a.alpha, a.colorMode, (a.legacy & 1u) != 0, {sr[k], sg[k], sb[k], sa[k]}, d);
            target.write(first + k, {o.r, o.g, o.b, o.a});
        }
    });
}

void materialSegmentFragment(Software::FragmentCall& call) {
    const MaterialSpan& span = call.drawState<MaterialSpan>();
    constexpr std::uint32_t chunk = Software::wideSpanCapacity;
    float coverage[chunk];
    float sr[chunk], sg[chunk], sb[chunk], sa[chunk];
    forEachPiece(call, [&](std::uint32_t first, std::uint32_t n) {
        span.coverageRow(call.x + first, call.y, n, coverage);
        span.stackRow(call.x + first, call.y, n, {sr, sg, sb, sa});
        const float* const s[4] = {sr, sg, sb, sa};
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            float* const inside = call.color(0, channel) + first;
            float* const outside = call.color(1, channel) + first;
            for (std::uint32_t k = 0; k < n; ++k) {
                const float c = coverage[k];
                inside[k] = s[channel][k] * c;
                outside[k] = s[channel][k] * (1.0f - c);
            }
        }
    });
}

void materialMaskKernel(const Software::ThreadgroupCall& call) {
    const auto arguments = readRecord<MaterialArguments>(call, 0);
    const auto job = readRecord<MaskJobArguments>(call, 8);
    const Software::TextureView target = sliceView(call, maskSlot, job.maskIndex);
    if (!target)
        return;
    const std::span<const MaterialLayer> layers = recordSpan<MaterialLayer>(call, 3, arguments.layerCount);
    Float2 offset{};
    if (job.layer >= 0 && static_cast<std::size_t>(job.layer) < layers.size())
        offset = layers[static_cast<std::size_t>(job.layer)].maskOffset;
    const std::int64_t shiftX = std::isfinite(offset.x) ? static_cast<std::int64_t>(std::lround(offset.x)) : 0;
    const std::int64_t shiftY = std::isfinite(offset.y) ? static_cast<std::int64_t>(std::lround(offset.y)) : 0;
    const std::int64_t originX = -std::int64_t{arguments.fieldAndOriginNegated.x};
    const std::int64_t originY = -std::int64_t{arguments.fieldAndOriginNegated.y};
    const bool hasCoverage = call.hasTexture(coverageSlot);
    const ShapeField allCorners = shapeFieldOf(call, arguments);
    const float reach = joinReach(layers);
    const bool band = job.layer >= 0 && static_cast<std::size_t>(job.layer) < layers.size() &&
                      !(layers[static_cast<std::size_t>(job.layer)].maskType == 3 &&
                        !(layers[static_cast<std::size_t>(job.layer)].maskThicknessBlur.x > 0.0f));
    const std::int64_t pixelX = -std::int64_t{arguments.pixelOriginNegated.x};
    const std::int64_t pixelY = -std::int64_t{arguments.pixelOriginNegated.y};
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        if (y >= target.height)
            return;
        // The row's corners only.
        ShapeField shape = allCorners;
        std::vector<MaterialCorner> corners;
        shape.corners = {};
        const float rowX = static_cast<float>(originX + x0 + pixelX);
        const float rowY = static_cast<float>(originY + y + pixelY);
        nearbyCorners(allCorners.corners, allCorners.targetOrigin,
                      {rowX, rowY, rowX + static_cast<float>(count), rowY + 1.0f}, reach, corners);
        shape.corners = corners;
        const LayerMaskSetup setup =
            band ? layerMaskSetup(layers[static_cast<std::size_t>(job.layer)], shape) : LayerMaskSetup{};
        for (std::uint32_t x = x0; x < x0 + count && x < target.width; ++x) {
            const std::int64_t tx = originX + x - shiftX;
            const std::int64_t ty = originY + y - shiftY;
            float m = 0.0f;
            if (band)
                m = layerMask(layers[static_cast<std::size_t>(job.layer)], setup, shape,
                              {static_cast<float>(originX + x + pixelX) + 0.5f,
                               static_cast<float>(originY + y + pixelY) + 0.5f},
                              false)
                        .base;
            else if (hasCoverage)
                m = shape.coverageAt({static_cast<float>(tx + pixelX) + 0.5f, static_cast<float>(ty + pixelY) + 0.5f});
            else
                m = tx >= arguments.shapeBoxMin.x && ty >= arguments.shapeBoxMin.y &&
                            tx < -std::int64_t{arguments.shapeBoxMaxNegated.x} &&
                            ty < -std::int64_t{arguments.shapeBoxMaxNegated.y}
                        ? 1.0f
                        : 0.0f;
            target.write(x, y, {m, 0.0f, 0.0f, 1.0f});
        }
    });
}

using Software::FunctionStage;
using Software::renderFactory;
using Software::ShaderRegistration;

const ShaderRegistration sourceRegistration("TarvoCore::Shader::materialSourceFragment", FunctionStage::Fragment,
                                            renderFactory(&materialSourceFragment, {0, false, false, true}));
const ShaderRegistration generalRegistration("TarvoCore::Shader::materialGeneralFragment", FunctionStage::Fragment,
                                             renderFactory(&materialGeneralFragment, {0, true}));
const ShaderRegistration segmentRegistration("TarvoCore::Shader::materialSegmentFragment", FunctionStage::Fragment,
                                             renderFactory(&materialSegmentFragment, {0, false, false, true}));
const ShaderRegistration maskRegistration("TarvoCore::Shader::materialMaskKernel", &materialMaskKernel);

} // namespace

} // namespace TarvoCore::Shader
