// The path coverage route against the phases it stands in for: the same
// target bytes for random paths of every kind (lines, quadratics, cubics,
// open and closed, far, tiny, degenerate and broken points), regions with
// fractional offsets, local matrices, loading and non-loading targets, and
// one and sixteen workers; both for draws the route runs through the object
// and mesh stages and for those it takes straight from their segments.

#include "shader/PathDraw.hpp"

#include "TarvoCore/gpu/software/RenderPassRoute.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/shader/BezierPathChanges.hpp"
#include "TarvoCore/shader/BezierPathDirect.hpp"
#include "TarvoCore/shader/BezierPathRoute.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Software = TarvoCore::Foundation::GPU::Software;
using TarvoCore::Tests::Shader::PathDraw;
using TarvoCore::Tests::Shader::PathDrawOptions;

// A closed subpath of lines through `points`.
[[nodiscard]] Path::Subpath closedPolygon(const std::vector<Path::Point>& points) {
    Path::Subpath s;
    s.moveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        s.lineTo(points[i]);
    s.close();
    return s;
}

class BezierPathRouteTest : public ::testing::Test {
protected:
    ~BezierPathRouteTest() override {
        Software::Detail::setRenderPassRoutesEnabled(true);
        Software::setWorkerCount(0);
        TarvoCore::Shader::Detail::allowWideDirectLanes(true);
        TarvoCore::Shader::Detail::allowCountedSweep(true);
        TarvoCore::Shader::Detail::streamSweepsFrom(std::size_t{8} << 20);
    }

    // The target's bytes, row by row.
    [[nodiscard]] std::vector<std::uint32_t> bytes(const std::vector<Path::Subpath>& subpaths, const PathDrawOptions& o,
                                                   bool routed) {
        Software::Detail::setRenderPassRoutesEnabled(routed);
        const std::uint64_t before = Software::Detail::routedRenderPasses();
        std::string error;
        const std::uint64_t directBefore = TarvoCore::Shader::Detail::directPathDraws();
        const auto target = draw.draw(subpaths, o, &error);
        if (routed)
            directDraws += TarvoCore::Shader::Detail::directPathDraws() - directBefore;
        Software::Detail::setRenderPassRoutesEnabled(true);
        EXPECT_EQ(error, "");
        // The route ran the pass (and only when asked to).
        EXPECT_EQ(Software::Detail::routedRenderPasses() - before, routed ? 1u : 0u);
        std::vector<std::uint32_t> out;
        for (std::int32_t y = 0; y < o.height; ++y)
            for (std::int32_t x = 0; x < o.width; ++x) {
                std::uint32_t word = 0;
                std::memcpy(&word, target.view().texel(std::uint32_t(x), std::uint32_t(y)), 4);
                out.push_back(word);
            }
        return out;
    }

    // Routed and unrouted on one and sixteen workers: all the same, and
    // something drawn.
    void expectSame(const std::vector<Path::Subpath>& subpaths, const PathDrawOptions& o, bool drawsSomething = true) {
        Software::setWorkerCount(1);
        const std::vector<std::uint32_t> phases = bytes(subpaths, o, false);
        const std::vector<std::uint32_t> routed = bytes(subpaths, o, true);
        Software::setWorkerCount(16);
        const std::vector<std::uint32_t> wide = bytes(subpaths, o, true);
        ASSERT_EQ(phases.size(), routed.size());
        std::size_t differing = 0, first = phases.size();
        for (std::size_t i = 0; i < phases.size(); ++i)
            if (phases[i] != routed[i]) {
                ++differing;
                first = std::min(first, i);
            }
        EXPECT_EQ(differing, 0u) << "first at x " << first % std::size_t(o.width) << ", y "
                                 << first / std::size_t(o.width);
        EXPECT_EQ(routed, wide);
        if (drawsSomething) {
            bool drawn = false;
            for (std::uint32_t word : routed)
                drawn = drawn || (word != 0 && !o.loadTarget);
            EXPECT_TRUE(drawn || o.loadTarget);
        }
    }

    PathDraw draw;
    // Draws the route took straight from their segments.
    std::uint64_t directDraws = 0;
};

