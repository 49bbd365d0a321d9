// A cached expression answer beside evaluating the same text compiled once
// with the expression engine (its value(), the least a fresh evaluation can
// cost): 1,000 arithmetic equations over 990 constants and the document
// size, each with its own key, answered from the solver's cache and by
// 1,000 compiled expressions, alternating. Prints the medians per sweep and
// the ratio (ours over the engine's).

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

#include <string>
#include <vector>

namespace {

using namespace TarvoCore;

constexpr std::size_t kConstants = 990;
constexpr std::size_t kEquations = 1000;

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
    TarvoBench::alternate(
        state,
        [&] {
            for (const auto& equation : equations) {
                benchmark::DoNotOptimize(solver(equation));
            }
        },
        [&] {
            for (auto& expression : compiled) {
                benchmark::DoNotOptimize(expression.value());
            }
        });
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * kEquations));
}
BENCHMARK(BM_CachedAnswerRatio)->Unit(benchmark::kMicrosecond);

} // namespace
