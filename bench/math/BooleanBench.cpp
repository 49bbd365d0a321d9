// Boolean path operations: many overlapping circles united, and the
// intersection of two long wavy outlines.
#include "TarvoCore/math/Boolean.hpp"

#include "tests/math/PathTestShapes.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
using Path::Point;
using PathTest::circle;

// The caller seeds the engine, so two benchmarks that ask for the same count and seed work on the
// same circles. Centres lie in a 100 × 100 square, and a circle can reach up to 6 units beyond it.
std::vector<Path::Subpath> randomCircles(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> centre(0.0, 100.0);
    std::uniform_real_distribution<double> radius(2.0, 6.0);
    std::vector<Path::Subpath> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(circle(Point{centre(rng), centre(rng)}, radius(rng)));
    }
    return out;
}

// A closed polygon of `count` lines around (cx, cy) whose radius waves.
Path::Subpath wavy(std::size_t count, double cx, double cy, double phase) {
    Path::Subpath s;
    for (std::size_t i = 0; i < count; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        // The radius swings between 8.5 and 11.5. Because 37 is a whole number, the wave has the
        // same value at a = 0 and a = 2π and the outline meets itself without a step; a fractional
        // number of waves would leave a jump at the seam.
        double const r = 10.0 + 1.5 * std::sin(37.0 * a + phase);
        Point const p{cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0) {
            s.moveTo(p);
        } else {
            s.lineTo(p);
        }
    }
    // The loop stops one step short of the full turn, so the edge from the last vertex back to the
    // first comes from here.
    s.close();
    return s;
}

// A star of `points` outer vertices at radius 1 whose inner vertices all sit at
// the origin, so every edge of the outline meets at one point.
Path::Subpath collapsedStar(std::size_t points) {
    Path::Subpath s;
    for (std::size_t i = 0; i < points; ++i) {
        double const a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(points);
        Point const outer{std::cos(a), std::sin(a)};
        if (i == 0) {
            s.moveTo(outer);
        } else {
            s.lineTo(outer);
        }
        // Each spoke is walked in to the origin and later back out along the same line, so the
        // outline encloses no area and its edges overlap in pairs. 25 points give 50 edges, the
        // closing one included.
        s.lineTo(Point{0.0, 0.0});
    }
    s.close();
    return s;
}

void uniteCircles(benchmark::State& state) {
    // The operand is built before the loop, which keeps the generation of the circles out of the
    // measured time.
    Boolean::Operand const circles{Path::PathInput(randomCircles(1000, 7)), Path::FillRule::NonZero};
    for (auto _ : state) {
        Boolean::Result const r = Boolean::merge(circles, Boolean::Options{});
        benchmark::DoNotOptimize(r.subpaths.data());
        state.counters["crossings"] = static_cast<double>(r.crossingCount);
        state.counters["limits"] = static_cast<double>(r.limitCount);
    }
}
BENCHMARK(uniteCircles)->Unit(benchmark::kMillisecond);

void uniteCirclesLayerByLayer(benchmark::State& state) {
    std::vector<Boolean::Layer> layers;
    // The returned vector lives until the loop ends, so its subpaths can be moved from. Count and
    // seed match uniteCircles, which makes the two times comparable: the same circles as one
    // operand there and as 1,000 layers here.
    for (Path::Subpath& s : randomCircles(1000, 7)) {
        layers.push_back(Boolean::Layer{Boolean::Operand{Path::PathInput(std::vector{std::move(s)}), Path::FillRule::NonZero},
                                        Boolean::Mode::Unite});
    }
    for (auto _ : state) {
        Boolean::Result const r = Boolean::fold(layers, Boolean::Options{});
        benchmark::DoNotOptimize(r.subpaths.data());
        state.counters["limits"] = static_cast<double>(r.limitCount);
    }
}
BENCHMARK(uniteCirclesLayerByLayer)->Unit(benchmark::kMillisecond);

void intersectLongOutlines(benchmark::State& state) {
    Boolean::Operand const a{Path::PathInput(std::vector{wavy(10000, 0.0, 0.0, 0.0)}), Path::FillRule::EvenOdd};
    // The shifted centre and the other phase keep the two outlines from coinciding, so their edges
    // cross instead of lying on each other.
    Boolean::Operand const b{Path::PathInput(std::vector{wavy(10000, 1.3, 0.7, 1.0)}), Path::FillRule::EvenOdd};
    for (auto _ : state) {
        Boolean::Result const r = Boolean::apply(a, b, Boolean::Operation::Intersect, Boolean::Options{});
        benchmark::DoNotOptimize(r.subpaths.data());
        state.counters["crossings"] = static_cast<double>(r.crossingCount);
        state.counters["limits"] = static_cast<double>(r.limitCount);
    }
}
BENCHMARK(intersectLongOutlines)->Unit(benchmark::kMillisecond);

// Many edges meeting at one point: a collapsed star cut by a triangular wedge
// whose apex is at the star's centre.
void intersectCollapsedStar(benchmark::State& state) {
    std::size_t const points = static_cast<std::size_t>(state.range(0));
    Path::Subpath wedge;
    wedge.moveTo(Point{0.0, 0.0});
    // The far side runs along x + y = 2.3, about 1.63 from the origin and so beyond the star's
    // tips at radius 1. Just the two sides leaving the apex can meet the star, and they do so at
    // the crowded point.
    wedge.lineTo(Point{2.0, 0.3});
    wedge.lineTo(Point{0.3, 2.0});
    wedge.close();
    Boolean::Operand const a{Path::PathInput(std::vector{collapsedStar(points)}), Path::FillRule::NonZero};
    Boolean::Operand const b{Path::PathInput(std::vector{std::move(wedge)}), Path::FillRule::NonZero};
    for (auto _ : state) {
        Boolean::Result const r = Boolean::apply(a, b, Boolean::Operation::Intersect, Boolean::Options{});
        benchmark::DoNotOptimize(r.subpaths.data());
        state.counters["crossings"] = static_cast<double>(r.crossingCount);
        state.counters["limits"] = static_cast<double>(r.limitCount);
    }
}
BENCHMARK(intersectCollapsedStar)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
