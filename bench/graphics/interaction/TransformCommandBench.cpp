// The one-shot transform commands over 1,000 and 10,000 selected
// rectangles in the move tool, through a real document controller and
// interaction controller on the default device: align, distribute and
// distribute gaps (each timed from a scattered layout, which is restored
// untimed), the per-item flip beside the same flips handed to the document
// controller one deltaTransformAt per layer, and the box reset of 1,000
// selected paths of 100 points beside bezierPathAABB of the same paths.

#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "WiredCanvas.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
namespace Base = Graphics::Interaction::Base;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Interactions = Graphics::Interaction::InteractionController<Backend>;
using Snapping = Graphics::Snapping::SnappingController<Backend, Controller>;
using Mode = Base::TransformInteraction<Backend>;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
using Matrix4 = TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>;

// A path of 100 points: a closed wavy ring of 33 cubic segments.
[[nodiscard]] std::string ringPath() {
    std::string text = "M 1 0.5 C";
    for (int i = 1; i < 100; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / 99.0;
        const double r = 0.5 + 0.05 * std::sin(7.0 * a);
        text += " " + std::to_string(0.5 + r * std::cos(a)) + " " + std::to_string(0.5 + r * std::sin(a));
    }
    return text + " Z";
}

// A page of rectangles (or paths) of 8 units scattered over a grid of 10,
// all selected in the move tool, wired as a canvas wires its controllers.
struct CommandCanvas : TarvoBench::WiredCanvas<Backend> {
    IndexPathList paths;
    Data::Document original;

    CommandCanvas(std::size_t count, bool asPaths) : TarvoBench::WiredCanvas<Backend>(false) {

        const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        const std::string ring = ringPath();
        original.size = {10.0 * static_cast<double>(columns), 10.0 * static_cast<double>(columns)};
        Data::Page& page = original.pageList.append();
        for (std::size_t i = 0; i < count; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            if (asPaths) {
                Data::PagePathShape shape;
                shape.path.unserialise(ring);
                layer.content = std::move(shape);
                layer.transform.centerRotate.angle = Data::makeExpression(static_cast<double>(i % 90));
            } else {
                layer.content = Data::PageRectangleShape{};
            }
            // Scattered: a fixed permutation of the grid cells.
            const std::size_t cell = (i * 7919) % (columns * columns);
            layer.transform.translate.x = Data::makeExpression(10.0 * static_cast<double>(cell % columns));
            layer.transform.translate.y = Data::makeExpression(10.0 * static_cast<double>(cell / columns));
            layer.transform.scale.x = Data::makeExpression(8.0);
            layer.transform.scale.y = Data::makeExpression(8.0);
            paths.push_back(IndexPath{0, i});
        }
        interactions->setInteractionMode(Graphics::Interaction::InteractionMode::MoveTool);
        restore();
    }

    // The scattered layout again, all selected.
    void restore() {
        controller->setDocument(Data::Document(original));
        controller->showPages(IndexPathList{{0}});
        interactions->selectionTracker->select(paths);
    }

    [[nodiscard]] Mode& mode() { return *Interactions::get_as<Mode>(&interactions->interaction); }
};

template <typename Command>
void timeFromScattered(benchmark::State& state, Command&& command) {
    CommandCanvas canvas(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        command(canvas.mode());
        state.PauseTiming();
        canvas.restore();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_Align(benchmark::State& state) {
    timeFromScattered(state, [](Mode& mode) {
        mode.transformAlign(Base::TransformAlignment::Left, Base::TransformOrigin::Left);
    });
}
BENCHMARK(BM_Align)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_Distribute(benchmark::State& state) {
    timeFromScattered(state, [](Mode& mode) {
        mode.transformDistribute(Base::TransformDirection::Horizontal, Base::TransformOrigin::Center);
    });
}
BENCHMARK(BM_Distribute)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DistributeGaps(benchmark::State& state) {
    timeFromScattered(state, [](Mode& mode) { mode.transformDistributeGaps(Base::TransformDirection::Vertical); });
}
BENCHMARK(BM_DistributeGaps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Flipping every item about its own left edge; two flips restore the layout.
void BM_FlipPerItem(benchmark::State& state) {
    CommandCanvas canvas(static_cast<std::size_t>(state.range(0)), false);
    Mode& mode = canvas.mode();
    for (auto _ : state) {
        mode.transformFlip(Base::TransformDirection::Horizontal, Base::TransformOrigin::Left, true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlipPerItem)->Arg(10000)->Unit(benchmark::kMillisecond);

// The peer: the same per-layer flips, one deltaTransformAt per layer.
void BM_FlipPerItemPeer(benchmark::State& state) {
    CommandCanvas canvas(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        for (const IndexPath& path : canvas.paths) {
            const auto* node = Graphics::Interaction::nodeAt(*canvas.controller, path);
            const Matrix4 flip = Base::Detail::flipDeltaMatrix(
                Base::TransformDirection::Horizontal,
                Base::Detail::originPointOf(node->modelMatrix, Base::TransformOrigin::Left));
            canvas.controller->deltaTransformAt(IndexPathList{path}, flip);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlipPerItemPeer)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResetBoundingBox(benchmark::State& state) {
    CommandCanvas canvas(static_cast<std::size_t>(state.range(0)), true);
    Mode& mode = canvas.mode();
    for (auto _ : state) {
        mode.editSelectedPathsResetBoundingBox();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResetBoundingBox)->Arg(1000)->Unit(benchmark::kMillisecond);

// The peer: the bounding box of each path alone.
void BM_ResetBoundingBoxPeer(benchmark::State& state) {
    CommandCanvas canvas(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) {
        for (const IndexPath& path : canvas.paths) {
            const Data::PageLayer* layer = canvas.controller->document.pageLayerAt(path);
            benchmark::DoNotOptimize(
                Graphics::Utility::bezierPathAABB(std::get<Data::PagePathShape>(layer->content).path));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResetBoundingBoxPeer)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
