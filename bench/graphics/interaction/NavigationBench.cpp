// The navigation's origin clamp over many shown pages, each holding one
// top-level layer, beside a plain loop that unites the same raster boxes
// (the least any clamp must do). Reported per page: the ratio of the two
// and their growth from 10,000 to 100,000 pages.

#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"

#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerInactive.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "graphics/interaction/FakeDocumentController.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace TarvoTest;
using Navigation = Graphics::Interaction::Base::NavigationInteraction<Backend, FakeDocumentController>;
using View = Graphics::View::ViewController<Backend, FakeDocumentController>;

// Pages side by side, each with one layer whose box the page's raster
// matrix holds; every page shown.
[[nodiscard]] std::shared_ptr<FakeDocumentController> shownPages(std::size_t count) {
    auto controller = std::make_shared<FakeDocumentController>();
    controller->document.size = {100.0, 100.0};
    controller->pageTree.roots.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        FakeNode& page = controller->pageTree.roots[i];
        page.children.resize(1);
        page.rasterMatrix = Matrix4::identity();
        page.rasterMatrix(0, 0) = 100.0;
        page.rasterMatrix(1, 1) = 100.0 + static_cast<double>(i % 7);
        page.rasterMatrix(3, 0) = 110.0 * static_cast<double>(i);
        page.rasterMatrix(3, 1) = -static_cast<double>(i % 13);
        controller->shownPagePaths.push_back(IndexPath{i});
    }
    return controller;
}

void BM_UpdateViewOriginClamp(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto controller = shownPages(count);
    auto settings = std::make_shared<Graphics::Settings::SettingsController>();
    auto view = std::make_shared<View>();
    view->viewport.size = {{400.0, 200.0}};
    Navigation mode;
    mode.setSettingsController(settings);
    mode.setDocumentController(controller);
    mode.setViewController(view);
    for (auto _ : state) {
        mode.updateViewOriginClamp();
        benchmark::DoNotOptimize(settings->viewOriginMax);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_UpdateViewOriginClamp)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The peer: the union of the same unit-cube boxes, straight over the tree.
void BM_UniteRasterBoxesPeer(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto controller = shownPages(count);
    for (auto _ : state) {
        double lo[2] = {0.0, 0.0};
        double hi[2] = {100.0, 100.0};
        for (const FakeNode& page : controller->pageTree.roots) {
            const Matrix4& m = page.rasterMatrix;
            for (std::size_t axis = 0; axis < 2; ++axis) {
                double low = m(3, axis);
                double high = m(3, axis);
                for (std::size_t row = 0; row < 3; ++row) {
                    low += std::min(m(row, axis), 0.0);
                    high += std::max(m(row, axis), 0.0);
                }
                lo[axis] = std::min(lo[axis], low);
                hi[axis] = std::max(hi[axis], high);
            }
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_UniteRasterBoxesPeer)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace
