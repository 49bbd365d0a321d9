#include "TarvoCore/shader/JumpFlood.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace Software = TarvoCore::Foundation::GPU::Software;
using TarvoCore::Shader::Detail::FloodTile;

// A texture view over bytes of its own, rows padded by `padding` texels,
// starting `shift` bytes into them.
struct Page {
    Page(std::uint32_t width, std::uint32_t height, Software::FormatCode code, std::uint32_t padding = 3,
         std::size_t shift = 0)
        : bytes((std::size_t{width} + padding) * height * Software::bytesPerTexel(code) + 1 + shift) {
        view.data = bytes.data() + shift;
        view.format = Software::formatRow(code);
        view.width = width;
        view.height = height;
        view.depth = 1;
        view.rowPitch = std::uint64_t{width + padding} * view.format->bytesPerTexel;
        view.planePitch = view.rowPitch * height;
    }

    std::vector<std::byte> bytes;
    Software::TextureView view;
};

// Seeds of every kind a flood meets: none, alpha 0 and negative, NaN
// positions and alphas, and many points at equal distances (whole and half
// coordinates), so ties decide.
void fillSeeds(Page& page, std::mt19937& random) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::uint32_t y = 0; y < page.view.height; ++y)
        for (std::uint32_t x = 0; x < page.view.width; ++x) {
            Software::Float4 v{};
            switch (random() % 12) {
            case 0:
                v = {static_cast<float>(random() % 64) * 0.5f, static_cast<float>(random() % 64) * 0.5f, 0.0f, 1.0f};
                break;
            case 1:
                v = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.25f, 1.0f};
                break;
            case 2:
                v = {nan, 3.0f, 0.0f, 1.0f};
                break;
            case 3:
                v = {4.0f, 5.0f, 0.0f, random() % 2 == 0 ? -1.0f : nan};
                break;
            default:
                break;
            }
            std::memcpy(page.view.texel(x, y), &v, sizeof v);
        }
}

// A page of 8 to 60 texels a side with a random cell and a tile that may
// reach past the cell or the page on any side.
struct RandomCell {
    std::uint32_t width = 0, height = 0;
    FloodTile tile;
};

[[nodiscard]] RandomCell randomCell(std::mt19937& random) {
    const auto between = [&](std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(high - low + 1));
    };
    RandomCell c;
    c.width = static_cast<std::uint32_t>(between(8, 60));
    c.height = static_cast<std::uint32_t>(between(8, 60));
    FloodTile& tile = c.tile;
    tile.cellX0 = between(-4, static_cast<std::int64_t>(c.width) / 2);
    tile.cellY0 = between(-4, static_cast<std::int64_t>(c.height) / 2);
    tile.cellX1 = between(tile.cellX0 + 1, static_cast<std::int64_t>(c.width) + 4);
    tile.cellY1 = between(tile.cellY0 + 1, static_cast<std::int64_t>(c.height) + 4);
    tile.x0 = between(tile.cellX0 - 8, tile.cellX1);
    tile.y0 = between(tile.cellY0 - 8, tile.cellY1);
    tile.originX = tile.cellX0 + 1;
    tile.originY = tile.cellY0 + 1;
    return c;
}

