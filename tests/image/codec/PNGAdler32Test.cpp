// The image data stream's checksum: the same value as zlib's for every
// length around the 32-byte steps and the blocks between reductions, for
// bytes that make the sums largest, and from any running value.

#include "TarvoCore/image/codec/PNGAdler32.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace
{
    using TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail::adler32;

    enum class Fill
    {
        Noise,
        Ones,
        // Zeros leave the low sum at its start and add it to the high sum once a byte: 9,264 of
        // them from 1 give 0x24300001.
        Zeros
    };

    // A fixed seed makes the noise the same on every run. It must not be zero, since the xor and
    // shift steps would then yield zeros alone.
    std::vector<std::uint8_t> bytes(std::size_t size, Fill fill)
    {
        std::vector<std::uint8_t> out(size);
        std::uint32_t seed = 2463534242u;
        for (std::uint8_t& b : out)
        {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            b = fill == Fill::Ones ? 0xff : fill == Fill::Zeros ? 0 : static_cast<std::uint8_t>(seed >> 11);
        }
        return out;
    }

    TEST(PNGAdler32, GivesZlibsValue)
    {
        struct Case
        {
            std::size_t size;
            Fill fill;
            // The running value both functions continue from: the low sum in the low 16 bits, the
            // high sum above it.
            std::uint32_t start;
        };
        // 5,536 bytes are one block of 173 steps; 0xfff0fff0 starts both
        // sums just short of the modulus.
        const Case cases[] = {
            {0, Fill::Noise, 1},
            {1, Fill::Ones, 1},
            {31, Fill::Noise, 1},
            {32, Fill::Ones, 1},
            {33, Fill::Noise, 0xfff0fff0},
            {63, Fill::Ones, 0xfff0fff0},
            {193, Fill::Noise, 1},
            {5535, Fill::Ones, 1},
            {5536, Fill::Ones, 0xfff0fff0},
            {5537, Fill::Noise, 1},
            {5568, Fill::Ones, 1},
            {11072, Fill::Ones, 0xfff0fff0},
            {9264, Fill::Zeros, 1},
            {(std::size_t{1} << 20) + 7, Fill::Ones, 1},
            {(std::size_t{1} << 20) + 29, Fill::Noise, 0x12345678},
        };
        for (const Case& c : cases)
        {
            const std::vector<std::uint8_t> data = bytes(c.size, c.fill);
            const auto expected =
                static_cast<std::uint32_t>(adler32_z(c.start, data.data(), static_cast<z_size_t>(data.size())));
            // Plain adler32 is the name the using-declaration brings in, which hides zlib's
            // function of that name; the expected value comes from adler32_z. A failure prints the
            // fill as its enum number, 0 for Noise, and the start in decimal.
            EXPECT_EQ(adler32(c.start, data.data(), data.size()), expected)
                << c.size << " bytes of fill " << static_cast<int>(c.fill) << " from " << c.start;
        }
    }

    TEST(PNGAdler32, AnySplitGivesTheWholeValue)
    {
        const std::vector<std::uint8_t> data = bytes(20000, Fill::Noise);
        const std::uint32_t whole = adler32(1, data.data(), data.size());
        // The cuts put the step boundaries elsewhere in the second call: after 1 byte, 19,999
        // remain, 624 steps and 31 bytes; after 31, 19,969 remain, 624 steps and 1 byte. 5,536
        // ends on a whole block.
        for (const std::size_t cut : {std::size_t{1}, std::size_t{31}, std::size_t{5536}, std::size_t{12345}})
        {
            const std::uint32_t first = adler32(1, data.data(), cut);
            EXPECT_EQ(adler32(first, data.data() + cut, data.size() - cut), whole) << "cut at " << cut;
        }
    }
} // namespace
