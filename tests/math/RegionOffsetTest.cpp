#include "TarvoCore/math/RegionOffset.hpp"

#include "TarvoCore/math/ContourOffset.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
namespace Boolean = Path::Boolean;
using Offset::Join;
using Path::Point;
using Path::Subpath;
using PathTest::describe;
using PathTest::polygon;

Subpath square(double x, double y, double side) {
    return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

double areaOf(std::vector<Subpath> const& subpaths) {
    double a = 0.0;
    for (auto const& c : Path::contoursOf(subpaths)) {
        a += c.area();
    }
    return a;
}

struct Counts {
    int lines = 0;
    int cubics = 0;
};

Counts countEdges(std::vector<Subpath> const& subpaths) {
    Counts n;
    for (auto const& c : Path::contoursOf(subpaths)) {
        for (auto const& e : c.edges) {
            n.lines += e.curve.degree == 1;
            n.cubics += e.curve.degree == 3;
        }
    }
    return n;
}

TEST(RegionOffset, GrowASquareWithEachJoin) {
    std::vector<Subpath> const region{square(0, 0, 10)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    double const d = 2.0;
    struct Case {
        Join join;
        double area;
        double areaTolerance;
        int lines;
        int cubics;
    };
    Case const cases[] = {
        {Join::Miter, 14.0 * 14.0, 1e-9, 4, 0},
        {Join::Round, 100.0 + 80.0 + std::numbers::pi * 4.0, 5e-3, 4, 4},
        {Join::Bevel, 100.0 + 80.0 + 8.0, 1e-9, 8, 0},
    };
    for (Case const& c : cases) {
        Boolean::Result const r = Offset::offset(operand, d, c.join, Offset::Options{});
        ASSERT_EQ(r.subpaths.size(), 1u) << describe(r.subpaths);
        EXPECT_NEAR(areaOf(r.subpaths), c.area, c.areaTolerance) << static_cast<int>(c.join);
        Counts const n = countEdges(r.subpaths);
        EXPECT_EQ(n.lines, c.lines) << static_cast<int>(c.join) << "\n" << describe(r.subpaths);
        EXPECT_EQ(n.cubics, c.cubics) << static_cast<int>(c.join);
        Path::Box const box = Path::bounds(r.subpaths);
        EXPECT_NEAR(box.min[0], -2.0, 1e-9);
        EXPECT_NEAR(box.max[1], 12.0, 1e-9);
        EXPECT_EQ(r.tag, 1);
        std::uint64_t letters = 0;
        for (auto const& s : r.subpaths) {
            for (char l : s.commands) {
                letters += l != 'M' && l != 'Z';
            }
        }
        EXPECT_EQ(r.outputSegments, letters);
    }
}

TEST(RegionOffset, MiterGrownSquareHasSidePlusTwiceTheDistance) {
    std::vector<Subpath> const region{square(5, 5, 20)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::EvenOdd};
    Boolean::Result const r = Offset::offset(operand, 3.0, Join::Miter, Offset::Options{});
    ASSERT_EQ(r.subpaths.size(), 1u);
    auto const contours = Path::contoursOf(r.subpaths);
    ASSERT_EQ(contours.size(), 1u);
    ASSERT_EQ(contours[0].edges.size(), 4u) << describe(r.subpaths);
    for (auto const& e : contours[0].edges) {
        Point const v = e.curve.end() - e.curve.points[0];
        EXPECT_NEAR(std::hypot(v[0], v[1]), 26.0, 1e-9);
    }
}

TEST(RegionOffset, ShrinkASquare) {
    std::vector<Subpath> const region{square(0, 0, 10)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    Boolean::Result const r = Offset::offset(operand, -2.0, Join::Miter, Offset::Options{});
    ASSERT_EQ(r.subpaths.size(), 1u) << describe(r.subpaths);
    EXPECT_NEAR(areaOf(r.subpaths), 36.0, 1e-9);
    Path::Box const box = Path::bounds(r.subpaths);
    EXPECT_NEAR(box.min[0], 2.0, 1e-9);
    EXPECT_NEAR(box.max[0], 8.0, 1e-9);
    // More than half the side: nothing is left.
    EXPECT_TRUE(Offset::offset(operand, -5.5, Join::Miter, Offset::Options{}).subpaths.empty());
}

TEST(RegionOffset, SharpCornerBeyondTheMiterLimitIsBevelled) {
    // A thin triangle whose tip angle is about 5.7°: its miter reaches about
    // 20 × the distance from the tip, beyond the limit of 10.
    std::vector<Subpath> const region{polygon({{0, -5}, {100, 0}, {0, 5}})};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    Boolean::Result const r = Offset::offset(operand, 1.0, Join::Miter, Offset::Options{});
    Path::Box const box = Path::bounds(r.subpaths);
    EXPECT_LT(box.max[0], 101.0);
    EXPECT_GT(box.max[0], 100.0);
}

TEST(RegionOffset, ZeroDistanceAndEmptyOperands) {
    // Two overlapping squares: offset 0 is their merge.
    std::vector<Subpath> const region{square(0, 0, 10), square(5, 0, 10)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    Boolean::Result const zero = Offset::offset(operand, 0.0, Join::Miter, Offset::Options{});
    Boolean::Result const merged = Boolean::merge(operand, Boolean::Options{});
    EXPECT_EQ(zero.subpaths, merged.subpaths);
    EXPECT_NEAR(areaOf(zero.subpaths), 150.0, 1e-9);
    std::vector<Subpath> const none;
    Boolean::Operand const empty{Path::PathInput(none), Path::FillRule::NonZero};
    EXPECT_TRUE(Offset::offset(empty, 2.0, Join::Round, Offset::Options{}).subpaths.empty());
    EXPECT_TRUE(Offset::inset(empty, 2.0, Join::Round, Offset::Options{}).subpaths.empty());
    EXPECT_TRUE(Offset::outset(empty, 2.0, Join::Round, Offset::Options{}).subpaths.empty());
    for (double bad : {NAN, INFINITY}) {
        EXPECT_TRUE(Offset::offset(operand, bad, Join::Round, Offset::Options{}).subpaths.empty());
        EXPECT_TRUE(Offset::inset(operand, bad, Join::Round, Offset::Options{}).subpaths.empty());
        EXPECT_TRUE(Offset::outset(operand, bad, Join::Round, Offset::Options{}).subpaths.empty());
    }
}

TEST(RegionOffset, InsetAndOutsetAreBands) {
    std::vector<Subpath> const region{square(0, 0, 10)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    Boolean::Result const in = Offset::inset(operand, 1.0, Join::Miter, Offset::Options{});
    EXPECT_EQ(in.subpaths.size(), 2u) << describe(in.subpaths);
    EXPECT_NEAR(areaOf(in.subpaths), 100.0 - 64.0, 1e-9);
    auto const inContours = Path::contoursOf(in.subpaths);
    EXPECT_NE(Path::windingNumber(inContours, Point{0.5, 5}), 0);
    EXPECT_EQ(Path::windingNumber(inContours, Point{5, 5}), 0);
    EXPECT_EQ(Path::windingNumber(inContours, Point{-0.5, 5}), 0);

    Boolean::Result const out = Offset::outset(operand, 1.0, Join::Round, Offset::Options{});
    EXPECT_EQ(out.subpaths.size(), 2u) << describe(out.subpaths);
    EXPECT_NEAR(areaOf(out.subpaths), 40.0 + std::numbers::pi, 5e-3);
    auto const outContours = Path::contoursOf(out.subpaths);
    EXPECT_NE(Path::windingNumber(outContours, Point{-0.5, 5}), 0);
    EXPECT_EQ(Path::windingNumber(outContours, Point{5, 5}), 0);
    // Rounded outer corners: the corner of the 12 × 12 square is not covered.
    EXPECT_EQ(Path::windingNumber(outContours, Point{-0.9, -0.9}), 0);
    EXPECT_NE(Path::windingNumber(outContours, Point{-0.6, -0.6}), 0);
}

TEST(RegionOffset, CollinearLinesAreJoinedButCornersKept) {
    // An L shape: growing it with miter joins leaves the union with its six
    // corners, each side one line.
    std::vector<Subpath> const region{polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}})};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    Boolean::Result const r = Offset::offset(operand, 1.0, Join::Miter, Offset::Options{});
    auto const contours = Path::contoursOf(r.subpaths);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0].edges.size(), 6u) << describe(r.subpaths);
    // 22 × 22 less the 10 × 10 notch.
    EXPECT_NEAR(areaOf(r.subpaths), 384.0, 1e-9);
    // Two squares side by side grow into one rectangle of four sides.
    std::vector<Subpath> const pair{square(0, 0, 10), square(10, 0, 10)};
    Boolean::Operand const both{Path::PathInput(pair), Path::FillRule::NonZero};
    Boolean::Result const grown = Offset::offset(both, 1.0, Join::Miter, Offset::Options{});
    auto const grownContours = Path::contoursOf(grown.subpaths);
    ASSERT_EQ(grownContours.size(), 1u);
    EXPECT_EQ(grownContours[0].edges.size(), 4u) << describe(grown.subpaths);
    EXPECT_NEAR(areaOf(grown.subpaths), 22.0 * 12.0, 1e-9);
}

} // namespace

