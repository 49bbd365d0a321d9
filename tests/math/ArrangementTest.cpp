#include "TarvoCore/math/Arrangement.hpp"
#include "TarvoCore/math/ArrangementBuilder.hpp"

#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <latch>
#include <limits>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Arrangement = Path::Arrangement;
using Path::Contour;
using Path::Point;
using PathTest::polygon;

constexpr double tol = 1e-6;

// Counter-clockwise square.
std::vector<Contour> square(double x0, double y0, double x1, double y1) {
    return Path::contoursOf({polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})});
}

Arrangement::Graph arrange(std::vector<std::vector<Contour>> const& contours, double tolerance = tol) {
    std::vector<Arrangement::Input> inputs;
    Path::Box box;
    for (auto const& c : contours) {
        inputs.push_back(Arrangement::Input{&c, Path::FillRule::NonZero});
        for (Contour const& k : c) {
            box.unite(k.bounds());
        }
    }
    Arrangement::Settings settings;
    if (!box.empty()) {
        settings.bounds = box;
    }
    settings.tolerance = tolerance;
    return Arrangement::build(inputs, settings);
}

std::vector<std::size_t> degrees(Arrangement::Graph const& g) {
    std::vector<std::size_t> d(g.vertices.size(), 0);
    for (auto const& e : g.edges) {
        ++d[e.from];
        ++d[e.to];
    }
    return d;
}

TEST(Arrangement, NothingGivesOnlyTheUnboundedFace) {
    Arrangement::Graph const none = arrange({});
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_TRUE(none.edges.empty());
    ASSERT_EQ(none.faces.size(), 1u);
    EXPECT_EQ(none.faces[0].outerCycle, -1);
    Arrangement::Graph const empty = arrange({{}, {Contour{}}});
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_EQ(empty.faces.size(), 1u);
    EXPECT_EQ(empty.inputCount, 2u);
    EXPECT_EQ(empty.stats.faceCount, 1u);
    Arrangement::Input const unset[] = {Arrangement::Input{}};
    Arrangement::Graph const nothing = Arrangement::build(unset, Arrangement::Settings{});
    EXPECT_TRUE(nothing.edges.empty());
    ASSERT_EQ(nothing.faces.size(), 1u);
    EXPECT_EQ(nothing.faces[0].windings, (std::vector<std::int32_t>{0}));
}

TEST(Arrangement, SquareGivesOneVertexPerCorner) {
    Arrangement::Graph const g = arrange({square(0, 0, 1, 1)});
    EXPECT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.edges.size(), 4u);
    EXPECT_EQ(g.stats.vertexCount, 4u);
    EXPECT_EQ(g.stats.edgeCount, 4u);
    EXPECT_EQ(g.stats.crossingCount, 0u);
    for (std::size_t i = 0; i < g.edges.size(); ++i) {
        auto const& e = g.edges[i];
        ASSERT_EQ(g.ownersOf(i).size(), 1u);
        EXPECT_EQ(g.ownersOf(i)[0], (Arrangement::Owner{0, 1}));
        EXPECT_TRUE(std::ranges::equal(g.windingsOf(i), std::vector<std::int32_t>{1}));
        EXPECT_EQ(e.curve.start(), g.vertices[e.from]);
        EXPECT_EQ(e.curve.end(), g.vertices[e.to]);
    }
}

TEST(Arrangement, SquaresOverlappingAtACornerCrossTwice) {
    Arrangement::Graph const g = arrange({square(0, 0, 2, 2), square(1, 1, 3, 3)});
    ASSERT_EQ(g.vertices.size(), 10u);
    std::vector<std::size_t> const d = degrees(g);
    EXPECT_EQ(std::count(d.begin(), d.end(), 2u), 8);
    EXPECT_EQ(std::count(d.begin(), d.end(), 4u), 2);
    ASSERT_EQ(g.crossings.size(), 2u);
    EXPECT_EQ(g.stats.crossingCount, 2u);
    for (auto const& c : g.crossings) {
        EXPECT_EQ(d[c.vertex], 4u);
        EXPECT_EQ(c.position, g.vertices[c.vertex]);
        bool const atTwoOne = c.position == Point{2, 1};
        bool const atOneTwo = c.position == Point{1, 2};
        EXPECT_TRUE(atTwoOne || atOneTwo) << c.position[0] << ',' << c.position[1];
        // The crossing lies halfway along the first square's side.
        EXPECT_EQ(c.rangeA[0], 0.5);
        EXPECT_EQ(c.rangeA[1], 0.5);
        EXPECT_EQ(c.rangeB[0], c.rangeB[1]);
    }
}

