// What the client objects cost over the core model they view: walking the
// layers of a page of 1,000 icons (names and building file names) through
// the client objects, against the same walk over the core lists, run side by
// side. The first client walk makes the objects; later walks find them in
// the caches, which is what clients that read a document again pay.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace Data = TarvoCore::Data;

std::shared_ptr<TarvoCoreDataDocument> makeDocument() {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < 1000; ++i) {
        Data::PageLayer& layer = page.layerList.append();
        layer.name = "icon-" + std::to_string(i);
        layer.building.fileName = layer.name;
        layer.layerList.append().name = "shape";
    }
    return TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document));
}

void CoreWalk(benchmark::State& state) {
    const auto document = makeDocument();
    const Data::Document& core = *document->impl();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& layer : core.pageList[0]->layerList) {
            bytes += layer->name.size() + layer->building.fileName.size() + layer->layerList.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CoreWalk);

void ClientWalkCached(benchmark::State& state) {
    const auto document = makeDocument();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& layer : document->pageAtIndex(0)->layers()) {
            bytes += layer->name()->size() + layer->building()->fileName()->size() + layer->layers().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ClientWalkCached);

void ClientWalkFresh(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = makeDocument();
        state.ResumeTiming();
        std::size_t bytes = 0;
        for (const auto& layer : document->pageAtIndex(0)->layers()) {
            bytes += layer->name()->size() + layer->building()->fileName()->size() + layer->layers().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ClientWalkFresh);

} // namespace
