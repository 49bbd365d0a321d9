#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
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
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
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
                    state.blendingEnabled = factor != 0 || operation != 0;
                    state.writeMask = (factor * 7 + operation) % 16 == 3 ? 0x5u : 0xfu;
                    state.rgbOperation = state.alphaOperation = static_cast<Software::BlendOperation>(operation);
                    state.sourceRGBFactor = static_cast<Software::BlendFactor>(factor);
                    state.sourceAlphaFactor = static_cast<Software::BlendFactor>((factor + 3) % 11);
                    state.destinationRGBFactor = static_cast<Software::BlendFactor>((factor + 5) % 11);
                    state.destinationAlphaFactor = static_cast<Software::BlendFactor>(10 - factor);
                    const std::uint32_t count = 1 + (seed % Software::spanCapacity);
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
        const float special[] = {nan,  -0.0f, 0.0f, inf,  -inf, 1.0f,  -0.25f, 1.25f, 0.5f / 65535.0f,
                                 1.5f / 65535.0f, 32767.5f / 65535.0f, 0.5f / 255.0f, 127.5f / 255.0f, 1.0f - 1e-7f};
        std::mt19937 random(44);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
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
                state.writeMask = trial % 8 == 5 ? 0x9u : 0xfu;
                state.rgbOperation = state.alphaOperation = static_cast<Software::BlendOperation>(trial % 5);
                state.sourceRGBFactor = state.sourceAlphaFactor = Software::BlendFactor::One;
                state.destinationRGBFactor = state.destinationAlphaFactor = Software::BlendFactor::OneMinusSourceAlpha;
                const std::uint32_t count = 1 + (trial * 7) % Software::spanCapacity;
                const std::uint32_t skipped = trial % 4 == 1 ? 0x15u : 0u;
                // Normalised texels hold every code, float ones written values.
                std::vector<std::byte> spans(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                const bool normalised = format.kind == Software::ComponentKind::UNorm8 ||
                                        format.kind == Software::ComponentKind::UNorm16;
                for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                    Software::writeFloat(format, spans.data() + k * format.bytesPerTexel, {pick(), pick(), pick(), pick()});
                if (normalised)
                    for (std::byte& b : spans)
                        b = static_cast<std::byte>(random());
                std::vector<std::byte> pixels = spans;
                Kernels::ChannelSpans source;
                for (auto& channel : source)
                    for (float& v : channel)
                        v = pick();
                build(state, format, spans.data(), count, source, skipped);
                for (std::uint32_t k = 0; k < count; ++k)
                {
                    if (((skipped >> k) & 1u) != 0)
                        continue;
                    std::byte* const texel = pixels.data() + k * format.bytesPerTexel;
                    const Software::Float4 colour{source[0][k], source[1][k], source[2][k], source[3][k]};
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
        if (Kernels::hasAVX2() && Kernels::hasF16C())
            builds.push_back(&Kernels::AVX2::blendSpan);
        std::mt19937 random(4400);
        std::uniform_real_distribution<float> value(-0.25f, 1.25f);
        for (const Code code : {Code::RGBA32Float, Code::RGBA16Float, Code::RGBA8Unorm})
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
                    state.alphaOperation = static_cast<Software::BlendOperation>((operation + 2) % 5);
                    state.sourceRGBFactor = static_cast<Software::BlendFactor>(factor);
                    state.sourceAlphaFactor = static_cast<Software::BlendFactor>((factor + 4) % 11);
                    state.destinationRGBFactor = static_cast<Software::BlendFactor>((factor + 7) % 11);
                    state.destinationAlphaFactor = static_cast<Software::BlendFactor>(10 - factor);
                    const std::uint32_t count = 1 + (operation * 11 + factor) % Software::spanCapacity;
                    std::vector<std::byte> spans(std::size_t{Software::spanCapacity} * format.bytesPerTexel);
                    for (std::uint32_t k = 0; k < Software::spanCapacity; ++k)
                        Software::writeFloat(format, spans.data() + k * format.bytesPerTexel,
                                             {value(random), value(random), value(random), value(random)});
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
                        std::vector<std::byte> blended = spans;
                        build(state, format, blended.data(), count, source, 0);
                        EXPECT_EQ(blended, pixels) << "format " << static_cast<int>(code) << " operation " << operation
                                                   << " factor " << factor;
                    }
                }
        }
    }
} // namespace
