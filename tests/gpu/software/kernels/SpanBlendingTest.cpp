/*
 * Holds the span blending kernels, which blend a run of pixels from per-channel arrays, to exact
 * bits. Most tests fill a buffer of texels, copy it, blend the copy one pixel at a time through
 * readFloat, Detail::blend and writeMasked, run the kernel on the same start values and compare
 * the whole buffers. Comparing whole buffers also proves that skipped pixels and pixels past the
 * count stay untouched. The other tests compare two builds with each other, or wide spans with
 * their narrow pieces. Generators have fixed seeds, so failures repeat, and AVX2 builds run only
 * where the processor reports support.
 */
#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Kernels = Software::Kernels;
    using Code = Software::FormatCode;

    /// Blends a random span with one build; the texels it leaves.
    [[nodiscard]] std::vector<std::byte> blendWith(Kernels::BlendSpanFunction build, const Software::BlendState& state,
                                                   const Software::FormatRow& format, std::uint32_t seed,
                                                   std::uint32_t count, std::uint32_t skipped)
    {
        // Texels and source both come from this one generator in a fixed order, so two calls with
        // the same seed differ in nothing but the build.
        std::mt19937 random(seed);
        // The range reaches a quarter beyond [0, 1] on both sides, so normalised formats have to
        // clamp.
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        // The buffer has room for a full span whatever the count is, so a write past the count
        // shows up in the returned texels.
        std::vector<std::byte> texels(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
        for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
            Software::writeFloat(format, texels.data() + k * format.bytesPerTexel,
                                 {value(random), value(random), value(random), value(random)});
        Kernels::ChannelSpans source;
        for (auto& channel : source)
            for (float& v : channel)
                v = value(random);
        build(state, format, texels.data(), count, source, skipped);
        return texels;
    }

    /// Whether two runs of texels hold the same bits, where a NaN matches any
    /// NaN: which NaN an operation of two NaN operands passes on (and so its
    /// sign) follows the compiler's order of the operands, which it may swap
    /// for commutative operations at any optimisation level.
    [[nodiscard]] bool sameTexels(const Software::FormatRow& format, const std::vector<std::byte>& a,
                                  const std::vector<std::byte>& b)
    {
        // Equal bytes settle the usual case without decoding. Below, only texels whose bytes
        // differ are read as floats, to find out whether NaNs are the sole difference.
        if (a == b)
            return true;
        if (a.size() != b.size())
            return false;
        for (std::size_t at = 0; at + format.bytesPerTexel <= a.size(); at += format.bytesPerTexel)
        {
            if (std::memcmp(a.data() + at, b.data() + at, format.bytesPerTexel) == 0)
                continue;
            const Software::Float4 x = Software::readFloat(format, a.data() + at);
            const Software::Float4 y = Software::readFloat(format, b.data() + at);
            for (std::size_t c = 0; c < 4; ++c)
            {
                const float u = x[c];
                const float v = y[c];
                if (std::isnan(u) && std::isnan(v))
                    continue;
                // Comparing bits and not values keeps -0 and 0 apart, which == would take as
                // equal.
                if (std::memcmp(&u, &v, sizeof u) != 0)
                    return false;
            }
        }
        return true;
    }

    // Each combination calls blendWith twice with the same seed, so both builds start from
    // identical texels and sources and any difference comes from the kernels.
    TEST(SpanBlendingTest, BaselineAndAVX2BuildsGiveTheSameBits)
    {
        if (!Kernels::hasAVX2())
            GTEST_SKIP() << "The processor has no AVX2.";
        std::uint32_t seed = 1;
        for (const Code code : {Code::RGBA8Unorm, Code::RGBA16Float, Code::R32Float, Code::RG16Unorm, Code::R8Unorm,
                                Code::RGBA32Float, Code::RGBA16Unorm, Code::R16Unorm, Code::R16Float})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            for (std::uint32_t operation = 0; operation < 5; ++operation)
                for (std::uint32_t factor = 0; factor < 11; ++factor)
                {
                    Software::BlendState state;
                    state.format = code;
                    // Blending is off for just one of the 55 combinations of a format, the one
                    // where factor and operation are both 0.
                    state.blendingEnabled = factor != 0 || operation != 0;
                    // A few combinations mask channels: factor 5 with operation 0 gives 35 % 16 =
                    // 3 and so the mask 0x5, which has only bits 0 and 2 set.
                    state.writeMask = (factor * 7 + operation) % 16 == 3 ? 0x5u : 0xfu;
                    state.rgbOperation = state.alphaOperation = static_cast<Software::BlendOperation>(operation);
                    state.sourceRGBFactor = static_cast<Software::BlendFactor>(factor);
                    // The four factors are shifted against each other but each still takes all 11
                    // values as the loop runs. Factor 0, for example, goes with 3 for source
                    // alpha, 5 for destination colour and 10 for destination alpha.
                    state.sourceAlphaFactor = static_cast<Software::BlendFactor>((factor + 3) % 11);
                    state.destinationRGBFactor = static_cast<Software::BlendFactor>((factor + 5) % 11);
                    state.destinationAlphaFactor = static_cast<Software::BlendFactor>(10 - factor);
                    // The seed goes up by one for each combination, so the lengths cycle from 1 to
                    // spanCapacity and are never 0.
                    const std::uint32_t count = 1 + (seed % Software::spanCapacity);
                    // Every third seed skips pixels 0, 2, 3 and 5, a pattern with both single and
                    // adjacent skipped pixels.
                    const std::uint32_t skipped = seed % 3 == 0 ? 0x2du : 0u;
                    EXPECT_EQ(blendWith(&Kernels::Baseline::blendSpan, state, format, seed, count, skipped),
                              blendWith(&Kernels::AVX2::blendSpan, state, format, seed, count, skipped))
                        << "format " << static_cast<int>(code) << " operation " << operation << " factor " << factor;
                    ++seed;
                }
        }
    }
    // The span blending of the build the processor runs against the pixel by
    // pixel blending (Detail::blend, Detail::writeMasked), on spans that hold
    // the values quantisation decides on: NaN, signed zeros, infinities,
    // values outside [0, 1] and the halves between 16-bit and 8-bit levels.
    TEST(SpanBlendingTest, SpansGiveTheBitsOfPixelByPixelBlending)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // The fractions lie halfway between two codes: 0.5 / 65535 between 0 and 1, and both
        // 32767.5 / 65535 and 127.5 / 255, which equal 0.5, between the middle two codes of their
        // width. The last entry is a float just below 1.
        const float special[] = {nan,  -0.0f, 0.0f, inf,  -inf, 1.0f,  -0.25f, 1.25f, 0.5f / 65535.0f,
                                 1.5f / 65535.0f, 32767.5f / 65535.0f, 0.5f / 255.0f, 127.5f / 255.0f, 1.0f - 1e-7f};
        std::mt19937 random(44);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        // About one value in three comes from the table, so special and ordinary values meet
        // within one span and within one pixel.
        const auto pick = [&] { return random() % 3 == 0 ? special[random() % std::size(special)] : value(random); };
        const Kernels::BlendSpanFunction build = Kernels::selectedBlendSpan();
        for (const Code code : {Code::RGBA16Unorm, Code::R16Unorm, Code::RG16Unorm, Code::RGBA8Unorm, Code::R8Unorm,
                                Code::RGBA16Float, Code::R16Float, Code::RGBA32Float, Code::R32Float})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            for (std::uint32_t trial = 0; trial < 48; ++trial)
            {
                Software::BlendState state;
                state.format = code;
                state.blendingEnabled = trial % 3 != 0;
                // Trials 5, 13, 21 and so on take the mask 0x9. Each of them also leaves 1 when
                // divided by 4, so masked channels are met together with skipped pixels, while
                // trials such as 1 and 9 skip pixels under the full mask.
                state.writeMask = trial % 8 == 5 ? 0x9u : 0xfu;
                state.rgbOperation = state.alphaOperation = static_cast<Software::BlendOperation>(trial % 5);
                state.sourceRGBFactor = state.sourceAlphaFactor = Software::BlendFactor::One;
                state.destinationRGBFactor = state.destinationAlphaFactor = Software::BlendFactor::OneMinusSourceAlpha;
                // Trial 0 blends a single pixel and trial 1 blends 8. The remainder keeps the
                // count from 1 to spanCapacity.
                const std::uint32_t count = 1 + (trial * 7) % Software::spanCapacity;
                const std::uint32_t skipped = trial % 4 == 1 ? 0x15u : 0u;
                // Normalised texels hold every code, float ones written values.
                std::vector<std::byte> spans(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                const bool normalised = format.kind == Software::ComponentKind::UNorm8 ||
                                        format.kind == Software::ComponentKind::UNorm16;
                for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                    Software::writeFloat(format, spans.data() + k * format.bytesPerTexel, {pick(), pick(), pick(), pick()});
                // Random bytes are valid codes in a normalised format and reach all of them. In a
                // float format they would be arbitrary bit patterns, so there the values written
                // above stay.
                if (normalised)
                    for (std::byte& b : spans)
                        b = static_cast<std::byte>(random());
                // The copy has to be taken before the kernel runs, because the kernel blends in
                // place and the reference needs the same destination.
                std::vector<std::byte> pixels = spans;
                Kernels::ChannelSpans source;
                for (auto& channel : source)
                    for (float& v : channel)
                        v = pick();
                build(state, format, spans.data(), count, source, skipped);
                for (std::uint32_t k = 0; k < count; ++k)
                {
                    // Bit k of skipped stands for pixel k. The reference leaves such a texel as it
                    // was, so the kernel must not write it either.
                    if (((skipped >> k) & 1u) != 0)
                        continue;
                    std::byte* const texel = pixels.data() + k * format.bytesPerTexel;
                    const Software::Float4 colour{source[0][k], source[1][k], source[2][k], source[3][k]};
                    // With blending off the source colour goes on unchanged, but writeMasked still
                    // applies the write mask and the conversion to the format.
                    const Software::Float4 blended =
                        state.blendingEnabled ? Software::Detail::blend(state, colour, Software::readFloat(format, texel))
                                              : colour;
                    Software::Detail::writeMasked(format, texel, blended, state.writeMask);
                }
                EXPECT_EQ(spans, pixels) << "format " << static_cast<int>(code) << " trial " << trial;
            }
        }
    }

    // Both builds against the pixel by pixel blending for every factor and
    // operation, in a float and a normalised format, with spans of every
    // length: the lanes past a span's end are computed with but never land.
    TEST(SpanBlendingTest, EveryFactorAndOperationGivesTheBitsOfPixelByPixelBlending)
    {
        std::vector<Kernels::BlendSpanFunction> builds{&Kernels::Baseline::blendSpan};
        // F16C holds the instructions that convert half floats. Without both features the
        // processor could stop on an illegal instruction, so the AVX2 build joins the list only
        // when both are reported.
        if (Kernels::hasAVX2() && Kernels::hasF16C())
            builds.push_back(&Kernels::AVX2::blendSpan);
        std::mt19937 random(4400);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        // Formats of fewer than four channels blend only the channels they
        // store; their alpha factors still read the source's alpha and the
        // destination's alpha of 1.
        for (const Code code : {Code::RGBA32Float, Code::RGBA16Float, Code::RGBA8Unorm, Code::R16Unorm, Code::RG16Unorm,
                                Code::R8Unorm, Code::R32Float, Code::R16Float})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            for (std::uint32_t operation = 0; operation < 5; ++operation)
                for (std::uint32_t factor = 0; factor < 11; ++factor)
                {
                    Software::BlendState state;
                    state.format = code;
                    state.blendingEnabled = true;
                    state.writeMask = 0xfu;
                    state.rgbOperation = static_cast<Software::BlendOperation>(operation);
                    // The alpha operation is two further on, so it is never the colour operation,
                    // and the source alpha factor, four further on, is never the source colour
                    // factor. A kernel that used one in place of the other would give different
                    // bits in formats that store alpha.
                    state.alphaOperation = static_cast<Software::BlendOperation>((operation + 2) % 5);
                    state.sourceRGBFactor = static_cast<Software::BlendFactor>(factor);
                    state.sourceAlphaFactor = static_cast<Software::BlendFactor>((factor + 4) % 11);
                    state.destinationRGBFactor = static_cast<Software::BlendFactor>((factor + 7) % 11);
                    state.destinationAlphaFactor = static_cast<Software::BlendFactor>(10 - factor);
                    // operation * 11 + factor numbers the 55 combinations from 0, so the length
                    // changes with each one: operation 1 with factor 2 is number 13 and blends 14
                    // pixels.
                    const std::uint32_t count = 1 + (operation * 11 + factor) % Software::spanCapacity;
                    std::vector<std::byte> spans(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                    for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                        Software::writeFloat(format, spans.data() + k * format.bytesPerTexel,
                                             {value(random), value(random), value(random), value(random)});
                    // Lanes past the count get ordinary values too, so if one of them were
                    // written, the texel behind the span would change and the comparison would
                    // fail.
                    Kernels::ChannelSpans source;
                    for (auto& channel : source)
                        for (float& v : channel)
                            v = value(random);
                    std::vector<std::byte> pixels = spans;
                    for (std::uint32_t k = 0; k < count; ++k)
                    {
                        std::byte* const texel = pixels.data() + k * format.bytesPerTexel;
                        const Software::Float4 colour{source[0][k], source[1][k], source[2][k], source[3][k]};
                        Software::Detail::writeMasked(
                            format, texel, Software::Detail::blend(state, colour, Software::readFloat(format, texel)),
                            state.writeMask);
                    }
                    for (const Kernels::BlendSpanFunction build : builds)
                    {
                        // Each build gets a fresh copy. Blending is in place, so a second build on
                        // the same buffer would blend over the first one's result.
                        std::vector<std::byte> blended = spans;
                        build(state, format, blended.data(), count, source, 0);
                        EXPECT_EQ(blended, pixels) << "format " << static_cast<int>(code) << " operation " << operation
                                                   << " factor " << factor;
                    }
                }
        }
    }
    // Every code k of the 8-bit and 16-bit normalised formats read as the
    // destination, against the pixel by pixel blending (which reads k /
    // maximum by division). The source is d - s for s a few steps around
    // d - 0.5 / maximum, so that the result quantises right at a rounding
    // edge: a read value one unit in the last place off lands on the other
    // side for one of the steps.
    TEST(SpanBlendingTest, EveryNormalisedCodeReadsAsThePixelByPixelBlendingReadsIt)
    {
        std::vector<Kernels::BlendSpanFunction> builds{&Kernels::Baseline::blendSpan};
        if (Kernels::hasAVX2() && Kernels::hasF16C())
            builds.push_back(&Kernels::AVX2::blendSpan);
        Software::BlendState state;
        state.blendingEnabled = true;
        state.writeMask = 0xfu;
        // Reverse subtract with both factors one leaves destination minus source. For code 128 of
        // an 8-bit format that is 128 / 255 minus about 127.5 / 255, so about 0.5 / 255, the edge
        // between codes 0 and 1.
        state.rgbOperation = state.alphaOperation = Software::BlendOperation::ReverseSubtract;
        state.sourceRGBFactor = state.sourceAlphaFactor = Software::BlendFactor::One;
        state.destinationRGBFactor = state.destinationAlphaFactor = Software::BlendFactor::One;
        constexpr int steps = 4; // each side of d - 0.5 / maximum
        for (const Code code : {Code::R16Unorm, Code::R8Unorm, Code::RGBA16Unorm})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            const bool bytes = format.kind == Software::ComponentKind::UNorm8;
            const std::uint32_t codes = bytes ? 256u : 65536u;
            const float maximum = bytes ? 255.0f : 65535.0f;
            state.format = code;
            // (code, step) pairs, one a pixel, every channel the same.
            std::vector<std::pair<std::uint32_t, int>> cases;
            // Code 0 is left out because its source would be -0.5 / maximum, and from a negative
            // value the steps towards 0 and towards 1 go the same way. With nine steps a code this
            // makes 2295 cases for 8 bits and 589815 for 16 bits.
            for (std::uint32_t k = 1; k < codes; ++k)
                for (int j = -steps; j <= steps; ++j)
                    cases.emplace_back(k, j);
            for (std::size_t first = 0; first < cases.size(); first += Software::spanCapacity)
            {
                // The last span holds what is left of the cases. Its unused lanes stay zero in
                // both the texels and the source.
                const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(Software::spanCapacity, cases.size() - first));
                std::vector<std::byte> texels(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                Kernels::ChannelSpans source{};
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    const auto [k, j] = cases[first + i];
                    // This copies the first one or two bytes of the 32-bit k, which hold the code
                    // on a little-endian machine, into each channel the format stores.
                    for (std::uint32_t c = 0; c < format.components; ++c)
                        std::memcpy(texels.data() + i * format.bytesPerTexel + c * (bytes ? 1 : 2), &k, bytes ? 1 : 2);
                    // The source starts on the edge itself and moves |j| floats down for negative
                    // j or up for positive j, so j = 0 leaves it there. Steps of a single float
                    // are what make a read that is off by one unit visible.
                    float s = static_cast<float>(k) / maximum - 0.5f / maximum;
                    for (int step = 0; step < (j < 0 ? -j : j); ++step)
                        s = std::nextafter(s, j < 0 ? 0.0f : 1.0f);
                    for (auto& channel : source)
                        channel[i] = s;
                }
                std::vector<std::byte> pixels = texels;
                for (std::uint32_t i = 0; i < count; ++i)
                {
                    std::byte* const texel = pixels.data() + i * format.bytesPerTexel;
                    const Software::Float4 colour{source[0][i], source[1][i], source[2][i], source[3][i]};
                    Software::Detail::writeMasked(
                        format, texel, Software::Detail::blend(state, colour, Software::readFloat(format, texel)),
                        state.writeMask);
                }
                for (const Kernels::BlendSpanFunction build : builds)
                {
                    std::vector<std::byte> blended = texels;
                    build(state, format, blended.data(), count, source, 0);
                    // The message names the code of the span's first pixel. The pixel that differs
                    // can belong to a later code in the same span. Stopping at the first failure
                    // keeps one bad read from being reported for thousands of spans.
                    ASSERT_EQ(blended, pixels) << "format " << static_cast<int>(code) << " code "
                                               << cases[first].first;
                }
            }
        }
    }
    // The shortcuts of the span blending (source over, opaque sources that
    // need no destination, spans with skipped pixels or masked channels)
    // against the pixel by pixel blending, on a table of states, formats,
    // masks, skipped pixels and source values that reach each of them:
    // NaN, signed zeros, negative values, values above 1, alpha 0 and 1
    // and the half-float edges (largest, overflowing, smallest normal and
    // subnormal, ties).
    TEST(SpanBlendingTest, ShortcutsGiveTheBitsOfPixelByPixelBlending)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // 65504 is the largest half float, and 65520 lies halfway to the next power of two and
        // overflows to infinity. 6.1e-05 is 2^-14 and 5.96e-08 is 2^-24, the smallest normal and
        // subnormal halves. 2.98e-08 is half of the latter, a tie with 0, and 1 + 1 / 2048 is a
        // tie between 1 and the next half.
        const float special[] = {nan, -0.0f, 0.0f, -0.5f, 1.5f, 1.0f, inf, -inf, 65504.0f, 65520.0f,
                                 6.103515625e-05f, 5.9604645e-08f, 2.9802322e-08f, 1.0f + 1.0f / 2048.0f,
                                 0.5f / 255.0f, 1.5f / 65535.0f};
        std::vector<Kernels::BlendSpanFunction> builds{&Kernels::Baseline::blendSpan};
        if (Kernels::hasAVX2() && Kernels::hasF16C())
            builds.push_back(&Kernels::AVX2::blendSpan);
        // This gives source + destination * (1 - alpha): alpha 1 drops a finite destination from
        // the sum, and alpha 0 keeps it whole while the source colour is still added.
        Software::BlendState sourceOver;
        sourceOver.blendingEnabled = true;
        sourceOver.sourceRGBFactor = sourceOver.sourceAlphaFactor = Software::BlendFactor::One;
        sourceOver.destinationRGBFactor = sourceOver.destinationAlphaFactor = Software::BlendFactor::OneMinusSourceAlpha;
        // Only the colour's source factor changes, to source alpha; alpha itself is still blended
        // as in source over.
        Software::BlendState straight = sourceOver;
        straight.sourceRGBFactor = Software::BlendFactor::SourceAlpha;
        Software::BlendState replace;
        replace.blendingEnabled = false;
        const Software::BlendState states[] = {sourceOver, straight, replace};
        enum class Alpha { Opaque, Clear, Mixed };
        struct Span {
            std::uint32_t count;
            std::uint32_t skipped;
        };
        // 0xffff for 16 pixels and 0x7f for 7 skip the whole span, so nothing may change. 0x5555
        // skips every other pixel, 0x400 only the last of 11, and 0x1fe all of 9 but the first.
        const Span spans[] = {{16, 0}, {16, 0xffffu}, {7, 0x7fu}, {16, 0x5555u}, {1, 0}, {11, 0x400u}, {9, 0x1feu}};
        std::mt19937 random(4401);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        const auto pick = [&] { return random() % 2 == 0 ? special[random() % std::size(special)] : value(random); };
        for (const Code code : {Code::RGBA8Unorm, Code::RGBA16Unorm, Code::RG16Unorm, Code::R8Unorm, Code::RGBA16Float,
                                Code::R16Float, Code::RGBA32Float})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            // The loops cover 3 states, 4 masks, 7 spans and 3 kinds of alpha, which is 252 cases
            // for each format.
            for (std::uint32_t s = 0; s < std::size(states); ++s)
                for (const std::uint32_t mask : {0xfu, 0x9u, 0x1u, 0x6u})
                    for (const Span span : spans)
                        for (const Alpha alpha : {Alpha::Opaque, Alpha::Clear, Alpha::Mixed})
                        {
                            // The table's states carry neither format nor mask, so each case
                            // completes its own copy and leaves the table as it is.
                            Software::BlendState state = states[s];
                            state.format = code;
                            state.writeMask = mask;
                            std::vector<std::byte> texels(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                            for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                                Software::writeFloat(format, texels.data() + k * format.bytesPerTexel,
                                                     {pick(), pick(), pick(), pick()});
                            Kernels::ChannelSpans source;
                            for (auto& channel : source)
                                for (float& v : channel)
                                    v = pick();
                            // Alpha is overwritten after the picks were drawn, so all three kinds
                            // use up the same number of random values. Opaque and clear fill the
                            // whole span, as one lane with another alpha would make it a mixed
                            // span.
                            for (float& a : source[3])
                                a = alpha == Alpha::Opaque ? 1.0f : alpha == Alpha::Clear ? 0.0f : a;
                            std::vector<std::byte> pixels = texels;
                            for (std::uint32_t k = 0; k < span.count; ++k)
                            {
                                if (((span.skipped >> k) & 1u) != 0)
                                    continue;
                                std::byte* const texel = pixels.data() + k * format.bytesPerTexel;
                                const Software::Float4 colour{source[0][k], source[1][k], source[2][k], source[3][k]};
                                const Software::Float4 blended =
                                    state.blendingEnabled
                                        ? Software::Detail::blend(state, colour, Software::readFloat(format, texel))
                                        : colour;
                                Software::Detail::writeMasked(format, texel, blended, state.writeMask);
                            }
                            for (const Kernels::BlendSpanFunction build : builds)
                            {
                                std::vector<std::byte> blended = texels;
                                build(state, format, blended.data(), span.count, source, span.skipped);
                                // Source and destination can both be NaN in one sum here, so the
                                // comparison accepts any NaN for a NaN and otherwise still asks
                                // for equal bits.
                                EXPECT_TRUE(sameTexels(format, blended, pixels))
                                    << "format " << static_cast<int>(code) << " state " << s << " mask " << mask
                                    << " count " << span.count << " skipped " << span.skipped << " alpha "
                                    << static_cast<int>(alpha);
                            }
                        }
        }
    }

    // A wide span blends each of its pieces of spanCapacity pixels to the
    // bits the narrow blending gives that piece, in both builds: wide
    // counts that end inside, at and past a register, opaque and mixed
    // pieces side by side (the opaque shortcut is per span), skipped
    // pixels above the 32nd, masked channels, and lanes past the count
    // holding NaN.
    TEST(SpanBlendingTest, WideSpansGiveTheBitsOfTheirNarrowPieces)
    {
        struct Build
        {
            Kernels::BlendSpanFunction narrow;
            Kernels::WideBlendSpanFunction wide;
        };
        // The baseline pair has to stay first: builds.front() supplies the reference for every
        // wide build below.
        std::vector<Build> builds{{&Kernels::Baseline::blendSpan, &Kernels::Baseline::blendWideSpan}};
        if (Kernels::hasAVX2() && Kernels::hasF16C())
            builds.push_back({&Kernels::AVX2::blendSpan, &Kernels::AVX2::blendWideSpan});
        Software::BlendState sourceOver;
        sourceOver.blendingEnabled = true;
        sourceOver.sourceRGBFactor = sourceOver.sourceAlphaFactor = Software::BlendFactor::One;
        sourceOver.destinationRGBFactor = sourceOver.destinationAlphaFactor = Software::BlendFactor::OneMinusSourceAlpha;
        // With alpha 1 source over loses its destination term, but here the source colour is still
        // multiplied by the destination. The destination therefore matters even for opaque pixels,
        // and a kernel that skipped reading it would be caught.
        Software::BlendState multiply = sourceOver;
        multiply.sourceRGBFactor = Software::BlendFactor::DestinationColor;
        multiply.rgbOperation = Software::BlendOperation::Subtract;
        Software::BlendState replace;
        replace.blendingEnabled = false;
        struct Span
        {
            std::uint32_t count;
            std::uint64_t skipped;
            bool opaqueFirstPiece;
        };
        // In the fifth entry only pixel 32, the last of 33, is skipped, which a mask cut to 32
        // bits would lose. The sixth skips pixel 0 and groups of four near the end, with bit 63
        // beyond its 63 pixels. The seventh skips all 40 pixels, and the last one skips pixels 56
        // and 57, the final two of 58.
        const Span spans[] = {{64, 0, false},
                              {64, 0, true},
                              {1, 0, false},
                              {17, 0, true},
                              {33, std::uint64_t{1} << 32, false},
                              {63, 0xf0f0'0000'0000'0001u, true},
                              {40, 0xff'ffff'ffffu, false},
                              {58, 0x0300'0000'0000'0000u, false}};
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::mt19937 random(4402);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        for (const Code code : {Code::RGBA16Unorm, Code::RGBA8Unorm, Code::R16Unorm, Code::RGBA16Float, Code::RGBA32Float,
                                Code::R32Float})
        {
            const Software::FormatRow& format = *Software::formatRow(code);
            const std::size_t bytes = format.bytesPerTexel;
            for (const Software::BlendState& base : {sourceOver, multiply, replace})
                for (const std::uint32_t mask : {0xfu, 0x5u})
                    for (const Span& span : spans)
                    {
                        Software::BlendState state = base;
                        state.format = code;
                        state.writeMask = mask;
                        std::vector<std::byte> texels(std::size_t{Software::wideSpanCapacity} * bytes);
                        for (std::uint32_t k = 0; k < Software::wideSpanCapacity; ++k)
                            Software::writeFloat(format, texels.data() + k * bytes,
                                                 {value(random), value(random), value(random), value(random)});
                        Kernels::WideChannelSpans wide;
                        // NaN behind the count marks lanes that must not land: if one were written
                        // to a float texel, or mixed into a neighbour, the result would stand out.
                        for (auto& channel : wide)
                            for (std::uint32_t k = 0; k < Software::wideSpanCapacity; ++k)
                                channel[k] = k < span.count ? value(random) : nan;
                        // Only the first piece becomes opaque and the following ones keep their
                        // random alpha, so a shortcut chosen from the first piece must not be
                        // applied to the rest.
                        if (span.opaqueFirstPiece)
                            std::fill(wide[3], wide[3] + Software::spanCapacity, 1.0f);
                        std::vector<std::byte> pieces = texels;
                        for (std::uint32_t first = 0; first < span.count; first += Software::spanCapacity)
                        {
                            // The last piece may be short: 33 pixels in pieces of 16 give 16, 16
                            // and 1.
                            const std::uint32_t n = std::min(Software::spanCapacity, span.count - first);
                            Kernels::ChannelSpans narrow;
                            // All lanes of the piece are copied, also those past n. This relies on
                            // wideSpanCapacity being a multiple of spanCapacity; otherwise first +
                            // k could run past the wide array in the last piece.
                            for (std::uint32_t c = 0; c < 4; ++c)
                                for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                                    narrow[c][k] = wide[c][first + k];
                            // The shift brings the piece's own skip bits down to bit 0, and the
                            // mask drops those of later pieces. With bit 32 set and first = 32 the
                            // result is 1, so the piece skips its pixel 0. The shift is done on 64
                            // bits before the value is narrowed.
                            builds.front().narrow(state, format, pieces.data() + first * bytes, n, narrow,
                                                  static_cast<std::uint32_t>(span.skipped >> first) & 0xffffu);
                        }
                        for (const Build& build : builds)
                        {
                            std::vector<std::byte> blended = texels;
                            // The AVX2 wide blend is compared with the baseline's narrow pieces,
                            // so agreement here also means agreement between the two builds.
                            build.wide(state, format, blended.data(), span.count, wide, span.skipped);
                            EXPECT_TRUE(sameTexels(format, blended, pieces))
                                << "format " << static_cast<int>(code) << " mask " << mask << " count " << span.count
                                << " skipped " << span.skipped;
                        }
                    }
        }
    }
    // Source over on four- and one-channel 8- and 16-bit texels in groups of eight
    // pixels, and the masks' union (one, one minus source colour) on the
    // one-channel ones: a group of transparent black (either zero) is left
    // alone and an opaque one (for the union: of red 1) is not read. Every code of each format is the
    // destination of such groups, and of groups one pixel short of them (one
    // lane of colour, of -0.25 or of alpha below 1), against the pixel by
    // pixel blending, in wide and narrow spans ending inside and at a group.
    TEST(SpanBlendingTest, TransparentAndOpaqueGroupsGiveTheBitsOfPixelByPixelBlending)
    {
        const Kernels::WideBlendSpanFunction wide = Kernels::selectedWideBlendSpan();
        const Kernels::BlendSpanFunction narrow = Kernels::selectedBlendSpan();
        // Per group of eight lanes: what the lanes hold, and the one lane
        // (or none) that differs.
        enum class Group { Clear, ClearButColour, ClearButNegative, Opaque, OpaqueButOne, Mixed };
        // The list is shifted by one entry for each trial, so in eight trials every position in
        // the span sees every entry, and groups with and without a shortcut lie next to each
        // other.
        const Group groups[] = {Group::Clear, Group::ClearButColour, Group::Opaque, Group::ClearButNegative,
                                Group::OpaqueButOne, Group::Mixed, Group::Clear, Group::Opaque};
        std::mt19937 random(4403);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        // The format, the destination factor and the source channel whose
        // value 1 makes a pixel opaque.
        struct Case {
            Code code;
            Software::BlendFactor destination;
            // For source over this is alpha, channel 3, even in one-channel formats that do not
            // store it. For the union it is channel 0, since there the destination factor comes
            // from the source colour.
            std::uint32_t opaqueChannel;
        };
        constexpr auto over = Software::BlendFactor::OneMinusSourceAlpha;
        // With a source factor of one this gives s + d * (1 - s), so 0.5 over 0.5 becomes 0.75,
        // and s = 1 gives 1 whatever the destination holds.
        constexpr auto unite = Software::BlendFactor::OneMinusSourceColor;
        for (const auto [code, destination, opaqueChannel] :
             {Case{Code::RGBA16Unorm, over, 3}, Case{Code::RGBA8Unorm, over, 3}, Case{Code::R16Unorm, over, 3},
              Case{Code::R8Unorm, over, 3}, Case{Code::R16Unorm, unite, 0}, Case{Code::R8Unorm, unite, 0}})
        {
            Software::BlendState state;
            state.blendingEnabled = true;
            state.writeMask = 0xfu;
            state.sourceRGBFactor = state.sourceAlphaFactor = Software::BlendFactor::One;
            state.destinationRGBFactor = state.destinationAlphaFactor = destination;
            state.format = code;
            const Software::FormatRow& format = *Software::formatRow(code);
            const std::size_t bytes = format.bytesPerTexel;
            const std::uint32_t channels = format.components;
            const std::size_t channelBytes = bytes / channels;
            const std::uint32_t codes = channelBytes == 2 ? 65536u : 256u;
            // The counter runs on from one trial to the next, so the destination codes continue
            // where the last span stopped.
            std::uint32_t next = 0; // the code of the next destination channel
            // Each code is written as a destination at least four times, and at least 64 trials
            // run. At 64 pixels a span R16Unorm needs 262144 / 64 = 4096 trials, while R8Unorm has
            // its codes after 16 and goes on to 64 for the group patterns.
            for (std::uint32_t trial = 0; next < codes * 4 || trial < 64; ++trial)
            {
                // Every fifth trial is shorter, from 55 to 61 pixels. Trial 4 ends at 57, inside a
                // group, and trial 19 at 56, exactly at the end of one.
                const std::uint32_t count = trial % 5 == 4 ? 61 - trial % 7 : Software::wideSpanCapacity;
                std::vector<std::byte> texels(Software::wideSpanCapacity * bytes);
                for (std::uint32_t k = 0; k < Software::wideSpanCapacity * channels; ++k, ++next)
                {
                    const std::uint32_t v = next % codes;
                    std::memcpy(texels.data() + k * channelBytes, &v, channelBytes);
                }
                Kernels::WideChannelSpans source;
                for (std::uint32_t k = 0; k < Software::wideSpanCapacity; ++k)
                {
                    const Group group = groups[(k / 8 + trial) % std::size(groups)];
                    // Three and eight share no factor, so over eight trials the differing lane
                    // takes the places 0, 3, 6, 1, 4, 7, 2 and 5, and no lane of a group goes
                    // untested.
                    const bool odd = k % 8 == (trial * 3) % 8;
                    const bool opaque = group == Group::Opaque || (group == Group::OpaqueButOne && !odd);
                    // Opaque pixels have 1 in the deciding channel and random values elsewhere.
                    // Mixed pixels, and the differing lane of OpaqueButOne, are random in all
                    // channels. The clear kinds get zeros whose sign alternates over pixels and
                    // channels, so a test for clear groups that looked at bits alone would miss
                    // them.
                    for (std::uint32_t c = 0; c < 4; ++c)
                        source[c][k] = opaque ? (c == opaqueChannel ? 1.0f : value(random))
                                       : group == Group::Mixed || group == Group::OpaqueButOne ? value(random)
                                       : (k + c) % 2 == 0 ? -0.0f : 0.0f;
                    // Alpha stays zero here, yet source over still adds the 0.5 to the
                    // destination. A kernel that took alpha 0 alone as a sign to leave the group
                    // would lose it. trial % 3 keeps the change to the colour channels.
                    if (odd && group == Group::ClearButColour)
                        source[trial % 3][k] = 0.5f;
                    // trial % 4 includes alpha. There -0.25 makes one minus source alpha 1.25, so
                    // the destination is scaled up and the group must not pass as transparent.
                    if (odd && group == Group::ClearButNegative)
                        source[trial % 4][k] = -0.25f;
                }
                std::vector<std::byte> pixels = texels;
                // The reference stops at count although the source and texels beyond it are filled
                // as well, so a kernel that finishes its last group of eight in full would be
                // noticed.
                for (std::uint32_t k = 0; k < count; ++k)
                {
                    std::byte* const texel = pixels.data() + k * bytes;
                    const Software::Float4 colour{source[0][k], source[1][k], source[2][k], source[3][k]};
                    Software::Detail::writeMasked(
                        format, texel, Software::Detail::blend(state, colour, Software::readFloat(format, texel)),
                        state.writeMask);
                }
                std::vector<std::byte> blended = texels;
                wide(state, format, blended.data(), count, source, 0);
                ASSERT_EQ(blended, pixels) << "format " << static_cast<int>(code) << " wide, trial " << trial;
                // The narrow run starts again from the untouched texels and is held to the same
                // reference as the wide one.
                blended = texels;
                for (std::uint32_t first = 0; first < count; first += Software::spanCapacity)
                {
                    Kernels::ChannelSpans piece;
                    // A full piece is copied even when fewer pixels are left, so the lanes past
                    // the end hold real source values that must not be written.
                    for (std::uint32_t c = 0; c < 4; ++c)
                        std::copy_n(source[c] + first, Software::spanCapacity, piece[c]);
                    narrow(state, format, blended.data() + first * bytes, std::min(Software::spanCapacity, count - first),
                           piece, 0);
                }
                ASSERT_EQ(blended, pixels) << "format " << static_cast<int>(code) << " narrow, trial " << trial;
            }
        }
    }
} // namespace