namespace {

Path::Contour lines(std::vector<Point> const& points) {
    Path::Contour c;
    c.closed = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        c.edges.push_back(Path::Edge{Path::Curve::line(points[i], points[(i + 1) % points.size()]),
                                     Path::Origin{0, 0, static_cast<std::uint32_t>(i)}, {0, 1}});
    }
    return c;
}

TEST(RegionOffset, JoinCollinearLinesTable) {
    struct Case {
        char const* label;
        std::vector<Point> points;
        std::size_t edges;
    };
    Case const cases[] = {
        {"square with split sides", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 4},
        {"joint within tolerance", {{0, 0}, {5, 1e-7}, {10, 0}, {10, 10}, {0, 10}}, 4},
        {"real corner", {{0, 0}, {5, 0.01}, {10, 0}, {10, 10}, {0, 10}}, 5},
        {"split across the start", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 4},
        {"a triangle stays", {{0, 0}, {10, 0}, {0, 10}}, 3},
    };
    for (Case const& c : cases) {
        Path::Contour contour = lines(c.points);
        Offset::Detail::joinCollinearLines(contour, 1e-6);
        EXPECT_EQ(contour.edges.size(), c.edges) << c.label;
        for (std::size_t i = 0; i < contour.edges.size(); ++i) {
            EXPECT_EQ(contour.edges[i].curve.end(), contour.edges[(i + 1) % contour.edges.size()].curve.points[0])
                << c.label;
        }
        EXPECT_NEAR(contour.area(), lines(c.points).area(), 1e-5) << c.label;
    }
    // Which vertices stay, in order: joins across the contour's start come
    // off its front, and joining stops with edges left unread once two
    // edges remain.
    struct Kept {
        char const* label;
        std::vector<Point> points;
        std::vector<Point> starts;
    };
    Kept const kept[] = {
        {"split sides", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"split across the start",
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}, {2, 0}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"two edges left", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
        {"a joined run, then corners", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}, {{0, 0}, {3, 0}, {3, 1}}},
    };
    for (Kept const& c : kept) {
        Path::Contour contour = lines(c.points);
        Offset::Detail::joinCollinearLines(contour, 1e-6);
        std::vector<Point> starts;
        for (auto const& e : contour.edges) {
            starts.push_back(e.curve.points[0]);
        }
        EXPECT_EQ(starts, c.starts) << c.label;
    }
    // A line that turns straight back is not joined with the one before.
    Path::Contour spike = lines({{0, 0}, {10, 0}, {5, 0}, {5, 5}});
    Offset::Detail::joinCollinearLines(spike, 1e-6);
    EXPECT_EQ(spike.edges.size(), 4u);
    // An arc of many short lines, each step within the tolerance of the line
    // before: joins stop before the joined lines drift farther than the
    // tolerance from the vertices they replace.
    std::vector<Point> arc{{0, 0}};
    for (int k = 0; k <= 400; ++k) {
        double const a = 0.5 * std::numbers::pi * k / 400.0;
        arc.push_back(Point{10.0 * std::cos(a), 10.0 * std::sin(a)});
    }
    Path::Contour joined = lines(arc);
    Offset::Detail::joinCollinearLines(joined, 1e-3);
    EXPECT_LT(joined.edges.size(), arc.size());
    for (Point const& p : arc) {
        double nearest = INFINITY;
        for (auto const& e : joined.edges) {
            nearest = std::min(nearest, e.curve.nearest(p).second);
        }
        EXPECT_LE(nearest, 1e-3 * (1.0 + 1e-9)) << p[0] << ", " << p[1];
    }
    // Joined edges carry no source.
    Path::Contour split = lines({{0, 0}, {5, 0}, {10, 0}, {10, 10}});
    Offset::Detail::joinCollinearLines(split, 1e-6);
    ASSERT_EQ(split.edges.size(), 3u);
    EXPECT_FALSE(split.edges[0].origin.hasSource());
    EXPECT_EQ(split.edges[0].curve.end(), (Point{10, 0}));
    EXPECT_TRUE(split.edges[1].origin.hasSource());
}

} // namespace