// A closed (or open) ring of `count` elements of random kinds around
// (cx, cy).
[[nodiscard]] Path::Subpath randomRing(std::mt19937& random, double cx, double cy, double radius, int count,
                                       bool close) {
    std::uniform_real_distribution<double> jitter(-0.45, 0.45), scale(0.2, 1.0), bulge(-0.8, 0.8);
    std::vector<Path::Point> ring;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * (i + jitter(random)) / count, r = radius * scale(random);
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Path::Subpath s;
    s.moveTo(ring[0]);
    for (int i = 0; i < count; ++i) {
        const Path::Point& a = ring[static_cast<std::size_t>(i)];
        const Path::Point& b = ring[static_cast<std::size_t>((i + 1) % count)];
        const double k = bulge(random);
        const Path::Point c1{a[0] + (b[1] - a[1]) * k, a[1] - (b[0] - a[0]) * k};
        const Path::Point c2{b[0] + (b[1] - a[1]) * k, b[1] - (b[0] - a[0]) * k};
        switch (random() % 3) {
        case 0: {
            const Path::Point controls[3] = {c1, c2, b};
            s.curveTo(controls, 'C');
            break;
        }
        case 1: {
            const Path::Point controls[2] = {c1, b};
            s.curveTo(controls, 'Q');
            break;
        }
        default:
            s.lineTo(b);
        }
    }
    if (close)
        s.close();
    return s;
}

// A closed ring of `count` lines around (cx, cy) whose radius `r` waves
// `waves` times round by the fraction `depth`.
Path::Subpath wavyRing(double cx, double cy, double r, double depth, int waves, int count) {
    Path::Subpath ring;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * std::numbers::pi * i / count;
        const double at = r * (1.0 + depth * std::sin(a * waves));
        const Path::Point p{cx + at * std::cos(a), cy + at * std::sin(a)};
        if (i == 0)
            ring.moveTo(p);
        else
            ring.lineTo(p);
    }
    ring.close();
    return ring;
}

TEST_F(BezierPathRouteTest, RandomPathsDrawTheSameBytesAsThePhases) {
    std::mt19937 random(81);
    std::uniform_real_distribution<double> centre(-40.0, 250.0), radius(0.2, 120.0);
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::array<std::int32_t, 2> textureOrigin;
        std::array<std::int32_t, 2> size;
        std::array<float, 2> d;
        bool loadTarget;
        bool rotate;
        bool clearFirst;
    };
    const Case cases[] = {
        {"whole target", 210, 190, {0, 0}, {0, 0}, {0.0f, 0.0f}, false, false, false},
        {"region, integer offset", 230, 200, {17, 9}, {180, 150}, {-12.0f, 31.0f}, true, false, false},
        {"region, fractional offset", 230, 200, {5, 23}, {201, 160}, {41.25f, -6.75f}, true, false, false},
        {"region, fine offset", 150, 260, {3, 0}, {140, 255}, {0.3330078f, 70.51953f}, false, false, false},
        {"rotated and sheared", 200, 200, {0, 0}, {0, 0}, {0.0f, 0.0f}, false, true, false},
        {"atlas slot, cleared first", 300, 90, {120, 30}, {70, 50}, {40.0f, 60.0f}, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Path::Subpath> paths;
        for (int p = 0; p < 24; ++p)
            paths.push_back(randomRing(random, centre(random), centre(random), radius(random), 2 + p % 11, p % 5 != 0));
        PathDrawOptions o;
        o.width = c.width;
        o.height = c.height;
        o.textureOrigin = c.textureOrigin;
        o.size = c.size;
        o.d = c.d;
        o.loadTarget = c.loadTarget;
        o.clearFirst = c.clearFirst;
        if (c.rotate)
            o.local = {0.8f, 0.45f, 0, 0, -0.6f, 0.9f, 0, 0, 0, 0, 1, 0, 60.5f, -10.25f, 0, 1};
        expectSame(paths, o);
    }
}

TEST_F(BezierPathRouteTest, EdgeCasesDrawTheSameBytesAsThePhases) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto polygon = [](std::vector<Path::Point> points, bool close) {
        Path::Subpath s;
        s.moveTo(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i)
            s.lineTo(points[i]);
        if (close)
            s.close();
        return s;
    };
    struct Case {
        const char* name;
        std::vector<Path::Subpath> paths;
        bool drawsSomething;
    };
    // A long thin ring of many segments, runs and carries included.
    Path::Subpath ring;
    for (int i = 0; i < 5000; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 5000.0;
        const double r = 50.0 * (1.0 + 0.2 * std::sin(a * 23.0));
        const Path::Point p{64.3 + r * std::cos(a), 60.1 + r * std::sin(a)};
        if (i == 0)
            ring.moveTo(p);
        else
            ring.lineTo(p);
    }
    ring.close();
    const Case cases[] = {
        {"points on the pixel and sample lattice, zero coordinates",
         {polygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}}, true), polygon({{0, 10.0625}, {20.5, 10.0625}, {20.5, 0}}, false)},
         true},
        {"beyond every edge", {polygon({{-500, -300}, {900, -200}, {700, 800}, {-100, 600}}, true)}, true},
        {"far and broken points",
         {polygon({{10, 10}, {1e9, 20}, {30, 90}}, true), polygon({{5, 5}, {inf, 30}, {60, 60}, {nan, 4}, {5, 70}}, true),
          polygon({{-1e30, 50}, {50, 1e30}, {80, 10}}, true)},
         true},
        {"tiny and level pieces",
         {polygon({{20, 20}, {20.001, 20}, {20.001, 20.0005}}, true), polygon({{30, 30}, {90, 30}, {90, 30}}, true),
          polygon({{40, 40.5}, {41, 40.5}, {41, 90.5}, {40, 90.5}}, true)},
         true},
        {"one path of many segments", {ring}, true},
        {"overlapping copies cancel", {ring, ring}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool region : {false, true}) {
            PathDrawOptions o;
            o.width = 128;
            o.height = 120;
            if (region) {
                o.textureOrigin = {6, 11};
                o.size = {100, 97};
                o.d = {-3.5f, 8.125f};
                o.loadTarget = true;
            }
            expectSame(c.paths, o, c.drawsSomething);
        }
    }
}

