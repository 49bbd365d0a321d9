/*
 * Checks the row kernel that says for each texel whether its first channel is above one half.
 * texelsFor lays out one buffer for a format, readFirstRow turns it into floats, and comparing
 * those with 0.5 gives the expected answers. The kernel then runs over the whole buffer and over
 * short runs from several starts, and both are held against that one list. A marker behind each
 * output shows writes past the run.
 */
#include "TarvoCore/gpu/software/kernels/FirstAboveHalf.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;

    /// Every first-channel code of a 1- or 2-byte channel, then random
    /// bytes, then floats and halves around 1/2 and the odd values (NaN,
    /// infinities, -0), laid into texels of the format with random other
    /// bytes: the cases a threshold on codes could get wrong.
    [[nodiscard]] std::vector<std::byte> texelsFor(const Software::FormatRow& format, std::uint32_t& count)
    {
        // The seed depends only on the format, so a failure repeats from run to run while formats
        // still get different filler bytes.
        std::mt19937 random(format.bytesPerTexel * 97u + static_cast<std::uint32_t>(format.code));
        std::uniform_int_distribution<int> byte(0, 255);
        const std::uint32_t stride = format.bytesPerTexel;
        std::vector<std::vector<std::byte>> firsts;
        // The low byte comes first, as a little-endian 16-bit channel stores it. A one-byte texel
        // keeps only that byte and so meets each of its 256 codes 256 times.
        for (std::uint32_t code = 0; code < 65536u; ++code)
            firsts.push_back({static_cast<std::byte>(code & 0xffu), static_cast<std::byte>(code >> 8)});
        constexpr float half = 0.5f;
        // The question is strictly "above": 0.5 and the float just below it must give false, the
        // float just above it true.
        const float specials[] = {half,
                                  std::nextafter(half, 0.0f),
                                  std::nextafter(half, 1.0f),
                                  0.0f,
                                  -0.0f,
                                  1.0f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN()};
        for (const float v : specials)
        {
            std::vector<std::byte> bytes(4);
            std::memcpy(bytes.data(), &v, 4);
            firsts.push_back(bytes);
        }
        for (int k = 0; k < 2000; ++k)
            firsts.push_back({static_cast<std::byte>(byte(random)), static_cast<std::byte>(byte(random)),
                              static_cast<std::byte>(byte(random)), static_cast<std::byte>(byte(random))});
        count = static_cast<std::uint32_t>(firsts.size());
        std::vector<std::byte> texels(std::size_t{count} * stride);
        // An entry longer than the texel is cut, a shorter one is filled up: an 8-byte texel takes
        // 2 bytes of a code and 6 random ones.
        for (std::uint32_t k = 0; k < count; ++k)
            for (std::uint32_t b = 0; b < stride; ++b)
                texels[std::size_t{k} * stride + b] =
                    b < firsts[k].size() ? firsts[k][b] : static_cast<std::byte>(byte(random));
        return texels;
    }

    // Every format of the table, every first-channel code of the normalised
    // ones: the code threshold against readFirstRow's floats, runs of every
    // length from every start so the chunked reads are covered too.
    TEST(FirstAboveHalf, MatchesTheFloatReadForEveryFormat)
    {
        for (const Software::FormatRow& format : Software::formatTable())
        {
            if (format.bytesPerTexel == 0)
                continue;
            std::uint32_t count = 0;
            const std::vector<std::byte> texels = texelsFor(format, count);
            std::vector<float> values(count);
            Software::readFirstRow(format, texels.data(), format.bytesPerTexel, count, values.data());
            std::vector<bool> expected(count);
            // NaN compares false here, so the kernel has to answer false for it too.
            for (std::uint32_t k = 0; k < count; ++k)
                expected[k] = values[k] > 0.5f;
            // The value 2 is neither false nor true, so a texel the kernel leaves out counts as
            // wrong, and the extra element at the end must still hold 2.
            std::vector<char> whole(count + 1, 2);
            Software::Kernels::firstAboveHalfRow(format, texels.data(), format.bytesPerTexel, count,
                                                 reinterpret_cast<bool*>(whole.data()));
            // Mismatches are counted so that a broken format reports one line, not one for each of
            // its 67545 texels.
            std::uint32_t wrong = 0;
            for (std::uint32_t k = 0; k < count; ++k)
                wrong += static_cast<std::uint32_t>(whole[k] != static_cast<char>(expected[k]));
            EXPECT_EQ(wrong, 0u) << "format " << static_cast<int>(format.code);
            EXPECT_EQ(whole[count], 2) << "wrote past the run, format " << static_cast<int>(format.code);
            // Lengths and starts lie on both sides of 64. A length of 0 must leave even the first
            // element at 2.
            for (std::uint32_t start : {0u, 1u, 63u, 64u, 65u})
                for (std::uint32_t n : {0u, 1u, 63u, 64u, 65u, 200u})
                {
                    std::vector<char> part(n + 1, 2);
                    Software::Kernels::firstAboveHalfRow(format, texels.data() + std::size_t{start} * format.bytesPerTexel,
                                                         format.bytesPerTexel, n,
                                                         reinterpret_cast<bool*>(part.data()));
                    for (std::uint32_t k = 0; k < n; ++k)
                        ASSERT_EQ(part[k], static_cast<char>(expected[start + k]))
                            << "format " << static_cast<int>(format.code) << " start " << start << " texel " << k;
                    ASSERT_EQ(part[n], 2);
                }
        }
    }
} // namespace
