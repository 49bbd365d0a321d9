#include "TarvoCore/math/CurveIntersection.hpp"

#include "TarvoCore/math/CheckedLinesCrossing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Arrangement = Path::Arrangement;
using Path::Curve;
using Path::Point;

Curve curveOf(std::vector<Point> const& p) {
    return Curve::fromSpan(p);
}

double distance(Point const& a, Point const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST(CurveIntersection, CrossingSegments) {
    auto const x = Arrangement::intersect(Curve::line({0, 0}, {2, 2}), Curve::line({0, 2}, {2, 0}), 1e-9, 1e-9);
    ASSERT_EQ(x.hits.size(), 1u);
    EXPECT_FALSE(x.overlap);
    EXPECT_NEAR(x.hits[0].a, 0.5, 1e-15);
    EXPECT_NEAR(x.hits[0].b, 0.5, 1e-15);
    EXPECT_NEAR(x.hits[0].point[0], 1.0, 1e-15);
    EXPECT_NEAR(x.hits[0].point[1], 1.0, 1e-15);
}

TEST(CurveIntersection, SegmentsMeetingAtAnEndPoint) {
    auto const x = Arrangement::intersect(Curve::line({0, 0}, {1, 0}), Curve::line({1, 0}, {1, 1}), 1e-9, 1e-9);
    ASSERT_EQ(x.hits.size(), 1u);
    EXPECT_FALSE(x.overlap);
    EXPECT_EQ(x.hits[0].a, 1.0);
    EXPECT_EQ(x.hits[0].b, 0.0);
    EXPECT_EQ(x.hits[0].point, (Point{1, 0}));
}

TEST(CurveIntersection, CollinearSegmentsTouchingEndToEnd) {
    auto const x = Arrangement::intersect(Curve::line({0, 0}, {1, 0}), Curve::line({1, 0}, {2, 0}), 1e-9, 1e-9);
    EXPECT_TRUE(x.hits.empty());
    EXPECT_FALSE(x.overlap);
}

TEST(CurveIntersection, CurveWithItselfAndItsReversal) {
    Curve const c = curveOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto const same = Arrangement::intersect(c, c, 1e-9, 1e-9);
    ASSERT_TRUE(same.overlap);
    EXPECT_EQ(same.overlap->aStart, 0.0);
    EXPECT_EQ(same.overlap->aEnd, 1.0);
    EXPECT_EQ(same.overlap->bStart, 0.0);
    EXPECT_EQ(same.overlap->bEnd, 1.0);
    ASSERT_EQ(same.hits.size(), 2u);
    EXPECT_EQ(same.hits[0].point, (Point{0, 0}));
    EXPECT_EQ(same.hits[1].point, (Point{10, 0}));

    auto const reversed = Arrangement::intersect(c, c.trim(1.0, 0.0), 1e-9, 0.0);
    ASSERT_TRUE(reversed.overlap);
    EXPECT_EQ(reversed.overlap->aStart, 0.0);
    EXPECT_EQ(reversed.overlap->aEnd, 1.0);
    EXPECT_EQ(reversed.overlap->bStart, 1.0);
    EXPECT_EQ(reversed.overlap->bEnd, 0.0);
}

TEST(CurveIntersection, PartlySharedCurves) {
    Curve const c = curveOf({{0, 0}, {2, 8}, {9, 9}, {10, 0}});
    Curve const first = c.trim(0.0, 0.7);
    Curve const second = c.trim(0.3, 1.0);
    auto const x = Arrangement::intersect(first, second, 1e-9, 1e-9);
    ASSERT_TRUE(x.overlap);
    EXPECT_NEAR(x.overlap->aStart, 0.3 / 0.7, 1e-7);
    EXPECT_EQ(x.overlap->aEnd, 1.0);
    EXPECT_EQ(x.overlap->bStart, 0.0);
    EXPECT_NEAR(x.overlap->bEnd, 0.4 / 0.7, 1e-7);
    ASSERT_EQ(x.hits.size(), 2u);
    EXPECT_LT(distance(x.hits[0].point, c.evaluate(0.3)), 1e-9);
    EXPECT_LT(distance(x.hits[1].point, c.evaluate(0.7)), 1e-9);
}

TEST(CurveIntersection, NearbyHitsCollapse) {
    // A steep spike crossing the x axis twice, 0.0008 apart.
    Curve const spike = curveOf({{0, -1}, {0.0005, 3}, {0.0005, 3}, {0.001, -1}});
    Curve const axis = Curve::line({-1, 0}, {1, 0});
    auto const fine = Arrangement::intersect(spike, axis, 1e-5, 1e-5);
    ASSERT_EQ(fine.hits.size(), 2u);
    auto const coarse = Arrangement::intersect(spike, axis, 1e-3, 1e-3);
    ASSERT_EQ(coarse.hits.size(), 1u);
    EXPECT_NEAR(coarse.hits[0].a, fine.hits[0].a, 1e-9);
}

// The crossing of two lines worked out through the curves' own evaluation,
// derivative and nearest point: the chords' crossing projected onto both
// lines, then up to twelve Newton steps, kept only where they bring the
// points nearer, by at most a tenth.
std::optional<Arrangement::CurveHit> refinedChordHit(Curve const& a, Curve const& b, int* steps = nullptr) {
    Point const dA = a.end() - a.start();
    Point const dB = b.end() - b.start();
    double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
    double const c = dA[0] * dB[1] - dA[1] * dB[0];
    if (lengths == 0.0 || !(std::fabs(c) > 1e-12 * lengths)) {
        return std::nullopt;
    }
    Point const w = b.start() - a.start();
    double const s0 = (w[0] * dB[1] - w[1] * dB[0]) / c;
    double const u0 = (w[0] * dA[1] - w[1] * dA[0]) / c;
    if (!(s0 >= -1e-6 && s0 <= 1.000001 && u0 >= -1e-6 && u0 <= 1.000001)) {
        return std::nullopt;
    }
    Point const point = a.start() + dA * std::clamp(s0, 0.0, 1.0);
    double const rawA = 0.0 + a.nearest(point).first * (1.0 - 0.0);
    double const rawB = 0.0 + b.nearest(point).first * (1.0 - 0.0);
    double s = rawA;
    double u = rawB;
    for (int i = 0; i < 12; ++i) {
        Point const da = a.derivative(s);
        Point const db = b.derivative(u);
        double const product = (da[0] * da[0] + da[1] * da[1]) * (db[0] * db[0] + db[1] * db[1]);
        double const cross = da[0] * db[1] - da[1] * db[0];
        if (product == 0.0 || !(product * 1e-14 < cross * cross)) {
            break;
        }
        Point const d = a.evaluate(s) - b.evaluate(u);
        double const stepS = (db[0] * d[1] - d[0] * db[1]) / cross;
        double const stepU = (da[0] * d[1] - d[0] * da[1]) / cross;
        s = std::clamp(s + stepS, 0.0, 1.0);
        u = std::clamp(u + stepU, 0.0, 1.0);
        if (steps != nullptr) {
            *steps = i + 1;
        }
        if (std::fabs(stepS) < 1e-16 && std::fabs(stepU) < 1e-16) {
            break;
        }
    }
    auto const gap = [&](double x, double y) {
        Point const d = a.evaluate(x) - b.evaluate(y);
        return d[0] * d[0] + d[1] * d[1];
    };
    if (!(gap(s, u) <= gap(rawA, rawB) && std::fabs(s - rawA) <= 0.1 && std::fabs(u - rawB) <= 0.1)) {
        s = rawA;
        u = rawB;
    }
    return Arrangement::CurveHit{s, u, (a.evaluate(s) + b.evaluate(u)) * 0.5};
}

// Lines whose ends keep clear of each other (at most one end near the other
// line) meet where the whole intersection finds them, bit for bit: random
// pairs crossing, missing and just touching, at a coarse and a fine
// tolerance.
TEST(CurveIntersection, LinesApartMeetAsInTheWholeIntersection) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> at(-1.0, 1.0);
    int compared = 0;
    int crossing = 0;
    for (int k = 0; k < 5000; ++k) {
        double const tolerance = k % 2 == 0 ? 1e-3 : 1e-9;
        Curve const a = Curve::line(Point{at(rng), at(rng)}, Point{at(rng), at(rng)});
        Point const b0{at(rng), at(rng)};
        // Every fourth second line ends on the first, within the tolerance.
        Point const b1 = k % 4 == 0 ? a.evaluate(0.5 * (at(rng) + 1.0)) + Point{at(rng), at(rng)} * (0.5 * tolerance)
                                    : Point{at(rng), at(rng)};
        Curve const b = Curve::line(b0, b1);
        int near = 0;
        for (auto const& [p, onto] : {std::pair{a.start(), &b}, std::pair{a.end(), &b}, std::pair{b.start(), &a},
                                      std::pair{b.end(), &a}}) {
            near += onto->nearest(p).second <= 2.0 * tolerance ? 1 : 0;
        }
        if (near > 1) {
            continue;
        }
        Arrangement::CurveIntersection const whole = Arrangement::intersect(a, b, tolerance, tolerance);
        Arrangement::CurveIntersection const apart = Arrangement::intersectLinesApart(a, b, tolerance);
        ASSERT_FALSE(whole.overlap.has_value());
        ASSERT_EQ(apart.hits.size(), whole.hits.size()) << k;
        for (std::size_t i = 0; i < whole.hits.size(); ++i) {
            EXPECT_EQ(apart.hits[i].a, whole.hits[i].a) << k;
            EXPECT_EQ(apart.hits[i].b, whole.hits[i].b) << k;
            EXPECT_EQ(apart.hits[i].point, whole.hits[i].point) << k;
        }
        ++compared;
        crossing += whole.hits.empty() ? 0 : 1;
    }
    EXPECT_GT(compared, 4000);
    EXPECT_GT(crossing, 1000);
}

