/*
 * Tests the placing of sprites on sheets, both freely and in a grid of equal cells. Sprites that
 * no sheet can take are left out first, the rest are placed in the chosen order, and the results
 * come back in the order of the input. Manual sizing opens as many sheets of the given size as it
 * needs, while BestFit and PowerOfTwo make one sheet and count what is left over. The last tests
 * cover the two building blocks, the list of power of two sizes and the bin that tracks free
 * rectangles.
 */
#include "TarvoCore/action/SpritePacking.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Sizing = Enum::BuildExportSpriteSheetSizing;
using Alignment = Enum::BuildExportSpriteSheetAlignment;
using Packing = Enum::BuildExportSpriteSheetPacking;

// The width and height matter for Manual sizing; the other sizings find their own sheet size. The
// packing order keeps its default unless a test sets it afterwards.
Data::BuildExportSpriteSheet settingsOf(Sizing sizing, double padding, Alignment alignment = Alignment::Automatic,
                                        double width = 512, double height = 512) {
    Data::BuildExportSpriteSheet settings;
    settings.sizing = sizing;
    settings.padding = padding;
    settings.alignment = alignment;
    settings.size = {width, height};
    return settings;
}

// Every placed sprite keeps `padding` pixels from the edges and never
// overlaps another on its sheet.
void expectSoundLayout(const std::vector<PackerSize>& sizes, const PackerResult& result, std::int32_t padding) {
    // ASSERT leaves only this function, which is why it returns nothing, and the calling test goes
    // on.
    ASSERT_EQ(result.placements.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PackerPlacement& a = result.placements[i];
        // Sprites without a sheet are skipped, so a layout that places nothing would pass. Callers
        // check the unplaced count themselves.
        if (a.sheet < 0) {
            continue;
        }
        ASSERT_LT(static_cast<std::size_t>(a.sheet), result.sheets.size());
        const PackerSize sheet = result.sheets[static_cast<std::size_t>(a.sheet)];
        EXPECT_LE(sheet.width, kMaximumSheetSide);
        EXPECT_LE(sheet.height, kMaximumSheetSide);
        EXPECT_GE(a.x, padding);
        EXPECT_GE(a.y, padding);
        EXPECT_LE(a.x + sizes[i].width + padding, sheet.width);
        EXPECT_LE(a.y + sizes[i].height + padding, sheet.height);
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const PackerPlacement& b = result.placements[j];
            if (b.sheet != a.sheet) {
                continue;
            }
            // Two sprites are apart when a gap of at least the padding separates them along one
            // axis. With padding 2, a sprite at x = 2 that is 16 wide ends at 18, so its neighbour
            // may start at 20.
            const bool apart = a.x + sizes[i].width + padding <= b.x || b.x + sizes[j].width + padding <= a.x ||
                               a.y + sizes[i].height + padding <= b.y || b.y + sizes[j].height + padding <= a.y;
            EXPECT_TRUE(apart) << "sprites " << i << " and " << j;
        }
    }
}

