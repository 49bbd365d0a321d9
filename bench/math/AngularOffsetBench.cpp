// Region offsets with miter and bevel joins side by side with Clipper 1's
// ClipperOffset (miter and square joins) on identical inputs, alternating on
// every iteration: wavy n-gons (radius 10 waving 37 times round by 1.5)
// grown by 0.5 at 1k, 2k, 4k and 8k vertices, and 1,000 regular 64-gons
// grown by 1 with round joins and shrunk by 1 with miter joins. Each prints
// ours, the peer's and their ratio, the machine's load average, and
// `raw_offset`: 1 where the positive fill of the outline's raw offset
// answered, 0 where the union with the stroke did. `angularOffsetGrowth`
// prints the growth exponents of both sides over 1k to 8k,
// log(t(8n) / t(n)) / log 8, in the same run.
#include "TarvoCore/math/Boolean.hpp"
#include "TarvoCore/math/RegionOffset.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include "bench/common/AlternatingRatio.hpp"
#include "bench/math/PeerShapes.hpp"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Boolean = Path::Boolean;
namespace Offset = TarvoCore::Foundation::Offset;
namespace CL = ClipperLib;
namespace Shapes = TarvoBench::Shapes;
using Path::Point;
using Shapes::operand;
using Shapes::Polygon;

constexpr double scale = 0x1p20;
constexpr double arcTolerance = 1e-3;

// The wavy n-gon of the cases: radius 10 waving 37 times round by 1.5.
Polygon wavy(std::size_t count) {
    return Shapes::wavy(count, 10.0, 1.5, 37.0, 0.0);
}

// `count` regular 64-gons, centres in a 100 × 100 square, radii 2 to 6.
std::vector<Polygon> regular64Gons(std::size_t count, std::uint64_t seed) {
    return Shapes::circlePolygons(count, 100.0, false, seed);
}

CL::Paths clipperPaths(std::vector<Polygon> const& polygons) {
    CL::Paths out;
    for (Polygon const& polygon : polygons) {
        CL::Path path;
        for (Point const& p : polygon) {
            path.emplace_back(static_cast<CL::cInt>(std::llround(p[0] * scale)),
                              static_cast<CL::cInt>(std::llround(p[1] * scale)));
        }
        out.push_back(std::move(path));
    }
    return out;
}

struct Work {
    std::function<void()> ours;
    std::function<void()> peer;
    bool raw = false; // whether the raw offset answers ours
};

Work offsetWork(std::vector<Polygon> const& polygons, double distance, Offset::Join join) {
    auto a = std::make_shared<Boolean::Operand>(operand(polygons));
    auto paths = std::make_shared<CL::Paths>(clipperPaths(polygons));
    Work work{[a, distance, join] { benchmark::DoNotOptimize(Offset::offset(*a, distance, join, Offset::Options{})); },
              [paths, distance, join] {
                  // Clipper offsets each polygon on its own; the region is their union first.
                  CL::Clipper c;
                  c.AddPaths(*paths, CL::ptSubject, true);
                  CL::Paths region;
                  c.Execute(CL::ctUnion, region, CL::pftNonZero, CL::pftNonZero);
                  CL::ClipperOffset o(10.0, arcTolerance * scale);
                  CL::JoinType const type = join == Offset::Join::Round   ? CL::jtRound
                                            : join == Offset::Join::Miter ? CL::jtMiter
                                                                          : CL::jtSquare;
                  o.AddPaths(region, type, CL::etClosedPolygon);
                  CL::Paths solution;
                  o.Execute(solution, distance * scale);
                  benchmark::DoNotOptimize(solution.data());
              }};
    Boolean::Result const merged = Boolean::merge(*a, Offset::Detail::booleanOptions(Offset::Options{}));
    work.raw = Offset::Detail::grownByRawOffset(merged.subpaths, distance, join, Offset::Options{}).has_value();
    return work;
}

void putLoad(benchmark::State& state) {
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1) {
        state.counters["load"] = load[0];
    }
}

void run(benchmark::State& state, Work const& work) {
    state.counters["raw_offset"] = work.raw ? 1.0 : 0.0;
    TarvoBench::alternate(state, work.ours, work.peer);
    putLoad(state);
}

// 0 miter, 2 bevel (Clipper's square join, the nearest it has).
void angularOffsetWavy(benchmark::State& state) {
    auto const join = static_cast<Offset::Join>(state.range(1));
    run(state, offsetWork({wavy(static_cast<std::size_t>(state.range(0)))}, 0.5, join));
}
BENCHMARK(angularOffsetWavy)
    ->ArgNames({"n", "join"})
    ->ArgsProduct({{1000, 2000, 4000, 8000}, {0, 2}})
    ->Unit(benchmark::kMillisecond);

// Grown by 1 with round joins (1) or shrunk by 1 with miter joins (0).
void offsetRegular64GonSet(benchmark::State& state) {
    bool const grow = state.range(0) != 0;
    run(state, offsetWork(regular64Gons(1000, 7), grow ? 1.0 : -1.0, grow ? Offset::Join::Round : Offset::Join::Miter));
}
BENCHMARK(offsetRegular64GonSet)->ArgName("grow")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The median seconds of `runs` alternating calls of each side.
std::pair<double, double> medianSeconds(Work const& work, int runs) {
    std::vector<double> ours;
    std::vector<double> peer;
    for (int i = 0; i < runs; ++i) {
        auto const start = std::chrono::steady_clock::now();
        work.ours();
        auto const middle = std::chrono::steady_clock::now();
        work.peer();
        auto const end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        peer.push_back(std::chrono::duration<double>(end - middle).count());
    }
    auto const median = [runs](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + runs / 2, v.end());
        return v[static_cast<std::size_t>(runs / 2)];
    };
    return {median(ours), median(peer)};
}

// Growth exponents of both sides from 1k to 8k vertices, for miter (0) and
// bevel (2) joins.
void angularOffsetGrowth(benchmark::State& state) {
    auto const join = static_cast<Offset::Join>(state.range(0));
    for (auto _ : state) {
        Work const small = offsetWork({wavy(1000)}, 0.5, join);
        Work const large = offsetWork({wavy(8000)}, 0.5, join);
        auto const [oursSmall, peerSmall] = medianSeconds(small, 7);
        auto const [oursLarge, peerLarge] = medianSeconds(large, 5);
        state.counters["ours_exp"] = std::log(oursLarge / oursSmall) / std::log(8.0);
        state.counters["peer_exp"] = std::log(peerLarge / peerSmall) / std::log(8.0);
        state.counters["ratio_1k"] = oursSmall / peerSmall;
        state.counters["ratio_8k"] = oursLarge / peerLarge;
    }
    putLoad(state);
}
BENCHMARK(angularOffsetGrowth)->ArgName("join")->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