// The crossing of two lines is the chords' crossing, projected back onto
// both lines and refined by Newton steps on the curves themselves (kept only
// where that brings the points nearer, by at most a tenth): worked out here
// through the curves' own evaluation, derivative and nearest point, it must
// agree bit for bit, for crossings anywhere, near the ends and at shallow
// angles, at small and large coordinates.
TEST(CurveIntersection, LineCrossingsAreTheChordHitRefinedOnTheCurves) {
    auto const reference = [](Curve const& a, Curve const& b) { return refinedChordHit(a, b); };
    struct Case {
        char const* name;
        double scale;  // of the coordinates
        double offset; // of the second line's end from the first line, across it
        double turn;   // of the second line from the first, in radians
        double tolerance; // relative to the scale
    };
    Case const cases[] = {
        {"anywhere", 1.0, 0.0, 0.0, 1e-9},       {"large coordinates", 1e7, 0.0, 0.0, 1e-9},
        {"tiny coordinates", 1e-6, 0.0, 0.0, 1e-9}, {"ending near the line", 1.0, 1e-8, 0.0, 1e-9},
        {"shallow", 1.0, 0.0, 1e-7, 1e-9},        {"very shallow", 1.0, 0.0, 1e-10, 1e-13},
    };
    for (Case const& test : cases) {
        std::mt19937_64 rng(11);
        std::uniform_real_distribution<double> at(-1.0, 1.0);
        int hits = 0;
        for (int k = 0; k < 2000; ++k) {
            Point const a0 = Point{at(rng), at(rng)} * test.scale + Point{3.0, -2.0} * test.scale;
            Point const a1 = Point{at(rng), at(rng)} * test.scale;
            Point b0 = Point{at(rng), at(rng)} * test.scale;
            Point b1 = Point{at(rng), at(rng)} * test.scale;
            Curve const a = Curve::line(a0, a1);
            if (test.offset != 0.0) {
                Point const d = a1 - a0;
                b1 = a.evaluate(0.5 * (at(rng) + 1.0)) + Point{-d[1], d[0]} * (test.offset * at(rng));
            }
            if (test.turn != 0.0) {
                // Through a point of the first line, turned a little from it.
                double const angle = std::atan2(a1[1] - a0[1], a1[0] - a0[0]) + test.turn * at(rng);
                Point const m = a.evaluate(0.5 * (at(rng) + 1.0));
                Point const r = Point{std::cos(angle), std::sin(angle)} * (0.5 * test.scale);
                b0 = m - r;
                b1 = m + r * (0.5 * (at(rng) + 1.0));
            }
            Curve const b = Curve::line(b0, b1);
            double const tolerance = test.tolerance * test.scale;
            if (a.nearest(b0).second <= 2.0 * tolerance || b.nearest(a0).second <= 2.0 * tolerance ||
                b.nearest(a1).second <= 2.0 * tolerance) {
                continue;
            }
            auto const expected = reference(a, b);
            Arrangement::CurveIntersection const apart = Arrangement::intersectLinesApart(a, b, tolerance);
            ASSERT_EQ(apart.hits.size(), expected ? 1u : 0u) << test.name << " " << k;
            if (expected) {
                EXPECT_EQ(apart.hits[0].a, expected->a) << test.name << " " << k;
                EXPECT_EQ(apart.hits[0].b, expected->b) << test.name << " " << k;
                EXPECT_EQ(apart.hits[0].point, expected->point) << test.name << " " << k;
                ++hits;
            }
        }
        EXPECT_GT(hits, 200) << test.name;
    }
}

