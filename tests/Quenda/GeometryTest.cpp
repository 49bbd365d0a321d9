/*
 * Pins down the arithmetic of points, sizes, rectangles and edge insets with small worked values.
 * Most of the risk lies in rounding to a pixel grid, in negative sizes and in NaN or zero input,
 * so these have cases of their own. The tests share no state and can run in any order. Bad ranges
 * end the process, which is why they sit in a separate death test suite.
 */
#include "Quenda/Geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Quenda::ClosedRange;
using Quenda::EdgeInsets;
using Quenda::Point;
using Quenda::Rect;
using Quenda::Size;

// Compares the stored fields exactly and one by one, so a failure names the component that differs
// and no tolerance hides a rounding change.
void expectRect(Rect const& actual, double x, double y, double w, double h) {
    EXPECT_EQ(actual.origin.x, x);
    EXPECT_EQ(actual.origin.y, y);
    EXPECT_EQ(actual.size.width, w);
    EXPECT_EQ(actual.size.height, h);
}

TEST(Geometry, PointMinimumMaximumAndArithmetic) {
    EXPECT_EQ(Point::minimum({1, 5}, {3, 2}), (Point{1, 2}));
    EXPECT_EQ(Point::maximum({1, 5}, {3, 2}), (Point{3, 5}));
    Point p{1, 2};
    p += Point{3, 4};
    EXPECT_EQ(p, (Point{4, 6}));
    p -= Point{1, 1};
    EXPECT_EQ(p, (Point{3, 5}));
    EXPECT_EQ((Point{1, 2} - Point{3, 5}), (Point{-2, -3}));
}

TEST(Geometry, MeasuresOfStandardizedRectangle) {
    // A negative size extends back from the origin: x runs from 10 - 4 = 6 to 10 and y from 14 to
    // 20, giving a middle of 17.
    Rect const r{{10, 20}, {-4, -6}};
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.midY(), 17);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.center(), (Point{8, 17}));
    EXPECT_EQ(r.maxPoint(), (Point{10, 20}));
}

TEST(Geometry, PixelAlignedCenteredRect) {
    struct Case {
        Rect container;
        Size size;
        double scale;
        Rect expected;
    };
    // Centring 3 in 10 gives 3.5. At scale 2 that is 7 whole pixels and stays, while at scale 1 it
    // has to move to 4. A scale of -1 is expected to give the same 4.
    Case const cases[] = {
        {{{100, 50}, {30, 30}}, {10, 10}, 2, {{110, 60}, {10, 10}}},
        {{{0, 0}, {10, 10}}, {3, 3}, 2, {{3.5, 3.5}, {3, 3}}},
        {{{0, 0}, {10, 10}}, {3, 3}, 1, {{4, 4}, {3, 3}}},
        {{{0, 0}, {10, 10}}, {3, 3}, -1, {{4, 4}, {3, 3}}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.container.pixelAlignedCenteredRect(c.size, c.scale), c.expected) << c.scale;
    }
}

TEST(Geometry, ScaleZeroGivesNaNOriginAndIntegralZeroKeepsRect) {
    // Scale 0 leaves no grid to align the origin to, and the result is NaN rather than a stop; the
    // requested size passes through untouched.
    Rect const r = Rect{{0, 0}, {10, 10}}.pixelAlignedCenteredRect({3, 3}, 0);
    EXPECT_TRUE(std::isnan(r.origin.x));
    EXPECT_TRUE(std::isnan(r.origin.y));
    EXPECT_EQ(r.size, (Size{3, 3}));
    expectRect(Rect{{0.25, 0.5}, {1.1, 2}}.integral(0), 0.25, 0.5, 1.1, 2);
}