TEST(Arrangement, NearlyCoincidentSquaresShareTheirEdges) {
    Arrangement::Graph const g = arrange({square(0, 0, 1, 1), square(0.3 * tol, 0.2 * tol, 1 + 0.3 * tol, 1 + 0.2 * tol)});
    EXPECT_EQ(g.vertices.size(), 4u);
    ASSERT_EQ(g.edges.size(), 4u);
    EXPECT_NE(g.stats.overlapCount, 0u);
    for (std::size_t i = 0; i < g.edges.size(); ++i) {
        std::span<Arrangement::Owner const> const owners = g.ownersOf(i);
        ASSERT_EQ(owners.size(), 2u);
        EXPECT_NE(owners[0].input, owners[1].input);
        EXPECT_TRUE(std::ranges::equal(g.windingsOf(i), std::vector<std::int32_t>{1, 1}));
    }
    EXPECT_TRUE(g.ownersOf(g.edges.size()).empty());
    EXPECT_TRUE(g.windingsOf(g.edges.size()).empty());
    // Vertices sit at the first (pinned) corners.
    EXPECT_NE(std::find(g.vertices.begin(), g.vertices.end(), Point{1, 1}), g.vertices.end());
}

TEST(Arrangement, SharedSideIsOneEdgeWithOppositeCounts) {
    Arrangement::Graph const g = arrange({square(0, 0, 1, 1), square(1, 0, 2, 1)});
    EXPECT_EQ(g.vertices.size(), 6u);
    ASSERT_EQ(g.edges.size(), 7u);
    int shared = 0;
    for (std::size_t i = 0; i < g.edges.size(); ++i) {
        auto const& e = g.edges[i];
        std::span<Arrangement::Owner const> const owners = g.ownersOf(i);
        if (owners.size() == 2) {
            ++shared;
            EXPECT_EQ(owners[0].count, -owners[1].count);
            for (Arrangement::Owner const& o : owners) {
                EXPECT_EQ(g.windingsOf(i)[o.input], o.count);
            }
            EXPECT_EQ(e.curve.start()[0], 1.0);
            EXPECT_EQ(e.curve.end()[0], 1.0);
        }
    }
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(g.crossings.size(), 0u);
}

// Edges run along by several contours keep one run of owners each, in the
// order merged, beside edges with one owner, and windings that sum them.
TEST(Arrangement, StackedContoursGiveEachEdgeOneRunOfOwners) {
    std::vector<Contour> const unit = square(0, 0, 1, 1);
    std::vector<Contour> const wide = square(0, 0, 2, 1); // shares three sides with the unit square in part
    std::vector<Contour> const back{unit.front().reversed()};
    std::vector<Contour> twice = unit;
    twice.push_back(unit.front());
    struct Case {
        char const* name;
        std::vector<std::vector<Contour>> inputs;
        std::vector<std::int32_t> unitSide; // the windings across the unit square's left side
        std::size_t owners;                 // owners along that side
    };
    Case const cases[] = {
        {"three inputs", {unit, unit, unit}, {1, 1, 1}, 3},
        {"one input twice", {twice}, {2}, 2},
        {"a reversed copy", {unit, back}, {1, -1}, 2},
        {"a copy within one input and a reversed input", {twice, back}, {2, -1}, 3},
        {"a wider square", {unit, wide}, {1, 1}, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Arrangement::Graph const g = arrange(c.inputs);
        ASSERT_EQ(g.owners.size(), [&] {
            std::size_t n = 0;
            for (std::size_t i = 0; i < g.edges.size(); ++i) {
                n += g.ownersOf(i).size();
            }
            return n;
        }());
        bool sideFound = false;
        for (std::size_t i = 0; i < g.edges.size(); ++i) {
            auto const& e = g.edges[i];
            std::span<Arrangement::Owner const> const owners = g.ownersOf(i);
            std::span<std::int32_t const> const windings = g.windingsOf(i);
            ASSERT_FALSE(owners.empty());
            ASSERT_EQ(windings.size(), c.inputs.size());
            std::vector<std::int32_t> sum(c.inputs.size(), 0);
            for (Arrangement::Owner const& o : owners) {
                sum[o.input] += o.count;
            }
            EXPECT_TRUE(std::ranges::equal(windings, sum));
            // The kept edge's own owner comes first: an input's edge runs
            // forward along itself.
            EXPECT_EQ(owners[0].count, 1);
            if (e.curve.start()[0] == 0.0 && e.curve.end()[0] == 0.0) {
                sideFound = true;
                EXPECT_EQ(owners.size(), c.owners);
                std::vector<std::int32_t> across(windings.begin(), windings.end());
                // The unit square runs down its left side: from (0, 1) to (0, 0).
                if (e.curve.start()[1] < e.curve.end()[1]) {
                    for (std::int32_t& w : across) {
                        w = -w;
                    }
                }
                EXPECT_EQ(across, c.unitSide);
            }
        }
        EXPECT_TRUE(sideFound);
    }
}

TEST(Arrangement, VertexNearAnEdgeSplitsIt) {
    // The triangle's corner lies 1.5 tol below the square's top side.
    std::vector<Contour> const t = Path::contoursOf({polygon({{0.5, 1 - 1.5 * tol}, {0.7, 2}, {0.3, 2}})});
    Arrangement::Graph const g = arrange({square(0, 0, 1, 1), t});
    EXPECT_EQ(g.vertices.size(), 7u);
    EXPECT_EQ(g.edges.size(), 8u);
    std::vector<std::size_t> const d = degrees(g);
    EXPECT_EQ(std::count(d.begin(), d.end(), 4u), 1);
}

TEST(Arrangement, VerticesJoinedOrAddedLaterStillSplitTheEdgesTheyMeet) {
    // Zigzags along the long side of a triangle, a few tolerances across:
    // their short edges collapse, and moved edges meet again, only after
    // the first T-junction pass, putting vertices within the margin of
    // edges that found none in that pass. Every such edge must be split in
    // a later pass: no vertex of the graph stays within 2 tol of the inner
    // part of an edge, and the graph keeps its count of edges and faces.
    double const t = 1e-3;
    struct Case {
        std::vector<Point> zigzag; // closed by a corner at (0.9, 0.1)
        std::size_t vertices;
        std::size_t edges;
        std::size_t faces;
    };
    Case const cases[] = {
        {{{0.45907571952486753, 0.45524320999139306},
          {0.45684927704049616, 0.46213416961198628},
          {0.43875473725287212, 0.44297689285054148},
          {0.4442218914363954, 0.44292591599444714},
          {0.44974432855741842, 0.45321712982622631}},
         9, 11, 4},
        {{{0.46031769200099681, 0.45481338551264217},
          {0.45559515002113643, 0.46098205496420724},
          {0.43886666176523997, 0.44242016882069107},
          {0.46109224556346279, 0.45875986500061966},
          {0.4427442834654457, 0.4378715936214731}},
         9, 10, 3},
        {{{0.44106525197594232, 0.44355183892587563},
          {0.45286047955781955, 0.45812093376912649},
          {0.44443700055179297, 0.43927528885625639},
          {0.45644829190977887, 0.45870995201738329},
          {0.45337050778757132, 0.44997003800138918}},
         10, 11, 3},
        {{{0.44376703885997387, 0.4402762318413998},
          {0.45732082342110214, 0.45457585429431324},
          {0.44387731390699159, 0.4462180648257088},
          {0.45761283850831513, 0.45864932603615371},
          {0.43928770561038583, 0.44415164280625224}},
         9, 10, 3},
    };
    std::vector<Contour> const triangle = Path::contoursOf({polygon({{0, 0}, {1, 1}, {0, 1}})});
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        std::vector<Point> corners = cases[k].zigzag;
        corners.push_back(Point{0.9, 0.1});
        Arrangement::Graph const g = arrange({triangle, Path::contoursOf({polygon(corners)})}, t);
        EXPECT_EQ(g.stats.limitCount, 0u);
        EXPECT_EQ(g.vertices.size(), cases[k].vertices);
        EXPECT_EQ(g.edges.size(), cases[k].edges);
        EXPECT_EQ(g.faces.size(), cases[k].faces);
        for (std::size_t ei = 0; ei < g.edges.size(); ++ei) {
            Arrangement::GraphEdge const& e = g.edges[ei];
            for (std::uint32_t v = 0; v < g.vertices.size(); ++v) {
                if (v == e.from || v == e.to) {
                    continue;
                }
                auto const [at, d] = e.curve.nearest(g.vertices[v]);
                bool const inner = at > 1e-9 && at < 0.999999999;
                EXPECT_FALSE(inner && d <= 2 * t) << "vertex " << v << " lies " << d / t << " tol from edge " << ei;
            }
        }
    }
}