// Bit for bit, including the sign of a zero.
bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

bool sameHits(Arrangement::CurveIntersection const& x, Arrangement::CurveIntersection const& y) {
    if (x.hits.size() != y.hits.size() || x.overlap.has_value() != y.overlap.has_value() || x.truncated != y.truncated) {
        return false;
    }
    for (std::size_t i = 0; i < x.hits.size(); ++i) {
        Arrangement::CurveHit const& p = x.hits[i];
        Arrangement::CurveHit const& q = y.hits[i];
        if (!sameBits(p.a, q.a) || !sameBits(p.b, q.b) || !sameBits(p.point[0], q.point[0]) ||
            !sameBits(p.point[1], q.point[1])) {
            return false;
        }
    }
    return true;
}

// The entry for lines a caller has checked answers as the checked entry
// does, bit for bit, into a result left over from another pair; each case
// states what the crossing is. A line crossing just past the other's end
// is taken or not by the lines' boxes, grown by half the tolerance.
TEST(CurveIntersection, CheckedLinesMeetAsThroughTheCheckedEntry) {
    struct Case {
        char const* name;
        Point a0, a1, b0, b1;
        double tolerance;
        std::size_t hits;
        double a, b; // of the hit, if any
    };
    double const past = 1.0 + 5e-7;
    Case const cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-9, 1, 0.5, 0.5},
        {"touching at ends", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 1e-9, 1, 1.0, 0.0},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 1e-9, 0, 0, 0},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 1e-9, 0, 0, 0},
        {"nearly parallel, refused", {0, 0}, {1, 0}, {0, -1e-13}, {1, 1e-13}, 1e-15, 0, 0, 0},
        {"nearly parallel, crossing", {0, 0}, {1, 0}, {0, -1e-11}, {1, 1e-11}, 1e-15, 1, 0.5, 0.5},
        {"huge coordinates", {0, 0}, {2e15, 2e15}, {0, 2e15}, {2e15, 0}, 1e3, 1, 0.5, 0.5},
        {"tiny coordinates", {0, 0}, {2e-150, 2e-150}, {0, 2e-150}, {2e-150, 0}, 1e-159, 1, 0.5, 0.5},
        {"tiny, crossing underflows", {0, 0}, {2e-200, 2e-200}, {0, 2e-200}, {2e-200, 0}, 1e-209, 0, 0, 0},
        {"past an end, boxes apart", {0, 0}, {1, 0}, {past, -1}, {past, 1}, 1e-9, 0, 0, 0},
        {"past an end, boxes within the tolerance", {0, 0}, {1, 0}, {past, -1}, {past, 1}, 2e-6, 1, 1.0, 0.5},
        {"past an end, slanted", {0, 0}, {1, 0}, {past - 0.5, -1}, {past + 0.5, 1}, 2e-6, 1, 1.0, 0.4999999},
        {"before a start, boxes apart", {0, 0}, {1, 0}, {1 - past, -1}, {1 - past, 1}, 1e-9, 0, 0, 0},
        {"before a start, boxes within the tolerance", {0, 0}, {1, 0}, {1 - past, -1}, {1 - past, 1}, 2e-6, 1, 0.0, 0.5},
        {"above an end, boxes apart", {0, 0}, {0, 1}, {-1, past}, {1, past}, 1e-9, 0, 0, 0},
        {"above an end, boxes within the tolerance", {0, 0}, {0, 1}, {-1, past}, {1, past}, 2e-6, 1, 1.0, 0.5},
        {"below a start, boxes apart", {0, 0}, {0, 1}, {-1, 1 - past}, {1, 1 - past}, 1e-9, 0, 0, 0},
        {"below a start, boxes within the tolerance", {0, 0}, {0, 1}, {-1, 1 - past}, {1, 1 - past}, 2e-6, 1, 0.0, 0.5},
        {"zero tolerance", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.0, 1, 0.5, 0.5},
    };
    Arrangement::CurveIntersection reused;
    for (Case const& test : cases) {
        Curve const a = Curve::line(test.a0, test.a1);
        Curve const b = Curve::line(test.b0, test.b1);
        Arrangement::CurveIntersection const expected = Arrangement::intersectLinesApart(a, b, test.tolerance);
        // Left over from another pair: an overlap, a cut-off search, hits.
        reused.hits.assign(3, Arrangement::CurveHit{0.25, 0.75, Point{9, 9}});
        reused.overlap = Arrangement::CurveOverlap{0.0, 1.0, 0.0, 1.0};
        reused.truncated = true;
        Arrangement::intersectCheckedLinesApart(a, b, test.tolerance, reused);
        EXPECT_TRUE(sameHits(reused, expected)) << test.name;
        ASSERT_EQ(expected.hits.size(), test.hits) << test.name;
        if (test.hits == 1) {
            EXPECT_NEAR(expected.hits[0].a, test.a, 1e-9) << test.name;
            EXPECT_NEAR(expected.hits[0].b, test.b, 1e-9) << test.name;
        }
        // The lengths the caller knows give the same.
        Point const dA = test.a1 - test.a0;
        Point const dB = test.b1 - test.b0;
        double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
        Arrangement::intersectCheckedLinesApart(a, b, test.tolerance, reused, lengths);
        EXPECT_TRUE(sameHits(reused, expected)) << test.name;
    }
    // What the checked entry refuses: a non-finite end, whose lines the
    // unchecked one must never be given.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Arrangement::CurveIntersection const x =
            Arrangement::intersectLinesApart(Curve::line({0, 0}, {bad, 2}), Curve::line({0, 2}, {2, 0}), 1e-9);
        EXPECT_TRUE(x.hits.empty() && !x.overlap && !x.truncated) << bad;
    }
}

