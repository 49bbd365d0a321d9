/*
 * Checks how a pen constraint turns the pointer into the end of the next segment, given the points
 * of the segment before it. The two-argument call returns the constrained point; the
 * three-argument call also fills the caller's two or four output points and returns a code with a
 * value. In these tests code 0 reports nothing, 9 an angle in degrees, 10 a length and 11 a
 * radius. The constraint carries state between calls: arc mode leaves its circle and its list of
 * pieces in the object, so the order of calls matters wherever one object is reused. The last two
 * tests call the Detail helpers for direction steps and arc pieces directly.
 */
#include "TarvoCore/graphics/interaction/PenModeConstraint.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Interaction::Support;
using Point = TarvoCore::Data::GeometryPoint;

constexpr double pi = std::numbers::pi;

// Compares the coordinates one by one, so the tolerance bounds the error on either axis and not
// the distance between the points.
void expectNear(Point actual, Point expected, const char* what, double tolerance = 1e-9) {
    EXPECT_NEAR(actual[0], expected[0], tolerance) << what;
    EXPECT_NEAR(actual[1], expected[1], tolerance) << what;
}

PenModeConstraint constraintOf(PenMode mode, PenFlags flags = {}) {
    PenModeConstraint c;
    c.mode = mode;
    c.flags = flags;
    return c;
}

// The previous segment for most tests: it ends at (10, 0) heading along +x, so expected points are
// measured from there.
const std::vector<Point> line{{0.0, 0.0}, {10.0, 0.0}};

TEST(PenModeConstraint, TangentSnapsToTheEndDirectionAndNeverGoesBehindTheEnd) {
    struct Case {
        const char* name;
        Point pointer;
        Point expected;
    };
    // The pointer's offset from the end is turned to the nearest 45° step from the end direction
    // and keeps its length. For (13, -4) the offset is (3, -4), of length 5 at about -53°, which
    // snaps to -45° and gives (10 + 5/√2, -5/√2). An offset that points backwards, such as (-5,
    // 1), collapses onto the end.
    const PenModeConstraint c = constraintOf(PenMode::Tangent);
    for (const Case& k : {
             Case{"straight behind", {0.0, 0.0}, {10.0, 0.0}},
             Case{"nearly behind", {5.0, 1.0}, {10.0, 0.0}},
             Case{"ahead", {14.0, 1.0}, {10.0 + std::hypot(4.0, 1.0), 0.0}},
             Case{"square off", {11.0, 8.0}, {10.0, std::hypot(1.0, 8.0)}},
             Case{"diagonal", {13.0, -4.0}, {10.0 + 5.0 / std::sqrt(2.0), -5.0 / std::sqrt(2.0)}},
         }) {
        expectNear(c.tangent(line, k.pointer), k.expected, k.name);
        // In tangent mode the call operator has to agree with the named method.
        expectNear(c(line, k.pointer), k.expected, k.name);
    }
}

TEST(PenModeConstraint, AConstrainedTangentStepsByAQuarterOfThePreviousLength) {
    const std::vector<Point> forty{{0.0, 0.0}, {40.0, 0.0}};
    PenModeConstraint c = constraintOf(PenMode::Tangent, {.constrain = true});
    struct Case {
        double distance;
        double expected;
    };
    // The previous length is 40, so a step is 10: 23 rounds to 20, 26 to 30, and 4 to 0, which
    // leaves the end where it was. The pointer's offset of 0.5 in y adds too little to the
    // distance to change a rounding.
    for (const Case& k : {Case{23.0, 20.0}, Case{26.0, 30.0}, Case{4.0, 0.0}, Case{41.0, 40.0}}) {
        std::array<Point, 2> out{forty.back(), forty.back()};
        const PenFeedbackResponse r = c(forty, Point{40.0 + k.distance, 0.5}, out);
        EXPECT_EQ(r.code, 10) << k.distance;
        EXPECT_NEAR(r.value[0], k.expected, 1e-9) << k.distance;
        expectNear(out[1], Point{40.0 + k.expected, 0.0}, "end");
    }
    // Without the constraint the length is free and nothing is reported.
    c.flags = {};
    // With four output points the straight segment is written as a cubic whose two controls both
    // lie on the end. The loop starts at 1 because out[0] holds the segment's start.
    std::array<Point, 4> out{forty.back(), forty.back(), forty.back(), forty.back()};
    const PenFeedbackResponse r = c(forty, Point{63.0, 0.0}, out);
    EXPECT_EQ(r.code, 0);
    for (std::size_t i = 1; i < 4; ++i) {
        expectNear(out[i], Point{63.0, 0.0}, "straight cubic");
    }
}

