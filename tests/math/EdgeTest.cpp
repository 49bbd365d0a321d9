/*
 * Checks that rangeOfPiece carries the piece from t0 to t1 over to a parameter range linearly, in
 * either direction, and without rounding at the ends.
 */
#include "TarvoCore/math/Edge.hpp"

#include <gtest/gtest.h>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Point;

TEST(Edge, RangeOfPieceIsLinearAndExactAtTheEnds) {
    struct Case {
        Point range;
        double t0;
        double t1;
        Point expected;
    };
    // In the first case t0 = 0.5 gives 0.25 + 0.5 · 0.75 = 0.625.
    Case const cases[] = {
        {{0.25, 1.0}, 0.5, 1.0, {0.625, 1.0}},
        {{0.25, 1.0}, 0.0, 0.5, {0.25, 0.625}},
        {{1.0, 0.0}, 0.25, 0.75, {0.75, 0.25}}, // a range running backwards
        {{0.1, 0.7}, 0.0, 1.0, {0.1, 0.7}},     // the ends themselves, not 0.1 + 0.6
        {{0.1, 0.7}, 1.0, 0.0, {0.7, 0.1}},     // a reversed piece
        {{2.0, 2.0}, 0.3, 0.6, {2.0, 2.0}},
    };
    for (Case const& c : cases) {
        Point const r = Path::rangeOfPiece(c.range, c.t0, c.t1);
        // There is no tolerance, so a parameter of 0 or 1 must yield the end of the range bit for
        // bit.
        EXPECT_EQ(r[0], c.expected[0]) << "range (" << c.range[0] << ", " << c.range[1] << ") piece " << c.t0 << " to "
                                       << c.t1;
        EXPECT_EQ(r[1], c.expected[1]) << "range (" << c.range[0] << ", " << c.range[1] << ") piece " << c.t0 << " to "
                                       << c.t1;
    }
}

} // namespace