// Random lines at many scales and tolerances, crossing, missing and meeting
// past an end: the two entries agree bit for bit.
TEST(CurveIntersection, CheckedLinesAgreeOnRandomPairs) {
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> at(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-30, 30);
    int crossings = 0;
    for (int k = 0; k < 20000; ++k) {
        double const scale = std::ldexp(1.0, power(rng));
        double const tolerance = scale * (k % 3 == 0 ? 1e-5 : k % 3 == 1 ? 1e-9 : 0.0);
        Point const a0 = Point{at(rng), at(rng)} * scale;
        Point const a1 = Point{at(rng), at(rng)} * scale;
        Curve const a = Curve::line(a0, a1);
        Point b0 = Point{at(rng), at(rng)} * scale;
        Point b1 = Point{at(rng), at(rng)} * scale;
        if (k % 4 == 0) {
            // Through a point just past an end of the first line.
            Point const end = a.evaluate(k % 8 == 0 ? 1.0 + 4e-7 * (at(rng) + 1.0) : -4e-7 * (at(rng) + 1.0));
            b1 = end + (end - b0) * (0.5 * (at(rng) + 1.0));
        }
        Curve const b = Curve::line(b0, b1);
        Arrangement::CurveIntersection const expected = Arrangement::intersectLinesApart(a, b, tolerance);
        Arrangement::CurveIntersection checked;
        Arrangement::intersectCheckedLinesApart(a, b, tolerance, checked);
        ASSERT_TRUE(sameHits(checked, expected)) << k;
        crossings += expected.hits.empty() ? 0 : 1;
    }
    EXPECT_GT(crossings, 4000);
}

// A caller that worked out where the chords cross, with the crossing's own
// operations, gets what the entry that works them out itself gives, bit for
// bit: random lines at many scales, crossing, missing, meeting just past an
// end, nearly parallel and of no length.
TEST(CurveIntersection, CheckedLinesGivenTheirChordCrossingAgree) {
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> at(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-30, 30);
    int crossings = 0;
    for (int k = 0; k < 20000; ++k) {
        double const scale = std::ldexp(1.0, power(rng));
        double const tolerance = scale * (k % 3 == 0 ? 1e-5 : k % 3 == 1 ? 1e-9 : 0.0);
        Point const a0 = Point{at(rng), at(rng)} * scale;
        Point a1 = Point{at(rng), at(rng)} * scale;
        if (k % 97 == 0) {
            a1 = a0;
        }
        Curve const a = Curve::line(a0, a1);
        Point b0 = Point{at(rng), at(rng)} * scale;
        Point b1 = Point{at(rng), at(rng)} * scale;
        if (k % 4 == 0) {
            // Through a point just past an end of the first line.
            Point const end = a.evaluate(k % 8 == 0 ? 1.0 + 4e-7 * (at(rng) + 1.0) : -4e-7 * (at(rng) + 1.0));
            b1 = end + (end - b0) * (0.5 * (at(rng) + 1.0));
        } else if (k % 4 == 1) {
            // Nearly along the first line.
            b0 = a0 + Point{at(rng), at(rng)} * (scale * 1e-9);
            b1 = a1 + Point{at(rng), at(rng)} * (scale * 1e-9);
        }
        Curve const b = Curve::line(b0, b1);
        Point const dA = a1 - a0;
        Point const dB = b1 - b0;
        double const c = dA[0] * dB[1] - dA[1] * dB[0];
        Point const w = b0 - a0;
        Arrangement::ChordParameters const chords{(w[0] * dB[1] - w[1] * dB[0]) / c, (w[0] * dA[1] - w[1] * dA[0]) / c};
        double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
        Arrangement::CurveIntersection const expected = Arrangement::intersectLinesApart(a, b, tolerance);
        Arrangement::CurveIntersection given;
        given.hits.assign(2, Arrangement::CurveHit{0.25, 0.75, Point{9, 9}});
        Arrangement::intersectCheckedLinesApart(a, b, tolerance, given, lengths, chords);
        ASSERT_TRUE(sameHits(given, expected)) << k;
        crossings += expected.hits.empty() ? 0 : 1;
    }
    EXPECT_GT(crossings, 4000);
}

