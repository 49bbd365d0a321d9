// The path actions beside the boolean code they call: the union of 1,000
// random circles (fixed seed) and the division of 50 overlapping squares,
// through TarvoCoreActionPath and through Boolean::fold / Boolean::divide
// on even-odd views of the same document paths.

#include "TarvoCore/api/TarvoCoreActionPath.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/math/Boolean.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace Boolean = TarvoCore::Foundation::Path::Boolean;
namespace Path = TarvoCore::Foundation::Path;

[[nodiscard]] std::string circleText(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    std::ostringstream out;
    out << "M " << cx + r << ' ' << cy << " C " << cx + r << ' ' << cy + k << ' ' << cx + k << ' ' << cy + r << ' '
        << cx << ' ' << cy + r << " C " << cx - k << ' ' << cy + r << ' ' << cx - r << ' ' << cy + k << ' ' << cx - r
        << ' ' << cy << " C " << cx - r << ' ' << cy - k << ' ' << cx - k << ' ' << cy - r << ' ' << cx << ' '
        << cy - r << " C " << cx + k << ' ' << cy - r << ' ' << cx + r << ' ' << cy - k << ' ' << cx + r << ' ' << cy
        << " Z";
    return out.str();
}

[[nodiscard]] TarvoCoreArray<TarvoCoreDataGeometryPath> randomCircles()
{
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> place(0.0, 1000.0);
    std::uniform_real_distribution<double> radius(5.0, 30.0);
    TarvoCoreArray<TarvoCoreDataGeometryPath> paths;
    for (int i = 0; i < 1000; ++i) {
        auto path = TarvoCoreDataGeometryPath::init();
        const double x = place(random);
        const double y = place(random);
        path->setString(circleText(x, y, radius(random)));
        paths.push_back(std::move(path));
    }
    return paths;
}

// 50 squares of side 40 stepping 7 to the right and 3 down: each overlaps several.
[[nodiscard]] TarvoCoreArray<TarvoCoreDataGeometryPath> overlappingSquares()
{
    TarvoCoreArray<TarvoCoreDataGeometryPath> paths;
    for (int i = 0; i < 50; ++i) {
        const double x = 7.0 * i;
        const double y = 3.0 * i;
        std::ostringstream out;
        out << "M " << x << ' ' << y << " L " << x + 40 << ' ' << y << " L " << x + 40 << ' ' << y + 40 << " L " << x
            << ' ' << y + 40 << " Z";
        auto path = TarvoCoreDataGeometryPath::init();
        path->setString(out.str());
        paths.push_back(std::move(path));
    }
    return paths;
}

[[nodiscard]] std::vector<Boolean::Operand> operandsOf(const TarvoCoreArray<TarvoCoreDataGeometryPath>& paths)
{
    std::vector<Boolean::Operand> operands;
    for (const auto& path : paths) {
        operands.push_back(Boolean::Operand{TarvoCore::Action::pathInputOf(*path->impl()), Path::FillRule::EvenOdd});
    }
    return operands;
}

void CombineCirclesAction(benchmark::State& state)
{
    const auto paths = randomCircles();
    for (auto _ : state) {
        auto combined = TarvoCoreActionPath::combinePaths(paths, {});
        benchmark::DoNotOptimize(combined.get());
    }
}
BENCHMARK(CombineCirclesAction)->Unit(benchmark::kMillisecond)->UseRealTime();

void CombineCirclesBoolean(benchmark::State& state)
{
    const auto paths = randomCircles();
    for (auto _ : state) {
        const std::vector<Boolean::Operand> operands = operandsOf(paths);
        std::vector<Boolean::Layer> layers;
        for (const Boolean::Operand& operand : operands) {
            layers.push_back(Boolean::Layer{operand, Boolean::Mode::Unite});
        }
        Boolean::Result result = Boolean::fold(layers, Boolean::Options{});
        benchmark::DoNotOptimize(result.subpaths.data());
    }
}
BENCHMARK(CombineCirclesBoolean)->Unit(benchmark::kMillisecond)->UseRealTime();

void DivideSquaresAction(benchmark::State& state)
{
    const auto paths = overlappingSquares();
    std::size_t count = 0;
    for (auto _ : state) {
        auto regions = TarvoCoreActionPath::dividePaths(paths);
        benchmark::DoNotOptimize(regions.data());
        count = regions.size();
    }
    state.counters["regions"] = static_cast<double>(count);
}
BENCHMARK(DivideSquaresAction)->Unit(benchmark::kMillisecond)->UseRealTime();

void DivideSquaresBoolean(benchmark::State& state)
{
    const auto paths = overlappingSquares();
    for (auto _ : state) {
        const std::vector<Boolean::Operand> operands = operandsOf(paths);
        Boolean::DivideResult result = Boolean::divide(operands, Boolean::Options{});
        benchmark::DoNotOptimize(result.regions.data());
    }
}
BENCHMARK(DivideSquaresBoolean)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