TEST(SpritePacking, SingleSpriteSheets) {
    struct Case {
        Sizing sizing;
        double padding;
        PackerSize sheet;
        PackerPlacement placement;
    };
    // Padding counts on both sides: 100 + 2 + 2 = 104 and 50 + 2 + 2 = 54. PowerOfTwo raises each
    // side to the next power, 128 and 64, which leaves room for the padding without growing
    // further.
    const Case cases[] = {
        {Sizing::BestFit, 0, {100, 50}, {0, 0, 0}},
        {Sizing::BestFit, 2, {104, 54}, {0, 2, 2}},
        {Sizing::PowerOfTwo, 0, {128, 64}, {0, 0, 0}},
        {Sizing::PowerOfTwo, 2, {128, 64}, {0, 2, 2}},
        {Sizing::Manual, 0, {512, 512}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PackerResult result = packSprites({{100, 50}}, settingsOf(c.sizing, c.padding));
        ASSERT_EQ(result.sheets.size(), 1u);
        EXPECT_EQ(result.sheets[0], c.sheet);
        EXPECT_EQ(result.placements[0], c.placement);
        EXPECT_EQ(result.unplaced, 0u);
    }
}

TEST(SpritePacking, ManualSizeLimitsCandidates) {
    auto settings = settingsOf(Sizing::Manual, 0, Alignment::Automatic, 256, 256);
    // The second sprite is one pixel too wide and the third has no area. Both keep the default
    // placement and are not counted as unplaced, which is kept for sprites that fit a sheet but
    // found no room.
    PackerResult result = packSprites({{256, 256}, {257, 10}, {0, 5}}, settings);
    EXPECT_EQ(result.placements[0], (PackerPlacement{0, 0, 0}));
    EXPECT_EQ(result.placements[1], (PackerPlacement{}));
    EXPECT_EQ(result.placements[2], (PackerPlacement{}));
    EXPECT_EQ(result.unplaced, 0u);

    settings.padding = 3;
    // The padding narrows the limit: 250 + 3 + 3 fills 256 exactly, and 251 is one pixel too many.
    result = packSprites({{250, 250}, {251, 10}}, settings);
    EXPECT_EQ(result.placements[0], (PackerPlacement{0, 3, 3}));
    EXPECT_EQ(result.placements[1].sheet, -1);
    EXPECT_EQ(result.unplaced, 0u);

    // Manual sizes are clamped to the largest sheet.
    settings = settingsOf(Sizing::Manual, 0, Alignment::Automatic, 1e9, 20000);
    // Both sides, 1e9 and 20000, come down to 16384, so a sprite of that size just fits and one of
    // 16385 does not.
    result = packSprites({{16384, 16384}, {16385, 1}}, settings);
    ASSERT_EQ(result.sheets.size(), 1u);
    EXPECT_EQ(result.sheets[0], (PackerSize{16384, 16384}));
    EXPECT_EQ(result.placements[1].sheet, -1);
}

TEST(SpritePacking, ManualSizingOpensMoreSheets) {
    // Two 60 pixel squares need 120 pixels on one axis, so each takes a sheet of its own. The
    // small one shares, which gives three sheets and not four.
    const std::vector<PackerSize> sizes{{60, 60}, {60, 60}, {30, 30}, {60, 60}};
    const PackerResult result = packSprites(sizes, settingsOf(Sizing::Manual, 0, Alignment::Automatic, 100, 100));
    ASSERT_EQ(result.sheets.size(), 3u);
    for (const PackerSize sheet : result.sheets) {
        EXPECT_EQ(sheet, (PackerSize{100, 100}));
    }
    EXPECT_EQ(result.unplaced, 0u);
    expectSoundLayout(sizes, result, 0);
}

TEST(SpritePacking, OneSheetSizingsCountWhatDoesNotFit) {
    for (const Sizing sizing : {Sizing::BestFit, Sizing::PowerOfTwo}) {
        // Either sprite fits alone, but together they need 32000 pixels on one side, more than the
        // limit of 16384.
        const std::vector<PackerSize> sizes{{16000, 16000}, {16000, 16000}};
        const PackerResult result = packSprites(sizes, settingsOf(sizing, 0));
        ASSERT_EQ(result.sheets.size(), 1u);
        EXPECT_EQ(result.unplaced, 1u);
        EXPECT_EQ(result.placements[0], (PackerPlacement{0, 0, 0}));
        EXPECT_EQ(result.placements[1].sheet, -1);
    }
}

TEST(SpritePacking, ManyRandomSpritesPackSoundly) {
    std::vector<PackerSize> sizes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
        // Unsigned arithmetic wraps by definition, so every run and platform gets the same sizes
        // and a failure can be repeated.
        state = state * 1664525u + 1013904223u;
        // Sides range from 8 to 128. The shifts skip the lowest bits, which repeat with short
        // periods in a generator of this kind.
        sizes.push_back({static_cast<std::int32_t>(8 + (state >> 8) % 121), static_cast<std::int32_t>(8 + (state >> 20) % 121)});
    }
    for (const Sizing sizing : {Sizing::Manual, Sizing::BestFit, Sizing::PowerOfTwo}) {
        for (const Packing packing : {Packing::Optimal, Packing::IncreasingSize, Packing::DecreasingSize}) {
            auto settings = settingsOf(sizing, 2);
            settings.packing = packing;
            const PackerResult result = packSprites(sizes, settings);
            EXPECT_EQ(result.unplaced, 0u);
            // Manual sheets are 512 x 512 here and may be several; the other sizings must hold
            // everything on one.
            if (sizing != Sizing::Manual) {
                EXPECT_EQ(result.sheets.size(), 1u);
            }
            expectSoundLayout(sizes, result, 2);
        }
    }
}

