// Speed of the build pipeline's pure stages: sprite packing beside the npm
// package maxrects-packer packing the same sizes in the same run, and build
// planning of a large document.
//
// The peer is run through Node (bench/action/maxrects-peer.js); npm fetches
// the package into the build tree on first use (<build>/_deps/bench-npm).
// Without Node or npm the peer rows report an error and the rest still runs.

#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/SpritePacking.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
namespace fs = std::filesystem;

// Goes only to packSprites through bestFit(). The peer is handed a sizes file and one number, so a
// change here does not reach it.
constexpr int kPadding = 2;
// The install is skipped once the package's folder exists, whatever its version, so a new version
// here takes effect only in a build tree without that folder.
constexpr const char* kPeerPackage = "maxrects-packer@2.7.4";

// The fixed seed makes separate calls with one count return the same sizes, which is how both
// packers get equal input. Sides run from 8 to 128, both included.
std::vector<PackerSize> randomSizes(std::size_t count) {
    std::mt19937 random(1219);
    std::uniform_int_distribution<std::int32_t> side(8, 128);
    std::vector<PackerSize> sizes(count);
    for (auto& size : sizes) {
        size.width = side(random);
        size.height = side(random);
    }
    return sizes;
}

// The area of the placed sprites over the area of all sheets, so padding counts as empty: one 100
// by 50 sprite on a 128 by 128 sheet gives 5000 / 16384, about 0.31. Placement i must belong to
// size i. Without sheets the result is 0.
double occupancyOf(const std::vector<PackerSize>& sizes, const PackerResult& result) {
    double sprites = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A negative sheet marks a sprite that was not placed; its area must not count.
        if (result.placements[i].sheet >= 0) {
            sprites += double(sizes[i].width) * sizes[i].height;
        }
    }
    double sheets = 0;
    for (const PackerSize sheet : result.sheets) {
        sheets += double(sheet.width) * sheet.height;
    }
    return sheets > 0 ? sprites / sheets : 0;
}

// Takes the executable to lie one folder below the build root, as in <build>/bench/program; moving
// it deeper would shift every path derived from here. The link under /proc exists on Linux only.
fs::path buildFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The figures mean something only while `error` is empty.
struct PeerResult {
    double msPerPack = 0;
    double occupancy = 0;
    std::string error;
};

// Returns what the command printed, or an empty string when it could not start or exited with a
// nonzero status. Callers take empty as failure, so a command run through here must print
// something when it succeeds.
std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        if (::pclose(pipe) != 0) {
            return {};
        }
    }
    return output;
}

// Finds the key as text instead of parsing the JSON, so the colon must follow the closing quote
// directly. The 3 skips two quotes and the colon: in "msPerPack":12.5 the number starts 9 + 3 = 12
// characters on. A missing key gives 0.
double numberAfter(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// Runs the peer once per sprite count and keeps its answer.
const PeerResult& peerResult(std::size_t count) {
    // Shared by both benchmarks, so the slow peer runs once per count. References into a std::map
    // survive later insertions, which lets callers hold the result. Failures are kept too and not
    // tried again in this process.
    static std::map<std::size_t, PeerResult> results;
    if (auto found = results.find(count); found != results.end()) {
        return found->second;
    }
    PeerResult& result = results[count];
    const fs::path prefix = buildFolder() / "_deps/bench-npm";
    if (!fs::exists(prefix / "node_modules/maxrects-packer")) {
        fs::create_directories(prefix);
        // npm's own output is discarded, so the only thing left to read is the "ok" that follows a
        // successful install.
        const std::string install = "npm install --no-save --silent --no-audit --no-fund --prefix '" +
                                    prefix.string() + "' " + kPeerPackage + " >/dev/null 2>&1 && echo ok";
        if (runCommand(install).empty()) {
            result.error = "npm could not fetch " + std::string(kPeerPackage);
            return result;
        }
    }
    const fs::path sizesFile = prefix / ("sizes-" + std::to_string(count) + ".json");
    {
        // The inner scope closes the stream, and so flushes the file, before Node opens it.
        std::ofstream out(sizesFile);
        out << '[';
        const auto sizes = randomSizes(count);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            out << (i ? "," : "") << '[' << sizes[i].width << ',' << sizes[i].height << ']';
        }
        out << ']';
    }
    // The compiler names this file relative to the build folder.
    fs::path source = fs::path(__FILE__).parent_path();
    if (source.is_relative()) {
        source = buildFolder() / source;
    }
    const fs::path script = source / "maxrects-peer.js";
    // The peer is quadratic in the number of free rectangles; a run that has
    // not answered after fifteen minutes counts as failed (10,000 sprites take
    // it about ten).
    const std::string output = runCommand("NODE_PATH='" + (prefix / "node_modules").string() + "' timeout 900 node '" +
                                          script.string() + "' '" + sizesFile.string() + "' " +
                                          (count > 5000 ? "1" : "5") + " 2>/dev/null");
    // A missing node, a script that fails and a run ended by the timeout all arrive here, since
    // runCommand drops the output of a nonzero exit.
    if (output.empty()) {
        result.error = "node could not run the peer";
        return result;
    }
    result.msPerPack = numberAfter(output, "msPerPack");
    result.occupancy = numberAfter(output, "occupancy");
    return result;
}

