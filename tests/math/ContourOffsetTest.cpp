/*
 * Checks the offsetting of contours made of lines, quadratics and cubics: the shape each join
 * gives, trimming at inner corners, degenerate input and repeatability. Small builders make the
 * source contours, the offset functions turn them into new ones, and shared checks then look at
 * area, bounds, end points and distance to the source. A positive distance lies to the right of
 * the direction of travel, so it grows a counterclockwise square and a negative one shrinks it.
 * Most expected values come from plane geometry; the last two tests measure random contours and
 * compare repeated runs.
 */
#include "TarvoCore/math/ContourOffset.hpp"

#include "TarvoCore/math/CurveQueries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
using Offset::Join;
using Path::Contour;
using Path::Curve;
using Path::Point;

// Ignores the position it is called with, so the offset distance is the same along the whole
// contour.
Offset::WidthFunction constant(double d) {
    return [d](double) { return d; };
}

// Segments carry origins numbered from 1, while the closing edge has a default origin because no
// input segment stands behind it. A closed polyline needs at least one point, since the closing
// edge reads the last and the first.
Contour polyline(std::vector<Point> const& points, bool closed) {
    Contour c;
    c.closed = closed;
    for (std::size_t i = 1; i < points.size(); ++i) {
        c.edges.push_back(Path::Edge{Curve::line(points[i - 1], points[i]), Path::Origin{0, 0, static_cast<std::uint32_t>(i)}, {0, 1}});
    }
    if (closed) {
        c.edges.push_back(Path::Edge{Curve::line(points.back(), points.front()), Path::Origin{}, {0, 1}});
    }
    return c;
}

// Counterclockwise with y pointing up, so its area is positive and its outside is on the right of
// every edge.
Contour square(double s) {
    return polyline({{0, 0}, {s, 0}, {s, s}, {0, s}}, true);
}

std::string describe(Contour const& c) {
    std::ostringstream s;
    // Seventeen significant digits let a double be read back exactly, so a contour printed by a
    // failing test can be rebuilt as it was.
    s.precision(17);
    s << (c.closed ? "closed" : "open") << " contour:";
    for (auto const& e : c.edges) {
        s << "\n  degree " << e.curve.degree << ":";
        for (int i = 0; i <= e.curve.degree; ++i) {
            s << " (" << e.curve.points[static_cast<std::size_t>(i)][0] << ", "
              << e.curve.points[static_cast<std::size_t>(i)][1] << ")";
        }
    }
    return s.str();
}

// Neighbouring edges must share their end points exactly, not within a tolerance; a closed contour
// must also join its last edge to its first. Offset edges are new geometry, so each must have
// dropped the source origin that the input edges may carry and must span the full range from 0 to
// 1.
void expectChained(Contour const& c) {
    for (std::size_t i = 1; i < c.edges.size(); ++i) {
        EXPECT_EQ(c.edges[i].curve.points[0], c.edges[i - 1].curve.end()) << "edge " << i;
    }
    if (c.closed && !c.edges.empty()) {
        EXPECT_EQ(c.edges.back().curve.end(), c.edges.front().curve.points[0]);
    }
    for (auto const& e : c.edges) {
        EXPECT_FALSE(e.origin.hasSource());
        EXPECT_EQ(e.range, (Point{0, 1}));
    }
}

// The smallest distance over the edges; a contour without edges gives infinity, which fails any
// comparison with a finite distance.
double distanceToContour(Contour const& c, Point const& p) {
    double best = INFINITY;
    for (auto const& e : c.edges) {
        best = std::min(best, e.curve.nearest(p).second);
    }
    return best;
}

