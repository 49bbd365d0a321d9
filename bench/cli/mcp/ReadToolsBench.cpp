// The read tools on a document of 100,000 page layers (10 pages of 100
// groups of 100 named layers): get_node's work for the whole document (its
// encoding to full depth plus the compact text) beside
// nlohmann's parse and dump of the same text, and get_outline through the
// store (index, outline, size fit), with time and peak heap bytes.

#include "bench/cli/json/AllocationCounter.hpp"

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using namespace TarvoCLI;

// Three benchmarks measure one shared document that is built on first use and then kept for the
// life of the process. The encoding benchmark times the step from document to text, and the parse
// benchmark takes that same text as input, so their throughput figures divide by equal byte
// counts. The outline benchmark hands the document to a session store and calls the tool by name.
// In each loop the allocation peak is restarted before the work and sampled while the result is
// still alive.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> makeDocument()
{
    auto document = TarvoCoreDataDocument::init();
    TarvoCoreArray<TarvoCoreDataPage> pages;
    for (int p = 0; p < 10; ++p) {
        TarvoCoreArray<TarvoCoreDataPageLayer> groups;
        for (int g = 0; g < 100; ++g) {
            TarvoCoreArray<TarvoCoreDataPageLayer> layers;
            for (int l = 0; l < 100; ++l) {
                auto layer = TarvoCoreDataPageLayer::layerWithRectangleShape();
                layer->setName("Layer " + std::to_string(l));
                layers.push_back(layer);
            }
            auto group = TarvoCoreDataPageLayer::layerWithGroup();
            // Names repeat from page to page, since g restarts at 0. The groups add 10 x 100 =
            // 1,000 layers to the 10 x 100 x 100 = 100,000 rectangles.
            group->setName("Group " + std::to_string(g));
            group->setLayers(layers);
            groups.push_back(group);
        }
        auto page = TarvoCoreDataPage::init();
        page->setName("Page " + std::to_string(p));
        page->setLayers(groups);
        pages.push_back(page);
    }
    document->setPages(pages);
    return document;
}

const std::shared_ptr<TarvoCoreDataDocument>& document()
{
    // The static is initialised by the first call, so whoever calls first pays for the build. A
    // benchmark that changed this document would change the input of those that run after it.
    static const std::shared_ptr<TarvoCoreDataDocument> made = makeDocument();
    return made;
}

// The whole document as get_node encodes it with no depth limit.
[[nodiscard]] std::string encodedText(JSON::DocumentEncoder& encoder)
{
    // The encoded tree is a temporary that lives until the text is finished, so both occupy the
    // heap at once.
    return encoder.encode(*document(), JSON::EncodeOptions{}).text(false);
}

void report(benchmark::State& state, std::size_t bytes, const TarvoBench::AllocationPeak& peak)
{
    // bytes is the size of one iteration's text, hence the multiplication by the iteration count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_MB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

void GetNodeEncodeAndText(benchmark::State& state)
{
    (void)document();
    // Made before the loop, like the document above, so that neither set-up is timed.
    const auto encoder = JSON::DocumentEncoder::init(JSON::TypeTable::shared());
    std::size_t bytes = 0;
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        std::string text = encodedText(*encoder);
        peak.sample();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    report(state, bytes, peak);
}

void NlohmannParseAndDump(benchmark::State& state)
{
    const std::string text = encodedText(*JSON::DocumentEncoder::init(JSON::TypeTable::shared()));
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        // The parsed tree lives until dump() returns, so tree and text coexist here as they do in
        // encodedText.
        std::string dumped = nlohmann::json::parse(text).dump();
        peak.sample();
        benchmark::DoNotOptimize(dumped);
    }
    report(state, text.size(), peak);
}

void GetOutline(benchmark::State& state)
{
    MCP::SessionStore store;
    (void)store.addDocument(document(), std::nullopt);
    JSON::JSONObject values;
    // The tool finds the document by this id, which the store gives to the first document added.
    values["doc"] = JSON::JSONValue("doc1");
    const MCP::ToolArguments arguments{values};
    std::size_t bytes = 0;
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        MCP::ToolOutput output = store.runTool(store.admit(), "get_outline", arguments);
        peak.sample();
        // Writing the answer as text comes after the sample but still inside the timed loop.
        bytes = output.json.text(false).size();
        benchmark::DoNotOptimize(output);
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

BENCHMARK(GetNodeEncodeAndText)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParseAndDump)->Unit(benchmark::kMillisecond);
BENCHMARK(GetOutline)->Unit(benchmark::kMillisecond);

} // namespace