// The crossing's Newton steps, taken for both lines side by side, land
// where the plain refinement through the curves' own operations lands, bit
// for bit, through the entry that is given the chords' crossing (as the
// polygon sweep calls it) and through the checked entry: lines of a random
// polygon as a merge meets them, crossings a hair from an end, nearly
// parallel lines, huge and tiny coordinates, a long line across a short one,
// and short lines far from the origin, whose steps wander over the last
// bits for the most steps before they settle or go round.
TEST(CurveIntersection, LineCrossingStepsLandAsThePlainRefinement) {
    struct Case {
        char const* name;
        double scale;  // of the lines
        double offset; // of both lines from the origin
        int kind;      // 0 free, 1 through a point a hair from an end, 2 nearly along the first
    };
    Case const cases[] = {
        {"polygon edges", 100.0, 0.0, 0},       {"a hair from an end", 1.0, 0.0, 1},
        {"nearly parallel", 1.0, 0.0, 2},       {"huge coordinates", 1e12, 3e14, 0},
        {"tiny coordinates", 1e-12, 0.0, 0},    {"far from the origin", 1.0, 1e8, 0},
        {"huge, nearly parallel", 1e9, -5e11, 2}, {"tiny, a hair from an end", 1e-9, 1e-8, 1},
    };
    int manySteps = 0;
    for (Case const& test : cases) {
        std::mt19937_64 rng(41);
        std::uniform_real_distribution<double> at(0.0, 1.0);
        std::uniform_int_distribution<int> power(-44, -20);
        Point const origin{test.offset, -0.5 * test.offset};
        auto const point = [&] { return origin + Point{at(rng), at(rng)} * test.scale; };
        int crossings = 0;
        Point previous = point();
        for (int k = 0; k < 6000; ++k) {
            Point const a0 = previous;
            Point const a1 = point();
            previous = a1;
            Curve const a = Curve::line(a0, a1);
            Point b0 = point();
            Point b1 = point();
            if (test.kind == 1) {
                // Through the first line a hair (2^-44 to 2^-20) from either end.
                double const hair = std::ldexp(at(rng) + 0.5, power(rng));
                Point const m = a.evaluate(k % 2 == 0 ? hair : 1.0 - hair);
                b1 = m + (m - b0) * (0.25 + at(rng));
            } else if (test.kind == 2) {
                // Turned from the first line by 1e-6 to 1e-3 about a point of it.
                double const turn = std::ldexp(1e-3 * (at(rng) + 0.001), -(k % 10)) * (k % 2 == 0 ? 1.0 : -1.0);
                double const angle = std::atan2(a1[1] - a0[1], a1[0] - a0[0]) + turn;
                Point const m = a.evaluate(at(rng));
                Point const r = Point{std::cos(angle), std::sin(angle)} * (test.scale * (0.1 + at(rng)));
                b0 = m - r;
                b1 = m + r * (0.1 + at(rng));
            }
            Curve const b = Curve::line(b0, b1);
            double const tolerance = test.scale * 1e-9;
            if (a.nearest(b0).second <= 2.0 * tolerance || a.nearest(b1).second <= 2.0 * tolerance ||
                b.nearest(a0).second <= 2.0 * tolerance || b.nearest(a1).second <= 2.0 * tolerance) {
                continue;
            }
            int steps = 0;
            auto const hit = refinedChordHit(a, b, &steps);
            Arrangement::CurveIntersection expected;
            if (hit) {
                expected.hits.push_back(*hit);
                ++crossings;
                manySteps += steps > 3 ? 1 : 0;
            }
            Point const dA = a1 - a0;
            Point const dB = b1 - b0;
            double const c = dA[0] * dB[1] - dA[1] * dB[0];
            Point const w = b0 - a0;
            Arrangement::ChordParameters const chords{(w[0] * dB[1] - w[1] * dB[0]) / c,
                                                      (w[0] * dA[1] - w[1] * dA[0]) / c};
            double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
            Arrangement::CurveIntersection given;
            Arrangement::intersectCheckedLinesApart(a, b, tolerance, given, lengths, chords);
            ASSERT_TRUE(sameHits(given, expected)) << test.name << " " << k;
            ASSERT_TRUE(sameHits(Arrangement::intersectLinesApart(a, b, tolerance), expected)) << test.name << " " << k;
        }
        EXPECT_GT(crossings, 1000) << test.name;
    }
    // The table reaches crossings that take more than a few steps.
    EXPECT_GT(manySteps, 2000);
}

