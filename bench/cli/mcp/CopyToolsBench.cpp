// copy_nodes of a page of 10,000 layers (100 vector groups of 99
// rectangles, each group with a material of its own) from one open document
// into another, beside the snippet's round trip through bytes alone, the
// step of the tool that the client library does.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=CopyNodes
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreActionSnippet.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Holds 100 groups plus 100 x 99 shapes, 10,000 layers on one page. Materials go into a list of
// the document and a group refers to its own by key alone, so setMaterials must receive the same
// materials whose keys the groups took.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> sourceDocument()
{
    auto document = TarvoCoreDataDocument::init();
    TarvoCoreArray<TarvoCoreDataMaterial> materials;
    TarvoCoreArray<TarvoCoreDataPageLayer> groups;
    for (int g = 0; g < 100; ++g) {
        auto material = TarvoCoreDataMaterial::init();
        material->setName("Material " + std::to_string(g));
        materials.push_back(material);
        TarvoCoreArray<TarvoCoreDataPageLayer> shapes;
        for (int s = 0; s < 99; ++s) {
            auto shape = TarvoCoreDataPageLayer::layerWithRectangleShape();
            shape->setName("Shape " + std::to_string(s));
            shapes.push_back(shape);
        }
        auto group = TarvoCoreDataPageLayer::layerWithVectorGroup();
        group->setName("Group " + std::to_string(g));
        // The cast relies on layerWithVectorGroup() having made this layer; for content of another
        // type it would give null, and the call goes straight through the pointer.
        std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(group->content()->object())->setMaterialKey(material->key());
        group->setLayers(shapes);
        groups.push_back(group);
    }
    auto page = TarvoCoreDataPage::init();
    page->setName("Board");
    page->setLayers(groups);
    document->setMaterials(materials);
    document->setPages(TarvoCoreArray<TarvoCoreDataPage>{page});
    return document;
}

void CopyNodesTool(benchmark::State& state)
{
    const auto source = sourceDocument();
    const std::string page = source->pages().front()->key()->string();
    // doc1 and doc2 follow the order of the addDocument calls below, source first, so swapping
    // those calls would reverse the copy.
    const auto values = TarvoCLI::JSON::JSONValue::fromText(
        R"({"doc":"doc1","ids":[")" + page + R"("],"toDoc":"doc2","parent":"document","list":"pages"})");
    for (auto _ : state) {
        // A new store and an empty target for each run, set up with the clock stopped; otherwise
        // pages from earlier runs would pile up in doc2. source is built once and shared by all
        // runs.
        state.PauseTiming();
        TarvoCLI::MCP::SessionStore store;
        static_cast<void>(store.addDocument(source, std::nullopt));
        static_cast<void>(store.addDocument(TarvoCoreDataDocument::init(), std::nullopt));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.runTool(store.admit(), "copy_nodes", {*values->objectValue()}));
    }
    state.counters["layers"] = 10000;
}

void CopyNodesSnippetAlone(benchmark::State& state)
{
    const auto source = sourceDocument();
    for (auto _ : state) {
        // Three steps are timed together: gather the pages into a snippet, turn it into bytes,
        // read the bytes back. Building source stays outside the loop.
        const auto snippet = TarvoCoreActionSnippet::snippetWithPages(source->pages(), source);
        TarvoCoreError error;
        const auto bytes = TarvoCoreActionSnippet::dataForSnippet(snippet, &error);
        benchmark::DoNotOptimize(TarvoCoreActionSnippet::snippetFromData(*bytes, &error));
    }
}

} // namespace

// Three fixed runs, instead of letting the library repeat until its minimum time is met.
BENCHMARK(CopyNodesTool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyNodesSnippetAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