TEST(JumpFloodTest, RowsWriteTheBitsOfTheTexelByTexelStep) {
    std::mt19937 random(4402);
    struct Case {
        std::uint32_t width, height;
        FloodTile tile;
        std::int64_t step;
    };
    // Cells inside the page, clipped by every edge, tiles reaching out of
    // their cells, and steps from 1 to past the cell.
    const Case cases[] = {
        {40, 36, {-1, -1, -1, -1, 37, 33, 0, 0}, 1},
        {40, 36, {15, 15, -1, -1, 37, 33, 0, 0}, 2},
        {40, 36, {31, 15, -1, -1, 37, 33, 0, 0}, 4},
        {40, 36, {3, 5, 3, 5, 30, 26, 4, 6}, 8},
        {40, 36, {19, 21, 3, 5, 30, 26, 4, 6}, 3},
        {40, 36, {30, 28, 20, 18, 52, 44, 21, 19}, 1},
        {40, 36, {30, 28, 20, 18, 52, 44, 21, 19}, 16},
        {40, 36, {0, 0, 0, 0, 40, 36, 1, 1}, 40},
        {17, 9, {-5, -7, -5, -7, 30, 30, -4, -6}, 2},
    };
    // Targets whose rows are aligned for streamed stores, and targets whose
    // rows are not.
    for (const std::size_t shift : {std::size_t{0}, std::size_t{4}})
        for (const Case& c : cases) {
            Page source(c.width, c.height, Software::FormatCode::RGBA32Float);
            fillSeeds(source, random);
            Page general(c.width, c.height, Software::FormatCode::RGBA32Float, 3, shift);
            for (std::byte& b : general.bytes)
                b = static_cast<std::byte>(random());
            Page rows = general;
            rows.view.data = rows.bytes.data() + shift;
            TarvoCore::Shader::Detail::floodTexels(c.tile, source.view, general.view, c.step);
            ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(c.tile, source.view, rows.view, c.step));
            EXPECT_EQ(std::memcmp(general.bytes.data(), rows.bytes.data(), general.bytes.size()), 0)
                << c.width << " x " << c.height << " tile at " << c.tile.x0 << ", " << c.tile.y0 << " step " << c.step
                << " shift " << shift;
        }
}

// Every step from 1 to past the tile's size (short steps read one span of
// neighbours, longer ones each neighbour row apart), on random cells and
// tiles that reach past the cell or the page on any side.
TEST(JumpFloodTest, RowsWriteTheBitsOfTheTexelByTexelStepOnEveryStep) {
    std::mt19937 random(4403);
    for (std::int64_t step = 1; step <= 20; ++step)
        for (int trial = 0; trial < 6; ++trial) {
            const auto [width, height, tile] = randomCell(random);
            Page source(width, height, Software::FormatCode::RGBA32Float);
            fillSeeds(source, random);
            Page general(width, height, Software::FormatCode::RGBA32Float);
            Page rows = general;
            rows.view.data = rows.bytes.data();
            TarvoCore::Shader::Detail::floodTexels(tile, source.view, general.view, step);
            ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, rows.view, step));
            EXPECT_EQ(std::memcmp(general.bytes.data(), rows.bytes.data(), general.bytes.size()), 0)
                << width << " x " << height << " cell " << tile.cellX0 << ", " << tile.cellY0 << " to "
                << tile.cellX1 << ", " << tile.cellY1 << " tile at " << tile.x0 << ", " << tile.y0 << " step " << step;
        }
}

// A four-float page's seeds in a compact form (two floats or packed codes).
[[nodiscard]] Page compactSeeds(const Page& four, Software::FormatCode code, std::uint32_t padding = 3,
                                std::size_t shift = 0) {
    Page compact(four.view.width, four.view.height, code, padding, shift);
    for (std::uint32_t y = 0; y < four.view.height; ++y)
        for (std::uint32_t x = 0; x < four.view.width; ++x) {
            Software::Float4 v;
            std::memcpy(&v, four.view.texel(x, y), sizeof v);
            TarvoCore::Shader::Detail::writeSeed(compact.view, x, y, v);
        }
    return compact;
}

