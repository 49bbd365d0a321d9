#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"
#include "PolygonTraceComparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Detail = Boolean::Detail;
using Path::Contour;
using Path::FillRule;
using Path::Point;
using Path::Subpath;
using Path::Box;
using PathTest::polygon;
using PathTest::wavy;
using PolygonTraceTest::Both;
using PolygonTraceTest::Case;
using PolygonTraceTest::expectSame;
using PolygonTraceTest::prepared;
using PolygonTraceTest::trace;

double area(std::vector<Contour> const& contours) {
    double a = 0.0;
    for (Contour const& c : contours) {
        a += c.area();
    }
    return a;
}

TEST(PolygonBoolean, WavyPolygonsTraceAsTheArrangementDoesAndObeyTheWindingRule) {
    std::mt19937_64 rng(20);
    std::uniform_real_distribution<double> offset(-2.0, 2.0);
    std::uniform_real_distribution<double> phase(0.0, 6.0);
    int engaged = 0;
    int runs = 0;
    for (int round = 0; round < 3; ++round) {
        std::size_t const n = round < 2 ? 600 : 3000;
        std::vector<std::vector<Subpath>> const operands{
            {wavy(n, Point{0.0, 0.0}, 10.0, 23.0, phase(rng), rng)},
            {wavy(n, Point{offset(rng), offset(rng)}, 9.0, 17.0, phase(rng), rng)}};
        for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            Case const c = prepared(operands, rule);
            double const areaA = area(trace(Case{{c.contours[0]}, {rule}, c.box, c.tolerance}, Boolean::Mode::Unite).general.contours);
            double const areaB = area(trace(Case{{c.contours[1]}, {rule}, c.box, c.tolerance}, Boolean::Mode::Unite).general.contours);
            double areas[3] = {};
            Boolean::Mode const modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract};
            for (int m = 0; m < 3; ++m) {
                Both const both = trace(c, modes[m]);
                ++runs;
                if (!both.fast.has_value()) {
                    continue;
                }
                ++engaged;
                expectSame(both, "wavy pair");
                areas[m] = area(both.fast->contours);
                // The winding rule at random points away from the outlines.
                std::uniform_real_distribution<double> coordinate(-13.0, 13.0);
                for (int k = 0; k < 200; ++k) {
                    Point const p{coordinate(rng), coordinate(rng)};
                    bool const inA = Path::insideUnder(rule, Path::windingNumber(c.contours[0], p));
                    bool const inB = Path::insideUnder(rule, Path::windingNumber(c.contours[1], p));
                    bool const expected = Detail::combine(inA, inB, modes[m]);
                    EXPECT_EQ(Path::windingNumber(both.fast->contours, p) != 0, expected) << p[0] << ", " << p[1];
                }
            }
            if (areas[0] != 0.0 && areas[1] != 0.0 && areas[2] != 0.0) {
                // |A ∪ B| = |A| + |B| − |A ∩ B| and |A − B| = |A| − |A ∩ B|.
                EXPECT_NEAR(areas[0], areaA + areaB - areas[1], 1e-6 * areaA);
                EXPECT_NEAR(areas[2], areaA - areas[1], 1e-6 * areaA);
            }
        }
    }
    // Wavy outlines in general position take the polygon path nearly always.
    EXPECT_GE(engaged, runs * 3 / 4);
}

// At a tolerance of a few percent of the lines, crossings land within a few
// tolerances of vertices and join them, and vertices split edges near them,
// as the arrangement's passes do; whatever the polygon path takes on, it
// traces as the arrangement.
TEST(PolygonBoolean, CrossingsNearVerticesJoinThemAsInTheArrangement) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> offset(-1.0, 1.0);
    std::uniform_real_distribution<double> phase(0.0, 6.0);
    int engaged = 0;
    int shared = 0;
    for (int round = 0; round < 16; ++round) {
        std::vector<std::vector<Subpath>> const operands{
            {wavy(400, Point{0.0, 0.0}, 10.0, 13.0, phase(rng), rng)},
            {wavy(400, Point{offset(rng), offset(rng)}, 9.5, 11.0, phase(rng), rng)}};
        // Lines about 0.15 long: 300 down to 19 tolerances.
        double const tolerance = 0.0005 * (1.0 + 2 * (round % 8));
        Case const c = prepared(operands, round % 2 == 0 ? FillRule::EvenOdd : FillRule::NonZero, tolerance);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Intersect, Boolean::Mode::Unite, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            if (!both.fast.has_value()) {
                continue;
            }
            ++engaged;
            expectSame(both, "near vertices");
            shared += both.general.stats.overlapCount > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(engaged, 12);
    // Some of them with vertices splitting the other's edges next to crossings.
    EXPECT_GT(shared, 0);
    // A line crossing the square's right side 2 tolerances below its
    // corner: the crossing joins the corner, and the line bends through it.
    double const t = 1.0 / 1024.0;
    Case const corner = prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}, {polygon({{1, 1}, {3, 3 - 4 * t}, {1, 3}})}},
                                 FillRule::NonZero, t);
    for (Boolean::Mode const mode : {Boolean::Mode::Intersect, Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
        Both const both = trace(corner, mode);
        expectSame(both, "crossing near a corner");
        bool atCorner = false;
        bool atCrossing = false;
        for (Contour const& contour : both.general.contours) {
            for (Path::Edge const& e : contour.edges) {
                atCorner = atCorner || e.curve.start() == Point{2, 2};
                atCrossing = atCrossing || std::fabs(e.curve.start()[1] - (2 - 2 * t)) < 0.5 * t;
            }
        }
        EXPECT_TRUE(atCorner);
        EXPECT_FALSE(atCrossing);
    }
}

TEST(PolygonBoolean, DegenerateAndNearTolerancePairsAreLeftToTheArrangementOrTracedAsThere) {
    double const t = 1.0 / 1024.0;
    struct Pair {
        char const* name;
        std::vector<Point> a;
        std::vector<Point> b;
    };
    Pair const pairs[] = {
        {"touching vertices", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
        {"shared edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}},
        {"collinear overlap", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 0}, {3, 0}, {3, 1}, {1, 1}}},
        {"vertex on an edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 1}, {4, 0}, {4, 2}}},
        {"two crossings within the tolerance", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, -1}, {1 + 0.5 * t, 3}, {1 + t, -1}}},
        {"nearly parallel crossing", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{-1, -3e-4}, {5, 3e-4}, {5, 3}, {-1, 3}}},
    };
    for (Pair const& pair : pairs) {
        Case const c = prepared({{polygon(pair.a)}, {polygon(pair.b)}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract}) {
            EXPECT_FALSE(trace(c, mode).fast.has_value()) << pair.name;
        }
    }
    // A vertex within the tolerance of the other's edge splits it there;
    // where the edge also crosses the vertex's line close by, the two
    // boundaries share the piece between, as one edge of both.
    Point const x{2, 2 - 6 * t};
    Point const along{0.2, 0.98};
    Pair const handled[] = {
        {"vertex within the tolerance of an edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2 + 0.9 * t, 1}, {4, 0}, {4, 2}}},
        {"vertex within the tolerance of a crossing edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         {x - along, x + along, {3, 0.5}}},
    };
    for (Pair const& pair : handled) {
        Case const c = prepared({{polygon(pair.a)}, {polygon(pair.b)}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            expectSame(both, pair.name);
            EXPECT_EQ(both.general.stats.overlapCount, pair.name == handled[1].name ? 1u : 0u) << pair.name;
        }
    }
    // Curves.
    Case const curved = prepared({{PathTest::circle(Point{0, 0}, 1)}, {polygon({{0, 0}, {2, 0}, {2, 2}})}}, FillRule::NonZero);
    EXPECT_FALSE(trace(curved, Boolean::Mode::Unite).fast.has_value());
    Case const squares = prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}, {polygon({{1, 1}, {3, 1}, {3, 3}, {1, 3}})}},
                                  FillRule::NonZero);
    expectSame(trace(squares, Boolean::Mode::Exclude), "overlapping squares");
    expectSame(trace(squares, Boolean::Mode::Intersect), "overlapping squares");
    expectSame(trace(squares, Boolean::Mode::Unite), "overlapping squares");
    expectSame(trace(squares, Boolean::Mode::Subtract), "overlapping squares");
}

