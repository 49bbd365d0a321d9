// Where the shown pages lie in each view mode: the split view's clip boxes
// by divider and orientation, the adjacent pages' gap, the stacked pages'
// fan drawn back to front, and page 0 alone in every other mode.

#include "TarvoCore/graphics/view/PagePlacements.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace View = TarvoCore::Graphics::View;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using View::Detail::makePlacements;
using View::Detail::PagePlacement;
using View::DividerOrientation;
using View::Vector2;
using View::Vector3;
using Box = TarvoCore::Foundation::Geometry::AlignedBox<Vector2>;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;

// Width and height differ so that a swapped axis shows: a divider at 0.25 falls at x = 25 across
// the width but at y = 12.5 down the height.
const Vector2 kSize{{100.0, 50.0}};
// Three pages are passed even to the modes that place only two, which shows that the surplus page
// is left out.
const IndexPathList kThreePages{IndexPath{0}, IndexPath{1}, IndexPath{2}};

[[nodiscard]] Box box(double x0, double y0, double x1, double y1) {
    return {Vector2{{x0, y0}}, Vector2{{x1, y1}}};
}

// Compares element by element with an absolute tolerance. The test is written as "not less than"
// so that a NaN, for which any comparison is false, counts as a difference.
[[nodiscard]] bool near(const View::Matrix4& a, const View::Matrix4& b) {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (!(std::abs(a(r, c) - b(r, c)) < 1e-12)) {
                return false;
            }
        }
    }
    return true;
}

// Mode 1 is the split view. Its first two pages lie on top of each other with identity transforms,
// and only the clip boxes part them.
TEST(PagePlacements, TheSplitViewClipsEachPageToItsSideOfTheDivider) {
    struct Case {
        std::string name;
        IndexPathList shown;
        double divider;
        DividerOrientation orientation;
        std::vector<Box> clips;
    };
    // The two boxes share the divider's edge, so the halves cover the page without a gap. A
    // divider outside 0 to 1 is clamped: -0.5 acts as 0 and leaves the first box with no width,
    // 1.5 acts as 1 and leaves the second with no height. A single page ignores the divider.
    const std::vector<Case> cases{
        {"one page: unclipped", {IndexPath{0}}, 0.25, DividerOrientation::Vertical, {box(0, 0, 100, 50)}},
        {"vertical", kThreePages, 0.25, DividerOrientation::Vertical, {box(0, 0, 25, 50), box(25, 0, 100, 50)}},
        {"horizontal", kThreePages, 0.25, DividerOrientation::Horizontal, {box(0, 0, 100, 12.5), box(0, 12.5, 100, 50)}},
        {"below 0: the first is empty", kThreePages, -0.5, DividerOrientation::Vertical,
         {box(0, 0, 0, 50), box(0, 0, 100, 50)}},
        {"above 1: the second is empty", kThreePages, 1.5, DividerOrientation::Horizontal,
         {box(0, 0, 100, 50), box(0, 50, 100, 50)}},
        {"no page", {}, 0.5, DividerOrientation::Vertical, {}},
    };
    for (const Case& c : cases) {
        const std::vector<PagePlacement> placements = makePlacements(kSize, c.shown, 1, c.divider, c.orientation);
        // The sizes must agree before the loop indexes the expected clips and the shown pages by
        // placement.
        ASSERT_EQ(placements.size(), c.clips.size()) << c.name;
        for (std::size_t i = 0; i < placements.size(); ++i) {
            EXPECT_EQ(placements[i].pagePath, c.shown[i]) << c.name;
            EXPECT_EQ(placements[i].clipBox, c.clips[i]) << c.name << " " << i;
            EXPECT_TRUE(Matrix::isIdentity(placements[i].transform)) << c.name;
            EXPECT_EQ(placements[i].opacity, 1.0f) << c.name;
        }
    }
}

TEST(PagePlacements, AdjacentPagesPlaceTheFirstTwoSixteenUnitsApart) {
    const std::vector<PagePlacement> placements =
        makePlacements(kSize, kThreePages, 2, 0.5, DividerOrientation::Vertical);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].pagePath, IndexPath{0});
    EXPECT_EQ(placements[1].pagePath, IndexPath{1});
    EXPECT_TRUE(Matrix::isIdentity(placements[0].transform));
    // The second page's origin lands at the page width plus the gap, 100 + 16 = 116. The offset is
    // in the transform alone: the clip box checked next stays in the page's own coordinates.
    EXPECT_EQ(Matrix::transformPoint(Vector3{{0.0, 0.0, 0.0}}, placements[1].transform), (Vector3{{116.0, 0.0, 0.0}}));
    EXPECT_EQ(placements[1].clipBox, box(0, 0, 100, 50));
}

