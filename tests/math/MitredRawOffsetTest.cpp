#include "TarvoCore/math/MitredRawOffset.hpp"

#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include "PathTestShapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;
namespace Boolean = Path::Boolean;
using Offset::Join;
using Path::Point;
using Path::Subpath;
using PathTest::polygon;

Subpath square(double x, double y, double side) {
    return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// A closed n-gon around the origin whose radius waves `waves` times round.
Subpath wavyRing(int n, double radius, double amplitude, double waves, bool clockwise) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        double const a = (clockwise ? -1.0 : 1.0) * 2.0 * std::numbers::pi * i / n;
        double const r = radius + amplitude * std::sin(waves * a);
        points.push_back(Point{r * std::cos(a), r * std::sin(a)});
    }
    return polygon(points);
}

Subpath regularPolygon(int n, double radius) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        double const a = 2.0 * std::numbers::pi * i / n;
        points.push_back(Point{radius * std::cos(a), radius * std::sin(a)});
    }
    return polygon(points);
}

struct Case {
    std::string label;
    std::vector<Subpath> region;
    double d;
    Join join;
    bool raw; // whether the raw offset answers alone
};

// The offset gives, contour for contour, point for point and segment for
// segment, what uniting the region with its stroke gives; the raw offset
// answers exactly where expected.
void expectTheStrokesOutput(Case const& c) {
    Boolean::Operand const operand{Path::PathInput(c.region), Path::FillRule::NonZero};
    Boolean::Options const options = Offset::Detail::booleanOptions(Offset::Options{});
    auto const merged = Boolean::merge(operand, options);
    auto const raw = Offset::Detail::grownByRawOffset(merged.subpaths, c.d, c.join, Offset::Options{});
    EXPECT_EQ(raw.has_value(), c.raw) << c.label;
    auto const fast = Offset::offset(operand, c.d, c.join, Offset::Options{});
    auto const general = Offset::Detail::offsetThroughStroke(operand, c.d, c.join, Offset::Options{});
    EXPECT_FALSE(general.subpaths.empty()) << c.label;
    EXPECT_EQ(fast.subpaths.size(), general.subpaths.size()) << c.label;
    EXPECT_TRUE(fast.subpaths == general.subpaths) << c.label;
    EXPECT_EQ(fast.outputSegments, general.outputSegments) << c.label;
}

