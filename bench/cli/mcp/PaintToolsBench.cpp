// The paint tools and copy_nodes one call at a time through `TarvoCLI mcp`
// over a pipe, on a page of 1,000 or 10,000 layers (vector groups of 99
// rectangles, made by one insert_nodes): 100 calls each of set_fill,
// set_stroke, set_gradient and add_effect, each on the next group, then 100
// copy_nodes of one group into a second document (calls per second).
// Beside them, the deep copy of a document of as many layers in this
// process, which every write makes before it changes anything (copies per
// second): the most calls a write could give.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=PaintCalls
// Counters: set_fill_per_s, set_stroke_per_s, set_gradient_per_s,
// add_effect_per_s, copy_nodes_per_s; copies_per_s.
#include "PipedServer.hpp"

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageGroup.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayerContentVariant.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using TarvoBench::PipedServer;

constexpr int callsPerTool = 100;
// With the group itself that makes 100 layers, so 1,000 layers are 10 groups and 10,000 are 100.
constexpr int shapesPerGroup = 99;

// The texts of the escaped array `\"<member>\":[\"a\",\"b\"]` of an answer
// whose JSON sits escaped inside a protocol line.
[[nodiscard]] std::vector<std::string> escapedTexts(const std::string& line, const std::string& member)
{
    // For member "ids" and a line holding \"ids\":[\"a\",\"b\"], the search stops after the
    // bracket, takes a, steps over the comma, takes b, and ends at the closing bracket because no
    // escaped quote follows. Only the first array of that name is read, and a line without one
    // gives an empty list. A text ends at the next escaped quote, so this suits plain ids.
    std::vector<std::string> texts;
    const std::string prefix = "\\\"" + member + "\\\":[";
    std::size_t at = line.find(prefix);
    if (at == std::string::npos) return texts;
    at += prefix.size();
    while (at + 1 < line.size() && line.compare(at, 2, "\\\"") == 0) {
        const std::size_t end = line.find("\\\"", at + 2);
        if (end == std::string::npos) break;
        texts.push_back(line.substr(at + 2, end - at - 2));
        at = end + 2;
        if (at < line.size() && line[at] == ',') ++at;
    }
    return texts;
}

[[nodiscard]] std::string escapedPage(const std::string& line)
{
    // The raw string keeps its backslashes, matching JSON escaped once inside the protocol line.
    // Type and id must stand next to each other in this order. The id runs up to the backslash of
    // its closing quote; with no match the result is empty, which the caller checks.
    const std::string prefix = R"(\"type\":\"page\",\"id\":\")";
    const std::size_t at = line.find(prefix);
    if (at == std::string::npos) return {};
    const std::size_t start = at + prefix.size();
    return line.substr(start, line.find('\\', start) - start);
}

[[nodiscard]] std::string groupsJSON(int groups)
{
    // The rectangles are written once and the same text is put into every group, so shape names
    // repeat from group to group. The comma goes before each item but the first, which leaves none
    // trailing.
    std::string shapes;
    for (int s = 0; s < shapesPerGroup; ++s) {
        shapes += std::string(s == 0 ? "" : ",") + R"({"type":"rectangleShape","name":"Shape )" + std::to_string(s) + R"("})";
    }
    std::string nodes;
    for (int g = 0; g < groups; ++g) {
        nodes += std::string(g == 0 ? "" : ",") + R"({"type":"vectorGroup","name":"Group )" + std::to_string(g) +
                 R"(","layers":[)" + shapes + "]}";
    }
    return "[" + nodes + "]";
}

// A page of vector groups of 99 rectangles, each group with a material.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> paintedDocument(int groupCount)
{
    auto document = TarvoCoreDataDocument::init();
    TarvoCoreArray<TarvoCoreDataMaterial> materials;
    TarvoCoreArray<TarvoCoreDataPageLayer> groups;
    for (int g = 0; g < groupCount; ++g) {
        auto material = TarvoCoreDataMaterial::init();
        material->setName("Material " + std::to_string(g));
        materials.push_back(material);
        TarvoCoreArray<TarvoCoreDataPageLayer> shapes;
        for (int s = 0; s < shapesPerGroup; ++s) {
            auto shape = TarvoCoreDataPageLayer::layerWithRectangleShape();
            shape->setName("Shape " + std::to_string(s));
            shapes.push_back(shape);
        }
        auto group = TarvoCoreDataPageLayer::layerWithVectorGroup();
        group->setName("Group " + std::to_string(g));
        // The layer holds its content as a variant, so the group object has to be cast out of it
        // before it can take a material. It refers to the material by key, and the material itself
        // reaches the document through setMaterials below.
        std::dynamic_pointer_cast<TarvoCoreDataPageVectorGroup>(group->content()->object())->setMaterialKey(material->key());
        group->setLayers(shapes);
        groups.push_back(group);
    }
    auto page = TarvoCoreDataPage::init();
    page->setLayers(groups);
    document->setMaterials(materials);
    document->setPages(TarvoCoreArray<TarvoCoreDataPage>{page});
    return document;
}