// Draws whose pieces make closed loops inside the window are taken straight
// from their segments; the bytes stay the phases'. Regions reach the far
// edge of where that is done, and one draw in a pass may go either way.
TEST_F(BezierPathRouteTest, DirectDrawsDrawTheSameBytesAsThePhases) {
    std::mt19937 random(4181);
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::array<std::int32_t, 2> textureOrigin;
        std::array<std::int32_t, 2> size;
        std::array<float, 2> d;
        bool loadTarget, rotate, clearFirst;
        bool direct; // every ring inside is drawn straight from its segments
    };
    const Case cases[] = {
        {"whole target", 200, 180, {0, 0}, {0, 0}, {0.0f, 0.0f}, false, false, false, true},
        {"region, fractional offset", 230, 200, {5, 23}, {201, 160}, {41.25f, -6.75f}, true, false, false, true},
        {"region, fine offset", 150, 260, {3, 0}, {140, 255}, {0.3330078f, 70.51953f}, false, false, false, true},
        {"rotated and sheared", 200, 200, {0, 0}, {0, 0}, {0.0f, 0.0f}, false, true, false, true},
        {"atlas slot, cleared first", 300, 120, {120, 30}, {90, 80}, {40.0f, 60.0f}, true, false, true, true},
        {"far region, near the reach", 170, 150, {4, 7}, {160, 140}, {16180.5f, 16200.375f}, false, false, false, true},
        {"region beyond the reach", 170, 150, {4, 7}, {160, 140}, {16400.25f, -30.5f}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathDrawOptions o;
        o.width = c.width;
        o.height = c.height;
        o.textureOrigin = c.textureOrigin;
        o.size = c.size;
        o.d = c.d;
        o.loadTarget = c.loadTarget;
        o.clearFirst = c.clearFirst;
        const std::int32_t w = c.size[0] >= 1 ? c.size[0] : c.width, h = c.size[0] >= 1 ? c.size[1] : c.height;
        std::vector<Path::Subpath> paths;
        if (c.rotate) {
            // The rings' points land inside the region after the matrix.
            o.local = {0.8f, 0.45f, 0, 0, -0.6f, 0.9f, 0, 0, 0, 0, 1, 0, 60.5f, -10.25f, 0, 1};
            for (int p = 0; p < 16; ++p)
                paths.push_back(randomRing(random, 60.0 + 4.0 * p, 40.0 + 3.0 * p, 4.0 + p, 2 + p % 11, p % 4 != 0));
        } else {
            std::uniform_real_distribution<double> radius(0.3, 40.0);
            for (int p = 0; p < 24; ++p) {
                const double r = std::min(radius(random), 0.18 * std::min(w, h));
                // randomRing keeps every point, control points included,
                // within 2.6 radii of the centre.
                const double reach = 2.6 * r + 3.0;
                std::uniform_real_distribution<double> cx(c.d[0] + reach, c.d[0] + w - reach);
                std::uniform_real_distribution<double> cy(c.d[1] + reach, c.d[1] + h - reach);
                paths.push_back(randomRing(random, cx(random), cy(random), r, 2 + p % 11, p % 5 != 0));
            }
        }
        // One ring of many short lines, and one crossing the region's top
        // edge, which goes through the stages.
        paths.push_back(wavyRing(c.d[0] + 0.5 * w, c.d[1] + 0.5 * h, 0.3 * std::min(w, h), 0.15, 17, 3000));
        Path::Subpath crossing;
        crossing.moveTo({c.d[0] + 10.0, c.d[1] - 30.0});
        crossing.lineTo({c.d[0] + 50.0, c.d[1] + 20.0});
        crossing.lineTo({c.d[0] + 5.0, c.d[1] + 40.0});
        crossing.close();
        if (!c.rotate)
            paths.push_back(crossing);
        directDraws = 0;
        expectSame(paths, o);
        // Twice routed (one and sixteen workers): every ring but the
        // crossing one straight from its segments.
        const std::uint64_t inside = c.rotate ? paths.size() : paths.size() - 1;
        EXPECT_EQ(directDraws, c.direct ? 2 * inside : 0u);
    }
}