namespace {

double distanceToBoundary(std::vector<Path::Contour> const& contours, Point const& p) {
    double best = INFINITY;
    for (auto const& c : contours) {
        for (auto const& e : c.edges) {
            best = std::min(best, e.curve.nearest(p).second);
        }
    }
    return best;
}

// Takes `samples` points from `sample`: wherever one of the two fills holds
// a point the other does not, the point lies within 1e-6 of a boundary.
template <class Sample>
void expectSameFillAwayFromBoundaries(std::vector<Path::Contour> const& a, std::vector<Path::Contour> const& b,
                                      int samples, Sample&& sample, char const* label) {
    for (int i = 0; i < samples; ++i) {
        Point const p = sample();
        if ((Path::windingNumber(a, p) != 0) == (Path::windingNumber(b, p) != 0)) {
            continue;
        }
        ASSERT_LT(std::min(distanceToBoundary(b, p), distanceToBoundary(a, p)), 1e-6)
            << label << " point (" << p[0] << ", " << p[1] << ")";
    }
}

// Random star-shaped polygons grown and shrunk with round joins: the result
// covers exactly the points of the region dilated (or eroded) by the
// distance, tested away from the boundary.
TEST(RegionOffset, PropertyRoundOffsetIsDilationOrErosion) {
    std::mt19937_64 random(31337);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 24; ++round) {
        int const n = 5 + static_cast<int>(unit(random) * 8);
        std::vector<Point> points;
        for (int i = 0; i < n; ++i) {
            double const angle = 2.0 * std::numbers::pi * (i + 0.8 * unit(random)) / n;
            double const radius = 10.0 + 20.0 * unit(random);
            points.push_back(Point{radius * std::cos(angle), radius * std::sin(angle)});
        }
        std::vector<Subpath> const region{polygon(points)};
        Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
        double const d = (round % 2 == 0 ? 1.0 : -1.0) * (1.0 + 4.0 * unit(random));
        Boolean::Result const r = Offset::offset(operand, d, Join::Round, Offset::Options{});
        auto const result = Path::contoursOf(r.subpaths);
        auto const source = Path::contoursOf(region);
        double const margin = 0.02 * std::fabs(d) + 1e-3;
        for (int i = 0; i < 200; ++i) {
            Point const p{unit(random) * 80 - 40, unit(random) * 80 - 40};
            double const b = distanceToBoundary(source, p);
            if (std::fabs(b - std::fabs(d)) < margin || b < margin) {
                continue;
            }
            bool const inside = Path::windingNumber(source, p) != 0;
            bool const expected = d > 0 ? (inside || b < d) : (inside && b > -d);
            ASSERT_EQ(Path::windingNumber(result, p) != 0, expected)
                << "round " << round << " d " << d << " point (" << p[0] << ", " << p[1] << ")\n"
                << describe(region);
        }
    }
}

// Nested outlines grown: a square with a square hole holding an island, and
// a square apart. The hole shrinks while the island grows, until at 2.5 the
// two meet and the hole is gone. Every result is the region's dilation.
TEST(RegionOffset, GrownNestedOutlinesAreTheirDilations) {
    auto const clockwise = [](double x, double y, double side) {
        return polygon({{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}});
    };
    std::vector<Subpath> const region{square(0, 0, 20), clockwise(3, 3, 14), square(7, 7, 6), square(30, 2, 4)};
    auto const source = Path::contoursOf(region);
    std::mt19937_64 random(4242);
    std::uniform_real_distribution<double> coordinate(-4.0, 38.0);
    for (double const d : {0.5, 1.5, 2.5}) {
        for (Join const join : {Join::Round, Join::Miter}) {
            Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
            Boolean::Result const r = Offset::offset(operand, d, join, Offset::Options{});
            auto const result = Path::contoursOf(r.subpaths);
            for (int i = 0; i < 600; ++i) {
                Point const p{coordinate(random), coordinate(random) - 10.0};
                double const b = distanceToBoundary(source, p);
                // Miter corners reach past the dilation by up to d (√2 − 1).
                double const margin = join == Join::Round ? 1e-3 : 0.42 * d;
                if (std::fabs(b - d) < margin || b < 1e-3) {
                    continue;
                }
                bool const expected = Path::windingNumber(source, p) != 0 || b < d;
                ASSERT_EQ(Path::windingNumber(result, p) != 0, expected)
                    << "d " << d << " join " << static_cast<int>(join) << " point (" << p[0] << ", " << p[1] << ")";
            }
            if (d == 2.5 && join == Join::Round) {
                // The island's offset closes the hole: the square's grown
                // outline and the one apart are all that is left.
                EXPECT_EQ(result.size(), 2u);
            }
        }
    }
}

