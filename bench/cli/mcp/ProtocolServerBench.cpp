// Requests per second of the agent-protocol server over a pipe, one request
// at a time and 64 in flight, with the 50th and 99th percentile latencies:
// `ping` and a cheap tool ("echo") of the test-tool server beside a stub
// server on the TypeScript SDK's Server class, driven by the same client.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=Protocol
// Counters: requests_per_s, p50_us, p99_us. The SDK stub needs node and the
// client packages that scripts/setup.sh installs into the build tree.
#include "PipedServer.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using TarvoBench::PipedServer;

[[nodiscard]] long answerID(const std::string& line)
{
    const std::size_t at = line.find("\"id\":");
    return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + 5, nullptr, 10);
}

[[nodiscard]] std::string request(long id, bool tool)
{
    if (tool) {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
               R"(,"method":"tools/call","params":{"name":"echo","arguments":{"b":[1,2,3],"a":"text"}}})";
    }
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping"})";
}

[[nodiscard]] std::vector<std::string> serverCommand(bool sdk)
{
    if (sdk) {
        return {"node", TARVO_BENCH_SDK_STUB, TARVO_BENCH_CLIENTS_DIR};
    }
    return {TARVO_BENCH_TEST_SERVER, "64"};
}

// state.range(0): 0 our server, 1 the SDK stub; range(1): 0 ping, 1 echo;
// range(2): requests in flight.
void ProtocolServerRequests(benchmark::State& state)
{
    const bool sdk = state.range(0) != 0;
    const bool tool = state.range(1) != 0;
    const auto inFlight = static_cast<long>(state.range(2));
    constexpr long total = 20000;
    PipedServer server(serverCommand(sdk));
    std::string line;
    if (!server.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})") ||
        !server.readLine(line) || !server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})")) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<Clock::time_point> sent(static_cast<std::size_t>(total + 1));
        latencies.clear();
        latencies.reserve(total);
        long next = 1;
        const auto start = Clock::now();
        for (; next <= inFlight && next <= total; ++next) {
            sent[static_cast<std::size_t>(next)] = Clock::now();
            server.send(request(next, tool));
        }
        for (long answered = 0; answered < total; ++answered) {
            if (!server.readLine(line)) {
                state.SkipWithError("the server stopped answering");
                return;
            }
            const long id = answerID(line);
            if (id < 1 || id > total) {
                state.SkipWithError(("an unexpected answer: " + line.substr(0, 200)).c_str());
                return;
            }
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent[static_cast<std::size_t>(id)]).count());
            if (next <= total) {
                sent[static_cast<std::size_t>(next)] = Clock::now();
                server.send(request(next, tool));
                ++next;
            }
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests_per_s"] = static_cast<double>(total * state.iterations()) / seconds;
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}

} // namespace

BENCHMARK(ProtocolServerRequests)
    ->ArgNames({"sdk", "tool", "in_flight"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 64}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
