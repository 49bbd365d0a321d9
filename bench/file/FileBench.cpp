// Saving and loading large documents, beside a plain pass of libxml2's
// streaming reader over the same bytes (the floor any load stands on).
//
// - Nodes: 50,000 value constants and 500 build groups of 100 tasks, about
//   100,000 records in all.
// - Layers: 100,000 page layers (10 pages of 100 groups with 99 children
//   each, the children cycling through the content kinds).
// - Image: one texture holding 50 MB of bytes (written as Base64).
//
// Each benchmark reports bytes per second of the XML text. Peers on the same
// bytes: a pass of libxml2's streaming reader and a whole-tree parse
// (xmlReadMemory) beside each load, and xmlTextWriter writing the same
// elements, attributes and texts beside each save. Targets: a load within
// 1.5 times the reader pass, a save within 1.2 times the writer.
//
// The ratio benchmarks (BM_LoadRatio*) run a load and a reader pass one
// after the other on every iteration and print the medians, their ratio,
// the median of the iterations' own ratios, and the page faults of a load
// beside the reader pass's (with the heap the loaded model takes): a loaded
// machine then shifts both sides alike.
// Freeing the loaded model is not timed; the allocator gives its pages back
// to the system, so every load touches fresh pages for its model, as the
// first load of a process does.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/PageLayerArena.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Serialiser = Action::File::Tarvo::Serialiser;
namespace Unserialiser = Action::File::Tarvo::Unserialiser;

Data::Document makeNodeDocument() {
    Data::Document document;
    document.constantList.reserve(50000);
    for (int i = 0; i < 50000; ++i) {
        document.constantList.append(
            Data::ConstantValue{.name = "value" + std::to_string(i), .value = i * 0.25, .min = 0.0});
    }
    for (int g = 0; g < 500; ++g) {
        Data::BuildGroup& group = document.buildGroupList.append();
        group.name = "group" + std::to_string(g);
        group.taskList.reserve(100);
        for (int t = 0; t < 100; ++t) {
            Data::BuildTask& task = group.taskList.append();
            task.name = "task" + std::to_string(t);
            Data::BuildExportImage image;
            image.outputList.append().scale = 2.0;
            task.exportOptions = std::move(image);
            task.formatOptions = Data::BuildFormatWebP{.quality = 90};
        }
    }
    return document;
}

template <std::size_t... I>
Data::PageLayerContentVariant contentOfKind(std::size_t kind, std::index_sequence<I...>) {
    Data::PageLayerContentVariant content;
    ((kind == I ? (void)content.template emplace<I>() : void()), ...);
    return content;
}

Data::Document makeLayerDocument() {
    constexpr std::size_t kinds = std::variant_size_v<Data::PageLayerContentVariant>;
    Data::Document document;
    std::size_t kind = 0;
    for (int p = 0; p < 10; ++p) {
        Data::Page& page = document.pageList.append();
        for (int g = 0; g < 100; ++g) {
            Data::PageLayer& group = page.layerList.append();
            group.name = "group" + std::to_string(g);
            for (int c = 0; c < 99; ++c) {
                Data::PageLayer& child = group.layerList.append();
                child.content = contentOfKind(kind, std::make_index_sequence<kinds>{});
                child.transform.translate.x = Data::makeExpression(c * 4.0);
                kind = (kind + 1) % kinds;
            }
        }
    }
    return document;
}

Data::Document makeImageDocument() {
    Data::Document document;
    Data::ImageTexture texture;
    texture.content.mediaType = Enum::MediaType::PNG;
    texture.content.data.resize(50u << 20);
    std::mt19937 random(42);
    for (std::byte& b : texture.content.data) {
        b = static_cast<std::byte>(random() & 0xFF);
    }
    document.imageList.append(std::move(texture));
    return document;
}

const Data::Document& nodeDocument() {
    static const Data::Document document = makeNodeDocument();
    return document;
}

const Data::Document& layerDocument() {
    static const Data::Document document = makeLayerDocument();
    return document;
}

const Data::Document& imageDocument() {
    static const Data::Document document = makeImageDocument();
    return document;
}

const std::vector<std::byte>& bytesOf(const Data::Document& document) {
    if (&document == &nodeDocument()) {
        static const std::vector<std::byte> nodes = Serialiser::SaveData(std::cref(nodeDocument()), {});
        return nodes;
    }
    if (&document == &layerDocument()) {
        static const std::vector<std::byte> layers = Serialiser::SaveData(std::cref(layerDocument()), {});
        return layers;
    }
    static const std::vector<std::byte> image = Serialiser::SaveData(std::cref(imageDocument()), {});
    return image;
}

