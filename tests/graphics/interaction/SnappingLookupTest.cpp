/*
 * Checks which lines, path points and anchors a SnappingLookup hands out for one small set of
 * items. The line and anchor queries are prefilters: they may return more than truly matches, in
 * ascending order, and they replace what the output vector held before. The maps go in by pointer,
 * so a test can change one after the lookup was built and ask whether the lookup still fits.
 */
#include "TarvoCore/graphics/interaction/SnappingLookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Snapping;
using namespace TarvoCore::Graphics::Snapping::Detail;
using TarvoCore::Foundation::Locator::IndexPath;

class SnappingLookupTest : public ::testing::Test {
protected:
    // The second number of an item's key equals its ordinal, because guides come first, then
    // boxes, then vertex axes, in key order. A new item in the middle would shift the ordinals
    // after it and with them the expected lists below. Points are counted apart: keys 8, 9 and 10
    // have ranks 0, 1 and 2.
    void SetUp() override {
        // Ordinals 0 to 5 in the guides, 6 in the boxes, 7 in the vertex axes.
        guides.emplace(IndexPath{0, 0}, SnappingItem{.point = {{0.0, 10.0}}, .direction = {{2.0, 0.0}},
                                                     .anchors = {{{4.0, 10.0}}, {{30.0, 10.0}}}});
        guides.emplace(IndexPath{0, 1}, SnappingItem{.point = {{5.0, 0.0}}, .direction = {{0.0, -1.0}},
                                                     .anchors = {{{5.0, 40.0}}}});
        guides.emplace(IndexPath{0, 2}, SnappingItem{.point = {{0.0, 0.0}}, .direction = {{1.0, 1.0}},
                                                     .anchors = {{{20.0, 20.0}}, {{21.0, 20.0}}}});
        guides.emplace(IndexPath{0, 3}, SnappingItem{.point = {{0.0, 0.0}}, .direction = {{1.0, 0.0}}, .period = 5.0});
        guides.emplace(IndexPath{0, 4}, SnappingItem{.point = {{7.0, 7.0}}, .direction = {}, .anchors = {{{7.0, 10.0}}}});
        guides.emplace(IndexPath{0, 5}, SnappingItem{.point = {{std::numeric_limits<double>::quiet_NaN(), 0.0}},
                                                     .direction = {{1.0, 0.0}}});
        boxes.emplace(IndexPath{0, 6}, SnappingItem{.point = {{0.0, 12.0}}, .direction = {{1.0, 0.0}},
                                                    .anchors = {{{5.0, 12.0}}, {{50.0, 50.0}}}});
        vertexAxes.emplace(IndexPath{0, 7}, SnappingItem{.point = {{6.0, 6.0}}, .direction = {{0.0, 1.0}}});
        points.emplace(IndexPath{0, 8}, Point{{5.5, 10.5}});
        points.emplace(IndexPath{0, 9}, Point{{5.5, 30.0}});
        points.emplace(IndexPath{0, 10}, Point{{9.0, 10.0}});
    }

    // The null third source adds no entries: 6 guides, 1 box and 1 vertex axis make the 8 expected
    // below.
    [[nodiscard]] LookupSources sources() const { return {&guides, &boxes, nullptr, &points, &vertexAxes}; }

    SnappingItems guides, boxes, vertexAxes;
    SnappingPoints points;
};

TEST_F(SnappingLookupTest, EntriesFollowTheSearchOrder) {
    const SnappingLookup lookup(sources(), 3);
    // The guide without a direction and the one through NaN count here as well: an entry's
    // position is its ordinal, even where nearLines leaves it out.
    ASSERT_EQ(lookup.entries().size(), 8u);
    EXPECT_EQ(*lookup.entries()[6].key, (IndexPath{0, 6}));
    EXPECT_EQ(lookup.entries()[6].group, LookupGroup::Boxes);
    EXPECT_EQ(lookup.entries()[7].group, LookupGroup::VertexAxes);
    ASSERT_EQ(lookup.pathPoints().size(), 3u);
    EXPECT_EQ(*lookup.pathPoints()[2].key, (IndexPath{0, 10}));
    EXPECT_TRUE(lookup.isFor(sources(), 3));
    EXPECT_FALSE(lookup.isFor(sources(), 4));
    boxes.emplace(IndexPath{0, 11}, SnappingItem{});
    // The map's address has not changed, so isFor must notice the extra item itself.
    EXPECT_FALSE(lookup.isFor(sources(), 3));
}

