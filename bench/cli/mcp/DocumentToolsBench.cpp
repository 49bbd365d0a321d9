// open_document of a document of 100,000 page layers (10 pages of 100
// groups of 99 rectangles), through the session store as the server runs
// it (load, session with node index and override step, the answer's
// overview), beside the library's load of the same file alone, which is
// what the tool adds its work to. Time, and the peak of heap bytes that
// operator new counts (the XML reader's own buffers are not among them).
//
//   build/bin/tarvo_cli_bench --benchmark_filter=DocumentOpen
#include "../json/AllocationCounter.hpp"

#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;
namespace Data = TarvoCore::Data;

constexpr int pageCount = 10;
constexpr int groupsPerPage = 100;
constexpr int shapesPerGroup = 99;

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path file;

    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("tarvo-document-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "large.tarvo";
        Data::Document document;
        for (int page = 0; page < pageCount; ++page) {
            Data::Page& made = document.pageList.append();
            made.name = "Page " + std::to_string(page);
            for (int group = 0; group < groupsPerPage; ++group) {
                Data::PageLayer& layer = made.layerList.append();
                layer.name = "Group " + std::to_string(group);
                layer.content = Data::PageGroup{};
                for (int shape = 0; shape < shapesPerGroup; ++shape) {
                    Data::PageLayer& child = layer.layerList.append();
                    child.name = "Shape " + std::to_string(shape);
                    child.content = Data::PageRectangleShape{};
                }
            }
        }
        TarvoCoreError error;
        if (!TarvoCoreActionDocument::init()->saveDocumentToURL(
                TarvoCoreURL::fileURLWithPath(file.string()),
                TarvoCoreWrapValue<TarvoCoreDataDocument>(std::move(document)), &error)) {
            throw std::runtime_error(error.localizedDescription);
        }
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void DocumentOpenTool(benchmark::State& state)
{
    const ToolArguments arguments{*JSONValue::fromText(R"({"path":")" + fixture().file.string() + R"("})")->objectValue()};
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        SessionStore store;
        peak.restart();
        benchmark::DoNotOptimize(store.runTool(store.admit(), "open_document", arguments));
        peak.sample();
    }
    state.counters["layers"] = pageCount * groupsPerPage * (shapesPerGroup + 1);
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

void DocumentOpenLibrary(benchmark::State& state)
{
    const TarvoCoreURL url = TarvoCoreURL::fileURLWithPath(fixture().file.string());
    TarvoBench::AllocationPeak peak;
    for (auto _ : state) {
        peak.restart();
        TarvoCoreError error;
        benchmark::DoNotOptimize(TarvoCoreActionDocument::init()->openDocumentFromURL(url, &error));
        peak.sample();
    }
    state.counters["layers"] = pageCount * groupsPerPage * (shapesPerGroup + 1);
    state.counters["peakMB"] = static_cast<double>(peak.peakBytes()) / 1e6;
}

// What every commit of a write costs on this document when no component
// has an expression override: the walk that looks for one.
void DocumentOverrideSearch(benchmark::State& state)
{
    TarvoCoreError error;
    const auto document = TarvoCoreActionDocument::init()->openDocumentFromURL(
        TarvoCoreURL::fileURLWithPath(fixture().file.string()), &error);
    for (auto _ : state) benchmark::DoNotOptimize(DocumentSession::evaluateOverrides(*document));
}

} // namespace

BENCHMARK(DocumentOverrideSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(DocumentOpenTool)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DocumentOpenLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
