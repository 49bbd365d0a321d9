// The instance pool over a page of 100 include layers of one 4 x 4
// document (an opaque red square) at 10 sub-pixel placements, drawn at 3
// scales per frame.
//
// - FirstFrame: prepare at the three scales and endFrame with every
//   instance missing (the pool's instances emptied before each frame): 30
//   plans built. Counters: instances and their bytes.
// - SteadyFrame: the same frame with every instance present: collection,
//   lookups and placements only.
// - PlanPeer: building, executing and waiting for the plan of the included
//   page once at one scale, the unit of work a missing instance costs; FirstFrame / (30 × PlanPeer)
//   is the pool's overhead factor, SteadyFrame / PlanPeer says how far a
//   steady frame stays below drawing one instance.
// - Acquire: 1,000 acquireScene calls of one URI (a shared scene); peer
//   LoadPeer, one load of the document from its file, which each acquire
//   saves.
//
// Frames commit their command buffer and wait for it.

#include "bench/common/ControllerWiring.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include "graphics/document/controller/IncludeTestSupport.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace TarvoTest::Includes;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Message = TarvoCore::Graphics::Message;
namespace Solver = TarvoCore::Graphics::Solver;
namespace Plan = TarvoCore::Graphics::Document::Plan;
using Pool = Document::InstancePool<Backend>;

constexpr double scales[] = {1.0, 2.0, 0.5};

// A folder holding leaf.tarvo, removed at exit.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-includes-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
            std::ofstream(path / "leaf.tarvo", std::ios::binary) << textOf(smallDocument());
        }
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Scene : TarvoBench::ControllerWiring<Backend> {
    Folder folder;
    Document::DocumentController<Backend> root;
    std::shared_ptr<Pool> pool = root.instancePool;
    Backend::CommandQueue queue = context->device.makeCommandQueue({"Includes", 16});
    Renderer::TransientAllocator<Backend> transients{true};

    Scene() {
        wire(root);
        root.instancePool = pool;
        Data::Document host;
        host.size = {400.0, 400.0};
        Data::Page& page = host.pageList.append();
        for (int i = 0; i < 100; ++i) {
            const double x = 40.0 * (i % 10) + 0.1 * (i % 10);
            page.layerList.append(includeLayer("leaf.tarvo", x, 40.0 * (i / 10), 4.0));
        }
        root.documentURI = Locator::URIFromFileSystemPath((folder.path / "host.tarvo").string());
        root.setDocument(std::move(host));
        Locator::IndexPathList pages;
        pages.push_back({0});
        root.showPages(pages);
    }

    // One frame of the pool: the instances drawn on the GPU and waited for.
    void frame() {
        ++pool->frame;
        pool->rendersThisFrame = 0;
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        Document::RenderEnvironment<Backend> environment;
        environment.context = context;
        environment.dispatcher = &dispatcher;
        environment.allocator = &transients;
        for (const double scale : scales) {
            pool->prepare(*root.pageTree.nodeAt({0}), scale, std::nullopt, environment);
        }
        pool->endFrame(Document::Detail::includeMemoryBudget(context->device.recommendedMaxWorkingSetSize()));
        dispatcher.commit();
        dispatcher.commandBuffer.waitUntilCompleted();
        transients.endFrame();
    }
};

[[nodiscard]] Scene& shared() {
    static Scene scene;
    return scene;
}

void report(benchmark::State& state, const Pool& pool) {
    const Document::InstanceStatistics figures = pool.statistics();
    state.counters["instances"] = static_cast<double>(figures.instances);
    state.counters["instanceBytes"] = static_cast<double>(figures.instanceBytes);
}

void BM_IncludesFirstFrame(benchmark::State& state) {
    Scene& scene = shared();
    for (auto _ : state) {
        scene.pool->instances.clear();
        scene.frame();
    }
    report(state, *scene.pool);
}
BENCHMARK(BM_IncludesFirstFrame)->Unit(benchmark::kMillisecond);

void BM_IncludesSteadyFrame(benchmark::State& state) {
    Scene& scene = shared();
    scene.frame();
    for (auto _ : state) {
        scene.frame();
    }
    report(state, *scene.pool);
}
BENCHMARK(BM_IncludesSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_IncludesPlanPeer(benchmark::State& state) {
    Scene& scene = shared();
    const auto includes = scene.root.includeAttachments();
    auto* leaf = includes.empty() ? nullptr : Pool::sceneOf({nullptr, Document::IncludeStatus::ok, {},
                                                             includes[0]->acquiredScene()});
    if (leaf == nullptr || leaf->pageNode() == nullptr) {
        state.SkipWithError("no scene");
        return;
    }
    Plan::RenderPlanOptions options;
    for (auto _ : state) {
        Renderer::Dispatcher<Backend> dispatcher(scene.queue.makeCommandBuffer());
        auto plan = Plan::buildRenderPlan(*scene.context, *leaf->pageNode(), options, leaf->controller->surfaceStore);
        Plan::executeRenderPlan(*scene.context, *leaf->solverController, plan, options, dispatcher, scene.transients,
                                leaf->controller->rasterCache);
        dispatcher.commit();
        dispatcher.commandBuffer.waitUntilCompleted();
        scene.transients.endFrame();
    }
}
BENCHMARK(BM_IncludesPlanPeer)->Unit(benchmark::kMicrosecond);

void BM_IncludesAcquire(benchmark::State& state) {
    Scene& scene = shared();
    const Locator::URI uri = Locator::URIFromFileSystemPath((scene.folder.path / "leaf.tarvo").string());
    const Document::IncludeEnvironment<Backend> environment = scene.root.sceneEnvironment();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            auto acquired = scene.pool->acquireScene(uri, {}, {}, environment, std::nullopt);
            benchmark::DoNotOptimize(acquired.reference);
        }
    }
}
BENCHMARK(BM_IncludesAcquire)->Unit(benchmark::kMicrosecond);

void BM_IncludesLoadPeer(benchmark::State& state) {
    Scene& scene = shared();
    const Locator::URI uri = Locator::URIFromFileSystemPath((scene.folder.path / "leaf.tarvo").string());
    for (auto _ : state) {
        auto loaded = Document::Detail::loadTarvoDocument(uri);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_IncludesLoadPeer)->Unit(benchmark::kMicrosecond);

} // namespace
