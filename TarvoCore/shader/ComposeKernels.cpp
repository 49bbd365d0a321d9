// The compose functions: the vertex stage of every compose and material
// draw, and the colour, mask and mask-into-colour fragments, fixed (the
// pipeline's blend factors compose) and general (programmable blending:
// the fragment reads the target and composes itself, ShaderMaths.md).
//
// Source texels: with `transformed` clear, target pixel (x, y) reads source
// texel (x - shapeBox.x, y - shapeBox.y); with it set, the draw's transform
// maps the pixel centre to a source position in texels, read bilinearly
// between texel centres (imageFilter 0) or from the texel holding it
// (imageFilter 1, nearest).
// Texels outside the source read transparent. The coverage texture of a
// colour draw is read at the same texel; its red channel scales the colour.
// With flagB set, paramsA (four floats) tints the source channel by channel.

#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/shader/ComposeMaths.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/MaterialEvaluator.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"

#include <algorithm>
#include <cstring>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
using Maths::Colour;

// A four-vertex strip over the viewport: (-1, -1), (1, -1), (-1, 1), (1, 1).
void composeLayerVertex(Software::VertexCall& call) {
    for (std::uint32_t i = 0; i < call.groupSize.x; ++i) {
        const std::uint32_t id = call.first() + i;
        float* p = call.position(i);
        p[0] = (id & 1u) != 0 ? 1.0f : -1.0f;
        p[1] = (id & 2u) != 0 ? 1.0f : -1.0f;
        p[2] = 0.0f;
        p[3] = 1.0f;
    }
}

// What one span of a compose draw reads.
struct ComposeSpan {
    ComposeArguments arguments;
    Software::TextureView source;
    Software::TextureView coverage;
    Colour tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool tinted = false;

    ComposeSpan(const Software::FragmentCall& call, bool withCoverage) {
        arguments = readRecord<ComposeArguments>(call, 0);
        // The bindings hold the textures while the call runs.
        if (const auto* texture = call.boundTexture(0))
            source = texture->view(0, 0);
        if (withCoverage)
            if (const auto* texture = call.boundTexture(1))
                coverage = texture->view(0, 0);
        tinted = (arguments.flagB & 1u) != 0;
        if (tinted)
            std::memcpy(&tint, arguments.paramsA, sizeof tint);
    }

    [[nodiscard]] Colour at(std::uint32_t x, std::uint32_t y) const noexcept {
        Colour c;
        float coverageValue = 1.0f;
        if (arguments.transformed != 0) {
            const Point p = transformPoint(arguments.transform, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            const float u = p.x;
            const float v = p.y;
            if (source && arguments.imageFilter == 1) {
                const std::int64_t sx = floorToIndex(u);
                const std::int64_t sy = floorToIndex(v);
                if (texelInside(source, sx, sy)) {
                    const Software::Float4 value =
                        source.read(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy));
                    c = {value.r, value.g, value.b, value.a};
                }
            } else if (source) {
                static const Software::SamplerSettings bilinear = [] {
                    Software::SamplerSettings s;
                    s.addressModes = {Software::AddressMode::ClampToZero, Software::AddressMode::ClampToZero,
                                      Software::AddressMode::ClampToZero};
                    s.minificationFilter = Software::Filter::Linear;
                    s.magnificationFilter = Software::Filter::Linear;
                    return s;
                }();
                Software::Float4 value;
                Software::sampleLevel(bilinear, Software::Filter::Linear, source, &u, &v, 1, &value);
                c = {value.r, value.g, value.b, value.a};
            }
            if (coverage) {
                const std::int64_t cx = floorToIndex(u);
                const std::int64_t cy = floorToIndex(v);
                coverageValue = texelInside(coverage, cx, cy) ? coverage.read(static_cast<std::uint32_t>(cx),
                                                                               static_cast<std::uint32_t>(cy)).r
                                                              : 0.0f;
            }
        } else {
            const std::int64_t tx = std::int64_t{x} + arguments.shapeBoxNegated.x;
            const std::int64_t ty = std::int64_t{y} + arguments.shapeBoxNegated.y;
            if (texelInside(source, tx, ty)) {
                const Software::Float4 value =
                    source.read(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty));
                c = {value.r, value.g, value.b, value.a};
            }
            if (coverage)
                coverageValue = texelInside(coverage, tx, ty)
                                    ? coverage.read(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty)).r
                                    : 0.0f;
        }
        if (tinted)
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        if (coverage)
            c = Maths::scaled(c, coverageValue);
        return c;
    }

    // at(x, y).r of pixels x .. x + count - 1 of row y: untransformed
    // sources without coverage read their red channel alone, a row at once.
    void redRow(std::uint32_t x, std::uint32_t y, std::uint32_t count, float* out) const noexcept {
        if (arguments.transformed != 0 || coverage) {
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = at(x + k, y).r;
            return;
        }
        const std::int64_t tx = std::int64_t{x} + arguments.shapeBoxNegated.x;
        const std::int64_t ty = std::int64_t{y} + arguments.shapeBoxNegated.y;
        std::int64_t begin = count;
        std::int64_t end = count;
        if (source && ty >= 0 && ty < std::int64_t{source.height}) {
            begin = std::clamp<std::int64_t>(-tx, 0, count);
            end = std::clamp<std::int64_t>(std::int64_t{source.width} - tx, begin, count);
        }
        std::fill(out, out + begin, 0.0f);
        std::fill(out + end, out + count, 0.0f);
        if (begin < end) {
            const std::byte* const first =
                source.texel(static_cast<std::uint32_t>(tx + begin), static_cast<std::uint32_t>(ty));
            // A tile reads its rows one after another, each a page apart in
            // the source, where the processor's own prefetch stops: the next
            // row is asked for while this one is read.
            if (ty + 1 < std::int64_t{source.height}) {
                const std::uint64_t bytes = static_cast<std::uint64_t>(end - begin) * source.format->bytesPerTexel;
                for (std::uint64_t at = 0; at < bytes; at += 64)
                    __builtin_prefetch(first + source.rowPitch + at);
                __builtin_prefetch(first + source.rowPitch + bytes - 1);
            }
            Software::readFirstRow(*source.format, first, source.format->bytesPerTexel,
                                   static_cast<std::uint32_t>(end - begin), out + begin);
        }
        if (tinted)
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] *= tint.r;
    }
};

