#include "TarvoCore/gpu/software/kernels/SpanBlending.hpp"

#include <gtest/gtest.h>

#include <cstring>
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
                                Code::RGBA32Float})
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
} // namespace
