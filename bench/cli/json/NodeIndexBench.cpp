// The node index of a client document of 100,000 page layers (10 pages of
// 100 groups of 100 layers), beside a walk of the same document through the
// typed client calls that collects the same ids: what the table-driven,
// by-name walk costs over the least any index must do.

#include "TarvoCLI/json/NodeIndex.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;

// Builds from the leaves up, each list complete before its owner gets it. The tree holds 10 pages,
// 10 x 100 groups and 10 x 100 x 100 plain layers: 101,010 nodes below the document.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> makeDocument() {
    auto document = TarvoCoreDataDocument::init();
    TarvoCoreArray<TarvoCoreDataPage> pages;
    for (int p = 0; p < 10; ++p) {
        TarvoCoreArray<TarvoCoreDataPageLayer> groups;
        for (int g = 0; g < 100; ++g) {
            TarvoCoreArray<TarvoCoreDataPageLayer> layers;
            for (int l = 0; l < 100; ++l) {
                layers.push_back(TarvoCoreDataPageLayer::init());
            }
            auto group = TarvoCoreDataPageLayer::init();
            group->setLayers(layers);
            groups.push_back(group);
        }
        auto page = TarvoCoreDataPage::init();
        page->setLayers(groups);
        pages.push_back(page);
    }
    document->setPages(pages);
    return document;
}

const std::shared_ptr<TarvoCoreDataDocument>& document() {
    // Made on the first call, which both benchmarks do ahead of their loops, so building is not
    // timed and both walk the same tree.
    static const std::shared_ptr<TarvoCoreDataDocument> made = makeDocument();
    return made;
}

// Adds a layer's own id before those below it, depth first; a layer with an empty list ends the
// recursion. ids is only appended to, so a page id stays in front of the ids of its layers.
void collect(TarvoCoreArray<TarvoCoreDataPageLayer> layers, std::vector<std::string>& ids) {
    for (const auto& layer : layers) {
        ids.push_back(layer->key()->string());
        collect(layer->layers(), ids);
    }
}

void BM_NodeIndex(benchmark::State& state) {
    const auto& doc = document();
    std::size_t entries = 0;
    for (auto _ : state) {
        const auto index = NodeIndex::init(doc, TypeTable::shared());
        entries = index->entries().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries));
}

void BM_TypedWalk(benchmark::State& state) {
    const auto& doc = document();
    std::size_t entries = 0;
    for (auto _ : state) {
        // A new vector for each run, so its growth is part of the time, as building a fresh index
        // is in BM_NodeIndex.
        std::vector<std::string> ids;
        for (const auto& page : doc->pages()) {
            ids.push_back(page->key()->string());
            collect(page->layers(), ids);
        }
        entries = ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    // 101,010 here: 10 pages plus 101,000 layers. Compare it with the count of BM_NodeIndex before
    // comparing items per second, since each rate is over its own count.
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries));
}

BENCHMARK(BM_NodeIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedWalk)->Unit(benchmark::kMillisecond);

} // namespace
