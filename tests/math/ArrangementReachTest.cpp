#include "TarvoCore/math/ArrangementReach.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

namespace Detail = TarvoCore::Foundation::Path::Arrangement::Detail;
using TarvoCore::Foundation::Path::Point;

// Both answers against the square root they stand for, on pairs a few units
// in the last place either side of the reach, in every direction and far
// from the origin, for reaches whose squares are normal and for those whose
// squares are not.
TEST(ArrangementReach, WithinAndBeyondAnswerAsTheDistanceDoes) {
    double const reaches[] = {0.0, 1e-6, 0.5, 1.0, 3.75, 1e6, 0x1p-520, 0x1p-480, 0x1p480, 0x1p520};
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> offset(-1e3, 1e3);
    for (double const reach : reaches) {
        SCOPED_TRACE(reach);
        Detail::Reach const r(reach);
        for (int i = 0; i < 400; ++i) {
            double const theta = angle(rng);
            Point const a{i % 2 == 0 ? 0.0 : offset(rng), i % 3 == 0 ? 0.0 : offset(rng)};
            for (int k = -8; k <= 8; ++k) {
                double const length = reach == 0.0 ? k * 1e-300 : reach * (1.0 + k * 0x1p-52);
                Point const b{a[0] + length * std::cos(theta), a[1] + length * std::sin(theta)};
                double const d = std::hypot(a[0] - b[0], a[1] - b[1]);
                EXPECT_EQ(r.within(a, b), d <= reach) << a[0] << ", " << a[1] << " to " << b[0] << ", " << b[1];
                EXPECT_EQ(r.beyond(a, b), d > reach) << a[0] << ", " << a[1] << " to " << b[0] << ", " << b[1];
            }
        }
    }
    // Far apart, overflowing squares, and no number at all.
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Point a;
        Point b;
        bool beyond;
    };
    Case const cases[] = {
        {{0, 0}, {1e200, 1e200}, true},
        {{-1e300, 0}, {1e300, 0}, true},
        {{0, 0}, {inf, 0}, true},
        {{0, 0}, {nan, 0}, false},
        {{nan, nan}, {nan, nan}, false},
        {{1, 1}, {1, 1}, false},
    };
    Detail::Reach const one(1.0);
    for (Case const& c : cases) {
        EXPECT_EQ(one.beyond(c.a, c.b), c.beyond) << c.a[0] << ", " << c.a[1] << " to " << c.b[0] << ", " << c.b[1];
    }
}

} // namespace
