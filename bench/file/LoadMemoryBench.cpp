// Peak memory of a load: a generated document of about 200 MB is loaded in a
// child process, which reports how far its resident set grew (its peak mark)
// beside the heap that the loaded model itself holds (mallinfo2, with the
// blocks of page layers) and the size of the text. Target: the growth stays
// within the model's own size plus 16 MiB.
//
// The text repeats the pages of a document of 100,000 page layers, each
// copy written with another salt so that every id stays unique.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/PageLayerArena.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace TarvoCore;
namespace Serialiser = Action::File::Tarvo::Serialiser;
namespace Unserialiser = Action::File::Tarvo::Unserialiser;

constexpr std::size_t kTargetBytes = std::size_t{200} << 20;

Data::Document makePages() {
    Data::Document document;
    for (int p = 0; p < 10; ++p) {
        Data::Page& page = document.pageList.append();
        for (int g = 0; g < 100; ++g) {
            Data::PageLayer& group = page.layerList.append();
            group.name = "group" + std::to_string(g);
            for (int c = 0; c < 99; ++c) {
                Data::PageLayer& child = group.layerList.append();
                child.name = "layer" + std::to_string(c);
                child.transform.translate.x = Data::makeExpression(c * 4.0);
            }
        }
    }
    return document;
}

std::string generatedText() {
    const Data::Document document = makePages();
    std::string head;
    std::string tail;
    std::string body;
    for (std::uint64_t copy = 1; body.size() < kTargetBytes; ++copy) {
        Data::SerialiserOptions options;
        options.salt = Foundation::Hash::Key{copy * 0x9E3779B97F4A7C15ULL};
        const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(document), options);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::size_t open = text.find("<pageList>") + std::strlen("<pageList>");
        const std::size_t close = text.rfind("</pageList>");
        if (head.empty()) {
            head = std::string(text.substr(0, open));
            tail = std::string(text.substr(close));
        }
        body.append(text.substr(open, close - open));
    }
    return head + body + tail;
}

[[nodiscard]] std::size_t residentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The peak resident set of this process since its exec, or since the mark
// was last reset (resetPeakResident); 0 when the kernel does not say.
[[nodiscard]] std::size_t peakResidentBytes() {
    std::size_t kib = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %zu kB", &kib) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kib * 1024;
}

// Lowers the peak mark to the present resident set, so that what making
// the text took is not counted.
void resetPeakResident() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// With the blocks that hold loaded page layers.
[[nodiscard]] std::size_t heapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd + Action::File::Tarvo::Detail::PageLayerArena::blockBytes();
}

struct Figures {
    double textBytes = 0;
    double modelBytes = 0;
    double peakGrowth = 0;
    double freeInHeap = 0;
    int ok = 0;
};

// The measuring child is this program started again (exec, not a bare
// fork: a forked copy of a process whose pools are running inherits their
// locks held and waits on them for ever), told by this variable which pipe
// to report to; it then runs only the child benchmark below.
constexpr char kChildVariable[] = "TARVO_LOAD_MEMORY_REPORT_FD";
constexpr char kChildBenchmark[] = "LoadPeakMemoryChild";

void measureInChild(int fd) {
    const std::string text = generatedText();
    ::malloc_trim(0);
    resetPeakResident();
    Figures measured{};
    measured.textBytes = static_cast<double>(text.size());
    const std::size_t residentBefore = residentBytes();
    const std::size_t heapBefore = heapBytes();
    auto result = Unserialiser::Load(std::as_bytes(std::span(text.data(), text.size())), {});
    const std::size_t heapAfter = heapBytes();
    measured.freeInHeap = static_cast<double>(::mallinfo2().fordblks);
    std::size_t peak = peakResidentBytes();
    if (peak == 0) {
        // The exec'd image's own figure is not known; the process's
        // (which may include the parent's at the fork) is the bound left.
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
    }
    measured.ok = result.has_value() ? 1 : 0;
    measured.modelBytes = static_cast<double>(heapAfter - heapBefore);
    measured.peakGrowth = static_cast<double>(peak) - static_cast<double>(residentBefore);
    (void)!::write(fd, &measured, sizeof measured);
    ::_exit(0);
}

// Registered only in the child, so that a whole run of the parent never
// meets it.
[[maybe_unused]] const bool childRegistered = [] {
    const char* fd = std::getenv(kChildVariable);
    if (fd == nullptr) {
        return false;
    }
    const int channel = std::atoi(fd);
    benchmark::RegisterBenchmark(kChildBenchmark, [channel](benchmark::State& state) {
        for (auto _ : state) {
            measureInChild(channel);
        }
    })->Iterations(1);
    return true;
}();

// The figures of one child, or ok = 0 when it could not be started or
// reported nothing.
Figures runChild() {
    Figures figures{};
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return figures;
    }
    self[length] = '\0';
    int channel[2];
    if (::pipe(channel) != 0) {
        return figures;
    }
    // Everything the child needs is built before the fork: between fork and
    // exec only async-signal-safe calls are made.
    const std::string variable = std::string(kChildVariable) + "=" + std::to_string(channel[1]);
    std::string filter = std::string("--benchmark_filter=^") + kChildBenchmark + "/";
    std::vector<std::string> environment{variable};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, kChildVariable, std::strlen(kChildVariable)) != 0) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program(self);
    char* argv[] = {program.data(), filter.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
        }
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return figures;
    }
    if (::read(channel[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) {
        figures.ok = 0;
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return figures;
}

void BM_LoadPeakMemory(benchmark::State& state) {
    Figures figures{};
    for (auto _ : state) {
        figures = runChild();
    }
    if (figures.ok == 0) {
        state.SkipWithError("the load failed");
        return;
    }
    constexpr double MiB = 1024.0 * 1024.0;
    state.counters["text_MiB"] = figures.textBytes / MiB;
    state.counters["model_MiB"] = figures.modelBytes / MiB;
    state.counters["peak_growth_MiB"] = figures.peakGrowth / MiB;
    state.counters["free_in_heap_MiB"] = figures.freeInHeap / MiB;
    state.counters["over_model_MiB"] = (figures.peakGrowth - figures.modelBytes) / MiB;
}
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