void save(benchmark::State& state, const Data::Document& document) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::byte> data = Serialiser::SaveData(std::cref(document), {});
        bytes += data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void load(benchmark::State& state, const Data::Document& document) {
    const std::vector<std::byte>& data = bytesOf(document);
    for (auto _ : state) {
        auto result = Unserialiser::Load(data, {});
        if (!result) {
            state.SkipWithError(result.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(result->index());
        // Freeing the model is not part of the load.
        state.PauseTiming();
        result = Unserialiser::Result{};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
}

// Every node of the text read once by libxml2's streaming reader, nothing
// kept: true when the reader got to the end.
[[nodiscard]] bool readerPass(const std::vector<std::byte>& data) {
    xmlTextReader* reader = xmlReaderForMemory(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()),
                                               nullptr, "utf-8", XML_PARSE_COMPACT | XML_PARSE_HUGE | XML_PARSE_NONET);
    int status = 0;
    std::size_t nodes = 0;
    while ((status = xmlTextReaderRead(reader)) == 1) {
        ++nodes;
    }
    xmlFreeTextReader(reader);
    benchmark::DoNotOptimize(nodes);
    return status == 0;
}

// What parsing alone costs.
void plainReader(benchmark::State& state, const Data::Document& document) {
    const std::vector<std::byte>& data = bytesOf(document);
    for (auto _ : state) {
        if (!readerPass(data)) {
            state.SkipWithError("the reader failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
}

// Minor page faults of this process so far.
[[nodiscard]] double pageFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Bytes the heap hands out now, with the blocks that hold loaded page
// layers.
[[nodiscard]] double heapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd +
                               Action::File::Tarvo::Detail::PageLayerArena::blockBytes());
}

[[nodiscard]] double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// A load and a reader pass over the same bytes on every iteration.
void loadRatio(benchmark::State& state, const Data::Document& document) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::byte>& data = bytesOf(document);
    std::vector<double> ours;
    std::vector<double> peer;
    std::vector<double> oursFaults;
    std::vector<double> peerFaults;
    std::vector<double> pairRatios;
    double modelBytes = 0;
    for (auto _ : state) {
        const double heapBefore = heapBytes();
        const double faultsBefore = pageFaults();
        const Clock::time_point start = Clock::now();
        auto result = Unserialiser::Load(data, {});
        const Clock::time_point loaded = Clock::now();
        const double faultsLoaded = pageFaults();
        modelBytes = heapBytes() - heapBefore;
        if (!result) {
            state.SkipWithError(result.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(result->index());
        result = Unserialiser::Result{};
        const double faultsFreed = pageFaults();
        const Clock::time_point read = Clock::now();
        const bool passed = readerPass(data);
        const Clock::time_point end = Clock::now();
        if (!passed) {
            state.SkipWithError("the reader failed");
            return;
        }
        ours.push_back(std::chrono::duration<double, std::milli>(loaded - start).count());
        peer.push_back(std::chrono::duration<double, std::milli>(end - read).count());
        pairRatios.push_back(peer.back() > 0 ? ours.back() / peer.back() : 0.0);
        oursFaults.push_back(faultsLoaded - faultsBefore);
        peerFaults.push_back(pageFaults() - faultsFreed);
    }
    const double oursMedian = median(ours);
    const double peerMedian = median(peer);
    state.counters["ours_ms"] = oursMedian;
    state.counters["peer_ms"] = peerMedian;
    state.counters["ratio"] = peerMedian > 0 ? oursMedian / peerMedian : 0.0;
    // The median of each iteration's own ratio: the two sides of one
    // iteration run within a second of each other, so it follows a
    // machine whose load changes during the run more closely.
    state.counters["pair_ratio"] = median(pairRatios);
    state.counters["ours_faults"] = median(oursFaults);
    state.counters["peer_faults"] = median(peerFaults);
    state.counters["model_MiB"] = modelBytes / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
}

// The whole tree of libxml2, made and freed.
void treeParse(benchmark::State& state, const Data::Document& document) {
    const std::vector<std::byte>& data = bytesOf(document);
    for (auto _ : state) {
        xmlDoc* tree = xmlReadMemory(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()),
                                     nullptr, "utf-8", XML_PARSE_COMPACT | XML_PARSE_HUGE | XML_PARSE_NONET);
        if (tree == nullptr) {
            state.SkipWithError("the parser failed");
            return;
        }
        xmlFreeDoc(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
}

// The events of a saved text: what a writer has to put out.
struct Event {
    enum class Kind { Start, Attribute, Text, CDATA, End } kind;
    std::string name;
    std::string value;
};

void collectEvents(const xmlNode* node, std::vector<Event>& events) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            events.push_back({Event::Kind::Start, reinterpret_cast<const char*>(node->name), {}});
            for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
                std::string name = reinterpret_cast<const char*>(attribute->name);
                if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) {
                    name = std::string(reinterpret_cast<const char*>(attribute->ns->prefix)) + ":" + name;
                }
                events.push_back({Event::Kind::Attribute, name, reinterpret_cast<const char*>(value)});
                xmlFree(value);
            }
            collectEvents(node->children, events);
            events.push_back({Event::Kind::End, {}, {}});
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            events.push_back({node->type == XML_TEXT_NODE ? Event::Kind::Text : Event::Kind::CDATA, {},
                              reinterpret_cast<const char*>(node->content)});
        }
    }
}

