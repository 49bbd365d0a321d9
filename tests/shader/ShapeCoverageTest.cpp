#include "TarvoCore/shader/ShapeCoverage.hpp"

#include "shader/RowVectorMatrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace {

using namespace TarvoCore::Shader;
using Coverage::RectangleCoverage;
using Coverage::SuperellipseCoverage;

constexpr double pi = std::numbers::pi;

using TarvoCore::Tests::Shader::rowVector;

// The unit space of a box of half sizes (hx, hy) around (cx, cy), rotated
// by `angle`: u = R(-angle)·(p - c) / h, and its inverse.
struct Placement {
    Float4x4 unit;
    Float4x4 inverse;
    double pixelDiagonal = 0.0;
};

[[nodiscard]] Placement place(double cx, double cy, double hx, double hy, double angle = 0.0) {
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    // Inverse (unit -> pixels): rows are the images of the unit axes.
    double const i00 = hx * c, i01 = hx * s, i10 = -hy * s, i11 = hy * c;
    double const det = i00 * i11 - i01 * i10;
    double const a00 = i11 / det, a01 = -i01 / det, a10 = -i10 / det, a11 = i00 / det;
    Placement p;
    p.inverse = rowVector(i00, i01, i10, i11, cx, cy);
    p.unit = rowVector(a00, a01, a10, a11, -(cx * a00 + cy * a10), -(cx * a01 + cy * a11));
    p.pixelDiagonal = std::max(std::hypot(a00 + a10, a01 + a11), std::hypot(a00 - a10, a01 - a11));
    return p;
}

[[nodiscard]] ShapePie pieOf(double startDegrees, double sweepDegrees) {
    ShapePie pie;
    if (sweepDegrees >= 360.0) {
        return pie;
    }
    double const a0 = (startDegrees - 90.0) * pi / 180.0;
    double const a1 = a0 + sweepDegrees * pi / 180.0;
    pie.start = {static_cast<float>(std::cos(a0)), static_cast<float>(std::sin(a0))};
    pie.end = {static_cast<float>(std::cos(a1)), static_cast<float>(std::sin(a1))};
    pie.kind = sweepDegrees <= 0.0 ? ShapePieKind::Empty
                                   : (sweepDegrees <= 180.0 ? ShapePieKind::Convex : ShapePieKind::Reflex);
    return pie;
}

// A rectangle with equal corner radii r (a fraction of each half size) and
// exponent n.
[[nodiscard]] RectangleShape rectangle(Placement const& p, double r = 0.0, double n = 2.0, ShapePie pie = {}) {
    RectangleShape record;
    record.unitMatrix = p.unit;
    record.unitInverse = p.inverse;
    constexpr float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        RectangleShapeCorner& c = record.corners[i];
        c.centre = {signs[i][0] * static_cast<float>(1.0 - r), signs[i][1] * static_cast<float>(1.0 - r)};
        c.radius = {static_cast<float>(r), static_cast<float>(r)};
        c.exponent = r > 0.0 ? static_cast<float>(n) : 2.0f;
    }
    // A safe inner bound for these tests: the inscribed circle of the corner arcs.
    double const inner = r > 0.0 && n < 2.0 ? 0.0 : std::max(0.0, 1.0 - r * (1.0 - std::sqrt(0.5)) - p.pixelDiagonal);
    double const outer = std::sqrt(2.0) + p.pixelDiagonal;
    record.innerOuterRadii = {static_cast<float>(inner * inner), static_cast<float>(outer * outer)};
    record.pie = pie;
    return record;
}

[[nodiscard]] SuperellipseShape superellipse(Placement const& p, double n, ShapePie pie = {}) {
    SuperellipseShape record;
    record.unitMatrix = p.unit;
    record.unitInverse = p.inverse;
    record.exponent = static_cast<float>(n);
    double const c = std::pow(2.0, 0.5 - 1.0 / n);
    double const inner = std::clamp(c - p.pixelDiagonal, 0.0, 1.0);
    double const outer = std::max(c, 1.0) + p.pixelDiagonal;
    record.innerOuterRadii = {static_cast<float>(inner * inner), static_cast<float>(outer * outer)};
    record.pie = pie;
    return record;
}

template <typename Shape>
[[nodiscard]] std::vector<float> pixels(Shape const& shape, int size, int dx = 0, int dy = 0) {
    std::vector<float> out;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            out.push_back(shape.at(x + dx, y + dy));
        }
    }
    return out;
}

template <typename Shape>
[[nodiscard]] double summed(Shape const& shape, int size) {
    double sum = 0.0;
    for (float v : pixels(shape, size)) {
        sum += v;
    }
    return sum;
}