// One path of 100,000 segments, as the benchmark draws (smaller): taken
// straight from its segments, with the phases' bytes.
TEST_F(BezierPathRouteTest, HundredThousandSegmentsDrawTheSameBytesAsThePhases) {
    Path::Subpath s;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 150.0 + 12.0 * std::sin(a * 40.0);
        const Path::Point p{200.0 + r * std::cos(a), 190.0 + r * std::sin(a)};
        if (i == 0)
            s.moveTo(p);
        else
            s.lineTo(p);
    }
    s.close();
    PathDrawOptions o;
    o.width = 400;
    o.height = 380;
    directDraws = 0;
    expectSame({s}, o);
    EXPECT_EQ(directDraws, 2u);
}

// Direct draws in four lanes (as processors without AVX2 run them) and in
// eight, with the phases' bytes: runs of lines of every length from 1 to 19
// between curves (so each lane of a step is a run's last somewhere), points
// on sample row heights and pixel edges, long steep and flat lines, and a
// long wavy ring, in a region with a fractional offset.
TEST_F(BezierPathRouteTest, DirectDrawsInFourAndEightLanesDrawTheSameBytesAsThePhases) {
    const std::array<float, 2> d{17.375f, -4.625f};
    std::vector<Path::Subpath> paths;
    // Runs of 1 to 19 lines, each closed by a quadratic back to its start.
    for (int length = 1; length <= 19; ++length) {
        const double cx = d[0] + 20.0 + 16.0 * ((length - 1) % 5), cy = d[1] + 20.0 + 20.0 * ((length - 1) / 5);
        Path::Subpath s;
        s.moveTo({cx, cy});
        for (int i = 1; i <= length; ++i) {
            const double a = std::numbers::pi * i / (length + 1);
            s.lineTo({cx + 6.0 * std::sin(a) + 0.03 * i, cy + 7.0 * (1.0 - std::cos(a)) / 2.0 + 0.0625 * (i % 3)});
        }
        const Path::Point controls[2] = {{cx - 5.0, cy + 3.0}, {cx, cy}};
        s.curveTo(controls, 'Q');
        s.close();
        paths.push_back(s);
    }
    // Points on sample row heights (1/16 past an eighth) and pixel edges.
    Path::Subpath edges;
    edges.moveTo({d[0] + 100.0, d[1] + 10.0625});
    for (int i = 1; i < 40; ++i)
        edges.lineTo({d[0] + 100.0 + 0.5 * i + (i % 2 != 0 ? 0.0 : 0.25), d[1] + 10.0625 + 0.125 * i});
    edges.lineTo({d[0] + 118.0, d[1] + 60.0});
    edges.lineTo({d[0] + 102.0, d[1] + 61.9375});
    edges.close();
    paths.push_back(edges);
    // Long steep and flat lines.
    Path::Subpath wedge;
    wedge.moveTo({d[0] + 130.0, d[1] + 5.5});
    wedge.lineTo({d[0] + 131.5, d[1] + 95.25});
    wedge.lineTo({d[0] + 180.75, d[1] + 96.0});
    wedge.close();
    paths.push_back(wedge);
    paths.push_back(wavyRing(d[0] + 100.0, d[1] + 150.0, 40.0, 0.2, 31, 20000));
    PathDrawOptions o;
    o.width = 220;
    o.height = 210;
    o.textureOrigin = {3, 2};
    o.size = {212, 204};
    o.d = d;
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "eight lanes" : "four lanes");
        TarvoCore::Shader::Detail::allowWideDirectLanes(wide);
        directDraws = 0;
        expectSame(paths, o);
        EXPECT_EQ(directDraws, 2 * paths.size());
    }
}

