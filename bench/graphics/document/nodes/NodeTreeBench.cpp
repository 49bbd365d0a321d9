// The page tree of a generated document of 10,000 layers: one page of 100
// groups, each holding 9 groups of 10 leaves (rectangles, stars, paths and
// texts in turn).
//
// - Build: insertNodes and preparing the page for drawing (textures, shape
//   parameters, text strings, path buffers), per layer.
// - ModifyDeep: one modifyNode of a leaf three levels down, with its
//   parent chain reshaped.
// - ReshapeBatch: 1,000 single-layer edits inside one batch, per edit.
//
// No other implementation of these trees exists to run beside them; the
// figures are absolute.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace TarvoCore;
namespace Nodes = Graphics::Document::Nodes;
namespace Math = Foundation::Math;
using Backend = Foundation::GPU::DefaultBackend;
using Tree = Nodes::NodeTree<Backend>;

constexpr std::size_t groupCount = 100;
constexpr std::size_t subgroupCount = 9;
constexpr std::size_t leafCount = 10;
// A group counts itself and 9 subgroups of 1 + 10 layers: 1 + 9 * 11 = 100, times 100 groups gives
// 10,000. The page is not counted.
constexpr std::size_t layerCount = groupCount * (1 + subgroupCount * (1 + leafCount));

[[nodiscard]] Data::PageLayer& placed(Data::PageLayer& layer, double scale, double x, double y) {
    layer.transform.scale.x = Data::makeExpression(scale);
    layer.transform.scale.y = Data::makeExpression(scale);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    return layer;
}

void fillLeaf(Data::PageLayer& leaf, std::size_t i) {
    switch (i % 4) {
    case 0:
        leaf.content = Data::PageRectangleShape{};
        break;
    case 1:
        leaf.content = Data::PageStarShape{};
        break;
    case 2: {
        Data::PagePathShape path;
        path.path.unserialise("M 0 0 L 1 0 1 1 0 1 Z");
        leaf.content = std::move(path);
        break;
    }
    default: {
        Data::PageTextShape text;
        text.mediaType = Enum::MediaType::UTF8;
        text.text = Data::CDATA("Label " + std::to_string(i));
        leaf.content = std::move(text);
        break;
    }
    }
}

[[nodiscard]] std::unique_ptr<Data::Document> makeDocument() {
    auto document = std::make_unique<Data::Document>();
    Data::Page& page = document->pageList.append();
    for (std::size_t g = 0; g < groupCount; ++g) {
        // Ten groups to a row, with the step equal to the scale: g = 57 is column 7, row 5, at
        // (280, 200).
        Data::PageLayer& group = placed(page.layerList.append(), 40.0, 40.0 * double(g % 10), 40.0 * double(g / 10));
        for (std::size_t s = 0; s < subgroupCount; ++s) {
            Data::PageLayer& subgroup = placed(group.layerList.append(), 0.3, 0.33 * double(s % 3), 0.33 * double(s / 3));
            for (std::size_t l = 0; l < leafCount; ++l) {
                Data::PageLayer& leaf = placed(subgroup.layerList.append(), 0.1, 0.1 * double(l), 0.1 * double(l));
                // Summing the indices shifts the cycle of kinds between neighbouring subgroups:
                // group 50, subgroup 4, leaf 3 gives 57, and 57 % 4 = 1 makes a star.
                fillLeaf(leaf, g + s + l);
            }
        }
    }
    return document;
}

struct Scene {
    std::shared_ptr<Graphics::Renderer::Context<Backend>> context =
        Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<Graphics::Solver::SolverController> solvers = std::make_shared<Graphics::Solver::SolverController>();
    std::unique_ptr<Data::Document> document = makeDocument();
    // Must stay declared after context and solvers: members are initialised in declaration order,
    // and this initialiser reads both.
    Tree tree{context, solvers};

    void build() {
        tree.insertNodes(document->pageList, Math::double4x4::identity());
        tree.reshapeDrawableSubtrees({{0}});
    }
};

void perLayer(benchmark::State& state, double layers) {
    // The inverted rate is time divided by layers, not layers per second: 20 ms for a pass of
    // 10,000 layers reads as 2 us.
    state.counters["per layer"] =
        benchmark::Counter(layers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildPageTree(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.build();
        benchmark::DoNotOptimize(&scene.tree.roots);
    }
    perLayer(state, double(layerCount));
}
BENCHMARK(BM_BuildPageTree)->Unit(benchmark::kMillisecond);

void BM_ModifyDeep(benchmark::State& state) {
    Scene scene;
    scene.build();
    // The layer and the index path given to modifyNode must name the same leaf, so these indices
    // and {0, 50, 4, 3} change together.
    Data::PageLayer& leaf = *scene.document->pageList[0]->layerList[50]->layerList[4]->layerList[3];
    for (auto _ : state) {
        scene.tree.modifyNode(leaf, {0, 50, 4, 3}, false);
        scene.tree.changes.clear();
    }
    perLayer(state, 1.0);
}
BENCHMARK(BM_ModifyDeep)->Unit(benchmark::kMicrosecond);

void BM_ReshapeBatch(benchmark::State& state) {
    Scene scene;
    scene.build();
    constexpr std::size_t edits = 1000;
    for (auto _ : state) {
        {
            // The inner block destroys the batch before the changes are cleared, and keeps the
            // work of its destructor inside the timing.
            Nodes::ReshapeBatch<Backend> batch(scene.tree);
            for (std::size_t i = 0; i < edits; ++i) {
                std::size_t const g = i % groupCount;
                // For i from 900 to 999 this wraps from 9 to 0, so those edits hit the leaves of i
                // = 0 to 99 again: 1,000 edits touch 900 distinct leaves.
                std::size_t const s = (i / groupCount) % subgroupCount;
                std::size_t const l = i % leafCount;
                Data::PageLayer& leaf = *scene.document->pageList[0]->layerList[g]->layerList[s]->layerList[l];
                scene.tree.modifyNode(leaf, {0, g, s, l}, false);
            }
        }
        scene.tree.changes.clear();
    }
    perLayer(state, double(edits));
}
BENCHMARK(BM_ReshapeBatch)->Unit(benchmark::kMillisecond);

} // namespace
