// What the material classes cost over the model: for 1,000 materials of 10
// colour-mixer layers, each layer's content and one coefficient read
// through the client interface, first by a new document object (every
// wrapper made on the way) and then again by the same object (every wrapper
// from its cache), beside the same reads on the model, run side by side.
// Each run counts layers.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

namespace Data = TarvoCore::Data;

constexpr int kMaterials = 1'000;
constexpr int kLayers = 10;

[[nodiscard]] std::shared_ptr<Data::Document> makeDocument()
{
    auto document = std::make_shared<Data::Document>();
    for (int m = 0; m < kMaterials; ++m) {
        Data::Material& material = document->materialList.append();
        for (int l = 0; l < kLayers; ++l) {
            Data::MaterialColorMixerFilter mixer;
            mixer.redFromGreen = Data::makeExpression(0.001 * (m + l));
            material.layerList.append().content = mixer;
        }
    }
    return document;
}

// The sum of every layer's red-from-green coefficient, through the client.
[[nodiscard]] double readClient(TarvoCoreDataDocument& document)
{
    double sum = 0.0;
    for (const auto& material : document.materials()) {
        for (const auto& layer : material->layers()) {
            const auto object = layer->content()->object();
            auto* mixer = dynamic_cast<TarvoCoreDataMaterialColorMixerFilter*>(object.get());
            if (mixer == nullptr) {
                continue;
            }
            const auto coefficient = mixer->redFromGreen()->object();
            if (const auto* value = dynamic_cast<TarvoCoreDataExpressionValue*>(coefficient.get())) {
                sum += value->value();
            }
        }
    }
    return sum;
}

void ModelRead(benchmark::State& state)
{
    const auto document = makeDocument();
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& material : document->materialList) {
            for (const auto& layer : material->layerList) {
                const auto* mixer = std::get_if<Data::MaterialColorMixerFilter>(&layer->content);
                if (mixer == nullptr) {
                    continue;
                }
                if (const auto* value = std::get_if<Data::ExpressionValue>(&mixer->redFromGreen)) {
                    sum += value->value;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMaterials * kLayers);
}
BENCHMARK(ModelRead);

void ClientFirstRead(benchmark::State& state)
{
    const auto document = makeDocument();
    for (auto _ : state) {
        auto client = TarvoCoreDataDocument::initWithImpl(document);
        benchmark::DoNotOptimize(readClient(*client));
        state.PauseTiming();
        client.reset();  // every wrapper goes with it, outside the timing
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMaterials * kLayers);
}
BENCHMARK(ClientFirstRead);

void ClientCachedRead(benchmark::State& state)
{
    const auto document = makeDocument();
    const auto client = TarvoCoreDataDocument::initWithImpl(document);
    benchmark::DoNotOptimize(readClient(*client));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readClient(*client));
    }
    state.SetItemsProcessed(state.iterations() * kMaterials * kLayers);
}
BENCHMARK(ClientCachedRead);

} // namespace
