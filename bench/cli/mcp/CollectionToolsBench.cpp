// The collection tools on a collection of 10,000 documents in 100 groups,
// run through the session store as the server runs them: open (read, parse,
// number, answer the tree), move 1,000 items, undo that move, save. Beside
// each, the plain work under it: libxml2 building a tree of the same file,
// and the atomic write of the same bytes.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=Collection
#include "TarvoCLI/collection/CollectionWriter.hpp"
#include "TarvoCLI/mcp/FileReplacement.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace TarvoCLI::MCP;
using namespace TarvoCLI::Collection;
using TarvoCLI::JSON::JSONValue;
using Clock = std::chrono::steady_clock;

constexpr int groupCount = 100;
constexpr int documentsPerGroup = 100;

// Writes the collection once for all benchmarks and keeps the same bytes in memory, so the runs
// that open the file and those that take the bytes start from equal data. The folder is removed
// when the static in fixture() is destroyed at exit.
struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::string bytes;

    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("tarvo-collection-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "large.tarvocollection";
        CollectionFile collection;
        for (int group = 0; group < groupCount; ++group) {
            CollectionGroup made{"Group " + std::to_string(group), group % 2 == 0, {}};
            for (int document = 0; document < documentsPerGroup; ++document) {
                made.items.push_back(CollectionItem{CollectionDocument{
                    "group" + std::to_string(group) + "/document" + std::to_string(document) + ".tarvo"}});
            }
            collection.items.push_back(CollectionItem{std::move(made)});
        }
        bytes = CollectionWriter::data(collection);
        // The unnamed stream is closed at the end of this statement, so the file is flushed before
        // a benchmark opens it.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

[[nodiscard]] ToolArguments argumentsOf(const std::string& text)
{
    // text has to be a JSON object: the parse result and objectValue() are both dereferenced
    // directly.
    return ToolArguments{*JSONValue::fromText(text)->objectValue()};
}

ToolOutput run(SessionStore& store, const char* tool, const std::string& arguments)
{
    return store.runTool(store.admit(), tool, argumentsOf(arguments));
}

// The ids of the documents of the first ten groups: i2 ... i101, i103 ..., as
// the file numbers them (each group before its 100 documents).
[[nodiscard]] std::string thousandIDs()
{
    std::string ids;
    for (int group = 0; group < 10; ++group) {
        for (int document = 0; document < documentsPerGroup; ++document) {
            // A group and its 100 documents take 101 numbers, and the 2 covers counting from one
            // and the group itself: group 0 gives 2 to 101, group 1 starts at 101 + 0 + 2 = 103,
            // and group 9 ends at 909 + 99 + 2 = 1010.
            const int number = group * (documentsPerGroup + 1) + document + 2;
            ids += (ids.empty() ? "\"i" : ",\"i") + std::to_string(number) + "\"";
        }
    }
    return "[" + ids + "]";
}

void CollectionOpen(benchmark::State& state)
{
    const std::string arguments = R"({"path":")" + fixture().file.string() + R"("})";
    for (auto _ : state) {
        // A new store for each run, so every open starts with no collection loaded.
        SessionStore store;
        benchmark::DoNotOptimize(run(store, "open_collection", arguments));
    }
    // 100 x 101 = 10,100: groups count as items beside their documents.
    state.counters["items"] = groupCount * (documentsPerGroup + 1);
}

void CollectionParseAsTree(benchmark::State& state)
{
    const std::string& bytes = fixture().bytes;
    for (auto _ : state) {
        // XML_PARSE_NONET bars network access while parsing. The tree is freed inside the loop, so
        // the time covers building and freeing.
        xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
}

// state.range(0): 0 times the move, 1 the undo of the same move.
void CollectionMoveAndUndo(benchmark::State& state)
{
    SessionStore store;
    (void)run(store, "open_collection", R"({"path":")" + fixture().file.string() + R"("})");
    // i10000 is the last group, 99 x 101 + 1, so the documents leave the first ten groups for the
    // front of one that is not among their sources.
    const std::string move = R"({"collection":"col1","ids":)" + thousandIDs() + R"(,"parent":"i10000","position":0})";
    const bool timesUndo = state.range(0) != 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(run(store, "move_collection_items", move));
        const auto moved = Clock::now();
        // Runs in both modes: without the undo, the next run would move documents that already sit
        // in the target group.
        benchmark::DoNotOptimize(run(store, "undo_last_collection_change", R"({"collection":"col1"})"));
        const auto undone = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(timesUndo ? undone - moved : moved - start).count());
    }
}

void CollectionSave(benchmark::State& state)
{
    SessionStore store;
    (void)run(store, "open_collection", R"({"path":")" + fixture().file.string() + R"("})");
    // The collection is opened once ahead of the loop and not edited, so each save starts from the
    // same state.
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(store, "save_collection", R"({"collection":"col1","force":true})"));
    }
}

void CollectionWriteBytesOnly(benchmark::State& state)
{
    // A file of its own, so the one the other benchmarks open is not replaced.
    const std::filesystem::path copy = fixture().folder / "copy.tarvocollection";
    for (auto _ : state) benchmark::DoNotOptimize(replaceFile(copy, fixture().bytes));
}

} // namespace

BENCHMARK(CollectionOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectionParseAsTree)->Unit(benchmark::kMillisecond);
// DenseRange(0, 1) registers the move and the undo as two runs, and UseManualTime is needed for
// SetIterationTime to count.
BENCHMARK(CollectionMoveAndUndo)->ArgNames({"undo"})->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CollectionSave)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectionWriteBytesOnly)->Unit(benchmark::kMillisecond);