TEST(ContourOffset, SquareGrowsWithEachJoin) {
    double const s = 10.0;
    double const d = 2.0;
    struct Case {
        Join join;
        double area;
        int cubics;
    };
    // With s = 10 and d = 2, the four sides add 4·10·2 = 80 to the area of 100. The corners then
    // add four 2 × 2 squares under miter (196 in all), a full circle of radius 2 under round
    // (about 192.57), or four triangles of area 2 under bevel (188). The value 7 names no listed
    // join and is expected to act as a bevel.
    Case const cases[] = {
        {Join::Miter, (s + 2 * d) * (s + 2 * d), 0},
        {Join::Round, s * s + 4 * s * d + std::numbers::pi * d * d, 4},
        {Join::Bevel, s * s + 4 * s * d + 2 * d * d, 0},
        {static_cast<Join>(7), s * s + 4 * s * d + 2 * d * d, 0},
    };
    for (Case const& c : cases) {
        Contour const out = Offset::offsetContour(square(s), constant(d), c.join, 10.0, 1e-6, nullptr);
        EXPECT_TRUE(out.closed);
        expectChained(out);
        // One cubic per corner only approximates a quarter circle, so the round case gets a wider
        // area tolerance than the straight joins.
        EXPECT_NEAR(out.area(), c.area, c.cubics > 0 ? 5e-3 : 1e-9) << static_cast<int>(c.join);
        int cubics = 0;
        for (auto const& e : out.edges) {
            cubics += e.curve.degree == 3;
        }
        EXPECT_EQ(cubics, c.cubics) << static_cast<int>(c.join);
        // The shifted sides alone set the extent, so the bounds are the same whichever join fills
        // the corners.
        Path::Box const box = out.bounds();
        EXPECT_NEAR(box.min[0], -d, 1e-12);
        EXPECT_NEAR(box.min[1], -d, 1e-12);
        EXPECT_NEAR(box.max[0], s + d, 1e-12);
        EXPECT_NEAR(box.max[1], s + d, 1e-12);
    }
}

TEST(ContourOffset, MiterSquareIsTheLargerSquare) {
    Contour const out = Offset::offsetContour(square(10.0), constant(3.0), Join::Miter, 10.0, 1e-6, nullptr);
    // Every vertex of the result is one of the four corners of the 16 × 16 square.
    for (auto const& e : out.edges) {
        for (Point const& p : {e.curve.points[0], e.curve.end()}) {
            // The centre is (5, 5) and the half-width is 5 + 3 = 8, so a point passes when its x
            // or its y is −3 or 13. The area below then fixes the size.
            EXPECT_TRUE(std::fabs(std::fabs(p[0] - 5.0) - 8.0) < 1e-12 || std::fabs(std::fabs(p[1] - 5.0) - 8.0) < 1e-12)
                << p[0] << ", " << p[1];
        }
    }
    EXPECT_NEAR(out.area(), 256.0, 1e-9);
}

TEST(ContourOffset, InwardOffsetOfASquareTrimsItsCorners) {
    Contour const out = Offset::offsetContour(square(10.0), constant(-2.0), Join::Round, 10.0, 1e-6, nullptr);
    expectChained(out);
    // Each side moves in by 2, leaving a 6 × 6 square. The corners are inner ones for a negative
    // distance, so the lines are cut where they cross and no arc appears even though round joins
    // are asked for.
    EXPECT_NEAR(out.area(), 36.0, 1e-9);
    ASSERT_EQ(out.edges.size(), 4u);
    for (auto const& e : out.edges) {
        EXPECT_EQ(e.curve.degree, 1);
    }
}

TEST(ContourOffset, SharpCornerBeyondTheMiterLimitIsBevelled) {
    // A spike of 10 degrees: the miter point lies d / sin(5°) ≈ 11.5 d from the tip.
    double const half = 5.0 * std::numbers::pi / 180.0;
    // Both edges are 100 long and meet here at 10 degrees. The path turns left at the tip, which
    // makes it an outer corner for a positive distance.
    Point const tip{100.0 * std::cos(half), 0.0};
    Contour const spike = polyline({{0, -100.0 * std::sin(half)}, tip, {0, 100.0 * std::sin(half)}}, false);
    double const d = 1.0;
    // Measures how far the result reaches past the tip in x. Edge ends are enough because miter
    // and bevel joins are straight. Starting from minus infinity makes an empty result fail the
    // comparisons below. The needed ratio of about 11.47 lies between the two limits tried, 12 and
    // 10.
    auto farthest = [&](double limit) {
        Contour const out = Offset::offsetContour(spike, constant(d), Join::Miter, limit, 1e-9, nullptr);
        double best = -INFINITY;
        for (auto const& e : out.edges) {
            best = std::max(best, e.curve.end()[0] - tip[0]);
        }
        return best;
    };
    // The miter point lies on the axis of the spike.
    EXPECT_NEAR(farthest(12.0), d / std::sin(half), 1e-9);
    // Bevel: the offset ends lie d from the tip, square to the edges.
    EXPECT_NEAR(farthest(10.0), d * std::sin(half), 1e-9);
}

