#include "TarvoCore/math/BooleanNormalisation.hpp"

#include "TarvoCore/math/PolygonBoolean.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Contour;
using Path::Curve;
using Path::Edge;
using Path::Origin;
using Path::Point;
using PathTest::polygon;

// A closed contour of lines through the points, without sources.
Contour loose(std::vector<Point> const& points) {
    Contour c;
    c.closed = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.edges.push_back(Edge{Curve::line(points[i], points[(i + 1) % points.size()]), Origin{}, {0, 1}});
    }
    return c;
}

Contour square(double x0, double y0, double x1, double y1) {
    return loose({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

TEST(BooleanNormalisation, Slivers) {
    struct Case {
        Contour contour;
        std::size_t kept;
    };
    double const tol = 1e-3;
    Case const cases[] = {
        {Contour{}, 0},
        {loose({{0, 0}, {100, 0}}), 0},                       // out and back: a long zero-area spike
        {loose({{0, 0}, {10, 0}, {10, 5e-5}}), 0},            // area 2.5e-4 ≤ 1e-3 × 10
        {loose({{0, 0}, {10, 0}, {10, 5e-3}}), 1},            // area 2.5e-2 > 1e-2
        {loose({{0, 0}, {1000, 0}, {1000, 5e-5}}), 0},        // 2.5e-2 ≤ 1e-3 × 1000
        {loose({{0, 0}, {100, 0}, {100, 5e-2}}), 1},          // the first sliver scaled by 1000: 2.5 > 0.1
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Path::Boolean::normalize({c.contour}, tol, {}).size(), c.kept);
    }
}

TEST(BooleanNormalisation, OrientationFollowsNestingDepth) {
    // Three nested squares, all counter-clockwise; one clockwise square beside them.
    std::vector<Contour> const in{square(0, 0, 10, 10), square(1, 1, 9, 9), square(2, 2, 8, 8),
                                  square(20, 0, 21, 1).reversed()};
    std::vector<Contour> const out = Path::Boolean::normalize(in, 1e-6, {});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0].area(), 100.0, 1e-12);
    EXPECT_NEAR(out[1].area(), -64.0, 1e-12);
    EXPECT_NEAR(out[2].area(), 36.0, 1e-12);
    EXPECT_NEAR(out[3].area(), 1.0, 1e-12);
}

// A square inside a diamond is a hole of it, however the diamond's edges
// run: either way round, from every corner, and with the square on either
// side. The ray from the square's sample crosses a slanted edge of the
// diamond, which every end of the edge's box must hold for the ray to meet.
TEST(BooleanNormalisation, NestingReadsSlantedEdgesRunningEitherWay) {
    std::vector<Point> const corners{{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    struct Case {
        Contour inner; // counter-clockwise, area 4
        char const* where;
    };
    Case const cases[] = {
        {square(11, 4, 13, 6), "lower right: the ray crosses the edge from (10, 0) to (20, 10)"},
        {square(5, 12, 7, 14), "upper left: the ray crosses the edge from (20, 10) to (10, 20)"},
    };
    for (Case const& c : cases) {
        for (bool const clockwise : {false, true}) {
            for (std::size_t start = 0; start < corners.size(); ++start) {
                std::vector<Point> points;
                for (std::size_t k = 0; k < corners.size(); ++k) {
                    std::size_t const i = (start + (clockwise ? corners.size() - k : k)) % corners.size();
                    points.push_back(corners[i]);
                }
                std::vector<Contour> const out = Path::Boolean::normalize({loose(points), c.inner}, 1e-6, {});
                ASSERT_EQ(out.size(), 2u) << c.where;
                EXPECT_NEAR(out[0].area(), 200.0, 1e-12) << c.where << (clockwise ? ", clockwise" : "") << ", from " << start;
                EXPECT_NEAR(out[1].area(), -4.0, 1e-12) << c.where << (clockwise ? ", clockwise" : "") << ", from " << start;
            }
        }
    }
}

// The boundary of a polygon through `count` random points in [0, 100)², filled
// even-odd, as the arrangement traces it: many faces side by side, some
// inside others.
std::vector<Contour> tracedSelfCrossing(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    std::vector<Point> points;
    for (std::size_t i = 0; i < count; ++i) {
        points.push_back(Point{at(rng), at(rng)});
    }
    std::vector<Path::Subpath> const operand{polygon(points)};
    Path::PathInput const input(operand);
    std::vector<std::vector<Contour>> contours{
        Path::resolve(input, 0, Path::ResolveOptions{Path::defaultRelativeTolerance, true, true}).first};
    Path::Box box;
    for (Contour const& c : contours[0]) {
        box.unite(c.bounds());
    }
    std::vector<Path::FillRule> const rules{Path::FillRule::EvenOdd};
    std::vector<Path::Boolean::Mode> const modes{Path::Boolean::Mode::Unite};
    return Path::Boolean::Detail::traceArrangement(contours, rules, modes, box.extent() * 0x1p-20, box).contours;
}

// `nested` squares inside one another round (0, 0)–(100, 100), and a
// `count` × `count` lattice of unit squares inside the innermost.
std::vector<Contour> nestedSquares(int nested, int count) {
    std::vector<Contour> out;
    for (int k = 0; k < nested; ++k) {
        out.push_back(square(k, k, 100 - k, 100 - k));
    }
    double const step = (100.0 - 2.0 * nested) / count;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            double const x = nested + i * step + 0.25 * step;
            double const y = nested + j * step + 0.25 * step;
            out.push_back(square(x, y, x + 0.5 * step, y + 0.5 * step));
        }
    }
    return out;
}

