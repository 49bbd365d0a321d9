// The material fragments: the layer stack of a material evaluated at each
// pixel (MaterialEvaluator), scaled by the draw's coverage (texture 0, red,
// at the target pixel, or, when box C is not empty, inside box C only and
// read at the target pixel minus box B's first corner; 1 without a texture)
// and composed into the target:
// by the pipeline's blend factors (materialSourceFragment) or by the
// fragment itself with the draw's alpha and colour modes
// (materialGeneralFragment, programmable blending).
//
// The segment fragment (materialSegmentFragment) writes the stack of layers
// [stackAfter, stackUntil) twice: scaled by the coverage into attachment 0
// (the interior stack) and by one minus the coverage into attachment 1 (the
// exterior stack). The mask kernel (materialMaskKernel) writes the mask of
// one masked layer over the field: the draw's coverage at the field pixel
// moved back by the layer's mask offset (1 inside the shape box without a
// coverage texture), into one array layer of texture 2.
//
// Raster pixel centres are the target's pixel centres moved by the draw's
// pixel origin. The layer range is [stackAfter, layer end), clamped to the
// arguments' layer count and to the records the layer buffer holds.

#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/shader/ComposeMaths.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
using Maths::Colour;

constexpr std::size_t coverageSlot = 0;
constexpr std::size_t thresholdSlot = 8;
constexpr std::size_t imageSlot = 11;
constexpr std::size_t contourSlot = 19;
constexpr std::size_t maskSlot = 2;
constexpr std::size_t blurredStackSlot = 6;

// What one span of a material draw reads; textures are held for the span.
struct MaterialSpan {
    MaterialArguments arguments;
    LayerStack stack;
    std::size_t first = 0;
    std::size_t end = 0;
    Software::TextureView coverage;
    bool hasCoverage = false;
    std::array<Software::Texture, materialImageSlots> images;
    std::array<Software::Texture, 3> thresholds;
    Software::Texture contour;
    Software::Texture masks;
    Software::Texture blurred;
    Software::Texture coverageTexture;
    std::array<std::int64_t, 2> coverageShift{};
    // Box C: the target pixels (x0, y0, x1, y1) that the coverage texture
    // holds, when not empty; box B's first corner: where its texel (0, 0) lies.
    bool coverageBoxed = false;
    std::array<std::int64_t, 4> coverageBox{};
    std::array<std::int64_t, 2> coverageTexelOrigin{};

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
        if (call.hasTexture(contourSlot)) {
            contour = call.texture(contourSlot);
            stack.contour = &contour;
            stack.contourOrigin = {static_cast<float>(-static_cast<std::int64_t>(arguments.pixelOriginNegated.x) -
                                                      arguments.fieldAndOriginNegated.x),
                                   static_cast<float>(-static_cast<std::int64_t>(arguments.pixelOriginNegated.y) -
                                                      arguments.fieldAndOriginNegated.y)};
        }
        // The raster position of field texel (0, 0). A segment pass draws in
        // the field's own pixels, and reads the coverage at its pixel moved
        // by the field origin.
        const bool segment = arguments.segmentPass != 0;
        if (segment) {
            coverageShift = {-static_cast<std::int64_t>(arguments.fieldAndOriginNegated.x),
                             -static_cast<std::int64_t>(arguments.fieldAndOriginNegated.y)};
        }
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
        const auto unnegated = [](std::int32_t v) { return -std::int64_t{v}; };
        coverageBox = {unnegated(arguments.boxCNegated.x), unnegated(arguments.boxCNegated.y),
                       unnegated(arguments.boxCNegated.z), unnegated(arguments.boxCNegated.w)};
        coverageBoxed = coverageBox[2] > coverageBox[0] && coverageBox[3] > coverageBox[1];
        coverageTexelOrigin = {unnegated(arguments.boxBNegated.x), unnegated(arguments.boxBNegated.y)};
        if (call.hasTexture(coverageSlot)) {
            coverageTexture = call.texture(coverageSlot);
            coverage = coverageTexture.view(0, 0);
            hasCoverage = true;
        }
    }

    [[nodiscard]] float coverageAt(std::uint32_t x, std::uint32_t y) const noexcept {
        if (!hasCoverage)
            return 1.0f;
        std::int64_t cx = std::int64_t{x} + coverageShift[0];
        std::int64_t cy = std::int64_t{y} + coverageShift[1];
        if (coverageBoxed) {
            // Only the box's pixels are the coverage's; texel (0, 0) lies at
            // the target pixel of box B's corner.
            if (cx < coverageBox[0] || cy < coverageBox[1] || cx >= coverageBox[2] || cy >= coverageBox[3])
                return 0.0f;
            cx -= coverageTexelOrigin[0];
            cy -= coverageTexelOrigin[1];
        }
        return texelInside(coverage, cx, cy)
                   ? coverage.read(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy)).r
                   : 0.0f;
    }

    // The stack alone, before the coverage.
    [[nodiscard]] Colour stackAt(std::uint32_t x, std::uint32_t y) const noexcept {
        const std::int64_t rx = std::int64_t{x} - arguments.pixelOriginNegated.x;
        const std::int64_t ry = std::int64_t{y} - arguments.pixelOriginNegated.y;
        const Point position{static_cast<float>(rx) + 0.5f, static_cast<float>(ry) + 0.5f};
        return evaluateStack(stack, first, end, position, rx, ry);
    }

    [[nodiscard]] Colour at(std::uint32_t x, std::uint32_t y) const noexcept {
        const float c = coverageAt(x, y);
        if (!(c > 0.0f))
            return {};
        const std::int64_t rx = std::int64_t{x} - arguments.pixelOriginNegated.x;
        const std::int64_t ry = std::int64_t{y} - arguments.pixelOriginNegated.y;
        const Point position{static_cast<float>(rx) + 0.5f, static_cast<float>(ry) + 0.5f};
        return Maths::scaled(evaluateStack(stack, first, end, position, rx, ry), c);
    }
};

