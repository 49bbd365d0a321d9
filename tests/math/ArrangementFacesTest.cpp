#include "TarvoCore/math/ArrangementFaces.hpp"

#include "TarvoCore/math/Resolution.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Arrangement = Path::Arrangement;
using Path::Contour;
using Path::FillRule;
using Path::Point;
using PathTest::polygon;

constexpr double tol = 1e-6;

Path::Subpath ccw(double x0, double y0, double x1, double y1) {
    return polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Path::Subpath cw(double x0, double y0, double x1, double y1) {
    return polygon({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

struct Arranged {
    std::vector<std::vector<Contour>> contours;
    std::vector<Arrangement::Input> inputs;
    Arrangement::Graph graph;
};

Arranged arrange(std::vector<std::vector<Path::Subpath>> const& operands, FillRule rule = FillRule::NonZero) {
    Arranged a;
    Path::Box box;
    for (auto const& o : operands) {
        a.contours.push_back(Path::contoursOf(o));
        for (Contour const& c : a.contours.back()) {
            box.unite(c.bounds());
        }
    }
    for (auto const& c : a.contours) {
        a.inputs.push_back(Arrangement::Input{&c, rule});
    }
    a.graph = Arrangement::build(a.inputs, Arrangement::Settings{box, tol});
    return a;
}

std::vector<bool> bits(std::initializer_list<bool> b) {
    return std::vector<bool>(b);
}

TEST(ArrangementFaces, CounterClockwiseSquare) {
    Arranged const a = arrange({{ccw(0, 0, 1, 1)}});
    Arrangement::Graph const& g = a.graph;
    ASSERT_EQ(g.cycles.size(), 2u);
    std::vector<double> areas{g.cycles[0].area, g.cycles[1].area};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], -1.0, 1e-15);
    EXPECT_NEAR(areas[1], 1.0, 1e-15);
    ASSERT_EQ(g.faces.size(), 2u);
    EXPECT_EQ(g.stats.faceCount, 2u);
    ASSERT_EQ(g.faces[0].holes.size(), 1u);
    EXPECT_LT(g.cycles[g.faces[0].holes[0]].area, 0.0);
    EXPECT_EQ(g.faces[1].windings, (std::vector<std::int32_t>{1}));
    EXPECT_NEAR(g.faces[1].area, 1.0, 1e-15);
    for (FillRule const rule : {FillRule::EvenOdd, FillRule::NonZero, FillRule::Positive}) {
        Arrangement::Input const input{&a.contours[0], rule};
        EXPECT_EQ(Arrangement::insideBits(g.faces[1], std::span(&input, 1)), bits({true}));
        EXPECT_EQ(Arrangement::insideBits(g.faces[0], std::span(&input, 1)), bits({false}));
    }
    Arrangement::Input const odd{&a.contours[0], static_cast<FillRule>(5)};
    EXPECT_EQ(Arrangement::insideBits(g.faces[1], std::span(&odd, 1)), bits({false}));
    EXPECT_EQ(g.stats.limitCount, 0u);
}

TEST(ArrangementFaces, ClockwiseSquareIsNotPositive) {
    Arranged const a = arrange({{cw(0, 0, 1, 1)}});
    ASSERT_EQ(a.graph.faces.size(), 2u);
    EXPECT_EQ(a.graph.faces[1].windings, (std::vector<std::int32_t>{-1}));
    struct Case {
        FillRule rule;
        bool inside;
    };
    Case const cases[] = {{FillRule::EvenOdd, true}, {FillRule::NonZero, true}, {FillRule::Positive, false}};
    for (Case const& c : cases) {
        Arrangement::Input const input{&a.contours[0], c.rule};
        EXPECT_EQ(Arrangement::insideBits(a.graph.faces[1], std::span(&input, 1)), bits({c.inside}));
    }
}

TEST(ArrangementFaces, NestedSquaresOfOneInput) {
    Arranged const a = arrange({{ccw(0, 0, 4, 4), ccw(1, 1, 2, 2)}});
    Arrangement::Graph const& g = a.graph;
    ASSERT_EQ(g.faces.size(), 3u);
    // Face order follows the cycles: find the outer and the inner face by area.
    std::size_t const outer = g.faces[1].area > g.faces[2].area ? 1 : 2;
    std::size_t const inner = 3 - outer;
    EXPECT_EQ(g.faces[outer].windings, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(g.faces[inner].windings, (std::vector<std::int32_t>{2}));
    ASSERT_EQ(g.faces[outer].holes.size(), 1u);
    EXPECT_NEAR(g.cycles[g.faces[outer].holes[0]].area, -1.0, 1e-15);
    EXPECT_EQ(g.faces[0].holes.size(), 1u);
    Arrangement::Input const evenOdd{&a.contours[0], FillRule::EvenOdd};
    EXPECT_EQ(Arrangement::insideBits(g.faces[inner], std::span(&evenOdd, 1)), bits({false}));
    EXPECT_EQ(Arrangement::insideBits(g.faces[inner], a.inputs), bits({true}));
}

TEST(ArrangementFaces, DisjointSquaresAreHolesOfTheUnboundedFace) {
    Arranged const a = arrange({{ccw(0, 0, 1, 1)}, {ccw(3, 0, 4, 1)}});
    ASSERT_EQ(a.graph.faces.size(), 3u);
    EXPECT_EQ(a.graph.faces[0].holes.size(), 2u);
    EXPECT_EQ(a.graph.faces[1].windings.size(), 2u);
    EXPECT_EQ(Arrangement::insideBits(a.graph.faces[1], a.inputs), bits({true, false}));
    EXPECT_EQ(Arrangement::insideBits(a.graph.faces[2], a.inputs), bits({false, true}));
}

// Islands in a lake: a frame of one input holding `islands` squares in a
// row, each holding a smaller square, besides squares of a second input
// outside the frame, one of them holding a square of the first. Every
// piece's outer boundary is a hole, to be placed in the smallest face
// around it of another piece: the inner squares in their islands, the
// islands in the frame, the first input's square in the second's, the
// frame and the outside squares in the unbounded face. From a few holes to
// many (where the faces are found through an index of their boxes rather
// than read in turn), the windings say where each hole went (a hole placed
// in the wrong face takes that face's windings to the faces inside it).
TEST(ArrangementFaces, HolesGoToTheSmallestFaceAroundThemOfAnotherPiece) {
    for (int const islands : {0, 1, 2, 6, 7, 20}) {
        SCOPED_TRACE(islands);
        double const right = 4.0 * islands + 2.0;
        std::vector<Path::Subpath> lake{ccw(0, 0, right, 6), ccw(right + 2.0, 1, right + 3.0, 2)};
        for (int i = 0; i < islands; ++i) {
            double const x = 4.0 * i + 1.0;
            lake.push_back(ccw(x, 1, x + 3.0, 5));
            lake.push_back(cw(x + 1.0, 2, x + 2.0, 4));
        }
        std::vector<Path::Subpath> const outside{ccw(right + 1.0, 0, right + 4.0, 3), ccw(-2, 0, -1, 1)};
        Arranged const a = arrange({lake, outside});
        Arrangement::Graph const& g = a.graph;
        ASSERT_EQ(g.faces.size(), static_cast<std::size_t>(5 + 2 * islands));
        // Each bounded face by its outline's area (and, for the unit
        // squares, its windings).
        std::size_t frames = 0;
        std::size_t inIslands = 0;
        std::size_t units = 0;
        for (std::size_t f = 1; f < g.faces.size(); ++f) {
            double const area = g.faces[f].area;
            std::vector<std::int32_t> expected;
            if (std::fabs(area - 6.0 * right) < 1e-9) {
                expected = {1, 0};
                ++frames;
                EXPECT_EQ(g.faces[f].holes.size(), static_cast<std::size_t>(islands));
            } else if (std::fabs(area - 12.0) < 1e-9) {
                expected = {2, 0};
                ++inIslands;
                ASSERT_EQ(g.faces[f].holes.size(), 1u);
                EXPECT_NEAR(g.cycles[g.faces[f].holes[0]].area, -2.0, 1e-12);
            } else if (std::fabs(area - 9.0) < 1e-9) {
                expected = {0, 1};
                ASSERT_EQ(g.faces[f].holes.size(), 1u);
                EXPECT_NEAR(g.cycles[g.faces[f].holes[0]].area, -1.0, 1e-12);
            } else if (std::fabs(area - 2.0) < 1e-9) {
                expected = {1, 0};
                EXPECT_TRUE(g.faces[f].holes.empty());
            } else {
                ASSERT_NEAR(area, 1.0, 1e-12);
                // The square left of the frame, or the first input's inside
                // the second's.
                auto const outer = static_cast<std::size_t>(g.faces[f].outerCycle);
                bool const left = g.vertices[g.originOf(g.cycles[outer].halfEdge)][0] < 0.0;
                expected = left ? std::vector<std::int32_t>{0, 1} : std::vector<std::int32_t>{1, 1};
                ++units;
                EXPECT_TRUE(g.faces[f].holes.empty());
            }
            EXPECT_EQ(g.faces[f].windings, expected) << "face " << f << " of area " << area;
        }
        EXPECT_EQ(frames, 1u);
        EXPECT_EQ(inIslands, static_cast<std::size_t>(islands));
        EXPECT_EQ(units, 2u);
        EXPECT_EQ(g.faces[0].holes.size(), 3u);
        EXPECT_EQ(g.stats.limitCount, 0u);
    }
}

// Fans of triangles on (0, 0) in several inputs: up to four triangles give
// the vertex up to eight rays, five give ten. Every pair of rays lies at
// least 0.02 apart, so the rays leave in the order of their angles from −π,
// with a direction along −x coming first (y = −0) or last (y = +0).
TEST(ArrangementFaces, ManyEdgesLeaveAVertexInTheOrderOfTheirAngles) {
    std::vector<std::vector<Point>> fans = {
        {{1, 0}, {0, 1}, {-1, -0.0}, {0, -1}},
        {{1, 0}, {0, 1}, {-1, 0.0}, {0, -1}},
        {{-1, -0.0}, {0.5, 1}, {1, -0.0}, {-0.5, -1}, {-1, 1}, {1, -1}},
        {{-1, 1e-300}, {1, -2}, {-1, -0.5}, {1, 2}, {0, 1}, {0.2, -1}, {0.9, 0.1}, {-0.3, 1}},
        {{-1, 0.0}, {1, 0.0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {2, 1}, {-2, -1}},
    };
    std::uint64_t seed = 777;
    auto const next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) * 0x1p-53 * 2.0 - 1.0;
    };
    auto const apart = [](std::vector<Point> const& rays) {
        for (std::size_t i = 0; i < rays.size(); ++i) {
            for (std::size_t j = i + 1; j < rays.size(); ++j) {
                double const cross = rays[i][0] * rays[j][1] - rays[i][1] * rays[j][0];
                double const dot = rays[i][0] * rays[j][0] + rays[i][1] * rays[j][1];
                if (std::fabs(std::atan2(cross, dot)) < 0.02) {
                    return false;
                }
            }
        }
        return true;
    };
    while (fans.size() < 400) {
        std::vector<Point> rays;
        std::size_t const count = 4 + 2 * (fans.size() % 4);
        for (std::size_t k = 0; k < count; ++k) {
            rays.push_back(Point{next(), next()});
        }
        if (apart(rays)) {
            fans.push_back(rays);
        }
    }
    for (std::vector<Point> const& rays : fans) {
        ASSERT_TRUE(apart(rays));
        std::vector<std::vector<Path::Subpath>> triangles;
        for (std::size_t k = 0; k + 1 < rays.size(); k += 2) {
            triangles.push_back({polygon({{0, 0}, rays[k], rays[k + 1]})});
        }
        Arranged const a = arrange(triangles);
        Arrangement::Graph const& g = a.graph;
        auto const v = static_cast<std::size_t>(std::find(g.vertices.begin(), g.vertices.end(), Point{0, 0}) -
                                                g.vertices.begin());
        ASSERT_LT(v, g.vertices.size());
        std::vector<std::uint32_t> const& leaving = g.outgoing[v];
        ASSERT_EQ(leaving.size(), rays.size());
        std::vector<double> angles;
        for (std::uint32_t const h : leaving) {
            Path::Curve const c = g.edgeOf(h).curve;
            Point const d = c.end() - c.start();
            angles.push_back(std::atan2(d[1], d[0]));
        }
        EXPECT_TRUE(std::is_sorted(angles.begin(), angles.end())) << "fan of " << rays.size() << " rays, first ("
                                                                  << rays[0][0] << ", " << rays[0][1] << ")";
    }
}

TEST(ArrangementFaces, TwoEdgesLeaveAVertexInTheOrderOfTheirAnglesFromMinusPi) {
    // Triangles on (0, 0): a direction along −x with y = −0 has the angle
    // −π and comes first, with y = +0 the angle π and comes last.
    struct Case {
        Point a;
        Point b;
    };
    std::vector<Case> cases = {
        {{1, 0}, {0, 1}},         {{-1, -0.0}, {0, 1}},      {{-1, 0.0}, {0, 1}}, {{-1, -0.0}, {0, -1}},
        {{-1, 0.0}, {0, -1}},     {{0.3, -1}, {-0.2, -1}},   {{1, -0.0}, {-1, 1}}, {{1, -0.0}, {-1, -1}},
        {{-1, 1e-300}, {1, -2}},  {{-1, -1e-300}, {1, 2}},
    };
    std::uint64_t seed = 12345;
    auto const next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) * 0x1p-53 * 2.0 - 1.0;
    };
    for (int i = 0; i < 300; ++i) {
        cases.push_back(Case{{next(), next()}, {next(), next()}});
    }
    for (Case const& c : cases) {
        if (std::fabs(c.a[0] * c.b[1] - c.a[1] * c.b[0]) < 1e-3) {
            continue;
        }
        Arranged const a = arrange({{polygon({{0, 0}, c.a, c.b})}});
        Arrangement::Graph const& g = a.graph;
        ASSERT_EQ(g.vertices.size(), 3u);
        for (auto const& list : g.outgoing) {
            ASSERT_EQ(list.size(), 2u);
            Point const d0 = g.edgeOf(list[0]).curve.startTangent();
            Point const d1 = g.edgeOf(list[1]).curve.startTangent();
            if (std::fabs(d0[0] * d1[1] - d0[1] * d1[0]) < 0.01 && d0[0] * d1[0] + d0[1] * d1[1] > 0.0) {
                continue; // a corner sharper than 0.01
            }
            EXPECT_LT(std::atan2(d0[1], d0[0]), std::atan2(d1[1], d1[0]))
                << "triangle (0, 0), (" << c.a[0] << ", " << c.a[1] << "), (" << c.b[0] << ", " << c.b[1] << ")";
        }
    }
}