// The sweep counting each pixel's samples with the processor's count and
// by word arithmetic, its long runs stored or streamed past the caches,
// with the phases' bytes: long thin slivers, a star of many crossings
// (masks of every count), sub-pixel shapes, paths clipped by a region's
// edges (the target loaded, its rows' ends kept), and curves through the
// stages beside direct lines.
TEST_F(BezierPathRouteTest, SweepsCountingAndStoringEitherWayDrawTheSameBytesAsThePhases) {
    // A star of `count` points whose edges cross each other `turn` times.
    const auto star = [&](double cx, double cy, double r, int count, int turn) {
        std::vector<Path::Point> points;
        for (int i = 0; i < count; ++i) {
            const double a = 2.0 * std::numbers::pi * (i * turn % count) / count + 0.1;
            points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return closedPolygon(points);
    };
    std::vector<Path::Subpath> tiny;
    for (int i = 0; i < 40; ++i) {
        const double x = 5.3 + 2.7 * (i % 10), y = 7.1 + 3.1 * (i / 10), e = 0.05 + 0.02 * i;
        tiny.push_back(closedPolygon({{x, y}, {x + e, y + 0.3 * e}, {x + 0.4 * e, y + e}}));
    }
    Path::Subpath bulge;
    bulge.moveTo({20.0, 90.0});
    const Path::Point controls[3] = {{60.0, 40.0}, {100.0, 140.0}, {120.0, 95.0}};
    bulge.curveTo(controls, 'C');
    bulge.close();
    struct Case {
        const char* name;
        std::vector<Path::Subpath> paths;
        bool region;
    };
    const Case cases[] = {
        {"long thin slivers",
         {closedPolygon({{3.2, 4.1}, {150.7, 118.3}, {150.9, 118.2}}), closedPolygon({{140.1, 2.5}, {140.35, 2.5}, {10.6, 110.9}})},
         false},
        {"a star of many crossings", {star(80.0, 62.0, 55.0, 31, 13), wavyRing(80.0, 62.0, 30.0, 0.3, 9, 4000)}, false},
        {"sub-pixel shapes", tiny, false},
        {"clipped by the region's edges", {star(70.0, 60.0, 80.0, 17, 7), wavyRing(60.0, 50.0, 70.0, 0.1, 5, 3000)}, true},
        {"curves through the stages beside direct lines", {bulge, wavyRing(90.0, 60.0, 25.0, 0.2, 7, 2000)}, false},
    };
    for (const Case& c : cases)
        for (const int way : {0, 1, 2}) {
            const bool counted = way != 0, streamed = way == 2;
            SCOPED_TRACE(std::string(c.name) + (counted ? ", counted" : ", by words") + (streamed ? ", streamed" : ""));
            TarvoCore::Shader::Detail::allowCountedSweep(counted);
            TarvoCore::Shader::Detail::streamSweepsFrom(streamed ? 0 : std::numeric_limits<std::size_t>::max());
            PathDrawOptions o;
            o.width = 160;
            o.height = 125;
            if (c.region) {
                o.textureOrigin = {9, 4};
                o.size = {131, 103};
                o.d = {2.375f, -1.75f};
                o.loadTarget = true;
            }
            expectSame(c.paths, o);
        }
}

// Short lines whose crossings are kept by pixel row and added a pixel pair
// at a time, with the phases' bytes in four and eight lanes: steep runs
// across band edges (every sixteen rows) and the target's last rows, rows
// with no crossings between loops, lines going back and forth over one
// sample row in one pixel (changes that cancel), crossings alternating
// between neighbouring pixels, crossings on pixel edges (every sample of a
// pixel, or none, changing there), and a band where a curve's changes
// share rows with the lines' crossings.
TEST_F(BezierPathRouteTest, LineCrossingsByRowDrawTheSameBytesAsThePhases) {
    // A strip from (x, top) to (x + lean, bottom) and back `width` to the
    // right, in lines of `step` rows.
    const auto strip = [&](double x, double top, double bottom, double lean, double width, double step) {
        std::vector<Path::Point> points;
        for (double y = top; y < bottom; y += step)
            points.push_back({x + lean * (y - top) / (bottom - top), y});
        for (double y = bottom; y > top; y -= step)
            points.push_back({x + width + lean * (y - top) / (bottom - top), y});
        return closedPolygon(points);
    };
    // Lines going down past one sample row and back up within one pixel,
    // `turns` times, then on down and round.
    const auto backAndForth = [&](double x, double y, int turns) {
        std::vector<Path::Point> points{{x, y - 0.3}};
        for (int i = 0; i < turns; ++i) {
            points.push_back({x + 0.01 * i, y + 0.02});
            points.push_back({x + 0.01 * i + 0.005, y - 0.02});
        }
        points.push_back({x + 0.4, y + 6.0});
        points.push_back({x + 7.0, y + 6.5});
        points.push_back({x + 6.0, y - 0.5});
        return closedPolygon(points);
    };
    // A shallow zig-zag whose crossings alternate between neighbouring
    // pixels.
    const auto zigZag = [&](double x, double y, int count) {
        std::vector<Path::Point> points;
        for (int i = 0; i < count; ++i)
            points.push_back({x + 0.37 * i, y + (i % 2 == 0 ? 0.0 : 0.13) + 0.011 * i});
        points.push_back({x + 0.37 * count, y + 9.0});
        points.push_back({x, y + 8.0});
        return closedPolygon(points);
    };
    // Lines crossing one sample row each between long ones, so that the
    // lines of one step that cross a single sample row lie in several
    // pixel rows.
    const auto stairs = [&](double x, double y, int count) {
        std::vector<Path::Point> points{{x, y}};
        for (int i = 0; i < count; ++i) {
            points.push_back({x + 0.3 * i + 0.1, y + 0.1});
            y += 0.1 + 1.7 + 0.05 * (i % 3);
            points.push_back({x + 0.3 * i + 0.2, y});
        }
        points.push_back({x + 12.0, y});
        points.push_back({x + 9.0, points.front()[1]});
        return closedPolygon(points);
    };
    // A flat curve, whose pieces change many pixels of each row, over the
    // band of rows 32 to 47.
    Path::Subpath curve;
    curve.moveTo({110.0, 48.5});
    const Path::Point bulge[2] = {{165.0, 20.0}, {216.0, 49.0}};
    curve.curveTo(bulge, 'Q');
    curve.close();
    struct Case {
        const char* name;
        std::vector<Path::Subpath> paths;
    };
    const Case cases[] = {
        {"steep runs across band edges and to the last rows",
         {strip(20.3, 3.1, 139.7, 2.6, 3.2, 0.093), strip(40.0, 14.9, 33.05, -1.0, 0.6, 0.061),
          strip(60.5, 100.0, 143.95, 0.0, 5.0, 0.125)}},
        {"rows with no crossings between loops",
         {strip(20.0, 2.0, 15.9, 1.5, 4.0, 0.07), strip(25.0, 64.1, 80.0, -2.0, 4.0, 0.07),
          strip(30.0, 128.0, 143.5, 1.0, 2.0, 0.05)}},
        {"back and forth over one sample row", {backAndForth(30.5, 20.0625, 12), backAndForth(60.75, 47.5625, 7)}},
        {"crossings alternating between pixels", {zigZag(10.2, 70.0, 90), zigZag(80.9, 15.3, 60)}},
        {"single crossings between long lines", {stairs(120.3, 2.04, 60), stairs(180.6, 70.5, 30)}},
        {"crossings on pixel edges", {strip(100.0, 10.0625, 60.0625, 0.0, 4.0, 0.125), strip(110.03125, 30.0, 50.0, 0.0, 2.0, 0.125)}},
        {"a curve's changes in the lines' rows", {curve, strip(150.0, 42.0, 48.6, 0.5, 2.0, 0.12)}},
        {"lines crossing two sample rows, across pixel rows and band edges",
         {strip(12.3, 14.02, 34.1, 1.3, 2.5, 0.2), strip(70.7, 29.9, 49.3, -0.7, 3.0, 0.235),
          strip(130.0, 12.0, 20.0, 0.0, 1.5, 0.24), strip(0.9, 90.0, 96.0, 0.05, 1.2, 0.21)}},
    };
    PathDrawOptions o;
    o.width = 220;
    o.height = 144;
    for (const Case& c : cases)
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (wide ? ", eight lanes" : ", four lanes"));
            TarvoCore::Shader::Detail::allowWideDirectLanes(wide);
            directDraws = 0;
            expectSame(c.paths, o);
            EXPECT_EQ(directDraws, 2 * c.paths.size());
        }
}