// Contours equal bit for bit (the same edges, points, sources and ranges).
bool sameBits(std::vector<Contour> const& x, std::vector<Contour> const& y) {
    auto const bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].closed != y[i].closed || x[i].edges.size() != y[i].edges.size()) {
            return false;
        }
        for (std::size_t k = 0; k < x[i].edges.size(); ++k) {
            Edge const& a = x[i].edges[k];
            Edge const& b = y[i].edges[k];
            if (a.curve.degree != b.curve.degree || !(a.origin == b.origin) || bits(a.range[0]) != bits(b.range[0]) ||
                bits(a.range[1]) != bits(b.range[1])) {
                return false;
            }
            for (std::size_t p = 0; p < a.curve.points.size(); ++p) {
                if (bits(a.curve.points[p][0]) != bits(b.curve.points[p][0]) ||
                    bits(a.curve.points[p][1]) != bits(b.curve.points[p][1])) {
                    return false;
                }
            }
        }
    }
    return true;
}

// The nesting depths found through the contours' grid are those the box
// index finds: the same contours come out, bit for bit, oriented alike.
TEST(BooleanNormalisation, NestingThroughTheGridMatchesTheBoxIndex) {
    namespace Detail = Path::Boolean::Detail;
    struct Case {
        std::vector<Contour> contours;
        std::string what;
        int holes; // the clockwise contours, counted by hand (-1: not counted)
    };
    std::vector<Case> cases;
    cases.push_back({nestedSquares(3, 12), "3 squares round a lattice of 144 (the big boxes fill every cell)", 1 + 144});
    cases.push_back({nestedSquares(12, 2), "12 squares round 4 (too many cells for the grid: the index answers)", 6});
    cases.push_back({nestedSquares(0, 10), "a lattice alone", 0});
    for (std::uint64_t const seed : {5u, 11u}) {
        for (std::size_t const count : {40u, 150u}) {
            cases.push_back({tracedSelfCrossing(count, seed),
                             "a self-crossing " + std::to_string(count) + "-gon, seed " + std::to_string(seed), -1});
        }
    }
    for (Case const& c : cases) {
        std::vector<Contour> const general = Detail::normalize(c.contours, 1e-9, {}, Detail::NestingSearch::boxIndex);
        std::vector<Contour> const fast = Detail::normalize(c.contours, 1e-9, {}, Detail::NestingSearch::grid);
        EXPECT_TRUE(sameBits(fast, general)) << c.what;
        EXPECT_TRUE(sameBits(Path::Boolean::normalize(c.contours, 1e-9, {}), general)) << c.what;
        if (c.holes >= 0) {
            EXPECT_EQ(std::count_if(fast.begin(), fast.end(), [](Contour const& x) { return x.area() < 0.0; }),
                      c.holes)
                << c.what;
        }
    }
}