// A line followed by a curve of one contour, in both directions of travel.
std::vector<std::vector<Contour>> bothWays(Path::Subpath const& s) {
    std::vector<Contour> const forward = Path::contoursOf({s});
    return {forward, {forward.front().reversed()}};
}

TEST(Arrangement, CurvesMeetingALineAtItsEndCrossItOnlyWhereTheyComeBack) {
    // A quarter arc leaving the end of a line along it, as a round join
    // leaves an offset line: the two touch only at that end.
    Path::Subpath arc;
    arc.moveTo({0, 0});
    arc.lineTo({2, 0});
    double const k = 0.5522847498307936;
    Point const quarter[] = {{2 + k, 0}, {3, 1 - k}, {3, 1}};
    arc.curveTo(quarter, 'C');
    arc.lineTo({0, 1});
    arc.close();
    for (std::vector<Contour> const& c : bothWays(arc)) {
        Arrangement::Graph const g = arrange({c});
        EXPECT_EQ(g.vertices.size(), 4u);
        EXPECT_EQ(g.edges.size(), 4u);
        EXPECT_EQ(g.crossings.size(), 0u);
        ASSERT_EQ(g.faces.size(), 2u);
        EXPECT_NEAR(std::fabs(g.faces[1].area), 2.0 + std::numbers::pi / 4.0, 1e-3);
    }
    // A cubic, monotone in x and y, that leaves the end of a diagonal line
    // back above it and crosses it on the way down to (0.5, 0).
    Path::Subpath loop;
    loop.moveTo({0, 0});
    loop.lineTo({4, 4});
    Point const back[] = {{2, 3.9}, {1, 1.5}, {0.5, 0}};
    loop.curveTo(back, 'C');
    loop.close();
    for (std::vector<Contour> const& c : bothWays(loop)) {
        Arrangement::Graph const g = arrange({c});
        bool const split = std::any_of(g.vertices.begin(), g.vertices.end(), [](Point const& v) {
            return std::fabs(v[0] - v[1]) < 1e-6 && v[0] > 0.1 && v[0] < 3.9;
        });
        EXPECT_TRUE(split);
        EXPECT_EQ(g.crossings.size(), 1u);
        EXPECT_EQ(g.faces.size(), 3u);
    }
}

