// Peak memory of a load: a generated document of about 200 MB is loaded in a
// child process, which reports how far its resident set grew (getrusage)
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
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

void BM_LoadPeakMemory(benchmark::State& state) {
    std::string text = generatedText();
    ::malloc_trim(0);
    Figures figures{};
    for (auto _ : state) {
        int channel[2];
        if (::pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            Figures measured{};
            measured.textBytes = static_cast<double>(text.size());
            const std::size_t residentBefore = residentBytes();
            const std::size_t heapBefore = heapBytes();
            auto result = Unserialiser::Load(std::as_bytes(std::span(text.data(), text.size())), {});
            const std::size_t heapAfter = heapBytes();
            measured.freeInHeap = static_cast<double>(::mallinfo2().fordblks);
            struct rusage usage {};
            ::getrusage(RUSAGE_SELF, &usage);
            measured.ok = result.has_value() ? 1 : 0;
            measured.modelBytes = static_cast<double>(heapAfter - heapBefore);
            measured.peakGrowth = static_cast<double>(usage.ru_maxrss) * 1024.0 - static_cast<double>(residentBefore);
            (void)!::write(channel[1], &measured, sizeof measured);
            ::_exit(0);
        }
        ::close(channel[1]);
        if (::read(channel[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) {
            figures.ok = 0;
        }
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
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