// The clean-up keeps its lists from call to call on a thread: each call,
// after calls on other shapes (nested ones among them, with rows of edges
// made), gives what a first call on a fresh thread gives, bit for bit.
TEST(BooleanNormalisation, RoomKeptBetweenCallsLeavesNoTrace) {
    std::vector<std::vector<Contour>> const shapes{nestedSquares(3, 12), tracedSelfCrossing(150, 5),
                                                   nestedSquares(0, 10), tracedSelfCrossing(40, 11)};
    std::vector<std::vector<Contour>> fresh(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        std::thread([&fresh, &shapes, i] { fresh[i] = Path::Boolean::normalize(shapes[i], 1e-9, {}); }).join();
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_TRUE(sameBits(Path::Boolean::normalize(shapes[i], 1e-9, {}), fresh[i]))
                << "shape " << i << ", round " << round;
        }
    }
}

TEST(BooleanNormalisation, JointsReturnToExactAxisCoordinates) {
    std::vector<Path::Subpath> const source{polygon({{0.1, 0.3}, {2.7, 0.3}, {2.7, 1.9}, {0.1, 1.9}})};
    std::vector<Path::PathInput> const inputs{Path::PathInput(source)};
    auto [contours, report] = Path::resolve(inputs[0], 0, Path::ResolveOptions{});
    ASSERT_EQ(contours.size(), 1u);
    // Disturb every joint by a few units in the last place.
    for (std::size_t i = 0; i < contours[0].edges.size(); ++i) {
        Point const p = contours[0].edges[i].curve.start() + Point{3e-16, -2e-16};
        contours[0].edges[i].curve.points[0] = p;
        contours[0].edges[(i + 3) % 4].curve.end() = p;
    }
    std::vector<Contour> const out = Path::Boolean::normalize(contours, 1e-9, inputs);
    ASSERT_EQ(out.size(), 1u);
    for (Edge const& e : out[0].edges) {
        for (Point const& p : {e.curve.start(), e.curve.end()}) {
            EXPECT_TRUE(p[0] == 0.1 || p[0] == 2.7) << p[0];
            EXPECT_TRUE(p[1] == 0.3 || p[1] == 1.9) << p[1];
        }
    }
}

// Every joint moved off its place, the end before it otherwise than the start
// after it: each comes back to the start after it, bit for bit, but on an
// axis that a source side holds exactly, where it takes that coordinate. Once
// with no side on an axis, once with one level side.
TEST(BooleanNormalisation, JointsTakeTheNextStartUnlessASourceHoldsTheAxis) {
    struct Case {
        std::vector<Point> corners;
        char const* what;
    };
    Case const cases[] = {
        {{{0.1, 0.3}, {2.7, 0.5}, {2.3, 1.9}, {0.4, 1.7}}, "no side on an axis"},
        {{{0.1, 0.3}, {2.7, 0.3}, {2.3, 1.9}, {0.4, 1.7}}, "a level first side"},
    };
    for (Case const& c : cases) {
        std::vector<Path::Subpath> const source{polygon(c.corners)};
        std::vector<Path::PathInput> const inputs{Path::PathInput(source)};
        auto [contours, report] = Path::resolve(inputs[0], 0, Path::ResolveOptions{});
        ASSERT_EQ(contours.size(), 1u) << c.what;
        std::vector<Edge>& edges = contours[0].edges;
        ASSERT_EQ(edges.size(), 4u) << c.what;
        for (std::size_t i = 0; i < 4; ++i) {
            double const k = static_cast<double>(i + 1);
            edges[i].curve.points[0] += Point{3e-16 * k, -2e-16 * k};
            edges[(i + 3) % 4].curve.end() += Point{-5e-16 * k, 4e-16 * k};
        }
        std::vector<Point> starts;
        for (Edge const& e : edges) {
            starts.push_back(e.curve.start());
        }
        std::vector<Contour> const out = Path::Boolean::normalize(contours, 1e-9, inputs);
        ASSERT_EQ(out.size(), 1u) << c.what;
        ASSERT_EQ(out[0].edges.size(), 4u) << c.what;
        for (std::size_t i = 0; i < 4; ++i) {
            Edge const& e = out[0].edges[i];
            Edge const& next = out[0].edges[(i + 1) % 4];
            // The first side's ends keep its exact level where it has one.
            bool const onLevel = c.corners[0][1] == c.corners[1][1] && (i == 0 || i == 3);
            Point const expected{starts[(i + 1) % 4][0], onLevel ? c.corners[0][1] : starts[(i + 1) % 4][1]};
            EXPECT_EQ(std::bit_cast<std::uint64_t>(e.curve.end()[0]), std::bit_cast<std::uint64_t>(expected[0]))
                << c.what << " joint " << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(e.curve.end()[1]), std::bit_cast<std::uint64_t>(expected[1]))
                << c.what << " joint " << i;
            EXPECT_EQ(e.curve.end(), next.curve.start()) << c.what << " joint " << i;
        }
    }
}

