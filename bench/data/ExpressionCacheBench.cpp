// A cached expression answer beside evaluating the same text compiled once
// with the expression engine (its value(), the least a fresh evaluation can
// cost): 1,000, 10,000 and 100,000 arithmetic equations over 990 constants
// and the document size, each with its own key, answered from the solver's
// cache and by as many compiled expressions, alternating. Each sweep answers
// either all of them or a hot set of 1,024 spread over the whole list
// (`hot` 1), 1,024 answers a sweep. Prints the medians per sweep and the
// ratio (ours over the engine's).

#include "TarvoCore/data/ExpressionSolver.hpp"

#include "../common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

// The engine as the solver builds it (ExpressionSolver.cpp): without the
// file, I/O and vector-operation packages, which the peer does not use and
// which would double the compile time of this file.
#define exprtk_disable_rtl_io
#define exprtk_disable_rtl_io_file
#define exprtk_disable_rtl_vecops
#include <exprtk.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;

constexpr std::size_t kConstants = 990;
constexpr std::size_t kHotSet = 1024;

std::string named(std::size_t index) {
    std::string name = "c";
    name += std::to_string(index);
    return name;
}

std::string text(std::size_t i) {
    std::string result;
    if (i % 2 == 0) {
        result += named(i % kConstants);
        result += " * 2 + ";
        result += named((i * 7 + 3) % kConstants);
    } else {
        result += "w / 2 - ";
        result += named(i % kConstants);
    }
    return result;
}

void BM_CachedAnswerRatio(benchmark::State& state) {
    const auto kEquations = static_cast<std::size_t>(state.range(0));
    const bool hot = state.range(1) != 0;
    Action::ConstantList constants;
    std::vector<double> values(kConstants);
    for (std::size_t i = 0; i < kConstants; ++i) {
        values[i] = static_cast<double>(i) * 0.5;
        constants.append(Data::ConstantValue{.name = named(i), .value = values[i]});
    }
    double width = 1920.0;
    double height = 1080.0;
    Action::ExpressionSolver solver;
    solver.setConstants(constants, Foundation::Math::Vector::vec<double, 2>{{width, height}});

    exprtk::symbol_table<double> symbols;
    for (std::size_t i = 0; i < kConstants; ++i) {
        symbols.add_variable(named(i), values[i]);
    }
    symbols.add_variable("w", width);
    symbols.add_variable("h", height);
    exprtk::parser<double> parser;
    std::vector<exprtk::expression<double>> compiled(kEquations);
    std::vector<Data::ExpressionVariant> equations;
    for (std::size_t i = 0; i < kEquations; ++i) {
        compiled[i].register_symbol_table(symbols);
        if (!parser.compile(text(i), compiled[i])) {
            state.SkipWithError("an equation of the benchmark does not compile");
            return;
        }
        equations.push_back(Data::makeEquation(text(i)));
        if (solver(equations.back()) != compiled[i].value()) {
            state.SkipWithError("the solver and the engine disagree");
            return;
        }
    }
    // The answered equations in the order of a sweep: all, or every
    // (n / 1,024)-th, visited in a scattered order.
    std::vector<std::size_t> order;
    if (hot) {
        const std::size_t step = std::max<std::size_t>(1, kEquations / kHotSet);
        for (std::size_t k = 0; k < kHotSet; ++k) {
            order.push_back(((k * 389) % kHotSet) * step % kEquations);
        }
    } else {
        for (std::size_t i = 0; i < kEquations; ++i) {
            order.push_back(i);
        }
    }
    TarvoBench::alternate(
        state,
        [&] {
            for (const std::size_t i : order) {
                benchmark::DoNotOptimize(solver(equations[i]));
            }
        },
        [&] {
            for (const std::size_t i : order) {
                benchmark::DoNotOptimize(compiled[i].value());
            }
        });
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * order.size()));
}
BENCHMARK(BM_CachedAnswerRatio)
    ->ArgNames({"equations", "hot"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
