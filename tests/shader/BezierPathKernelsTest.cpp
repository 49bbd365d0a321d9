// The Bezier path stages on the software backend: even-odd coverage with 128
// samples a pixel, the closing of open subpaths, clipping of far and broken
// points, regions of a target, outline seeds and worker independence.

#include "shader/PathDraw.hpp"

#include "TarvoCore/gpu/software/Timeline.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Shader = TarvoCore::Shader;
using TarvoCore::Tests::Shader::PathDraw;
using TarvoCore::Tests::Shader::PathDrawOptions;

[[nodiscard]] Path::Subpath box(double x0, double y0, double x1, double y1, bool close = true) {
    Path::Subpath s;
    s.moveTo({x0, y0});
    s.lineTo({x1, y0});
    s.lineTo({x1, y1});
    s.lineTo({x0, y1});
    if (close)
        s.close();
    return s;
}

// The area of [x0, x1] x [y0, y1] inside pixel (x, y).
[[nodiscard]] double overlap(double x0, double y0, double x1, double y1, int x, int y) {
    const double w = std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, double(x)));
    const double h = std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, double(y)));
    return w * h;
}

class BezierPathKernelsTest : public ::testing::Test {
protected:
    ~BezierPathKernelsTest() override { TarvoCore::Foundation::GPU::Software::setWorkerCount(0); }

    [[nodiscard]] std::vector<float> pixels(const std::vector<Path::Subpath>& subpaths, const PathDrawOptions& o) {
        std::string error;
        const auto target = draw.draw(subpaths, o, &error);
        EXPECT_EQ(error, "");
        std::vector<float> values;
        for (std::int32_t y = 0; y < o.height; ++y)
            for (std::int32_t x = 0; x < o.width; ++x)
                values.push_back(target.view().read(std::uint32_t(x), std::uint32_t(y))[0]);
        return values;
    }

    PathDraw draw;
};

TEST_F(BezierPathKernelsTest, SampleMasksCountTheSamplesRightOfAPiece) {
    EXPECT_EQ(Shader::samplesRightOf(-3.0f, 0.0f), 0xFFFFu);
    EXPECT_EQ(Shader::samplesRightOf(1.0f, 0.0f), 0u);
    EXPECT_EQ(Shader::samplesRightOf(0.5f, 0.0f), 0xFF00u);     // on the lattice: samples 8 to 15
    EXPECT_EQ(Shader::samplesRightOf(0.53125f, 0.0f), 0xFE00u); // exactly on sample 8: not right of it
    EXPECT_EQ(Shader::samplesRightOf(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0u);
    // A vertical piece at x 0.25 over the rows of y 0 .. 0.5: four rows of 12 samples.
    const float piece[4] = {0.25f, 0.0f, 0.25f, 0.5f};
    std::uint32_t mask[4];
    Shader::pieceSampleMask(piece, 0.0f, 0.0f, mask);
    EXPECT_EQ(mask[0], 0xFFF0FFF0u);
    EXPECT_EQ(mask[1], 0xFFF0FFF0u);
    EXPECT_EQ(mask[2], 0u);
    EXPECT_EQ(mask[3], 0u);
    // Flattening: a line is one piece; huge coordinates are capped.
    Shader::BezierCurve curve;
    curve.degree = 3;
    curve.points[1][0] = 1e30f;
    EXPECT_EQ(Shader::flatteningPieces(curve), Shader::bezierMaximumPieces);
    curve.degree = 1;
    EXPECT_EQ(Shader::flatteningPieces(curve), 1u);
}

TEST_F(BezierPathKernelsTest, ABoxOnTheSampleLatticeCoversItsExactArea) {
    ASSERT_TRUE(draw.ready());
    PathDrawOptions o;
    o.width = 16;
    o.height = 12;
    const struct {
        double x0, y0, x1, y1;
    } boxes[] = {{2, 3, 10, 7}, {2.125, 3.25, 10.5, 7.875}, {0.0625, 0.125, 15.9375, 11.875}, {-4, -4, 3.5, 2.5}};
    for (const auto& b : boxes) {
        const std::vector<float> values = pixels({box(b.x0, b.y0, b.x1, b.y1)}, o);
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x)
                ASSERT_EQ(values[std::size_t(y * o.width + x)], float(overlap(b.x0, b.y0, b.x1, b.y1, x, y)))
                    << b.x0 << "," << b.y0 << " pixel " << x << "," << y;
    }
}