TEST(BooleanNormalisation, CollinearLinesMergeUnlessTheSourceJoinsThem) {
    // The bottom side split at (1, 0): halves from two different operands merge.
    Contour mixed;
    mixed.closed = true;
    mixed.edges = {
        Edge{Curve::line({0, 0}, {1, 0}), Origin{0, 0, 1}, {0.5, 1}},
        Edge{Curve::line({1, 0}, {2, 0}), Origin{1, 0, 1}, {0, 0.5}},
        Edge{Curve::line({2, 0}, {2, 1}), Origin{}, {0, 1}},
        Edge{Curve::line({2, 1}, {0, 1}), Origin{}, {0, 1}},
        Edge{Curve::line({0, 1}, {0, 0}), Origin{}, {0, 1}},
    };
    std::vector<Contour> const merged = Path::Boolean::normalize({mixed}, 1e-9, {});
    ASSERT_EQ(merged.size(), 1u);
    ASSERT_EQ(merged[0].edges.size(), 4u);
    bool found = false;
    for (Edge const& e : merged[0].edges) {
        if (e.curve.start() == Point{0, 0} && e.curve.end() == Point{2, 0}) {
            found = true;
            EXPECT_FALSE(e.origin.hasSource());
            EXPECT_EQ(e.range, (Point{0, 1}));
        }
    }
    EXPECT_TRUE(found);
    // Two consecutive source segments along one line keep their shared vertex.
    std::vector<Path::Subpath> const source{polygon({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}})};
    std::vector<Path::PathInput> const inputs{Path::PathInput(source)};
    auto const [contours, report] = Path::resolve(inputs[0], 0, Path::ResolveOptions{});
    std::vector<Contour> const kept = Path::Boolean::normalize(contours, 1e-9, inputs);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].edges.size(), 5u);
}

// Polygons whose sides are cut into collinear pieces, the contour starting
// part way along a side (so that a run of pieces crosses its start): every
// side comes back as one line from corner to corner.
TEST(BooleanNormalisation, CollinearRunsMergeAcrossTheStart) {
    struct Case {
        std::vector<Point> corners; // counter-clockwise
        std::size_t cuts;           // pieces per side
        std::size_t start;          // the piece the contour starts at
    };
    Case const cases[] = {
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 3, 1},          // the first side's run crosses the start
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 5, 19},         // the run before the start ends the contour
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1, 0},          // nothing to merge
        {{{0, 0}, {6, 0}, {2, 5}}, 4, 2},                  // a triangle keeps three edges
        {{{0, 0}, {8, 0}, {8, 1}, {5, 3}, {0, 1}}, 2, 9},  // the last piece joins the first
        {{{0, 0}, {3, 0}, {3, 3}, {1, 3}, {0, 2}}, 7, 13}, // many pieces a side
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(testing::Message() << k.corners.size() << " corners, " << k.cuts << " cuts, start " << k.start);
        std::vector<Point> points;
        for (std::size_t i = 0; i < k.corners.size(); ++i) {
            Point const a = k.corners[i];
            Point const b = k.corners[(i + 1) % k.corners.size()];
            for (std::size_t j = 0; j < k.cuts; ++j) {
                // Pieces of unequal length.
                double const t = j == 0 ? 0.0 : (static_cast<double>(j) + 0.25) / static_cast<double>(k.cuts);
                points.push_back(a + (b - a) * t);
            }
        }
        std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(k.start % points.size()),
                    points.end());
        std::vector<Contour> const out = Path::Boolean::normalize({loose(points)}, 1e-9, {});
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].edges.size(), k.corners.size());
        for (Edge const& e : out[0].edges) {
            EXPECT_NE(std::find(k.corners.begin(), k.corners.end(), e.curve.start()), k.corners.end())
                << e.curve.start()[0] << ", " << e.curve.start()[1];
        }
    }
}