TEST(PenModeConstraint, ExtendAfterALineIsTheTangentRule) {
    for (const PenFlags flags : {PenFlags{}, PenFlags{.constrain = true}}) {
        PenModeConstraint extend = constraintOf(PenMode::Extend, flags);
        PenModeConstraint tangent = constraintOf(PenMode::Tangent, flags);
        for (const Point pointer : {Point{16.0, 2.0}, Point{12.0, 9.0}, Point{-3.0, 1.0}, Point{22.5, -7.0}}) {
            // The comparisons are exact, without a tolerance: after a two-point segment both modes
            // must give identical results, with the constraint as well as without it.
            EXPECT_EQ(extend(line, pointer), tangent(line, pointer));
            std::array<Point, 4> a{line.back(), line.back(), line.back(), line.back()};
            std::array<Point, 4> b = a;
            const PenFeedbackResponse ra = extend(line, pointer, a);
            const PenFeedbackResponse rb = tangent(line, pointer, b);
            EXPECT_EQ(a, b);
            EXPECT_EQ(ra.code, rb.code);
            EXPECT_EQ(ra.value, rb.value);
        }
    }
}

TEST(PenModeConstraint, ExtendContinuesTheCurveToTheNearestPoint) {
    // A cubic with evenly spaced controls on the x axis: its continuation is
    // the axis at 270 units per unit of the parameter.
    const std::vector<Point> cubic{{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}, {30.0, 0.0}};
    PenModeConstraint c = constraintOf(PenMode::Extend);
    std::array<Point, 4> out{cubic.back(), cubic.back(), cubic.back(), cubic.back()};
    PenFeedbackResponse r = c(cubic, Point{45.0, 5.0}, out);
    EXPECT_EQ(r.code, 0);
    // The axis point nearest to (45, 5) is (45, 0). The extension from 30 to 45 is again a cubic
    // with evenly spaced controls, hence x = 30, 35, 40, 45.
    for (std::size_t i = 0; i < 4; ++i) {
        expectNear(out[i], Point{30.0 + 5.0 * static_cast<double>(i), 0.0}, "free", 1e-6);
    }
    expectNear(c(cubic, Point{45.0, 5.0}), Point{45.0, 0.0}, "point", 1e-6);

    // Constrained: the extension's length snaps to quarters of 30.
    c.flags.constrain = true;
    // The pointer asks for a length of about 17 and a quarter of 30 is 7.5, so the nearest step is
    // 2 · 7.5 = 15 and the end lands at x = 45.
    r = c(cubic, Point{47.0, 5.0}, out);
    EXPECT_EQ(r.code, 10);
    EXPECT_NEAR(r.value[0], 15.0, 1e-6);
    expectNear(out[3], Point{45.0, 0.0}, "snapped", 1e-6);
    expectNear(c(cubic, Point{47.0, 5.0}), Point{45.0, 0.0}, "snapped point", 1e-6);
}

TEST(PenModeConstraint, AnArcOnTheTangentLineFallsBackToALineAndForgetsItsCircle) {
    PenModeConstraint c = constraintOf(PenMode::Arc);
    // A circle is planted first, so the check below proves that the call clears it and not merely
    // that none was ever set.
    c.arcCircle = PenArcCircle{{1.0, 2.0}, 3.0};
    std::array<Point, 4> out{line.back(), line.back(), line.back(), line.back()};
    const PenFeedbackResponse r = c(line, Point{20.0, 0.0}, out);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(c.arcCircle.has_value());
    EXPECT_TRUE(c.arcPieces.empty());
    for (std::size_t i = 1; i < 4; ++i) {
        expectNear(out[i], Point{20.0, 0.0}, "line");
    }
    // The two-argument form leaves the pointer alone in arc mode.
    EXPECT_EQ(c(line, Point{3.0, 4.0}), (Point{3.0, 4.0}));
}

