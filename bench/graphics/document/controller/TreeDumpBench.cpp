// The layer-tree and node-tree dumps of a page of 100,000 nodes (the page
// and 99,999 layers), in two shapes:
//
// - Flat: every layer a rectangle directly on the page.
// - Deep: chains of 256 nested groups (the innermost a rectangle) side by
//   side on the page, so lines carry up to 257 tabs and path indices.
//
// Counters: perNode, the time of one dump divided by the nodes it writes;
// dumpMiB, the size of the text; peakRSS (MiB), the process's maximum
// resident set size after the runs (the node trees included).
//
// No other implementation of these dumps exists to run beside them. Save
// writes the same document as file text, the other text form of a whole
// document: the layer-tree dump's time as a ratio to it is the figure to
// watch.

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/controller/TreeDump.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Document = Graphics::Document;
using Backend = Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;

constexpr std::size_t nodeCount = 100'000;
constexpr std::size_t chainDepth = 256;

[[nodiscard]] Data::PageLayer rectangle(std::size_t i) {
    Data::PageLayer layer;
    layer.name = "Rectangle " + std::to_string(i);
    layer.content = Data::PageRectangleShape{};
    layer.transform.scale.x = Data::makeExpression(8.0);
    layer.transform.scale.y = Data::makeExpression(8.0);
    return layer;
}

// The page and nodeCount - 1 layers, flat or in chains of chainDepth.
[[nodiscard]] Data::Document makeDocument(bool deep) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.name = "Page";
    std::size_t made = 0;
    while (made < nodeCount - 1) {
        if (!deep) {
            page.layerList.append(rectangle(made++));
            continue;
        }
        Data::Array<Foundation::Memory::ClonePtr<Data::PageLayer>>* list = &page.layerList;
        for (std::size_t level = 0; level + 1 < chainDepth && made + 1 < nodeCount - 1; ++level) {
            Data::PageLayer& group = list->append();
            group.name = "Group " + std::to_string(made++);
            list = &group.layerList;
        }
        list->append(rectangle(made++));
    }
    return document;
}

void report(benchmark::State& state, std::size_t bytes) {
    state.counters["perNode"] = benchmark::Counter(static_cast<double>(nodeCount),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    state.counters["dumpMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LayerTreeDump(benchmark::State& state) {
    const Data::Document document = makeDocument(state.range(0) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Document::Detail::layerTreeDump(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report(state, bytes);
}
BENCHMARK(BM_LayerTreeDump)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NodeTreeDump(benchmark::State& state) {
    const auto context =
        Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), Graphics::Renderer::PixelFormatOptions{});
    const auto solvers = std::make_shared<Graphics::Solver::SolverController>();
    const auto bus = std::make_shared<Graphics::Message::MessageController>();
    Controller controller;
    controller.context = context;
    controller.solverController = solvers;
    controller.messageController = bus;
    controller.setDocument(makeDocument(state.range(0) != 0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text =
            Document::Detail::nodeTreeDump(controller.document, controller.materialTree, controller.pageTree);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report(state, bytes);
}
BENCHMARK(BM_NodeTreeDump)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    const Data::Document document = makeDocument(state.range(0) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::byte> text = Action::File::Tarvo::Serialiser::SaveData(std::cref(document), {});
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    report(state, bytes);
}
BENCHMARK(BM_Save)->ArgName("deep")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