// Regions whose outer corners are all mitred (or bevelled with nothing of
// the stroke's other side near their gaps), whose inner miters lie inside
// them and whose holes stay open: the raw offset answers.
TEST(MitredRawOffset, MitredAndBevelledCornersTakeTheRawOffsetWithTheStrokesOutput) {
    std::vector<Subpath> const ell{polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}})};
    std::vector<Subpath> const ring{wavyRing(900, 10.0, 1.0, 29.0, false), wavyRing(600, 5.0, 0.8, 23.0, true)};
    std::vector<Subpath> const frame{square(0, 0, 10), polygon({{3, 3}, {3, 7}, {7, 7}, {7, 3}})};
    // Strips 0.2 and 0.01 thick: the other side's bands poke out 0.3 and
    // 0.49 below them, clear of the bevels' gaps at their corners (beyond
    // d cos 45° ≈ 0.354 from the corner along its bisector, where those
    // bands reach 0.346 at most).
    std::vector<Subpath> const strip{polygon({{-10, 0}, {10, 0}, {10, 0.2}, {-10, 0.2}})};
    std::vector<Subpath> const sliver{polygon({{-10, 0}, {10, 0}, {10, 0.01}, {-10, 0.01}})};
    // A rectangle whose top zigzags in teeth 0.2 wide and 0.05 high: grown
    // by 1, its valleys' inner miters, 1.12 long, poke out of its sides near
    // its corners, within the distance of them.
    std::vector<Point> teeth{{0, 0}, {10, 0}, {10, 5}};
    for (int k = 1; k < 100; ++k) {
        teeth.push_back(Point{10.0 - 0.1 * k, k % 2 == 1 ? 5.05 : 5.0});
    }
    teeth.push_back(Point{0, 5});
    std::vector<Subpath> const zigzag{polygon(teeth)};
    // A spike of 40 degrees.
    Subpath const spike = polygon({{-3.64, 0}, {3.64, 0}, {0, 10}});
    Case const cases[] = {
        {"square, miter", {square(0, 0, 10)}, 2.0, Join::Miter, true},
        {"square, bevel", {square(0, 0, 10)}, 2.0, Join::Bevel, true},
        {"ell, miter", ell, 1.0, Join::Miter, true},
        {"ell, bevel", ell, 1.0, Join::Bevel, true},
        {"hexagon, bevel", {regularPolygon(6, 5.0)}, 1.0, Join::Bevel, true},
        {"frame, miter", frame, 1.5, Join::Miter, true},
        {"wavy 1000, miter", {wavyRing(1000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Miter, true},
        {"wavy 1000, bevel", {wavyRing(1000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Bevel, true},
        {"wavy 4000, miter", {wavyRing(4000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Miter, true},
        {"wavy 4000, bevel", {wavyRing(4000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Bevel, true},
        // The round raw offset's fill alone leaves small holes inside this
        // region at its folds' tips; the region's own outline fills them.
        {"wavy 8000, miter", {wavyRing(8000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Miter, true},
        {"wavy 8000, bevel", {wavyRing(8000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Bevel, true},
        {"ring, miter", ring, 0.4, Join::Miter, true},
        {"ring, bevel", ring, 0.4, Join::Bevel, true},
        {"strip, bevel", strip, 0.5, Join::Bevel, true},
        {"sliver, bevel", sliver, 0.5, Join::Bevel, true},
        {"zigzag, miter", zigzag, 1.0, Join::Miter, true},
        {"zigzag, bevel", zigzag, 1.0, Join::Bevel, true},
        // Its miters, 2.9 and 1.7 times the distance long, within the limit.
        {"spike, miter", {spike}, 0.5, Join::Miter, true},
        // Turning by 140 degrees at its tip, whose bevel's gap lies ahead of
        // the other side's bands there.
        {"spike, bevel", {spike}, 0.5, Join::Bevel, true},
    };
    for (Case const& c : cases) {
        expectTheStrokesOutput(c);
    }
}

// Cases the raw offset must leave to the union with the stroke.
TEST(MitredRawOffset, CasesTheRawOffsetRefusesKeepTheStrokesOutput) {
    // The notch's foot, 0.1 above the strip's bottom: its miter on the
    // stroke's other side pokes out of the bottom.
    double const half = 0.9 * std::tan(10.0 * std::numbers::pi / 180.0);
    std::vector<Subpath> const notched{
        polygon({{-10, 0}, {10, 0}, {10, 1}, {half, 1}, {0, 0.1}, {-half, 1}, {-10, 1}})};
    // A needle whose tip turns by about 174 degrees.
    std::vector<Subpath> const needle{polygon({{0, 0}, {10, 0.5}, {0, 1}})};
    std::vector<Subpath> const frame{square(0, 0, 10), polygon({{3, 3}, {3, 7}, {7, 7}, {7, 3}})};
    Case const cases[] = {
        {"notched strip, miter", notched, 0.5, Join::Miter, false},
        {"needle, miter (bevelled beyond the limit)", needle, 0.5, Join::Miter, false},
        {"needle, bevel", needle, 0.5, Join::Bevel, false},
        {"hole closing at 2.1, miter", frame, 2.1, Join::Miter, false},
        {"hole closing at 2.1, bevel", frame, 2.1, Join::Bevel, false},
        {"curves, miter", {PathTest::circle(Point{0, 0}, 3.0)}, 1.0, Join::Miter, false},
        {"shrunk, miter", {square(0, 0, 10)}, -1.0, Join::Miter, false},
    };
    for (Case const& c : cases) {
        expectTheStrokesOutput(c);
    }
}

// Round joins take the same guards: a wavy 2400-gon with 11 waves grown by
// 0.9, whose raw fill alone leaves 11 zero-area slivers of two edges and an
// outline edge more than the union with the stroke, keeps the union; a wavy
// 8000-gon grown by 0.5, whose raw fill alone holds 37 tiny holes inside the
// region at its folds' tips, has them filled by the region's own outline and
// gives the union's output.
TEST(MitredRawOffset, RoundJoinsKeepTheStrokesOutputWhereTheRawFillAloneLeavesSliversOrHoles) {
    Case const cases[] = {
        {"wavy 2400, 11 waves, round", {wavyRing(2400, 10.0, 1.5, 11.0, false)}, 0.9, Join::Round, false},
        {"wavy 8000, round", {wavyRing(8000, 10.0, 1.5, 37.0, false)}, 0.5, Join::Round, true},
    };
    for (Case const& c : cases) {
        expectTheStrokesOutput(c);
    }
}

// The conditions themselves, on single contours of the merged outline.
TEST(MitredRawOffset, JoinsKeepTheRoundFillTable) {
    double const notch = 0.9 * std::tan(10.0 * std::numbers::pi / 180.0);
    struct Row {
        char const* label;
        std::vector<Point> points;
        double d;
        Join join;
        bool holds;
    };
    Row const rows[] = {
        {"square, miter", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0, Join::Miter, true},
        {"square, bevel", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0, Join::Bevel, true},
        {"square, round", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2.0, Join::Round, false},
        {"square shrunk", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -2.0, Join::Miter, false},
        // The tip turns by about 174 degrees: its miter, 20 d long, is
        // bevelled, and the bevel turns too sharply.
        {"needle, miter", {{0, 0}, {10, 0.5}, {0, 1}}, 0.5, Join::Miter, false},
        {"turning back", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 0.5, Join::Miter, false},
        // The inner miter at (4, 4) runs 1.41 into the ell.
        {"ell, miter", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 1.0, Join::Miter, true},
        // An ell 0.5 thick: the inner miter at (0.5, 0.5) pokes out to
        // (-0.5, -0.5), within the distance of the ell's edges.
        {"thin ell, miter", {{0, 0}, {10, 0}, {10, 0.5}, {0.5, 0.5}, {0.5, 10}, {0, 10}}, 1.0, Join::Miter, true},
        // A notch down to 0.1 above a strip's bottom: the miter at its foot
        // pokes out 2.78 below the strip, beyond the distance of anything.
        {"notched strip, miter", {{-10, 0}, {10, 0}, {10, 1}, {notch, 1}, {0, 0.1}, {-notch, 1}, {-10, 1}}, 0.5,
         Join::Miter, false},
    };
    for (Row const& r : rows) {
        std::vector<Path::Contour> const contours = Path::contoursOf({polygon(r.points)});
        EXPECT_EQ(Offset::Detail::joinsKeepTheRoundFill(contours, r.d, r.join, 10.0), r.holds) << r.label;
    }
    // A right angle's miter is √2 d long: mitred within a limit of 1.5,
    // bevelled beyond a limit of 1.2, and such bevels hold too.
    std::vector<Path::Contour> const square = Path::contoursOf({polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
    EXPECT_TRUE(Offset::Detail::joinsKeepTheRoundFill(square, 1.0, Join::Miter, 1.5));
    EXPECT_TRUE(Offset::Detail::joinsKeepTheRoundFill(square, 1.0, Join::Miter, 1.2));
}

// Wavy regions of every kind grown by distances around their waves'
// curvature radii, with each join: wherever the raw offset answers it gives
// the stroke's output, and it answers for most of them.
TEST(MitredRawOffset, WavyRegionsTakeTheRawOffsetOnlyWithTheStrokesOutput) {
    int taken = 0;
    int total = 0;
    for (int const n : {600, 2400}) {
        for (double const amplitude : {0.8, 1.5}) {
            for (double const waves : {11.0, 37.0}) {
                for (double const d : {0.3, 0.9}) {
                    for (Join const join : {Join::Miter, Join::Bevel, Join::Round}) {
                        std::vector<Subpath> const region{wavyRing(n, 10.0, amplitude, waves, false)};
                        Boolean::Operand const operand{Path::PathInput(region), Path::FillRule::NonZero};
                        std::string const label = std::to_string(n) + " " + std::to_string(amplitude) + " " +
                                                  std::to_string(waves) + " " + std::to_string(d) + " " +
                                                  std::to_string(static_cast<int>(join));
                        auto const merged = Boolean::merge(operand, Offset::Detail::booleanOptions(Offset::Options{}));
                        bool const raw =
                            Offset::Detail::grownByRawOffset(merged.subpaths, d, join, Offset::Options{}).has_value();
                        taken += raw ? 1 : 0;
                        ++total;
                        expectTheStrokesOutput(Case{label, region, d, join, raw});
                    }
                }
            }
        }
    }
    EXPECT_GE(2 * taken, total) << taken << " of " << total;
}

} // namespace
