// Deleting and duplicating page layers through the document controller,
// each beside the same change made to a plain Data::Document, the least
// any owner of the document pays for it. The ratio is the figure to watch.
//
// - DeletePageLayers: deletePageLayersAt of 10,000 of 100,000 page layers
//   (ten leaves of each of 1,000 groups of 99 shapes, guides and vector
//   groups) on a shown page, beside DeletePageLayersPlain: the same layers
//   erased from the document's lists, one pass per list.
// - DuplicatePageLayer: duplicatePageLayerAt of a group of 10,000 layers, a
//   third of them vector groups of 50 unshared materials (each group gets a
//   copy of its material), beside DuplicatePageLayerPlain: the copy with
//   fresh layer keys, the material copies appended and the copy inserted.
// Peak memory is reported as the counter peakRSS (MiB, the process's
// maximum resident set size after the runs).

#include "ControllerBenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Document = Graphics::Document;
using ControllerBench::Controller;
using ControllerBench::reportPeak;
using ControllerBench::Wiring;
using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;
namespace Hash = Foundation::Hash;

constexpr std::size_t materialCount = 50;

// Leaf i of a group: a vector group of one of the materials, a shape or a guide.
[[nodiscard]] Data::PageLayer leaf(const Data::Document& document, std::size_t i) {
    Data::PageLayer layer;
    layer.transform.scale.x = Data::makeExpression(10.0);
    layer.transform.scale.y = Data::makeExpression(10.0);
    layer.transform.translate.x = Data::makeExpression(static_cast<double>(i % 97));
    switch (i % 3) {
    case 0: layer.content = Data::PageVectorGroup{.materialKey = document.materialList[i % materialCount]->key}; break;
    case 1: layer.content = Data::PageRectangleShape{}; break;
    default: layer.content = Data::PageLineGuide{}; break;
    }
    return layer;
}

[[nodiscard]] Data::Document withMaterials() {
    Data::Document document;
    for (std::size_t m = 0; m < materialCount; ++m) {
        document.materialList.append().layerList.append().content = Data::MaterialColorGenerator{};
    }
    return document;
}

// One page of `groups` groups of `leaves` layers each.
[[nodiscard]] Data::Document groupedDocument(std::size_t groups, std::size_t leaves) {
    Data::Document document = withMaterials();
    Data::Page& page = document.pageList.append();
    for (std::size_t g = 0; g < groups; ++g) {
        Data::PageLayer& group = page.layerList.append();
        for (std::size_t i = 0; i < leaves; ++i) {
            group.layerList.append(leaf(document, g + i));
        }
    }
    return document;
}

// Ten leaves of each group (0, 10, ..., 90): 10,000 of the 100,000 layers.
[[nodiscard]] IndexPathList everyTenthLeaf(const Data::Document& document) {
    IndexPathList paths;
    const auto& groups = document.pageList[0]->layerList;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = 0; i < groups[g]->layerList.size(); i += 10) {
            paths.push_back(IndexPath{0, g, i});
        }
    }
    return paths;
}

// The layers at the paths erased from their lists, one pass per list,
// deepest lists first.
void erasePlain(Data::Document& document, const IndexPathList& paths) {
    std::map<IndexPath, std::vector<std::size_t>, std::greater<>> byParent;
    for (const IndexPath& path : paths) {
        byParent[IndexPath(path.begin(), path.end() - 1)].push_back(path.back());
    }
    for (auto& [parent, doomed] : byParent) {
        auto& items = parent.size() == 1 ? document.pageList[parent[0]]->layerList.items
                                         : document.pageLayerAt(parent)->layerList.items;
        std::vector<bool> gone(items.size(), false);
        for (std::size_t i : doomed) {
            gone[i] = true;
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!gone[i]) {
                items[kept++] = std::move(items[i]);
            }
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }
}

// A controller of a copy of the document, its first page shown.
[[nodiscard]] std::unique_ptr<Controller> shownController(const Wiring& wiring, const Data::Document& source) {
    auto controller = std::make_unique<Controller>();
    wiring.wire(*controller);
    controller->setDocument(Data::Document(source));
    controller->showPages({{0}});
    return controller;
}

