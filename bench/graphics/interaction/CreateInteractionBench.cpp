// Creating rectangles by dragging, through a real document controller and
// interaction controller on the default device in the rectangle mode: 1,000
// creations (a begin in a 'create' recording, three drag-to-size steps and
// the end with its change list) on pages of 1,000 and 10,000 rectangles,
// beside inserting the same layers (a material, and a vector group holding
// the rectangle) straight through the document controller, as a client's
// insertPageLayerInto does. Each run makes 1,000 layers once; the figure to
// read is the time per creation (items per second), which should not grow
// with the page. The creations run with snapping off (second argument 0):
// with it on (1, on the smaller page only) each of the five snaps of a
// creation queries an index that the creation before has just changed,
// which the snapping benchmarks measure on their own.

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
using Mode = Graphics::Interaction::Final::CreateShapeRectangleInteraction<Backend>;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using Graphics::Interaction::Base::CreateShapeAs;

constexpr int creations = 1000;

// A page of `count` rectangles of 8 units on a grid of 10, nothing
// selected, in the rectangle mode, wired as a canvas wires its controllers.
struct CreateCanvas : TarvoBench::WiredCanvas<Backend> {
    double extent = 0.0;

    CreateCanvas(std::size_t count, bool snaps) : TarvoBench::WiredCanvas<Backend>(true) {
        snapping->snapToCanvasEdges = snaps;
        snapping->snapToCanvasCenter = snaps;
        snapping->snapToPathPoints = snaps;
        snapping->snapToGuides = snaps;
        snapping->snapToBoundingBoxes = snaps;

        const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        extent = 10.0 * static_cast<double>(columns);
        Data::Document document;
        document.size = {extent, extent};
        Data::Page& page = document.pageList.append();
        for (std::size_t i = 0; i < count; ++i) {
            Data::PageLayer& layer = page.layerList.append();
            layer.content = Data::PageRectangleShape{};
            layer.transform.translate.x = Data::makeExpression(10.0 * static_cast<double>(i % columns));
            layer.transform.translate.y = Data::makeExpression(10.0 * static_cast<double>(i / columns));
            layer.transform.scale.x = Data::makeExpression(8.0);
            layer.transform.scale.y = Data::makeExpression(8.0);
        }
        controller->setDocument(std::move(document));
        controller->showPages(IndexPathList{{0}});
        interactions->setInteractionMode(Graphics::Interaction::InteractionMode::CreateShapeRectangle);
    }

    [[nodiscard]] Mode& mode() { return std::get<Mode>(interactions->interaction); }

    // The i-th creation's point, spread over the page.
    [[nodiscard]] Vector3 pointOf(int i) const {
        const double t = static_cast<double>(i) / creations;
        return Vector3{0.1 * extent + 0.7 * extent * t, 0.8 * extent - 0.7 * extent * t, 0.0};
    }
};

void BM_CreateRectangles(benchmark::State& state) {
    CreateCanvas canvas(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        for (int i = 0; i < creations; ++i) {
            Mode& mode = canvas.mode();
            const Vector3 p = canvas.pointOf(i);
            canvas.interactions->beginInteraction(Graphics::Interaction::RecordedInteraction::Create);
            mode.createInteractionBegin(p, CreateShapeAs::NewGroup);
            for (const double d : {4.0, 12.0, 20.0}) {
                benchmark::DoNotOptimize(mode.transformInteractionScale(p + Vector3{d, 0.5 * d, 0.0}, {}));
            }
            benchmark::DoNotOptimize(mode.createInteractionEnd());
            benchmark::DoNotOptimize(
                canvas.interactions->endInteraction(Graphics::Interaction::RecordedInteraction::Create));
        }
    }
    state.SetItemsProcessed(state.iterations() * creations);
}
BENCHMARK(BM_CreateRectangles)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The peer: the same material, vector group and rectangle per creation,
// inserted at the top of the page by the document controller.
void BM_InsertPageLayersPeer(benchmark::State& state) {
    CreateCanvas canvas(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        for (int i = 0; i < creations; ++i) {
            const Vector3 p = canvas.pointOf(i);
            Data::Material material;
            material.layerList.append().content = Data::MaterialColorGenerator{};
            const auto materialKey = material.key;
            canvas.controller->insertMaterialAt(IndexPath{canvas.controller->document.materialList.size()},
                                                std::move(material));
            Data::PageLayer shape;
            shape.content = Data::PageRectangleShape{};
            shape.transform.translate.x = Data::makeExpression(p[0]);
            shape.transform.translate.y = Data::makeExpression(p[1]);
            shape.transform.scale.x = Data::makeExpression(20.0);
            shape.transform.scale.y = Data::makeExpression(10.0);
            Data::PageLayer group;
            group.content = Data::PageVectorGroup{.materialKey = materialKey};
            group.layerList.append(std::move(shape));
            canvas.controller->insertPageLayerAt(IndexPath{0, 0}, std::move(group));
        }
    }
    state.SetItemsProcessed(state.iterations() * creations);
}
BENCHMARK(BM_InsertPageLayersPeer)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
