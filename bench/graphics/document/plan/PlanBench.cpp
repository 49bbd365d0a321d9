// buildRenderPlan over a generated page of 10,000 layers: 250 groups, each
// holding a nested group and vector groups of rectangles, stars and
// superellipses painted with colour or gradient materials, and a mask
// group, spread over a 5000 x 5000 page.
//
// - Whole: the plan of the whole page, per layer (each build with an empty
//   surface store, so the root texture is made every time).
// - WholeReused: the same with the store kept from the previous build (the
//   second build at one scale, reusing stored textures), per layer.
// - Tile: a 258 x 258 tile plan, as the tile cache asks, per layer.
//
// No other implementation of render plans exists to run beside them; the
// figures are absolute, and Whole and WholeReused compare store reuse.

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentMaterial.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace TarvoCore;
namespace Nodes = Graphics::Document::Nodes;
namespace Plan = Graphics::Document::Plan;
namespace Attachments = Graphics::Document::Attachments;
namespace Math = Foundation::Math;
using Backend = Foundation::GPU::DefaultBackend;
using Node = Nodes::Node<Backend>;

constexpr std::size_t unitCount = 250;
// Per unit: the group, a nested group, 3 vector groups of 9 shapes, a mask
// group of 3 shapes and the vector group inside the nested group with 3:
// 1 + 3 × 10 + 4 + 1 + 4 = 40 layers.
constexpr std::size_t layersPerUnit = 40;
constexpr std::size_t layerCount = unitCount * layersPerUnit;

[[nodiscard]] Data::PageLayer layerOf(Data::PageLayerContentVariant content, double size, double x, double y) {
    Data::PageLayer layer;
    layer.name = "Layer";
    layer.content = std::move(content);
    layer.transform.scale.x = Data::makeExpression(size);
    layer.transform.scale.y = Data::makeExpression(size);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

[[nodiscard]] Data::PageLayerContentVariant shapeOf(std::size_t i) {
    switch (i % 3) {
    case 0:
        return Data::PageRectangleShape{};
    case 1:
        return Data::PageStarShape{};
    default:
        return Data::PageSuperellipseShape{};
    }
}

void addShapes(Data::PageLayer& group, std::size_t count, double x, double y) {
    for (std::size_t i = 0; i < count; ++i) {
        group.layerList.append(layerOf(shapeOf(i), 12.0 + static_cast<double>(i), x + 9.0 * static_cast<double>(i), y));
    }
}

struct Scene {
    std::shared_ptr<Graphics::Renderer::Context<Backend>> context =
        Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<Graphics::Solver::SolverController> solvers =
        std::make_shared<Graphics::Solver::SolverController>();
    Data::Page page;
    Data::Material colour;
    Data::Material gradient;
    Node root;

    Scene() {
        page.name = "Page";
        colour.layerList.append().content = Data::MaterialColorGenerator{};
        gradient.layerList.append().content = Data::MaterialGradientGenerator{};
        for (std::size_t u = 0; u < unitCount; ++u) {
            double const x = 200.0 * static_cast<double>(u % 25);
            double const y = 300.0 * static_cast<double>(u / 25);
            Data::PageLayer& unit = page.layerList.append(layerOf(Data::PageGroup{}, 1.0, 0.0, 0.0));
            for (std::size_t v = 0; v < 3; ++v) {
                Data::PageLayer& vector = unit.layerList.append(layerOf(Data::PageVectorGroup{}, 1.0, 0.0, 0.0));
                addShapes(vector, 9, x, y + 40.0 * static_cast<double>(v));
            }
            Data::PageLayer& mask = unit.layerList.append(layerOf(Data::PageMaskGroup{}, 1.0, 0.0, 0.0));
            addShapes(mask, 3, x, y + 150.0);
            Data::PageLayer& nested = unit.layerList.append(layerOf(Data::PageGroup{}, 1.0, 0.0, 0.0));
            Data::PageLayer& inner = nested.layerList.append(layerOf(Data::PageVectorGroup{}, 1.0, 0.0, 0.0));
            addShapes(inner, 3, x, y + 200.0);
        }
        auto allocator = Attachments::defaultAttachmentAllocator<Backend>();
        root = Node(*context, *solvers, allocator, page, true, Math::double4x4::identity());
        std::size_t painted = 0;
        paint(root, painted);
    }

    void paint(Node& node, std::size_t& painted) {
        for (Node& child : node.children) {
            if (child.kind() == Nodes::kindIndex<Data::PageVectorGroup>) {
                Data::Material const& material = painted++ % 2 == 0 ? colour : gradient;
                child.attachment = std::make_unique<Attachments::AttachmentMaterial<Backend>>(
                    context, solvers, material, nullptr, child, true);
            }
            paint(child, painted);
        }
    }
};

Scene& scene() {
    static Scene made;
    return made;
}

void Whole(benchmark::State& state) {
    Scene& s = scene();
    Plan::RenderPlanOptions options;
    for (auto _ : state) {
        Plan::SurfaceStore<Backend> store;
        auto plan = Plan::buildRenderPlan(*s.context, s.root, options, store);
        benchmark::DoNotOptimize(plan.surfaces.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * layerCount));
}
BENCHMARK(Whole)->Unit(benchmark::kMillisecond);

void WholeReused(benchmark::State& state) {
    Scene& s = scene();
    Plan::RenderPlanOptions options;
    Plan::SurfaceStore<Backend> store;
    static_cast<void>(Plan::buildRenderPlan(*s.context, s.root, options, store));
    for (auto _ : state) {
        auto plan = Plan::buildRenderPlan(*s.context, s.root, options, store);
        benchmark::DoNotOptimize(plan.surfaces.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * layerCount));
}
BENCHMARK(WholeReused)->Unit(benchmark::kMillisecond);

void Tile(benchmark::State& state) {
    Scene& s = scene();
    Plan::RenderPlanOptions options;
    options.target = Plan::TargetRect{255, 255, 258, 258};
    Plan::SurfaceStore<Backend> store;
    for (auto _ : state) {
        auto plan = Plan::buildRenderPlan(*s.context, s.root, options, store);
        benchmark::DoNotOptimize(plan.surfaces.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * layerCount));
}
BENCHMARK(Tile)->Unit(benchmark::kMillisecond);

} // namespace