// xmlTextWriter writing the events of the saved text into memory.
void plainWriter(benchmark::State& state, const Data::Document& document) {
    const std::vector<std::byte>& data = bytesOf(document);
    std::vector<Event> events;
    {
        xmlDoc* tree = xmlReadMemory(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()),
                                     nullptr, "utf-8", XML_PARSE_HUGE);
        collectEvents(xmlDocGetRootElement(tree), events);
        xmlFreeDoc(tree);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        xmlBuffer* buffer = xmlBufferCreate();
        xmlTextWriter* writer = xmlNewTextWriterMemory(buffer, 0);
        xmlTextWriterStartDocument(writer, "1.0", "utf-8", nullptr);
        for (const Event& event : events) {
            const auto* name = reinterpret_cast<const xmlChar*>(event.name.c_str());
            const auto* value = reinterpret_cast<const xmlChar*>(event.value.c_str());
            switch (event.kind) {
            case Event::Kind::Start:
                xmlTextWriterStartElement(writer, name);
                break;
            case Event::Kind::Attribute:
                xmlTextWriterWriteAttribute(writer, name, value);
                break;
            case Event::Kind::Text:
                xmlTextWriterWriteString(writer, value);
                break;
            case Event::Kind::CDATA:
                xmlTextWriterWriteCDATA(writer, value);
                break;
            case Event::Kind::End:
                xmlTextWriterEndElement(writer);
                break;
            }
        }
        xmlTextWriterEndDocument(writer);
        xmlFreeTextWriter(writer);
        bytes += static_cast<std::size_t>(xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_SaveNodes(benchmark::State& state) { save(state, nodeDocument()); }
void BM_LoadNodes(benchmark::State& state) { load(state, nodeDocument()); }
void BM_PlainReaderNodes(benchmark::State& state) { plainReader(state, nodeDocument()); }
void BM_SaveLayers(benchmark::State& state) { save(state, layerDocument()); }
void BM_LoadLayers(benchmark::State& state) { load(state, layerDocument()); }
void BM_PlainReaderLayers(benchmark::State& state) { plainReader(state, layerDocument()); }
void BM_SaveImage(benchmark::State& state) { save(state, imageDocument()); }
void BM_LoadImage(benchmark::State& state) { load(state, imageDocument()); }
void BM_PlainReaderImage(benchmark::State& state) { plainReader(state, imageDocument()); }
void BM_LoadRatioNodes(benchmark::State& state) { loadRatio(state, nodeDocument()); }
void BM_LoadRatioLayers(benchmark::State& state) { loadRatio(state, layerDocument()); }
void BM_LoadRatioImage(benchmark::State& state) { loadRatio(state, imageDocument()); }
void BM_TreeParseNodes(benchmark::State& state) { treeParse(state, nodeDocument()); }
void BM_TreeParseLayers(benchmark::State& state) { treeParse(state, layerDocument()); }
void BM_PlainWriterNodes(benchmark::State& state) { plainWriter(state, nodeDocument()); }
void BM_PlainWriterLayers(benchmark::State& state) { plainWriter(state, layerDocument()); }

BENCHMARK(BM_SaveNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriterNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeParseNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriterLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeParseLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatioNodes)->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatioLayers)->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatioImage)->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace
