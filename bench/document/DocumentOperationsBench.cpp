// Renaming constants, converting expressions, flattening transforms and the
// clean over a document of 100,000 page layers (10 pages of 100 translated
// groups of 99 rectangles; every rectangle has one equation and one colour
// reference), each beside the peer: a plain deep copy of the same document.
//
// Flattening and the clean change the document in place, so every iteration
// works on a fresh copy: their figures include one copy, and their ratio to
// the peer is (copy + operation) ÷ copy. Renaming and conversion only read
// the document; their figures include the copies they put in change records
// (one per changed layer, each with its subtree).

#include "TarvoCore/document/DocumentAction.hpp"

#include <benchmark/benchmark.h>

namespace {

namespace Data = TarvoCore::Data;

constexpr std::size_t kPages = 10;
constexpr std::size_t kGroups = 100;
constexpr std::size_t kChildren = 99;

Data::Document makeDocument() {
    Data::Document document;
    document.constantList.append(Data::ConstantValue{.name = "Gap", .value = 8.0});
    document.constantList.append(Data::ConstantValue{.name = "unused", .value = 1.0});
    document.constantList.append(Data::ConstantColor{.name = "Accent"});
    document.imageList.append(Data::ImageTexture{});
    Data::Material& material = document.materialList.append();
    material.layerList.append();
    document.materialList.append();
    for (std::size_t p = 0; p < kPages; ++p) {
        Data::Page& page = document.pageList.append();
        page.layerList.reserve(kGroups);
        for (std::size_t g = 0; g < kGroups; ++g) {
            Data::PageLayer& group = page.layerList.append();
            group.transform.translate.x = Data::makeExpression(static_cast<double>(g) * 10.0);
            group.transform.translate.y = Data::makeExpression(20.0);
            group.layerList.reserve(kChildren);
            for (std::size_t c = 0; c < kChildren; ++c) {
                Data::PageLayer& layer = group.layerList.append();
                layer.transform.scale.x = Data::makeExpression(30.0);
                layer.transform.translate.x = Data::makeEquation(c % 2 == 0 ? "gap * 2" : "w / 3 + GAP");
                layer.transform.translate.y = Data::makeExpression(static_cast<double>(c));
                layer.content = c % 3 == 0 ? Data::PageLayerContentVariant{Data::PageVectorGroup{.materialKey = material.key}}
                                           : Data::PageLayerContentVariant{Data::PageLineGuide{.color = Data::Name("accent")}};
            }
        }
    }
    return document;
}

const Data::Document& document() {
    static const Data::Document instance = makeDocument();
    return instance;
}

void BM_CopyDocument(benchmark::State& state) {
    const Data::Document& source = document();
    for (auto _ : state) {
        Data::Document copy = source;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyDocument)->Unit(benchmark::kMillisecond);

void BM_RenameConstantReferences(benchmark::State& state) {
    const Data::Document& source = document();
    const TarvoCore::Action::Document operations;
    for (auto _ : state) {
        auto result = operations.renameConstantReferences({{"gap", "spacing"}}, source);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RenameConstantReferences)->Unit(benchmark::kMillisecond);

void BM_CountReferences(benchmark::State& state) {
    const Data::Document& source = document();
    const TarvoCore::Action::Document operations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operations.countReferencesToConstant("nothing", source));
    }
}
BENCHMARK(BM_CountReferences)->Unit(benchmark::kMillisecond);

void BM_ConvertExpressionsToValues(benchmark::State& state) {
    const Data::Document& source = document();
    const TarvoCore::Action::Document operations;
    for (auto _ : state) {
        auto result = operations.convertExpressionsToValues(source);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ConvertExpressionsToValues)->Unit(benchmark::kMillisecond);

void BM_CopyAndFlattenTransforms(benchmark::State& state) {
    const Data::Document& source = document();
    const TarvoCore::Action::Document operations;
    for (auto _ : state) {
        Data::Document copy = source;
        for (std::size_t page = 0; page < kPages; ++page) {
            operations.flattenTransforms(copy, {page});
        }
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyAndFlattenTransforms)->Unit(benchmark::kMillisecond);

void BM_CopyAndClean(benchmark::State& state) {
    const Data::Document& source = document();
    const TarvoCore::Action::Document operations;
    for (auto _ : state) {
        Data::Document copy = source;
        operations.clean(copy, {.constants = true, .images = true, .materials = true, .buildGroups = true});
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyAndClean)->Unit(benchmark::kMillisecond);

} // namespace