TEST(PenModeConstraint, AQuarterArcIsOneCubicAndAHalfArcTwoPieces) {
    PenModeConstraint c = constraintOf(PenMode::Arc);
    std::array<Point, 4> out{line.back(), line.back(), line.back(), line.back()};
    // The circle must touch the x axis at (10, 0) and pass through (20, 10), which gives centre
    // (10, 10) and radius 10. The radius is reported in the second component of the value.
    PenFeedbackResponse r = c(line, Point{20.0, 10.0}, out);
    EXPECT_EQ(r.code, 11);
    expectNear(r.value, Point{0.0, 10.0}, "radius");
    ASSERT_TRUE(c.arcCircle.has_value());
    expectNear(c.arcCircle->centre, Point{10.0, 10.0}, "centre");
    EXPECT_TRUE(c.arcPieces.empty());
    // The usual control distance for a circular arc is 4/3 · tan(sweep / 4) · radius. For a
    // quarter turn the angle is π/8, which gives about 5.523.
    const double arm = 4.0 / 3.0 * std::tan(pi / 8.0) * 10.0;
    expectNear(out[0], Point{10.0, 0.0}, "start");
    expectNear(out[1], Point{10.0 + arm, 0.0}, "first control");
    expectNear(out[2], Point{20.0, 10.0 - arm}, "second control");
    expectNear(out[3], Point{20.0, 10.0}, "end");

    r = c(line, Point{10.0, 20.0}, out);
    EXPECT_EQ(r.code, 11);
    // n joined cubics share their end points and take 3n + 1 points, so two pieces give 7. The
    // four output points then hold the outer ends: the start and first control of the first piece,
    // the last control and end of the last one. Index 3 is the joint between the pieces.
    ASSERT_EQ(c.arcPieces.size(), 7u);
    EXPECT_EQ(c.arcPieces.front(), out[0]);
    EXPECT_EQ(c.arcPieces[1], out[1]);
    EXPECT_EQ(c.arcPieces[5], out[2]);
    EXPECT_EQ(c.arcPieces[6], out[3]);
    // The middle end lies on the circle, a quarter turn from either end.
    EXPECT_NEAR(std::hypot(c.arcPieces[3][0] - 10.0, c.arcPieces[3][1] - 10.0), 10.0, 1e-9);
    // Together with the check above, an x distance equal to the radius puts the joint level with
    // the centre, at (20, 10) or (0, 10).
    EXPECT_NEAR(std::abs(c.arcPieces[3][0] - 10.0), 10.0, 1e-9);
}

TEST(PenModeConstraint, AlternateTakesTheLongArcTheOtherWay) {
    // A point 60° round the circle of centre (10, 10) from the start.
    const Point sixty{10.0 + 10.0 * std::cos(-pi / 6.0), 10.0 + 10.0 * std::sin(-pi / 6.0)};
    // Sixty degrees is a multiple of the 15° step and the point lies on the circle, so the
    // constraint leaves it in place. The value then holds the sweep in degrees and the radius.
    PenModeConstraint c = constraintOf(PenMode::Arc, {.constrain = true});
    std::array<Point, 4> out{line.back(), line.back(), line.back(), line.back()};
    PenFeedbackResponse r = c(line, sixty, out);
    EXPECT_EQ(r.code, 9);
    EXPECT_NEAR(r.value[0], 60.0, 1e-9);
    EXPECT_NEAR(r.value[1], 10.0, 1e-9);
    EXPECT_TRUE(c.arcPieces.empty());
    // Kept aside because the next call overwrites the output points.
    const Point shortFirst = out[1];

    c.flags.alternate = true;
    r = c(line, sixty, out);
    EXPECT_EQ(r.code, 9);
    EXPECT_NEAR(r.value[0], 300.0, 1e-9);
    // 300° needs four pieces of at most 90°, and 3 · 4 + 1 = 13 points.
    ASSERT_EQ(c.arcPieces.size(), 13u);
    // The short arc leaves along +x, the long one along −x.
    EXPECT_GT(shortFirst[0], 10.0);
    EXPECT_LT(out[1][0], 10.0);
    expectNear(c.arcPieces.back(), sixty, "end");
}