// The bytes a worker's crossing lists hold, known by band without walking
// every row: after the sweep counts each marked band, after a pass gathers
// again (its rows emptied and unmarked), and after the rows change in
// number; rows at band edges, in a last short band, and rows left empty.
TEST_F(BezierPathRouteTest, CrossingRowsKnowTheBytesOfTheirLists) {
    namespace Detail = TarvoCore::Shader::Detail;
    const auto walked = [](const Detail::CrossingRows& r) {
        std::size_t total = r.rows.capacity() * sizeof(Detail::CrossingList);
        for (const Detail::CrossingList& row : r.rows)
            total += row.capacity() * sizeof(Detail::SampleCrossing);
        return total;
    };
    struct Push {
        std::uint32_t row;
        std::size_t count;
    };
    struct Case {
        const char* name;
        std::size_t rows;
        std::vector<Push> pushes;
        std::size_t nextRows; // of the next pass
    };
    const Case cases[] = {
        {"no crossings", 40, {}, 40},
        {"rows of one band", 40, {{3, 9}, {15, 40}}, 40},
        {"band edges and a last short band", 40, {{15, 20}, {16, 1}, {31, 7}, {32, 3}, {39, 100}}, 40},
        {"a taller pass next", 40, {{0, 30}, {39, 12}}, 64},
        {"a shorter pass next", 40, {{5, 17}, {33, 70}}, 23},
    };
    for (const Case& c : cases)
        for (const bool swept : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (swept ? ", swept" : ", gathered again"));
            Detail::CrossingRows r;
            r.reset(c.rows);
            // A first pass leaves some capacity behind, then this one grows.
            for (const Push& p : c.pushes)
                for (std::size_t k = 0; k < p.count; ++k)
                    r.row(p.row).push({static_cast<std::uint16_t>(k), 3, static_cast<std::uint8_t>(k & 7u)});
            if (swept) {
                for (std::size_t band = 0; band < r.bands.size(); ++band)
                    if (r.bands[band] != 0)
                        r.noteBand(band);
                EXPECT_EQ(r.bytes(), walked(r));
            }
            r.reset(c.nextRows);
            EXPECT_EQ(r.bytes(), walked(r));
            for (const Detail::CrossingList& row : r.rows)
                EXPECT_EQ(row.size(), 0u);
            for (const std::uint8_t band : r.bands)
                EXPECT_EQ(band, 0u);
        }
}