// Where the crossing lies just past an end of a line, the Newton steps are
// held at that end by the clamp while the other parameter settles: the
// crossing is still the chord hit refined through the curves' own
// operations, bit for bit, through either entry.
TEST(CurveIntersection, LineCrossingsHeldAtAnEndAreTheChordHitRefinedOnTheCurves) {
    struct Case {
        char const* name;
        double beyond; // past the end of the first line, in its lengths
        bool atStart;
        double scale;
    };
    Case const cases[] = {
        {"just past the end", 1e-9, false, 1.0},     {"past the end", 5e-7, false, 1.0},
        {"just before the start", 1e-9, true, 1.0}, {"before the start", 9e-7, true, 1.0},
        {"past the end, large", 5e-7, false, 1e6},   {"before the start, small", 5e-7, true, 1e-6},
    };
    for (Case const& test : cases) {
        std::mt19937_64 rng(17);
        std::uniform_real_distribution<double> at(-1.0, 1.0);
        int held = 0;
        for (int k = 0; k < 1000; ++k) {
            Curve const a = Curve::line(Point{at(rng), at(rng)} * test.scale, Point{at(rng), at(rng)} * test.scale);
            Point const end = a.evaluate(test.atStart ? -test.beyond : 1.0 + test.beyond);
            Point const b0 = Point{at(rng), at(rng)} * test.scale;
            Curve const b = Curve::line(b0, end + (end - b0) * (0.5 * (at(rng) + 1.0)));
            double const tolerance = 1e-5 * test.scale;
            auto const expected = refinedChordHit(a, b);
            Arrangement::CurveIntersection const apart = Arrangement::intersectLinesApart(a, b, tolerance);
            ASSERT_EQ(apart.hits.size(), expected ? 1u : 0u) << test.name << " " << k;
            if (!expected) {
                continue;
            }
            Arrangement::CurveIntersection reference;
            reference.hits.push_back(*expected);
            EXPECT_TRUE(sameHits(apart, reference)) << test.name << " " << k;
            Arrangement::CurveIntersection checked;
            Arrangement::intersectCheckedLinesApart(a, b, tolerance, checked);
            EXPECT_TRUE(sameHits(checked, reference)) << test.name << " " << k;
            held += expected->a == (test.atStart ? 0.0 : 1.0) ? 1 : 0;
        }
        EXPECT_GT(held, 500) << test.name;
    }
}

// One result filled pair after pair answers each pair as a fresh result
// does: an overlap, a truncated search, several hits, none and a non-finite
// curve in turn, so that nothing of one pair is left in the next one's.
TEST(CurveIntersection, ReusedResultAnswersEveryPairAfresh) {
    double const k = 0.5522847498307936;
    Curve const quarter = curveOf({{1, 0}, {1, k}, {k, 1}, {0, 1}});
    Curve const grazing =
        curveOf({{1.0 + 1e-10, 0}, {1.0 + 1e-10, k * (1.0 + 1e-10)}, {k * (1.0 - 1e-10), 1.0 - 1e-10}, {0, 1.0 - 1e-10}});
    Curve const cubic = curveOf({{0, 0}, {2, 8}, {9, 9}, {10, 0}});
    Curve const spike = curveOf({{0, -1}, {0.0005, 3}, {0.0005, 3}, {0.001, -1}});
    struct Pair {
        char const* name;
        Curve first;
        Curve second;
        double tolerance;
        double endTolerance;
    };
    std::vector<Pair> const pairs{
        {"shared stretch", cubic.trim(0.0, 0.7), cubic.trim(0.3, 1.0), 1e-9, 1e-9},
        {"crossing lines", Curve::line({0, 0}, {2, 2}), Curve::line({0, 2}, {2, 0}), 1e-9, 1e-9},
        {"truncated", quarter, grazing, 1e-12, 1e-12},
        {"two hits", spike, Curve::line({-1, 0}, {1, 0}), 1e-5, 1e-5},
        {"apart", Curve::line({0, 0}, {1, 1}), Curve::line({3, 0}, {4, 1}), 1.0, 1.0},
        {"itself reversed", cubic, cubic.trim(1.0, 0.0), 1e-9, 0.0},
        {"non-finite", Curve::line({0, 0}, {std::nan(""), 1}), Curve::line({0, 1}, {1, 0}), 1e-9, 1e-9},
        {"curve and line", cubic, Curve::line({0, 3}, {10, 3}), 1e-9, 1e-9},
    };
    Arrangement::CurveIntersection reused;
    // Every pair after every other: forwards, then backwards.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t n = 0; n < pairs.size(); ++n) {
            Pair const& p = pairs[round == 0 ? n : pairs.size() - 1 - n];
            Arrangement::intersect(p.first, p.second, p.tolerance, p.endTolerance, reused);
            Arrangement::CurveIntersection const fresh =
                Arrangement::intersect(p.first, p.second, p.tolerance, p.endTolerance);
            EXPECT_EQ(reused.truncated, fresh.truncated) << p.name;
            ASSERT_EQ(reused.overlap.has_value(), fresh.overlap.has_value()) << p.name;
            if (fresh.overlap) {
                EXPECT_EQ(reused.overlap->aStart, fresh.overlap->aStart) << p.name;
                EXPECT_EQ(reused.overlap->aEnd, fresh.overlap->aEnd) << p.name;
                EXPECT_EQ(reused.overlap->bStart, fresh.overlap->bStart) << p.name;
                EXPECT_EQ(reused.overlap->bEnd, fresh.overlap->bEnd) << p.name;
            }
            ASSERT_EQ(reused.hits.size(), fresh.hits.size()) << p.name;
            for (std::size_t i = 0; i < fresh.hits.size(); ++i) {
                EXPECT_EQ(reused.hits[i].a, fresh.hits[i].a) << p.name;
                EXPECT_EQ(reused.hits[i].b, fresh.hits[i].b) << p.name;
                EXPECT_EQ(reused.hits[i].point, fresh.hits[i].point) << p.name;
            }
        }
    }
    // The cases above give what they are named for.
    EXPECT_TRUE(Arrangement::intersect(pairs[0].first, pairs[0].second, 1e-9, 1e-9).overlap.has_value());
    EXPECT_TRUE(Arrangement::intersect(pairs[2].first, pairs[2].second, 1e-12, 1e-12).truncated);
    EXPECT_EQ(Arrangement::intersect(pairs[3].first, pairs[3].second, 1e-5, 1e-5).hits.size(), 2u);
}

TEST(CurveIntersection, FarApartBoxesGiveNothing) {
    auto const x = Arrangement::intersect(Curve::line({0, 0}, {1, 1}), Curve::line({3, 0}, {4, 1}), 1.0, 1.0);
    EXPECT_TRUE(x.hits.empty());
    EXPECT_FALSE(x.overlap);
    EXPECT_FALSE(x.truncated);
}

