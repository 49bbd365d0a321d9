/*
 * Turns node parameters into shape records and checks them at two levels. The first tests read
 * fields of pies and rectangle corners directly; the later ones hand records to the coverage
 * classes and look at pixels. Summed coverage is held against areas known in closed form, within a
 * tolerance, while the ways of computing a polygram pixel (at, sampled, row) must equal each other
 * or the sample-by-sample count exactly. Random shapes come from generators with fixed seeds, and
 * a last test moves a shape by whole pixels and expects identical values.
 */
#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"

#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "graphics/document/nodes/ShapePlacement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Shader = TarvoCore::Shader;
namespace Coverage = TarvoCore::Shader::Coverage;
using Nodes::Matrix4;

constexpr double pi = std::numbers::pi;

using TarvoCore::Tests::Nodes::placement;

// Adds up the pixels from (0, 0) up to but not including (size, size). A shape that reaches
// outside this square loses area, so placements must keep it inside.
template <typename Shape>
[[nodiscard]] double summed(Shape const& shape, int size) {
    double sum = 0.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            sum += shape.at(x, y);
        }
    }
    return sum;
}

TEST(ShapeParameters, PiesFollowTheAngles) {
    struct Case {
        double start, end;
        Shader::ShapePieKind kind;
    };
    // Equal angles give an empty pie, but a difference of 360 gives a full one. Exactly 180 still
    // counts as convex. An end below the start wraps round: 350 to 10 spans 20 degrees, not -340.
    Case const cases[] = {{0, 360, Shader::ShapePieKind::Full},
                          {90, 90, Shader::ShapePieKind::Empty},
                          {0, 180, Shader::ShapePieKind::Convex},
                          {0, 270, Shader::ShapePieKind::Reflex},
                          {350, 10, Shader::ShapePieKind::Convex}};
    for (Case const& c : cases) {
        Shader::ShapePie const pie = Nodes::Detail::makeShapePie(Nodes::rectanglePie(c.start, c.end));
        EXPECT_EQ(pie.kind, c.kind) << c.start << " to " << c.end;
    }
    // Angle 0 of a rectangle points up in unit space.
    Shader::ShapePie const quarter = Nodes::Detail::makeShapePie(Nodes::rectanglePie(0, 90));
    // The y axis points down, so up is (0, -1) and a quarter turn on is (1, 0). The components
    // that should be zero are allowed a small rounding error; the ones must be exact.
    EXPECT_NEAR(quarter.start.x, 0.0f, 1e-7f);
    EXPECT_EQ(quarter.start.y, -1.0f);
    EXPECT_EQ(quarter.end.x, 1.0f);
    EXPECT_NEAR(quarter.end.y, 0.0f, 1e-7f);
}

