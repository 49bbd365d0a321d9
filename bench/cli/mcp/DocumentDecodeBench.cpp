// The JSON of a document of 100,000 page layers (10 pages of 100 groups of
// 100 layers) read and decoded back into client objects, beside nlohmann's
// own parse of the same text into its tree: what the table-driven decoder
// costs over the least any reader must do. Time and peak heap of each.

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/DocumentEncoder.hpp"

#include "../json/AllocationCounter.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Built as JSON directly: every layer with an id and a name, as an agent would send it.
[[nodiscard]] std::string makeText() {
    JSONArray pages;
    int serial = 0;
    for (int p = 0; p < 10; ++p) {
        JSONArray groups;
        for (int g = 0; g < 100; ++g) {
            JSONArray layers;
            for (int l = 0; l < 100; ++l) {
                JSONObject layer;
                layer.setValue(JSONValue("rectangleShape"), "type");
                layer.setValue(JSONValue("L" + std::to_string(++serial)), "id");
                layer.setValue(JSONValue("Layer " + std::to_string(l)), "name");
                layers.emplace_back(std::move(layer));
            }
            JSONObject group;
            group.setValue(JSONValue("group"), "type");
            group.setValue(JSONValue("G" + std::to_string(++serial)), "id");
            group.setValue(JSONValue(std::move(layers)), "layers");
            groups.emplace_back(std::move(group));
        }
        JSONObject page;
        page.setValue(JSONValue("P" + std::to_string(p)), "id");
        page.setValue(JSONValue("Page " + std::to_string(p)), "name");
        page.setValue(JSONValue(std::move(groups)), "layers");
        pages.emplace_back(std::move(page));
    }
    JSONObject document;
    document.setValue(JSONValue(std::move(pages)), "pages");
    return JSONValue(std::move(document)).text(false);
}

const std::string& text() {
    static const std::string made = makeText();
    return made;
}

void BM_DecodeDocument(benchmark::State& state) {
    const std::string& json = text();
    TarvoBench::AllocationPeak peak;
    std::size_t labels = 0;
    for (auto _ : state) {
        peak.restart();
        auto value = JSONValue::fromText(json);
        auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
        auto document = decoder->decodeDocument(*value);
        labels = decoder->labels().size();
        benchmark::DoNotOptimize(document.get());
        peak.sample();
    }
    state.counters["nodes"] = static_cast<double>(labels);
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& json = text();
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        auto value = nlohmann::json::parse(json);
        benchmark::DoNotOptimize(value);
        peak.sample();
    }
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}

} // namespace

BENCHMARK(BM_DecodeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond)->Iterations(3);