TEST(ArrangementFaces, TangentEdgesAreOrderedByWhereTheyLeave) {
    // A line and a parabola both leave (0, 0) along +x; the parabola bends
    // up, so counter-clockwise it comes after the line.
    Path::Subpath s;
    s.moveTo({0, 0});
    s.lineTo({2, 0});
    s.lineTo({2, 1});
    Point const q[] = {{1, 0}, {0, 0}};
    s.curveTo(q, 'Q');
    s.close();
    Arranged const a = arrange({{s}});
    Arrangement::Graph const& g = a.graph;
    auto const v = static_cast<std::uint32_t>(
        std::find(g.vertices.begin(), g.vertices.end(), Point{0, 0}) - g.vertices.begin());
    ASSERT_LT(v, g.vertices.size());
    ASSERT_EQ(g.outgoing[v].size(), 2u);
    Path::Edge const first = g.edgeOf(g.outgoing[v][0]);
    Path::Edge const second = g.edgeOf(g.outgoing[v][1]);
    EXPECT_EQ(first.curve.degree, 1);
    EXPECT_EQ(second.curve.degree, 2);
    // The sliver between them is a face of winding 1.
    ASSERT_EQ(g.faces.size(), 2u);
    EXPECT_EQ(g.faces[1].windings, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(g.stats.limitCount, 0u);
}

TEST(ArrangementFaces, ChainsFollowTheBoundaryOfOneFace) {
    // A square with a square hole (clockwise inner): the face between has
    // winding 1; its boundary is two cycles.
    Arranged const a = arrange({{ccw(0, 0, 4, 4), cw(1, 1, 3, 3)}});
    Arrangement::Graph const& g = a.graph;
    std::vector<bool> selected(g.halfEdgeCount(), false);
    for (std::uint32_t h = 0; h < selected.size(); ++h) {
        auto const f = g.faceOf(h);
        selected[h] = g.faces[static_cast<std::size_t>(f)].windings[0] == 1 &&
                      g.faces[static_cast<std::size_t>(g.faceOf(h ^ 1u))].windings[0] != 1;
    }
    std::vector<Arrangement::Chain> const chains = Arrangement::chain(g, selected);
    ASSERT_EQ(chains.size(), 2u);
    double total = 0.0;
    for (auto const& c : chains) {
        EXPECT_TRUE(c.contour.closed);
        EXPECT_EQ(c.contour.edges.size(), 4u);
        for (std::size_t i = 0; i < c.contour.edges.size(); ++i) {
            EXPECT_EQ(c.contour.edges[i].curve.end(), c.contour.edges[(i + 1) % 4].curve.start());
        }
        total += c.contour.area();
    }
    EXPECT_NEAR(total, 16.0 - 4.0, 1e-12);
    // A half-edge selection of nothing chains nothing.
    EXPECT_TRUE(Arrangement::chain(g, {}).empty());
}

// Chains turn at every vertex to the first selected half-edge clockwise:
// where the graph keeps its successors they are tried first, and the
// chains must be those of the same graph without them, where turns pass
// over unselected half-edges (crossings of overlapping squares, a star's
// self-crossings, a square touching another at a corner).
TEST(ArrangementFaces, ChainsAreTheSameWithAndWithoutSuccessors) {
    struct Case {
        char const* name;
        std::vector<std::vector<Path::Subpath>> operands;
        FillRule rule;
    };
    std::vector<Case> const cases{
        {"overlapping squares", {{ccw(0, 0, 2, 2)}, {ccw(1, 1, 3, 3)}}, FillRule::NonZero},
        {"star", {{polygon({{0, 0}, {4, 3}, {-1, 3}, {3, 0}, {1.5, 4}})}}, FillRule::EvenOdd},
        {"star wound", {{polygon({{0, 0}, {4, 3}, {-1, 3}, {3, 0}, {1.5, 4}})}}, FillRule::NonZero},
        {"corner to corner", {{ccw(0, 0, 1, 1), ccw(1, 1, 2, 2)}}, FillRule::NonZero},
        {"square with hole and crossing bar", {{ccw(0, 0, 4, 4), cw(1, 1, 3, 3)}, {ccw(-1, 1.5, 5, 2.5)}},
         FillRule::NonZero},
    };
    for (Case const& c : cases) {
        Arranged const a = arrange(c.operands, c.rule);
        Arrangement::Graph const& g = a.graph;
        ASSERT_EQ(g.next.size(), g.halfEdgeCount()) << c.name;
        Arrangement::Graph bare = g;
        bare.next.clear();
        std::size_t const n = g.halfEdgeCount();
        // Boundaries of the first input, of any input, and between any two
        // faces.
        std::vector<std::vector<bool>> selections(3, std::vector<bool>(n, false));
        for (std::uint32_t h = 0; h < n; ++h) {
            auto const in = Arrangement::insideBits(g.faces[static_cast<std::size_t>(g.faceOf(h))], a.inputs);
            auto const out = Arrangement::insideBits(g.faces[static_cast<std::size_t>(g.faceOf(h ^ 1u))], a.inputs);
            bool const anyIn = std::find(in.begin(), in.end(), true) != in.end();
            bool const anyOut = std::find(out.begin(), out.end(), true) != out.end();
            selections[0][h] = in[0] && !out[0];
            selections[1][h] = anyIn && !anyOut;
            selections[2][h] = g.faceOf(h) != g.faceOf(h ^ 1u);
        }
        for (std::vector<bool> const& selected : selections) {
            std::vector<Arrangement::Chain> const with = Arrangement::chain(g, selected);
            std::vector<Arrangement::Chain> const without = Arrangement::chain(bare, selected);
            ASSERT_EQ(with.size(), without.size()) << c.name;
            for (std::size_t k = 0; k < with.size(); ++k) {
                EXPECT_EQ(with[k].halfEdge, without[k].halfEdge) << c.name;
                EXPECT_EQ(with[k].contour.edges, without[k].contour.edges) << c.name;
            }
        }
    }
}

// Many separate outlines of different sizes, one with a hole and one with an
// island in the hole: every chain is its own closed contour, starts with its
// first half-edge, and the chains together hold each selected half-edge once.
TEST(ArrangementFaces, ChainsOfManyContoursKeepTheirOwnEdges) {
    std::vector<Path::Subpath> outlines;
    for (int k = 0; k < 40; ++k) {
        double const x = 3.0 * (k % 8);
        double const y = 3.0 * (k / 8);
        if (k % 3 == 0) {
            outlines.push_back(polygon({{x, y}, {x + 1, y}, {x, y + 1}}));
        } else if (k % 3 == 1) {
            outlines.push_back(ccw(x, y, x + 2, y + 1));
        } else {
            outlines.push_back(polygon({{x, y}, {x + 2, y}, {x + 2.5, y + 1}, {x + 1, y + 2}, {x - 0.5, y + 1}}));
        }
    }
    outlines.push_back(ccw(-20, -20, -10, -10));
    outlines.push_back(cw(-18, -18, -12, -12));
    outlines.push_back(ccw(-16, -16, -14, -14));
    Arranged const a = arrange({outlines}, FillRule::EvenOdd);
    Arrangement::Graph const& g = a.graph;
    std::vector<bool> selected(g.halfEdgeCount(), false);
    std::size_t count = 0;
    for (std::uint32_t h = 0; h < selected.size(); ++h) {
        bool const in = Arrangement::insideBits(g.faces[static_cast<std::size_t>(g.faceOf(h))], a.inputs)[0];
        bool const out = Arrangement::insideBits(g.faces[static_cast<std::size_t>(g.faceOf(h ^ 1u))], a.inputs)[0];
        selected[h] = in && !out;
        count += selected[h] ? 1 : 0;
    }
    std::vector<Arrangement::Chain> const chains = Arrangement::chain(g, selected);
    ASSERT_EQ(chains.size(), outlines.size());
    std::size_t edges = 0;
    double total = 0.0;
    for (Arrangement::Chain const& c : chains) {
        ASSERT_FALSE(c.contour.edges.empty());
        EXPECT_TRUE(c.contour.closed);
        EXPECT_EQ(c.contour.edges.front(), g.edgeOf(c.halfEdge));
        std::size_t const n = c.contour.edges.size();
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(c.contour.edges[i].curve.end(), c.contour.edges[(i + 1) % n].curve.start());
        }
        edges += n;
        total += c.contour.area();
    }
    EXPECT_EQ(edges, count);
    // 14 triangles of 1/2, 13 rectangles of 2 and 13 pentagons of 4, and
    // 100 − 36 + 4 for the square, its hole and the island.
    EXPECT_NEAR(total, 14 * 0.5 + 13 * 2.0 + 13 * 4.0 + 100.0 - 36.0 + 4.0, 1e-9);
}