// Loops that do not close or that leave the window go through the stages,
// with the same bytes: a subpath that starts again part way, one whose
// points are not finite, one that reaches past the window's bottom.
TEST_F(BezierPathRouteTest, DrawsThatCannotBeTakenDirectlyGoThroughTheStages) {
    Path::Subpath square;
    square.moveTo({10, 10});
    square.lineTo({50, 10});
    square.lineTo({50, 50});
    square.lineTo({10, 50});
    square.close();
    // Two loops in one subpath's buffers: a second move part way.
    Path::Subpath twice = square;
    twice.moveTo({60, 60});
    twice.lineTo({90, 60});
    twice.lineTo({75, 90});
    twice.close();
    Path::Subpath broken;
    broken.moveTo({20, 20});
    broken.lineTo({std::numeric_limits<double>::quiet_NaN(), 40});
    broken.lineTo({40, 70});
    broken.close();
    Path::Subpath tall;
    tall.moveTo({70, 5});
    tall.lineTo({100, 300});
    tall.lineTo({110, 8});
    tall.close();
    PathDrawOptions o;
    o.width = 128;
    o.height = 120;
    directDraws = 0;
    expectSame({square, twice, broken, tall}, o);
    EXPECT_EQ(directDraws, 2u); // the square, on one and on sixteen workers
}

} // namespace

