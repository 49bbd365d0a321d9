// The layer change tracker folding a long recording, and the snapping index
// rebuilt for a large page; both report the time per item.

#include "TarvoCore/graphics/interaction/LayerChangeTracker.hpp"
#include "TarvoCore/graphics/interaction/SnappingController.hpp"
#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace TarvoTest;
using Graphics::Message::ChangeAction;

// 10,000 recorded changes: modifications of 100 layers in turn, with an
// insertion after every 99 of them (100 insertions in all), then `end`.
void BM_LayerChangeTrackerFolding(benchmark::State& state) {
    std::vector<Data::PageLayer> layers;
    for (int i = 0; i < 100; ++i) {
        std::string name = "L";
        name += std::to_string(i);
        layers.push_back(makeLayer(name));
    }
    // Kept const as the pristine 100-layer page: a pass inserts 100 more layers into the
    // controller's copy, so each pass has to start again from this one or the list would keep
    // growing.
    const Data::Document original = makeDocument({layers});
    auto controller = std::make_shared<FakeDocumentController>();
    Graphics::Interaction::Support::LayerChangeTracker<Backend, FakeDocumentController> tracker(controller);
    std::size_t kept = 0;
    for (auto _ : state) {
        // Copying the document back is setup, so the clock stops for it. The reference to the
        // layer list is taken after the assignment, which may replace the page it points into.
        state.PauseTiming();
        controller->document = original;
        auto& list = controller->document.pageList[0]->layerList;
        state.ResumeTiming();
        tracker.begin();
        for (int change = 0; change < 10'000; ++change) {
            // Changes 99, 199 and so on up to 9,999 insert at the front; the others modify
            // positions 0 to 98. Each insertion shifts the list by one, so at change 100 position
            // 0 holds the first inserted layer and L0 is at position 1.
            if (change % 100 == 99) {
                Data::PageLayer inserted = makeLayer("new");
                // Copied out first, because the next line moves the layer away.
                const Key key = inserted.key;
                list.insert(list.begin(), Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(inserted)));
                tracker.recordPageLayerChange(key, IndexPath{0, 0}, ChangeAction::Insert);
                continue;
            }
            const std::size_t index = static_cast<std::size_t>(change % 100);
            tracker.recordPageLayerChange(list[index]->key, IndexPath{0, index}, ChangeAction::Modify);
        }
        // Summing the sizes gives the folded result a use after the loop, so the work can't be
        // dropped as dead.
        kept += tracker.end().size();
    }
    benchmark::DoNotOptimize(kept);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10'000);
}
BENCHMARK(BM_LayerChangeTrackerFolding)->Unit(benchmark::kMillisecond);

// A full rebuild of the snapping index of 10,000 page layers: 100 groups of
// 99 turned rectangles and one path each.
void BM_SnappingIndexRebuild(benchmark::State& state) {
    std::vector<Data::PageLayer> groups;
    for (int g = 0; g < 100; ++g) {
        std::vector<Data::PageLayer> children;
        for (int i = 0; i < 99; ++i) {
            children.push_back(makeLayer("R"));
        }
        Data::PageLayer path = makeLayer<Data::PagePathShape>("P");
        // The outline stays within the unit square; the model matrix set below gives it its size
        // on the page.
        std::get<Data::PagePathShape>(path.content).path.unserialise("M 0 0 C 0.2 1 0.8 1 1 0 L 1 1 Z");
        children.push_back(std::move(path));
        groups.push_back(makeLayer<Data::PageGroup>("G", std::move(children)));
    }
    auto controller = std::make_shared<FakeDocumentController>();
    controller->document = makeDocument({groups});
    // The loop below indexes one node per layer, so the tree has to exist before the matrices are
    // written.
    controller->rebuildNodes();
    for (std::size_t g = 0; g < 100; ++g) {
        for (std::size_t i = 0; i < 100; ++i) {
            auto& node = controller->pageTree.roots[0].children[g].children[i];
            // Rows 0 and 1 are perpendicular axes of length 40 and 20, and row 3 is the position.
            // Child 50 of group 2 is turned by 0.5 radians and placed at (2500, 60).
            const double angle = 0.01 * static_cast<double>(i);
            node.modelMatrix(0, 0) = 40.0 * std::cos(angle);
            node.modelMatrix(0, 1) = 40.0 * std::sin(angle);
            node.modelMatrix(1, 0) = -20.0 * std::sin(angle);
            node.modelMatrix(1, 1) = 20.0 * std::cos(angle);
            node.modelMatrix(3, 0) = 50.0 * static_cast<double>(i);
            node.modelMatrix(3, 1) = 30.0 * static_cast<double>(g);
        }
    }
    auto settings = std::make_shared<Graphics::Settings::SettingsController>();
    Graphics::Snapping::SnappingController<Backend, FakeDocumentController> snapping;
    snapping.setSettingsController(settings);
    snapping.setDocumentController(controller);
    for (auto _ : state) {
        snapping.updateNodes();
        benchmark::DoNotOptimize(snapping.boxItems.size());
    }
    // Counts the 100 children of each of the 100 groups; the group layers themselves are left out.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10'000);
}
BENCHMARK(BM_SnappingIndexRebuild)->Unit(benchmark::kMillisecond);

} // namespace
