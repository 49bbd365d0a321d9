// Throughput of the closed-form cubic solver, the quintic root isolation and
// the point projection onto quadratic and cubic Bézier curves.
#include "TarvoCore/math/PointProjection.hpp"
#include "TarvoCore/math/PolynomialRoots.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
using Point = Vector::vec<double, 2>;

// The timed loops pick an input with i++ % sampleCount, so every vector here must hold at least
// this many entries; call 1024 wraps round to entry 0.
constexpr std::size_t sampleCount = 1024;

// The fixed seed gives the same draws in every run, so timings from two builds can be compared.
std::vector<Polynomial::Polynomial<double, 3>> randomCubics() {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> c(-10.0, 10.0);
    std::vector<Polynomial::Polynomial<double, 3>> v;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // C++ fixes the order of evaluation inside braces but not inside a call like this one, so
        // which draw lands in which coefficient may differ between compilers.
        v.emplace_back(c(rng), c(rng), c(rng), c(rng));
    }
    return v;
}

std::vector<Polynomial::Polynomial<double, 5>> randomQuintics() {
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> c(-10.0, 10.0);
    std::vector<Polynomial::Polynomial<double, 5>> v;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        v.emplace_back(c(rng), c(rng), c(rng), c(rng), c(rng), c(rng));
    }
    return v;
}

// Takes the generator by reference so that each call advances it; a copy would return the same
// point every time.
Point randomPoint(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> c(-100.0, 100.0);
    return Point{{c(rng), c(rng)}};
}

void cubicRoots(benchmark::State& state) {
    auto const cubics = randomCubics();
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the otherwise unused result alive, so the solve can't be dropped
        // from the loop.
        benchmark::DoNotOptimize(Polynomial::analyticalRealRoots(cubics[i++ % sampleCount]));
    }
    // One iteration solves one cubic, so the items rate reads as solves per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cubicRoots);

void quinticIsolation(benchmark::State& state) {
    auto const quintics = randomQuintics();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Polynomial::isolatePositiveRealRootsVincentCollinsAkritas<double, 5>(quintics[i++ % sampleCount], 0.0,
                                                                                 1.0, 24));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(quinticIsolation);

void quadraticProjection(benchmark::State& state) {
    std::mt19937_64 rng(3);
    std::vector<std::pair<Bezier::Bezier<Point, 2>, Point>> cases;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // Braces evaluate left to right, so six coordinates go to the curve and the next two to
        // the query point. Building the cases here keeps random generation out of the timing.
        cases.push_back({Bezier::Bezier<Point, 2>{{randomPoint(rng), randomPoint(rng), randomPoint(rng)}},
                         randomPoint(rng)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Binds by reference, so the timed loop doesn't copy the curve.
        auto const& [curve, q] = cases[i++ % sampleCount];
        benchmark::DoNotOptimize(Bezier::projections(curve, q));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(quadraticProjection);

void cubicProjection(benchmark::State& state) {
    std::mt19937_64 rng(4);
    std::vector<std::pair<Bezier::Bezier<Point, 3>, Point>> cases;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        // Ten draws per case: eight for the control points, then two for the query point.
        cases.push_back(
            {Bezier::Bezier<Point, 3>{{randomPoint(rng), randomPoint(rng), randomPoint(rng), randomPoint(rng)}},
             randomPoint(rng)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto const& [curve, q] = cases[i++ % sampleCount];
        benchmark::DoNotOptimize(Bezier::projections(curve, q, Bezier::geometryConvergence));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cubicProjection);

} // namespace
