// The handle drags over a selection of 1,000 rectangles in the move tool,
// through a real document controller and interaction controller on the
// default device: 100 translate steps of the mode (keys looked up, layers
// marked as moving, anchors snapped, the frame following) beside the same
// 100 deltas handed straight to the document controller's deltaTransformAt
// (the least any drag step must do), and 100 scale steps of the mode.
// Each figure is the time of 100 steps. The query of the translate step
// runs, but finds nothing to snap to (see DragCanvas).

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "WiredCanvas.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

namespace {

namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Interactions = Graphics::Interaction::InteractionController<Backend>;
using Snapping = Graphics::Snapping::SnappingController<Backend, Controller>;
using Mode = Graphics::Interaction::Base::TransformInteraction<Backend>;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

constexpr std::size_t layerCount = 1000;
constexpr int steps = 100;

// A page of 1,000 rectangles of 8 units on a grid of 10, all selected in
// the move tool, wired as a canvas wires its controllers.
struct DragCanvas : TarvoBench::WiredCanvas<Backend> {
    IndexPathList paths;
    Vector3 centre{};

    DragCanvas() : TarvoBench::WiredCanvas<Backend>(false) {
        // The selection's own boxes are left out of every query; without the
        // canvas's edges and centre lines nothing is near enough to snap, so
        // every step moves, while each still runs its query.
        snapping->snapToCanvasEdges = false;
        snapping->snapToCanvasCenter = false;

        const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(layerCount))));
        Data::Document document;
        document.size = {10.0 * static_cast<double>(columns), 10.0 * static_cast<double>(columns)};
        Data::Page& page = document.pageList.append();
        for (std::size_t i = 0; i < layerCount; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            layer.content = Data::PageRectangleShape{};
            layer.transform.translate.x = Data::makeExpression(10.0 * static_cast<double>(i % columns));
            layer.transform.translate.y = Data::makeExpression(10.0 * static_cast<double>(i / columns));
            layer.transform.scale.x = Data::makeExpression(8.0);
            layer.transform.scale.y = Data::makeExpression(8.0);
            paths.push_back(IndexPath{0, i});
        }
        controller->setDocument(std::move(document));
        controller->showPages(IndexPathList{{0}});
        interactions->setInteractionMode(Graphics::Interaction::InteractionMode::MoveTool);
        interactions->selectionTracker->select(paths);
        const auto m = mode().selectionMatrix();
        centre = Vector3{m(3, 0) + 0.5 * m(0, 0), m(3, 1) + 0.5 * m(1, 1), 0.0};
    }

    [[nodiscard]] Mode& mode() { return *Interactions::get_as<Mode>(&interactions->interaction); }
};

void BM_TranslateSteps(benchmark::State& state) {
    DragCanvas canvas;
    Mode& mode = canvas.mode();
    mode.transformInteractionBegin(canvas.centre, {});
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            const double dx = (i % 2 == 0) ? 1.0 : 0.0;
            benchmark::DoNotOptimize(mode.transformInteractionTranslate(canvas.centre + Vector3{dx, 0.0, 0.0}, {}));
        }
    }
    mode.transformInteractionEnd({});
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_TranslateSteps)->Unit(benchmark::kMillisecond);

// The peer: the same hundred deltas straight through the document controller.
void BM_TranslateDeltasPeer(benchmark::State& state) {
    DragCanvas canvas;
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            const double dx = (i % 2 == 0) ? 1.0 : -1.0;
            canvas.controller->deltaTransformAt(
                canvas.paths, TarvoCore::Foundation::Math::Matrix::translation(Vector3{dx, 0.0, 0.0}));
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_TranslateDeltasPeer)->Unit(benchmark::kMillisecond);

void BM_ScaleSteps(benchmark::State& state) {
    DragCanvas canvas;
    Mode& mode = canvas.mode();
    const auto m = mode.selectionMatrix();
    // Grabbed just beyond the far corner; the pointer swings between 1.0 and
    // 1.25 times the frame.
    const Vector3 corner{m(3, 0) + m(0, 0) + 1.0, m(3, 1) + m(1, 1) + 1.0, 0.0};
    mode.transformInteractionBegin(corner, {});
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            const double k = (i % 2 == 0) ? 1.25 : 1.0;
            benchmark::DoNotOptimize(mode.transformInteractionScale(
                Vector3{m(3, 0) + k * m(0, 0) + 1.0, m(3, 1) + k * m(1, 1) + 1.0, 0.0}, {}));
        }
    }
    mode.transformInteractionEnd({});
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_ScaleSteps)->Unit(benchmark::kMillisecond);

} // namespace