TEST(Arrangement, CurvesMeetingAtASharedEndCrossOnlyWhereTheyComeBack) {
    // Two quarter arcs of one circle meet tangentially at (0, 1): a circle
    // of four arcs keeps its four vertices and crosses nothing.
    Arrangement::Graph const circle = arrange({Path::contoursOf({PathTest::circle({0, 0}, 1)})});
    EXPECT_EQ(circle.vertices.size(), 4u);
    EXPECT_EQ(circle.edges.size(), 4u);
    EXPECT_EQ(circle.crossings.size(), 0u);
    ASSERT_EQ(circle.faces.size(), 2u);
    EXPECT_NEAR(std::fabs(circle.faces[1].area), std::numbers::pi, 1e-3);
    // A cubic coming into (0, 0) nearly along the one that leaves it, and
    // crossing it further out: the crossing is found either way round.
    Path::Subpath s;
    s.moveTo({1.5, 2});
    Point const in[] = {{1.4, 0.3}, {0.8, 0.1}, {0, 0}};
    s.curveTo(in, 'C');
    Point const out[] = {{1, 0.2}, {2, 0.8}, {3, 2}};
    s.curveTo(out, 'C');
    s.close();
    for (std::vector<Contour> const& c : bothWays(s)) {
        Arrangement::Graph const g = arrange({c});
        EXPECT_EQ(g.crossings.size(), 1u);
        EXPECT_EQ(g.vertices.size(), 4u);
    }
}

TEST(Arrangement, ShortEdgeCollapsesToItsPinnedEnd) {
    // A pentagon with one side of 2 tol: its ends merge into one vertex.
    std::vector<Contour> const c =
        Path::contoursOf({polygon({{0, 0}, {1, 0}, {1 + 2 * tol, 0}, {1, 1}, {0, 1}})});
    Arrangement::Graph const g = arrange({c});
    EXPECT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.edges.size(), 4u);
    EXPECT_NE(std::find(g.vertices.begin(), g.vertices.end(), Point{1, 0}), g.vertices.end());
}

TEST(Arrangement, ShortEdgesOfOnePassCollapseTogether) {
    // A run of short sides along the bottom of a unit square, after a short
    // side at its first corner: the run's ends collapse in one pass into the
    // run's first, pinned end. Taken a side at a time they would not: after
    // the first join the next piece spans 6 tol and stays.
    struct Case {
        char const* name;
        std::vector<Point> run; // from (1, 0), each step 3 tol to the right
        bool curved;            // the middle step a quadratic bulging by tol
    };
    Case const cases[] = {
        {"lines", {{1, 0}, {1 + 3 * tol, 0}, {1 + 6 * tol, 0}}, false},
        {"line, curve, line", {{1, 0}, {1 + 3 * tol, 0}, {1 + 6 * tol, 0}, {1 + 9 * tol, 0}}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Path::Subpath s;
        s.moveTo({0, 0});
        s.lineTo({3 * tol, 0});
        for (std::size_t k = 0; k < c.run.size(); ++k) {
            bool const middle = c.curved && k == 2;
            if (middle) {
                Point const q[] = {{c.run[k - 1][0] + 1.5 * tol, tol}, c.run[k]};
                s.curveTo(q, 'Q');
            } else {
                s.lineTo(c.run[k]);
            }
        }
        s.lineTo({1, 1});
        s.lineTo({0, 1});
        s.close();
        Arrangement::Graph const g = arrange({Path::contoursOf({s})});
        EXPECT_EQ(g.vertices.size(), 4u);
        EXPECT_EQ(g.edges.size(), 4u);
        for (Point const& corner : {Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}}) {
            EXPECT_NE(std::find(g.vertices.begin(), g.vertices.end(), corner), g.vertices.end());
        }
    }
}

TEST(Arrangement, TinySquareCollapsesIntoOneVertex) {
    Arrangement::Graph const g = arrange({square(0, 0, 0.5 * tol, 0.5 * tol)});
    EXPECT_EQ(g.vertices.size(), 1u);
    EXPECT_TRUE(g.edges.empty());
    EXPECT_EQ(g.faces.size(), 1u);
}

TEST(Arrangement, CurvesAreCutAtTheirExtrema) {
    // A cubic arch from (0,0) to (2,0) peaking at x = 1: one y-extremum.
    Path::Subpath s;
    s.moveTo({0, 0});
    Point const arch[] = {{0, 1}, {2, 1}, {2, 0}};
    s.curveTo(arch, 'C');
    s.close();
    Arrangement::Graph const g = arrange({Path::contoursOf({s})});
    ASSERT_EQ(g.edges.size(), 3u); // two halves of the arch and the closing line
    EXPECT_NE(std::find(g.vertices.begin(), g.vertices.end(), Point{1, 0.75}), g.vertices.end());
    // A quadratic whose x-extremum (t ≈ 0.99) lies 0.0198 from its end: cut
    // with a small tolerance, not once 4 tol exceeds that distance.
    Path::Subpath hook;
    hook.moveTo({0, 0});
    Point const q[] = {{2, 1}, {1.98, 0}};
    hook.curveTo(q, 'Q');
    hook.close();
    std::vector<Contour> const hooks = Path::contoursOf({hook});
    EXPECT_EQ(arrange({hooks}).edges.size(), 4u);
    EXPECT_EQ(arrange({hooks}, 0.01).edges.size(), 3u);
}

