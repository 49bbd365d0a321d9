// Latency of tools/list over a pipe: TarvoCLI mcp listing its 51 tools
// beside the SDK stub server listing the very same tool definitions (taken
// from TarvoCLI's own answer), one request at a time.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=ToolList
// Counters: requests_per_s, p50_us, p99_us, bytes (of one answer).
#include "PipedServer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using TarvoBench::PipedServer;

// Each run first obtains TarvoCLI's listing through a separate server, then starts the server to
// be measured and performs the same handshake with it. The listing is fetched once per process and
// passed to the stub as a file, which is why even the TarvoCLI run is skipped when it cannot be
// had. Requests then go out strictly one after another, and the latencies of all iterations are
// pooled before the percentiles are taken.
constexpr const char* initializeLine =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";

[[nodiscard]] bool started(PipedServer& server)
{
    std::string line;
    // The chain stops at the first step that fails. The reply to initialize must be read here, or
    // the first tools/list would receive it as its own answer.
    return server.send(initializeLine) && server.readLine(line) &&
           server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
}

[[nodiscard]] std::string listRequest(long id)
{
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/list"})";
}

// TarvoCLI's listing as the stub's tool file; empty when it cannot be had.
[[nodiscard]] std::string listingFile()
{
    // The lambda runs once, and an empty result is kept as well, so a failure is not retried by
    // the second run.
    static const std::string file = [] {
        PipedServer server({TARVO_BENCH_CLI_PROGRAM, "mcp"});
        std::string line;
        if (!started(server) || !server.send(listRequest(1)) || !server.readLine(line)) return std::string();
        // With exceptions turned off, malformed text gives a discarded value, which the next line
        // tests. A protocol error has no "result" and ends the same way.
        const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        if (answer.is_discarded() || !answer.contains("result")) return std::string();
        std::string path = "/tmp/tarvo-tool-list-" + std::to_string(::getpid()) + ".json";
        // The temporary stream closes at the end of this statement, so the file is written out
        // before its path is returned.
        std::ofstream(path) << nlohmann::json{{"tools", answer["result"]["tools"]}}.dump();
        return path;
    }();
    return file;
}

// state.range(0): 0 TarvoCLI mcp, 1 the SDK stub with the same tools.
void ToolListLatency(benchmark::State& state)
{
    const bool sdk = state.range(0) != 0;
    const std::string tools = listingFile();
    if (tools.empty()) {
        state.SkipWithError("TarvoCLI mcp gave no listing");
        return;
    }
    PipedServer server(sdk ? std::vector<std::string>{"node", TARVO_BENCH_SDK_STUB, TARVO_BENCH_CLIENTS_DIR, tools}
                           : std::vector<std::string>{TARVO_BENCH_CLI_PROGRAM, "mcp"});
    if (!started(server)) {
        state.SkipWithError("the server did not start");
        return;
    }
    constexpr long total = 2000;
    std::vector<double> latencies;
    latencies.reserve(total);
    double seconds = 0;
    std::size_t bytes = 0;
    std::string line;
    // Never reset between iterations, so each request to this server has its own id, beginning
    // with 2.
    long id = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (long count = 0; count < total; ++count) {
            const auto sent = Clock::now();
            if (!server.send(listRequest(++id)) || !server.readLine(line)) {
                state.SkipWithError("the server stopped answering");
                return;
            }
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        }
        // Sums whole batches, so the request rate also includes the small cost of recording each
        // latency.
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        bytes = line.size();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests_per_s"] = static_cast<double>(total * state.iterations()) / seconds;
    // Three iterations of 2,000 give 6,000 sorted values: the median is at index 3,000 and p99 at
    // 5,940.
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

// Real time is needed because the answering happens in another process, whose work does not appear
// in this one's CPU time.
BENCHMARK(ToolListLatency)->ArgNames({"sdk"})->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