TEST(PenModeConstraint, AConstrainedArcKeepsItsCircleAndSweepsInFifteenDegreeSteps) {
    PenModeConstraint c = constraintOf(PenMode::Arc);
    std::array<Point, 4> out{line.back(), line.back(), line.back(), line.back()};
    (void)c(line, Point{20.0, 10.0}, out);
    ASSERT_TRUE(c.arcCircle.has_value());
    // The unconstrained call above fixes the circle that the constrained calls must reuse. The
    // copy is taken before them, so a call that changed the stored circle would be noticed.
    const PenArcCircle circle = *c.arcCircle;
    c.flags.constrain = true;
    // These pointers lie off the circle. (23, 7) is about 13.3 from the centre and 77° round from
    // the start, so it gives a sweep of 75° and an end still at radius 10.
    for (const Point pointer : {Point{23.0, 7.0}, Point{18.0, 19.0}, Point{4.0, 17.0}, Point{17.5, 2.1}}) {
        const PenFeedbackResponse r = c(line, pointer, out);
        ASSERT_TRUE(c.arcCircle.has_value());
        EXPECT_EQ(*c.arcCircle, circle);
        EXPECT_EQ(r.code, 9);
        // std::remainder measures to the nearest multiple, so a sweep a hair under 75° gives a
        // value near 0; std::fmod would give almost 15.
        EXPECT_NEAR(std::remainder(r.value[0], 15.0), 0.0, 1e-9) << r.value[0];
        EXPECT_NEAR(r.value[1], 10.0, 1e-12);
        EXPECT_NEAR(std::hypot(out[3][0] - 10.0, out[3][1] - 10.0), 10.0, 1e-9);
    }
}

TEST(PenModeConstraint, ConstrainedFreehandSnapsToTheAxesAndReportsAnAngleUpToHalfATurn) {
    struct Case {
        const char* name;
        Point pointer;
        Point expected;
        double angle;
    };
    const std::vector<Point> start{{0.0, 0.0}};
    // The axes here include the diagonals. The snapped end keeps the pointer's distance from the
    // start, and the reported angle has no sign: (10, -9) snaps to -45° and reports 45.
    PenModeConstraint c = constraintOf(PenMode::Freehand, {.constrain = true});
    const double d = std::hypot(10.0, 9.0);
    for (const Case& k : {
             Case{"down right", {10.0, -9.0}, {d / std::sqrt(2.0), -d / std::sqrt(2.0)}, 45.0},
             Case{"left", {-10.0, 1.0}, {-std::hypot(10.0, 1.0), 0.0}, 180.0},
             Case{"up", {1.0, 10.0}, {0.0, std::hypot(1.0, 10.0)}, 90.0},
             Case{"up left", {-9.0, 10.0}, {-d / std::sqrt(2.0), d / std::sqrt(2.0)}, 135.0},
         }) {
        std::array<Point, 4> out{start[0], start[0], start[0], start[0]};
        const PenFeedbackResponse r = c(start, k.pointer, out);
        EXPECT_EQ(r.code, 9) << k.name;
        EXPECT_NEAR(r.value[0], k.angle, 1e-9) << k.name;
        expectNear(out[3], k.expected, k.name);
        expectNear(out[2], k.expected, k.name);
        EXPECT_EQ(out[1], start[0]) << k.name; // the first control is the caller's
        expectNear(c(start, k.pointer), k.expected, k.name);
    }
    // Unconstrained, or with nothing before it, the pointer is the end.
    c.flags = {};
    std::array<Point, 2> out{};
    EXPECT_EQ(c(start, Point{3.0, 4.0}, out).code, 0);
    EXPECT_EQ(out[1], (Point{3.0, 4.0}));
    // Switched back on, so that in the next call the empty span alone is what keeps the pointer
    // unchanged.
    c.flags.constrain = true;
    EXPECT_EQ(c({}, Point{3.0, 4.0}), (Point{3.0, 4.0}));
}