// For three pages in mode 3, the page at position i turns by -i * 5 degrees, moves down by i * 16
// / 3 and has opacity exp(-4i / 3). Page 1 therefore has about 0.26 and page 2 about 0.07.
TEST(PagePlacements, StackedPagesFanOutBehindTheFirstAndAreDrawnBackToFront) {
    const std::vector<PagePlacement> placements =
        makePlacements(kSize, kThreePages, 3, 0.5, DividerOrientation::Vertical);
    ASSERT_EQ(placements.size(), 3u);
    struct Expected {
        IndexPath page;
        double angle;
        double shift;
        float opacity;
    };
    // The last shown page comes first: it is drawn first, at the back.
    const Expected expected[] = {
        {IndexPath{2}, -std::numbers::pi / 18.0, 32.0 / 3.0, static_cast<float>(std::exp(-8.0 / 3.0))},
        {IndexPath{1}, -std::numbers::pi / 36.0, 16.0 / 3.0, static_cast<float>(std::exp(-4.0 / 3.0))},
        {IndexPath{0}, 0.0, 0.0, 1.0f},
    };
    // The fan turns about the page's centre, so the rotation leaves this point alone and its
    // movement is the shift by itself.
    const Vector3 centre{{50.0, 25.0, 0.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        const PagePlacement& placement = placements[i];
        EXPECT_EQ(placement.pagePath, expected[i].page) << i;
        EXPECT_EQ(placement.opacity, expected[i].opacity) << i;
        // The centre moves down by the shift; the x axis turns by the angle.
        const Vector3 moved = Matrix::transformPoint(centre, placement.transform);
        EXPECT_NEAR(moved[0], 50.0, 1e-12) << i;
        EXPECT_NEAR(moved[1], 25.0 + expected[i].shift, 1e-12) << i;
        // The turn comes first and the shift second. In the other order the rotation would also
        // swing the shifted centre sideways, away from x = 50.
        const View::Matrix4 reference = Matrix::then(Matrix::rotate(centre, Vector3{{0.0, 0.0, 1.0}}, expected[i].angle),
                                                     Matrix::translation(Vector3{{0.0, expected[i].shift, 0.0}}));
        EXPECT_TRUE(near(placement.transform, reference)) << i;
        // Reads the angle back from the matrix's first row, which checks the direction of the turn
        // without leaning on Matrix::rotate().
        EXPECT_NEAR(std::atan2(-placement.transform(0, 1), placement.transform(0, 0)), expected[i].angle, 1e-12) << i;
        EXPECT_EQ(placement.clipBox, box(0, 0, 100, 50)) << i;
    }
    // One page is not fanned.
    const auto single = makePlacements(kSize, {IndexPath{4}}, 3, 0.5, DividerOrientation::Vertical);
    ASSERT_EQ(single.size(), 1u);
    // The path is 4, not 0, so the placement must take it from the list and not from the position.
    EXPECT_EQ(single[0].pagePath, IndexPath{4});
    EXPECT_TRUE(Matrix::isIdentity(single[0].transform));
}

TEST(PagePlacements, TheSinglePageViewAndTheWorkingModesPlacePageZeroOnly) {
    // Modes 1 to 3 have the layouts tested above. These others share one result: the first page of
    // the list, here also page 0, unmoved and with the whole page as its clip box.
    for (const std::size_t mode : {std::size_t{0}, std::size_t{4}, std::size_t{6}, std::size_t{7}, std::size_t{21}}) {
        const auto placements = makePlacements(kSize, kThreePages, mode, 0.5, DividerOrientation::Vertical);
        ASSERT_EQ(placements.size(), 1u) << mode;
        EXPECT_EQ(placements[0].pagePath, IndexPath{0}) << mode;
        EXPECT_TRUE(Matrix::isIdentity(placements[0].transform)) << mode;
        EXPECT_EQ(placements[0].clipBox, box(0, 0, 100, 50)) << mode;
        // With nothing shown, page 0 is not made up.
        EXPECT_TRUE(makePlacements(kSize, {}, mode, 0.5, DividerOrientation::Vertical).empty()) << mode;
    }
}

} // namespace