TEST_F(BezierPathKernelsTest, ACircleOfFourCubicsCoversPiRSquared) {
    const double k = 0.5522847498307936 * 20.0;
    const double cx = 32.3, cy = 31.7;
    Path::Subpath s;
    s.moveTo({cx + 20, cy});
    const Path::Point quarters[4][3] = {{{cx + 20, cy + k}, {cx + k, cy + 20}, {cx, cy + 20}},
                                        {{cx - k, cy + 20}, {cx - 20, cy + k}, {cx - 20, cy}},
                                        {{cx - 20, cy - k}, {cx - k, cy - 20}, {cx, cy - 20}},
                                        {{cx + k, cy - 20}, {cx + 20, cy - k}, {cx + 20, cy}}};
    for (const auto& q : quarters)
        s.curveTo(q, 'C');
    s.close();
    PathDrawOptions o;
    const double area = PathDraw::sum(draw.draw({s}, o), o.width, o.height);
    // The cubics bulge out by at most 2.7e-4 of the radius; the chords cut
    // segments of at most 1/16 pixel in height off the convex outline, about
    // two thirds of that times the perimeter in area.
    const double bulge = 2.0 * std::numbers::pi * 20.0 * 20.0 * 2.7e-4;
    const double chords = 2.0 / 3.0 * 2.0 * std::numbers::pi * 20.0 / 16.0;
    EXPECT_LE(area, std::numbers::pi * 400.0 + bulge);
    EXPECT_GE(area, std::numbers::pi * 400.0 - chords);
}

TEST_F(BezierPathKernelsTest, OverlappingSquaresLeaveTheirOverlapEmpty) {
    PathDrawOptions o;
    o.width = 8;
    o.height = 8;
    const std::vector<float> values = pixels({box(1, 1, 5, 5), box(3, 3, 7, 7)}, o);
    const char* expected[8] = {"........", ".####...", ".####...", ".##..##.",
                               ".##..##.", "...####.", "...####.", "........"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(values[std::size_t(y * 8 + x)], expected[y][x] == '#' ? 1.0f : 0.0f) << x << "," << y;
}

TEST_F(BezierPathKernelsTest, OpenSubpathsFillAsIfClosed) {
    PathDrawOptions o;
    o.width = 12;
    o.height = 12;
    EXPECT_EQ(pixels({box(2, 2, 9, 10, false)}, o), pixels({box(2, 2, 9, 10, true)}, o));
    // A quadratic and a line, open.
    Path::Subpath s;
    s.moveTo({1, 1});
    const Path::Point quad[2] = {{11, 1}, {11, 11}};
    s.curveTo(quad, 'Q');
    Path::Subpath closed = s;
    closed.close();
    EXPECT_EQ(pixels({s}, o), pixels({closed}, o));
}

TEST_F(BezierPathKernelsTest, FarAndBrokenPointsCostNothingAndDrawTheRest) {
    PathDrawOptions o;
    o.width = 16;
    o.height = 16;
    // A triangle reaching 1e30 to the right covers rows to the right of its left edge.
    Path::Subpath far;
    far.moveTo({4, 0});
    far.lineTo({1e30, 8});
    far.lineTo({4, 16});
    far.close();
    const std::vector<float> values = pixels({far}, o);
    EXPECT_EQ(values[8 * 16 + 10], 1.0f);
    EXPECT_EQ(values[8 * 16 + 2], 0.0f);
    // A NaN segment is dropped; the box beside it still draws.
    Path::Subpath broken = box(2, 2, 6, 6);
    Path::Subpath nan;
    nan.moveTo({std::numeric_limits<double>::quiet_NaN(), 1});
    nan.lineTo({3, std::numeric_limits<double>::infinity()});
    const std::vector<float> drawn = pixels({broken, nan}, o);
    EXPECT_EQ(drawn[3 * 16 + 3], 1.0f);
    EXPECT_EQ(drawn[10 * 16 + 10], 0.0f);
}

TEST_F(BezierPathKernelsTest, ARegionDrawsItsPartOfTheRasterAtTheTextureOrigin) {
    PathDrawOptions whole;
    whole.width = 32;
    whole.height = 32;
    const Path::Subpath shape = box(3.5, 4.25, 20.75, 13.5);
    const std::vector<float> reference = pixels({shape}, whole);
    PathDrawOptions region = whole;
    region.textureOrigin = {5, 9};
    region.size = {12, 10};
    region.d = {8, 2}; // raster pixels (8, 2) .. (20, 12) land at (5, 9)
    const std::vector<float> values = pixels({shape}, region);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(values[std::size_t((y + 9) * 32 + x + 5)], reference[std::size_t((y + 2) * 32 + x + 8)])
                << x << "," << y;
}

TEST_F(BezierPathKernelsTest, TheLocalMatrixPlacesThePath) {
    PathDrawOptions o;
    o.width = 16;
    o.height = 16;
    // Unit space [-1, 1]^2 scaled by 4 and moved to (8, 8): the box [4, 12]^2.
    o.local = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 8, 8, 0, 1};
    PathDrawOptions plain = o;
    plain.local = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(pixels({box(-1, -1, 1, 1)}, o), pixels({box(4, 4, 12, 12)}, plain));
}