TEST(SpritePacking, GridLayouts) {
    const std::vector<PackerSize> five100(5, PackerSize{100, 100});
    PackerResult result = packSprites(five100, settingsOf(Sizing::Manual, 0, Alignment::Grid, 256, 256));
    ASSERT_EQ(result.sheets.size(), 2u);
    EXPECT_EQ(result.sheets[1], (PackerSize{256, 256}));
    // Two columns and two rows of 100 fit in 256, so four cells fill the first sheet row by row
    // and the fifth sprite opens another.
    const std::vector<PackerPlacement> expected{{0, 0, 0}, {0, 100, 0}, {0, 0, 100}, {0, 100, 100}, {1, 0, 0}};
    EXPECT_EQ(result.placements, expected);

    result = packSprites(five100, settingsOf(Sizing::Manual, 1, Alignment::Grid, 256, 256));
    // Cells now start 101 pixels apart, at 1 and at 1 + 100 + 1 = 102. A third column would need
    // 304 pixels.
    const std::vector<PackerPlacement> padded{{0, 1, 1}, {0, 102, 1}, {0, 1, 102}, {0, 102, 102}, {1, 1, 1}};
    EXPECT_EQ(result.placements, padded);

    const std::vector<PackerSize> five10(5, PackerSize{10, 10});
    result = packSprites(five10, settingsOf(Sizing::BestFit, 0, Alignment::Grid));
    ASSERT_EQ(result.sheets.size(), 1u);
    // One column of five wastes nothing, whereas three columns and two rows would cover 600 pixels
    // instead of 500.
    EXPECT_EQ(result.sheets[0], (PackerSize{10, 50}));
    EXPECT_EQ(result.placements[4], (PackerPlacement{0, 0, 40}));

    result = packSprites(five10, settingsOf(Sizing::PowerOfTwo, 0, Alignment::Grid));
    ASSERT_EQ(result.sheets.size(), 1u);
    // Of the candidate sizes, 32 x 16 and 16 x 32 have three cells each, and 32 x 32 is the first
    // with room for five: three columns and three rows.
    EXPECT_EQ(result.sheets[0], (PackerSize{32, 32}));
    const std::vector<PackerPlacement> rows{{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 0, 10}, {0, 10, 10}};
    EXPECT_EQ(result.placements, rows);
}

TEST(SpritePacking, GridOrderAndOverflow) {
    auto settings = settingsOf(Sizing::Manual, 0, Alignment::Grid, 20, 10);
    settings.packing = Packing::DecreasingSize;
    // The cell takes the largest width and height of all sprites, 9 x 9. Placements stay at the
    // index of their input, so the largest sprite, second in the list, has its cell in
    // placements[1].
    const PackerResult result = packSprites({{2, 2}, {9, 9}, {5, 5}}, settings);
    // One row of two 9 x 9 cells per sheet; largest first.
    EXPECT_EQ(result.placements[1], (PackerPlacement{0, 0, 0}));
    EXPECT_EQ(result.placements[2], (PackerPlacement{0, 9, 0}));
    EXPECT_EQ(result.placements[0], (PackerPlacement{1, 0, 0}));

    // Sizings other than Manual make one sheet; the rest stays unplaced.
    const std::vector<PackerSize> many(3, PackerSize{10000, 10000});
    // Two cells of 10000 would exceed 16384 on either axis, so one sprite is placed and two are
    // counted.
    const PackerResult one = packSprites(many, settingsOf(Sizing::BestFit, 0, Alignment::Grid));
    ASSERT_EQ(one.sheets.size(), 1u);
    EXPECT_EQ(one.sheets[0], (PackerSize{10000, 10000}));
    EXPECT_EQ(one.unplaced, 2u);
}

