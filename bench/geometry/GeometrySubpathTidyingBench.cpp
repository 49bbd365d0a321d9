// Tidying long paths with every option on: flat curves, zero-length
// elements and a closing gap spread over 10,000 elements.
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace TarvoCore::Data;

GeometrySubpath cluttered(std::size_t count) {
    GeometrySubpath s;
    GeometryPoint const start[1] = {GeometryPoint{0, 0}};
    (void)s.beginElement('M', start);
    for (std::size_t i = 0; i < count; ++i) {
        double const x = static_cast<double>(i);
        // Four steps repeat: a flat cubic from x to x + 1, a line back to the point already
        // reached, then two quadratics. With i = 0 and i = 1, the cubic ends at (1, 0) and the
        // line goes to (1, 0) again, so it has no length.
        switch (i % 4) {
        case 0: {
            GeometryPoint const p[3] = {{x + 0.3, 0}, {x + 0.6, 0}, {x + 1, 0}}; // flat cubic
            (void)s.appendElement('C', p);
            break;
        }
        case 1: {
            GeometryPoint const p[1] = {{x, 0}}; // zero length
            (void)s.appendElement('L', p);
            break;
        }
        default: {
            GeometryPoint const p[2] = {{x + 0.5, 1}, {x + 1, 0}};
            (void)s.appendElement('Q', p);
            break;
        }
        }
    }
    // The last element ends far from the start: with 1000 elements it stops at (1000, 0), while
    // the subpath began at (0, 0).
    s.closeSubpath(std::nullopt);
    return s;
}

void tidyAll(benchmark::State& state) {
    GeometrySubpath const original = cluttered(static_cast<std::size_t>(state.range(0)));
    GeometryTidyOptions const all{true, true, true, true};
    for (auto _ : state) {
        // The copy gives each iteration the cluttered path again, and its cost is part of the
        // measured time.
        GeometrySubpath s = original;
        benchmark::DoNotOptimize(tidy(s, all));
    }
}
BENCHMARK(tidyAll)->Arg(1000)->Arg(10000);

} // namespace

