#include "TarvoCore/math/ArrangementMovedCells.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Box;
using Path::Point;
using TarvoCore::Foundation::Path::Arrangement::Detail::MovedCells;

Box boxOf(Point a, Point b) {
    Box box;
    box.add(a);
    box.add(b);
    return box;
}

// A box with its sides as given, in order or not, numbers or not.
Box raw(Point min, Point max) {
    Box box;
    box.min = min;
    box.max = max;
    return box;
}

bool overlapsAny(std::vector<Box> const& boxes, Box const& box, double margin) {
    for (Box const& b : boxes) {
        if (b.overlaps(box, margin)) {
            return true;
        }
    }
    return false;
}

TEST(ArrangementMovedCells, PassesOverOnlyBoxesThatOverlapNone) {
    // A few small boxes spread over a large region, and many boxes laid
    // next to them: touching them within the margin to the last unit, just
    // missing them, or anywhere. Every box that overlaps one must be met.
    struct Case {
        double scale;  // the region's size
        Point offset;  // where it lies
        double margin;
    };
    Case const cases[] = {
        {100.0, {0.0, 0.0}, 1e-3},
        {100.0, {1e6, -3e6}, 1e-3},
        {1.0, {0.25, 0.5}, 0.0},
        {1e-3, {5.0, 5.0}, 1e-7},
        {1.0, {-0.5, 2.0}, 0.05}, // a margin a few cells wide
    };
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        Case const& k = cases[c];
        std::mt19937_64 random(17 + c);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto const at = [&](double u, double v) { return k.offset + Point{u * k.scale, v * k.scale}; };
        std::vector<Box> moved;
        for (int i = 0; i < 12; ++i) {
            Point const p = at(unit(random), unit(random));
            moved.push_back(boxOf(p, p + Point{0.01 * k.scale * unit(random), 0.01 * k.scale * unit(random)}));
        }
        MovedCells cells;
        ASSERT_TRUE(cells.build(moved, k.margin));
        int passedOver = 0;
        int met = 0;
        for (int i = 0; i < 24000; ++i) {
            Box box;
            Box const& m = moved[static_cast<std::size_t>(i) % moved.size()];
            double const w = 0.002 * k.scale * unit(random);
            // Of the first four in six, one side of the box lies at the
            // margin from one side of a moved box, to the last unit either
            // way; the others lie anywhere.
            double const toward = (i & 8) != 0 ? 1e300 : -1e300;
            switch (i % 6) {
            case 0: { // right of the right side
                double const x = std::nextafter(m.max[0] + k.margin, toward);
                box = boxOf(Point{x, m.min[1]}, Point{x + w, m.min[1] + w});
                break;
            }
            case 1: { // left of the left side
                double const x = std::nextafter(m.min[0] - k.margin, toward);
                box = boxOf(Point{x - w, m.max[1]}, Point{x, m.max[1] - w});
                break;
            }
            case 2: { // above the top
                double const y = std::nextafter(m.max[1] + k.margin, toward);
                box = boxOf(Point{m.max[0], y}, Point{m.max[0] + w, y + w});
                break;
            }
            case 3: { // below the bottom
                double const y = std::nextafter(m.min[1] - k.margin, toward);
                box = boxOf(Point{m.min[0] - w, y - w}, Point{m.min[0], y});
                break;
            }
            default: {
                Point const p = at(1.2 * unit(random) - 0.1, 1.2 * unit(random) - 0.1);
                box = boxOf(p, p + Point{w, w});
                break;
            }
            }
            bool const meets = overlapsAny(moved, box, k.margin);
            if (meets) {
                ++met;
                ASSERT_TRUE(cells.mayMeet(box)) << i << ' ' << box.min[0] << ' ' << box.min[1];
            }
            passedOver += cells.mayMeet(box) ? 0 : 1;
        }
        // The boxes at the margin meet their moved box about half the time;
        // the cells do pass boxes over, most of which lie far from every one.
        EXPECT_GT(met, 4000);
        EXPECT_GT(passedOver, 4000);
    }
}

TEST(ArrangementMovedCells, MeetsEverythingWhereTheCellsCannotBeTrusted) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<Box> boxes;
        double margin;
    };
    Case const cases[] = {
        {{}, 1e-3},                                                        // no boxes
        {{boxOf({0.0, 0.0}, {1.0, 1.0})}, nan},                            // no margin
        {{boxOf({0.0, 0.0}, {1.0, 1.0}), raw({nan, 0.0}, {1.0, 1.0})}, 1e-3},
        {{raw({0.0, 0.0}, {inf, 1.0})}, 1e-3},
        {{boxOf({1e9, 1e9}, {1e9, 1e9})}, 1e-9},                           // cells below rounding
        {{boxOf({2.0, 2.0}, {2.0, 2.0})}, 0.0},                            // no extent
    };
    Box const far = boxOf({-50.0, -50.0}, {-49.0, -49.0});
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(c);
        MovedCells cells;
        EXPECT_FALSE(cells.build(cases[c].boxes, cases[c].margin));
        EXPECT_TRUE(cells.mayMeet(far));
    }
    // Boxes of no number, or inverted, are always met.
    MovedCells cells;
    ASSERT_TRUE(cells.build(std::vector<Box>{boxOf({0.0, 0.0}, {1.0, 1.0})}, 1e-3));
    EXPECT_FALSE(cells.mayMeet(far));
    EXPECT_TRUE(cells.mayMeet(raw({nan, -50.0}, {-49.0, -49.0})));
    EXPECT_TRUE(cells.mayMeet(raw({-49.0, -49.0}, {-50.0, -50.0})));
    // Boxes reaching to infinity over the cells meet them.
    EXPECT_TRUE(cells.mayMeet(raw({-inf, 0.5}, {inf, 0.5})));
}

} // namespace