TEST(Arrangement, SharedCornersCrossOnlyWhenTheInputsAlternate) {
    // Touching at (1, 1) only: the marks around the vertex are A A B B.
    Arrangement::Graph const touch = arrange({square(0, 0, 1, 1), square(1, 1, 2, 2)});
    EXPECT_EQ(touch.vertices.size(), 7u);
    EXPECT_EQ(touch.crossings.size(), 0u);
    // Two bow-ties meeting at (1, 1): A's outline goes through the vertex
    // between B's edges, so the inputs alternate around it.
    std::vector<Contour> const a = Path::contoursOf({polygon({{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}})});
    std::vector<Contour> const b = Path::contoursOf({polygon({{0, 0.5}, {0, -0.5}, {1, 1}, {2, -0.5}, {2, 0.5}, {1, 1}})});
    Arrangement::Graph const cross = arrange({a, b});
    std::size_t atCentre = 0;
    for (auto const& c : cross.crossings) {
        atCentre += c.position == Point{1, 1};
    }
    EXPECT_EQ(atCentre, 1u);
}

TEST(Arrangement, NonFiniteInputGivesTheEmptyGraph) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Contour bad;
    bad.closed = true;
    bad.edges.push_back(Path::Edge{Path::Curve::line({0, 0}, {nan, 1}), Path::Origin{}, {0, 1}});
    bad.edges.push_back(Path::Edge{Path::Curve::line({nan, 1}, {0, 0}), Path::Origin{}, {0, 1}});
    Arrangement::Graph const g = arrange({square(0, 0, 1, 1), {bad}});
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_EQ(g.faces.size(), 1u);
    EXPECT_EQ(g.faces[0].windings.size(), 2u);
    Arrangement::Graph const h = arrange({square(0, 0, 1, 1)}, nan);
    EXPECT_TRUE(h.edges.empty());
}

TEST(Arrangement, FarOffCoordinatesWithATinyToleranceStaySound) {
    // 1e300 / 1e-300 cells would not fit any integer.
    Contour big;
    big.closed = true;
    Point const corners[] = {{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        big.edges.push_back(
            Path::Edge{Path::Curve::line(corners[i], corners[(i + 1) % 4]), Path::Origin{0, 0, i + 1}, {0, 1}});
    }
    Arrangement::Graph const g = arrange({{big}, square(0, 0, 1, 1)}, 1e-300);
    EXPECT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.edges.size(), 8u);
}

TEST(Arrangement, ZeroToleranceStillMergesEqualPoints) {
    // Many points, a tolerance of 0: equal points merge, the grid stays usable.
    std::vector<Contour> squares;
    for (int i = 0; i < 400; ++i) {
        double const x = 3.0 * (i % 20);
        double const y = 3.0 * (i / 20);
        for (Contour& c : square(x, y, x + 2, y + 2)) {
            squares.push_back(std::move(c));
        }
    }
    Arrangement::Graph const g = arrange({squares}, 0.0);
    EXPECT_EQ(g.vertices.size(), 1600u);
    EXPECT_EQ(g.edges.size(), 1600u);
    EXPECT_EQ(g.faces.size(), 401u);
    // Points spread over most of the double range.
    Contour wide;
    wide.closed = true;
    Point const corners[] = {{-1.5e308, -1.5e308}, {1.5e308, -1.5e308}, {1.5e308, 1.5e308}, {-1.5e308, 1.5e308}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        wide.edges.push_back(
            Path::Edge{Path::Curve::line(corners[i], corners[(i + 1) % 4]), Path::Origin{0, 0, i + 1}, {0, 1}});
    }
    Arrangement::Graph const h = arrange({{wide}}, 1.0);
    EXPECT_EQ(h.vertices.size(), 4u);
}

