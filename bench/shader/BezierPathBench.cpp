// Path coverage through the Bezier mesh stages of the software backend into
// a 2048 x 2048 target: 1,000 random closed cubic paths of 20 segments, and
// one path of 100,000 segments. The peer is FreeType's anti-aliasing outline
// renderer (even-odd) painting the same subpaths into a buffer of the same
// size on one thread; both read the subpaths as they keep them (ours in
// buffers uploaded once) and write into memory they keep between runs. Each
// figure runs with ours on one backend worker (argument 1) and on every
// worker (argument 0). Ours and the peer alternate within each iteration,
// and the figures are the medians of many iterations (one process's ratio
// over three swung by a factor of two on a loaded machine). Reports
// Mpixel/s and segments/s of ours, and how many of its draws a run took
// straight from their segments (without the object and mesh stages).

#include "shader/PathDraw.hpp"

#include "bench/common/AlternatingRatio.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/shader/BezierPathRoute.hpp"
#include "TarvoCore/text/OutlineRaster.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
namespace Text = TarvoCore::Foundation::Text;
using TarvoCore::Tests::Shader::PathDraw;
using TarvoCore::Tests::Shader::PathDrawOptions;

constexpr std::int32_t side = 2048;

[[nodiscard]] std::vector<Path::Subpath> randomCubicPaths() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> centre(64.0, side - 64.0), radius(8.0, 60.0), jitter(-0.3, 0.3);
    std::vector<Path::Subpath> paths;
    for (int p = 0; p < 1000; ++p) {
        const double cx = centre(rng), cy = centre(rng);
        Path::Subpath s;
        std::vector<Path::Point> ring;
        for (int i = 0; i < 20; ++i) {
            const double a = 2.0 * std::numbers::pi * (i + jitter(rng)) / 20.0, r = radius(rng);
            ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        s.moveTo(ring[0]);
        for (int i = 0; i < 20; ++i) {
            const Path::Point& a = ring[static_cast<std::size_t>(i)];
            const Path::Point& b = ring[static_cast<std::size_t>((i + 1) % 20)];
            const Path::Point controls[3] = {{a[0] + (b[1] - a[1]) * 0.3, a[1] - (b[0] - a[0]) * 0.3},
                                             {b[0] + (b[1] - a[1]) * 0.3, b[1] - (b[0] - a[0]) * 0.3}, b};
            s.curveTo(controls, 'C');
        }
        s.close();
        paths.push_back(std::move(s));
    }
    return paths;
}

[[nodiscard]] std::vector<Path::Subpath> longPath() {
    Path::Subpath s;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 800.0 + 60.0 * std::sin(a * 40.0);
        const Path::Point p{1024.0 + r * std::cos(a), 1024.0 + r * std::sin(a)};
        if (i == 0)
            s.moveTo(p);
        else
            s.lineTo(p);
    }
    s.close();
    return {s};
}

void run(benchmark::State& state, const std::vector<Path::Subpath>& paths) {
    static PathDraw draw;
    PathDrawOptions o;
    o.width = side;
    o.height = side;
    std::vector<float> peerPixels(static_cast<std::size_t>(side) * side);
    Text::RasterBuffer buffer;
    buffer.data = reinterpret_cast<std::byte*>(peerPixels.data());
    buffer.width = side;
    buffer.height = side;
    buffer.bytesPerRow = static_cast<std::size_t>(side) * 4;
    buffer.format = *Text::rasterFormat(TarvoCore::Foundation::Image::Channel::Type::Float,
                                        TarvoCore::Foundation::Image::Channel::Format::R);
    buffer.type = TarvoCore::Foundation::Image::Channel::Type::Float;
    std::size_t segments = 0;
    for (const Path::Subpath& s : paths)
        segments += s.segments.size();
    const auto workers = static_cast<std::size_t>(state.range(0));
    TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
    // Ours draws the uploaded subpaths (as a path content keeps its buffers)
    // into one target kept between runs, as the peer paints the subpaths
    // into one buffer.
    const TarvoCore::Foundation::GPU::Software::Texture target = draw.draw(std::vector<Path::Subpath>{}, o);
    const auto uploaded = draw.upload(paths);
    const std::uint64_t directBefore = TarvoCore::Shader::Detail::directPathDraws();
    TarvoBench::alternate(
        state, [&] { benchmark::DoNotOptimize(draw.draw(uploaded, o, nullptr, &target)); },
        [&] {
            Text::clearRaster(buffer);
            for (const Path::Subpath& s : paths)
                Text::rasteriseOutline(std::span<const Path::Subpath>(&s, 1), {}, {0, 0, side, side}, buffer);
            benchmark::DoNotOptimize(peerPixels.data());
        });
    state.counters["direct_draws"] =
        static_cast<double>(TarvoCore::Shader::Detail::directPathDraws() - directBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["workers"] = static_cast<double>(TarvoCore::Foundation::GPU::Software::workerCount());
    TarvoCore::Foundation::GPU::Software::setWorkerCount(0);
    const double seconds = state.counters["ours_us"] * 1e-6;
    if (seconds > 0.0) {
        state.counters["Mpixel_per_s"] = double(side) * side / seconds * 1e-6;
        state.counters["segments_per_s"] = double(segments) / seconds;
    }
}

void BM_ThousandCubicPaths(benchmark::State& state) {
    static const std::vector<Path::Subpath> paths = randomCubicPaths();
    run(state, paths);
}
BENCHMARK(BM_ThousandCubicPaths)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_HundredThousandSegments(benchmark::State& state) {
    static const std::vector<Path::Subpath> paths = longPath();
    run(state, paths);
}
BENCHMARK(BM_HundredThousandSegments)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace
