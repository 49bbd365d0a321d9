// 1,000 add_shape calls into one document through `TarvoCLI mcp` over a
// pipe, one call at a time (calls per second), then one set_fill over all
// 1,000 groups; beside the same 1,000 calls run on a session store in this
// process, which is the tools' own work without the protocol and the pipe.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=AddShape
// Counters: calls_per_s, set_fill_ms.
#include "PipedServer.hpp"

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using TarvoBench::PipedServer;

// Both benchmarks send the same argument text, apart from the page id, so the gap between their
// call rates is the cost of the transport. Each pass starts with a fresh server or store and an
// empty page, and finds the page's id before its clock starts. The rates come from these clocks
// and not from the benchmark's own time, which also includes the set-up.
constexpr int shapeCount = 1000;

[[nodiscard]] std::string shapeArguments(const std::string& page, int i)
{
    // Positions run along rows of 100, one unit apart: i = 250 gives x 50, y 2, and the last, 999,
    // gives x 99, y 9. The 8 by 8 rectangles overlap but stay well inside the 800 by 800 document.
    return R"({"doc":"doc1","parent":")" + page + R"(","shape":"rectangle","frame":{"x":)" + std::to_string(i % 100) +
           R"(,"y":)" + std::to_string(i / 100) + R"(,"width":8,"height":8},"fill":"#3366CCFF"})";
}

// The text between the first `"<member>":["` (or `"<member>":"`) of an
// answer whose JSON sits escaped inside a protocol line, and the next quote.
[[nodiscard]] std::string escapedMember(const std::string& line, const std::string& prefix)
{
    const std::size_t at = line.find(prefix);
    if (at == std::string::npos) return {};
    const std::size_t start = at + prefix.size();
    // The closing quote is escaped too, so the value ends at the next backslash: after the prefix,
    // P7\" yields P7. With no backslash left, substr clamps the length and returns the rest of the
    // line.
    return line.substr(start, line.find('\\', start) - start);
}

void AddShapeThroughThePipe(benchmark::State& state)
{
    for (auto _ : state) {
        PipedServer server({TARVO_BENCH_CLI_PROGRAM, "mcp"});
        std::string line;
        long id = 0;
        // Sends one request and blocks until one line comes back, so there is never more than one
        // call under way. The answer is returned as a copy because the next call overwrites line.
        const auto call = [&](const std::string& tool, const std::string& arguments) {
            server.send(R"({"jsonrpc":"2.0","id":)" + std::to_string(++id) + R"(,"method":"tools/call","params":{"name":")" +
                        tool + R"(","arguments":)" + arguments + "}}");
            server.readLine(line);
            return line;
        };
        server.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
        server.readLine(line);
        // A notification gets no reply, so no readLine follows; one here would wait for a line
        // that is not coming.
        server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        const std::string created = call("create_document", R"({"width":800,"height":800})");
        // The match needs type and id side by side, in this order and without spaces.
        const std::string page = escapedMember(created, R"(\"type\":\"page\",\"id\":\")");
        if (page.empty()) {
            state.SkipWithError("create_document did not answer a page");
            return;
        }
        std::vector<std::string> groups;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < shapeCount; ++i) groups.push_back(escapedMember(call("add_shape", shapeArguments(page, i)), R"(\"ids\":[\")"));
        const Clock::time_point added = Clock::now();
        std::string ids;
        // Builds the inside of a JSON array, such as "A","B"; only the first id goes without a
        // leading comma.
        for (const std::string& group : groups) ids += (ids.empty() ? "\"" : ",\"") + group + "\"";
        const std::string filled = call("set_fill", R"({"doc":"doc1","ids":[)" + ids + R"(],"color":"#FF0000FF"})");
        const Clock::time_point done = Clock::now();
        // isError belongs to the protocol result itself, so its quote is not escaped, unlike those
        // in the prefixes above.
        if (filled.find("isError\":true") != std::string::npos) state.SkipWithError("set_fill failed");
        state.counters["calls_per_s"] = shapeCount / std::chrono::duration<double>(added - start).count();
        state.counters["set_fill_ms"] = std::chrono::duration<double, std::milli>(done - added).count();
    }
}

void AddShapeOnTheStore(benchmark::State& state)
{
    for (auto _ : state) {
        TarvoCLI::MCP::SessionStore store;
        auto document = TarvoCoreActionDocument::init()->createDocumentWithSize({800, 800});
        document->setPages(TarvoCoreArray<TarvoCoreDataPage>{TarvoCoreDataPage::init()});
        const auto session = store.addDocument(document, std::nullopt);
        // Relies on the index listing the document's only page first.
        const std::string page = session->index().entries().front().id;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < shapeCount; ++i) {
            // Parsing the arguments is part of the timed work, as a server also has to parse each
            // call.
            const auto values = TarvoCLI::JSON::JSONValue::fromText(shapeArguments(page, i));
            benchmark::DoNotOptimize(store.runTool(store.admit(), "add_shape", {*values->objectValue()}));
        }
        state.counters["calls_per_s"] = shapeCount / std::chrono::duration<double>(Clock::now() - start).count();
    }
}

} // namespace

// One pass already makes 1,000 calls. The counters are assigned and not summed, so with more
// passes only the last would show.
BENCHMARK(AddShapeThroughThePipe)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AddShapeOnTheStore)->Unit(benchmark::kMillisecond)->Iterations(1);