TEST(PolygonBoolean, SelfCrossingAndNestedContoursTraceAsTheArrangement) {
    // A pentagram under both rules, a square with a hole drawn inside it,
    // and three overlapping triangles in one operand.
    std::vector<Point> star;
    for (int k = 0; k < 5; ++k) {
        double const a = std::numbers::pi / 2.0 + 4.0 * std::numbers::pi * k / 5.0;
        star.push_back(Point{10.0 * std::cos(a), 10.0 * std::sin(a)});
    }
    std::vector<std::vector<Subpath>> const operands{
        {polygon(star), polygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}),
         polygon({{-15, -15}, {-15, 15}, {15, 15}, {15, -15}})},
        {polygon({{-3, -30}, {3, -30}, {3, 30}}), polygon({{-26, 1}, {25, 2}, {25, 5}}),
         polygon({{-25, -7}, {25, -2}, {-25, 3}})}};
    for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
        Case const c = prepared(operands, rule);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            expectSame(trace(c, mode), "star, frame and triangles");
        }
        Case const single{{c.contours[0]}, {rule}, c.box, c.tolerance};
        expectSame(trace(single, Boolean::Mode::Unite), "merge of one operand");
    }
}

// Many small polygons of either orientation in one operand or two: every
// contour takes its windings from its own ray.
TEST(PolygonBoolean, ManyPolygonsOfEitherOrientationTraceAsTheArrangement) {
    int engaged = 0;
    int runs = 0;
    for (int round = 0; round < 10; ++round) {
        std::mt19937_64 rng(static_cast<std::uint64_t>(round));
        std::uniform_real_distribution<double> centre(0.0, 100.0);
        std::uniform_real_distribution<double> radius(2.0, 12.0);
        std::uniform_real_distribution<double> jitter(0.8, 1.0);
        std::vector<Subpath> a;
        std::vector<Subpath> b;
        int const count = 4 + 2 * round;
        for (int i = 0; i < count; ++i) {
            Point const c{centre(rng), centre(rng)};
            double const r = radius(rng);
            int const sides = 5 + static_cast<int>(rng() % 60);
            double const turn = rng() % 4 == 0 ? -1.0 : 1.0;
            std::vector<Point> p;
            for (int k = 0; k < sides; ++k) {
                double const angle = turn * 2.0 * std::numbers::pi * k / sides;
                p.push_back(c + Point{r * jitter(rng) * std::cos(angle), r * jitter(rng) * std::sin(angle)});
            }
            (i % 2 == 0 ? a : b).push_back(polygon(p));
        }
        for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            Case const pair = prepared({a, b}, rule);
            Case const single = prepared({a}, rule);
            for (Boolean::Mode const mode :
                 {Boolean::Mode::Intersect, Boolean::Mode::Unite, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
                for (Case const* c : {&pair, &single}) {
                    Both const both = trace(*c, mode);
                    ++runs;
                    if (both.fast.has_value()) {
                        ++engaged;
                        expectSame(both, "many polygons");
                    }
                }
            }
        }
    }
    EXPECT_GE(engaged, runs * 3 / 4);
}

} // namespace

namespace {

// Crossings within a few tolerances of each other merge into one node, as
// the arrangement's merge and passes make them: three lines nearly through
// one point, a line cutting a corner next to its vertex, and the clusters
// of many random polygons, united and subtracted.
TEST(PolygonBoolean, ClusteredCrossingsJoinAsInTheArrangement) {
    double const t = 1.0 / 1024.0;
    Boolean::Mode const modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract,
                                   Boolean::Mode::Exclude};
    int engaged = 0;
    int clustered = 0;
    for (double const d : {0.2, 0.6, 0.9, 1.5, 2.5, 3.5}) {
        // A bow tie whose lines cross at (1, 1), and a side of the other
        // operand passing d tolerances above it.
        Case const three = prepared({{polygon({{-1, 1 + d * t}, {3, 1 + d * t + 0.01 * t}, {3, 2.5}, {-1, 2.5}})},
                                     {polygon({{0, -1}, {2, 3}, {0, 3}, {2, -1}})}},
                                    FillRule::NonZero, t);
        // A line cutting the square's corner d tolerances inside it.
        double const s = -d * t;
        Case const corner = prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})},
                                      {polygon({{3, 1 + s}, {1, 3 + s}, {4, 4}})}},
                                     FillRule::NonZero, t);
        for (Case const* c : {&three, &corner}) {
            for (Boolean::Mode const mode : modes) {
                Both const both = trace(*c, mode);
                if (!both.fast.has_value()) {
                    continue;
                }
                ++engaged;
                expectSame(both, "clustered crossings");
                // The bow tie's three crossings, or the corner's two, count once.
                clustered += both.general.stats.crossingCount < (c == &three ? 5u : 4u) ? 1 : 0;
            }
        }
    }
    EXPECT_GE(engaged, 24);
    EXPECT_GE(clustered, 8);
    // Many 64-gons of either orientation in a square, one operand united
    // and two subtracted, under both rules.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> centre(0.0, 100.0);
    std::uniform_real_distribution<double> radius(2.0, 6.0);
    std::uniform_real_distribution<double> jitter(0.8, 1.0);
    std::vector<Subpath> all;
    for (int i = 0; i < 100; ++i) {
        Point const c{centre(rng), centre(rng)};
        double const r = radius(rng);
        double const turn = i % 3 == 0 ? -1.0 : 1.0;
        std::vector<Point> p;
        for (int k = 0; k < 64; ++k) {
            double const a = turn * 2.0 * std::numbers::pi * k / 64.0;
            double const rk = r * jitter(rng);
            p.push_back(c + Point{rk * std::cos(a), rk * std::sin(a)});
        }
        all.push_back(polygon(p));
    }
    std::vector<Subpath> const first(all.begin(), all.begin() + 50);
    std::vector<Subpath> const second(all.begin() + 50, all.end());
    int many = 0;
    for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        for (double const tolerance : {0.0, 0.0004}) {
            Both const united = trace(prepared({all}, rule, tolerance), Boolean::Mode::Unite);
            Both const subtracted = trace(prepared({first, second}, rule, tolerance), Boolean::Mode::Subtract);
            for (Both const* both : {&united, &subtracted}) {
                if (both->fast.has_value()) {
                    ++many;
                    expectSame(*both, "many 64-gons");
                }
            }
        }
    }
    EXPECT_GE(many, 4);
}

} // namespace

namespace {

// Polygons through random points cross themselves at hundreds of places,
// more than enough for the lines' grid to answer which lines come near a
// crossing; wherever the fast path answers it traces what the arrangement
// traces.
TEST(PolygonBoolean, SelfCrossingPolygonsOfManyCrossingsTraceAsTheArrangement) {
    struct Size {
        int vertices;
        int seeds;
    };
    Size const sizes[] = {{20, 6}, {60, 4}, {150, 2}};
    int engaged = 0;
    int runs = 0;
    for (Size const& size : sizes) {
        for (int seed = 0; seed < size.seeds; ++seed) {
            std::mt19937_64 rng(static_cast<std::uint64_t>(100 + seed));
            std::uniform_real_distribution<double> at(0.0, 100.0);
            std::vector<Point> points;
            for (int i = 0; i < size.vertices; ++i) {
                points.push_back(Point{at(rng), at(rng)});
            }
            for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
                Case const c = prepared({{polygon(points)}}, rule);
                Both const both = trace(c, Boolean::Mode::Unite);
                ++runs;
                if (both.fast.has_value()) {
                    ++engaged;
                    expectSame(both, "self-crossing polygon");
                }
            }
        }
    }
    EXPECT_GE(engaged, runs / 2);
}