TEST(CurveIntersection, NonFiniteCurvesGiveNothing) {
    Curve const bad = Curve::line({0, 0}, {std::nan(""), 1});
    auto const x = Arrangement::intersect(bad, Curve::line({0, 1}, {1, 0}), 1e-9, 1e-9);
    EXPECT_TRUE(x.hits.empty());
    EXPECT_FALSE(x.overlap);
    auto const y = Arrangement::intersect(Curve::line({0, 1}, {1, 0}),
                                          Curve::line({0, 0}, {HUGE_VAL, 1}), 1e-9, 1e-9);
    EXPECT_TRUE(y.hits.empty());
}

TEST(CurveIntersection, JobCapTruncatesButKeepsSoundHits) {
    // Two quarter circles a ten-billionth apart that cross at a grazing angle:
    // at a tolerance of 1e-12 every piece stays near the other, and halving
    // them down to flat pieces needs more jobs than the cap allows.
    double const k = 0.5522847498307936;
    double const in = 1.0 - 1e-10;
    double const out = 1.0 + 1e-10;
    Curve const inner = curveOf({{1, 0}, {1, k}, {k, 1}, {0, 1}});
    Curve const grazing = curveOf({{out, 0}, {out, k * out}, {k * in, in}, {0, in}});
    auto const tight = Arrangement::intersect(inner, grazing, 1e-12, 1e-12);
    EXPECT_TRUE(tight.truncated);
    for (Arrangement::CurveHit const& h : tight.hits) {
        EXPECT_LT(distance(inner.evaluate(h.a), h.point), 1e-9);
        EXPECT_LT(distance(grazing.evaluate(h.b), h.point), 1e-9);
    }
    auto const usual = Arrangement::intersect(inner, grazing, 1e-5, 1e-5);
    EXPECT_FALSE(usual.truncated);
}

TEST(CurveIntersection, SmallTolerancesStayUnderTheJobCap) {
    // Pieces that lie apart across a chord are dropped before they are
    // halved, so curves that pass near each other without meeting settle at
    // tiny tolerances too: a long line against a cubic that misses it, and
    // concentric quarter circles a millionth and a hundred-millionth apart.
    double const k = 0.5522847498307936;
    auto const arc = [k](double r) { return curveOf({{r, 0}, {r, k * r}, {k * r, r}, {0, r}}); };
    Curve const line = Curve::line({0.39929890334382034, 5.1561049503401959}, {6.147697472567315, 0.088092914368810865});
    Curve const cubic = curveOf({{8.3298426379293389, 9.1339295867827293},
                                 {7.4022052922075865, 1.6094933130795273},
                                 {1.1333457572346479, 0.89427028326963387},
                                 {7.0478815530468406, 5.1622459131201488}});
    struct Case {
        Curve a;
        Curve b;
        double tolerance;
    };
    Case const cases[] = {
        {line, cubic, 1e-9}, {line, cubic, 1e-12}, {arc(1.0), arc(1.0 + 1e-6), 1e-12}, {arc(1.0), arc(1.0 + 1e-8), 1e-12},
    };
    for (Case const& c : cases) {
        auto const x = Arrangement::intersect(c.a, c.b, c.tolerance, c.tolerance);
        EXPECT_FALSE(x.truncated) << "tolerance " << c.tolerance;
        EXPECT_TRUE(x.hits.empty()) << "tolerance " << c.tolerance;
    }
    // A true crossing at the same tolerance is still found, to full precision.
    auto const crossing = Arrangement::intersect(Curve::line({0, 0}, {2, 2}), curveOf({{0, 2}, {1, 1.5}, {2, 0}}), 1e-12, 1e-12);
    EXPECT_FALSE(crossing.truncated);
    ASSERT_EQ(crossing.hits.size(), 1u);
    // The quadratic is y = 2 − x/2 − x²/4, which meets y = x at x = −3 + √17.
    EXPECT_NEAR(crossing.hits[0].point[0], std::sqrt(17.0) - 3.0, 1e-11);
}

// ---------------------------------------------------------------------------
// Property tests against a brute-force reference: each curve flattened into
// 1024 chords, every pair of chords intersected.

struct ReferenceCrossing {
    double a;
    double b;
    Point point;
    double sine; // |sin| of the crossing angle
};

std::vector<ReferenceCrossing> referenceCrossings(Curve const& first, Curve const& second) {
    constexpr int n = 1024;
    std::vector<Point> pa(n + 1);
    std::vector<Point> pb(n + 1);
    for (int i = 0; i <= n; ++i) {
        pa[i] = first.evaluate(static_cast<double>(i) / n);
        pb[i] = second.evaluate(static_cast<double>(i) / n);
    }
    std::vector<ReferenceCrossing> out;
    for (int i = 0; i < n; ++i) {
        Point const a0 = pa[i];
        Point const da = pa[i + 1] - a0;
        double const axMin = std::min(a0[0], pa[i + 1][0]);
        double const axMax = std::max(a0[0], pa[i + 1][0]);
        double const ayMin = std::min(a0[1], pa[i + 1][1]);
        double const ayMax = std::max(a0[1], pa[i + 1][1]);
        for (int j = 0; j < n; ++j) {
            Point const b0 = pb[j];
            Point const b1 = pb[j + 1];
            if (std::max(b0[0], b1[0]) < axMin || std::min(b0[0], b1[0]) > axMax ||
                std::max(b0[1], b1[1]) < ayMin || std::min(b0[1], b1[1]) > ayMax) {
                continue;
            }
            Point const db = b1 - b0;
            double const c = da[0] * db[1] - da[1] * db[0];
            if (c == 0.0) {
                continue;
            }
            Point const w = b0 - a0;
            double const s = (w[0] * db[1] - w[1] * db[0]) / c;
            double const u = (w[0] * da[1] - w[1] * da[0]) / c;
            // Half-open chords, so a crossing through a shared vertex counts once.
            if (s >= 0.0 && s < 1.0 && u >= 0.0 && u < 1.0) {
                double const sine = std::fabs(c) / (std::hypot(da[0], da[1]) * std::hypot(db[0], db[1]));
                out.push_back({(i + s) / n, (j + u) / n, a0 + da * s, sine});
            }
        }
    }
    return out;
}

