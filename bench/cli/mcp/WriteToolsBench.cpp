// The write tools on large calls, through the session store as the server
// runs them: insert_nodes of 10,000 rectangle layers in one call into an
// empty page, and update_nodes of 1,000 renames in one call on a page of
// 1,000 layers. Beside each, nlohmann doing the same edit on a plain JSON
// tree of the document (parse of the call's text, then insertion into the
// page's "layers", or one merge patch per layer): the least a JSON-only
// editor must do, without decoding, checking or undo. Time, and the peak of
// heap bytes that operator new counts.
//
//   build/bin/tarvo_cli_bench --benchmark_filter='InsertNodes|UpdateNodes'
#include "../json/AllocationCounter.hpp"

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONArray;
using TarvoCLI::JSON::JSONObject;
using TarvoCLI::JSON::JSONValue;

constexpr int insertedLayers = 10'000;
constexpr int renamedLayers = 1'000;

[[nodiscard]] ToolArguments arguments(const std::string& text)
{
    return ToolArguments{*JSONValue::fromText(text)->objectValue()};
}

// A store holding one document of one empty page, as doc1; the page's id.
[[nodiscard]] std::string openEmptyPage(SessionStore& store)
{
    auto document = TarvoCoreDataDocument::init();
    document->setSize({256, 256});
    (void)store.addDocument(document, std::nullopt);
    const ToolOutput page = store.runTool(
        store.admit(), "insert_nodes",
        arguments(R"({"doc":"doc1","parent":"document","list":"pages","nodes":[{"type":"page","name":"Board"}]})"));
    return *page.json.objectValue()->value("ids")->arrayValue()->front().stringValue();
}

[[nodiscard]] std::string layersText(int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        text += std::string(i > 0 ? "," : "") + R"({"type":"rectangleShape","name":"Shape )" + std::to_string(i) + "\"}";
    }
    return text + "]";
}

[[nodiscard]] std::string insertText(const std::string& page, int count)
{
    return R"({"doc":"doc1","parent":")" + page + R"(","nodes":)" + layersText(count) + "}";
}

void InsertNodesTool(benchmark::State& state)
{
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        SessionStore store;
        const ToolArguments insert = arguments(insertText(openEmptyPage(store), insertedLayers));
        state.ResumeTiming();
        peak.restart();
        benchmark::DoNotOptimize(store.runTool(store.admit(), "insert_nodes", insert));
        peak.sample();
    }
    state.counters["layers"] = insertedLayers;
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

void InsertNodesNlohmann(benchmark::State& state)
{
    const std::string call = insertText("P1", insertedLayers);
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        nlohmann::json document = {{"pages", nlohmann::json::array({{{"id", "P1"}, {"layers", nlohmann::json::array()}}})}};
        peak.restart();
        nlohmann::json parsed = nlohmann::json::parse(call);
        nlohmann::json& layers = document["pages"][0]["layers"];
        for (nlohmann::json& node : parsed["nodes"]) layers.push_back(std::move(node));
        benchmark::DoNotOptimize(document);
        peak.sample();
    }
    state.counters["layers"] = insertedLayers;
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

struct RenameFixture {
    SessionStore store;
    std::vector<std::string> ids;
    std::string updates;

    RenameFixture()
    {
        const ToolOutput inserted =
            store.runTool(store.admit(), "insert_nodes", arguments(insertText(openEmptyPage(store), renamedLayers)));
        for (const JSONValue& id : *inserted.json.objectValue()->value("ids")->arrayValue()) ids.push_back(*id.stringValue());
        updates = R"({"doc":"doc1","updates":[)";
        for (std::size_t i = 0; i < ids.size(); ++i) {
            updates += std::string(i > 0 ? "," : "") + R"({"id":")" + ids[i] + R"(","patch":{"name":"Renamed )" +
                       std::to_string(i) + "\"}}";
        }
        updates += "]}";
    }
};

void UpdateNodesTool(benchmark::State& state)
{
    RenameFixture fixture;
    const ToolArguments update = arguments(fixture.updates);
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        benchmark::DoNotOptimize(fixture.store.runTool(fixture.store.admit(), "update_nodes", update));
        peak.sample();
    }
    state.counters["renames"] = renamedLayers;
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

void UpdateNodesNlohmann(benchmark::State& state)
{
    RenameFixture fixture;
    nlohmann::json layers = nlohmann::json::parse(layersText(renamedLayers));
    for (std::size_t i = 0; i < fixture.ids.size(); ++i) layers[i]["id"] = fixture.ids[i];
    nlohmann::json document = {{"pages", nlohmann::json::array({{{"id", "P1"}, {"layers", layers}}})}};
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        nlohmann::json parsed = nlohmann::json::parse(fixture.updates);
        nlohmann::json& page = document["pages"][0]["layers"];
        for (const nlohmann::json& item : parsed["updates"]) {
            const std::string& id = item["id"].get_ref<const std::string&>();
            for (nlohmann::json& layer : page) {
                if (layer["id"] == id) {
                    layer.merge_patch(item["patch"]);
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(document);
        peak.sample();
    }
    state.counters["renames"] = renamedLayers;
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

} // namespace

BENCHMARK(InsertNodesTool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InsertNodesNlohmann)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UpdateNodesTool)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UpdateNodesNlohmann)->Unit(benchmark::kMillisecond)->Iterations(3);