TEST(ShapeParameters, RectangleCornersRunFromTheVerticalToTheHorizontalEdge) {
    Shader::RectangleShape const sharp =
        Nodes::Detail::makeRectangleShape({0, 0, 0, 0}, 4.0, Nodes::rectanglePie(0, 360), placement(0, 0, 100, 100));
    // Without a radius the arc shrinks to a point, so its start and end must coincide exactly.
    for (Shader::RectangleShapeCorner const& c : sharp.corners) {
        EXPECT_EQ(c.arcStart.x, c.arcEnd.x);
        EXPECT_EQ(c.arcStart.y, c.arcEnd.y);
        // The exponent 4.0 passed in is not kept for a corner without a radius: the record holds
        // 2.
        EXPECT_EQ(c.exponent, 2.0f);
        EXPECT_EQ(c.radius.x, 0.0f);
    }
    EXPECT_EQ(sharp.corners[0].centre.x, 1.0f); // bottom right
    EXPECT_EQ(sharp.corners[0].centre.y, 1.0f);
    EXPECT_EQ(sharp.corners[2].centre.x, -1.0f); // top left

    Shader::RectangleShape const round =
        Nodes::Detail::makeRectangleShape({10, 10, 10, 10}, 3.0, Nodes::rectanglePie(0, 360), placement(0, 0, 100, 100));
    Shader::RectangleShapeCorner const& bottomLeft = round.corners[1];
    // Corner values are in unit space, where the box runs from -1 to 1. A radius of 10 on a side
    // of 100 becomes 10 / 50 = 0.2, which puts the arc's start at x = -1 + 0.2 = -0.8.
    EXPECT_FLOAT_EQ(bottomLeft.radius.x, 0.2f);
    EXPECT_FLOAT_EQ(bottomLeft.arcStart.y, 1.0f); // (cx, 1)
    EXPECT_FLOAT_EQ(bottomLeft.arcStart.x, -0.8f);
    EXPECT_FLOAT_EQ(bottomLeft.arcEnd.x, -1.0f); // (-1, cy)
    EXPECT_EQ(bottomLeft.exponent, 3.0f);
    // A width of -100 starting at x = 100 covers the same square as before with its x axis
    // reversed, which the record must flag.
    EXPECT_TRUE(Nodes::Detail::makeRectangleShape({0, 0, 0, 0}, 2.0, Nodes::rectanglePie(0, 360),
                                                  placement(100, 0, -100, 100))
                    .mirrored);
}

// The allowed error grows with the outline, since only pixels on the edge can be partly covered: a
// perimeter of 200 permits 12.5. The perimeters need only be upper bounds. The first rectangle
// lies on whole pixels, so its perimeter is given as 0 and its sum must be 1200 to within 1e-9.
TEST(ShapeParameters, SummedCoverageOfRecordsMatchesTheClosedFormArea) {
    struct Case {
        const char* name;
        double area;
        double perimeter;
        double sum;
    };
    // Area of n triangles from the centre, each with two sides r and the angle 2·pi/n between
    // them. For n = 6 and r = 30 that is about 2338.3.
    auto const polygon = [](int n, double r) { return 0.5 * n * r * r * std::sin(2.0 * pi / n); };
    // Gamma(1 + 1/n) for n = 3. A superellipse with half axes a and b has the area 4·a·b·g² /
    // Gamma(1 + 2/n), here about 2261 for 32 and 20.
    double const g = std::tgamma(1.0 + 1.0 / 3.0);
    // The sums are computed while this table is being filled. A radius of 5 at scale 2 expects the
    // same area as 10 at scale 1, and a point count of 2 the area of a triangle. The star is ten
    // triangles with sides 30 and 15 and the angle pi/5, halved for the 180 degree pie: about
    // 661.3.
    Case const cases[] = {
        {"rectangle 40 x 30", 1200.0, 0.0,
         summed(Coverage::RectangleCoverage(Nodes::rectangleShapeParameters({0, 0, 0, 0}, 2.0, 0, 360,
                                                                            placement(10, 20, 40, 30), 1.0)),
                96)},
        {"rounded 60 x 40, r 10", 2400.0 - (4.0 - pi) * 100.0, 200.0,
         summed(Coverage::RectangleCoverage(Nodes::rectangleShapeParameters({10, 10, 10, 10}, 2.0, 0, 360,
                                                                            placement(10.3, 20.6, 60, 40), 1.0)),
                96)},
        {"rounded at scale 2", 2400.0 - (4.0 - pi) * 100.0, 200.0,
         summed(Coverage::RectangleCoverage(Nodes::rectangleShapeParameters({5, 5, 5, 5}, 2.0, 0, 360,
                                                                            placement(10.3, 20.6, 60, 40), 2.0)),
                96)},
        {"superellipse n 3, 64 x 40", 4.0 * g * g / std::tgamma(1.0 + 2.0 / 3.0) * 32.0 * 20.0, 208.0,
         summed(Coverage::SuperellipseCoverage(
                    Nodes::superellipseShapeParameters(3.0, 0, 360, placement(10.1, 20.2, 64, 40))),
                96)},
        {"hexagon R 30", polygon(6, 30), 180.0,
         summed(Coverage::PolygramCoverage(Nodes::polygonShapeParameters(6, 0, 0, 360, placement(10.4, 11.3, 60, 60), 1.0)),
                96)},
        {"pentagon R 30, turned", polygon(5, 30), 190.0,
         summed(Coverage::PolygramCoverage(
                    Nodes::polygonShapeParameters(5, 0, 0, 360, placement(30.4, 1.3, 60, 60, 0.4), 1.0)),
                96)},
        {"triangle from a point count of 2", polygon(3, 30), 160.0,
         summed(Coverage::PolygramCoverage(Nodes::polygonShapeParameters(2, 0, 0, 360, placement(10.4, 11.3, 60, 60), 1.0)),
                96)},
        {"star of 5 with ratio 0.5, half", 0.5 * 10.0 * 0.5 * 30.0 * 15.0 * std::sin(pi / 5.0), 200.0,
         summed(Coverage::PolygramCoverage(
                    Nodes::starShapeParameters(5, 0.5, 0, 0, 0, 180, placement(10.4, 11.3, 60, 60), 1.0)),
                96)},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(c.sum, c.area, c.perimeter / 16.0 + 1e-9) << c.name;
    }
}