// A bowtie whose two long lines cross at a small angle, turned every way:
// the chains through the crossing take its rays in order by their
// directions, which lie that angle apart. Just above the arrangement's own
// gap (and up to twice it, where a cheap stand-in for the angle cannot
// tell the two apart, and farther) the fast path turns as the arrangement
// does; at or below it the arrangement decides.
TEST(PolygonBoolean, RaysAtSmallAnglesTurnAsInTheArrangement) {
    struct Row {
        double angle;
        bool fast; // whether the polygon path must answer
    };
    Row const rows[] = {{1.005e-3, false}, {1.0101e-3, true}, {1.0102e-3, true}, {1.02e-3, true}, {1.5e-3, true},
                        {2.0e-3, true},    {2.03e-3, true},   {2.1e-3, true},    {0.02, true},   {0.5, true}};
    double const turns[] = {0.0, 0.3, std::numbers::pi / 4.0, 1.2, std::numbers::pi / 2.0, 2.0, 3.0, 4.4, 5.9};
    for (Row const& row : rows) {
        for (double const turn : turns) {
            SCOPED_TRACE(testing::Message() << "angle " << row.angle << ", turned " << turn);
            double const length = 100.0;
            double const half = length * std::tan(row.angle / 2.0);
            Point const u{std::cos(turn), std::sin(turn)};
            Point const v{-u[1], u[0]};
            auto const at = [&](double x, double y) { return Point{40.0, -30.0} + u * x + v * y; };
            Subpath const bowtie = polygon({at(-length, -half), at(length, half), at(length, -half), at(-length, half)});
            for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
                Both const both = trace(prepared({{bowtie}}, rule), Boolean::Mode::Unite);
                if (row.fast) {
                    expectSame(both, "bowtie");
                } else {
                    EXPECT_FALSE(both.fast.has_value());
                }
            }
        }
    }
}

// Lines nearly through one point, far more than 64 crossings among them:
// edges between nearly opposite points of a circle, each passing the centre
// at a distance of a few tolerances or less, so that their crossings there
// come within reach of other lines. Whatever the fast path decides, an
// answer is the arrangement's.
TEST(PolygonBoolean, CrossingsNearOtherLinesThroughTheGridTraceAsTheArrangement) {
    struct Spread {
        double offset; // how far each edge passes the centre, in tolerances
        int edges;
    };
    Spread const spreads[] = {{0.5, 41}, {3.0, 41}, {40.0, 61}, {400.0, 81}, {4000.0, 61}, {40000.0, 61}};
    double const radius = 50.0;
    int engaged = 0;
    for (Spread const& spread : spreads) {
        double const tolerance = 2.0 * radius * 0x1p-20;
        std::vector<Point> points;
        double angle = 0.0;
        for (int i = 0; i < spread.edges; ++i) {
            points.push_back(Point{radius * std::cos(angle), radius * std::sin(angle)});
            // Every other edge a chord to a nearly opposite point, passing
            // the centre at radius × sin(δ / 2); between them a short step.
            double const delta = 2.0 * std::asin(spread.offset * tolerance * (1.0 + 0.1 * (i % 7)) / radius);
            angle += i % 2 == 0 ? std::numbers::pi + delta : 0.05 + 0.001 * (i % 5);
        }
        for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero}) {
            Case const c = prepared({{polygon(points)}}, rule);
            Both const both = trace(c, Boolean::Mode::Unite);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, "lines near the centre");
            }
        }
    }
    // The widest spreads keep every crossing clear of the other lines.
    EXPECT_GE(engaged, 2);
}

} // namespace

namespace {

// `count` regular 64-gons, centres in a square of side `side`, radii 2 to 6.
std::vector<Subpath> regular64Gons(std::size_t count, double side, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> centre(0.0, side);
    std::uniform_real_distribution<double> radius(2.0, 6.0);
    std::vector<Subpath> out;
    for (std::size_t i = 0; i < count; ++i) {
        Point const c{centre(rng), centre(rng)};
        double const r = radius(rng);
        std::vector<Point> p;
        for (int k = 0; k < 64; ++k) {
            double const a = 2.0 * std::numbers::pi * k / 64.0;
            p.push_back(c + Point{r * std::cos(a), r * std::sin(a)});
        }
        out.push_back(polygon(p));
    }
    return out;
}

// Two polygons touching at a vertex each, their lines crossing there (both
// vertices and the crossing join one node), and two lines side by side,
// each end within 2 tolerances of the other line (both split there, and
// the two edges between become one of both owners, the same where the
// intersection takes them for an overlap). Lines touching at their ends
// while nearly parallel, collinear edges through a vertex and an edge
// overlapping inside another are left to the arrangement.
TEST(PolygonBoolean, VertexTouchesAndLinesSideBySideTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Pair {
        char const* name;
        std::vector<Point> a;
        std::vector<Point> b;
        bool fast;
        std::uint32_t overlaps;
    };
    std::vector<Point> const square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // b runs along (1, 2), crossing the square's top edge 1.29 tolerances
    // left of its corner, and ends 1.3 tolerances above that edge.
    double const c = 1.15 * t * std::sqrt(5.0) / 2.0;
    Point const q{2.0 - c + 0.65 * t, 2.0 + 1.3 * t};
    Pair const pairs[] = {
        {"vertex touch across", square, {q - Point{1.0, 2.0} * 0.4, q, {3.0, 2.5}}, true, 0},
        {"lines side by side", square, {{3, 2 + 1.8 * t}, {1, 2 + 1.8 * t}, {2, 4}}, true, 1},
        {"lines side by side, the other way", square, {{1, 2 + 1.8 * t}, {3, 2 + 1.8 * t}, {2, 4}}, true, 1},
        {"lines side by side, slanted", square, {{3, 2 + 1.7 * t}, {1, 2 + 1.9 * t}, {2, 4}}, true, 1},
        {"lines overlapping within the tolerance", square, {{3, 2 + 0.8 * t}, {1, 2 + 0.8 * t}, {2, 4}}, true, 2},
        {"lines overlapping within the tolerance, the other way", square, {{1, 2 + 0.6 * t}, {3, 2 + 0.7 * t}, {2, 4}},
         true, 2},
        {"lines overlapping, one end within the tolerance", square, {{3, 2 + 0.9 * t}, {1, 2 + 1.3 * t}, {2, 4}}, true, 1},
        {"collinear edges through a vertex", square, {{3, 2}, {1, 2}, {2, 4}}, false, 0},
        {"an edge overlapping inside another", square, {{1.5, 2 + 0.5 * t}, {0.5, 2 + 0.5 * t}, {1, 4}}, false, 0},
        {"vertex touch of nearly parallel lines", square, {{3, 2 + 1.2 * t}, {2 - 1.2 * t, 2 + 1.3 * t}, {2, 4}}, false, 0},
    };
    for (Pair const& pair : pairs) {
        Case const cs = prepared({{polygon(pair.a)}, {polygon(pair.b)}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(cs, mode);
            if (!pair.fast) {
                EXPECT_FALSE(both.fast.has_value()) << pair.name;
                continue;
            }
            expectSame(both, pair.name);
            EXPECT_EQ(both.general.stats.overlapCount, pair.overlaps) << pair.name;
        }
    }
}

// Regular 64-gons share their edges' directions: where they crowd, lines
// of two of them touch at vertices and run side by side within a few
// tolerances. Many of them, and fewer with a coarse tolerance (which makes
// such meetings common), trace as the arrangement does wherever the fast
// path answers; and it answers the crowded unions.
TEST(PolygonBoolean, CrowdedRegularPolygonsTraceAsTheArrangement) {
    // In a fixed box, and in one growing with the square root of their number.
    for (std::size_t const count : {700u, 1000u}) {
        for (double const side : {100.0, 10.0 * std::sqrt(static_cast<double>(count))}) {
            Case const c = prepared({regular64Gons(count, side, 7)}, FillRule::NonZero);
            expectSame(trace(c, Boolean::Mode::Unite), "crowded regular 64-gons");
        }
    }
    // Two lines side by side that a third crosses between their ends.
    expectSame(trace(prepared({regular64Gons(2000, 10.0 * std::sqrt(2000.0), 7)}, FillRule::NonZero), Boolean::Mode::Unite),
               "2,000 regular 64-gons in a growing box");
    // A tiny overlap of two lines next to the vertices it joins.
    expectSame(trace(prepared({regular64Gons(4000, 10.0 * std::sqrt(4000.0), 7)}, FillRule::NonZero), Boolean::Mode::Unite),
               "4,000 regular 64-gons in a growing box");
    {
        std::vector<Subpath> const all = regular64Gons(1000, 100.0, 11);
        Case const c = prepared({std::vector<Subpath>(all.begin(), all.begin() + 500),
                                 std::vector<Subpath>(all.begin() + 500, all.end())},
                                FillRule::NonZero);
        expectSame(trace(c, Boolean::Mode::Subtract), "500 regular 64-gons less 500");
        expectSame(trace(c, Boolean::Mode::Intersect), "500 regular 64-gons and 500");
    }
    int engaged = 0;
    int runs = 0;
    std::uint32_t overlaps = 0;
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
        std::vector<Subpath> const all = regular64Gons(200, 40.0, seed);
        std::vector<Subpath> const first(all.begin(), all.begin() + 100);
        std::vector<Subpath> const second(all.begin() + 100, all.end());
        Case const single = prepared({all}, FillRule::NonZero, 40.0 * 0x1p-17);
        Case const pair = prepared({first, second}, FillRule::NonZero, 40.0 * 0x1p-17);
        for (Case const* c : {&single, &pair}) {
            for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract, Boolean::Mode::Intersect}) {
                if (c == &single && mode != Boolean::Mode::Unite) {
                    continue;
                }
                Both const both = trace(*c, mode);
                ++runs;
                if (both.fast.has_value()) {
                    ++engaged;
                    overlaps += both.general.stats.overlapCount;
                    expectSame(both, "regular 64-gons, coarse tolerance");
                }
            }
        }
    }
    EXPECT_GE(engaged, runs / 5);
    EXPECT_GT(overlaps, 0u);
}

} // namespace

