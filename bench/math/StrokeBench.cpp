// Stroking of a 10,000-segment path with round joins: the outline pieces
// alone, and merged into filled outlines.
#include "TarvoCore/math/Stroke.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Offset = TarvoCore::Foundation::Offset;

// A wandering open polyline of `count` segments of length 1 to 3 whose
// heading turns by up to ±60° at every vertex.
Path::Subpath polyline(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> turn(-1.0, 1.0);
    std::uniform_real_distribution<double> step(1.0, 3.0);
    Path::Subpath s;
    Path::Point at{0, 0};
    double heading = 0.0;
    s.moveTo(at);
    for (std::size_t i = 0; i < count; ++i) {
        // The turn is in radians and adds to the running heading: a draw of 1 turns the path by
        // about 57°.
        heading += turn(rng);
        // The direction has length 1, so the drawn step is the segment's length.
        at = at + Path::Point{std::cos(heading), std::sin(heading)} * step(rng);
        s.lineTo(at);
    }
    return s;
}

// The same wander with smooth cubic segments.
Path::Subpath cubics(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    // Half a radian, so a cubic turns by at most about 29° between its ends.
    std::uniform_real_distribution<double> turn(-0.5, 0.5);
    Path::Subpath s;
    Path::Point at{0, 0};
    double heading = 0.0;
    s.moveTo(at);
    for (std::size_t i = 0; i < count; ++i) {
        Path::Point const d0{std::cos(heading), std::sin(heading)};
        heading += turn(rng);
        Path::Point const d1{std::cos(heading), std::sin(heading)};
        // With no turn from heading 0, d0 and d1 are both (1, 0), the end lies 3 units on and the
        // inner controls sit at 1 and 2, which gives an evenly spaced straight segment.
        Path::Point const end = at + (d0 + d1) * 1.5;
        // The curve leaves along d0 and arrives along d1. The next pass starts with the same
        // heading, so its d0 equals this d1 and the tangent carries on across the joint.
        Path::Point const controls[] = {at + d0, end - d1, end};
        s.curveTo(controls, 0);
        at = end;
    }
    return s;
}

// Shared by all three benchmarks, so they differ only in path and call. The width of 0.5 stays
// below the polyline's shortest segment, 1.
Offset::StrokeStyle roundStyle() {
    Offset::StrokeStyle style;
    style.width = 0.5;
    style.cap = Offset::Cap::Round;
    style.join = Offset::Join::Round;
    return style;
}

void strokeContoursPolyline(benchmark::State& state) {
    // A named local declared before the input, so it outlives the input even if that only refers
    // to it.
    std::vector<Path::Subpath> const path{polyline(10000, 1)};
    Path::PathInput const input(path);
    Offset::StrokeStyle const style = roundStyle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Offset::strokeContours(input, style, Offset::Options{}));
    }
    // Counts segments rather than strokes; the 10000 must match the count given to polyline.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(strokeContoursPolyline)->Unit(benchmark::kMillisecond);

void strokeContoursCubics(benchmark::State& state) {
    std::vector<Path::Subpath> const path{cubics(10000, 2)};
    Path::PathInput const input(path);
    Offset::StrokeStyle const style = roundStyle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Offset::strokeContours(input, style, Offset::Options{}));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(strokeContoursCubics)->Unit(benchmark::kMillisecond);

void outlineStrokePolyline(benchmark::State& state) {
    // Same count and seed as strokeContoursPolyline, so the gap between the two times shows what
    // merging the pieces costs.
    std::vector<Path::Subpath> const path{polyline(10000, 1)};
    Path::PathInput const input(path);
    Offset::StrokeStyle const style = roundStyle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Offset::outlineStroke(input, style, Offset::Options{}));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}
BENCHMARK(outlineStrokePolyline)->Unit(benchmark::kMillisecond);

} // namespace
