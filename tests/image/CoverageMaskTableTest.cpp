/*
 * Checks the coverage mask table against known texels, its byte form and the order of its sample
 * indexes. A mask is four 32-bit words with one bit per sample, where sample k sits in row k / 16
 * and column k % 16 of an 8-row grid. Expected masks come from small helpers and are compared
 * whole with table entries.
 */
#include "TarvoCore/image/CoverageMaskTable.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace
{
    namespace Renderer = TarvoCore::Graphics::Renderer::Detail;
    using Grid = Renderer::CoverageGrid;
    using Mask = Renderer::CoverageMask<Grid>;

    // Both ends of a range are included, so {53, 63} sets 11 bits. Bits must stay within 0 to 127,
    // the four words of a mask.
    Mask bits(std::initializer_list<std::pair<int, int>> ranges)
    {
        Mask mask{};
        for (const auto& [first, last] : ranges)
            for (int k = first; k <= last; ++k)
                mask[k / 32] |= 1u << (k % 32);
        return mask;
    }

    // Sample columns [0, columns) of every sample row.
    Mask columns(int count)
    {
        Mask mask{};
        for (int row = 0; row < 8; ++row)
            for (int c = 0; c < count; ++c)
                mask[(row * 16 + c) / 32] |= 1u << ((row * 16 + c) % 32);
        return mask;
    }

    int population(const Mask& m)
    {
        return std::popcount(m[0]) + std::popcount(m[1]) + std::popcount(m[2]) + std::popcount(m[3]);
    }

    TEST(CoverageMaskTableTest, KnownTexels)
    {
        const auto table = Renderer::makeCoverageMaskTable<Grid>();
        // 256 columns by 362 rows; stopping here on a mismatch keeps the indexing below in range.
        ASSERT_EQ(table.size(), 92672u);
        EXPECT_EQ(Renderer::coverageMaskBytes<Grid>(table).size(), 1482752u);
        const auto at = [&](int x, int y) { return table[y * 256 + x]; };
        for (int x = 0; x < 256; ++x)
        {
            ASSERT_EQ(at(x, 0), Mask{}) << x;
            ASSERT_EQ(at(x, 361), bits({{0, 127}})) << x;
            for (int y = 1; y < 362; ++y)
                ASSERT_LE(population(at(x, y - 1)), population(at(x, y))) << x << "," << y;
        }
        EXPECT_EQ(at(0, 244), bits({{0, 95}}));
        EXPECT_EQ(at(255, 244), bits({{32, 127}}));
        EXPECT_EQ(at(127, 244), columns(12));
        EXPECT_EQ(at(127, 180), columns(8));
        EXPECT_EQ(at(0, 170), bits({{0, 47}, {53, 63}}));
        // Little-endian words in entry order.
        const auto bytes = Renderer::coverageMaskBytes<Grid>(table);
        // Byte 11 ends the third word (bits 88 to 95) and byte 12 starts the fourth, so the pair
        // straddles the end of {0, 95}.
        EXPECT_EQ(bytes[(244 * 256) * 16 + 11], std::byte{0xFF});
        EXPECT_EQ(bytes[(244 * 256) * 16 + 12], std::byte{0x00});
    }

    TEST(CoverageMaskTableTest, ThreadCountsAndIndexes)
    {
        EXPECT_EQ(Renderer::makeCoverageMaskTable<Grid>(1), Renderer::makeCoverageMaskTable<Grid>(16));
        // Normal (0, 1) through the centre: the top rows first, each from its right end.
        const auto first = Renderer::makeCoverageIndexes<Grid>({{0.0, 0.0}, {0.0, 1.0}}, 3);
        EXPECT_EQ(first, (std::vector<std::uint64_t>{15, 14, 13}));
        EXPECT_EQ(Renderer::makeCoverageIndexes<Grid>({{0.0, 0.0}, {1.0, 0.0}}, 200).size(), 128u);
        // Sample 17 is row 1, column 1, taken at its cell centre: 1.5 / 16 and 1.5 / 8.
        EXPECT_EQ(Grid::position(17), (TarvoCore::Foundation::Math::Vector::vec<double, 2>{0.09375, 0.1875}));
    }
} // namespace