Curve randomCurve(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_int_distribution<int> degree(1, 3);
    std::vector<Point> p(static_cast<std::size_t>(degree(rng)) + 1);
    for (Point& q : p) {
        q = Point{coordinate(rng), coordinate(rng)};
    }
    return Curve::fromSpan(p);
}

std::string describe(Curve const& c) {
    std::ostringstream s;
    s.precision(17);
    for (int i = 0; i <= c.degree; ++i) {
        s << "(" << c.points[i][0] << ", " << c.points[i][1] << ") ";
    }
    return s.str();
}

// A crossing the flattened reference can judge reliably: away from the
// curves' ends, not grazing, not crowded by another meeting point.
bool clearCase(std::vector<ReferenceCrossing> const& reference, Arrangement::CurveIntersection const& x) {
    for (ReferenceCrossing const& r : reference) {
        if (r.sine < 0.2 || r.a < 0.01 || r.a > 0.99 || r.b < 0.01 || r.b > 0.99) {
            return false;
        }
        for (ReferenceCrossing const& other : reference) {
            if (&other != &r && distance(other.point, r.point) < 0.1) {
                return false;
            }
        }
    }
    for (Arrangement::CurveHit const& h : x.hits) {
        if (h.a < 0.01 || h.a > 0.99 || h.b < 0.01 || h.b > 0.99) {
            return false;
        }
    }
    return true;
}

TEST(CurveIntersection, CrossingsMatchBruteForceReference) {
    std::mt19937_64 rng(20261218);
    int compared = 0;
    int crossingsSeen = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        Curve const a = randomCurve(rng);
        Curve const b = randomCurve(rng);
        // The tolerance the boolean operations use for curves of extent 10.
        Arrangement::CurveIntersection const x = Arrangement::intersect(a, b, 1e-5, 1e-5);
        std::vector<ReferenceCrossing> const reference = referenceCrossings(a, b);
        ASSERT_FALSE(x.truncated) << "trial " << trial << ": " << describe(a) << "/ " << describe(b);
        if (x.overlap || !clearCase(reference, x)) {
            continue;
        }
        ++compared;
        crossingsSeen += static_cast<int>(reference.size());
        ASSERT_EQ(x.hits.size(), reference.size()) << "trial " << trial << ": " << describe(a) << "/ " << describe(b);
        for (ReferenceCrossing const& r : reference) {
            auto const match = std::find_if(x.hits.begin(), x.hits.end(), [&](Arrangement::CurveHit const& h) {
                return distance(h.point, r.point) < 1e-3;
            });
            ASSERT_NE(match, x.hits.end()) << "trial " << trial << ": " << describe(a) << "/ " << describe(b);
        }
        for (std::size_t i = 1; i < x.hits.size(); ++i) {
            EXPECT_LE(x.hits[i - 1].a, x.hits[i].a);
        }
        for (Arrangement::CurveHit const& h : x.hits) {
            EXPECT_LT(distance(a.evaluate(h.a), h.point), 1e-9) << "trial " << trial;
            EXPECT_LT(distance(b.evaluate(h.b), h.point), 1e-9) << "trial " << trial;
        }
    }
    // The fixed seed must actually exercise the comparison.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(crossingsSeen, 500);
}

TEST(CurveIntersection, TouchesAndOverlapsAreConsistent) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (int trial = 0; trial < 300; ++trial) {
        Curve c = randomCurve(rng);
        while (c.degree == 1) {
            c = randomCurve(rng);
        }
        double const tol = 1e-5;
        // A tangent line touching the curve at B(t).
        double const t = unit(rng);
        Point const p = c.evaluate(t);
        Point const d = c.tangent(t);
        Curve const line = Curve::line(p - d * 3.0, p + d * 3.0);
        auto const touch = Arrangement::intersect(c, line, tol, tol);
        for (Arrangement::CurveHit const& h : touch.hits) {
            EXPECT_LT(c.nearest(h.point).second, tol) << "trial " << trial << ": " << describe(c);
            EXPECT_LT(line.nearest(h.point).second, tol) << "trial " << trial << ": " << describe(c);
        }
        // A piece of the curve overlaps it over exactly that piece.
        double t0 = unit(rng);
        double t1 = unit(rng);
        if (std::fabs(t1 - t0) < 0.1) {
            continue;
        }
        Curve const piece = c.trim(t0, t1);
        auto const shared = Arrangement::intersect(c, piece, tol, tol);
        ASSERT_TRUE(shared.overlap) << "trial " << trial << ": " << describe(c) << " [" << t0 << ", " << t1 << "]";
        EXPECT_NEAR(shared.overlap->aStart, std::min(t0, t1), 1e-6) << "trial " << trial;
        EXPECT_NEAR(shared.overlap->aEnd, std::max(t0, t1), 1e-6) << "trial " << trial;
        EXPECT_LT(shared.overlap->aStart, shared.overlap->aEnd);
        EXPECT_EQ(shared.overlap->bStart > shared.overlap->bEnd, t0 > t1) << "trial " << trial;
        ASSERT_EQ(shared.hits.size(), 2u);
        for (Arrangement::CurveHit const& h : shared.hits) {
            EXPECT_LT(distance(c.evaluate(h.a), h.point), 1e-9);
            EXPECT_LT(piece.nearest(h.point).second, 1e-6);
        }
    }
}

} // namespace