// A finely divided wavy region whose waves are far tighter than the
// distance: the inner corners fold over one another by the hundred, and the
// crowded crossings take the arrangement's fine-grid path. The result is
// still the dilation (or erosion) of the region.
TEST(RegionOffset, FinelyDividedFoldingRegionIsDilatedOrEroded) {
    std::vector<Point> points;
    int const n = 1500;
    for (int i = 0; i < n; ++i) {
        double const a = 2.0 * std::numbers::pi * i / n;
        double const r = 10.0 + 1.5 * std::sin(37.0 * a);
        points.push_back(Point{r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Subpath> const region{polygon(points)};
    Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
    auto const source = Path::contoursOf(region);
    std::mt19937_64 random(4242);
    std::uniform_real_distribution<double> coordinate(-12.5, 12.5);
    for (double const d : {0.5, -0.5}) {
        Boolean::Result const r = Offset::offset(operand, d, Join::Round, Offset::Options{});
        auto const result = Path::contoursOf(r.subpaths);
        int tested = 0;
        for (int i = 0; i < 300; ++i) {
            Point const p{coordinate(random), coordinate(random)};
            double const b = distanceToBoundary(source, p);
            if (std::fabs(b - std::fabs(d)) < 1e-3 || b < 1e-3) {
                continue;
            }
            ++tested;
            bool const inside = Path::windingNumber(source, p) != 0;
            bool const expected = d > 0 ? (inside || b < d) : (inside && b > -d);
            ASSERT_EQ(Path::windingNumber(result, p) != 0, expected)
                << "d " << d << " point (" << p[0] << ", " << p[1] << ")";
        }
        EXPECT_GT(tested, 250);
    }
}

} // namespace

namespace {

// The region offset as the union (or difference) of the region and its full
// two-sided stroke, with collinear lines joined as the offset joins them:
// the construction the one-sided band must fill alike.
std::vector<Subpath> offsetByFullStroke(std::vector<Subpath> const& region, double d, Join join) {
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    Boolean::Result const merged =
        Boolean::merge(Boolean::Operand{Path::PathInput(region), Path::FillRule::NonZero}, options);
    Offset::StrokeStyle style;
    style.width = 2.0 * std::fabs(d);
    style.cap = Offset::Cap::Butt;
    style.join = join;
    style.miterLimit = 10.0;
    style.cornerAngle = 30.0;
    Boolean::Result const stroke = Offset::outlineStroke(Path::PathInput(merged.subpaths), style, Offset::Options{});
    Boolean::Result const result =
        Boolean::apply(Boolean::Operand{Path::PathInput(merged.subpaths), Path::FillRule::NonZero},
                       Boolean::Operand{Path::PathInput(stroke.subpaths), Path::FillRule::NonZero},
                       d > 0.0 ? Boolean::Operation::Unite : Boolean::Operation::Subtract, options);
    std::vector<Path::Contour> contours = Path::contoursOf(result.subpaths);
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = 0x1p-14 * std::max(std::fabs(d), box.extent());
    for (auto& c : contours) {
        if (c.edges.size() >= 3) {
            Offset::Detail::joinCollinearLines(c, tolerance);
        }
    }
    return Path::restore(contours, {});
}

std::vector<Point> wavyRing(int n, double radius, double amplitude, double waves, bool clockwise) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        double const a = (clockwise ? -1.0 : 1.0) * 2.0 * std::numbers::pi * i / n;
        double const r = radius + amplitude * std::sin(waves * a);
        points.push_back(Point{r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

// Finely divided regions of thousands of vertices, with and without a hole,
// grown and shrunk: the offset fills, point by point, the same set as the
// region united with (or minus) its full stroke, with the same area.
TEST(RegionOffset, KeptSideBandFillsLikeTheFullStroke) {
    struct Case {
        char const* label;
        std::vector<Subpath> region;
        double d;
        Join join;
    };
    std::vector<Subpath> const wavy{polygon(wavyRing(1500, 10.0, 1.5, 37.0, false))};
    std::vector<Subpath> const ring{polygon(wavyRing(900, 10.0, 1.0, 29.0, false)),
                                    polygon(wavyRing(600, 5.0, 0.8, 23.0, true))};
    Case const cases[] = {
        {"wavy grown", wavy, 0.5, Join::Round},
        {"wavy shrunk", wavy, -0.5, Join::Round},
        {"ring grown", ring, 0.4, Join::Miter},
        {"ring shrunk", ring, -0.4, Join::Round},
    };
    std::mt19937_64 random(2718);
    std::uniform_real_distribution<double> coordinate(-12.5, 12.5);
    for (auto const& c : cases) {
        Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
        auto const fast = Offset::offset(operand, c.d, c.join, Offset::Options{}).subpaths;
        auto const full = offsetByFullStroke(c.region, c.d, c.join);
        double const fullArea = areaOf(full);
        EXPECT_GT(fullArea, 1.0) << c.label;
        EXPECT_NEAR(areaOf(fast), fullArea, 1e-9 * fullArea) << c.label;
        auto const fastContours = Path::contoursOf(fast);
        auto const fullContours = Path::contoursOf(full);
        // Points where the two disagree may only lie on a boundary.
        expectSameFillAwayFromBoundaries(fastContours, fullContours, 400,
                                         [&] { return Point{coordinate(random), coordinate(random)}; }, c.label);
    }
}

// The band of a region's outline built as the region offset builds it, with
// the folded runs of inner corners cut out or routed through their vertices
// with covering triangles; the region united with it (or minus it).
struct BandOffset {
    std::vector<Subpath> filled;
    std::size_t bandContours = 0;
};

BandOffset offsetThroughBand(std::vector<Subpath> const& region, double d, Join join, bool cutFolds) {
    std::vector<Path::Contour> const contours = Path::contoursOf(region);
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = Offset::Detail::strokeTolerance(Offset::Options{}, 2.0 * std::fabs(d), box.extent());
    double const h = std::fabs(d);
    std::vector<Path::Contour> band;
    for (auto const& c : contours) {
        Path::Contour const reversed = c.reversed();
        Path::Contour const& travel = d > 0.0 ? c : reversed;
        Path::Contour side =
            Offset::offsetContour(travel, [h](double) { return h; }, join, 10.0, tolerance, &band, cutFolds);
        band.push_back(std::move(side));
        band.push_back(d > 0.0 ? reversed : c);
    }
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    BandOffset out;
    out.bandContours = band.size();
    out.filled = Boolean::apply(Boolean::Operand{Path::PathInput(region), Path::FillRule::NonZero},
                                Boolean::Operand{Path::PathInput(Path::restore(band, {})), Path::FillRule::NonZero},
                                d > 0.0 ? Boolean::Operation::Unite : Boolean::Operation::Subtract, options)
                     .subpaths;
    return out;
}

// A star whose vertex radii are random between 2 and 10: deep inner corners
// whose covering triangles and folds reach into the region.
Subpath randomStar(int n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> radius(2.0, 10.0);
    std::vector<Point> points;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * std::numbers::pi * k / n;
        double const r = radius(random);
        points.push_back(Point{r * std::cos(a), r * std::sin(a)});
    }
    return polygon(points);
}

// Grown regions with a hole and an island, a slit, a small hole, a closing
// hole, and spiky stars: some bands cover their regions, so that the offset
// needs no union with the region, one star's band covers all of it but what
// one box holds, and the other stars' bands leave too much uncovered. Every
// grown region holds the region itself, and with round joins it fills, point
// by point, the same set as the region united with its full stroke, with the
// same area.
TEST(RegionOffset, GrownRegionsHoldTheRegionWhetherTheirBandsCoverItOrNot) {
    struct Case {
        char const* label;
        std::vector<Subpath> region;
        double d;
        Join join;
    };
    std::vector<Point> slit;
    for (int k = 0; k <= 100; ++k) {
        double const a = 0.02 + (2.0 * std::numbers::pi - 0.04) * k / 100.0;
        slit.push_back(Point{8.0 * std::cos(a), 8.0 * std::sin(a)});
    }
    for (int k = 100; k >= 0; --k) {
        double const a = 0.05 + (2.0 * std::numbers::pi - 0.1) * k / 100.0;
        slit.push_back(Point{6.0 * std::cos(a), 6.0 * std::sin(a)});
    }
    std::vector<Subpath> const island{polygon(wavyRing(200, 10.0, 0.5, 7.0, false)),
                                      polygon(wavyRing(300, 6.0, 0.8, 17.0, true)),
                                      polygon(wavyRing(100, 3.0, 0.3, 5.0, false))};
    Case const cases[] = {
        {"hole and island", island, 1.2, Join::Round},
        {"slit ring", {polygon(slit)}, 0.3, Join::Round},
        {"closing hole", {square(-5.0, -5.0, 10.0), polygon({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}})}, 3.0, Join::Round},
        {"small hole", {polygon(wavyRing(200, 10.0, 0.5, 7.0, false)), polygon(wavyRing(60, 0.4, 0.05, 5.0, true))},
         0.3, Join::Miter},
        {"star, miter", {randomStar(500, 3)}, 0.5, Join::Miter},
        {"star, bevel", {randomStar(200, 6)}, 1.0, Join::Bevel},
        {"star, bevel, covered but in part", {randomStar(100, 104)}, 1.0, Join::Bevel},
    };
    std::mt19937_64 random(1618);
    std::uniform_real_distribution<double> coordinate(-12.5, 12.5);
    for (auto const& c : cases) {
        Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
        auto const grown = Offset::offset(operand, c.d, c.join, Offset::Options{}).subpaths;
        auto const grownContours = Path::contoursOf(grown);
        auto const source = Path::contoursOf(c.region);
        int inside = 0;
        for (int i = 0; i < 2000; ++i) {
            Point const p{coordinate(random), coordinate(random)};
            if (Path::windingNumber(source, p) == 0) {
                continue;
            }
            ++inside;
            ASSERT_TRUE(Path::windingNumber(grownContours, p) != 0 || distanceToBoundary(grownContours, p) < 1e-6)
                << c.label << " point (" << p[0] << ", " << p[1] << ")";
        }
        EXPECT_GT(inside, 200) << c.label;
        // Nothing of the region is left outside it.
        Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
        double const regionArea = areaOf(Boolean::merge(operand, options).subpaths);
        auto const left = Boolean::apply(operand, Boolean::Operand{Path::PathInput(grown), Path::FillRule::NonZero},
                                         Boolean::Operation::Subtract, options);
        EXPECT_LT(std::fabs(areaOf(left.subpaths)), 1e-9 * regionArea) << c.label;
        if (c.join != Join::Round) {
            continue;
        }
        auto const full = offsetByFullStroke(c.region, c.d, c.join);
        double const fullArea = areaOf(full);
        EXPECT_NEAR(areaOf(grown), fullArea, 1e-9 * fullArea) << c.label;
        auto const fullContours = Path::contoursOf(full);
        expectSameFillAwayFromBoundaries(grownContours, fullContours, 1000,
                                         [&] { return Point{coordinate(random), coordinate(random)}; }, c.label);
    }
}

// Spiky stars grown with each join, where the offset of a run of inner
// corners can loop around a whole spike and its rim: the offset fills, point
// by point, the same set as the star united with its full stroke, with the
// same area.
TEST(RegionOffset, GrownSpikyStarsFillLikeTheirFullStrokes) {
    struct Case {
        char const* label;
        Subpath star;
        double d;
        Join join;
    };
    Case const cases[] = {
        {"500 spikes, miter", randomStar(500, 3), 0.5, Join::Miter},
        {"500 spikes, bevel", randomStar(500, 3), 0.5, Join::Bevel},
        {"500 spikes, round", randomStar(500, 3), 0.5, Join::Round},
    };
    std::mt19937_64 random(3141);
    std::uniform_real_distribution<double> coordinate(-11.5, 11.5);
    for (auto const& c : cases) {
        std::vector<Subpath> const region{c.star};
        Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
        auto const grown = Offset::offset(operand, c.d, c.join, Offset::Options{}).subpaths;
        auto const full = offsetByFullStroke(region, c.d, c.join);
        double const fullArea = areaOf(full);
        EXPECT_GT(fullArea, 100.0) << c.label;
        EXPECT_NEAR(areaOf(grown), fullArea, 1e-8 * fullArea) << c.label;
        auto const grownContours = Path::contoursOf(grown);
        auto const fullContours = Path::contoursOf(full);
        expectSameFillAwayFromBoundaries(grownContours, fullContours, 3000,
                                         [&] { return Point{coordinate(random), coordinate(random)}; }, c.label);
    }
}

// Finely divided wavy regions, with and without a hole, grown and shrunk,
// where runs of inner corners fold: cutting them out leaves fewer covering
// triangles, and the offset fills, point by point, the same set with the
// same area as routing every corner through its vertex.
TEST(RegionOffset, CutFoldsFillLikeRoutedCorners) {
    struct Case {
        char const* label;
        std::vector<Subpath> region;
        double d;
        Join join;
    };
    std::vector<Subpath> const wavy{polygon(wavyRing(2000, 10.0, 1.5, 37.0, false))};
    std::vector<Subpath> const ring{polygon(wavyRing(1200, 10.0, 1.0, 29.0, false)),
                                    polygon(wavyRing(800, 5.0, 0.8, 23.0, true))};
    Case const cases[] = {
        {"wavy grown", wavy, 0.5, Join::Round},
        {"wavy shrunk", wavy, -0.5, Join::Miter},
        {"ring grown", ring, 0.4, Join::Miter},
        {"ring shrunk", ring, -0.4, Join::Round},
    };
    std::mt19937_64 random(4711);
    std::uniform_real_distribution<double> coordinate(-12.5, 12.5);
    for (auto const& c : cases) {
        BandOffset const cut = offsetThroughBand(c.region, c.d, c.join, true);
        BandOffset const routed = offsetThroughBand(c.region, c.d, c.join, false);
        EXPECT_LT(cut.bandContours, routed.bandContours) << c.label;
        double const area = areaOf(routed.filled);
        EXPECT_GT(area, 1.0) << c.label;
        // Vertices the boolean merges within its tolerance may move by it.
        EXPECT_NEAR(areaOf(cut.filled), area, 1e-8 * area) << c.label;
        auto const cutContours = Path::contoursOf(cut.filled);
        auto const routedContours = Path::contoursOf(routed.filled);
        expectSameFillAwayFromBoundaries(cutContours, routedContours, 1000,
                                         [&] { return Point{coordinate(random), coordinate(random)}; }, c.label);
    }
}

} // namespace

namespace {

// `count` star-shaped 64-gons, centres in a `side` × `side` square, radii 1.5
// to 4 with every vertex's radius jittered by up to 20 %.
std::vector<Subpath> random64Gons(int count, double side, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> centre(0.0, side);
    std::uniform_real_distribution<double> radius(1.5, 4.0);
    std::uniform_real_distribution<double> jitter(0.8, 1.0);
    std::vector<Subpath> out;
    for (int i = 0; i < count; ++i) {
        Point const c{centre(random), centre(random)};
        double const r = radius(random);
        std::vector<Point> points;
        for (int k = 0; k < 64; ++k) {
            double const a = 2.0 * std::numbers::pi * k / 64.0;
            double const rk = r * jitter(random);
            points.push_back(c + Point{rk * std::cos(a), rk * std::sin(a)});
        }
        out.push_back(polygon(points));
    }
    return out;
}

struct GrownCase {
    char const* label;
    std::vector<Subpath> region;
    double d;
    Join join;
    bool raw; // with round joins: whether the raw offset answers alone
    // Relative; the full stroke trims corners between edges shorter than its
    // tolerance where their offsets come within it, the raw offset where
    // they cross.
    double areaTolerance = 1e-8;
};

// The grown region fills, point by point away from boundaries, the same set
// as the region united with its full stroke, with the same area; where the
// raw round offset answers, it is what `offset` gives.
void expectGrownLikeTheFullStroke(GrownCase const& c, std::uint64_t seed) {
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
    auto const grown = Offset::offset(operand, c.d, c.join, Offset::Options{}).subpaths;
    if (c.join == Join::Round) {
        auto const raw =
            Offset::Detail::grownByRawOffset(Boolean::merge(operand, options).subpaths, c.d, Offset::Options{});
        EXPECT_EQ(raw.has_value(), c.raw) << c.label;
    }
    auto const full = offsetByFullStroke(c.region, c.d, c.join);
    double const fullArea = areaOf(full);
    EXPECT_GT(fullArea, 10.0) << c.label;
    EXPECT_NEAR(areaOf(grown), fullArea, c.areaTolerance * fullArea) << c.label;
    auto const grownContours = Path::contoursOf(grown);
    auto const fullContours = Path::contoursOf(full);
    Path::Box const box = Path::bounds(full);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> x(box.min[0], box.max[0]);
    std::uniform_real_distribution<double> y(box.min[1], box.max[1]);
    expectSameFillAwayFromBoundaries(grownContours, fullContours, 1000,
                                     [&] { return Point{x(random), y(random)}; }, c.label);
}

// Finely divided wavy regions of thousands of vertices grown with each join:
// round joins take the raw offset alone.
TEST(RegionOffset, GrownWavyRegionsFillLikeTheirFullStrokes) {
    std::vector<Subpath> const wavy{polygon(wavyRing(2000, 10.0, 1.5, 37.0, false))};
    GrownCase const cases[] = {
        {"wavy, round", wavy, 0.5, Join::Round, true},
        {"wavy, miter", wavy, 0.5, Join::Miter, false},
        {"wavy, bevel", wavy, 0.5, Join::Bevel, false},
    };
    std::uint64_t seed = 90;
    for (GrownCase const& c : cases) {
        expectGrownLikeTheFullStroke(c, ++seed);
    }
}

// Spiky stars grown with each join, whose inner corners crowd near the
// centre: round joins take the raw offset alone.
TEST(RegionOffset, GrownDenseSpikyStarsFillLikeTheirFullStrokes) {
    std::vector<Subpath> const star{randomStar(400, 17)};
    GrownCase const cases[] = {
        {"700 spikes, round", {randomStar(700, 18)}, 0.3, Join::Round, true},
        {"star, miter", star, 0.3, Join::Miter, false},
        {"star, bevel", star, 0.3, Join::Bevel, false},
    };
    std::uint64_t seed = 80;
    for (GrownCase const& c : cases) {
        expectGrownLikeTheFullStroke(c, ++seed);
    }
}

// Unions of random 64-gons, some leaving holes, grown with round joins,
// which take the raw offset alone: holes narrower than twice the distance
// fill whole.
TEST(RegionOffset, RoundGrownPolygonSetsFillLikeTheirFullStrokes) {
    GrownCase const cases[] = {
        {"loose", random64Gons(30, 60.0, 5), 0.4, Join::Round, true, 1e-6},
        {"dense, small holes filled", random64Gons(30, 25.0, 8), 1.0, Join::Round, true, 1e-6},
    };
    std::uint64_t seed = 70;
    for (GrownCase const& c : cases) {
        expectGrownLikeTheFullStroke(c, ++seed);
    }
}

// The same with miter and bevel joins, whose miters poke through thin parts
// between the polygons as the full stroke's do.
TEST(RegionOffset, MiterAndBevelGrownPolygonSetsFillLikeTheirFullStrokes) {
    std::vector<Subpath> const loose = random64Gons(30, 60.0, 5);
    GrownCase const cases[] = {
        {"loose, miter", loose, 0.4, Join::Miter, false},
        {"loose, bevel", loose, 0.4, Join::Bevel, false},
    };
    std::uint64_t seed = 75;
    for (GrownCase const& c : cases) {
        expectGrownLikeTheFullStroke(c, ++seed);
    }
}

// The raw offset answers only for grown outlines of lines with round joins
// whose holes are too wide to close, or so narrow that they close whole; a
// square hole of side 4 grown by 1.9 leaves a hole of side 0.2 at (5, 5).
TEST(RegionOffset, RawOffsetAnswersOnlyWhereItIsTheGrownRegion) {
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    std::vector<Subpath> const frame{square(0, 0, 10), polygon({{3, 3}, {3, 7}, {7, 7}, {7, 3}})};
    struct Case {
        char const* label;
        std::vector<Subpath> region;
        double d;
        bool answers;
        double area;     // 0: not checked
        int centre = -1; // whether (5, 5) is inside; -1: not checked
    };
    double const pi = std::numbers::pi;
    Case const cases[] = {
        {"square", {square(0, 0, 10)}, 1.0, true, 100.0 + 40.0 + pi, 1},
        {"hole of 4 at 1.9", frame, 1.9, true, 100.0 + 40.0 * 1.9 + pi * 1.9 * 1.9 - 0.2 * 0.2, 0},
        {"hole of 4 at 2", frame, 2.0, false, 100.0 + 40.0 * 2.0 + pi * 4.0},
        {"hole of 4 at 2.1", frame, 2.1, true, 100.0 + 40.0 * 2.1 + pi * 2.1 * 2.1, 1},
        {"shrunk", {square(0, 0, 10)}, -1.0, false, 64.0, 1},
        {"curves", {PathTest::circle(Point{0, 0}, 1.0)}, 1.0, false, 0.0},
    };
    for (Case const& c : cases) {
        Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
        auto const raw = Offset::Detail::grownByRawOffset(Boolean::merge(operand, options).subpaths, c.d,
                                                          Offset::Options{});
        EXPECT_EQ(raw.has_value(), c.answers) << c.label;
        auto const grown = Offset::offset(operand, c.d, Join::Round, Offset::Options{}).subpaths;
        if (c.area > 0.0) {
            EXPECT_NEAR(areaOf(grown), c.area, 1e-4 * c.area) << c.label;
        }
        if (c.centre >= 0) {
            EXPECT_EQ(Path::windingNumber(Path::contoursOf(grown), Point{5, 5}) != 0, c.centre == 1) << c.label;
        }
    }
}

// Finely divided wavy regions whose nearly straight inner corners have
// crossings placed only within the tolerance along their pieces, and whose
// filled corners reach almost to the far ends of their edges: the raw
// offset still answers. Its band's fill alone leaves tiny holes inside the
// region at the folds' tips; with the region's own outline it holds none,
// and gives what uniting the region with its stroke gives.
TEST(RegionOffset, RawOffsetAnswersForFinelyDividedWavyRegions) {
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    for (int const n : {8000, 12000}) {
        std::vector<Subpath> const wavy{polygon(wavyRing(n, 10.0, 1.5, 37.0, false))};
        Boolean::Operand const operand{Path::PathInput(wavy), Path::FillRule::NonZero};
        auto const merged = Boolean::merge(operand, options);
        auto const raw = Offset::Detail::grownByRawOffset(merged.subpaths, 0.5, Offset::Options{});
        ASSERT_TRUE(raw.has_value()) << n;
        for (Path::Contour const& c : Path::contoursOf(raw->subpaths)) {
            EXPECT_GT(c.area(), 0.0) << n;
        }
        auto const grown = Offset::offset(operand, 0.5, Join::Round, Offset::Options{});
        auto const general = Offset::Detail::offsetThroughStroke(operand, 0.5, Join::Round, Offset::Options{});
        EXPECT_TRUE(grown.subpaths == general.subpaths) << n;
        EXPECT_EQ(grown.outputSegments, general.outputSegments) << n;
    }
}

// A strip 1 thick with a notch cut from its top down to 0.1 above its
// bottom: grown by 0.5, the miter at the notch's foot (inside the strip,
// 0.5 / sin 10° ≈ 2.88 long) pokes out of the bottom down to y ≈ -2.78, as
// the full stroke's does; bevel and round joins stay within 0.5 of it.
TEST(RegionOffset, MitersPokeThroughThinPartsAsTheFullStrokeDoes) {
    double const half = 0.9 * std::tan(10.0 * std::numbers::pi / 180.0);
    std::vector<Subpath> const strip{
        polygon({{-10, 0}, {10, 0}, {10, 1}, {half, 1}, {0, 0.1}, {-half, 1}, {-10, 1}})};
    Boolean::Operand const operand{Path::PathInput(strip), Path::FillRule::NonZero};
    struct Case {
        Join join;
        bool poked;
    };
    for (Case const c : {Case{Join::Miter, true}, Case{Join::Bevel, false}, Case{Join::Round, false}}) {
        auto const grown = Path::contoursOf(Offset::offset(operand, 0.5, c.join, Offset::Options{}).subpaths);
        auto const full = Path::contoursOf(offsetByFullStroke(strip, 0.5, c.join));
        for (Point const p : {Point{0, -1.0}, Point{0, -2.5}}) {
            EXPECT_EQ(Path::windingNumber(full, p) != 0, c.poked) << static_cast<int>(c.join) << " " << p[1];
            EXPECT_EQ(Path::windingNumber(grown, p) != 0, c.poked) << static_cast<int>(c.join) << " " << p[1];
        }
        EXPECT_EQ(Path::windingNumber(grown, Point{0, -3.0}) != 0, false);
    }
}

// Offsets keep their working lists per thread between calls: each region
// offset again after others (larger, with holes, other joins and
// distances, some that the raw offset answers and some it does not) gives
// exactly the outline it gave first.
TEST(RegionOffset, OffsetsRepeatedAfterOthersGiveTheSameOutlines) {
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    std::vector<Subpath> framed{polygon(wavyRing(3000, 12.0, 1.0, 23.0, false)),
                                polygon(wavyRing(600, 5.0, 0.5, 11.0, true))};
    struct Case {
        char const* label;
        std::vector<Subpath> region;
        double d;
        Join join;
    };
    Case const cases[] = {
        {"wavy 1000 miter", {polygon(wavyRing(1000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Miter},
        {"framed bevel", framed, 0.4, Join::Bevel},
        {"64-gons round", random64Gons(60, 30.0, 5), 0.7, Join::Round},
        {"wavy 300 bevel", {polygon(wavyRing(300, 10.0, 1.5, 37.0, false))}, 0.3, Join::Bevel},
        {"framed miter shrunk", framed, -0.3, Join::Miter},
        {"wavy 2000 miter", {polygon(wavyRing(2000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Miter},
    };
    struct First {
        Boolean::Result grown;
        bool raw = false;
    };
    std::vector<First> first;
    auto const run = [&](Case const& c) {
        Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
        auto const merged = Boolean::merge(operand, options);
        bool const raw = Offset::Detail::grownByRawOffset(merged.subpaths, c.d, c.join, Offset::Options{}).has_value();
        return First{Offset::offset(operand, c.d, c.join, Offset::Options{}), raw};
    };
    for (Case const& c : cases) {
        first.push_back(run(c));
    }
    EXPECT_TRUE(first[0].raw && first[3].raw);
    for (std::size_t k = std::size(cases); k-- > 0;) {
        First const again = run(cases[k]);
        EXPECT_TRUE(again.grown.subpaths == first[k].grown.subpaths) << cases[k].label;
        EXPECT_EQ(again.grown.outputSegments, first[k].grown.outputSegments) << cases[k].label;
        EXPECT_EQ(again.grown.polygonPath, first[k].grown.polygonPath) << cases[k].label;
        EXPECT_EQ(again.raw, first[k].raw) << cases[k].label;
    }
}

// Raw offsets rule out inner corners that cannot be trimmed before looking
// for their pieces' crossing: on raw offsets of single contours (every join,
// distances that trim most corners and few, both orientations) and on whole
// region offsets that the raw band answers and that it does not, the
// results and the trimmed corners are exactly those of looking at every
// crossing.
TEST(RegionOffset, RawCornersRuledOutFirstGiveTheSameOffsets) {
    bool& checkedFirst = Offset::Detail::chordCornersCheckedFirst();
    auto const both = [&](auto const& f) {
        checkedFirst = false;
        auto const slow = f();
        checkedFirst = true;
        auto const fast = f();
        return std::pair{slow, fast};
    };
    struct ContourCase {
        char const* label;
        Subpath outline;
        double d;
        double tolerance;
    };
    ContourCase const contours[] = {
        {"wavy 1000", polygon(wavyRing(1000, 10.0, 1.5, 37.0, false)), 0.5, 0.0},
        {"wavy 1000 clockwise", polygon(wavyRing(1000, 10.0, 1.5, 37.0, true)), 0.5, 0.0},
        {"wavy 4000 far", polygon(wavyRing(4000, 10.0, 1.0, 23.0, false)), 2.0, 1e-4},
        {"wavy 300 near", polygon(wavyRing(300, 10.0, 1.5, 37.0, false)), 0.05, 0.0},
        {"star", randomStar(200, 17), 0.6, 0.0},
        {"star clockwise", polygon(std::vector<Point>{{0, 0}, {0, 4}, {1, 1}, {4, 0}}), 0.3, 1e-3},
    };
    for (ContourCase const& c : contours) {
        Path::Contour const contour = Path::contoursOf({c.outline}).front();
        for (Join const join : {Join::Miter, Join::Bevel, Join::Round}) {
            auto const [slow, fast] = both([&] {
                std::vector<Offset::TrimmedCorner> trimmed;
                Path::Contour raw = Offset::rawOffsetContour(contour, c.d, join, 10.0, c.tolerance, &trimmed);
                return std::pair{raw, trimmed};
            });
            EXPECT_TRUE(fast.first == slow.first) << c.label << " " << static_cast<int>(join);
            ASSERT_EQ(fast.second.size(), slow.second.size()) << c.label << " " << static_cast<int>(join);
            for (std::size_t k = 0; k < fast.second.size(); ++k) {
                EXPECT_EQ(fast.second[k].edge, slow.second[k].edge) << c.label;
                EXPECT_EQ(fast.second[k].vertex, slow.second[k].vertex) << c.label;
                EXPECT_EQ(fast.second[k].before, slow.second[k].before) << c.label;
                EXPECT_EQ(fast.second[k].after, slow.second[k].after) << c.label;
            }
        }
    }
    std::vector<Subpath> const framed{polygon(wavyRing(3000, 12.0, 1.0, 23.0, false)),
                                      polygon(wavyRing(600, 5.0, 0.5, 11.0, true))};
    struct RegionCase {
        char const* label;
        std::vector<Subpath> region;
        double d;
        Join join;
    };
    RegionCase const regions[] = {
        {"wavy 1000 miter", {polygon(wavyRing(1000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Miter},
        {"wavy 8000 miter", {polygon(wavyRing(8000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Miter},
        {"wavy 2000 bevel", {polygon(wavyRing(2000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Bevel},
        {"wavy 1000 round", {polygon(wavyRing(1000, 10.0, 1.5, 37.0, false))}, 0.5, Join::Round},
        {"framed bevel", framed, 0.4, Join::Bevel},
        {"64-gons round", random64Gons(60, 30.0, 5), 0.7, Join::Round},
        {"stars miter", {randomStar(300, 3), randomStar(120, 4)}, 0.4, Join::Miter},
    };
    for (RegionCase const& c : regions) {
        Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
        auto const [slow, fast] = both([&] { return Offset::offset(operand, c.d, c.join, Offset::Options{}); });
        EXPECT_TRUE(fast.subpaths == slow.subpaths) << c.label;
        EXPECT_EQ(fast.outputSegments, slow.outputSegments) << c.label;
        EXPECT_EQ(fast.polygonPath, slow.polygonPath) << c.label;
    }
}

} // namespace
