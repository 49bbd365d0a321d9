#include "TarvoCore/math/Offset.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
using Path::Curve;
using Path::Point;

TEST(Offset, EndDirectionTable) {
    double const r = 1.0 / std::sqrt(2.0);
    struct Case {
        std::vector<Point> points;
        Point expected;
    };
    Case const cases[] = {
        {{{0, 0}, {10, 0}}, {1, 0}},
        {{{0, 0}, {5, 5}, {10, 0}}, {r, -r}},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, -1}},
        // The last handle sits on the end: the direction comes from the one before.
        {{{0, 0}, {0, 10}, {10, 0}, {10, 0}}, {r, -r}},
        // Both handles on the end: from the start.
        {{{0, 0}, {10, 10}, {10, 10}, {10, 10}}, {r, r}},
        // All points equal: no direction.
        {{{3, 3}, {3, 3}, {3, 3}, {3, 3}}, {0, 0}},
        {{{3, 3}, {3, 3}}, {0, 0}},
    };
    for (Case const& c : cases) {
        Point const got = Offset::Detail::endDirection(Curve::fromSpan(c.points));
        EXPECT_NEAR(got[0], c.expected[0], 1e-15) << c.points.size() << " points";
        EXPECT_NEAR(got[1], c.expected[1], 1e-15) << c.points.size() << " points";
    }
}

TEST(Offset, EndDirectionIgnoresHandlesWithinTheRelativeThreshold) {
    // The last handle is 1e-14 from the end of a curve 100 wide: below 1e-12 × 100.
    Curve const c = Curve::fromSpan(std::vector<Point>{{0, 0}, {0, 100}, {100, 1e-14}, {100, 0}});
    Point const got = Offset::Detail::endDirection(c);
    double const l = std::hypot(100.0, -100.0);
    EXPECT_NEAR(got[0], 100.0 / l, 1e-12);
    EXPECT_NEAR(got[1], -100.0 / l, 1e-12);
}

TEST(Offset, SourcelessEdgesHaveNoOriginAndFullRange) {
    Path::Edge const e = Offset::Detail::sourceless(Curve::line({0, 0}, {1, 1}));
    EXPECT_FALSE(e.origin.hasSource());
    EXPECT_EQ(e.origin.input, 0xFFFFFFFFu);
    EXPECT_EQ(e.origin.subpath, 0u);
    EXPECT_EQ(e.origin.segment, 0u);
    EXPECT_EQ(e.range, (Point{0.0, 1.0}));
}

TEST(Offset, DefaultOptionsAreAutomaticWithTagOne) {
    Offset::Options const o;
    EXPECT_EQ(o.tolerance, 0.0);
    EXPECT_EQ(o.tag, 1);
    EXPECT_EQ(static_cast<int>(Offset::Join::Miter), 0);
    EXPECT_EQ(static_cast<int>(Offset::Join::Round), 1);
    EXPECT_EQ(static_cast<int>(Offset::Join::Bevel), 2);
}

} // namespace