TEST(SpritePacking, NothingToPack) {
    // No sprites, and only sprites without area, must give the same outcome. Each input still gets
    // a placement, so callers can index by sprite.
    for (const auto& sizes : {std::vector<PackerSize>{}, std::vector<PackerSize>{{0, 4}, {-1, 3}}}) {
        const PackerResult result = packSprites(sizes, settingsOf(Sizing::BestFit, 0));
        EXPECT_TRUE(result.sheets.empty());
        EXPECT_EQ(result.unplaced, 0u);
        EXPECT_EQ(result.placements.size(), sizes.size());
    }
    // A manual size of 0 admits nothing; an unknown sizing places nothing.
    EXPECT_TRUE(packSprites({{4, 4}}, settingsOf(Sizing::Manual, 0, Alignment::Automatic, 0, 0)).sheets.empty());
    // The cast makes a value outside the known sizings, which has to end without a sheet rather
    // than fall back to another sizing.
    const PackerResult unknown = packSprites({{4, 4}}, settingsOf(static_cast<Sizing>(9), 0));
    EXPECT_TRUE(unknown.sheets.empty());
    EXPECT_EQ(unknown.placements[0].sheet, -1);
}

TEST(SpritePacking, PowerOfTwoCandidates) {
    const auto sizes = Detail::powerOfTwoCandidates();
    // 1 x 1, then three sizes for each of the 14 doublings up to 16384: wider, taller, square.
    // That makes 1 + 14 * 3 = 43. The area never shrinks along the list, so the first size that
    // fits is also a smallest one.
    ASSERT_EQ(sizes.size(), 43u);
    EXPECT_EQ(sizes[0], (PackerSize{1, 1}));
    EXPECT_EQ(sizes[1], (PackerSize{2, 1}));
    EXPECT_EQ(sizes[2], (PackerSize{1, 2}));
    EXPECT_EQ(sizes[3], (PackerSize{2, 2}));
    EXPECT_EQ(sizes[40], (PackerSize{16384, 8192}));
    EXPECT_EQ(sizes[41], (PackerSize{8192, 16384}));
    EXPECT_EQ(sizes[42], (PackerSize{16384, 16384}));
}

TEST(SpritePacking, MaxRectsBinChoosesBestShortSideAndPrunes) {
    Detail::MaxRectsBin exact(PackerSize{10, 10});
    EXPECT_EQ(exact.insert({10, 10}), (Detail::Rect{0, 0, 10, 10}));
    // An exact fit leaves no free rectangle, not one of zero width or height, so the next insert
    // fails at once.
    EXPECT_TRUE(exact.freeRects().empty());
    EXPECT_FALSE(exact.insert({1, 1}));

    Detail::MaxRectsBin bin(PackerSize{10, 10});
    EXPECT_EQ(bin.insert({4, 10}), (Detail::Rect{0, 0, 4, 10}));
    EXPECT_EQ(bin.freeRects(), (std::vector<Detail::Rect>{{4, 0, 6, 10}}));
    // Filling the width of (4, 0, 6, 10) leaves only the part below.
    EXPECT_EQ(bin.insert({6, 5}), (Detail::Rect{4, 0, 6, 5}));
    EXPECT_EQ(bin.freeRects(), (std::vector<Detail::Rect>{{4, 5, 6, 5}}));
    // The free rectangle is 6 wide, so 7 does not fit. The failed insert must leave the free list
    // as it was.
    EXPECT_FALSE(bin.insert({7, 1}));
    EXPECT_EQ(bin.freeRects().size(), 1u);
    // A bin without area starts with no free space.
    EXPECT_TRUE(Detail::MaxRectsBin(PackerSize{0, 5}).freeRects().empty());
}

} // namespace