TEST_F(BezierPathKernelsTest, OutlineSeedsHoldTheNearestOutlinePoint) {
    PathDrawOptions o;
    o.width = 16;
    o.height = 16;
    o.seeds = true;
    o.seedRadius = 3.0f;
    Path::Subpath line;
    line.moveTo({2, 4.5});
    line.lineTo({10, 4.5});
    const auto seeds = draw.draw({line}, o);
    const auto at = [&](std::uint32_t x, std::uint32_t y) { return seeds.view().read(x, y); };
    EXPECT_FLOAT_EQ(at(5, 6)[0], 5.5f);
    EXPECT_FLOAT_EQ(at(5, 6)[1], 4.5f);
    EXPECT_FLOAT_EQ(at(5, 6)[2], 2.0f);
    EXPECT_FLOAT_EQ(at(5, 6)[3], 1.0f);
    EXPECT_FLOAT_EQ(at(12, 4)[0], 10.0f); // past the end: the end point
    EXPECT_EQ(at(5, 12)[3], 0.0f);        // beyond the radius: no seed
    EXPECT_EQ(at(14, 14)[3], 0.0f);
}

TEST_F(BezierPathKernelsTest, SegmentsPastSixteenBitCountsStillDraw) {
    // A box whose top edge is 66,000 collinear pieces: its other three edges
    // come after segment 65,536.
    Path::Subpath s;
    s.moveTo({2, 2});
    const int n = 66000;
    for (int i = 1; i <= n; ++i)
        s.lineTo({2.0 + 10.0 * i / n, 2});
    s.lineTo({12, 9});
    s.lineTo({2, 9});
    s.close();
    PathDrawOptions o;
    o.width = 16;
    o.height = 12;
    EXPECT_EQ(pixels({s}, o), pixels({box(2, 2, 12, 9)}, o));
}

TEST_F(BezierPathKernelsTest, CoverageIsTheSameBitsWithOneAndSixteenWorkers) {
    Path::Subpath ring;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 16.0 + 4.0 * std::sin(a * 7.0);
        const Path::Point p{20.3 + r * std::cos(a), 19.9 + r * std::sin(a)};
        if (i == 0)
            ring.moveTo(p);
        else
            ring.lineTo(p);
    }
    PathDrawOptions o;
    o.width = 40;
    o.height = 40;
    const std::vector<Path::Subpath> paths{ring, box(5.3, 6.1, 30.2, 12.7)};
    TarvoCore::Foundation::GPU::Software::setWorkerCount(1);
    const std::vector<float> one = pixels(paths, o);
    TarvoCore::Foundation::GPU::Software::setWorkerCount(16);
    const std::vector<float> sixteen = pixels(paths, o);
    EXPECT_EQ(one, sixteen);
    EXPECT_GT(*std::max_element(one.begin(), one.end()), 0.0f);
}