// Everything a build gives, as numbers: vertices, edges with their owners,
// successors, cycles, faces with their windings, crossings and counts.
std::vector<double> everything(Arrangement::Graph const& g) {
    std::vector<double> out;
    for (Point const& v : g.vertices) {
        out.insert(out.end(), {v[0], v[1]});
    }
    for (std::size_t e = 0; e < g.edges.size(); ++e) {
        Arrangement::GraphEdge const& edge = g.edges[e];
        out.insert(out.end(), {double(edge.from), double(edge.to), double(edge.curve.degree), edge.range[0],
                               edge.range[1], double(edge.origin.segment)});
        for (Point const& p : edge.curve.controls()) {
            out.insert(out.end(), {p[0], p[1]});
        }
        for (Arrangement::Owner const& o : g.ownersOf(e)) {
            out.insert(out.end(), {double(o.input), double(o.count)});
        }
        for (std::int32_t const w : g.windingsOf(e)) {
            out.push_back(w);
        }
    }
    out.insert(out.end(), g.next.begin(), g.next.end());
    out.push_back(double(g.outgoing.size()));
    for (std::vector<std::uint32_t> const& list : g.outgoing) {
        out.push_back(double(list.size()));
        out.insert(out.end(), list.begin(), list.end());
    }
    for (Arrangement::Cycle const& c : g.cycles) {
        out.insert(out.end(), {double(c.halfEdge), c.area, double(c.face)});
    }
    for (Arrangement::Face const& f : g.faces) {
        out.insert(out.end(), {double(f.outerCycle), f.area});
        out.insert(out.end(), f.holes.begin(), f.holes.end());
        out.insert(out.end(), f.windings.begin(), f.windings.end());
    }
    for (Arrangement::Crossing const& c : g.crossings) {
        out.insert(out.end(), {c.position[0], c.position[1], double(c.vertex), c.rangeA[0], c.rangeB[0]});
    }
    Arrangement::ArrangementStats const& s = g.stats;
    out.insert(out.end(), {double(s.crossingCount), double(s.overlapCount), double(s.limitCount),
                           double(s.vertexCount), double(s.edgeCount), double(s.faceCount)});
    return out;
}

// A hundred overlapping squares in rows, every third a little higher.
std::vector<Contour> overlappingSquares() {
    std::vector<Contour> squares;
    for (int i = 0; i < 100; ++i) {
        double const x = 1.5 * (i % 10);
        double const y = 1.5 * (i / 10) + 0.1 * (i % 3);
        for (Contour& c : square(x, y, x + 2, y + 2)) {
            squares.push_back(std::move(c));
        }
    }
    return squares;
}

TEST(Arrangement, BuildsGiveTheSameGraphWhateverRanBeforeThem) {
    // The builder keeps its working memory between builds on a thread, and
    // a recycled graph's: every build must come out as it would alone,
    // whichever builds ran before it, with or without their graphs handed
    // back.
    std::vector<Contour> const triangle = Path::contoursOf({polygon({{0.5, 1 - 1.5 * tol}, {0.7, 2}, {0.3, 2}})});
    std::vector<Contour> const zigzag = Path::contoursOf({polygon({{0.45907571952486753, 0.45524320999139306},
                                                                   {0.45684927704049616, 0.46213416961198628},
                                                                   {0.43875473725287212, 0.44297689285054148},
                                                                   {0.4442218914363954, 0.44292591599444714},
                                                                   {0.44974432855741842, 0.45321712982622631},
                                                                   {0.9, 0.1}})});
    std::vector<Contour> const slope = Path::contoursOf({polygon({{0, 0}, {1, 1}, {0, 1}})});
    std::vector<Contour> const squares = overlappingSquares();
    struct Case {
        std::vector<std::vector<Contour>> inputs;
        double tolerance;
    };
    Case const cases[] = {
        {{square(0, 0, 2, 2)}, std::numeric_limits<double>::quiet_NaN()},
        {{square(0, 0, 2, 2), square(1, 1, 3, 3)}, tol},
        {{square(0, 0, 1, 1), triangle}, tol},
        {{slope, zigzag}, 1e-3},
        {{squares}, tol},
        {{square(0, 0, 1, 1)}, tol},
    };
    std::size_t const count = std::size(cases);
    std::vector<std::vector<double>> first(count);
    for (std::size_t k = 0; k < count; ++k) {
        first[k] = everything(arrange(cases[k].inputs, cases[k].tolerance));
    }
    for (bool const handBack : {false, true}) {
        // In the other order, each after all the others.
        for (std::size_t k = count; k-- > 0;) {
            SCOPED_TRACE(k);
            SCOPED_TRACE(handBack);
            Arrangement::Graph g = arrange(cases[k].inputs, cases[k].tolerance);
            EXPECT_EQ(everything(g), first[k]);
            if (handBack) {
                Arrangement::recycle(std::move(g));
            }
        }
    }
}

// What `f` gives with the builder's shortcuts on this thread as given.
template <typename F> auto withShortcuts(Arrangement::Detail::Shortcuts const& taken, F const& f) {
    Arrangement::Detail::Shortcuts& shortcuts = Arrangement::Detail::threadShortcuts();
    Arrangement::Detail::Shortcuts const kept = shortcuts;
    shortcuts = taken;
    auto result = f();
    shortcuts = kept;
    return result;
}

// What `f` gives with every shortcut of the builder turned off on this thread.
template <typename F> auto withoutShortcuts(F const& f) {
    return withShortcuts(Arrangement::Detail::Shortcuts{false, false, false, false, false}, f);
}