TEST(ContourOffset, InnerCornerWhosePiecesMissGoesThroughTheVertex) {
    // Turning left, so the negative side is inside; both edges are shorter
    // than the distance and their offsets never meet.
    Contour const corner = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    std::vector<Contour> extra;
    // The first edge moves up to y = 20 for x from 0 to 10, the second moves left to x = −10 for y
    // from 0 to 10. These pieces have no common point to trim at, so the result runs from (10, 20)
    // to the vertex (10, 0) and on to (−10, 0).
    Contour const out = Offset::offsetContour(corner, constant(-20.0), Join::Round, 10.0, 1e-6, &extra);
    ASSERT_EQ(out.edges.size(), 4u) << describe(out);
    EXPECT_EQ(out.edges[0].curve.points[0], (Point{0, 20}));
    EXPECT_EQ(out.edges[1].curve.points[0], (Point{10, 20}));
    EXPECT_EQ(out.edges[2].curve.points[0], (Point{10, 0}));
    EXPECT_EQ(out.edges[3].curve.points[0], (Point{-10, 0}));
    EXPECT_EQ(out.edges[3].curve.end(), (Point{-10, 10}));
    // The detour through the vertex is also reported as a closed loop. The triangle (10, 0), (10,
    // 20), (−10, 0) has area 20·20/2 = 200, and the positive sign means it runs counterclockwise.
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra[0].closed);
    EXPECT_NEAR(extra[0].area(), 200.0, 1e-9);
    ASSERT_EQ(extra[0].edges.size(), 3u);
    EXPECT_EQ(extra[0].edges[0].curve.points[0], (Point{10, 0}));
}

TEST(ContourOffset, InnerCornerWhosePiecesCrossIsTrimmed) {
    Contour const corner = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    std::vector<Contour> extra;
    Contour const out = Offset::offsetContour(corner, constant(-2.0), Join::Miter, 10.0, 1e-6, &extra);
    // The moved edges are y = 2 and x = 8, which cross at (8, 2). Both are cut there, so no detour
    // is needed and no extra loop is reported.
    ASSERT_EQ(out.edges.size(), 2u) << describe(out);
    EXPECT_EQ(out.edges[0].curve.points[0], (Point{0, 2}));
    EXPECT_NEAR(out.edges[0].curve.end()[0], 8.0, 1e-12);
    EXPECT_NEAR(out.edges[0].curve.end()[1], 2.0, 1e-12);
    EXPECT_EQ(out.edges[1].curve.end(), (Point{8, 10}));
    EXPECT_TRUE(extra.empty());
}

TEST(ContourOffset, LinearlyVaryingDistanceOnALineIsOneExactLine) {
    Contour const line = polyline({{0, 0}, {100, 0}}, false);
    // The width function receives the length travelled, not a parameter from 0 to 1: at the far
    // end s = 100 gives 1 + 100/50 = 3. The right side of a line heading along +x is below it,
    // hence the negative y values.
    Contour const out =
        Offset::offsetContour(line, [](double s) { return 1.0 + s / 50.0; }, Join::Round, 10.0, 1e-6, nullptr);
    ASSERT_EQ(out.edges.size(), 1u);
    EXPECT_EQ(out.edges[0].curve.degree, 1);
    EXPECT_EQ(out.edges[0].curve.points[0], (Point{0, -1}));
    EXPECT_EQ(out.edges[0].curve.points[1], (Point{100, -3}));
    EXPECT_FALSE(out.closed);
}

TEST(ContourOffset, EmptyAndNonFiniteContoursGiveEmptyResults) {
    Contour empty;
    empty.closed = true;
    Contour const a = Offset::offsetContour(empty, constant(1.0), Join::Round, 10.0, 0.0, nullptr);
    EXPECT_TRUE(a.edges.empty());
    // The closed flag of the source is kept even when there is nothing to offset.
    EXPECT_TRUE(a.closed);
    Contour bad = polyline({{0, 0}, {NAN, 0}, {1, 1}}, false);
    EXPECT_TRUE(Offset::offsetContour(bad, constant(1.0), Join::Round, 10.0, 0.0, nullptr).edges.empty());
    // A width function that gives no finite value offsets nothing.
    Contour const line = polyline({{0, 0}, {10, 0}}, false);
    EXPECT_TRUE(Offset::offsetContour(line, constant(INFINITY), Join::Round, 10.0, 0.0, nullptr).edges.empty());
}

// The width function is a std::function, and calling an empty one throws this exception; the
// offset lets it reach the caller.
TEST(ContourOffset, MissingWidthFunctionRaisesBadCall) {
    EXPECT_THROW((void)Offset::offsetContour(square(1.0), Offset::WidthFunction{}, Join::Round, 10.0, 0.0, nullptr),
                 std::bad_function_call);
}

