// The modifications by key as the update visitor applies them: 1,000
// page-layer modifications by key on a page of 10,000 layers beside the
// same modifications through the document controller by path (ratio,
// ours over the peer's), and 100 material modifications by key on a
// material that 250 or 1,000 vector groups draw with, per event and per
// group that uses the material (flat when the cost grows with the users).

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "../../../common/AlternatingRatio.hpp"
#include "../../document/controller/ControllerBenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using ControllerBench::Backend;
using ControllerBench::Controller;
using Interactions = TarvoCore::Graphics::Interaction::InteractionController<Backend>;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;

constexpr std::uint64_t kLayers = 10'000;
constexpr std::uint64_t kEdits = 1'000;
constexpr std::uint64_t kFirstKey = 0x10000;

// A controller and interaction controller wired to each other and to a
// render context, solvers and a bus, holding the document.
struct Canvas {
    ControllerBench::Wiring wiring;
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<Interactions> interactions = std::make_shared<Interactions>();

    explicit Canvas(Data::Document document) {
        wiring.wire(*controller);
        interactions->setContext(wiring.context);
        interactions->setMessageController(wiring.bus);
        interactions->setDocumentController(controller);
        interactions->setSolverController(wiring.solvers);
        controller->setDocument(std::move(document));
        controller->showPages({IndexPath{0}});
    }

    void apply(Events::UpdateEvent& update) {
        Events::UpdateEventVisitor<Backend> visitor(controller, interactions);
        Events::applyUpdate(visitor, update);
    }
};

[[nodiscard]] Data::PageLayer rectangle(Key key, double x) {
    Data::PageLayer layer;
    layer.key = key;
    layer.content = Data::PageRectangleShape{};
    layer.transform.scale.x = Data::makeExpression(4.0);
    layer.transform.scale.y = Data::makeExpression(4.0);
    layer.transform.translate.x = Data::makeExpression(x);
    return layer;
}

void BM_ModifyPageLayersByKey(benchmark::State& state) {
    Data::Document document;
    document.size = {1024.0, 1024.0};
    Data::Page& page = document.pageList.append();
    for (std::uint64_t i = 0; i < kLayers; ++i) {
        page.layerList.append(rectangle(Key{kFirstKey + i}, double(i % 1000)));
    }
    Canvas ours(document);
    Canvas peer(document);
    std::uint64_t round = 0;
    TarvoBench::alternate(
        state,
        [&] {
            for (std::uint64_t edit = 0; edit < kEdits; ++edit) {
                const std::uint64_t i = (edit * 7919 + round) % kLayers;
                Events::UpdateEvent update(Events::ModifyPageLayerByKeyEvent{rectangle(Key{kFirstKey + i}, 8.0)});
                ours.apply(update);
            }
        },
        [&] {
            for (std::uint64_t edit = 0; edit < kEdits; ++edit) {
                const std::uint64_t i = (edit * 7919 + round) % kLayers;
                peer.controller->modifyPageLayerAt(IndexPath{0, i}, rectangle(Key{kFirstKey + i}, 8.0));
            }
            ++round;
        });
    state.counters["edits"] = double(kEdits);
}
BENCHMARK(BM_ModifyPageLayersByKey)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ModifyMaterialByKey(benchmark::State& state) {
    const auto users = static_cast<std::uint64_t>(state.range(0));
    Data::Document document;
    document.size = {1024.0, 1024.0};
    Data::Material& material = document.materialList.append();
    material.layerList.append().content = Data::MaterialColorGenerator{.color = Data::makeColor(1, 0, 0, 1)};
    Data::Page& page = document.pageList.append();
    for (std::uint64_t i = 0; i < users; ++i) {
        Data::PageLayer group;
        group.content = Data::PageVectorGroup{.materialKey = material.key};
        group.layerList.append(rectangle(Key{kFirstKey + i}, double(i % 1000)));
        page.layerList.append(std::move(group));
    }
    const Data::Material replacement = material;
    Canvas canvas(document);
    constexpr int kModifications = 100;
    std::vector<double> perUser;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kModifications; ++i) {
            Events::UpdateEvent update(Events::ModifyMaterialByKeyEvent{replacement});
            canvas.apply(update);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        perUser.push_back(1e9 * seconds / double(kModifications) / double(users));
    }
    std::sort(perUser.begin(), perUser.end());
    state.counters["ns_per_user"] = perUser[perUser.size() / 2];
    state.counters["users"] = double(users);
}
BENCHMARK(BM_ModifyMaterialByKey)->Arg(250)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
