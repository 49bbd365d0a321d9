// Building, copying, re-keying and indexing a document of 100,000 page
// layers: 10 pages, each with 100 groups of 99 children whose contents cycle
// through the 17 kinds. Each run reports the process's peak resident size
// (getrusage) as the counter "peakRSS_MiB".

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentKeyIndex.hpp"
#include "TarvoCore/data/NodeKeys.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <utility>

namespace {

using namespace TarvoCore::Data;

constexpr std::size_t pageCount = 10;
constexpr std::size_t groupsPerPage = 100;
constexpr std::size_t childrenPerGroup = 99;

template <std::size_t... I>
PageLayerContentVariant contentOfKind(std::size_t kind, std::index_sequence<I...>) {
    PageLayerContentVariant content;
    ((kind == I ? (void)content.template emplace<I>() : void()), ...);
    return content;
}

Document makeDocument() {
    Document document;
    document.materialList.append().layerList.append();
    std::size_t kind = 0;
    for (std::size_t p = 0; p < pageCount; ++p) {
        Page& page = document.pageList.append();
        page.layerList.reserve(groupsPerPage);
        for (std::size_t g = 0; g < groupsPerPage; ++g) {
            PageLayer& group = page.layerList.append();
            group.layerList.reserve(childrenPerGroup);
            for (std::size_t c = 0; c < childrenPerGroup; ++c) {
                PageLayer& child = group.layerList.append();
                // Includes take no children, but leaves may be includes.
                child.content = contentOfKind(kind, std::make_index_sequence<17>{});
                kind = (kind + 1) % 17;
            }
        }
    }
    return document;
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    state.counters["layers"] = static_cast<double>(pageCount * groupsPerPage * (childrenPerGroup + 1));
}

void BM_BuildDocument(benchmark::State& state) {
    for (auto _ : state) {
        Document document = makeDocument();
        benchmark::DoNotOptimize(document.pageList.size());
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_CopyDocument(benchmark::State& state) {
    const Document source = makeDocument();
    for (auto _ : state) {
        Document copy = source;
        benchmark::DoNotOptimize(copy.pageList.size());
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_CopyDocument)->Unit(benchmark::kMillisecond);

void BM_CopyWithFreshKeys(benchmark::State& state) {
    const Document source = makeDocument();
    for (auto _ : state) {
        Document copy = withFreshKeys(source);
        benchmark::DoNotOptimize(copy.key);
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_CopyWithFreshKeys)->Unit(benchmark::kMillisecond);

// A fresh index answering one query: a full rebuild of the page map.
void BM_IndexRebuild(benchmark::State& state) {
    const Document document = makeDocument();
    const Hash::Key last = document.pageList.back()->layerList.back()->layerList.back()->key;
    for (auto _ : state) {
        DocumentKeyIndex index;
        benchmark::DoNotOptimize(index.pagePathOf(document, last));
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);

// Every layer key looked up in one set query on a warm index.
void BM_IndexLookUpAll(benchmark::State& state) {
    const Document document = makeDocument();
    DocumentKeyIndex::KeySet keys;
    for (const auto& page : document.pageList) {
        for (const auto& group : page->layerList) {
            keys.insert(group->key);
            for (const auto& child : group->layerList) {
                keys.insert(child->key);
            }
        }
    }
    DocumentKeyIndex index;
    (void)index.pagePathsOf(document, keys);
    for (auto _ : state) {
        auto paths = index.pagePathsOf(document, keys);
        benchmark::DoNotOptimize(paths.size());
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_IndexLookUpAll)->Unit(benchmark::kMillisecond);

} // namespace
