// Saving and loading large documents, beside a plain pass of libxml2's
// streaming reader over the same bytes (the floor any load stands on).
//
// - Nodes: 50,000 value constants and 500 build groups of 100 tasks, about
//   100,000 records in all.
// - Layers: 100,000 page layers (10 pages of 100 groups with 99 children
//   each, the children cycling through the content kinds).
// - Image: one texture holding 50 MB of bytes (written as Base64).
//
// Each benchmark reports bytes per second of the XML text.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstddef>
#include <functional>
#include <random>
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
    static std::vector<std::byte> nodes = Serialiser::SaveData(std::cref(nodeDocument()), {});
    static std::vector<std::byte> layers = Serialiser::SaveData(std::cref(layerDocument()), {});
    static std::vector<std::byte> image = Serialiser::SaveData(std::cref(imageDocument()), {});
    if (&document == &nodeDocument()) {
        return nodes;
    }
    return &document == &layerDocument() ? layers : image;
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
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
}

// Every node read once, nothing kept: what parsing alone costs.
void plainReader(benchmark::State& state, const Data::Document& document) {
    const std::vector<std::byte>& data = bytesOf(document);
    for (auto _ : state) {
        xmlTextReader* reader = xmlReaderForMemory(reinterpret_cast<const char*>(data.data()),
                                                   static_cast<int>(data.size()), nullptr, "utf-8",
                                                   XML_PARSE_COMPACT | XML_PARSE_HUGE | XML_PARSE_NONET);
        int status = 0;
        std::size_t nodes = 0;
        while ((status = xmlTextReaderRead(reader)) == 1) {
            ++nodes;
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(nodes);
        if (status != 0) {
            state.SkipWithError("the reader failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(data.size() * state.iterations()));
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

BENCHMARK(BM_SaveNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReaderImage)->Unit(benchmark::kMillisecond);

} // namespace