// Two-float and packed seeds (the fill's positions are multiples of 1/2)
// flood to the seeds of the four-float step, by rows (in the widest
// vectors and in four lanes) and texel by texel, on every step from 1 to
// past the tile's size, aligned and unaligned target rows, cells clipped by
// the page on any side.
TEST(JumpFloodTest, CompactSeedsFloodToTheSeedsOfFourFloats) {
    using TarvoCore::Shader::Detail::FloodLanes;
    std::mt19937 random(4404);
    for (const Software::FormatCode code : {Software::FormatCode::RG32Float, Software::FormatCode::RG16Uint})
        for (std::int64_t step = 1; step <= 20; ++step)
            for (int trial = 0; trial < 6; ++trial) {
                const auto [width, height, tile] = randomCell(random);
                Page four(width, height, Software::FormatCode::RGBA32Float);
                fillSeeds(four, random);
                Page fourFlooded(width, height, Software::FormatCode::RGBA32Float);
                TarvoCore::Shader::Detail::floodTexels(tile, four.view, fourFlooded.view, step);
                // The target starts as the four-float target does (no seeds)
                // in the compact form, so texels the step leaves alone agree too.
                const Page expected = compactSeeds(fourFlooded, code);
                const Page source = compactSeeds(four, code);
                const std::size_t bytes = expected.view.format->bytesPerTexel;
                const Page none(width, height, Software::FormatCode::RGBA32Float);
                for (const std::size_t shift : {std::size_t{0}, bytes, std::size_t{2}}) {
                    Page general = compactSeeds(none, code, 3, shift);
                    Page widest = compactSeeds(none, code, 3, shift);
                    Page fourLanes = compactSeeds(none, code, 3, shift);
                    TarvoCore::Shader::Detail::floodTexels(tile, source.view, general.view, step);
                    ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, widest.view, step, FloodLanes::Widest));
                    ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, fourLanes.view, step, FloodLanes::Four));
                    for (std::uint32_t y = 0; y < height; ++y)
                        for (std::uint32_t x = 0; x < width; ++x) {
                            const auto* want = expected.view.texel(x, y);
                            for (const Page* got : {&general, &widest, &fourLanes})
                                ASSERT_EQ(std::memcmp(got->view.texel(x, y), want, bytes), 0)
                                    << "texel " << x << ", " << y << " step " << step << " shift " << shift << " bytes "
                                    << bytes << " form "
                                    << (got == &general ? "texels" : got == &widest ? "widest rows" : "four-lane rows");
                        }
                }
            }
}

// Packed seeds near their texels and far from them: the rows compare the
// codes as integers where every seed they read lies within reach of the
// centres they write, and as floats elsewhere; both write the bits of the
// texel-by-texel step, on short (span) and long steps, cells clipped by
// the page on any side.
TEST(JumpFloodTest, PackedSeedsNearAndFarFromTheirTexelsFloodAsTheGeneralStep) {
    struct Case {
        float spread; // the largest distance of a seed from its texel, in pixels
        std::int64_t steps[6];
    };
    const Case cases[] = {
        {2.0f, {1, 2, 5, 15, 16, 33}},
        {1400.0f, {1, 3, 8, 14, 16, 20}},
        {1500.0f, {1, 4, 7, 15, 17, 32}},
        {30000.0f, {2, 3, 6, 11, 16, 40}},
    };
    std::mt19937 random(4405);
    for (const Case& c : cases)
        for (const std::int64_t step : c.steps)
            for (int trial = 0; trial < 4; ++trial) {
                const auto [width, height, tile] = randomCell(random);
                Page source(width, height, Software::FormatCode::RG16Uint);
                std::uniform_real_distribution<float> offset(-c.spread, c.spread);
                for (std::uint32_t y = 0; y < height; ++y)
                    for (std::uint32_t x = 0; x < width; ++x) {
                        const bool known = random() % 3 != 0;
                        const float sx = std::round((static_cast<float>(x - tile.originX) + offset(random)) * 2.0f) * 0.5f;
                        const float sy = std::round((static_cast<float>(y - tile.originY) + offset(random)) * 2.0f) * 0.5f;
                        TarvoCore::Shader::Detail::writeSeed(source.view, x, y, {sx, sy, 0.0f, known ? 1.0f : 0.0f});
                    }
                Page general(width, height, Software::FormatCode::RG16Uint);
                Page rows = general;
                rows.view.data = rows.bytes.data();
                TarvoCore::Shader::Detail::floodTexels(tile, source.view, general.view, step);
                ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, rows.view, step));
                EXPECT_EQ(std::memcmp(general.bytes.data(), rows.bytes.data(), general.bytes.size()), 0)
                    << "spread " << c.spread << " step " << step << " cell " << tile.cellX0 << ", " << tile.cellY0
                    << " to " << tile.cellX1 << ", " << tile.cellY1 << " tile at " << tile.x0 << ", " << tile.y0;
            }
}

