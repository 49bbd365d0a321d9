// The client document action's edits beside the core operations they call,
// on one document of 10,000 page layers, 50 materials and 200 constants:
// cropping (beside flattening every page, its heaviest step), cleaning with
// every flag and the renaming of 20 constants (time per call; the ratio of
// each pair is the interface's cost).

#include "TarvoCore/api/TarvoCoreActionDocument.hpp"

#include "TarvoCore/document/DocumentAction.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;

constexpr int kPages = 10;
constexpr int kLayersPerPage = 1000;
constexpr int kMaterials = 50;
constexpr int kConstants = 200;
constexpr int kRenamed = 20;

[[nodiscard]] Data::Document makeDocument()
{
    Data::Document document;
    document.size = {1024, 768};
    for (int i = 0; i < kConstants; ++i) {
        document.constantList.append(Data::ConstantValue{.name = "c" + std::to_string(i), .value = double(i)});
    }
    std::vector<TarvoCore::Foundation::Hash::Key> materials;
    for (int i = 0; i < kMaterials; ++i) {
        Data::Material& material = document.materialList.append();
        material.layerList.append().masking.thickness = Data::makeEquation("c" + std::to_string(i) + " / 2");
        materials.push_back(material.key);
    }
    for (int p = 0; p < kPages; ++p) {
        Data::Page& page = document.pageList.append();
        for (int i = 0; i < kLayersPerPage; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            layer.transform.translate.x = Data::makeEquation("c" + std::to_string(i % kConstants) + " * 2");
            layer.transform.translate.y = Data::makeExpression(double(i));
            layer.transform.scale.x = Data::makeExpression(10.0);
            if (i % 2 == 0) {
                layer.content = Data::PageVectorGroup{.materialKey = materials[(i / 2) % (kMaterials / 2)]};
            }
        }
    }
    return document;
}

[[nodiscard]] const Data::Document& sharedDocument()
{
    static const Data::Document document = makeDocument();
    return document;
}

[[nodiscard]] std::vector<std::pair<TarvoCoreString, TarvoCoreString>> clientNames()
{
    std::vector<std::pair<TarvoCoreString, TarvoCoreString>> names;
    for (int i = 0; i < kRenamed; ++i) {
        names.emplace_back("c" + std::to_string(i), "renamed" + std::to_string(i));
    }
    return names;
}

// Runs the edit on a fresh copy of the document in each iteration; the copy
// is not timed.
template <typename Edit>
void onFreshCopies(benchmark::State& state, const Edit& edit)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto core = std::make_shared<Data::Document>(sharedDocument());
        state.ResumeTiming();
        edit(core);
        benchmark::DoNotOptimize(core.get());
    }
}

void DocumentCropInterface(benchmark::State& state)
{
    const auto action = TarvoCoreActionDocument::init();
    onFreshCopies(state, [&](const std::shared_ptr<Data::Document>& core) {
        action->cropDocument(TarvoCoreDataDocument::initWithImpl(core), {20, 10, 0, 0});
    });
}
BENCHMARK(DocumentCropInterface)->Unit(benchmark::kMillisecond);

void DocumentFlattenEveryPageCore(benchmark::State& state)
{
    const TarvoCore::Action::Document operations;
    onFreshCopies(state, [&](const std::shared_ptr<Data::Document>& core) {
        for (std::size_t i = 0; i < core->pageList.size(); ++i) {
            operations.flattenTransforms(*core, Data::IndexPath{i}, 20);
        }
    });
}
BENCHMARK(DocumentFlattenEveryPageCore)->Unit(benchmark::kMillisecond);

void DocumentCleanInterface(benchmark::State& state)
{
    const auto action = TarvoCoreActionDocument::init();
    onFreshCopies(state, [&](const std::shared_ptr<Data::Document>& core) {
        action->cleanDocument(TarvoCoreDataDocument::initWithImpl(core), true, true, true, true);
    });
}
BENCHMARK(DocumentCleanInterface)->Unit(benchmark::kMillisecond);

void DocumentCleanCore(benchmark::State& state)
{
    const TarvoCore::Action::Document operations;
    onFreshCopies(state, [&](const std::shared_ptr<Data::Document>& core) {
        operations.clean(*core, {.constants = true, .images = true, .materials = true, .buildGroups = true});
    });
}
BENCHMARK(DocumentCleanCore)->Unit(benchmark::kMillisecond);

void DocumentRenameInterface(benchmark::State& state)
{
    const auto action = TarvoCoreActionDocument::init();
    const auto document = TarvoCoreDataDocument::initWithImpl(std::make_shared<Data::Document>(sharedDocument()));
    const auto names = clientNames();
    for (auto _ : state) {
        auto changes = action->changesRenamingConstantReferences(names, document);
        benchmark::DoNotOptimize(changes.data());
    }
}
BENCHMARK(DocumentRenameInterface)->Unit(benchmark::kMillisecond);

void DocumentRenameCore(benchmark::State& state)
{
    const TarvoCore::Action::Document operations;
    const Data::Document& document = sharedDocument();
    std::unordered_map<std::string, std::string> names;
    for (const auto& [from, to] : clientNames()) {
        names.emplace(*from, *to);
    }
    for (auto _ : state) {
        auto result = operations.renameConstantReferences(names, document);
        benchmark::DoNotOptimize(result.changes.data());
    }
}
BENCHMARK(DocumentRenameCore)->Unit(benchmark::kMillisecond);

} // namespace