TEST(PenModeConstraint, DegenerateSpansFallBack) {
    // No direction: arc and extend draw freehand, tangent gives the pointer.
    const std::vector<Point> dot{{5.0, 5.0}, {5.1, 5.1}};
    for (const PenMode mode : {PenMode::Tangent, PenMode::Extend, PenMode::Arc}) {
        PenModeConstraint c = constraintOf(mode);
        std::array<Point, 4> out{dot.back(), dot.back(), dot.back(), dot.back()};
        const PenFeedbackResponse r = c(dot, Point{9.0, 2.0}, out);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(out[3], (Point{9.0, 2.0}));
        EXPECT_FALSE(c.arcCircle.has_value());
    }
    // An arc into a line of two points is drawn freehand.
    PenModeConstraint c = constraintOf(PenMode::Arc);
    // Given four output points, this pointer yields the quarter arc tested above. Two points have
    // no room for controls, so no circle may be stored either.
    std::array<Point, 2> two{line.back(), line.back()};
    EXPECT_EQ(c(line, Point{20.0, 10.0}, two).code, 0);
    EXPECT_EQ(two[1], (Point{20.0, 10.0}));
    EXPECT_FALSE(c.arcCircle.has_value());
}

TEST(PenModeConstraintDetail, QuantisedDirectionsLieOnStepsFromTheReference) {
    struct Case {
        Point reference;
        Point direction;
        double step;
        double expectedAngle;
    };
    for (const Case& k : {
             Case{{1.0, 0.0}, {std::cos(0.3), std::sin(0.3)}, pi / 12.0, pi / 12.0},
             Case{{0.0, 1.0}, {1.0, 0.0}, pi / 12.0, 0.0},
             Case{{0.0, -1.0}, {std::cos(3.0), std::sin(3.0)}, pi / 4.0, pi},
             Case{{1.0, 1.0}, {std::cos(pi / 4.0 + 0.05), std::sin(pi / 4.0 + 0.05)}, pi / 12.0, pi / 4.0},
         }) {
        // Steps are counted from the reference and not from the x axis, and the result has unit
        // length even for the reference (1, 1). In the third case the direction is at about 172°,
        // 262° on from the reference at -90°; the nearest multiple of 45° is 270°, which ends at
        // 180°.
        const Point q = Detail::quantiseDirection(k.reference, k.direction, k.step);
        expectNear(q, Point{std::cos(k.expectedAngle), std::sin(k.expectedAngle)}, "direction");
    }
}

TEST(PenModeConstraintDetail, ArcPiecesAreQuarterCirclesAtMost) {
    struct Case {
        double sweepDegrees;
        std::size_t pieces; // points in the piece list
    };
    // Exactly 90° still fits one cubic and leaves the list empty, while 90.5° already needs two
    // pieces and 7 points.
    for (const Case& k : {Case{45.0, 0}, Case{90.0, 0}, Case{90.5, 7}, Case{180.0, 7}, Case{270.0, 10},
                          Case{300.0, 13}, Case{0.0, 0}}) {
        const double sweep = k.sweepDegrees * pi / 180.0;
        const Point start{1.0, 0.0};
        const Point end{std::cos(sweep), std::sin(sweep)};
        std::array<Point, 4> out{start, start, start, end};
        // Starts with one stray point, so a size of 0 shows that the helper empties the list when
        // a single cubic is enough.
        std::vector<Point> pieces{Point{}};
        Detail::makeArcPieces(Point{0.0, 0.0}, 1.0, start, end, 1.0, sweep, out, pieces);
        EXPECT_EQ(pieces.size(), k.pieces) << k.sweepDegrees;
        // Recovers the number of cubics from the 3n + 1 points, 13 giving 4. The control length
        // then follows from the sweep of one piece, 75° when the whole arc is 300°.
        const std::size_t count = pieces.empty() ? 1 : (pieces.size() - 1) / 3;
        const double arm = 4.0 / 3.0 * std::tan(sweep / static_cast<double>(count) / 4.0);
        expectNear(out[1], Point{1.0, arm}, "first control");
        expectNear(out[0], start, "start untouched");
        // Every third point is an end of a piece and must lie on the unit circle. The controls
        // between them are skipped, since they do not lie on it.
        for (std::size_t i = 3; i < pieces.size(); i += 3) {
            EXPECT_NEAR(std::hypot(pieces[i][0], pieces[i][1]), 1.0, 1e-12) << k.sweepDegrees;
        }
    }
}

} // namespace