// Squared distances past 2^24 round in float: a seed 2048 texels across
// and 1/2 down and one 2048 across tie there, and the first in row order
// wins, though the second is nearer. The rows take the first as the
// general step does, on short and long steps.
TEST(JumpFloodTest, PackedSeedsWhoseSquaredDistancesRoundTieAsInFloat) {
    using TarvoCore::Shader::Detail::FloodLanes;
    for (const std::int64_t step : {1, 5, 15, 16, 24}) {
        const std::uint32_t side = 60;
        const FloodTile tile{16, 16, 0, 0, side, side, 0, 0};
        Page source(side, side, Software::FormatCode::RG16Uint);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x)
                TarvoCore::Shader::Detail::writeSeed(source.view, x, y, {});
        // Texel (30, 30), centre (30.5, 30.5): its neighbour up and left holds
        // the first seed, the texel itself the second.
        const auto at = static_cast<std::uint32_t>(30 - step);
        TarvoCore::Shader::Detail::writeSeed(source.view, at, at, {2078.5f, 31.0f, 0.0f, 1.0f});
        TarvoCore::Shader::Detail::writeSeed(source.view, 30, 30, {2078.5f, 30.5f, 0.0f, 1.0f});
        for (const FloodLanes lanes : {FloodLanes::Widest, FloodLanes::Four}) {
            Page target(side, side, Software::FormatCode::RG16Uint);
            ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, target.view, step, lanes));
            const Software::Float4 seed = TarvoCore::Shader::Detail::packedSeedAt(target.view, 30, 30);
            EXPECT_EQ(seed.r, 2078.5f) << "step " << step;
            EXPECT_EQ(seed.g, 31.0f) << "step " << step << (lanes == FloodLanes::Widest ? " widest" : " four lanes");
        }
    }
}

// Every code of a packed seed reads back as the coordinate it was made from.
TEST(JumpFloodTest, PackedSeedCodesHoldEveryHalfTexelCoordinate) {
    for (std::uint32_t code = 0; code < TarvoCore::Shader::Detail::noPackedSeed; ++code) {
        const float v = TarvoCore::Shader::Detail::packedSeedCoordinate(static_cast<std::uint16_t>(code));
        ASSERT_EQ(v * 2.0f, std::floor(v * 2.0f)) << code;
        ASSERT_EQ(TarvoCore::Shader::Detail::packedSeedCode(v), code) << v;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float v : {nan, -2.5f, 32765.5f, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(TarvoCore::Shader::Detail::packedSeedCode(v), TarvoCore::Shader::Detail::noPackedSeed) << v;
}

// Packed seed layouts of a whole page, every tile flooded by rows (the
// codes compared as integers where they can be) and texel by texel, on
// short and long steps: the two write the same bits. The layouts: no seed,
// a seed on every texel, one seed, a row and a column of seeds, scattered
// seeds, seeds only on the page's edges, seeds about as far from the
// texels as the integer codes reach (some tiles within it, some past it),
// texels whose codes lie near the top of the codes' range, and texels left
// of and above the job's origin.
TEST(JumpFloodTest, PackedSeedLayoutsFloodByRowsAsTheGeneralStep) {
    constexpr std::uint32_t width = 61, height = 45;
    enum class Layout { Empty, Full, OneSeed, Lines, Scattered, Edges, FarSeeds, HighCodes, BeforeOrigin };
    struct Case {
        Layout layout;
        const char* name;
        std::int64_t originX, originY;
    };
    const Case cases[] = {
        {Layout::Empty, "empty", 0, 0},
        {Layout::Full, "full", 0, 0},
        {Layout::OneSeed, "one seed", 0, 0},
        {Layout::Lines, "lines", 0, 0},
        {Layout::Scattered, "scattered", 0, 0},
        {Layout::Edges, "edges", 0, 0},
        {Layout::FarSeeds, "far seeds", 0, 0},
        {Layout::HighCodes, "high codes", -32700, -32715},
        {Layout::BeforeOrigin, "before the origin", 30, 20},
    };
    std::mt19937 random(4406);
    const auto half = [&](std::int64_t spread) {
        return static_cast<float>(static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(4 * spread + 1)) - 2 * spread) *
               0.5f;
    };
    for (const Case& c : cases)
        for (const std::int64_t step : {1, 2, 3, 7, 8, 15, 16, 17, 32}) {
            Page source(width, height, Software::FormatCode::RG16Uint);
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x) {
                    const float cx = static_cast<float>(x - c.originX) + 0.5f;
                    const float cy = static_cast<float>(y - c.originY) + 0.5f;
                    bool known = false;
                    float sx = cx, sy = cy;
                    switch (c.layout) {
                    case Layout::Empty:
                        break;
                    case Layout::Full:
                        known = true;
                        break;
                    case Layout::OneSeed:
                        known = x == 37 && y == 21;
                        break;
                    case Layout::Lines:
                        known = y == 10 || x == 50;
                        break;
                    case Layout::Scattered:
                    case Layout::HighCodes:
                        known = random() % 5 == 0;
                        sx = cx + half(20);
                        sy = cy + half(20);
                        break;
                    case Layout::Edges:
                        known = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                        sx = cx + half(3);
                        sy = cy + half(3);
                        break;
                    case Layout::FarSeeds:
                        known = random() % 4 == 0;
                        sx = 1420.0f + half(40);
                        sy = cy + half(2);
                        break;
                    case Layout::BeforeOrigin:
                        known = random() % 3 == 0;
                        sx = std::max(-2.0f, cx + half(10));
                        sy = std::max(-2.0f, cy + half(10));
                        break;
                    }
                    TarvoCore::Shader::Detail::writeSeed(source.view, x, y, {sx, sy, 0.0f, known ? 1.0f : 0.0f});
                }
            Page general(width, height, Software::FormatCode::RG16Uint);
            Page rows = general;
            rows.view.data = rows.bytes.data();
            for (std::int64_t y0 = 0; y0 < height; y0 += 16)
                for (std::int64_t x0 = 0; x0 < width; x0 += 16) {
                    const FloodTile tile{x0, y0, 0, 0, width, height, c.originX, c.originY};
                    TarvoCore::Shader::Detail::floodTexels(tile, source.view, general.view, step);
                    ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, rows.view, step));
                }
            EXPECT_EQ(std::memcmp(general.bytes.data(), rows.bytes.data(), general.bytes.size()), 0)
                << c.name << " step " << step;
        }
}