TEST(Geometry, IntegralAtScale) {
    expectRect(Rect{{0.3, 0.6}, {1, 1}}.integral(), 0, 0, 2, 2);
    // At scale 2 x spans 0.6 to 2.6 pixels and grows to 0 to 3, or 1.5 wide. y spans 1.2 to 3.2
    // and grows to 1 to 4, so it starts at 0.5.
    expectRect(Rect{{0.3, 0.6}, {1, 1}}.integral(2), 0, 0.5, 1.5, 1.5);
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(Geometry, HorizontalCentringWithRange) {
    Rect const container{{0, 0}, {10, 10}};
    // A 16 wide rectangle centred in a 10 wide container lands at -3, a 12
    // wide one in a 30 wide container at 9.
    Rect const wide{{0, 7}, {16, 4}};
    // The range limits the resulting x: -3 is raised to 0 here, and 9 is lowered to 5 in the last
    // case. y and the size are kept.
    expectRect(container.pixelAlignedHorizontallyCenteredRect(wide, 1, ClosedRange{0, 5}), 0, 7, 16, 4);
    expectRect(container.pixelAlignedHorizontallyCenteredRect(wide, 1), -3, 7, 16, 4);
    Rect const big{{0, 0}, {30, 10}};
    Rect const item{{0, 1}, {12, 2}};
    expectRect(big.pixelAlignedHorizontallyCenteredRect(item, 1), 9, 1, 12, 2);
    expectRect(big.pixelAlignedHorizontallyCenteredRect(item, 1, ClosedRange{0, 5}), 5, 1, 12, 2);
}

TEST(Geometry, VerticalCentring) {
    Rect const container{{0, 10}, {10, 10}};
    // 10 + (10 - 3) / 2 is 13.5, which rounds to 14; x stays at 2.
    expectRect(container.pixelAlignedVerticallyCenteredRect({{2, 0}, {4, 3}}, 1), 2, 14, 4, 3);
}

TEST(Geometry, InsetAndOutset) {
    Rect const r{{0, 0}, {20, 20}};
    EdgeInsets const e{1, 2, 3, 4};
    // The flag decides which inset moves the origin's y: the first value, 1, when true and the
    // third, 3, when false. The size is 20 - 2 - 4 by 20 - 1 - 3 either way.
    expectRect(r.inset(e, true), 2, 1, 14, 16);
    expectRect(r.inset(e, false), 2, 3, 14, 16);
    EXPECT_EQ(r.inset(e, true).outset(e, true), r);
    EXPECT_EQ(r.inset(e, false).outset(e, false), r);
}

TEST(Geometry, Constrained) {
    Rect const bounds{{0, 0}, {100, 100}};
    expectRect(Rect{{90, 10}, {20, 20}}.constrained(bounds), 80, 10, 20, 20);
    expectRect(Rect{{-5, 95}, {20, 20}}.constrained(bounds), 0, 80, 20, 20);
    // A rectangle wider than the bounds cannot fit, so it keeps its width of 200 and is placed at
    // the lower edge.
    expectRect(Rect{{50, 0}, {200, 10}}.constrained(bounds), 0, 0, 200, 10);
}

TEST(Geometry, HasArea) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE((Rect{{0, 0}, {0, 5}}.hasArea()));
    EXPECT_TRUE((Rect{{0, 0}, {-1, -2}}.hasArea()));
    // Area here means that neither side equals zero, so negative and NaN sides count as having
    // one.
    EXPECT_TRUE((Rect{{0, 0}, {nan, 2}}.hasArea()));
    EXPECT_FALSE((Size{3, 0}.hasArea()));
    EXPECT_TRUE((Size{3, -1}.hasArea()));
}

TEST(Geometry, SizesAndInsets) {
    EdgeInsets const e{1, 2, 3, 4};
    EXPECT_EQ(e.size(), (Size{6, 4}));
    EXPECT_EQ(e.horizontal(), 6);
    EXPECT_EQ(e.vertical(), 4);
    EXPECT_EQ(-e, (EdgeInsets{-1, -2, -3, -4}));
    EXPECT_EQ((Size{20, 10}.inset(e)), (Size{14, 6}));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EdgeInsets const withNaN{nan, 0, 0, 0};
    // NaN never equals itself, so insets holding one are unequal even to their own copy.
    EXPECT_FALSE(withNaN == withNaN);
}

TEST(Geometry, MultiplicableScaling) {
    static_assert(Quenda::Multiplicable<Rect> && Quenda::Multiplicable<Size> && Quenda::Multiplicable<Point>);
    EXPECT_EQ((Rect{{1, 2}, {3, 4}} * 2), (Rect{{2, 4}, {6, 8}}));
    EXPECT_EQ((2 * Size{3, 4}), (Size{6, 8}));
    EXPECT_EQ((Point{3, 6} / 3), (Point{1, 2}));
    EXPECT_EQ((Point{1, 1}.scaled(-1)), (Point{-1, -1}));
}

} // namespace

namespace {

using GeometryDeathTest = ::testing::Test;

TEST(GeometryDeathTest, HorizontalCentringWithABadRangeStops) {
    Quenda::Rect const container{{0, 0}, {10, 10}};
    Quenda::Rect const item{{0, 0}, {4, 4}};
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DEATH((void)container.pixelAlignedHorizontallyCenteredRect(item, 1, Quenda::ClosedRange{5, 0}),
                 "Range requires lowerBound <= upperBound");
    // Every comparison with NaN is false, so lowerBound <= upperBound fails for it just as for
    // reversed bounds.
    EXPECT_DEATH((void)container.pixelAlignedHorizontallyCenteredRect(item, 1, Quenda::ClosedRange{nan, 5}),
                 "Range requires");
}

} // namespace