// A closed n-gon whose radius waves round a circle.
std::vector<Point> wavyRing(std::size_t count, double radius, double amplitude, double waves, Point centre,
                            double phase = 0.0) {
    std::vector<Point> p;
    for (std::size_t i = 0; i < count; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        double const r = radius + amplitude * std::sin(waves * a + phase);
        p.push_back(centre + Point{r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

TEST(Arrangement, ShortcutsGiveWhatTheFullWorkGives) {
    // Rings laid over copies of themselves a few tolerances away: their
    // short edges collapse between T-junction passes, so that later passes
    // meet vertices joined, moved or added since the first. Every shortcut
    // must give the graph the full work gives, bit for bit.
    double const t = 1e-3;
    std::vector<Contour> const ring = Path::contoursOf({polygon(wavyRing(600, 10.0, 1.5, 37.0, {0.0, 0.0}))});
    std::vector<Contour> const near = Path::contoursOf({polygon(wavyRing(600, 10.0, 1.5, 37.0, {1.5 * t, 0.7 * t}))});
    std::vector<Contour> const turned = Path::contoursOf({polygon(wavyRing(601, 10.0 + 2.5 * t, 1.5, 37.0, {0.0, 0.0}))});
    std::vector<Contour> const coarse = Path::contoursOf({polygon(wavyRing(150, 10.0, 1.5, 37.0, {2.0 * t, -t}))});
    std::vector<Contour> const shifted = Path::contoursOf({polygon(wavyRing(600, 10.0, 1.5, 37.0, {0.0, 0.0}, 0.002))});
    std::vector<Contour> const slow = Path::contoursOf({polygon(wavyRing(500, 10.0, 1.5, 36.0, {0.0, 0.0}))});
    std::vector<Contour> const flat = Path::contoursOf({polygon(wavyRing(700, 10.0, 0.02, 37.0, {0.0, 0.0}))});
    // Around the ring, three thin triangles whose long sides cross one
    // another within a few tolerances of one spot: the crossings' short
    // edges collapse into clusters at the mean of their points, which
    // later passes meet at new positions.
    std::vector<Path::Subpath> bundles;
    for (int i = 0; i < 40; ++i) {
        double const a = 2.0 * std::numbers::pi * i / 40.0;
        Point const c{12.5 * std::cos(a), 12.5 * std::sin(a)};
        Point const through[] = {c, c + Point{2.0 * t, 0.5 * t}, c + Point{t, 2.5 * t}};
        for (int k = 0; k < 3; ++k) {
            double const b = a + k * std::numbers::pi / 3.0 + 0.1;
            Point const d{std::cos(b), std::sin(b)};
            Point const n{-d[1], d[0]};
            bundles.push_back(polygon({through[k] - d, through[k] + d, through[k] + n * 0.3}));
        }
    }
    std::vector<Contour> const crossings = Path::contoursOf(bundles);
    // Zigzags along the long side of a triangle (as in
    // VerticesJoinedOrAddedLaterStillSplitTheEdgesTheyMeet), beside the ring.
    std::vector<Contour> const slope = Path::contoursOf({polygon({{0, 0}, {1, 1}, {0, 1}})});
    std::vector<Contour> const zigzag = Path::contoursOf({polygon({{0.45907571952486753, 0.45524320999139306},
                                                                   {0.45684927704049616, 0.46213416961198628},
                                                                   {0.43875473725287212, 0.44297689285054148},
                                                                   {0.4442218914363954, 0.44292591599444714},
                                                                   {0.44974432855741842, 0.45321712982622631},
                                                                   {0.9, 0.1}})});
    std::vector<Contour> const zigzag2 = Path::contoursOf({polygon({{0.46031769200099681, 0.45481338551264217},
          {0.45559515002113643, 0.46098205496420724},
          {0.43886666176523997, 0.44242016882069107},
          {0.46109224556346279, 0.45875986500061966},
          {0.4427442834654457, 0.4378715936214731}, {0.9, 0.1}})});
    // Thin triangles whose long sides run between rows of small squares
    // crowded into a few coarse cells of a wide box, and are split by
    // squares beside them: straight edges through crowded cells, the first
    // of every pass, more of them than the coarse cells serve before the
    // fine grid is built.
    std::vector<Path::Subpath> rows;
    std::vector<Path::Subpath> gaps;
    for (int r = 0; r < 13; ++r) {
        double const y = 49.0 + 0.1 * r;
        for (int i = 0; i < 100; ++i) {
            double const x = 40.0 + 0.2 * i;
            rows.push_back(polygon({{x, y}, {x + 0.01, y}, {x + 0.01, y + 0.01}, {x, y + 0.01}}));
        }
        if (r < 12) {
            gaps.push_back(polygon({{39.0, y + 0.05}, {61.0, y + 0.05}, {50.0, y + 0.06}}));
            // Squares standing a tolerance and a half above the long side,
            // inside the triangle: their lower corners split that side.
            for (double const x : {45.0, 49.0, 52.0, 54.0}) {
                double const b = y + 0.05 + 1.5 * t;
                rows.push_back(polygon({{x, b}, {x + 0.002, b}, {x + 0.002, b + 0.002}, {x, b + 0.002}}));
            }
        }
    }
    rows.push_back(polygon({{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}));
    std::vector<Contour> const crowded = Path::contoursOf(rows);
    std::vector<Contour> const across = Path::contoursOf(gaps);
    struct Case {
        std::vector<std::vector<Contour>> inputs;
    };
    Case const cases[] = {
        {{across, crowded}},
        {{ring, crossings}},
        {{ring, slope, zigzag}},
        {{ring, slope, zigzag2}},
        {{ring, near, crossings}},
        {{ring, near}},
        {{ring, turned}},
        {{ring, near, turned}},
        {{ring, coarse}},
        {{ring, shifted}},
        {{ring, slow}},
        {{ring, flat}},
        {{ring, shifted, slow, flat}},
    };
    // Each shortcut also turned off alone, so that none hides another's fault.
    Arrangement::Detail::Shortcuts const alone[] = {
        {false, true, true, true, true}, {true, false, true, true, true}, {true, true, false, true, true},
        {true, true, true, false, true}, {true, true, true, true, false}};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        std::vector<double> const full =
            everything(withoutShortcuts([&] { return arrange(cases[k].inputs, t); }));
        EXPECT_EQ(everything(arrange(cases[k].inputs, t)), full);
        for (std::size_t a = 0; a < std::size(alone); ++a) {
            SCOPED_TRACE(a);
            EXPECT_EQ(everything(withShortcuts(alone[a], [&] { return arrange(cases[k].inputs, t); })), full);
        }
    }
}

// A region's subpaths and counts, every coordinate by its bits.
std::vector<std::uint64_t> bitsOf(Path::Boolean::Result const& r) {
    std::vector<std::uint64_t> out{r.subpaths.size(), r.outputSegments, r.crossingCount, r.overlapCount};
    for (Path::Subpath const& s : r.subpaths) {
        out.insert(out.end(), s.commands.begin(), s.commands.end());
        for (Path::PointRange const& range : s.segments) {
            out.insert(out.end(), {range.begin, range.end});
        }
        for (Point const& p : s.points) {
            out.insert(out.end(), {std::bit_cast<std::uint64_t>(p[0]), std::bit_cast<std::uint64_t>(p[1])});
        }
    }
    return out;
}

TEST(Arrangement, ShortcutsGiveTheOffsetsTheFullWorkGives) {
    // Two overlapping wavy outlines shrunk with round joins: their raw band
    // crosses itself thousands of times, collapses and splits over several
    // passes, and meets vertices at equal parameters on one edge, where the
    // order the vertices are found in shows in the result. And one wavy
    // outline grown with the angular joins, whose offset takes two fills.
    namespace Offset = TarvoCore::Foundation::Offset;
    struct Ring {
        std::size_t count;
        double radius;
        double amplitude;
        double waves;
        double phase;
        Point centre;
    };
    struct Case {
        std::vector<Ring> rings;
        double distance;
        Offset::Join join;
    };
    Case const cases[] = {
        {{{2826, 10.0, 0.25408973801693147, 18.0, 1.0725545357798709, {0.0, 0.0}},
          {1416, 6.0, 0.25408973801693147, 20.0, 1.0725545357798709, {8.0, 3.0}}},
         -1.5916922102281286,
         Offset::Join::Round},
        // A wavy 8000-gon grown with miters and bevels: at every trough the
        // band's pieces meet within a few tolerances, so that the band
        // alone fills with small holes inside the region and the band with
        // the region's outline answers, both through the arrangement.
        {{{8000, 10.0, 1.5, 37.0, 0.0, {0.0, 0.0}}}, 0.5, Offset::Join::Miter},
        {{{8000, 10.0, 1.5, 37.0, 0.0, {0.0, 0.0}}}, 0.5, Offset::Join::Bevel},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        Case const& c = cases[k];
        std::vector<Path::Subpath> outline;
        for (Ring const& r : c.rings) {
            outline.push_back(polygon(wavyRing(r.count, r.radius, r.amplitude, r.waves, r.centre, r.phase)));
        }
        Path::Boolean::Operand const region{Path::PathInput(outline), Path::FillRule::NonZero};
        auto const grown = [&] { return Offset::offset(region, c.distance, c.join, Offset::Options{}); };
        EXPECT_EQ(bitsOf(grown()), bitsOf(withoutShortcuts(grown)));
    }
}

TEST(Arrangement, KeptListsCountTogetherAcrossThreadsAndLeaveWithTheirThread) {
    // Each thread keeps its working lists after a build; what all threads
    // keep is counted against one bound, and a thread's share is given back
    // when the thread ends.
    std::vector<Contour> const squares = overlappingSquares();
    std::size_t const before = Arrangement::Detail::keptBytesAcrossThreads();
    constexpr int threads = 6;
    std::latch built(threads);
    std::latch release(1);
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        running.emplace_back([&] {
            (void)arrange({squares});
            built.count_down();
            release.wait();
        });
    }
    built.wait();
    std::size_t const held = Arrangement::Detail::keptBytesAcrossThreads();
    EXPECT_GT(held, before);
    EXPECT_LE(held, std::size_t{96} << 20);
    release.count_down();
    for (std::thread& t : running) {
        t.join();
    }
    EXPECT_EQ(Arrangement::Detail::keptBytesAcrossThreads(), before);
}

} // namespace