TEST_F(SnappingLookupTest, NearLinesHandOutPlacedLinesInRangeAndEveryUnplacedOne) {
    const SnappingLookup lookup(sources(), 0);
    struct Case {
        Point q;
        double tolerance;
        std::vector<std::uint32_t> ordinals;
    };
    // The turned line (2), the family (3) and the line through NaN (5) always
    // come; the degenerate guide (4) never does.
    const Case cases[] = {
        {{{20.0, 10.5}}, 1.0, {0, 2, 3, 5}},
        {{{5.5, 30.0}}, 1.0, {1, 2, 3, 5, 7}},
        {{{5.5, 11.0}}, 1.0, {0, 1, 2, 3, 5, 6, 7}},
        {{{5.5, 11.0}}, 0.4, {2, 3, 5}},
        {{{100.0, 100.0}}, 4.0, {2, 3, 5}},
    };
    std::vector<std::uint32_t> out{99};
    for (const Case& c : cases) {
        // The range is inclusive: from (5.5, 11) the lines y = 10 and y = 12 lie exactly 1 away
        // and count for tolerance 1, while x = 5 and x = 6 lie 0.5 away and drop out too at 0.4.
        // From (20, 10.5) the box line y = 12 is 1.5 away and stays out.
        lookup.nearLines(c.q, c.tolerance, out);
        EXPECT_EQ(out, c.ordinals) << c.q[0] << ", " << c.q[1] << " within " << c.tolerance;
    }
}

TEST_F(SnappingLookupTest, NearPathPointsAreRanksInMapOrder) {
    const SnappingLookup lookup(sources(), 0);
    std::vector<std::uint32_t> out;
    lookup.nearPathPoints({{6.0, 10.0}}, 3.0, out);
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 2}));
    // (5.5, 10.5) lies 0.5 away on each axis: handed out for 0.5, not for 0.4.
    lookup.nearPathPoints({{6.0, 10.0}}, 0.5, out);
    // The straight distance is about 0.71, more than 0.5: the axes are compared one by one, so a
    // caller that needs a round range has to measure again.
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0}));
    lookup.nearPathPoints({{6.0, 10.0}}, 0.4, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(SnappingLookupTest, AnchorsOnLinesAlongTheAxesAndTurned) {
    const SnappingLookup lookup(sources(), 0);
    using Ref = SnappingLookup::AnchorRef;
    // A reference is the item's ordinal followed by the anchor's index within that item, so {6, 1}
    // is (50, 50).
    std::vector<Ref> out;
    // y = 10: both anchors of the first guide and the degenerate guide's.
    lookup.anchorsOnLines(std::vector<SnappingLine>{{.point = {{-3.0, 10.0}}, .direction = {{5.0, 0.0}}}}, 1e-9, out);
    EXPECT_EQ(out, (std::vector<Ref>{{0, 0}, {0, 1}, {4, 0}}));
    // x = 5 twice over: each anchor once.
    lookup.anchorsOnLines(std::vector<SnappingLine>{{.point = {{5.0, 1.0}}, .direction = {{0.0, 1.0}}},
                                                    {.point = {{5.0, 9.0}}, .direction = {{0.0, -3.0}}}},
                          1e-9, out);
    EXPECT_EQ(out, (std::vector<Ref>{{1, 0}, {6, 0}}));
    // The diagonal through the origin: a superset holding (20, 20) and (50, 50).
    lookup.anchorsOnLines(std::vector<SnappingLine>{{.point = {{1.0, 1.0}}, .direction = {{2.0, 2.0}}}}, 1e-9, out);
    EXPECT_TRUE(std::find(out.begin(), out.end(), Ref{2, 0}) != out.end());
    EXPECT_TRUE(std::find(out.begin(), out.end(), Ref{6, 1}) != out.end());
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    // A line without a direction holds nothing.
    lookup.anchorsOnLines(std::vector<SnappingLine>{{.point = {{5.0, 10.0}}, .direction = {}}}, 1e-9, out);
    EXPECT_TRUE(out.empty());
}

TEST(SnappingLookup, AnEmptyIndexHandsOutNothing) {
    const SnappingItems none;
    const SnappingLookup lookup(LookupSources{&none, nullptr, nullptr, nullptr, nullptr}, 0);
    std::vector<std::uint32_t> ordinals{1};
    lookup.nearLines({{0.0, 0.0}}, 4.0, ordinals);
    EXPECT_TRUE(ordinals.empty());
    std::vector<SnappingLookup::AnchorRef> anchors{{1, 1}};
    lookup.anchorsOnLines(std::vector<SnappingLine>{{.point = {}, .direction = {{1.0, 1.0}}}}, 1e-9, anchors);
    EXPECT_TRUE(anchors.empty());
    // The reach is slightly more than the tolerance: 4 · 2^-40 adds about 3.6e-12. The smallest
    // normal double is lost in rounding next to 4.
    EXPECT_DOUBLE_EQ(lookupReach(0.0, 4.0), 4.0 + 4.0 * 0x1p-40 + std::numeric_limits<double>::min());
}

} // namespace