TEST(ContourOffset, ReversalGetsAHalfCircleUnderRoundJoins) {
    // Out and straight back: the corner at (10, 0) is a reversal, an outer corner.
    Contour const back = polyline({{0, 0}, {10, 0}, {0, 0}}, false);
    Contour const out = Offset::offsetContour(back, constant(1.0), Join::Round, 10.0, 1e-6, nullptr);
    // Samples points on the curves, since the inner control points of a cubic can lie outside the
    // curve itself. A half circle of radius 1 around (10, 0) reaches x = 11.
    double reach = 0.0;
    for (auto const& e : out.edges) {
        for (int i = 0; i <= 16; ++i) {
            reach = std::max(reach, e.curve.evaluate(i / 16.0)[0]);
        }
    }
    EXPECT_NEAR(reach, 11.0, 1e-3);
}

// Random open contours of lines, quadratics and cubics offset by a constant
// distance: with round joins every point of the offset lies at the distance
// from the source; with miter and bevel joins every curve that is not a join
// line does.
TEST(ContourOffset, PropertyOffsetKeepsTheDistance) {
    std::mt19937_64 random(7711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int tested = 0;
    // Sources that bend too tightly are skipped, so up to 300 are drawn to get 40 usable ones. The
    // count checked at the end keeps the test from passing with almost nothing compared.
    for (int round = 0; round < 300 && tested < 40; ++round) {
        // An x-monotone chain of 2 to 4 edges with bounded turns.
        Contour source;
        Point at{0, 0};
        double heading = (unit(random) - 0.5) * 1.0;
        int const edges = 2 + static_cast<int>(unit(random) * 3);
        for (int k = 0; k < edges; ++k) {
            // Headings stay within 1 radian of the x axis, so each chord of length 30 or more
            // advances by at least 30·cos(1) ≈ 16 in x and the chain of chords cannot turn back
            // over itself.
            heading = std::clamp(heading + (unit(random) - 0.5) * 2.0, -1.0, 1.0);
            double const length = 30.0 + 40.0 * unit(random);
            Point const end = at + Point{std::cos(heading), std::sin(heading)} * length;
            Curve c;
            c.degree = 1 + static_cast<int>(unit(random) * 3);
            c.points[0] = at;
            c.points[static_cast<std::size_t>(c.degree)] = end;
            // The chord turned by 90 degrees at its full length. Inner control points sit evenly
            // along the chord and are moved sideways by up to 0.2 of that length, for example 10
            // for a chord of 50.
            Point const side{-(end - at)[1], (end - at)[0]};
            for (int i = 1; i < c.degree; ++i) {
                double const f = static_cast<double>(i) / c.degree;
                c.points[static_cast<std::size_t>(i)] = at + (end - at) * f + side * ((unit(random) - 0.5) * 0.4);
            }
            source.edges.push_back(Path::Edge{c, {}, {0, 1}});
            at = end;
        }
        double const d = (unit(random) < 0.5 ? -1.0 : 1.0) * (1.0 + 3.0 * unit(random));
        double minRadius = INFINITY;
        for (auto const& e : source.edges) {
            for (int i = 0; i <= 128; ++i) {
                Point const d1 = e.curve.derivative(i / 128.0);
                Point const d2 = e.curve.secondDerivative(i / 128.0);
                // Curvature is |x'y'' − y'x''| / |(x', y')|³. A line gives 0, which counts as an
                // infinite radius below.
                double const k = std::fabs(d1[0] * d2[1] - d1[1] * d2[0]) / std::pow(std::hypot(d1[0], d1[1]), 3);
                minRadius = std::min(minRadius, k > 0 ? 1.0 / k : INFINITY);
            }
        }
        // On the inner side of a bend whose radius is below the distance, the offset folds back
        // and comes nearer to the source than |d|. Requiring twice the distance, such as a radius
        // above 6 for d = 3, leaves a margin for bends between the samples.
        if (!(minRadius > 2.0 * std::fabs(d))) {
            continue;
        }
        ++tested;
        double const tolerance = 1e-3;
        for (Join join : {Join::Round, Join::Miter, Join::Bevel}) {
            std::vector<Contour> extra;
            Contour const out = Offset::offsetContour(source, constant(d), join, 10.0, tolerance, &extra);
            ASSERT_FALSE(out.edges.empty());
            expectChained(out);
            bool const fallback = !extra.empty(); // an inner corner routed through its vertex
            for (auto const& e : out.edges) {
                // Miter and bevel lines do not keep the distance along their length. Degree alone
                // cannot tell them from the offset of a straight source edge, so both are passed
                // over here; the round pass checks every curve.
                bool const joinLine = join != Join::Round && e.curve.degree == 1;
                bool keeps = true;
                double worst = 0.0;
                for (int i = 0; i <= 16; ++i) {
                    double const got = distanceToContour(source, e.curve.evaluate(i / 16.0));
                    worst = std::max(worst, std::fabs(got - std::fabs(d)));
                    keeps = keeps && std::fabs(got - std::fabs(d)) <= 2.0 * tolerance;
                }
                if (!joinLine && !fallback) {
                    ASSERT_TRUE(keeps) << "round " << round << " join " << static_cast<int>(join) << " d " << d
                                       << " worst " << worst << "\nsource " << describe(source) << "\noffset "
                                       << describe(out);
                }
            }
        }
    }
    EXPECT_GE(tested, 20);
}

// Contour offsets keep their per-edge lists per thread between calls: a
// raw offset written into a contour that holds another's edges, and raw and
// round offsets repeated after larger and smaller ones, are what they were
// the first time.
TEST(ContourOffset, OffsetsRepeatedAfterOthersAreTheSame) {
    // A counterclockwise ring of mean radius 10 with 37 waves around it. The tight valleys give
    // corners to trim and detours to report.
    auto const wavy = [](int n, double amplitude) {
        std::vector<Point> points;
        for (int i = 0; i < n; ++i) {
            double const a = 2.0 * std::numbers::pi * i / n;
            double const r = 10.0 + amplitude * std::sin(37.0 * a);
            points.push_back(Point{r * std::cos(a), r * std::sin(a)});
        }
        return polyline(points, true);
    };
    Contour const small = wavy(500, 1.5);
    Contour const large = wavy(4000, 1.0);
    std::vector<Offset::TrimmedCorner> trimmedFirst;
    Contour const rawFirst = Offset::rawOffsetContour(small, 0.5, Join::Miter, 10.0, 0.0, &trimmedFirst);
    std::vector<Contour> extraFirst;
    Contour const roundFirst = Offset::offsetContour(small, constant(0.4), Join::Round, 10.0, 0.0, &extraFirst);
    // Without trimmed corners and extra loops in the first run, the later comparisons of these
    // lists would show nothing.
    ASSERT_FALSE(trimmedFirst.empty());
    ASSERT_FALSE(extraFirst.empty());

    std::vector<Offset::TrimmedCorner> trimmedLarge;
    Contour into = Offset::rawOffsetContour(large, 0.3, Join::Bevel, 10.0, 0.0, &trimmedLarge);
    // The contour now holds the 4000-point ring's offset and an altered flag, so the next call has
    // to replace old contents instead of filling an empty contour.
    into.closed = false;
    std::vector<Offset::TrimmedCorner> trimmedInto;
    Offset::rawOffsetContourInto(small, 0.5, Join::Miter, 10.0, 0.0, &trimmedInto, into);
    EXPECT_TRUE(into == rawFirst) << describe(into);
    EXPECT_EQ(trimmedInto.size(), trimmedFirst.size());

    std::vector<Contour> extraLarge;
    // Run to refill the per-thread lists with a larger contour before the small one is repeated;
    // its own result is not compared.
    Contour const roundLarge = Offset::offsetContour(large, constant(0.2), Join::Round, 10.0, 0.0, &extraLarge);
    std::vector<Offset::TrimmedCorner> trimmedAgain;
    EXPECT_TRUE(Offset::rawOffsetContour(small, 0.5, Join::Miter, 10.0, 0.0, &trimmedAgain) == rawFirst);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same k.
    ASSERT_EQ(trimmedAgain.size(), trimmedFirst.size());
    for (std::size_t k = 0; k < trimmedAgain.size(); ++k) {
        EXPECT_EQ(trimmedAgain[k].edge, trimmedFirst[k].edge);
        EXPECT_EQ(trimmedAgain[k].before, trimmedFirst[k].before);
        EXPECT_EQ(trimmedAgain[k].after, trimmedFirst[k].after);
    }
    std::vector<Contour> extraAgain;
    EXPECT_TRUE(Offset::offsetContour(small, constant(0.4), Join::Round, 10.0, 0.0, &extraAgain) == roundFirst);
    EXPECT_TRUE(extraAgain == extraFirst);
}

} // namespace
