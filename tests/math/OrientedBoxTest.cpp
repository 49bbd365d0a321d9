/*
 * Checks the overlap test between two oriented boxes and the two ways of building one, from an
 * aligned box and from a model matrix. A box is a centre plus half sizes along two axes, which may
 * be slanted or zero. The table holds pairs of known placement, and the last test feeds a box
 * built from a matrix back into the overlap test.
 */
#include "TarvoCore/math/OrientedBox.hpp"

#include "TarvoCore/math/Transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace TarvoCore::Foundation;
using Geometry::OrientedBox;
using Math::double2;
using Math::double3;

namespace {

OrientedBox<double2> square(double2 center, double half = 0.5) {
    return OrientedBox<double2>{center, {half, half}, {1.0, 0.0}, {0.0, 1.0}};
}

// axis1 is axis0 turned a quarter turn counter-clockwise, so the sides stay perpendicular for any
// angle.
OrientedBox<double2> rotated(double2 center, double2 half, double angle) {
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    return OrientedBox<double2>{center, half, {c, s}, {-s, c}};
}

TEST(OrientedBoxTest, Table) {
    double const r = std::sqrt(0.5);
    struct Case {
        char const* name;
        OrientedBox<double2> a, b;
        bool intersect;
    };
    // The slanted gap traced: along the normal (r, −r) the centres are 1.6r ≈ 1.131 apart, while
    // the square reaches 0.707 and the parallelogram 0.5r ≈ 0.354, together 1.061, so they part.
    // With the centre at (−0.8, 0.6) the distance is 0.990 and they overlap.
    Case const cases[] = {
        {"apart by 2", square({0, 0}), square({2, 0}), false},
        {"touching edges", square({0, 0}), square({1, 0}), true},
        {"overlapping", square({0, 0}), square({0.5, 0.5}), true},
        {"same", square({0, 0}), square({0, 0}), true},
        {"inside", square({0, 0}, 2.0), square({0.5, 0}, 0.1), true},
        {"apart diagonally", square({0, 0}), square({1.2, 1.2}), false},
        // A diamond's corner lies r = √½ from its centre along x.
        {"diamond near", square({0, 0}), rotated({0.5 + r - 0.01, 0}, {0.5, 0.5}, std::numbers::pi / 4), true},
        {"diamond far", square({0, 0}), rotated({0.5 + r + 0.01, 0}, {0.5, 0.5}, std::numbers::pi / 4), false},
        // Along the diagonal the widths are r and 0.5 (sum 1.207): at (0.9, 0.9)
        // (1.273 apart) only the diamond's side normals separate them.
        {"diamond diagonal gap", square({0, 0}), rotated({0.9, 0.9}, {0.5, 0.5}, std::numbers::pi / 4), false},
        {"diamond diagonal overlap", square({0, 0}), rotated({0.8, 0.8}, {0.5, 0.5}, std::numbers::pi / 4), true},
        // A parallelogram (non-orthogonal axes).
        {"sheared near", square({0, 0}), OrientedBox<double2>{{1.2, 0}, {0.5, 0.5}, {1, 0}, {r, r}}, true},
        // The extents overlap in x and y; only the normal of the slanted side separates.
        {"sheared slant gap", square({0, 0}), OrientedBox<double2>{{-0.9, 0.7}, {0.5, 0.5}, {1, 0}, {r, r}}, false},
        {"sheared slant overlap", square({0, 0}), OrientedBox<double2>{{-0.8, 0.6}, {0.5, 0.5}, {1, 0}, {r, r}},
         true},
        {"sheared far", square({0, 0}), OrientedBox<double2>{{0, 1.6}, {0.5, 0.2}, {1, 0}, {r, r}}, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Geometry::intersectionTest(c.a, c.b), c.intersect) << c.name;
        // Swapping moves the slanted sides to the other operand, so a test that took normals from
        // just one box would fail here.
        EXPECT_EQ(Geometry::intersectionTest(c.b, c.a), c.intersect) << c.name << " (swapped)";
    }
}

// Zero axes give no direction to separate along, so the square's own normals must decide. The
// point at x = 0.5 lies exactly on the side and counts as touching.
TEST(OrientedBoxTest, ZeroSizeBoxActsAsItsCentre) {
    OrientedBox<double2> const inside{{0.2, 0.3}, {}, {}, {}};
    OrientedBox<double2> const outside{{0.7, 0.0}, {}, {}, {}};
    OrientedBox<double2> const onEdge{{0.5, 0.0}, {}, {}, {}};
    auto const b = square({0, 0});
    EXPECT_TRUE(Geometry::intersectionTest(inside, b));
    EXPECT_FALSE(Geometry::intersectionTest(outside, b));
    EXPECT_TRUE(Geometry::intersectionTest(onEdge, b));
    EXPECT_FALSE(Geometry::intersectionTest(b, outside));
}

TEST(OrientedBoxTest, FromAlignedBox) {
    auto const box = Geometry::makeOrientedBox(Geometry::AlignedBox<double2>{{1.0, 2.0}, {5.0, 4.0}});
    EXPECT_EQ(box.center, (double2{3.0, 3.0}));
    EXPECT_EQ(box.halfSize, (double2{2.0, 1.0}));
    EXPECT_EQ(box.axis0, Geometry::standardAxes.first);
    EXPECT_EQ(box.axis1, Geometry::standardAxes.second);
}

TEST(OrientedBoxTest, FromModelMatrix) {
    Math::Matrix::CenterTransform<double> t;
    t.scale = {200.0, 100.0, 1.0};
    t.rotate.angle = std::numbers::pi / 2;
    t.translate = {10.0, 20.0, 0.0};
    // The translation places the unrotated box's lower corner and the turn is about the centre: 10
    // + 200/2 = 110 and 20 + 100/2 = 70.
    auto const box = Geometry::makeOrientedBox(Math::Matrix::composeCenterTransform(t));
    EXPECT_NEAR(box.center[0], 110.0, 1e-12);
    EXPECT_NEAR(box.center[1], 70.0, 1e-12);
    EXPECT_NEAR(box.halfSize[0], 100.0, 1e-12);
    EXPECT_NEAR(box.halfSize[1], 50.0, 1e-12);
    // x turns towards +y.
    EXPECT_NEAR(box.axis0[0], 0.0, 1e-15);
    EXPECT_NEAR(box.axis0[1], 1.0, 1e-15);
    EXPECT_NEAR(box.axis1[0], -1.0, 1e-15);

    // A zero scale leaves no x direction to normalise; the axis must be exactly zero, not NaN.
    auto const flat = Geometry::makeOrientedBox(Math::Matrix::scaling(double3{0.0, 3.0, 1.0}));
    EXPECT_EQ(flat.axis0, (double2{}));
    EXPECT_EQ(flat.halfSize, (double2{0.0, 1.5}));

    // The marquee over the rotated layer's centre touches it, one far away does not.
    auto const marquee = Geometry::makeOrientedBox(Geometry::AlignedBox<double2>{{105.0, 65.0}, {115.0, 75.0}});
    EXPECT_TRUE(Geometry::intersectionTest(marquee, box));
    // After the quarter turn the box spans x from 60 to 160, so a marquee starting at x = 200
    // misses it.
    auto const far = Geometry::makeOrientedBox(Geometry::AlignedBox<double2>{{200.0, 0.0}, {210.0, 10.0}});
    EXPECT_FALSE(Geometry::intersectionTest(far, box));
}

} // namespace