// Partial pies are included here: every third trial spans the full circle and the others a random
// part of it. Even trials are stars, odd ones polygons. The shape may run past the 56 pixel
// window, since pixels are compared singly and not summed.
TEST(ShapeParameters, PolygramPixelsAgreeWithTheirSamples) {
    std::mt19937 random(4111);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 24; ++trial) {
        Matrix4 const m = placement(4 + 20 * unit(random), 4 + 20 * unit(random), 10 + 40 * unit(random),
                                    10 + 40 * unit(random), 2 * pi * unit(random));
        double const start = 360 * unit(random);
        double const end = trial % 3 == 0 ? start + 360 : start + 360 * unit(random);
        int const points = 3 + trial % 9;
        Shader::PolygramShape const record =
            trial % 2 == 0 ? Nodes::starShapeParameters(points, unit(random), 8 * unit(random), 4 * unit(random), start,
                                                        end, m, 1.0)
                           : Nodes::polygonShapeParameters(points, 10 * unit(random), start, end, m, 1.0);
        Coverage::PolygramCoverage const shape(record);
        for (int y = 0; y < 56; ++y) {
            for (int x = 0; x < 56; ++x) {
                ASSERT_EQ(shape.at(x, y), shape.sampled(x, y)) << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

// Full-pie polygrams count their samples by rows: the same fractions as
// testing every sample on its own, for stars and polygons with sharp and
// rounded corners and wedges, small and large, turned and stretched.
TEST(ShapeParameters, PolygramRowsCountTheSamplesEverySampleGives) {
    std::mt19937 random(4127);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Different moduli mix the properties without a table. Trial 10, for example, is a star with 3
    // + 10 % 7 = 6 points, stretched and turned, with start 0, sharp corners and no wedge.
    // Changing a modulus or the number of trials changes which combinations occur.
    for (int trial = 0; trial < 32; ++trial) {
        double const w = trial % 4 == 0 ? 6 + 10 * unit(random) : 20 + 30 * unit(random);
        double const h = trial % 5 == 0 ? w * (0.3 + unit(random)) : w;
        Matrix4 const m = placement(2 + 10 * unit(random), 2 + 10 * unit(random), w, h,
                                    trial % 3 == 0 ? 0.0 : 2 * pi * unit(random));
        double const start = trial % 2 == 0 ? 0.0 : 360 * unit(random);
        int const points = 3 + trial % 7;
        double const corner = trial % 3 == 1 ? 0.0 : 6 * unit(random);
        double const wedge = trial % 4 == 2 ? 0.0 : 3 * unit(random);
        Shader::PolygramShape const record =
            trial % 4 != 3 ? Nodes::starShapeParameters(points, 0.2 + 0.7 * unit(random), corner, wedge, start,
                                                        start + 360, m, 1.0)
                           : Nodes::polygonShapeParameters(points, corner, start, start + 360, m, 1.0);
        Coverage::PolygramCoverage const shape(record);
        for (int y = 0; y < 56; ++y) {
            for (int x = 0; x < 56; ++x) {
                float const each = shape.eachSampled(x, y);
                ASSERT_EQ(shape.sampled(x, y), each) << "trial " << trial << " at " << x << ", " << y;
                ASSERT_EQ(shape.at(x, y), each) << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

// The same for chosen shapes whose edge pixels take each way of counting:
// few and many points, tiny and huge, turned, clipped by the pixels looked
// at, and edges on sample centres (the box's sides on x = k + 1/32 and
// y = k + 1/16, where the first sample column and row lie). Every pixel of
// the window, by at(), sampled() and whole rows, against each sample. The
// large ones are looked at around the edge their centre's row crosses.
TEST(ShapeParameters, PolygramEdgePixelsCountWhatEverySampleGives) {
    struct Case {
        int points;
        bool star;
        // Polygons use only the corner; inner and wedge are passed on for stars alone.
        double inner, corner, wedge;
        // The angle is in radians and turns the box, while start is in degrees and has 360 added
        // for the full pie.
        double x, y, w, h, angle, start;
        int x0, y0, size; // the window of pixels looked at
        bool around = false; // instead, the window around the left edge on the centre's row
    };
    double const third = 2.0 * pi / 3.0;
    Case const cases[] = {
        {3, false, 0.0, 0.0, 0.0, 4.0, 3.0, 40.0, 40.0, 0.0, 0.0, 0, 0, 48},
        {4, false, 0.0, 0.0, 0.0, 3.0 + 1.0 / 32, 5.0 + 1.0 / 16, 30.0, 30.0, 0.0, 45.0, 0, 0, 40},
        {4, false, 0.0, 3.0, 0.0, 3.0 + 1.0 / 32, 5.0 + 1.0 / 16, 30.0, 30.0, 0.0, 45.0, 0, 0, 40},
        {5, true, 0.38, 0.0, 0.0, 6.0, 4.0, 36.0, 36.0, 0.3, 0.0, 0, 0, 48},
        {6, true, 0.5, 2.0, 1.0, 2.5, 2.25, 44.0, 30.0, 1.1, 10.0, 0, 0, 48},
        {7, false, 0.0, 1.5, 0.0, 1.0, 1.0, 3.0, 3.0, 0.0, 0.0, 0, 0, 8},            // tiny
        {8, true, 0.7, 0.0, 0.5, 0.4, 0.7, 1.7, 1.3, 2.0, 0.0, 0, 0, 6},             // under two pixels across
        {10, true, 0.45, 0.0, 0.0, 5.0, 5.0, 42.0, 42.0, third, 0.0, 0, 0, 52, true},
        {11, false, 0.0, 4.0, 0.0, 3.0, 2.0, 46.0, 40.0, 0.7, 20.0, 0, 0, 52},
        {12, true, 0.85, 1.0, 2.0, 2.0, 3.0, 48.0, 48.0, 0.05, 0.0, 0, 0, 54},
        {12, false, 0.0, 0.0, 0.0, -20.0, -10.0, 50.0, 50.0, 0.4, 0.0, 0, 0, 32}, // clipped
        {5, true, 0.4, 0.0, 0.0, -3000.0, -200.0, 6000.0, 6000.0, 0.2, 0.0, 0, 0, 48, true}, // huge
        {9, false, 0.0, 50.0, 0.0, -4000.0, -4000.0, 8000.0, 8000.0, 0.0, 0.0, 0, 0, 48, true},
    };
    int trial = 0;
    for (Case const& c : cases) {
        Matrix4 const m = placement(c.x, c.y, c.w, c.h, c.angle);
        Shader::PolygramShape const record =
            c.star ? Nodes::starShapeParameters(c.points, c.inner, c.corner, c.wedge, c.start, c.start + 360, m, 1.0)
                   : Nodes::polygonShapeParameters(c.points, c.corner, c.start, c.start + 360, m, 1.0);
        Coverage::PolygramCoverage const shape(record);
        int x0 = c.x0;
        int y0 = c.y0;
        if (c.around) {
            // The box's centre lies inside; far to its left lies outside.
            double const cx = c.x + 0.5 * (c.w * std::cos(c.angle) - c.h * std::sin(c.angle));
            double const cy = c.y + 0.5 * (c.w * std::sin(c.angle) + c.h * std::cos(c.angle));
            // Floor is needed for negative coordinates: a centre at x = -655.8 lies in pixel -656,
            // but a plain cast would give -655.
            auto const py = static_cast<std::int64_t>(std::floor(cy));
            auto lo = static_cast<std::int64_t>(std::floor(cx - c.w - c.h));
            auto hi = static_cast<std::int64_t>(std::floor(cx));
            // Bisects between an uncovered pixel lo and a covered pixel hi until they are
            // neighbours; both properties hold after every step. Starting w + h to the left of the
            // centre puts lo beyond the box however it is turned. In the last case the search
            // starts from -16000 and 0.
            while (hi - lo > 1) {
                std::int64_t const mid = lo + (hi - lo) / 2;
                (shape.at(mid, py) > 0.0f ? hi : lo) = mid;
            }
            // Puts the edge that was found in the middle of the window.
            x0 = static_cast<int>(hi) - c.size / 2;
            y0 = static_cast<int>(py) - c.size / 2;
        }
        std::vector<float> row(static_cast<std::size_t>(c.size));
        int partial = 0; // the window must hold pixels on the edge
        for (int y = y0; y < y0 + c.size; ++y) {
            // The end of the range is exclusive and the first value written belongs to x0, which
            // is why the buffer is read at x - x0 below.
            shape.row(y, x0, x0 + c.size, row.data());
            for (int x = x0; x < x0 + c.size; ++x) {
                float const each = shape.eachSampled(x, y);
                partial += each > 0.0f && each < 1.0f ? 1 : 0;
                ASSERT_EQ(shape.at(x, y), each) << "case " << trial << " at " << x << ", " << y;
                ASSERT_EQ(shape.sampled(x, y), each) << "case " << trial << " sampled at " << x << ", " << y;
                ASSERT_EQ(row[static_cast<std::size_t>(x - x0)], each)
                    << "case " << trial << " row at " << x << ", " << y;
            }
        }
        // A window wholly inside or outside the shape would make the comparisons pass without
        // testing an edge. A size of 48 needs at least 13 partly covered pixels, a size of 6 at
        // least 2.
        EXPECT_GT(partial, c.size / 4) << "case " << trial;
        ++trial;
    }
}

TEST(ShapeParameters, WholePixelMovesKeepPolygramPixels) {
    // Reads the pixels at an offset, so a moved shape can be read back in the same order as the
    // unmoved one.
    auto const pixels = [](Shader::PolygramShape const& record, int dx, int dy) {
        Coverage::PolygramCoverage const shape(record);
        std::vector<float> out;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                out.push_back(shape.at(x + dx, y + dy));
            }
        }
        return out;
    };
    // The fractions .25 and .5 are exact in binary, so adding 64 and 9 leaves the position within
    // a pixel unchanged; with a value such as 0.1 the sum could round differently. The pie from 20
    // to 300 brings its cut edges into the comparison too.
    EXPECT_EQ(pixels(Nodes::starShapeParameters(7, 0.5, 2, 1, 20, 300, placement(3.25, 5.5, 40, 36), 1.0), 0, 0),
              pixels(Nodes::starShapeParameters(7, 0.5, 2, 1, 20, 300, placement(3.25 + 64, 5.5 + 9, 40, 36), 1.0), 64,
                     9));
}

} // namespace
