// The document controller over a generated document of 10,000 page layers
// in 100 groups (vector groups of 50 materials, rectangles and guides),
// with 200 constants read by equations.
//
// - SetDocument: one setDocument (node trees, dependency index, deferred
//   paths), beside Copy: a deep copy of the same document, the least any
//   replacement of the document costs. The ratio is the figure to watch.
// - Insert: 1,000 insertPageLayerAt into that document, per insertion, on a
//   shown page.
// Peak memory is reported as the counter peakRSS (MiB, the process's
// maximum resident set size after the runs).
//
// No other implementation of this controller exists to run beside it.

#include "ControllerBenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace TarvoCore;
namespace Document = Graphics::Document;
using ControllerBench::Controller;
using ControllerBench::reportPeak;
using ControllerBench::Wiring;

constexpr std::size_t groupCount = 100;
constexpr std::size_t leafCount = 99;

[[nodiscard]] Data::Document makeDocument() {
    Data::Document document;
    for (int c = 0; c < 200; ++c) {
        document.constantList.append(Data::ConstantValue{.name = "c" + std::to_string(c), .value = double(c)});
    }
    for (int m = 0; m < 50; ++m) {
        document.materialList.append().layerList.append().content = Data::MaterialColorGenerator{};
    }
    Data::Page& page = document.pageList.append();
    for (std::size_t g = 0; g < groupCount; ++g) {
        Data::PageLayer& group = page.layerList.append();
        group.transform.translate.x = Data::makeEquation("c" + std::to_string(g % 200) + " * 2");
        for (std::size_t i = 0; i < leafCount; ++i) {
            Data::PageLayer& leaf = group.layerList.append();
            leaf.transform.scale.x = Data::makeExpression(10.0);
            leaf.transform.scale.y = Data::makeExpression(10.0);
            leaf.transform.translate.y = Data::makeEquation("c" + std::to_string((g + i) % 200));
            switch (i % 3) {
            case 0: leaf.content = Data::PageVectorGroup{.materialKey = document.materialList[(g + i) % 50]->key}; break;
            case 1: leaf.content = Data::PageRectangleShape{}; break;
            default: leaf.content = Data::PageLineGuide{}; break;
            }
        }
    }
    return document;
}

void BM_SetDocument(benchmark::State& state) {
    const Data::Document source = makeDocument();
    const Wiring wiring;
    Controller controller;
    wiring.wire(controller);
    for (auto _ : state) {
        state.PauseTiming();
        Data::Document copy = source;
        state.ResumeTiming();
        controller.setDocument(std::move(copy));
        benchmark::DoNotOptimize(&controller.pageTree.roots);
    }
    reportPeak(state);
}
BENCHMARK(BM_SetDocument)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state) {
    const Data::Document source = makeDocument();
    for (auto _ : state) {
        Data::Document copy = source;
        benchmark::DoNotOptimize(copy.pageList.size());
    }
    reportPeak(state);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_Insert(benchmark::State& state) {
    const Data::Document source = makeDocument();
    const Wiring wiring;
    for (auto _ : state) {
        state.PauseTiming();
        Controller controller;
        wiring.wire(controller);
        controller.setDocument(Data::Document(source));
        controller.showPages({{0}});
        state.ResumeTiming();
        for (std::size_t i = 0; i < 1000; ++i) {
            Data::PageLayer layer;
            layer.content = Data::PageVectorGroup{.materialKey = controller.document.materialList[i % 50]->key};
            controller.insertPageLayerAt({0, i % groupCount, 0}, std::move(layer));
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(&controller.pageTree.roots);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
    reportPeak(state);
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