void BM_DeletePageLayers(benchmark::State& state) {
    const Data::Document source = groupedDocument(1000, 99);
    const IndexPathList doomed = everyTenthLeaf(source);
    const Wiring wiring;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = shownController(wiring, source);
        state.ResumeTiming();
        controller->deletePageLayersAt(doomed);
        state.PauseTiming();
        benchmark::DoNotOptimize(&controller->pageTree.roots);
        controller.reset();
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(doomed.size());
    reportPeak(state);
}
BENCHMARK(BM_DeletePageLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeletePageLayersPlain(benchmark::State& state) {
    const Data::Document source = groupedDocument(1000, 99);
    const IndexPathList doomed = everyTenthLeaf(source);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Data::Document>(source);
        state.ResumeTiming();
        erasePlain(*copy, doomed);
        state.PauseTiming();
        benchmark::DoNotOptimize(copy->pageList.size());
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["deleted"] = static_cast<double>(doomed.size());
    reportPeak(state);
}
BENCHMARK(BM_DeletePageLayersPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

// Page 0: [0, 0] a group of 9,999 leaves (10,000 layers with the group)
// and [0, 1] a shape.
[[nodiscard]] Data::Document duplicationDocument() {
    Data::Document document = groupedDocument(1, 9999);
    document.pageList[0]->layerList.append().content = Data::PageRectangleShape{};
    return document;
}

// Each vector group of the subtree draws with a new copy of its unshared
// material, appended to the list; `originals` finds the materials by key.
void duplicateMaterialsPlain(Data::Document& document, const std::unordered_map<Hash::Key, std::size_t>& originals,
                             Data::PageLayer& layer) {
    if (auto* group = std::get_if<Data::PageVectorGroup>(&layer.content)) {
        const auto found = originals.find(group->materialKey);
        if (found != originals.end() && !document.materialList[found->second]->shared) {
            Data::Material copy = Data::duplicateMaterial(*document.materialList[found->second]);
            group->materialKey = copy.key;
            document.materialList.append(std::move(copy));
        }
    }
    for (auto& child : layer.layerList) {
        duplicateMaterialsPlain(document, originals, *child);
    }
}

void BM_DuplicatePageLayer(benchmark::State& state) {
    const Data::Document source = duplicationDocument();
    const Wiring wiring;
    std::size_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = shownController(wiring, source);
        state.ResumeTiming();
        const Controller::DuplicateResult result = controller->duplicatePageLayerAt({0, 0}, {0, 2});
        state.PauseTiming();
        copies = result.materialKeys.size();
        benchmark::DoNotOptimize(&controller->pageTree.roots);
        controller.reset();
        state.ResumeTiming();
    }
    state.counters["materialCopies"] = static_cast<double>(copies);
    reportPeak(state);
}
BENCHMARK(BM_DuplicatePageLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DuplicatePageLayerPlain(benchmark::State& state) {
    const Data::Document source = duplicationDocument();
    std::size_t copies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<Data::Document>(source);
        state.ResumeTiming();
        Data::PageLayer copy = *document->pageLayerAt({0, 0});
        Document::Detail::makeLayerKeysUnique(copy);
        const std::size_t before = document->materialList.size();
        std::unordered_map<Hash::Key, std::size_t> originals;
        for (std::size_t m = 0; m < before; ++m) {
            originals.emplace(document->materialList[m]->key, m);
        }
        duplicateMaterialsPlain(*document, originals, copy);
        auto& layers = document->pageList[0]->layerList;
        layers.insert(layers.end(), Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(copy)));
        state.PauseTiming();
        copies = document->materialList.size() - before;
        benchmark::DoNotOptimize(layers.size());
        document.reset();
        state.ResumeTiming();
    }
    state.counters["materialCopies"] = static_cast<double>(copies);
    reportPeak(state);
}
BENCHMARK(BM_DuplicatePageLayerPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