namespace {

// Lines up to 12 tolerances across where nothing but their neighbours comes
// near them: one a little over 4 across stays one edge, one under 4 joins its
// ends at its start vertex and bends the next line there, as the arrangement's
// first pass does; either next to the other operand's crossings farther off,
// or folding back along the line before it. Short lines near another line,
// or in a triangle, are left to the arrangement.
TEST(PolygonBoolean, ShortLinesAloneTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    struct Pair {
        char const* name;
        std::vector<Point> a;
        std::vector<Point> b;
        bool fast;
    };
    std::vector<Point> const other{{1, -1}, {3, -1}, {3, 1}, {1, 1}};
    Pair const pairs[] = {
        {"a line 7 tolerances across", {{0, 0}, {2, 0}, {2 + 7 * t, 3 * t}, {2, 2}, {0, 2}}, other, true},
        {"a line 4.5 tolerances across", {{0, 0}, {2, 0}, {2 + 4.5 * t, 2 * t}, {2, 2}, {0, 2}}, other, true},
        {"a line 3 tolerances across", {{0, 0}, {2, 0}, {2 + 3 * t, 1.5 * t}, {2, 2}, {0, 2}}, other, true},
        {"a line 3 tolerances up", {{0, 0}, {2, 0}, {2, 2}, {2 - 1 * t, 2 + 3 * t}, {0, 2}}, other, true},
        {"a short line near the other operand", {{0, 0}, {2, 0}, {2 + 7 * t, 3 * t}, {2, 2}, {0, 2}},
         {{2 + 12 * t, -1}, {3, -1}, {3, 1}, {2 + 12 * t, 1}}, false},
        {"a short line folding back", {{0, 0}, {2, 0}, {2 - 6 * t, 0.5 * t}, {2, 2}, {0, 2}}, other, true},
        {"a triangle with a short side", {{0, 0}, {2, 0}, {2 + 3 * t, 2 * t}}, other, false},
    };
    for (Pair const& pair : pairs) {
        Case const c = prepared({{polygon(pair.a)}, {polygon(pair.b)}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            if (!pair.fast) {
                EXPECT_FALSE(both.fast.has_value()) << pair.name;
                continue;
            }
            expectSame(both, pair.name);
        }
    }
    // The short lines of wavy outlines with a few vertices doubled up
    // closely, united and subtracted.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> phase(0.0, 6.0);
    int engaged = 0;
    for (int round = 0; round < 6; ++round) {
        Subpath a = wavy(300, Point{0.0, 0.0}, 10.0, 7.0, phase(rng), rng);
        std::vector<Point> points(a.points.begin(), a.points.end());
        for (std::size_t k = 5; k + 1 < points.size(); k += 37) {
            Point const d = points[k + 1] - points[k];
            double const length = std::hypot(d[0], d[1]);
            double const across = (round % 3 == 0 ? 3.0 : round % 3 == 1 ? 6.0 : 10.0) * 1e-3;
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(k + 1), points[k] + d * (across / length));
        }
        Case const c = prepared({{polygon(points)}, {wavy(300, Point{0.7, -0.4}, 9.0, 5.0, phase(rng), rng)}},
                                FillRule::NonZero, 1e-3);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, "wavy outlines with short lines");
            }
        }
    }
    EXPECT_GE(engaged, 6);
}

} // namespace