Data::BuildExportSpriteSheet bestFit() {
    Data::BuildExportSpriteSheet settings;
    settings.sizing = Enum::BuildExportSpriteSheetSizing::BestFit;
    settings.padding = kPadding;
    return settings;
}

void BM_PackSprites(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto sizes = randomSizes(count);
    const auto settings = bestFit();
    PackerResult result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        result = packSprites(sizes, settings);
        benchmark::DoNotOptimize(result);
    }
    // Measured by hand because the ratio to the peer needs the time as a number. It is taken
    // before peerResult, whose first call may install a package and run Node for minutes.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["occupancy"] = occupancyOf(sizes, result);
    state.counters["unplaced"] = double(result.unplaced);
    const PeerResult& peer = peerResult(count);
    // A time of 0 means the key was absent from the answer; it would also be the divisor below.
    if (peer.error.empty() && peer.msPerPack > 0) {
        state.counters["peer_ms"] = peer.msPerPack;
        state.counters["peer_occupancy"] = peer.occupancy;
        // Below 1 packSprites is the faster: 5 ms against 20 ms gives 0.25.
        state.counters["time_vs_peer"] = ms / peer.msPerPack;
    }
}
BENCHMARK(BM_PackSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The peer alone, timed by Node itself.
void BM_PeerMaxRectsPacker(benchmark::State& state) {
    const PeerResult& peer = peerResult(static_cast<std::size_t>(state.range(0)));
    if (!peer.error.empty()) {
        state.SkipWithError(peer.error.c_str());
        // After SkipWithError the loop makes no iterations.
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        // Nothing is packed here: each iteration reports the stored time, in seconds as the
        // library expects, so 20 ms becomes 0.02.
        state.SetIterationTime(peer.msPerPack / 1000.0);
    }
    state.counters["occupancy"] = peer.occupancy;
}
BENCHMARK(BM_PeerMaxRectsPacker)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000 layers of one group whose task has three outputs, into a folder of
// the system's temporary folder.
void BM_PlanBuild(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "tarvo-plan-bench";
    fs::create_directories(folder);
    Data::Document document;
    Data::BuildGroup& group = document.buildGroupList.append();
    group.name = "Icons";
    Data::BuildTask& task = group.taskList.append();
    task.name = "png";
    task.path = Foundation::Locator::URIFromFileSystemPath("out");
    Data::BuildExportImage image;
    for (const auto& [scale, suffix] : {std::pair{1.0, ""}, {2.0, "@2x"}, {3.0, "@3x"}}) {
        auto& output = image.outputList.append();
        output.scale = scale;
        output.suffix = suffix;
    }
    task.exportOptions = std::move(image);
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < 10000; ++i) {
        Data::PageLayer& layer = page.layerList.append();
        layer.name = "icon " + std::to_string(i);
        // Layers are tied to the group by its key, not by its name.
        layer.building.buildGroupKey = group.key;
    }
    // Collected once outside the loop, so that the time is that of planBuild alone.
    const auto items = collectBuildItems(document);
    const auto documentURI = Foundation::Locator::URIFromFileSystemPath((folder / "doc.tarvo").string());
    std::size_t jobs = 0;
    for (auto _ : state) {
        // A fresh list for each plan, so issues cannot pile up over the iterations.
        std::vector<BuildIssue> issues;
        const BuildPlan plan = planBuild(document, documentURI, items, issues, false);
        jobs = plan.jobs.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["jobs"] = double(jobs);
    std::error_code ignored;
    // With an error code the removal does not throw when the folder cannot be deleted.
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_PlanBuild)->Unit(benchmark::kMillisecond);

} // namespace
