// Reading and writing a document-sized JSON text (100,000 layers, about
// 50 MB) with JSONValue beside nlohmann's own parse and dump of the same
// text. Each line reports MB/s and the peak of heap bytes live during one
// run (counters "peak_MB"), so speed and memory compare side by side.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=JSON
#include "AllocationCounter.hpp"

#include "TarvoCLI/json/JSONValue.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using TarvoCLI::JSON::JSONValue;

// The JSON shape of a document of one page holding `layers` painted shapes,
// each a vector group with a shape child, a transform and a material key.
const std::string& documentText()
{
    // Built once, on the first call, and shared by the four benchmarks. Each asks for it ahead of
    // its timed loop, so the formatting work is in none of the times.
    static const std::string text = [] {
        constexpr int layers = 100000;
        std::string out = R"({"type":"document","id":"document","size":[1920,1080],"constants":[{"name":"margin","value":16},{"name":"accent","value":"#FF8000FF"}],"pages":[{"type":"page","id":"1","name":"Page","layers":[)";
        char buffer[1024];
        for (int i = 0; i < layers; ++i) {
            // n is the length the record needs, not the length stored, so the append below is
            // right only while a record stays under 1024 bytes. Ids step by three to stay
            // distinct: layer 1 gets 1003, its material key 1004 and its shape 1005, and layer 2
            // starts at 1006.
            const int n = std::snprintf(
                buffer, sizeof buffer,
                R"(%s{"type":"vectorGroup","id":"%X","name":"Layer %d","isVisible":true,"opacity":%.3f,)"
                R"("transform":{"translate":[%d.5,%d.25],"scale":[%d,%d],"rotation":%.6f},)"
                R"("materialKey":"%X","building":{"buildGroupKey":null},"children":[{"type":"rectangleShape","id":"%X",)"
                R"("name":"Shape","cornerRadius":":= margin * 2","transform":{"translate":[0,0],"scale":[1,1],"rotation":0},)"
                R"("comment":"Tab\tand \"quotes\" and caf\u00e9"}]})",
                i == 0 ? "" : ",", 0x1000 + 3 * i, i, (i % 1000) / 1000.0, i % 1920, i % 1080, 10 + i % 90,
                20 + i % 70, i * 0.001, 0x1001 + 3 * i, 0x1002 + 3 * i);
            out.append(buffer, static_cast<std::size_t>(n));
        }
        out += R"(]}],"materials":[],"buildGroups":[]})";
        return out;
    }();
    return text;
}

// bytes is the text size of one run; the library divides iterations times bytes by the time to get
// the rate.
void report(benchmark::State& state, std::size_t bytes, TarvoBench::AllocationPeak& peak)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_MB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

void JSONValueParse(benchmark::State& state)
{
    const std::string& text = documentText();
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        // The base is taken anew in each run, after the previous value is freed, so the document
        // text and earlier results do not count. peak keeps the highest of all runs.
        peak.restart();
        auto value = JSONValue::fromData(text);
        peak.sample();
        if (!value) {
            state.SkipWithError(value.error().description().c_str());
            return;
        }
        benchmark::DoNotOptimize(value);
    }
    report(state, text.size(), peak);
}

void NlohmannParse(benchmark::State& state)
{
    const std::string& text = documentText();
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        // The tree is freed at the end of the loop body with the clock running, as in
        // JSONValueParse, so both times hold building and freeing.
        auto value = nlohmann::json::parse(text);
        peak.sample();
        benchmark::DoNotOptimize(value);
    }
    report(state, text.size(), peak);
}

void JSONValueWrite(benchmark::State& state)
{
    // Parsed once before the loop, so only writing is timed and the tree is part of the base that
    // restart() takes.
    const auto value = JSONValue::fromData(documentText());
    const bool pretty = state.range(0) != 0;
    std::size_t bytes = 0;
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        std::string text = value->text(pretty);
        peak.sample();
        // The rate is over bytes written, and pretty output is longer than compact, so the size
        // comes from the result and not from documentText().
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    report(state, bytes, peak);
}

void NlohmannDump(benchmark::State& state)
{
    const auto value = nlohmann::json::parse(documentText());
    // For nlohmann's dump, -1 means one line without added spaces; 2 breaks lines and indents by
    // two.
    const int indent = state.range(0) != 0 ? 2 : -1;
    std::size_t bytes = 0;
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        std::string text = value.dump(indent);
        peak.sample();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    report(state, bytes, peak);
}

} // namespace

BENCHMARK(JSONValueParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(JSONValueWrite)->ArgName("pretty")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(NlohmannDump)->ArgName("pretty")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
