// The expression solver over a document of 1,000 constants (990 values and
// 10 vectors) and a size:
//  - BM_CachedEvaluations: 100,000 equations, each with its own key, already
//    evaluated once; every iteration answers all of them from the cache.
//    items_per_second is evaluations per second.
//  - BM_NewEquation: one equation whose text changes on every evaluation, so
//    each evaluation compiles (parse and optimise) and evaluates it.
//    items_per_second is compilations per second; the time per iteration is
//    the compile time of a new equation.
//  - BM_SetConstants: replacing the 1,000 constants (what a constants
//    message costs the solver).
//  - BM_Construct: making a solver (what each short-lived solver of the
//    outline code and the client interface costs before its first answer).

#include "TarvoCore/data/ExpressionSolver.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Hash = Foundation::Hash;

constexpr std::size_t constantCount = 1000;
constexpr std::size_t vectorCount = 10;
constexpr std::size_t equationCount = 100000;

// "c12" and the like, built by appending (clear of a false restrict warning
// of the compiler on concatenated temporaries).
std::string named(const char* prefix, std::size_t index) {
    std::string name = prefix;
    name += std::to_string(index);
    return name;
}

Action::ConstantList makeConstants() {
    Action::ConstantList list;
    list.reserve(constantCount);
    for (std::size_t i = 0; i < constantCount - vectorCount; ++i) {
        list.append(Data::ConstantValue{.name = named("c", i), .value = static_cast<double>(i) * 0.5});
    }
    for (std::size_t i = 0; i < vectorCount; ++i) {
        list.append(Data::ConstantVector{.name = named("v", i), .vector = {{static_cast<double>(i), 1.0, 2.0}}});
    }
    return list;
}

// A mix of the shapes documents use: arithmetic over constants, the size,
// vectors and the solver's own functions.
std::string equationText(std::size_t i) {
    const std::string a = named("c", i % (constantCount - vectorCount));
    const std::string b = named("c", (i * 7 + 3) % (constantCount - vectorCount));
    std::string text;
    switch (i % 4) {
    case 0:
        text += a;
        text += " * 2 + ";
        text += b;
        break;
    case 1:
        text += "w / 2 - ";
        text += a;
        break;
    case 2:
        text += "clamp(";
        text += a;
        text += " - ";
        text += b;
        text += ", 0, h) + ";
        text += named("v", i % vectorCount);
        text += "[1]";
        break;
    default:
        text += "mixlinear(";
        text += a;
        text += ", ";
        text += b;
        text += ", 0.25) + sin(";
        text += a;
        text += " * pi / 180)";
        break;
    }
    return text;
}

void BM_CachedEvaluations(benchmark::State& state) {
    Action::ExpressionSolver solver;
    solver.setConstants(makeConstants(), Foundation::Math::Vector::vec<double, 2>{{1920.0, 1080.0}});
    std::vector<Data::ExpressionVariant> equations;
    equations.reserve(equationCount);
    for (std::size_t i = 0; i < equationCount; ++i) {
        equations.push_back(Data::makeEquation(equationText(i)));
    }
    double sum = 0.0;
    for (const auto& equation : equations) {
        sum += solver(equation);
    }
    benchmark::DoNotOptimize(sum);

    for (auto _ : state) {
        for (const auto& equation : equations) {
            benchmark::DoNotOptimize(solver(equation));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(equationCount));
}
BENCHMARK(BM_CachedEvaluations)->Unit(benchmark::kMillisecond);

void BM_NewEquation(benchmark::State& state) {
    Action::ExpressionSolver solver;
    solver.setConstants(makeConstants(), Foundation::Math::Vector::vec<double, 2>{{1920.0, 1080.0}});
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 1024; ++i) {
        texts.push_back(equationText(i));
    }
    const Hash::Key key = Hash::MakeKey();
    std::vector<Data::ExpressionVariant> variants;
    variants.reserve(texts.size());
    for (const auto& text : texts) {
        variants.emplace_back(Data::ExpressionEquation{.key = key, .equation = text});
        if (!solver.validate(variants.back())) {
            state.SkipWithError("an equation of the benchmark does not compile");
            return;
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // Same key, new text: the cached answer does not stand.
        benchmark::DoNotOptimize(solver(variants[next]));
        next = (next + 1) % variants.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_NewEquation)->Unit(benchmark::kMicrosecond);

void BM_SetConstants(benchmark::State& state) {
    Action::ExpressionSolver solver;
    const Action::ConstantList constants = makeConstants();
    for (auto _ : state) {
        solver.setConstants(constants, Foundation::Math::Vector::vec<double, 2>{{1920.0, 1080.0}});
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(constantCount));
}
BENCHMARK(BM_SetConstants)->Unit(benchmark::kMicrosecond);

void BM_Construct(benchmark::State& state) {
    for (auto _ : state) {
        Action::ExpressionSolver solver;
        benchmark::DoNotOptimize(solver(Data::makeEquation("1 + 1")));
    }
}
BENCHMARK(BM_Construct)->Unit(benchmark::kMicrosecond);

} // namespace
