// Refitting runs of cubics to one cubic, as the delete-and-refit command
// does for the segments around picked vertices.
#include "TarvoCore/geometry/GeometrySegmentDeletion.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace TarvoCore::Data;

// A gentle wave of `count` cubics.
GeometrySubpath wave(std::size_t count) {
    GeometrySubpath s;
    GeometryPoint const start[1] = {GeometryPoint{0, 0}};
    (void)s.beginElement('M', start);
    for (std::size_t i = 0; i < count; ++i) {
        double const x = static_cast<double>(i);
        double const y0 = std::sin(x * 0.3);
        double const y1 = std::sin((x + 1) * 0.3);
        GeometryPoint const p[3] = {{x + 1.0 / 3, y0 + 0.1}, {x + 2.0 / 3, y1 - 0.1}, {x + 1, y1}};
        (void)s.appendElement('C', p);
    }
    return s;
}

void refit(benchmark::State& state) {
    GeometrySubpath const piece = wave(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Detail::refitCubic(piece));
    }
}
BENCHMARK(refit)->Arg(1)->Arg(4)->Arg(16);

} // namespace

