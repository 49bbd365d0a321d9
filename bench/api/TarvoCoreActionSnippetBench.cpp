// What the snippet action costs: capturing 1,000 page layers (which use 200
// materials and 500 constants) from a document of 10,000 layers, beside a
// deep copy of the same layers on the model; and a captured snippet turned
// into bytes and read back through the action, beside the writer and
// reader called directly on the same snippet (bytes per second of the
// written form), run side by side.

#include "TarvoCore/api/TarvoCoreActionSnippet.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

namespace Data = TarvoCore::Data;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
namespace Unserialiser = TarvoCore::Action::File::Tarvo::Unserialiser;

constexpr int kLayers = 10'000;
constexpr int kCaptured = 1'000;
constexpr int kMaterials = 400;
constexpr int kUsedMaterials = 200;
constexpr int kConstants = 1'000;
constexpr int kUsedConstants = 500;

// One page of vector groups: layer i paints with material i % 200 and
// moves by constant "c" (i % 500); the other materials and constants are
// used by no captured layer.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> makeDocument()
{
    auto document = std::make_shared<Data::Document>();
    for (int c = 0; c < kConstants; ++c) {
        Data::ConstantValue constant;
        constant.name = "c" + std::to_string(c);
        constant.value = c;
        document->constantList.append(Data::ConstantVariant(constant));
    }
    for (int m = 0; m < kMaterials; ++m) {
        Data::Material& material = document->materialList.append();
        material.name = "m" + std::to_string(m);
        material.layerList.append();
    }
    Data::Page& page = document->pageList.append();
    for (int i = 0; i < kLayers; ++i) {
        Data::PageLayer& layer = page.layerList.append();
        layer.name = "layer " + std::to_string(i);
        Data::PageVectorGroup group;
        group.materialKey = document->materialList[i % kUsedMaterials]->key;
        layer.content = group;
        Data::ExpressionEquation move;
        move.equation = "c" + std::to_string(i % kUsedConstants) + " * 2";
        layer.transform.translate.x = move;
    }
    return TarvoCoreDataDocument::initWithImpl(std::move(document));
}

[[nodiscard]] TarvoCoreArray<TarvoCoreDataPageLayer> capturedLayers(TarvoCoreDataDocument& document)
{
    const auto all = document.pageAtIndex(0)->layers();
    return TarvoCoreArray<TarvoCoreDataPageLayer>(all.begin(), all.begin() + kCaptured);
}

void ClientCapture(benchmark::State& state)
{
    const auto document = makeDocument();
    const auto layers = capturedLayers(*document);
    for (auto _ : state) {
        const auto snippet = TarvoCoreActionSnippet::snippetWithPageLayers(layers, document);
        benchmark::DoNotOptimize(snippet.get());
    }
    state.SetItemsProcessed(state.iterations() * kCaptured);
}
BENCHMARK(ClientCapture)->Unit(benchmark::kMillisecond);

// The peer: deep copies of the same layers and of what they use, found by
// their known positions.
void ModelCopy(benchmark::State& state)
{
    const auto document = makeDocument();
    const Data::Document& model = *document->impl();
    for (auto _ : state) {
        Data::Snippet snippet;
        Data::Array<TarvoCore::Foundation::Memory::ClonePtr<Data::PageLayer>> layers;
        for (int i = 0; i < kCaptured; ++i) {
            layers.push_back(model.pageList[0]->layerList[i]);
        }
        for (int m = 0; m < kUsedMaterials; ++m) {
            snippet.materialList.push_back(model.materialList[m]);
        }
        for (int c = 0; c < kUsedConstants; ++c) {
            snippet.constantList.push_back(model.constantList[c]);
        }
        snippet.content = std::move(layers);
        benchmark::DoNotOptimize(&snippet);
    }
    state.SetItemsProcessed(state.iterations() * kCaptured);
}
BENCHMARK(ModelCopy)->Unit(benchmark::kMillisecond);

[[nodiscard]] std::shared_ptr<TarvoCoreDataSnippet> capturedSnippet()
{
    const auto document = makeDocument();
    return TarvoCoreActionSnippet::snippetWithPageLayers(capturedLayers(*document), document);
}

void ClientBytesRoundTrip(benchmark::State& state)
{
    const auto snippet = capturedSnippet();
    std::size_t written = 0;
    for (auto _ : state) {
        const auto bytes = TarvoCoreActionSnippet::dataForSnippet(snippet, nullptr);
        const auto back = TarvoCoreActionSnippet::snippetFromData(*bytes, nullptr);
        written = bytes->size();
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(ClientBytesRoundTrip)->Unit(benchmark::kMillisecond);

void DirectBytesRoundTrip(benchmark::State& state)
{
    const auto snippet = capturedSnippet();
    const Data::Snippet& element = *snippet->impl();
    std::size_t written = 0;
    for (auto _ : state) {
        const std::vector<std::byte> bytes = Serialiser::SaveData(std::cref(element), Data::SerialiserOptions{});
        auto back = Unserialiser::Load(std::span<const std::byte>(bytes), Data::UnserialiserOptions{});
        written = bytes.size();
        benchmark::DoNotOptimize(&back);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(DirectBytesRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