// Two lines u apart meeting at an angle just off straight: the far end lies
// `off` tolerances from the first line's line, along u's normal. They merge
// within the tolerance whatever u's direction, a diagonal one (whose length
// lies well above its largest coordinate) included.
TEST(BooleanNormalisation, NearlyCollinearLinesMergeWithinTheTolerance) {
    constexpr double tolerance = 1e-3;
    struct Case {
        Point u;
        double off;
        bool merges;
    };
    Case const cases[] = {
        {{1, 1}, 0.5, true},    {{1, 1}, 0.9, true},    {{1, 1}, 1.1, false},   {{1, 1}, 1.9, false},
        {{1, 1}, 3.0, false},   {{1, 1}, 40.0, false},  {{0.25, 1}, 0.9, true}, {{0.25, 1}, 1.1, false},
        {{1, 0.25}, 0.9, true}, {{1, 0.25}, 1.1, false}, {{-1, 1}, 0.9, true},  {{-1, 1}, 1.1, false},
        {{-1, 1}, 6.0, false},  {{1, 1}, 0.0, true},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(testing::Message() << "u " << k.u[0] << ", " << k.u[1] << " off " << k.off);
        double const length = std::hypot(k.u[0], k.u[1]);
        Point const normal{-k.u[1] / length, k.u[0] / length};
        Point const far = k.u * 2.0 + normal * (k.off * tolerance);
        // The far end, the middle and the origin, closed through a corner
        // away from the lines.
        Point const corner = Point{k.u[1], -k.u[0]} * 3.0;
        std::vector<Contour> const out = Path::Boolean::normalize({loose({{0, 0}, corner, far, k.u})}, tolerance, {});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].edges.size(), k.merges ? 3u : 4u);
    }
}

TEST(BooleanNormalisation, StartEdge) {
    // Without sources: the lowest-x, then lowest-y start point.
    Contour const c = loose({{3, 1}, {4, 2}, {1, 3}, {1, 2}, {2, 0}});
    std::vector<Contour> const out = Path::Boolean::normalize({c}, 1e-9, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].edges[0].curve.start(), (Point{1, 2}));
    // Operand 1 and operand 0 edges: the operand-0 edge that starts at the
    // smallest source vertex (segment 1 run backwards from its end: vertex 2)
    // comes first, before the one starting at vertex 3.
    Contour m;
    m.closed = true;
    m.edges = {
        Edge{Curve::line({0, 0}, {2, 0}), Origin{1, 0, 1}, {0, 1}},
        Edge{Curve::line({2, 0}, {2, 2}), Origin{0, 0, 3}, {0, 1}},   // vertex 3
        Edge{Curve::line({2, 2}, {0, 2}), Origin{0, 0, 1}, {1, 0}},   // vertex 2
        Edge{Curve::line({0, 2}, {0, 0}), Origin{0, 0, 2}, {0.5, 1}}, // inner start: no vertex
    };
    std::vector<Contour> const rotated = Path::Boolean::normalize({m}, 1e-9, {});
    ASSERT_EQ(rotated.size(), 1u);
    ASSERT_EQ(rotated[0].edges.size(), 4u);
    EXPECT_EQ(rotated[0].edges[0].origin, (Origin{0, 0, 1}));
    EXPECT_EQ(rotated[0].edges[1].origin, (Origin{0, 0, 2}));
}

} // namespace