namespace {

// A vertex farther than 2.5 tolerances from a line, which three crossings
// joined into one node bend towards it until it lies within 2 of the bent
// edge: the arrangement's edge pass splits the line there, and so does the
// polygon path. Below a bow tie's crossing, a side of the other operand
// passes 3.5 tolerances above it and bends 1.2 down to the node; a triangle
// inside the bow tie's lower lobe brings its top vertex to 3 tolerances
// below that side, 8 tolerances right of the node (or 1 below the node,
// which the bend does not bring within 2).
TEST(PolygonBoolean, VerticesNearLinesBentByClustersSplitThemAsInTheArrangement) {
    double const t = 1.0 / 1024.0;
    for (double const below : {3.0, 1.0 + 3.5}) {
        Point const v{1 + 8 * t, 1 + 3.5 * t - below * t};
        Case const c = prepared({{polygon({{-1, 1 + 3.5 * t}, {3, 1 + 3.5 * t}, {3, 2.5}, {-1, 2.5}}),
                                  polygon({v, v + Point{-0.02, -0.3}, v + Point{0.05, -0.3}})},
                                 {polygon({{0, -1}, {2, 3}, {0, 3}, {2, -1}})}},
                                FillRule::NonZero, t);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            expectSame(both, ("a vertex near a bent line, " + std::to_string(below)).c_str());
        }
    }
    // The same with the side, the vertex, the triangle and the bow tie's
    // slope drawn at random: wherever the fast path answers, it traces what
    // the arrangement traces.
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int engaged = 0;
    for (int k = 0; k < 200; ++k) {
        double const d = 2.0 + 1.9 * u(rng);
        double const slope = 2.0 + 0.5 * (u(rng) - 0.5);
        double const along = (k % 2 != 0 ? 1.0 : -1.0) * (4.5 + 8.0 * u(rng));
        Point const v{1 + along * t, 1 + d * t - (2.55 + 2.0 * u(rng)) * t};
        double const down = k % 3 == 0 ? 0.3 : -0.3;
        Case const c =
            prepared({{polygon({{-1, 1 + d * t}, {3, 1 + d * t + 0.01 * t * u(rng)}, {3, 2.5}, {-1, 2.5}}),
                       polygon({v, v + Point{-0.02 - 0.1 * u(rng), down}, v + Point{0.05 + 0.1 * u(rng), down}})},
                      {polygon({{1 - 2 / slope, -1}, {1 + 2 / slope, 3}, {1 - 2 / slope, 3}, {1 + 2 / slope, -1}})}},
                     FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, ("a vertex near a bent line, case " + std::to_string(k)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 200);
}

} // namespace

namespace {

// Two lines side by side, each end within 2 tolerances of the other line
// (both split there), that a third line crosses between their ends at
// points close enough to join one node: the stretch they share is two
// edges of both owners, one on each side of that node, and the lines stay
// on one side of each other along it. Drawn at random, wherever the fast
// path answers it traces what the arrangement traces; the plain case it
// answers.
TEST(PolygonBoolean, LinesSideBySideCrossedByAThirdTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    std::vector<Point> const square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    auto const third = [](double x, double lean) {
        return polygon({{x, 1}, {x + lean, 3}, {x - 0.3, 3}});
    };
    for (double const gap : {1.6, 1.8, 1.95}) {
        for (double const x : {1.2, 1.5}) {
            std::vector<Point> const b{{3, 2 + gap * t}, {1, 2 + gap * t}, {2, 4}};
            Case const apart = prepared({{polygon(square)}, {polygon(b)}, {third(x, 0.02)}}, FillRule::NonZero, t);
            Case const together = prepared({{polygon(square)}, {polygon(b), third(x, 0.02)}}, FillRule::NonZero, t);
            for (Case const* c : {&apart, &together}) {
                for (Boolean::Mode const mode :
                     {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
                    Both const both = trace(*c, mode);
                    expectSame(both, ("side by side, crossed, gap " + std::to_string(gap)).c_str());
                    EXPECT_GE(both.general.stats.overlapCount, 2u);
                }
            }
        }
    }
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int engaged = 0;
    for (int k = 0; k < 120; ++k) {
        double const g0 = 1.2 + 1.0 * u(rng);
        double const g1 = 1.2 + 1.0 * u(rng);
        double const x = 1.05 + 0.9 * u(rng);
        double const lean = (u(rng) - 0.5) * 0.2;
        std::vector<Point> const b{{3 - 0.98 * u(rng), 2 + g0 * t}, {1 - 0.5 * u(rng), 2 + g1 * t}, {2, 4}};
        Case const c = prepared({{polygon(square)}, {polygon(b), third(x, lean)}}, FillRule::NonZero, t);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, ("side by side, crossed, case " + std::to_string(k)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 60);
}

} // namespace

namespace {

// Two regular 64-gons whose edges of one direction lie side by side, one
// ending where the other starts, overlapping by less than 4 tolerances (as
// in a union of 4,000 of them): the overlap's points merge with the two
// ends, the first pass joins those, and the contours cross at that node.
// The same pair with the second polygon moved by up to 3 tolerances either
// way traces as the arrangement does wherever the fast path answers.
TEST(PolygonBoolean, TinyOverlapsNextToTheVerticesTheyJoinTraceAsTheArrangement) {
    std::vector<Subpath> const all = regular64Gons(4000, 10.0 * std::sqrt(4000.0), 7);
    double const tolerance = prepared({all}, FillRule::NonZero).tolerance;
    Subpath const& a = all[2784];
    Subpath const& b = all[2708];
    for (Boolean::Mode const mode :
         {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
        Both const both = trace(prepared({{a}, {b}}, FillRule::NonZero, tolerance), mode);
        expectSame(both, "a tiny overlap");
        EXPECT_EQ(both.general.stats.overlapCount, 1u);
    }
    expectSame(trace(prepared({{a, b}}, FillRule::NonZero, tolerance), Boolean::Mode::Unite), "a tiny overlap, one operand");
    std::mt19937_64 rng(4);
    std::uniform_real_distribution<double> shift(-3.0 * tolerance, 3.0 * tolerance);
    int engaged = 0;
    int tiny = 0;
    for (int k = 0; k < 150; ++k) {
        Point const by{shift(rng), shift(rng)};
        std::vector<Point> moved;
        for (Point const& p : b.points) {
            moved.push_back(p + by);
        }
        Case const c = prepared({{a}, {polygon(moved)}}, FillRule::NonZero, tolerance);
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                tiny += both.general.stats.overlapCount == 1 && both.general.stats.crossingCount == 1 ? 1 : 0;
                expectSame(both, ("a tiny overlap, moved, case " + std::to_string(k)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 100);
    EXPECT_GE(tiny, 10);
}

} // namespace

namespace {

// A crossing that joins nothing, within 2.5 tolerances of a third line:
// beyond 2 of the line's final edge the arrangement's edge pass leaves the
// line whole, within 2 it splits the line at the crossing, and the two
// pieces become edges of both owners with the crossing's lines (the thin
// triangle of the three is gone); the polygon path traces either. A bow
// tie's lines cross at (1, 1) at a small angle to the horizontal, and a
// side of the other operand passes d tolerances above or below, crossing
// them farther than 4 tolerances off (nearer than about 1, the three
// crossings join one node instead); drawn at random, wherever the fast
// path answers it traces what the arrangement traces.
TEST(PolygonBoolean, CrossingsNearAThirdLineTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    auto const three = [t](double d, double tilt, double angle) {
        double const a = 2.0 * std::cos(angle);
        double const b = 2.0 * std::sin(angle);
        return prepared({{polygon({{-1, 1 + d * t}, {3, 1 + d * t + tilt * t}, {3, 2.5}, {-1, 2.5}})},
                         {polygon({{1 - a, 1 - b}, {1 + a, 1 + b}, {1 + a, 1 - b}, {1 - a, 1 + b}})}},
                        FillRule::NonZero, t);
    };
    struct Row {
        double d;
        std::uint32_t overlaps; // the edges merged
    };
    Row const rows[] = {{2.1, 0}, {2.3, 0}, {2.45, 0}, {-2.2, 0}, {1.95, 2}, {1.5, 2}, {0.6, 0}, {-1.9, 2}};
    for (Row const& row : rows) {
        Case const c = three(row.d, 0.01, 0.26);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            std::string const what = "a crossing " + std::to_string(row.d) + " tolerances from a line";
            expectSame(both, what.c_str());
            EXPECT_EQ(both.general.stats.overlapCount, row.overlaps) << what;
        }
    }
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int engaged = 0;
    for (int k = 0; k < 200; ++k) {
        double const d = (k % 2 == 0 ? 1.0 : -1.0) * (0.3 + 2.25 * u(rng));
        Case const c = three(d, 0.2 * (u(rng) - 0.5), 0.15 + 0.25 * u(rng));
        for (Boolean::Mode const mode : {Boolean::Mode::Unite, Boolean::Mode::Subtract}) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, ("a crossing near a line, case " + std::to_string(k)).c_str());
            }
        }
    }
    EXPECT_GE(engaged, 150);
}

// The same crossing near a third line where a cluster along that line
// bends it: a thin triangle hanging from a vertex 1.5 tolerances above the
// side, whose two sides cross it 1.5 tolerances below that vertex, so
// that both crossings join the vertex and the side's pieces next to them
// bend up to it, a unit right or 0.7 left of the crossing. The
// pieces of the side near the crossing keep where the sweep found them:
// the edge pass splits the side at the crossing, or leaves it whole, as it
// does where nothing bent the side, and the polygon path traces either.
TEST(PolygonBoolean, CrossingsNearALineBentFarFromThemTraceAsTheArrangement) {
    double const t = 1.0 / 1024.0;
    auto const bent = [t](double d, double at) {
        double const a = 2.0 * std::cos(0.26);
        double const b = 2.0 * std::sin(0.26);
        Point const v{at, 1 + d * t + 0.01 * t * (at + 1) / 4 + 1.5 * t};
        return prepared({{polygon({{-1, 1 + d * t}, {3, 1 + d * t + 0.01 * t}, {3, 2.5}, {-1, 2.5}}),
                          polygon({v, v + Point{-0.03, -0.3}, v + Point{0.04, -0.3}})},
                         {polygon({{1 - a, 1 - b}, {1 + a, 1 + b}, {1 + a, 1 - b}, {1 - a, 1 + b}})}},
                        FillRule::NonZero, t);
    };
    struct Row {
        double d;
        double at; // where the triangle's top vertex lies
        std::uint32_t overlaps; // the edges merged
    };
    Row const rows[] = {{2.1, 2.0, 0}, {2.45, 2.0, 0}, {-2.2, 2.0, 0}, {1.95, 2.0, 2}, {1.8, 2.0, 2},
                        {-1.9, 2.0, 2}, {2.3, 0.3, 0}, {1.8, 0.3, 2}, {-1.7, 0.3, 2}};
    for (Row const& row : rows) {
        Case const c = bent(row.d, row.at);
        for (Boolean::Mode const mode :
             {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract, Boolean::Mode::Exclude}) {
            Both const both = trace(c, mode);
            std::string const what =
                "a crossing " + std::to_string(row.d) + " tolerances from a line bent at " + std::to_string(row.at);
            expectSame(both, what.c_str());
            EXPECT_EQ(both.general.stats.overlapCount, row.overlaps) << what;
        }
    }
}

// A thread keeps its tracer between calls. Whatever the last call left in
// it (a trace refused halfway, a larger or a smaller input), the next
// traces as a tracer of its own would: each answer here is compared with
// the one a fresh thread gives.
TEST(PolygonBoolean, ATracerKeptBetweenCallsTracesAsANewOne) {
    std::vector<Case> cases;
    std::vector<Boolean::Mode> modes;
    auto const add = [&](Case c, Boolean::Mode mode) {
        cases.push_back(std::move(c));
        modes.push_back(mode);
    };
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    for (int const vertices : {300, 40}) {
        std::vector<Point> points;
        for (int i = 0; i < vertices; ++i) {
            points.push_back(Point{at(rng), at(rng)});
        }
        add(prepared({{polygon(points)}}, FillRule::EvenOdd), Boolean::Mode::Unite);
    }
    double const t = 1.0 / 1024.0;
    // Refused at different stages: an overlap, a vertex on an edge, a
    // nearly parallel crossing.
    add(prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}, {polygon({{1, 0}, {3, 0}, {3, 1}, {1, 1}})}},
                 FillRule::NonZero, t),
        Boolean::Mode::Unite);
    add(prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}, {polygon({{2, 1}, {4, 0}, {4, 2}})}}, FillRule::NonZero, t),
        Boolean::Mode::Intersect);
    add(prepared({{polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}})}, {polygon({{-1, -3e-4}, {5, 3e-4}, {5, 3}, {-1, 3}})}},
                 FillRule::NonZero, t),
        Boolean::Mode::Subtract);
    // Accepted with junctions and coincident edges.
    add(prepared({{polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}})}, {polygon({{2 + 0.9 * t, 1}, {4, 0}, {4, 2}})}},
                 FillRule::NonZero, t),
        Boolean::Mode::Exclude);
    add(prepared({{wavy(600, {0, 0}, 10, 37, 0.0, rng)}, {wavy(600, {1.3, 0.7}, 10, 37, 1.0, rng)}}, FillRule::NonZero),
        Boolean::Mode::Intersect);
    auto const run = [&](std::size_t k) {
        std::vector<Boolean::Mode> m(cases[k].contours.size(), modes[k]);
        m[0] = Boolean::Mode::Unite;
        return Detail::tracePolygons(cases[k].contours, cases[k].rules, m, cases[k].tolerance);
    };
    std::vector<std::optional<Detail::Traced>> fresh(cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        std::thread([&, k] { fresh[k] = run(k); }).join();
    }
    int accepted = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            std::size_t const k = pass == 0 ? i : cases.size() - 1 - i;
            SCOPED_TRACE(testing::Message() << "case " << k << ", pass " << pass);
            std::optional<Detail::Traced> const again = run(k);
            ASSERT_EQ(again.has_value(), fresh[k].has_value());
            if (!again) {
                continue;
            }
            ++accepted;
            EXPECT_EQ(again->contours, fresh[k]->contours);
            EXPECT_EQ(again->stats.crossingCount, fresh[k]->stats.crossingCount);
            EXPECT_EQ(again->stats.overlapCount, fresh[k]->stats.overlapCount);
        }
    }
    // Both kinds of case are in the sequence.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 2 * static_cast<int>(cases.size()));
}