void materialSourceFragment(Software::FragmentCall& call) {
    const MaterialSpan span(call);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const Colour c = span.at(call.x + k, call.y);
        call.color(0, 0)[k] = c.r;
        call.color(0, 1)[k] = c.g;
        call.color(0, 2)[k] = c.b;
        call.color(0, 3)[k] = c.a;
    }
}

void materialGeneralFragment(Software::FragmentCall& call) {
    const MaterialSpan span(call);
    const Software::AttachmentSpan target = call.attachment(0);
    if (target.data == nullptr)
        return;
    const MaterialArguments& a = span.arguments;
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const Software::Float4 t = target.read(k);
        const Colour d{t.r, t.g, t.b, t.a};
        const Colour o = Maths::compose(a.alpha, a.colorMode, (a.legacy & 1u) != 0, span.at(call.x + k, call.y), d);
        target.write(k, {o.r, o.g, o.b, o.a});
    }
}

void materialSegmentFragment(Software::FragmentCall& call) {
    const MaterialSpan span(call);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float c = span.coverageAt(call.x + k, call.y);
        const Colour s = span.stackAt(call.x + k, call.y);
        const Colour inside = Maths::scaled(s, c);
        const Colour outside = Maths::scaled(s, 1.0f - c);
        const float in[4] = {inside.r, inside.g, inside.b, inside.a};
        const float out[4] = {outside.r, outside.g, outside.b, outside.a};
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            call.color(0, channel)[k] = in[channel];
            call.color(1, channel)[k] = out[channel];
        }
    }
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
    const Software::TextureView coverage = sliceView(call, coverageSlot, 0);
    const bool hasCoverage = call.hasTexture(coverageSlot);
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        if (y >= target.height)
            return;
        for (std::uint32_t x = x0; x < x0 + count && x < target.width; ++x) {
            const std::int64_t tx = originX + x - shiftX;
            const std::int64_t ty = originY + y - shiftY;
            float m = 0.0f;
            if (hasCoverage)
                m = texelInside(coverage, tx, ty) ? coverage.read(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty)).r : 0.0f;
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
                                            renderFactory(&materialSourceFragment, {0, false}));
const ShaderRegistration generalRegistration("TarvoCore::Shader::materialGeneralFragment", FunctionStage::Fragment,
                                             renderFactory(&materialGeneralFragment, {0, true}));
const ShaderRegistration segmentRegistration("TarvoCore::Shader::materialSegmentFragment", FunctionStage::Fragment,
                                             renderFactory(&materialSegmentFragment, {0, false}));
const ShaderRegistration maskRegistration("TarvoCore::Shader::materialMaskKernel", &materialMaskKernel);

} // namespace

} // namespace TarvoCore::Shader
