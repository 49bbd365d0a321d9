// build_document through TarvoCLI mcp beside `TarvoCLI build -o` of the same
// document: the example's board with 1,000 icons (each exported at 1x and
// 2x and placed on one sprite sheet), one run each, in files per second.
// The server's time is that of the build_document call alone (the open is
// not counted); the command's is the whole program, its load included.
//
//   build/bin/tarvo_cli_bench --benchmark_filter=BuildDocument
#include "TarvoCore/api/TarvoCoreActionDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PipedServer.hpp"

// POSIX leaves the declaration of environ to the program; posix_spawn below passes it on, so the
// child runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using TarvoBench::PipedServer;

constexpr int iconCount = 1000;

// examples/Icons.tarvo of the source tree, found from the SDK stub beside
// this file.
[[nodiscard]] fs::path exampleFile()
{
    // The first parent_path() drops the stub's file name and the other three climb three folders:
    // /t/bench/cli/mcp/stub leads to /t, then to /t/examples/Icons.tarvo.
    return fs::path(TARVO_BENCH_SDK_STUB).parent_path().parent_path().parent_path().parent_path() / "examples" /
           "Icons.tarvo";
}

// The example document with its "Square" icon repeated iconCount times.
struct IconDocument {
    // The process id keeps two benchmark programs running at once out of each other's folder.
    // folder must stay declared before file, whose initializer reads it.
    fs::path folder = fs::temp_directory_path() / ("tarvo-build-bench-" + std::to_string(::getpid()));
    fs::path file = folder / "Icons1000.tarvo";

    IconDocument()
    {
        fs::create_directories(folder);
        TarvoCoreError error;
        const auto action = TarvoCoreActionDocument::init();
        const auto example = exampleFile();
        auto document = action->openDocumentFromURL(TarvoCoreURL::fileURLWithPath(example.string()), &error);
        if (document == nullptr) throw std::runtime_error(error.localizedDescription);
        auto page = document->pageAtIndex(0);
        const auto square = page->layers().front();
        TarvoCoreArray<TarvoCoreDataPageLayer> icons;
        for (int n = 0; n < iconCount; ++n) {
            // Each icon and each shape directly inside it gets a key of its own, so the 1,000
            // copies do not share them. The fresh shapes are gathered in a new list and set after
            // the loop, so the list being walked is not altered.
            auto icon = square->copy();
            icon->setKey(TarvoCoreDataKey::uniqueKey());
            icon->setName("Icon " + std::to_string(n));
            TarvoCoreArray<TarvoCoreDataPageLayer> inside;
            for (const auto& shape : icon->layers()) {
                auto fresh = shape->copy();
                fresh->setKey(TarvoCoreDataKey::uniqueKey());
                inside.push_back(fresh);
            }
            icon->setLayers(inside);
            icons.push_back(icon);
        }
        page->setLayers(icons);
        if (!action->saveDocumentToURL(TarvoCoreURL::fileURLWithPath(file.string()), document, &error)) {
            throw std::runtime_error(error.localizedDescription);
        }
    }
    ~IconDocument() { fs::remove_all(folder); }
};

IconDocument& iconDocument()
{
    // The first caller pays for opening, copying and saving, before its clock starts. The folder
    // is removed when the static is destroyed at program end.
    static IconDocument made;
    return made;
}

[[nodiscard]] std::size_t filesBelow(const fs::path& root)
{
    std::size_t count = 0;
    for (const auto& item : fs::recursive_directory_iterator(root)) count += item.is_regular_file() ? 1 : 0;
    return count;
}

void BuildDocumentCommand(benchmark::State& state)
{
    const fs::path out = iconDocument().folder / "command";
    double seconds = 0;
    for (auto _ : state) {
        // Cleared before the clock starts, so that filesBelow() later counts this run's files and
        // not those of an earlier one.
        fs::remove_all(out);
        // posix_spawn takes pointers to non-const char, hence the named strings: argv points into
        // them, and they must live until the spawn returns.
        std::string program = TARVO_BENCH_CLI_PROGRAM;
        std::string command = "build";
        std::string document = iconDocument().file.string();
        std::string flag = "-o";
        std::string folder = out.string();
        char* argv[] = {program.data(), command.data(), document.data(), flag.data(), folder.data(), nullptr};
        // The command's lines of output go nowhere.
        posix_spawn_file_actions_t quiet;
        ::posix_spawn_file_actions_init(&quiet);
        ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const auto start = Clock::now();
        pid_t pid = 0;
        int status = 0;
        // Returns an error number rather than setting errno, and pid is meaningful only when that
        // is 0, which is why waitpid comes second in the test below. argv[0] is used as a path,
        // with no search of PATH.
        const int spawned = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("TarvoCLI build failed");
            return;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    const auto files = static_cast<double>(filesBelow(out));
    state.counters["files"] = files;
    state.counters["files_per_second"] = files / seconds;
}

void BuildDocumentTool(benchmark::State& state)
{
    const fs::path out = iconDocument().folder / "tool";
    PipedServer server({TARVO_BENCH_CLI_PROGRAM, "mcp"});
    std::string line;
    const nlohmann::json open = {{"path", iconDocument().file.string()}};
    const nlohmann::json build = {{"doc", "doc1"}, {"outputFolder", out.string()}};
    // dump() without an indent puts the message on one line and escapes line breaks inside
    // strings, which the line-by-line exchange needs.
    const auto request = [](int id, const char* tool, const nlohmann::json& arguments) {
        return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                              {"params", {{"name", tool}, {"arguments", arguments}}}}
            .dump();
    };
    // The order matters: initialize and its answer, then the notification, which gets no answer
    // and so has no readLine, then the open and its answer. The || chain stops at the first step
    // that fails. Reading the answer to the open here keeps the open out of the time, and the
    // loop's first readLine then gets the build's answer.
    if (!server.send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25",)"
                     R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})") ||
        !server.readLine(line) || !server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})") ||
        !server.send(request(1, "open_document", open)) || !server.readLine(line)) {
        state.SkipWithError("the server did not open the document");
        return;
    }
    double seconds = 0;
    std::size_t written = 0;
    int id = 2;
    for (auto _ : state) {
        fs::remove_all(out);
        const auto start = Clock::now();
        if (!server.send(request(id++, "build_document", build)) || !server.readLine(line)) {
            state.SkipWithError("build_document gave no answer");
            return;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        // Two parses: the line is the JSON-RPC envelope, and its first content item carries the
        // tool's answer as a string that is JSON itself. Both happen after the time is taken.
        const nlohmann::json answer =
            nlohmann::json::parse(nlohmann::json::parse(line)["result"]["content"][0]["text"].get<std::string>());
        written = answer["written"].size();
    }
    state.counters["files"] = static_cast<double>(filesBelow(out));
    // written is the length of the list in the answer, files the count found on disk, so a
    // difference between them shows. The rate uses written.
    state.counters["written"] = static_cast<double>(written);
    state.counters["files_per_second"] = static_cast<double>(written) / seconds;
}

// UseManualTime makes the library use the seconds given to SetIterationTime, so clearing the
// folder is left out.
BENCHMARK(BuildDocumentCommand)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BuildDocumentTool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