// Contours handed back after an operation are written over by the next
// trace on the thread: whatever they held (more contours than the trace
// makes, fewer, longer or shorter edge lists, open ones, too many to keep),
// the trace gives the contours a thread with none gives, and so do merges
// run one after another, which hand their contours back themselves.
TEST(PolygonBoolean, ContoursHandedBackAreWrittenOverAsNewOnes) {
    std::mt19937_64 rng(47);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    auto const crossing = [&](int vertices) {
        std::vector<Point> points;
        for (int i = 0; i < vertices; ++i) {
            points.push_back(Point{at(rng), at(rng)});
        }
        return polygon(points);
    };
    std::vector<std::vector<std::vector<Subpath>>> const operands{
        {{crossing(120)}},
        {{crossing(12)}},
        {{wavy(300, {0, 0}, 10, 37, 0.0, rng)}, {wavy(300, {1.3, 0.7}, 10, 37, 1.0, rng)}},
        {{crossing(60)}}};
    std::vector<Case> cases;
    for (auto const& o : operands) {
        cases.push_back(prepared(o, FillRule::EvenOdd));
    }
    auto const run = [&](std::size_t k) {
        std::vector<Boolean::Mode> m(cases[k].contours.size(), Boolean::Mode::Exclude);
        m[0] = Boolean::Mode::Unite;
        return Detail::tracePolygons(cases[k].contours, cases[k].rules, m, cases[k].tolerance);
    };
    auto const merge = [&](std::size_t k) {
        std::vector<Boolean::Layer> layers;
        for (std::vector<Subpath> const& subpaths : operands[k]) {
            layers.push_back(Boolean::Layer{Boolean::Operand{Path::PathInput(subpaths), FillRule::EvenOdd},
                                            layers.empty() ? Boolean::Mode::Unite : Boolean::Mode::Exclude});
        }
        return Boolean::fold(layers, {}).subpaths;
    };
    std::vector<std::optional<Detail::Traced>> fresh(cases.size());
    std::vector<std::vector<Subpath>> merged(cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        std::thread([&, k] { fresh[k] = run(k); }).join();
        std::thread([&, k] { merged[k] = merge(k); }).join();
        ASSERT_TRUE(fresh[k].has_value()) << "case " << k;
    }
    // Contours of `edges` junk lines each, open.
    auto const junk = [&](std::size_t count, std::size_t edges) {
        std::vector<Contour> out(count);
        for (Contour& c : out) {
            for (std::size_t e = 0; e < edges; ++e) {
                Path::Edge edge;
                edge.curve = Path::Curve::line(Point{at(rng), at(rng)}, Point{at(rng), at(rng)});
                edge.origin = Path::Origin{7, 3, static_cast<std::uint32_t>(e)};
                edge.range = Point{0.25, 0.5};
                c.edges.push_back(edge);
            }
        }
        return out;
    };
    struct Spare {
        char const* what;
        std::size_t contours;
        std::size_t edges;
    };
    Spare const spares[] = {{"none", 0, 0},        {"many short", 4000, 1}, {"few long", 3, 40},
                            {"one each", 600, 6}, {"too many", 20000, 1},  {"too long", 2, 40000}};
    std::thread([&] {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            for (Spare const& spare : spares) {
                SCOPED_TRACE(testing::Message() << "case " << k << ", spare " << spare.what);
                Detail::recycle(junk(spare.contours, spare.edges));
                std::optional<Detail::Traced> got = run(k);
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(got->contours, fresh[k]->contours);
                EXPECT_EQ(got->stats.crossingCount, fresh[k]->stats.crossingCount);
                // Handed back as an operation hands them back, for the next one.
                Detail::recycle(std::move(got->contours));
            }
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                std::size_t const k = pass == 0 ? i : cases.size() - 1 - i;
                SCOPED_TRACE(testing::Message() << "merge " << k << ", pass " << pass);
                EXPECT_EQ(merge(k), merged[k]);
            }
        }
    }).join();
}