TEST(ArrangementFaces, CycleContourReversesOddHalfEdges) {
    Arranged const a = arrange({{ccw(0, 0, 1, 1)}});
    Arrangement::Graph const& g = a.graph;
    for (std::uint32_t c = 0; c < g.cycles.size(); ++c) {
        Contour const k = g.cycleContour(c);
        EXPECT_TRUE(k.closed);
        EXPECT_NEAR(k.area(), g.cycles[c].area, 1e-15);
        std::vector<std::uint32_t> const hs = g.cycleHalfEdges(c);
        ASSERT_EQ(hs.size(), 4u);
        for (std::size_t i = 0; i < hs.size(); ++i) {
            Arrangement::GraphEdge const& e = g.edges[hs[i] / 2];
            bool const odd = (hs[i] & 1u) != 0;
            EXPECT_EQ(k.edges[i].curve.start(), odd ? e.curve.end() : e.curve.start());
            EXPECT_EQ(k.edges[i].range[0], odd ? e.range[1] : e.range[0]);
            EXPECT_EQ(k.edges[i].origin, e.origin);
        }
    }
    EXPECT_TRUE(g.cycleHalfEdges(99).empty());
}

TEST(ArrangementFaces, ExitPoint) {
    struct Case {
        Path::Curve curve;
        Point centre;
        double radius;
        Point expected;
    };
    Case const cases[] = {
        {Path::Curve::line({0, 0}, {4, 0}), {0, 0}, 1.0, {1, 0}},
        {Path::Curve::line({0, 0}, {0, -4}), {0, 0}, 2.5, {0, -2.5}},
        {Path::Curve::line({0, 0}, {1, 1}), {0, 0}, 5.0, {1, 1}}, // never leaves: the end
    };
    for (Case const& c : cases) {
        Point const e = Arrangement::exitPoint(c.curve, c.centre, c.radius);
        EXPECT_NEAR(e[0], c.expected[0], 1e-14);
        EXPECT_NEAR(e[1], c.expected[1], 1e-14);
    }
}

TEST(ArrangementFaces, DivideTwoOverlappingSquares) {
    Arranged const a = arrange({{ccw(0, 0, 2, 2)}, {ccw(1, 1, 3, 3)}});
    Arrangement::DivideResult const d = Arrangement::divideFaces(a.graph, a.inputs);
    ASSERT_EQ(d.regions.size(), 3u);
    int both = 0;
    for (auto const& r : d.regions) {
        ASSERT_EQ(r.contours.size(), 1u);
        double const area = r.contours[0].area();
        if (r.inside == bits({true, true})) {
            ++both;
            EXPECT_NEAR(area, 1.0, 1e-12);
        } else {
            EXPECT_NEAR(area, 3.0, 1e-12);
        }
    }
    EXPECT_EQ(both, 1);
    EXPECT_EQ(d.stats, a.graph.stats);
}

} // namespace