// What the spans of one draw in one tile share (FragmentCall::drawState):
// colour draws read their coverage texture, mask draws do not.
struct ColourSpan : ComposeSpan {
    explicit ColourSpan(const Software::FragmentCall& call) : ComposeSpan(call, true) {}
};

struct MaskSpan : ComposeSpan {
    explicit MaskSpan(const Software::FragmentCall& call) : ComposeSpan(call, false) {}
};

void writeOutput(Software::FragmentCall& call, std::uint32_t k, const Colour& c) {
    call.color(0, 0)[k] = c.r;
    call.color(0, 1)[k] = c.g;
    call.color(0, 2)[k] = c.b;
    call.color(0, 3)[k] = c.a;
}

[[nodiscard]] Colour readTarget(const Software::AttachmentSpan& target, std::uint32_t k) noexcept {
    const Software::Float4 d = target.read(k);
    return {d.r, d.g, d.b, d.a};
}

void writeTarget(const Software::AttachmentSpan& target, std::uint32_t k, const Colour& c) noexcept {
    target.write(k, {c.r, c.g, c.b, c.a});
}

// Fixed: the source colour; the blend factors compose it.
void composeColorSourceFragment(Software::FragmentCall& call) {
    const ComposeSpan& span = call.drawState<ColourSpan>();
    for (std::uint32_t k = 0; k < call.count; ++k)
        writeOutput(call, k, span.at(call.x + k, call.y));
}

// General: any alpha and colour mode, legacy included.
void composeColorFragment(Software::FragmentCall& call) {
    const ComposeSpan& span = call.drawState<ColourSpan>();
    const Software::AttachmentSpan target = call.attachment(0);
    if (target.data == nullptr)
        return;
    const ComposeArguments& a = span.arguments;
    for (std::uint32_t k = 0; k < call.count; ++k)
        writeTarget(target, k,
                    Maths::compose(a.alpha, a.colorMode, (a.legacy & 1u) != 0, span.at(call.x + k, call.y),
                                   readTarget(target, k)));
}

// Fixed mask: the source's red channel in every channel.
void composeMaskSourceFragment(Software::FragmentCall& call) {
    const ComposeSpan& span = call.drawState<MaskSpan>();
    // The red channel for the whole span, copied into the others.
    float* const red = call.color(0, 0);
    span.redRow(call.x, call.y, call.count, red);
    for (std::uint32_t channel = 1; channel < 4; ++channel)
        std::copy(red, red + call.count, call.color(0, channel));
}

// General mask into colour: the above operand is the target's own colour
// at the mask's alpha.
void composeMaskIntoColorFragment(Software::FragmentCall& call) {
    const ComposeSpan& span = call.drawState<MaskSpan>();
    const Software::AttachmentSpan target = call.attachment(0);
    if (target.data == nullptr)
        return;
    const ComposeArguments& a = span.arguments;
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float m = span.at(call.x + k, call.y).r;
        const Colour d = readTarget(target, k);
        const Colour cd = Maths::unpremultiplied(d);
        const Colour s{cd.r * m, cd.g * m, cd.b * m, m};
        writeTarget(target, k, Maths::compose(a.alpha, a.colorMode, (a.legacy & 1u) != 0, s, d));
    }
}

using Software::FunctionStage;
using Software::renderFactory;
using Software::ShaderRegistration;

const ShaderRegistration vertexRegistration("TarvoCore::Shader::composeLayerVertex", FunctionStage::Vertex,
                                            renderFactory(&composeLayerVertex, {0, false}));
const ShaderRegistration colorSourceRegistration("TarvoCore::Shader::composeColorSourceFragment",
                                                 FunctionStage::Fragment,
                                                 renderFactory(&composeColorSourceFragment, {0, false, false, true}));
const ShaderRegistration colorRegistration("TarvoCore::Shader::composeColorFragment", FunctionStage::Fragment,
                                           renderFactory(&composeColorFragment, {0, true}));
const ShaderRegistration maskSourceRegistration("TarvoCore::Shader::composeMaskSourceFragment",
                                                FunctionStage::Fragment,
                                                renderFactory(&composeMaskSourceFragment, {0, false, false, true}));
const ShaderRegistration maskIntoColorRegistration("TarvoCore::Shader::composeMaskIntoColorFragment",
                                                   FunctionStage::Fragment,
                                                   renderFactory(&composeMaskIntoColorFragment, {0, true}));

} // namespace

} // namespace TarvoCore::Shader