// A fold of a mitred offset band: seven lines zigzagging back and forth,
// closed far away. The sixth line crosses the two lines at the third vertex:
// the crossing with the line after it joins the vertex, the one with the
// line before it stays its own node a little over 2 tolerances from the
// edge leaving the vertex, so that the arrangement's edge pass leaves that
// edge whole. Shifting the sixth line across moves that node; where it lies
// beyond the edge pass's reach the fast path traces the fold as the
// arrangement does. Nearer the vertex, both crossings join it with the
// vertex's junction on the sixth line, and three edges run between the same
// two nodes: the fast path merges them as the arrangement does where it can
// show the thin pieces between them, and leaves the rest to the arrangement.
TEST(PolygonBoolean, NodesJustBeyondTheReachOfAnEdgeAtAJoinedVertexTraceAsTheArrangement) {
    double const tolerance = 2.2877301842058771e-05;
    std::vector<Point> const fold{{-5.822983512797105, -6.6759091550398946}, {-5.8217640335673417, -6.6958162640413628},
                                  {-5.8212394216398691, -6.6270605910057911}, {-5.823062609334138, -6.6508647473275495},
                                  {-5.8171435939799192, -6.6034640647521776}, {-5.8219496370857202, -6.6311274752656573},
                                  {-5.8149354002504863, -6.5976060103124139}, {-5.8226545094516995, -6.6290775902300414},
                                  {-5.9, -6.55},                              {-5.9, -6.75}};
    Point const along = fold[3] - fold[2];
    Point const across = Point{-along[1], along[0]} / std::hypot(along[0], along[1]);
    // The sixth line's shift across the edge, in tolerances, and whether the
    // fast path answers.
    struct Shift {
        double tolerances;
        bool fast;
    };
    Shift const shifts[] = {{-0.25, true}, {-0.1, true}, {0.0, true}, {0.15, true}, {1.2, false}, {1.3, true}};
    for (FillRule const rule : {FillRule::Positive, FillRule::NonZero, FillRule::EvenOdd}) {
        for (Shift const& shift : shifts) {
            std::vector<Point> p = fold;
            p[5] += across * (shift.tolerances * tolerance);
            p[6] += across * (shift.tolerances * tolerance);
            Both const both = trace(prepared({{polygon(p)}}, rule, tolerance), Boolean::Mode::Unite);
            EXPECT_EQ(both.fast.has_value(), shift.fast) << shift.tolerances;
            if (both.fast.has_value()) {
                expectSame(both, "fold");
            }
        }
        // Between and around them, whatever the fast path answers is the
        // arrangement's.
        for (int k = -30; k <= 30; ++k) {
            std::vector<Point> p = fold;
            p[5] += across * (k * 0.05 * tolerance);
            p[6] += across * (k * 0.05 * tolerance);
            Both const both = trace(prepared({{polygon(p)}}, rule, tolerance), Boolean::Mode::Unite);
            if (both.fast.has_value()) {
                expectSame(both, "shifted fold");
            }
        }
    }
}

// A regular hexagon of radius 9 turned by `turn`, grown by 1 with round
// corners: its sides, and at each corner the arc of a sixth of a turn as a
// cubic, as the offsets make them.
Subpath roundedHexagon(double turn) {
    std::array<Point, 6> v{};
    for (int i = 0; i < 6; ++i) {
        double const a = turn + std::numbers::pi / 3.0 * i;
        v[static_cast<std::size_t>(i)] = Point{9.0 * std::cos(a), 9.0 * std::sin(a)};
    }
    // Side i runs from vertex i to i + 1; its outward normal's angle.
    auto const normal = [turn](int i) { return turn + std::numbers::pi / 6.0 + std::numbers::pi / 3.0 * i; };
    auto const at = [](Point const& c, double a) { return c + Point{std::cos(a), std::sin(a)}; };
    double const h = 4.0 / 3.0 * std::tan(std::numbers::pi / 12.0);
    Subpath s;
    s.moveTo(at(v[0], normal(0)));
    for (int i = 0; i < 6; ++i) {
        Point const& corner = v[static_cast<std::size_t>((i + 1) % 6)];
        double const a0 = normal(i);
        double const a1 = normal(i + 1);
        Point const p0 = at(corner, a0);
        Point const p3 = at(corner, a1);
        s.lineTo(p0);
        Point const arc[] = {p0 + Point{-std::sin(a0), std::cos(a0)} * h, p3 - Point{-std::sin(a1), std::cos(a1)} * h, p3};
        s.curveTo(arc, 'C');
    }
    s.close();
    return s;
}

// Contours with curves: a rounded hexagon, turned so that its arcs hold
// extrema in x and y at various places (where the arrangement cuts them into
// monotone pieces), and a bar of the other operand across two of its
// sides. Where nothing but their neighbouring lines and pieces comes near
// the arcs, the fast path traces them as the arrangement does, in every
// mode. A bar across two of the corners crosses the arcs, and a triangle
// whose tip lies a tolerance off an arc would split it there: both are left
// to the arrangement.
TEST(PolygonBoolean, ArcsThatMeetNothingButTheirNeighboursTraceAsTheArrangement) {
    Boolean::Mode const modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract,
                                   Boolean::Mode::Exclude};
    auto const bar = [](double a) {
        Point const u{std::cos(a), std::sin(a)};
        Point const w{-u[1] * 0.5, u[0] * 0.5};
        return polygon({u * -12.0 - w, u * 12.0 - w, u * 12.0 + w, u * -12.0 + w});
    };
    for (double const turn : {0.1, 0.37, 0.8, 1.3, 2.9}) {
        Subpath const hexagon = roundedHexagon(turn);
        // The sides' middles lie a twelfth of a turn past the vertices, the
        // corners at the vertices.
        Case const across = prepared({{hexagon}, {bar(turn + std::numbers::pi / 6.0)}}, FillRule::NonZero);
        Case const corners = prepared({{hexagon}, {bar(turn)}}, FillRule::NonZero);
        // The tip of a triangle a tolerance outside the middle of the first
        // corner's arc.
        Point const corner{9.0 * std::cos(turn + std::numbers::pi / 3.0), 9.0 * std::sin(turn + std::numbers::pi / 3.0)};
        Point const out{std::cos(turn + std::numbers::pi / 3.0), std::sin(turn + std::numbers::pi / 3.0)};
        double const t = across.tolerance;
        Point const tip = corner + out * (1.0 + t);
        Point const side{-out[1], out[0]};
        Case const touching = prepared({{hexagon}, {polygon({tip, tip + out * 3.0 + side, tip + out * 3.0 - side})}},
                                       FillRule::NonZero, t);
        for (Boolean::Mode const mode : modes) {
            Both const fine = trace(across, mode);
            ASSERT_TRUE(fine.fast.has_value()) << turn;
            expectSame(fine, "arcs apart");
            EXPECT_FALSE(trace(corners, mode).fast.has_value()) << turn;
            EXPECT_FALSE(trace(touching, mode).fast.has_value()) << turn;
        }
        // The hexagon beside a square that meets nothing, under each rule.
        Subpath const square = polygon({{12, 12}, {14, 12}, {14, 14}, {12, 14}});
        for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd, FillRule::Positive}) {
            Both const apart = trace(prepared({{hexagon}, {square}}, rule), Boolean::Mode::Unite);
            ASSERT_TRUE(apart.fast.has_value()) << turn;
            expectSame(apart, "rounded hexagon");
        }
    }
    // Bars at random angles and shifts across hexagons at random turns,
    // crossing sides, arcs or both: whatever the fast path answers is the
    // arrangement's.
    std::mt19937_64 rng(82);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi);
    std::uniform_real_distribution<double> shift(-9.5, 9.5);
    int engaged = 0;
    for (int i = 0; i < 150; ++i) {
        double const turn = angle(rng);
        double const a = angle(rng);
        Point const offset = Point{-std::sin(a), std::cos(a)} * shift(rng);
        Subpath moved = bar(a);
        for (Point& p : moved.points) {
            p += offset;
        }
        Case const c = prepared({{roundedHexagon(turn)}, {moved}}, FillRule::NonZero);
        for (Boolean::Mode const mode : modes) {
            Both const both = trace(c, mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, "random bar");
            }
        }
    }
    EXPECT_GT(engaged, 0);
}

