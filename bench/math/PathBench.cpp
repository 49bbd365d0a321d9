// Curve intersection throughput and resolution of a large path.
#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;

std::vector<Path::Curve> randomCurves(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_int_distribution<int> degree(1, 3);
    std::vector<Path::Curve> curves;
    curves.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A curve of degree d has d + 1 control points: a draw of 1 gives the two ends of a line,
        // a draw of 3 the four points of a cubic.
        std::vector<Path::Point> p(static_cast<std::size_t>(degree(rng)) + 1);
        for (Path::Point& q : p) {
            q = Path::Point{coordinate(rng), coordinate(rng)};
        }
        curves.push_back(Path::Curve::fromSpan(p));
    }
    return curves;
}

// Random pairs of lines, quadratics and cubics in a 10 × 10 square, at the
// tolerance the boolean operations use for that extent (2^-20 × 10).
void curveIntersectionPairs(benchmark::State& state) {
    std::vector<Path::Curve> const curves = randomCurves(512, 42);
    double const tolerance = 0x1p-20 * 10.0;
    std::size_t i = 0;
    for (auto _ : state) {
        Path::Curve const& a = curves[i % curves.size()];
        // With 512 curves the pairs repeat after 512 calls, beginning with curves 0 and 3, then 1
        // and 10. The two indices differ by 6i + 3, which is odd and so no multiple of 512: a
        // curve is never paired with itself.
        Path::Curve const& b = curves[(i * 7 + 3) % curves.size()];
        benchmark::DoNotOptimize(Path::Arrangement::intersect(a, b, tolerance, tolerance));
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(curveIntersectionPairs);

// Two cubics crossing each other in their interiors.
void curveIntersectionCrossingCubics(benchmark::State& state) {
    std::vector<Path::Point> const a{{0, 0}, {3, 10}, {7, -10}, {10, 0}};
    // Both curves run from x = 0 to x = 10 with x rising all the way. This one starts above the
    // other (5 against 0) and ends below it (-5 against 0), so they must cross.
    std::vector<Path::Point> const b{{0, 5}, {4, -5}, {6, 15}, {10, -5}};
    Path::Curve const ca = Path::Curve::fromSpan(a);
    Path::Curve const cb = Path::Curve::fromSpan(b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Path::Arrangement::intersect(ca, cb, 0x1p-20 * 10.0, 0x1p-20 * 10.0));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(curveIntersectionCrossingCubics);

// One closed subpath of 10,000 drawing segments: lines, quadratics and
// cubics (some with loops) round a circle.
std::vector<Path::Subpath> largePath() {
    Path::Subpath s;
    constexpr int segments = 10000;
    // Takes a position counted in segments, which may be fractional or lie outside the current
    // segment, and a radius; this lets the controls be placed relative to i.
    auto at = [](double k, double r) {
        double const a = 2.0 * 3.141592653589793 * k / segments;
        return Path::Point{r * std::cos(a), r * std::sin(a)};
    };
    s.moveTo(at(0, 100));
    for (int i = 0; i < segments; ++i) {
        Path::Point const end = at(i + 1, 100);
        switch (i % 3) {
        case 0:
            s.lineTo(end);
            break;
        case 1: {
            Path::Point const c[] = {at(i + 0.5, 101), end};
            s.curveTo(c, 0);
            break;
        }
        default: {
            // The first control lies past the end of the segment and the second before its start:
            // for i = 2, which runs from 2 to 3, they sit at 4.5 and 0.5. This crossing over folds
            // the cubic into a loop.
            Path::Point const c[] = {at(i + 2.5, 103), at(i - 1.5, 103), end};
            s.curveTo(c, 0);
            break;
        }
        }
    }
    s.close();
    return {s};
}

void resolveTenThousandSegments(benchmark::State& state) {
    std::vector<Path::Subpath> const subpaths = largePath();
    Path::PathInput const input(subpaths);
    for (auto _ : state) {
        auto result = Path::resolve(input, 0, Path::ResolveOptions{});
        benchmark::DoNotOptimize(result);
    }
    // The factor repeats the segment count of largePath by hand and must change with it, or the
    // rate is no longer per segment.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(resolveTenThousandSegments);

void restoreTenThousandSegments(benchmark::State& state) {
    std::vector<Path::Subpath> const subpaths = largePath();
    Path::PathInput const input(subpaths);
    // Resolving happens once, ahead of the loop, so restoring alone is timed. The contours go back
    // together with the input they came from.
    auto const contours = Path::resolve(input, 0, Path::ResolveOptions{}).first;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Path::restore(contours, std::span(&input, 1)));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(restoreTenThousandSegments);

} // namespace