TEST(ShapeCoverage, ARectangleOnWholePixelsIsExactlyOneInsideAndZeroOutside) {
    RectangleCoverage const shape(rectangle(place(8.0, 8.0, 4.0, 4.0)));
    std::vector<float> const v = pixels(shape, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool const inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            EXPECT_EQ(v[static_cast<std::size_t>(y * 16 + x)], inside ? 1.0f : 0.0f) << x << ", " << y;
        }
    }
}

TEST(ShapeCoverage, HalfAPixelOffGivesHalfCoveredBorders) {
    RectangleCoverage const shape(rectangle(place(8.5, 8.5, 4.0, 4.0)));
    struct Case {
        int x, y;
        float expected;
    };
    Case const cases[] = {{4, 8, 0.5f}, {12, 8, 0.5f}, {8, 4, 0.5f}, {8, 12, 0.5f}, {4, 4, 0.25f},
                          {12, 12, 0.25f}, {8, 8, 1.0f}, {3, 8, 0.0f}, {13, 8, 0.0f}};
    for (Case const& c : cases) {
        EXPECT_EQ(shape.at(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST(ShapeCoverage, SummedCoverageMatchesTheClosedFormArea) {
    struct Case {
        const char* name;
        double area;
        double perimeter;
        double sum;
    };
    double const g = std::tgamma(1.25);
    Case const cases[] = {
        {"rectangle 40 x 24 on pixels", 40.0 * 24.0, 0.0, summed(RectangleCoverage(rectangle(place(37, 42, 20, 12))), 96)},
        {"rectangle 40.3 x 24.7", 40.3 * 24.7, 2 * (40.3 + 24.7),
         summed(RectangleCoverage(rectangle(place(37.35, 42.15, 20.15, 12.35))), 96)},
        {"rounded 60 x 60, r 12", 3600.0 - (4.0 - pi) * 144.0, 240.0,
         summed(RectangleCoverage(rectangle(place(40.3, 40.6, 30, 30), 0.4)), 96)},
        {"circle r 30", pi * 900.0, 2 * pi * 30, summed(SuperellipseCoverage(superellipse(place(40.2, 41.7, 30, 30), 2.0)), 96)},
        {"superellipse n 4, 30 x 20", 4.0 * g * g / std::tgamma(1.5) * 600.0, 200.0,
         summed(SuperellipseCoverage(superellipse(place(40.2, 41.7, 30, 20), 4.0)), 96)},
        {"rotated rectangle 50 x 20", 1000.0, 140.0,
         summed(RectangleCoverage(rectangle(place(48.1, 47.3, 25, 10, 0.3))), 96)},
        {"quarter of a square", 400.0, 80.0,
         summed(RectangleCoverage(rectangle(place(40, 40, 20, 20), 0.0, 2.0, pieOf(0, 90))), 96)},
        {"three quarters of a circle", 0.75 * pi * 900.0, 2 * pi * 30,
         summed(SuperellipseCoverage(superellipse(place(40.2, 41.7, 30, 30), 2.0, pieOf(30, 270))), 96)},
    };
    for (Case const& c : cases) {
        EXPECT_NEAR(c.sum, c.area, c.perimeter / 16.0 + 1e-9) << c.name;
    }
}

TEST(ShapeCoverage, EmptyPiesAndDegenerateRecordsCoverNothing) {
    EXPECT_EQ(summed(RectangleCoverage(rectangle(place(8, 8, 4, 4), 0.0, 2.0, pieOf(90, 0))), 16), 0.0);
    RectangleShape broken = rectangle(place(8, 8, 4, 4));
    broken.unitMatrix.columns[0].x = NAN;
    EXPECT_EQ(summed(RectangleCoverage(broken), 16), 0.0);
    EXPECT_EQ(summed(RectangleCoverage(RectangleShape{}), 16), 0.0);
    EXPECT_EQ(summed(SuperellipseCoverage(SuperellipseShape{}), 16), 0.0);
}

TEST(ShapeCoverage, BoundedPixelsAgreeWithSampledOnes) {
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 24; ++trial) {
        Placement const p = place(20 + 24 * unit(random), 20 + 24 * unit(random), 3 + 20 * unit(random),
                                  3 + 20 * unit(random), 2 * pi * unit(random));
        ShapePie const pie = trial % 3 == 0 ? ShapePie{} : pieOf(360 * unit(random), 360 * unit(random));
        double const n = trial % 4 == 0 ? 2.0 : (trial % 4 == 1 ? 1.0 : 0.3 + 5 * unit(random));
        RectangleCoverage const r(rectangle(p, unit(random), n, pie));
        SuperellipseCoverage const s(superellipse(p, n, pie));
        for (int y = 0; y < 56; ++y) {
            for (int x = 0; x < 56; ++x) {
                ASSERT_EQ(r.at(x, y), r.sampled(x, y)) << "rectangle trial " << trial << " at " << x << ", " << y;
                ASSERT_EQ(s.at(x, y), s.sampled(x, y)) << "superellipse trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

// Axis-aligned rectangles with a full pie count their samples by rows and
// columns: the same fractions as testing every sample on its own, mirrored
// frames and corners of unequal kinds included.
TEST(ShapeCoverage, AxisAlignedRectanglesCountTheSamplesEverySampleGives) {
    std::mt19937 random(43);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 32; ++trial) {
        Placement p = place(18 + 20 * unit(random), 18 + 20 * unit(random), 2 + 16 * unit(random),
                            2 + 16 * unit(random));
        if (trial % 5 == 1) {
            // Whole and half pixels: sample positions on the edges.
            p = place(24 + trial % 3 * 0.5, 24.5, 12 + trial % 2 * 0.5, 8);
        }
        if (trial % 4 == 3) {
            p.unit.columns[0].x = -p.unit.columns[0].x;
            p.unit.columns[3].x = -p.unit.columns[3].x;
            p.inverse.columns[0].x = -p.inverse.columns[0].x;
        }
        double const exponents[] = {2.0, 1.0, 0.5 + 4 * unit(random), 2.0};
        RectangleShape record = rectangle(p, unit(random), exponents[trial % 4]);
        if (trial % 3 == 2) {
            record.corners[1].radius = {0.0f, 0.0f};
            record.corners[2].radius = {0.7f, 0.2f};
            record.corners[2].centre = {-0.3f, -0.8f};
            record.innerOuterRadii.x = 0.0f;
        }
        RectangleCoverage const r(record);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                float const each = r.eachSampled(x, y);
                ASSERT_EQ(r.sampled(x, y), each) << "trial " << trial << " at " << x << ", " << y;
                ASSERT_EQ(r.at(x, y), each) << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

// Circles with a full pie count their samples four at a time: the same
// fractions as testing every sample on its own.
TEST(ShapeCoverage, CirclesCountTheSamplesEverySampleGives) {
    std::mt19937 random(53);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 24; ++trial) {
        double const r = trial % 4 == 0 ? 0.4 + unit(random) : 2 + 20 * unit(random);
        Placement p = place(24 + 4 * unit(random), 24 + 4 * unit(random), r, r * (0.5 + unit(random)),
                            trial % 3 == 0 ? 0.0 : 2 * pi * unit(random));
        if (trial % 5 == 2) {
            p = place(24.0 + trial % 2 * 0.5, 24.5, 8.0, 8.0);
        }
        SuperellipseCoverage const s(superellipse(p, 2.0));
        for (int y = 0; y < 52; ++y) {
            for (int x = 0; x < 52; ++x) {
                float const each = s.eachSampled(x, y);
                ASSERT_EQ(s.sampled(x, y), each) << "trial " << trial << " at " << x << ", " << y;
                ASSERT_EQ(s.at(x, y), each) << "trial " << trial << " at " << x << ", " << y;
            }
        }
    }
}

TEST(ShapeCoverage, WholePixelMovesKeepThePixelsAndMirroringKeepsTheArea) {
    // Dyadic placements: every position is exact in float.
    Placement const here = place(20.25, 17.5, 9.75, 6.5, 0.0);
    Placement const there = place(20.25 + 37, 17.5 + 11, 9.75, 6.5, 0.0);
    EXPECT_EQ(pixels(RectangleCoverage(rectangle(here, 0.5, 3.0)), 40),
              pixels(RectangleCoverage(rectangle(there, 0.5, 3.0)), 40, 37, 11));
    EXPECT_EQ(pixels(SuperellipseCoverage(superellipse(here, 3.0, pieOf(10, 200))), 40),
              pixels(SuperellipseCoverage(superellipse(there, 3.0, pieOf(10, 200))), 40, 37, 11));
    // Mirrored about x = 32: the samples map onto samples.
    Placement mirrored = place(32.0 + (32.0 - 20.25), 17.5, 9.75, 6.5, 0.0);
    mirrored.unit.columns[0].x = -mirrored.unit.columns[0].x;
    mirrored.unit.columns[3].x = -mirrored.unit.columns[3].x;
    mirrored.inverse.columns[0].x = -mirrored.inverse.columns[0].x;
    EXPECT_EQ(summed(RectangleCoverage(rectangle(here, 0.5, 3.0)), 64),
              summed(RectangleCoverage(rectangle(mirrored, 0.5, 3.0)), 64));
}

// The row paths settle the pixels well inside and well outside a shape at
// once; every pixel must still be what at() gives. Rows are cut as the
// kernels cut them (blocks of 16 at any offset, and whole rows) across
// shapes of every size, placement and kind, and across records whose inner
// and outer radii are not safe bounds.
template <typename Shape>
void expectRowsAsPixels(Shape const& shape, int x0, int y0, int width, int height, char const* name, int trial,
                        int* coveredBlocks = nullptr) {
    // Boxes of pixels (16 x 16 and smaller) that covers() claims are 1 throughout.
    for (int side : {16, 5}) {
        for (int by = y0 - side / 2; by < y0 + height; by += side) {
            for (int bx = x0 - side / 3; bx < x0 + width; bx += side) {
                if (!shape.covers(bx, by, bx + side, by + side)) {
                    continue;
                }
                if (coveredBlocks != nullptr) {
                    ++*coveredBlocks;
                }
                for (int y = by; y < by + side; ++y) {
                    for (int x = bx; x < bx + side; ++x) {
                        ASSERT_EQ(shape.at(x, y), 1.0f) << name << " trial " << trial << " block " << bx << ", " << by
                                                        << " at " << x << ", " << y;
                    }
                }
            }
        }
    }
    std::vector<float> row(static_cast<std::size_t>(width) + 16);
    for (int y = y0; y < y0 + height; ++y) {
        for (int block : {16, width}) {
            int const start = x0 - (y * 7) % 16;
            for (int first = start; first < x0 + width; first += block) {
                int const end = std::min(first + block, x0 + width);
                shape.row(y, first, end, row.data());
                for (int x = first; x < end; ++x) {
                    ASSERT_EQ(row[static_cast<std::size_t>(x - first)], shape.at(x, y))
                        << name << " trial " << trial << " at " << x << ", " << y << " in [" << first << ", " << end
                        << ")";
                }
            }
        }
    }
}

TEST(ShapeCoverage, RowsGiveWhatEveryPixelGives) {
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Size {
        double hx, hy;
    };
    // Half sizes in pixels: below a pixel, a few pixels, the benchmark's
    // boxes, long and thin, and far larger than the rows looked at.
    Size const sizes[] = {{0.3, 0.4}, {1.5, 2.0}, {6.0, 5.5}, {40.0, 25.0}, {90.0, 12.0}, {200.0, 0.8}, {3e5, 2e5}, {5e6, 4e6}};
    int trial = 0;
    int coveredBlocks = 0;
    for (Size const& size : sizes) {
        for (int variant = 0; variant < 12; ++variant, ++trial) {
            // Sub-pixel centres, whole and half pixels, rotations (some tiny)
            // and mirrored frames.
            double const cx = variant % 4 == 0 ? 64.0 : (variant % 4 == 1 ? 64.5 : 60 + 8 * unit(random));
            double const cy = variant % 3 == 0 ? 48.0 : 44 + 8 * unit(random);
            double const angle = variant < 6 ? 0.0 : (variant == 6 ? 1e-6 : 2 * pi * unit(random));
            Placement p = place(cx, cy, size.hx, size.hy, angle);
            if (variant % 5 == 3) {
                p.unit.columns[0].x = -p.unit.columns[0].x;
                p.unit.columns[3].x = -p.unit.columns[3].x;
                p.inverse.columns[0].x = -p.inverse.columns[0].x;
            }
            double const radius = variant % 3 == 0 ? 0.0 : (variant % 3 == 1 ? 12.0 / std::max(size.hx, 12.0) : unit(random));
            double const exponents[] = {2.0, 2.0, 1.0, 0.5, 4.0, 2.0 + 6 * unit(random)};
            double const n = exponents[variant % 6];
            RectangleShape r = rectangle(p, radius, n);
            if (variant == 5) {
                r.corners[1].radius = {0.0f, 0.0f};
                r.corners[2].radius = {0.7f, 0.2f};
                r.corners[2].centre = {-0.3f, -0.8f};
            }
            SuperellipseShape e = superellipse(p, n);
            if (variant == 9) {
                // Radii that are no bounds at all: the band rule decides
                // pixels the samples would not, and rows must follow it.
                r.innerOuterRadii = {1.6f, 0.5f};
                e.innerOuterRadii = {0.9f, 0.6f};
            } else if (variant == 10) {
                r.innerOuterRadii.x = 1.9f;
                e.innerOuterRadii.x = 1.5f;
            }
            // The rows around the shape, or, for the huge ones, those across
            // one side and one corner.
            bool const huge = size.hx > 1000.0;
            int const x0 = huge ? static_cast<int>(cx + size.hx) - 40 : static_cast<int>(cx - size.hx * 1.5) - 3;
            int const width = huge ? 80 : static_cast<int>(size.hx * 3.0) + 8;
            int const y0 = huge ? static_cast<int>(cy) - 8 : static_cast<int>(cy - size.hy * 1.5) - 3;
            int const height = huge ? 16 : static_cast<int>(size.hy * 3.0) + 8;
            expectRowsAsPixels(RectangleCoverage(r), x0, y0, width, height, "rectangle", trial, &coveredBlocks);
            expectRowsAsPixels(SuperellipseCoverage(e), x0, y0, width, height, "superellipse", trial, &coveredBlocks);
            if (huge && angle == 0.0) {
                int const top = static_cast<int>(cy - size.hy) - 8;
                expectRowsAsPixels(RectangleCoverage(r), x0, top, width, 16, "rectangle corner", trial);
                expectRowsAsPixels(SuperellipseCoverage(e), x0, top, width, 16, "superellipse corner", trial);
            }
            // Pies are evaluated pixel by pixel; rows still give the same.
            if (variant == 11) {
                expectRowsAsPixels(RectangleCoverage(rectangle(p, radius, n, pieOf(30, 200))), x0, y0, width,
                                   height, "rectangle pie", trial);
            }
        }
    }
    // The large shapes hold whole blocks.
    EXPECT_GT(coveredBlocks, 100);
}

// The runs known to be 1 end where the bars of a rectangle and the box of
// a superellipse keep the rows' margin; their ends are taken untested, so
// every pixel next to them must still be what at() gives: edges a hair
// from, or exactly on, pixel and sample centres (16 across, 8 down), tiny
// and huge boxes, turned frames, square corners and corners of half the
// side, rows cut anywhere (blocks of 16 at every offset).
TEST(ShapeCoverage, RunEndsOfBarsAreEveryPixels) {
    struct Case {
        double cx, cy, hx, hy, angle, radius, n;
    };
    double const onSampleX = 1.0 / 32.0; // the first sample column of a pixel
    double const onSampleY = 1.0 / 16.0; // the first sample row
    Case const cases[] = {
        {40.0, 30.0, 20.0, 12.0, 0.0, 0.0, 2.0},
        {40.5, 30.5, 20.0, 12.0, 0.0, 0.0, 2.0},
        {40.0 + onSampleX, 30.0 + onSampleY, 20.0, 12.0, 0.0, 0.5, 2.0},
        {40.0, 30.0, 20.0 + onSampleX, 12.0 + onSampleY, 0.0, 0.25, 4.0},
        {40.0, 30.0, 20.0 + 1e-9, 12.0 - 1e-9, 0.0, 0.0, 2.0},
        {40.25, 30.75, 20.5, 12.5, 0.0, 1.0, 2.0},
        {40.0, 30.0, 20.0, 12.0, 0.0, 1.0, 5.0},
        {12.0, 9.0, 0.4, 0.3, 0.0, 0.5, 2.0},
        {12.5, 9.5, 1.0, 1.0, 0.0, 0.0, 2.0},
        {40.0, 30.0, 20.0, 12.0, 1e-7, 0.3, 2.0},
        {40.0, 30.0, 20.0, 12.0, pi / 2.0, 0.0, 2.0},
        {40.3, 30.6, 20.0, 12.0, 0.7, 0.5, 2.0},
        {40.0, 30.0, 20.0, 12.0, pi, 1.0, 3.0},
        {40.0, 30.0, 4e6, 3e6, 0.0, 0.02, 2.0},
    };
    int trial = 0;
    for (Case const& c : cases) {
        Placement const p = place(c.cx, c.cy, c.hx, c.hy, c.angle);
        bool const huge = c.hx > 1000.0;
        // Around the box, or across the right edge of the huge one.
        int const x0 = huge ? static_cast<int>(c.cx + c.hx) - 40 : static_cast<int>(c.cx - c.hx * 1.5) - 3;
        int const width = huge ? 80 : static_cast<int>(c.hx * 3.0) + 8;
        int const y0 = huge ? static_cast<int>(c.cy) - 8 : static_cast<int>(c.cy - c.hy * 1.5) - 3;
        int const height = huge ? 16 : static_cast<int>(c.hy * 3.0) + 8;
        expectRowsAsPixels(RectangleCoverage(rectangle(p, c.radius, c.n)), x0, y0, width, height, "rectangle", trial);
        expectRowsAsPixels(SuperellipseCoverage(superellipse(p, c.n)), x0, y0, width, height, "superellipse", trial);
        if (HasFatalFailure()) {
            return;
        }
        ++trial;
    }
}

// Axis-aligned rectangles whose radii are no bounds: the band rule decides
// pixels the samples would not, rows whose samples test no corner too.
TEST(ShapeCoverage, AxisAlignedRowsFollowTheBandRule) {
    struct Case {
        double cx, cy, hx, hy, radius;
        float innerSquared, outerSquared;
    };
    Case const cases[] = {
        {40.0, 30.0, 20.0, 12.0, 0.0, 1.6f, 0.5f}, {40.5, 30.25, 20.0, 12.0, 0.3, 1.6f, 0.5f},
        {24.0, 24.0, 18.0, 18.0, 0.0, 0.0f, 0.8f}, {24.3, 23.7, 18.0, 9.0, 0.25, 1.9f, 4.0f},
        // An inner radius below the rows' margins, a pixel's centre on it.
        {40.5, 30.5, 20.0, 12.0, 0.3, 1e-8f, 4.0f},
    };
    int trial = 0;
    for (Case const& c : cases) {
        RectangleShape r = rectangle(place(c.cx, c.cy, c.hx, c.hy), c.radius);
        r.innerOuterRadii = {c.innerSquared, c.outerSquared};
        int const x0 = static_cast<int>(c.cx - c.hx * 1.5) - 3;
        int const y0 = static_cast<int>(c.cy - c.hy * 1.5) - 3;
        expectRowsAsPixels(RectangleCoverage(r), x0, y0, static_cast<int>(c.hx * 3.0) + 8,
                           static_cast<int>(c.hy * 3.0) + 8, "rectangle band", trial++);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ShapeCoverage, PolygramRowsGiveWhatEveryPixelGives) {
    // A rounded square's half sector, 2 units per pixel, so the inner
    // radius is a safe bound, then one whose radii are no bounds.
    float const k = std::numbers::sqrt2_v<float>;
    PolygramShape record;
    record.sectorAngle = std::numbers::pi_v<float> / 2.0f;
    record.outer = record.cornerCentre = record.cornerStart = record.cornerEnd = {k, 0.0f};
    record.inner = record.wedgeCentre = record.wedgeStart = record.wedgeEnd = {k / 2.0f, k / 2.0f};
    record.outerConvex = true;
    record.minRadius = 1.0f;
    record.maxRadius = k;
    struct Case {
        double scale, cx, cy, inner, outer;
    };
    Case const cases[] = {{0.05, 40.0, 40.0, 0.81, 2.2}, {0.05, 40.3, 39.8, 0.81, 2.2}, {0.4, 8.5, 8.0, 0.5, 2.5},
                          {0.05, 40.3, 39.8, 1.9, 1.2}};
    int trial = 0;
    for (Case const& c : cases) {
        record.matrix = Float4x4::identity();
        record.matrix.columns[0].x = static_cast<float>(c.scale);
        record.matrix.columns[1].y = static_cast<float>(c.scale);
        record.matrix.columns[3].x = static_cast<float>(-c.cx * c.scale);
        record.matrix.columns[3].y = static_cast<float>(-c.cy * c.scale);
        record.inverse = Float4x4::identity();
        record.inverse.columns[0].x = static_cast<float>(1.0 / c.scale);
        record.inverse.columns[1].y = static_cast<float>(1.0 / c.scale);
        record.inverse.columns[3].x = static_cast<float>(c.cx);
        record.inverse.columns[3].y = static_cast<float>(c.cy);
        record.innerRadiusSquared = static_cast<float>(c.inner);
        record.outerRadiusSquared = static_cast<float>(c.outer);
        expectRowsAsPixels(Coverage::PolygramCoverage(record), 0, 0, static_cast<int>(2.0 * c.cx) + 2,
                           static_cast<int>(2.0 * c.cy) + 2, "polygram", trial++);
    }
}

// Every pixel of the first `height` rows and `width` columns: whole rows,
// at() and, when asked, sampled() must give what testing each sample on its
// own gives.
void expectEverySampleCounted(RectangleCoverage const& shape, int width, int height, char const* name,
                              bool alsoSampled) {
    std::vector<float> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        shape.row(y, 0, width, row.data());
        for (int x = 0; x < width; ++x) {
            float const each = shape.eachSampled(x, y);
            ASSERT_EQ(shape.at(x, y), each) << name << " at " << x << ", " << y;
            if (alsoSampled) {
                ASSERT_EQ(shape.sampled(x, y), each) << name << " sampled at " << x << ", " << y;
            }
            ASSERT_EQ(row[static_cast<std::size_t>(x)], each) << name << " row at " << x << ", " << y;
        }
    }
}

// The record with circular corners of the given radii (corner k in the
// quadrant of signs k), of the given exponents when there are some.
RectangleShape withCorners(RectangleShape record, float const (&radii)[4], float const* exponents) {
    constexpr float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k) {
        float const r = radii[k];
        record.corners[k].radius = {r, r};
        record.corners[k].centre = {signs[k][0] * (1.0f - r), signs[k][1] * (1.0f - r)};
        if (exponents != nullptr) {
            record.corners[k].exponent = exponents[k];
        }
    }
    return record;
}

// Axis-aligned rectangles with a full pie count their samples column by
// column and row by row: every pixel, by at(), sampled() and whole rows,
// must be what testing each sample on its own gives, for icon-sized and
// tiny shapes on whole, half and odd pixels, circular and other corners.
TEST(ShapeCoverage, AxisAlignedRectanglesCountWhatEverySampleGives) {
    struct Case {
        char const* name;
        double cx, cy, hx, hy, radius, n;
    };
    Case const cases[] = {
        {"icon", 24.0, 24.0, 24.0, 24.0, 1.0 / 3.0, 2.0},
        {"icon on half pixels", 24.5, 24.5, 23.5, 23.5, 1.0 / 3.0, 2.0},
        {"odd placement", 20.37, 17.81, 13.3, 9.9, 0.6, 2.0},
        {"round ends", 30.0, 10.25, 28.0, 4.0, 1.0, 2.0},
        {"thin bar", 16.125, 8.0, 14.0, 0.75, 0.5, 2.0},
        {"tiny", 2.3, 2.6, 1.2, 1.1, 0.5, 2.0},
        {"one pixel", 2.5, 2.5, 0.5, 0.5, 0.9, 2.0},
        {"square corners", 12.2, 12.7, 9.1, 8.4, 0.0, 2.0},
        {"squircle corners", 18.0, 18.0, 16.0, 16.0, 0.5, 4.0},
        {"pinched corners", 18.3, 17.6, 15.5, 12.0, 0.7, 1.5},
        {"bevelled corners", 14.0, 14.5, 12.0, 12.0, 0.4, 1.0},
        // Corners past the half size: no columns lie between them.
        {"round past the half size", 15.3, 12.6, 10.0, 8.0, 1.3, 2.0},
        {"wide, small corners", 40.25, 9.5, 38.0, 6.0, 0.1, 2.0},
    };
    for (Case const& c : cases) {
        RectangleCoverage const shape(rectangle(place(c.cx, c.cy, c.hx, c.hy), c.radius, c.n));
        int const width = static_cast<int>(c.cx + c.hx) + 4;
        int const height = static_cast<int>(c.cy + c.hy) + 4;
        expectEverySampleCounted(shape, width, height, c.name, true);
    }
}

// Circular corners of four sizes on rectangles a few pixels tall or less,
// where one pixel's sample rows meet the upper and the lower corners: each
// row is counted against its own corners.
TEST(ShapeCoverage, UnequalCircularCornersCountWhatEverySampleGives) {
    struct Case {
        char const* name;
        double cx, cy, hx, hy;
        float radii[4];
    };
    Case const cases[] = {
        {"under a pixel tall", 3.4, 2.5, 1.3, 0.3, {0.9f, 0.2f, 0.6f, 0.45f}},
        {"a pixel tall", 4.2, 3.1, 2.6, 0.5, {0.3f, 0.95f, 0.5f, 0.15f}},
        {"two pixels tall", 5.6, 4.3, 4.1, 1.1, {0.7f, 0.4f, 0.25f, 0.85f}},
        {"round left, sharp right", 6.1, 3.6, 4.4, 0.8, {0.0f, 0.8f, 0.3f, 0.0f}},
    };
    for (Case const& c : cases) {
        RectangleShape record = withCorners(rectangle(place(c.cx, c.cy, c.hx, c.hy), 0.5, 2.0), c.radii, nullptr);
        record.innerOuterRadii.x = 0.0f;
        RectangleCoverage const shape(record);
        int const width = static_cast<int>(c.cx + c.hx) + 3;
        int const height = static_cast<int>(c.cy + c.hy) + 3;
        expectEverySampleCounted(shape, width, height, c.name, true);
        // Mirrored left to right: the right corners' tests on the left.
        Placement p = place(c.cx, c.cy, c.hx, c.hy);
        p.unit.columns[0].x = -p.unit.columns[0].x;
        p.unit.columns[3].x = -p.unit.columns[3].x;
        p.inverse.columns[0].x = -p.inverse.columns[0].x;
        RectangleShape mirrored = withCorners(rectangle(p, 0.5, 2.0), c.radii, nullptr);
        mirrored.innerOuterRadii.x = 0.0f;
        expectEverySampleCounted(RectangleCoverage(mirrored), width, height, c.name, true);
    }
}

// Circular corners beside corners of other exponents: one pixel's sample
// rows test circular arcs and other curves, in either order down the
// pixel, on both halves.
TEST(ShapeCoverage, CircularCornersBesideOtherCurvesCountWhatEverySampleGives) {
    struct Case {
        char const* name;
        double cx, cy, hx, hy;
        float radii[4];
        float exponents[4];
    };
    Case const cases[] = {
        {"circles above, other curves below", 30.0, 30.2, 28.0, 27.5, {0.5f, 0.3f, 0.4f, 0.3f}, {2.0f, 4.0f, 2.0f, 3.0f}},
        {"other curves above, circles below", 20.3, 19.6, 17.0, 16.5, {0.3f, 0.5f, 0.3f, 0.6f}, {4.0f, 2.0f, 1.5f, 2.0f}},
        {"a few pixels tall", 9.4, 3.3, 7.1, 1.6, {0.9f, 0.4f, 0.6f, 0.8f}, {2.0f, 3.0f, 2.0f, 4.0f}},
    };
    for (Case const& c : cases) {
        RectangleShape record = withCorners(rectangle(place(c.cx, c.cy, c.hx, c.hy), 0.5, 2.0), c.radii, c.exponents);
        record.innerOuterRadii.x = 0.0f;
        RectangleCoverage const shape(record);
        int const width = static_cast<int>(c.cx + c.hx) + 3;
        int const height = static_cast<int>(c.cy + c.hy) + 3;
        expectEverySampleCounted(shape, width, height, c.name, false);
    }
}

// plainRow finds a row plain from its first and last sample rows and the
// bounds the corners set; it must answer what testing each sample row on
// its own answers, wherever the rows lie: on whole, half and odd pixels,
// mirrored, with round corners on some sides only, with radii past the
// half sizes (whose centres give no interval holding 0), far from the
// origin and under a pixel tall.
TEST(ShapeCoverage, PlainRowsAreTheRowsWhoseSampleRowsTestNoCorner) {
    struct Case {
        char const* name;
        double cx, cy, hx, hy;
        float radii[4];
        bool mirrored;
    };
    Case const cases[] = {
        {"icon", 24.0, 24.0, 24.0, 24.0, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, false},
        {"icon on half pixels", 24.5, 24.5, 23.5, 23.5, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, false},
        {"odd placement, unequal corners", 20.37, 17.81, 13.3, 9.9, {0.6f, 0.1f, 0.35f, 0.8f}, false},
        {"mirrored, unequal corners", 20.37, 17.81, 13.3, 9.9, {0.6f, 0.1f, 0.35f, 0.8f}, true},
        {"round on top only", 20.0, 10.0, 18.0, 8.0, {0.5f, 0.5f, 0.0f, 0.0f}, false},
        {"round below only, mirrored", 20.0, 10.25, 18.0, 8.0, {0.0f, 0.0f, 0.5f, 0.25f}, true},
        {"square corners", 12.2, 12.7, 9.1, 8.4, {0.0f, 0.0f, 0.0f, 0.0f}, false},
        {"radii past the half size", 16.3, 12.6, 10.0, 8.0, {1.4f, 1.2f, 1.7f, 1.1f}, false},
        {"one radius past it", 16.3, 12.6, 10.0, 8.0, {0.3f, 0.2f, 1.5f, 0.4f}, true},
        {"under a pixel tall", 3.4, 2.5, 1.3, 0.3, {0.9f, 0.2f, 0.6f, 0.45f}, false},
        {"far from the origin", 3e5 + 0.3, 2e5 + 0.7, 40.0, 30.0, {0.25f, 0.25f, 0.25f, 0.25f}, false},
    };
    for (Case const& c : cases) {
        Placement p = place(c.cx, c.cy, c.hx, c.hy);
        if (c.mirrored) {
            p.unit.columns[1].y = -p.unit.columns[1].y;
            p.unit.columns[3].y = -p.unit.columns[3].y;
            p.inverse.columns[1].y = -p.inverse.columns[1].y;
        }
        RectangleCoverage const shape(withCorners(rectangle(p, 0.5, 2.0), c.radii, nullptr));
        int plain = 0;
        auto const y0 = static_cast<std::int64_t>(c.cy - c.hy) - 3;
        auto const y1 = static_cast<std::int64_t>(c.cy + c.hy) + 4;
        for (std::int64_t y = y0; y < y1; ++y) {
            ASSERT_EQ(shape.plainRow(y), shape.plainRowEach(y)) << c.name << " row " << y;
            plain += shape.plainRow(y) ? 1 : 0;
        }
        // The icon's rows 8 to 39 lie between its corners.
        if (c.name == std::string_view("icon")) {
            EXPECT_EQ(plain, 32);
        }
    }
}

} // namespace