// Several paths packed into one pass, a clear, fills and a resolve each (an
// atlas's pass): the route runs the groups one after another and gives the
// phases' bytes, with slots apart, touching, overlapping (a later resolve
// over an earlier one, its fills over the earlier coverage), paths crossing
// their slot's clip, and a target cleared or not loaded; slots of an empty
// path (a clear alone) between and after the others. A later group with
// no clear of its whole clip reads coverage left by an earlier one, and a
// group whose quads are no rectangles gives up (before or after earlier
// groups wrote the target): those passes go through the phases.
TEST_F(BezierPathRouteTest, PackedPathsDrawTheSameBytesAsThePhases) {
    std::mt19937 random(2207);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct SlotCase {
        std::array<std::int32_t, 2> origin, size;
        std::array<float, 2> d;
        bool clearFirst;
        bool rotate;
        float shear = 0.0f;    // quads no rectangles: the route gives up
        bool resolves = true;  // false: the slot's clear alone
    };
    struct Case {
        const char* name;
        std::vector<SlotCase> slots;
        bool clearTarget;
        bool routed;
    };
    const Case cases[] = {
        {"slots apart", {{{2, 3}, {40, 30}, {0, 0}, true, false}, {{60, 5}, {50, 44}, {7.5f, -3.25f}, true, false},
          {{10, 70}, {90, 50}, {-20, 12}, true, true}}, true, true},
        {"slots touching, target not loaded", {{{0, 0}, {64, 64}, {0, 0}, true, false}, {{64, 0}, {64, 64}, {0, 0}, true, true},
          {{0, 64}, {128, 60}, {3, 9}, true, false}}, false, true},
        {"slots overlapping", {{{5, 5}, {80, 80}, {0, 0}, true, false}, {{40, 30}, {70, 70}, {11.0f, 4.5f}, true, true},
          {{20, 50}, {60, 70}, {-5, -5}, true, false}, {{5, 5}, {80, 80}, {2.25f, 0}, true, false}}, true, true},
        {"the first slot not cleared", {{{8, 8}, {60, 60}, {0, 0}, false, false}, {{70, 20}, {50, 90}, {0, 0}, true, false}},
         true, true},
        {"a later slot not cleared", {{{5, 5}, {80, 80}, {0, 0}, true, false}, {{40, 30}, {70, 70}, {0, 0}, false, false}},
         true, false},
        {"lone clears between slots and last", {{{2, 3}, {40, 30}, {0, 0}, true, false},
          {{50, 0}, {30, 30}, {0, 0}, true, false, 0.0f, false}, {{60, 40}, {70, 60}, {7.5f, -3.25f}, true, true},
          {{0, 100}, {140, 30}, {0, 0}, true, false, 0.0f, false}}, false, true},
        {"slots apart, the last giving up", {{{2, 3}, {40, 30}, {0, 0}, true, false},
          {{60, 5}, {50, 44}, {7.5f, -3.25f}, true, false}, {{10, 70}, {90, 50}, {-20, 12}, true, false, 0.25f}},
         true, false},
        // The first slot's resolve is written before the last gives up.
        {"slots overlapping, the last giving up", {{{5, 5}, {80, 80}, {0, 0}, true, false},
          {{40, 30}, {70, 70}, {11.0f, 4.5f}, true, true}, {{20, 50}, {60, 70}, {-5, -5}, true, false, -0.5f}},
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathDraw::Slot> slots;
        for (const SlotCase& s : c.slots) {
            PathDraw::Slot slot;
            slot.textureOrigin = s.origin;
            slot.size = s.size;
            slot.d = s.d;
            slot.clearFirst = s.clearFirst;
            slot.shear = s.shear;
            slot.resolves = s.resolves;
            if (s.rotate)
                slot.local = {0.8f, 0.45f, 0, 0, -0.6f, 0.9f, 0, 0, 0, 0, 1, 0, 20.5f, -10.25f, 0, 1};
            // Rings reaching past the slot, overlapping one another (and
            // themselves: pieces of one path cancel where they cross).
            std::vector<Path::Subpath> paths;
            for (int p = 0; p < 6; ++p)
                paths.push_back(randomRing(random, s.d[0] + unit(random) * s.size[0],
                                           s.d[1] + unit(random) * s.size[1], 3.0 + unit(random) * s.size[0] * 0.6,
                                           3 + p % 7, p % 3 != 0));
            paths.push_back(wavyRing(s.d[0] + s.size[0] * 0.5, s.d[1] + s.size[1] * 0.5, s.size[0] * 0.4, 0.3, 5, 300));
            slot.subpaths = draw.upload(paths);
            slots.push_back(std::move(slot));
        }
        const auto bytesOf = [&](bool routed) {
            Software::Detail::setRenderPassRoutesEnabled(routed);
            const std::uint64_t before = Software::Detail::routedRenderPasses();
            std::string error;
            const Software::Texture target = draw.drawPacked(slots, 140, 130, c.clearTarget, &error);
            Software::Detail::setRenderPassRoutesEnabled(true);
            EXPECT_EQ(error, "");
            EXPECT_EQ(Software::Detail::routedRenderPasses() - before, routed && c.routed ? 1u : 0u);
            std::vector<std::uint32_t> out;
            for (std::uint32_t y = 0; y < 130; ++y)
                for (std::uint32_t x = 0; x < 140; ++x) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, target.view().texel(x, y), 4);
                    out.push_back(word);
                }
            return out;
        };
        Software::setWorkerCount(1);
        const std::vector<std::uint32_t> phases = bytesOf(false);
        const std::vector<std::uint32_t> routed = bytesOf(true);
        Software::setWorkerCount(16);
        const std::vector<std::uint32_t> wide = bytesOf(true);
        std::size_t differing = 0, first = phases.size();
        for (std::size_t i = 0; i < phases.size(); ++i)
            if (phases[i] != routed[i]) {
                ++differing;
                first = std::min(first, i);
            }
        EXPECT_EQ(differing, 0u) << "first at x " << first % 140 << ", y " << first / 140;
        EXPECT_EQ(routed, wide);
        // Partly covered pixels, so that the resolves are seen.
        std::size_t partial = 0;
        for (const std::uint32_t word : phases) {
            float v = 0.0f;
            std::memcpy(&v, &word, 4);
            partial += (v > 0.0f && v < 1.0f && v != 0.375f) ? 1u : 0u;
        }
        EXPECT_GT(partial, 100u);
    }
}
