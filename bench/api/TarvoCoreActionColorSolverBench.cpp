// 100,000 warm colour-name look-ups through the client colour solver beside
// the core solver, over 200 colour constants, with and without an output
// space (time per call; the ratio of each pair is the interface's cost).

#include "TarvoCore/api/TarvoCoreActionColorSolver.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
using Profile = TarvoCore::Foundation::Colorimetry::Profile;

constexpr int kCalls = 100000;
constexpr int kConstants = 200;

[[nodiscard]] TarvoCore::Action::ConstantList colourConstants()
{
    TarvoCore::Action::ConstantList list;
    for (int i = 0; i < kConstants; ++i) {
        Data::Color color;
        color.profile = Profile::sRGB();
        color.components = {{i / 200.0, 0.5, 0.25, 1.0}};
        list.append(Data::ConstantColor{.name = "Colour" + std::to_string(i), .color = color});
    }
    return list;
}

[[nodiscard]] std::vector<std::string> names()
{
    std::vector<std::string> list;
    for (int i = 0; i < kConstants; ++i) {
        list.push_back("colour" + std::to_string(i));
    }
    return list;
}

void ColorNameCore(benchmark::State& state)
{
    TarvoCore::Action::ColorSolver solver;
    solver.replaceConstants(colourConstants());
    if (state.range(0) != 0) {
        solver.setOutputProfile(Profile::ExtendedLinearSRGB());
    }
    const auto keys = names();
    std::vector<Data::Name> lookups(keys.begin(), keys.end());
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            Data::Color color = solver(lookups[static_cast<std::size_t>(i % kConstants)]);
            benchmark::DoNotOptimize(color);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(ColorNameCore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ColorNameInterface(benchmark::State& state)
{
    const auto solver = TarvoCoreActionColorSolver::init();
    solver->impl()->replaceConstants(colourConstants());
    if (state.range(0) != 0) {
        solver->setOutputColorSpace(TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::extendedLinearSRGB));
    }
    std::vector<TarvoCoreString> lookups;
    for (const std::string& name : names()) {
        lookups.emplace_back(name);
    }
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            TarvoCoreColor color = solver->computeColorName(lookups[static_cast<std::size_t>(i % kConstants)]);
            benchmark::DoNotOptimize(color.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(ColorNameInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