// The hex MD5 of the pixels' float bytes.
[[nodiscard]] std::string md5Of(const std::vector<float>& values) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(values.data(), values.size() * sizeof(float), digest, &length, EVP_md5(), nullptr), 1);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// A wavy ring of 100,000 line segments (closed or left open), or of 25,000
// cubics along the same ring, centred at (cx, cy).
[[nodiscard]] Path::Subpath longRing(double cx, double cy, double radius, bool cubics, bool close) {
    const int n = 100000;
    const auto at = [&](int i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = radius * (1.0 + 0.075 * std::sin(a * 40.0));
        return Path::Point{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    Path::Subpath s;
    s.moveTo(at(0));
    if (cubics) {
        for (int i = 4; i <= n; i += 4) {
            const Path::Point controls[3] = {at(i - 3), at(i - 1), at(i % n)};
            s.curveTo(controls, 'C');
        }
    } else {
        for (int i = 1; i < n; ++i)
            s.lineTo(at(i));
    }
    if (close)
        s.close();
    return s;
}

TEST_F(BezierPathKernelsTest, APathOfAHundredThousandSegmentsDrawsItsKnownPixels) {
    // The digests of the pixels as the stages drew them when each piece's
    // quad still reached the right edge of the viewport.
    struct Case {
        const char* name;
        bool cubics;
        bool close;
        std::array<std::int32_t, 2> textureOrigin;
        std::array<std::int32_t, 2> size;
        std::array<float, 2> d;
        const char* md5;
    };
    const Case cases[] = {
        {"lines", false, true, {0, 0}, {0, 0}, {0.0f, 0.0f}, "8b10d8b1164d3d671602c43e4797be40"},
        {"open lines in a region", false, false, {37, 21}, {300, 280}, {41.25f, 70.5f}, "877e3a60705d036e689ab1f6e2e8b5bf"},
        {"cubics", true, true, {0, 0}, {0, 0}, {0.0f, 0.0f}, "90f60303a07f200d25c6692d7893c0a8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDrawOptions o;
        o.width = 400;
        o.height = 400;
        o.textureOrigin = c.textureOrigin;
        o.size = c.size;
        o.d = c.d;
        const std::vector<Path::Subpath> paths{longRing(201.3, 198.7, 170.0, c.cubics, c.close)};
        for (const std::size_t workers : {1u, 16u}) {
            TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
            EXPECT_EQ(md5Of(pixels(paths, o)), c.md5) << workers << " workers";
        }
    }
}

TEST_F(BezierPathKernelsTest, ManySmallCurvedPathsDrawTheirKnownPixels) {
    // Closed paths of cubics, quadratics and lines of every size (a few
    // flatten into the most pieces), some crossing the region's edges, one
    // subpath a draw; and their outline seeds. The digests of the pixels as
    // the stages drew them with one quad per piece.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> centre(-30.0, 330.0), radius(0.3, 90.0), jitter(-0.4, 0.4);
    std::vector<Path::Subpath> paths;
    for (int p = 0; p < 60; ++p) {
        const double cx = centre(random), cy = centre(random);
        const int count = 3 + p % 9;
        std::vector<Path::Point> ring;
        for (int i = 0; i < count; ++i) {
            const double a = 2.0 * std::numbers::pi * (i + jitter(random)) / count, r = radius(random);
            ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        Path::Subpath s;
        s.moveTo(ring[0]);
        for (int i = 0; i < count; ++i) {
            const Path::Point& a = ring[static_cast<std::size_t>(i)];
            const Path::Point& b = ring[static_cast<std::size_t>((i + 1) % count)];
            const Path::Point control{a[0] + (b[1] - a[1]) * 0.6, a[1] - (b[0] - a[0]) * 0.6};
            if (i % 3 == 0) {
                const Path::Point controls[3] = {control, {b[0] + (b[1] - a[1]) * 0.4, b[1] - (b[0] - a[0]) * 0.4}, b};
                s.curveTo(controls, 'C');
            } else if (i % 3 == 1) {
                const Path::Point controls[2] = {control, b};
                s.curveTo(controls, 'Q');
            } else {
                s.lineTo(b);
            }
        }
        if (p % 4 != 0)
            s.close();
        paths.push_back(std::move(s));
    }
    struct Case {
        const char* name;
        bool seeds;
        const char* md5;
    };
    const Case cases[] = {
        {"coverage", false, "ebab8a419fd3fef970e49d670d63c4a9"},
        {"outline seeds", true, "c006e1d28ae7c1137207f371610013ed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDrawOptions o;
        o.width = 320;
        o.height = 300;
        o.textureOrigin = {13, 7};
        o.size = {290, 270};
        o.d = {-6.75f, 10.5f};
        o.seeds = c.seeds;
        o.seedRadius = 2.5f;
        for (const std::size_t workers : {1u, 16u}) {
            TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
            std::string error;
            const auto target = draw.draw(paths, o, &error);
            EXPECT_EQ(error, "");
            std::vector<float> values;
            for (std::int32_t y = 0; y < o.height; ++y)
                for (std::int32_t x = 0; x < o.width; ++x) {
                    const auto texel = target.view().read(std::uint32_t(x), std::uint32_t(y));
                    for (int channel = 0; channel < (c.seeds ? 4 : 1); ++channel)
                        values.push_back(texel[channel]);
                }
            EXPECT_EQ(md5Of(values), c.md5) << workers << " workers";
        }
    }
}

} // namespace
