/*
 * Checks the box helpers on hand-worked corners: growing a box by points, uniting two boxes, and
 * testing points against the edges. An empty box is a distinct state from a box of zero size, and
 * it acts as the neutral start for extend and unite.
 */
#include "TarvoCore/math/AlignedBox.hpp"

#include <gtest/gtest.h>

using namespace TarvoCore::Foundation;
using Math::double2;
using Math::int2;

namespace {

TEST(AlignedBoxTest, DefaultIsAZeroBox) {
    Geometry::AlignedBox<double2> const b;
    EXPECT_EQ(b.min, (double2{}));
    EXPECT_EQ(b.max, (double2{}));
    EXPECT_FALSE(Geometry::isEmpty(b));
}

TEST(AlignedBoxTest, ExtendingTheEmptyBox) {
    auto b = Geometry::emptyBox<double2>();
    EXPECT_TRUE(Geometry::isEmpty(b));
    // The first point replaces both corners, leaving no trace of the empty box's own bounds.
    b = Geometry::extend(b, double2{3.0, -1.0});
    EXPECT_EQ(b, (Geometry::AlignedBox<double2>{{3.0, -1.0}, {3.0, -1.0}}));
    b = Geometry::extend(b, double2{-2.0, 4.0});
    EXPECT_EQ(b, (Geometry::AlignedBox<double2>{{-2.0, -1.0}, {3.0, 4.0}}));
    // Size is 3 - (-2) = 5 and 4 - (-1) = 5, and the centre is the mean of the corners.
    EXPECT_EQ(Geometry::size(b), (double2{5.0, 5.0}));
    EXPECT_EQ(Geometry::center(b), (double2{0.5, 1.5}));
}

TEST(AlignedBoxTest, UniteSkipsEmptyBoxes) {
    Geometry::AlignedBox<int2> const a{{0, 0}, {4, 4}};
    Geometry::AlignedBox<int2> const b{{2, -3}, {6, 1}};
    EXPECT_EQ(Geometry::unite(a, b), (Geometry::AlignedBox<int2>{{0, -3}, {6, 4}}));
    EXPECT_EQ(Geometry::unite(a, Geometry::emptyBox<int2>()), a);
    EXPECT_EQ(Geometry::unite(Geometry::emptyBox<int2>(), b), b);
}

TEST(AlignedBoxTest, ContainsIncludesTheEdges) {
    Geometry::AlignedBox<double2> const b{{0.0, 0.0}, {1.0, 2.0}};
    struct Case {
        double2 p;
        bool inside;
    };
    Case const cases[] = {
        {{0.5, 1.0}, true}, {{0.0, 0.0}, true}, {{1.0, 2.0}, true}, {{1.0001, 1.0}, false}, {{0.5, -0.1}, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Geometry::contains(b, c.p), c.inside) << c.p.x() << ", " << c.p.y();
    }
}

} // namespace