// Lines crossing the arcs of a rounded hexagon, as a second operand and
// within one: the crossing is the arrangement's intersection of the arc's
// piece with the line, and the answer the arrangement's. Each shape lies at
// the hexagon's second corner, whose arc runs a sixth of a turn from the
// first side's normal; `at(angle, radius)` is the point at that angle from
// the corner's vertex. Spikes and a saw cross one arc once, twice and four
// times; a bar crosses the arc at some tolerances from its end and leaves
// through the first side; tangent lines touch, nearly touch or cut it.
// Crossings within 16 tolerances of a piece's end (which the arrangement
// may join to the end's vertex) and lines meeting one piece twice (cutting
// its bulge, or touching it within the tolerance) are left to the
// arrangement; where a touch is traced, it is traced as there. Random saws
// of one to three teeth follow.
TEST(PolygonBoolean, LinesCrossingArcsTraceAsTheArrangement) {
    enum class Expect { Traced, Refused, Either };
    Boolean::Mode const modes[] = {Boolean::Mode::Unite, Boolean::Mode::Intersect, Boolean::Mode::Subtract,
                                   Boolean::Mode::Exclude};
    for (double const turn : {0.1, 0.37, 0.8, 1.3, 2.9}) {
        Subpath const hexagon = roundedHexagon(turn);
        Point const vertex{9.0 * std::cos(turn + std::numbers::pi / 3.0), 9.0 * std::sin(turn + std::numbers::pi / 3.0)};
        double const first = turn + std::numbers::pi / 6.0; // where the arc starts
        double const span = std::numbers::pi / 3.0;
        auto const at = [&](double angle, double radius) {
            return vertex + Point{std::cos(angle), std::sin(angle)} * radius;
        };
        double const t = prepared({{hexagon}}, FillRule::NonZero).tolerance;
        // Inside and beyond the middle of the first side.
        Point const sideMiddle = Point{9.0 * std::cos(turn), 9.0 * std::sin(turn)} * 0.5 + vertex * 0.5;
        Point const normal{std::cos(first), std::sin(first)};
        Point const inside = sideMiddle - normal * 0.5;
        Point const beyond = sideMiddle + normal * 2.0;
        // A bar in from beyond the arc at `from` (radians past its start),
        // back out through the first side.
        auto const bar = [&](double from) { return polygon({at(first + from, 3.0), at(first + from, 0.2), inside, beyond}); };
        // A line tangent to the arc at its middle, moved out by `shift`.
        auto const tangent = [&](double shift) {
            double const a = first + span / 2.0;
            Point const u{std::cos(a), std::sin(a)};
            Point const w{-u[1], u[0]};
            Point const touch = at(a, 1.0 + shift);
            return polygon({touch - w * 0.6, touch + w * 0.6, at(a, 4.0)});
        };
        struct Shape {
            char const* name;
            Subpath subpath;
            Expect expect;
        };
        double const middle = first + span / 2.0;
        std::vector<Shape> const shapes = {
            {"spike across the middle", polygon({at(middle - 0.1, 0.2), at(middle, 2.5), at(middle + 0.1, 0.2)}),
             Expect::Traced},
            {"spike across the first half", polygon({at(first + 0.15, 0.2), at(first + 0.2, 2.5), at(first + 0.3, 0.2)}),
             Expect::Traced},
            {"saw across the arc",
             polygon({at(first + 0.1, 3.0), at(first + 0.2, 0.2), at(first + 0.3, 3.0), at(first + 0.4, 0.2), inside,
                      beyond}),
             Expect::Traced},
            {"bar 3,000 tolerances from the end", bar(3000.0 * t), Expect::Traced},
            {"bar 300 tolerances from the end", bar(300.0 * t), Expect::Traced},
            {"bar 20 tolerances from the end", bar(20.0 * t), Expect::Traced},
            {"bar 8 tolerances from the end", bar(8.0 * t), Expect::Refused},
            {"bar 2 tolerances from the end", bar(2.0 * t), Expect::Refused},
            {"bar through the end", bar(0.0), Expect::Refused},
            {"tangent line", tangent(0.0), Expect::Either},
            {"tangent line half a tolerance in", tangent(-0.5 * t), Expect::Refused},
            {"tangent line half a tolerance out", tangent(0.5 * t), Expect::Either},
            {"tangent line 2 tolerances out", tangent(2.0 * t), Expect::Traced},
            {"line cutting the arc's bulge", tangent(-0.02), Expect::Refused},
        };
        for (Shape const& shape : shapes) {
            std::string const what = std::string(shape.name) + ", turn " + std::to_string(turn);
            Case const apart = prepared({{hexagon}, {shape.subpath}}, FillRule::NonZero, t);
            for (Boolean::Mode const mode : modes) {
                Both const both = trace(apart, mode);
                if (shape.expect == Expect::Traced) {
                    ASSERT_TRUE(both.fast.has_value()) << what;
                }
                if (shape.expect == Expect::Refused) {
                    EXPECT_FALSE(both.fast.has_value()) << what;
                } else if (both.fast.has_value()) {
                    expectSame(both, what.c_str());
                }
            }
            // Both in one operand, under each rule.
            for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd, FillRule::Positive}) {
                Both const merged = trace(prepared({{hexagon, shape.subpath}}, rule, t), Boolean::Mode::Unite);
                if (shape.expect == Expect::Traced) {
                    ASSERT_TRUE(merged.fast.has_value()) << what;
                }
                if (shape.expect == Expect::Refused) {
                    EXPECT_FALSE(merged.fast.has_value()) << what;
                } else if (merged.fast.has_value()) {
                    expectSame(merged, (what + ", one operand").c_str());
                }
            }
        }
    }
    // Random spikes and saws across the corners of hexagons at random
    // turns, as a second operand and within one: whatever the fast path
    // answers is the arrangement's.
    std::mt19937_64 rng(1082);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int engaged = 0;
    for (int i = 0; i < 60; ++i) {
        double const turn = 2.0 * std::numbers::pi * unit(rng);
        int const corner = static_cast<int>(unit(rng) * 6.0) % 6;
        double const a = turn + std::numbers::pi / 3.0 * (corner + 1);
        Point const vertex{9.0 * std::cos(a), 9.0 * std::sin(a)};
        double const first = a - std::numbers::pi / 6.0;
        std::vector<Point> points;
        int const teeth = 1 + static_cast<int>(unit(rng) * 3.0);
        double angle = first - 0.1 + 0.2 * unit(rng);
        for (int k = 0; k < teeth; ++k) {
            for (double const radius : {0.1 + 0.6 * unit(rng), 1.2 + 2.0 * unit(rng)}) {
                points.push_back(vertex + Point{std::cos(angle), std::sin(angle)} * radius);
                angle += 0.02 + 0.25 * unit(rng);
            }
        }
        points.push_back(vertex + Point{std::cos(angle), std::sin(angle)} * (0.1 + 0.6 * unit(rng)));
        Subpath const hexagon = roundedHexagon(turn);
        Subpath const saw = polygon(points);
        for (Boolean::Mode const mode : modes) {
            Both const both = trace(prepared({{hexagon}, {saw}}, FillRule::NonZero), mode);
            if (both.fast.has_value()) {
                ++engaged;
                expectSame(both, "random saw");
            }
        }
        for (FillRule const rule : {FillRule::NonZero, FillRule::EvenOdd}) {
            Both const merged = trace(prepared({{hexagon, saw}}, rule), Boolean::Mode::Unite);
            if (merged.fast.has_value()) {
                ++engaged;
                expectSame(merged, "random saw, one operand");
            }
        }
    }
    EXPECT_GT(engaged, 0);
}

} // namespace