TEST(JumpFloodTest, RowsLeaveOtherFormatsAndSharedMemoryToTheGeneralStep) {
    Page single(20, 20, Software::FormatCode::RGBA32Float);
    Page half(20, 20, Software::FormatCode::RGBA16Float);
    const FloodTile tile{0, 0, 0, 0, 20, 20, 0, 0};
    const std::vector<std::byte> before = half.bytes;
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, half.view, single.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, single.view, half.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, single.view, single.view, 1));
    EXPECT_EQ(half.bytes, before);
    // Compact seeds flood by rows only into their own form.
    Page two(20, 20, Software::FormatCode::RG32Float);
    Page otherTwo(20, 20, Software::FormatCode::RG32Float);
    Page packed(20, 20, Software::FormatCode::RG16Uint);
    Page otherPacked(20, 20, Software::FormatCode::RG16Uint);
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, two.view, single.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, single.view, two.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, two.view, two.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, packed.view, two.view, 1));
    EXPECT_FALSE(TarvoCore::Shader::Detail::floodRows(tile, two.view, packed.view, 1));
    EXPECT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, two.view, otherTwo.view, 1));
    EXPECT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, packed.view, otherPacked.view, 1));
}

} // namespace

// Long steps on a page several tiles across: each of a tile's nine
// neighbour blocks lies a whole tile or more away, and may hold no known
// seed, seeds in a few rows, or seeds only in lanes at the blocks' and the
// cell's edges. Every tile flooded by rows writes the bits of the texel by
// texel step, and tells whether it wrote a seed. The layouts: no seed, a
// seed on every texel, one seed, rows and columns of seeds, random seeds,
// seeds on the page's edges only, seeds in the first, eighth, ninth and last
// columns of the tiles only, and seeds past the integer codes' reach.
TEST(JumpFloodTest, PackedSeedsOfFarNeighbourBlocksFloodByRowsAsTheGeneralStep) {
    constexpr std::uint32_t width = 150, height = 118;
    enum class Layout { Empty, Full, OneSeed, Lines, Random, PageEdges, TileEdgeLanes, FarSeeds };
    struct Case {
        Layout layout;
        const char* name;
        FloodTile cell; // the cell and the origin; x0 and y0 the first tile's corner
    };
    const Case cases[] = {
        {Layout::Empty, "empty", {0, 0, 0, 0, width, height, 0, 0}},
        {Layout::Full, "full", {-3, 5, -3, 5, width, 110, 0, 0}},
        {Layout::OneSeed, "one seed", {0, 0, 0, 0, width, height, 2, 3}},
        {Layout::Lines, "lines", {7, -2, 7, -2, 140, height + 5, 7, 0}},
        {Layout::Random, "random", {5, 9, 5, 9, 131, 101, 5, 9}},
        {Layout::PageEdges, "page edges", {-8, -8, -8, -8, width + 3, height + 9, 0, 0}},
        {Layout::TileEdgeLanes, "tile edge lanes", {0, 0, 0, 0, width, height, 1, 1}},
        {Layout::FarSeeds, "far seeds", {0, 0, 0, 0, width, height, 0, 0}},
    };
    std::mt19937 random(4407);
    const auto half = [&](std::int64_t spread) {
        return static_cast<float>(static_cast<std::int64_t>(random() % static_cast<std::uint32_t>(4 * spread + 1)) - 2 * spread) *
               0.5f;
    };
    for (const Case& c : cases)
        for (const std::int64_t step : {16, 21, 32, 47, 64}) {
            const FloodTile& cell = c.cell;
            Page source(width, height, Software::FormatCode::RG16Uint);
            for (std::uint32_t y = 0; y < height; ++y)
                for (std::uint32_t x = 0; x < width; ++x) {
                    const float cx = static_cast<float>(x - cell.originX) + 0.5f;
                    const float cy = static_cast<float>(y - cell.originY) + 0.5f;
                    const std::int64_t column = (std::int64_t{x} - cell.x0) % 16;
                    bool known = false;
                    float sx = cx + half(6), sy = cy + half(6);
                    switch (c.layout) {
                    case Layout::Empty:
                        break;
                    case Layout::Full:
                        known = true;
                        break;
                    case Layout::OneSeed:
                        known = x == 77 && y == 61;
                        break;
                    case Layout::Lines:
                        known = y == 40 || y == 41 || x == 100;
                        break;
                    case Layout::Random:
                        known = random() % 9 == 0;
                        sx = cx + half(30);
                        sy = cy + half(30);
                        break;
                    case Layout::PageEdges:
                        known = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                        break;
                    case Layout::TileEdgeLanes:
                        known = (column == 0 || column == 7 || column == 8 || column == 15) && random() % 3 == 0;
                        break;
                    case Layout::FarSeeds:
                        known = random() % 7 == 0;
                        sx = (x % 2 == 0 ? 1430.0f : 1470.0f) + half(20);
                        break;
                    }
                    TarvoCore::Shader::Detail::writeSeed(source.view, x, y, {sx, sy, 0.0f, known ? 1.0f : 0.0f});
                }
            Page general(width, height, Software::FormatCode::RG16Uint);
            Page rows = general;
            rows.view.data = rows.bytes.data();
            for (std::int64_t y0 = cell.y0; y0 < std::min<std::int64_t>(cell.cellY1, height); y0 += 16)
                for (std::int64_t x0 = cell.x0; x0 < std::min<std::int64_t>(cell.cellX1, width); x0 += 16) {
                    FloodTile tile = cell;
                    tile.x0 = x0;
                    tile.y0 = y0;
                    TarvoCore::Shader::Detail::floodTexels(tile, source.view, general.view, step);
                    bool wroteSeed = false;
                    ASSERT_TRUE(TarvoCore::Shader::Detail::floodRows(tile, source.view, rows.view, step,
                                                                     TarvoCore::Shader::Detail::FloodLanes::Widest,
                                                                     &wroteSeed));
                    bool holdsSeed = false;
                    for (std::int64_t y = std::max<std::int64_t>({y0, cell.cellY0, 0});
                         y < std::min<std::int64_t>({y0 + 16, cell.cellY1, height}); ++y)
                        for (std::int64_t x = std::max<std::int64_t>({x0, cell.cellX0, 0});
                             x < std::min<std::int64_t>({x0 + 16, cell.cellX1, width}); ++x)
                            holdsSeed = holdsSeed || TarvoCore::Shader::Detail::packedSeedAt(rows.view, x, y).a > 0.0f;
                    EXPECT_EQ(wroteSeed, holdsSeed) << c.name << " step " << step << " tile at " << x0 << ", " << y0;
                }
            EXPECT_EQ(std::memcmp(general.bytes.data(), rows.bytes.data(), general.bytes.size()), 0)
                << c.name << " step " << step;
        }
}