void PaintCallsThroughThePipe(benchmark::State& state)
{
    // Counts whole groups: 1000 / 100 = 10 and 10000 / 100 = 100.
    const int groupCount = static_cast<int>(state.range(0)) / (shapesPerGroup + 1);
    for (auto _ : state) {
        // A new server for each iteration, so its documents start again at doc1 and doc2, the
        // names used in the calls below.
        PipedServer server({TARVO_BENCH_CLI_PROGRAM, "mcp"});
        std::string line;
        long id = 0;
        bool failed = false;
        // Sends one call and waits for one line, so there is never more than one request in
        // flight. A tool error only sets the flag, which stays set: the run goes on and is marked
        // as failed at the end.
        const auto call = [&](const std::string& tool, const std::string& arguments) {
            server.send(R"({"jsonrpc":"2.0","id":)" + std::to_string(++id) + R"(,"method":"tools/call","params":{"name":")" +
                        tool + R"(","arguments":)" + arguments + "}}");
            server.readLine(line);
            failed = failed || line.find("isError\":true") != std::string::npos;
            return line;
        };
        server.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
        server.readLine(line);
        // A notification has no id and gets no answer, so no line is read here; waiting for one
        // would block.
        server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        // The order matters: this first document is doc1, which is painted, and the next is doc2,
        // which receives the copies.
        const std::string page = escapedPage(call("create_document", R"({"width":800,"height":800})"));
        const std::string otherPage = escapedPage(call("create_document", R"({"width":800,"height":800})"));
        const std::vector<std::string> groups = escapedTexts(
            call("insert_nodes", R"({"doc":"doc1","parent":")" + page + R"(","nodes":)" + groupsJSON(groupCount) + "}"), "ids");
        // Besides catching a failed setup, this keeps the group list from being empty when rate
        // takes an index modulo its size.
        if (page.empty() || otherPage.empty() || groups.size() != static_cast<std::size_t>(groupCount)) {
            state.SkipWithError("the documents were not made");
            return;
        }
        // Times 100 calls of one tool and stores the rate under the tool's name: 100 calls in 0.5
        // seconds give 200. Building the arguments is inside the time. Groups are taken in turn,
        // so with 10 groups each is used ten times, and with 100 groups once.
        const auto rate = [&](const std::string& tool, const std::function<std::string(const std::string&, int)>& arguments) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < callsPerTool; ++i) {
                static_cast<void>(call(tool, arguments(groups[static_cast<std::size_t>(i) % groups.size()], i)));
            }
            state.counters[tool + "_per_s"] = callsPerTool / std::chrono::duration<double>(Clock::now() - start).count();
        };
        // The tools run in this order on the same document, so each later one meets groups that
        // already carry the paint of those before it, and copy_nodes copies groups with all of it.
        rate("set_fill", [](const std::string& group, int i) {
            return R"({"doc":"doc1","ids":[")" + group + R"("],"color":")" + (i % 2 == 0 ? "#FF0000FF" : "#00FF00FF") + R"("})";
        });
        rate("set_stroke", [](const std::string& group, int) {
            return R"({"doc":"doc1","ids":[")" + group + R"("],"color":"#000000FF","width":2})";
        });
        rate("set_gradient", [](const std::string& group, int) {
            return R"({"doc":"doc1","ids":[")" + group +
                   R"("],"stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}]})";
        });
        rate("add_effect", [](const std::string& group, int) {
            return R"({"doc":"doc1","ids":[")" + group + R"("],"effect":"dropShadow"})";
        });
        // Every copy goes to the same page of doc2, while doc1 is only read from.
        rate("copy_nodes", [&](const std::string& group, int) {
            return R"({"doc":"doc1","ids":[")" + group + R"("],"toDoc":"doc2","parent":")" + otherPage + R"("})";
        });
        if (failed) state.SkipWithError("a call failed");
    }
    state.counters["layers"] = static_cast<double>(state.range(0));
}

void PaintCallsDocumentCopy(benchmark::State& state)
{
    // Built before the clock starts, so only the copies are timed.
    const auto document = paintedDocument(static_cast<int>(state.range(0)) / (shapesPerGroup + 1));
    std::size_t copies = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(document->copy());
        ++copies;
    }
    state.counters["copies_per_s"] = static_cast<double>(copies) / std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["layers"] = static_cast<double>(state.range(0));
}

} // namespace

// One iteration is enough, as it already makes 500 timed calls. The rates are in the counters; the
// reported time also includes starting the server and inserting the groups.
BENCHMARK(PaintCallsThroughThePipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PaintCallsDocumentCopy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
