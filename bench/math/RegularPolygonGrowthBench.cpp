// Growth of unions of 64-gons beside Clipper 1: regular and jittered
// 64-gons (radii 2 to 6) in a fixed 100 × 100 box and in a box whose side
// grows with sqrt(n), each at n and 8n. Prints the growth exponent of both
// sides (log(t(8n) / t(n)) / log 8), the ratio at 8n, which path answered
// ours at 8n (1 the polygon sweep, 0 the arrangement) and the machine's
// one-minute load while it ran.
#include "TarvoCore/math/Boolean.hpp"

#include "bench/math/PeerShapes.hpp"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace CL = ClipperLib;
using Path::Point;

// The 64-gons of a case, the same set for every run.
std::vector<std::vector<Point>> gons(std::size_t count, double side, bool jittered) {
    return TarvoBench::Shapes::circlePolygons(count, side, jittered, 7);
}

struct Timed {
    double ours = 0.0;
    double peer = 0.0;
    bool polygonPath = false;
};

// Median seconds of both sides, alternating, over `runs` runs.
Timed timeUnion(std::vector<std::vector<Point>> const& polygons, int runs) {
    std::vector<Path::Subpath> subpaths;
    CL::Paths paths;
    for (auto const& polygon : polygons) {
        Path::Subpath s;
        s.moveTo(polygon.front());
        CL::Path path;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            if (i > 0) {
                s.lineTo(polygon[i]);
            }
            path.emplace_back(static_cast<CL::cInt>(std::llround(polygon[i][0] * 0x1p20)),
                              static_cast<CL::cInt>(std::llround(polygon[i][1] * 0x1p20)));
        }
        s.close();
        subpaths.push_back(std::move(s));
        paths.push_back(std::move(path));
    }
    Boolean::Operand const operand{Path::PathInput(subpaths), Path::FillRule::NonZero};
    std::vector<double> ours;
    std::vector<double> peer;
    Timed t;
    for (int i = 0; i < runs; ++i) {
        auto const start = std::chrono::steady_clock::now();
        Boolean::Result const r = Boolean::merge(operand, Boolean::Options{});
        auto const middle = std::chrono::steady_clock::now();
        CL::Clipper c;
        c.AddPaths(paths, CL::ptSubject, true);
        CL::Paths solution;
        c.Execute(CL::ctUnion, solution, CL::pftNonZero, CL::pftNonZero);
        auto const end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(solution.data());
        t.polygonPath = r.polygonPath;
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        peer.push_back(std::chrono::duration<double>(end - middle).count());
    }
    auto const median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    t.ours = median(ours);
    t.peer = median(peer);
    return t;
}

double load() {
    std::ifstream in("/proc/loadavg");
    double one = 0.0;
    in >> one;
    return one;
}

// Arguments: jittered (0, 1) and growing box (0, 1); n is 250, then 2,000.
void unionGrowthOf64Gons(benchmark::State& state) {
    bool const jittered = state.range(0) != 0;
    bool const grow = state.range(1) != 0;
    std::size_t const small = 250;
    std::size_t const large = 8 * small;
    auto const side = [grow](std::size_t n) { return grow ? 10.0 * std::sqrt(static_cast<double>(n)) : 100.0; };
    for (auto _ : state) {
        Timed const a = timeUnion(gons(small, side(small), jittered), 5);
        Timed const b = timeUnion(gons(large, side(large), jittered), 3);
        state.counters["exp"] = std::log(b.ours / a.ours) / std::log(8.0);
        state.counters["peer_exp"] = std::log(b.peer / a.peer) / std::log(8.0);
        state.counters["ratio"] = b.ours / b.peer;
        state.counters["polygon_path"] = b.polygonPath ? 1.0 : 0.0;
        state.counters["load"] = load();
    }
}
BENCHMARK(unionGrowthOf64Gons)
    ->ArgNames({"jittered", "grow"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
