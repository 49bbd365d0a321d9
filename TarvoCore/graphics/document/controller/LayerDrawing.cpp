// Drawing page layers one at a time into surfaces of their own, for the
// layer queries, and undoing the queries' temporary node configuration once
// their GPU work has completed.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace TarvoCore::Graphics::Document {

// Shapes the layers again only where their present shape may not serve: after a query has changed
// nodes, or when a layer lies on a page that is not shown. A single such case reshapes all the
// paths.
template <typename Backend>
void DocumentController<Backend>::reshapePageLayersForDrawing(const IndexPathList& paths,
                                                              const Nodes::NodeUndoList<Backend>& undoList) {
    // The first index of a path picks its page. With pages {0} and {1} shown, the path {2, 0, 1}
    // is off the shown pages and {1, 4} is not. Empty paths do not count.
    const bool offShownPages = std::any_of(paths.begin(), paths.end(), [this](const IndexPath& path) {
        return !path.empty() && std::none_of(shownPagePaths.begin(), shownPagePaths.end(), [&path](const IndexPath& page) {
            return !page.empty() && page[0] == path[0];
        });
    });
    // Without a context or solvers nothing can be shaped; the draw then gives
    // default surfaces.
    if ((!undoList.empty() || offShownPages) && context.tryLock() && solverController.tryLock()) {
        pageTree.reshapeDrawableSubtrees(paths);
    }
}

// Starts a frame for both drawing and measuring layers. The order matters: background loads are
// waited for, then settled, and only then are the uploads flushed into this dispatcher, ahead of
// the layers' own work.
template <typename Backend>
void DocumentController<Backend>::beginLayerDrawing(Renderer::Dispatcher<Backend>& dispatcher) {
    frameCounters.render = {};
    // The images being decoded in the background are drawn complete: the
    // wait tells the pool this thread is blocked, so the loads get workers.
    for (auto& [uri, record] : includeImageRecords) {
        if (record.loading && record.load.valid()) {
            const Foundation::Concurrency::BlockingScope blocked;
            record.load.wait();
        }
    }
    (void)settleIncludeImageLoads();
    flushImageUploads(dispatcher);
    if (instancePool) {
        // With the frame advanced, each instance from before counts as older and may be evicted by
        // endFrame, unless this draw places it again.
        ++instancePool->frame;
        instancePool->rendersThisFrame = 0;
    }
}

// Gives one entry per path, in the order of the paths. An entry stays default when its path has no
// node or its root got no texture, so callers can match results by index.
template <typename Backend>
auto DocumentController<Backend>::drawLayerSurfaces(const IndexPathList& paths, double scale,
                                                    Renderer::Dispatcher<Backend>& dispatcher,
                                                    std::vector<std::optional<Plan::UnmadeSurface>>* unmade)
    -> Surfaces {
    Surfaces surfaces(paths.size());
    if (unmade != nullptr) {
        unmade->assign(paths.size(), std::nullopt);
    }
    // Both pointers are held until the end of the call, so neither object can go away between two
    // layers.
    const std::shared_ptr<Context> renderContext = context.tryLock();
    const std::shared_ptr<Solver::SolverController> solvers = solverController.tryLock();
    if (!renderContext || !solvers) {
        return surfaces;
    }
    beginLayerDrawing(dispatcher);

    // A store of its own, so that the surfaces kept for frames stay as they are.
    Plan::SurfaceStore<Backend> store;
    store.entries.max_load_factor(1.0f);
    Plan::RenderPlanOptions options = renderOptions;
    options.scale = scale;
    options.redrawAttachments = false;
    options.clearRedraws = false;
    options.mipmapPages = false;
    const RenderEnvironment<Backend> environment{renderContext, &dispatcher, &transientAllocator, options};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Node* node = pageTree.nodeAt(paths[i]);
        if (node == nullptr) {
            continue;
        }
        // A plan draws its root whatever the root's own visibility: a hidden
        // layer (not forced visible by the query) draws nothing.
        if (!node->compositing.visible) {
            // A hidden layer's entry names its node but has no texture.
            surfaces[i].node = node;
            continue;
        }
        // The included documents under the layer, rendered into their instances.
        if (instancePool) {
            // Must come before the plan is built, since it puts the instance textures on the
            // includes the plan will meet.
            instancePool->prepare(*node, scale, std::nullopt, environment);
        }
        // Times only the building of the plan, not the instances rendered before it or the
        // execution after it.
        const auto start = std::chrono::steady_clock::now();
        Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(*renderContext, *node, options, store);
        frameCounters.render.planSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frameCounters.render.planSurfaces += plan.surfaces.size();
        for (const auto& surface : plan.surfaces) {
            frameCounters.render.planPasses += surface.passes.size();
        }
        Plan::executeRenderPlan(*renderContext, *solvers, plan, options, dispatcher, transientAllocator, rasterCache);
        frameCounters.render.masksMade += plan.masksMade;
        frameCounters.render.masksReused += plan.masksReused;
        // The index check also covers a plan without surfaces, and the texture check a root that
        // could not be made.
        if (plan.root < plan.surfaces.size() && plan.surfaces[plan.root].texture) {
            const auto& output = plan.surfaces[plan.root];
            surfaces[i] = {node, output.texture, output.origin, scale};
        }
        // Only the first surface that could not be made is reported for a layer.
        if (unmade != nullptr && !plan.unmadeSurfaces.empty()) {
            (*unmade)[i] = plan.unmadeSurfaces.front();
        }
    }
    if (instancePool) {
        // Runs once, after the last layer. The statistics are read after the eviction, so they
        // count what is kept.
        instancePool->endFrame(Detail::includeMemoryBudget(renderContext->device.recommendedMaxWorkingSetSize()));
        frameCounters.render.instancePoolStatistics = instancePool->statistics().words();
    }
    transientAllocator.endFrame();
    const Renderer::TransientStatistics& figures = transientAllocator.statistics();
    frameCounters.render.transientHeapBytes = figures.heapBytes;
    frameCounters.render.transientPeakBytes = figures.peakBytes;
    frameCounters.render.transientDeclaredBytes = figures.declaredBytes;
    return surfaces;
}

// Undoes the node changes of the queries queued in pendingRestores. The queries leave this to a
// later call because their GPU work is still to run when they return.
template <typename Backend>
void DocumentController<Backend>::restoreLayerQueries() {
    // Takes the whole list out first, so that the member is empty while the restores run and the
    // loop does not walk a vector that could grow.
    std::vector<PendingRestore> restores = std::exchange(pendingRestores, {});
    for (PendingRestore& restore : restores) {
        Tree& tree = *restore.tree;
        const IndexPathList touched = undo(restore.undoList, tree);
        // The undo above happens in any case; only the reshaping needs the context and the
        // solvers.
        if (!touched.empty() && context.tryLock() && solverController.tryLock()) {
            tree.reshapeDrawableAlongPaths(touched);
        }
        ++tree.changeCount;
        // The trees are told apart by address. The page tree hands over its shown pages and any
        // other tree an empty list; the drawables under each root that comes back are cleaned up.
        const IndexPathList released =
            &tree == &pageTree ? tree.inverseRootPaths(shownPagePaths) : tree.inverseRootPaths({});
        for (const IndexPath& root : released) {
            tree.cleanupDrawableSubtree(root);
        }
    }
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
template void DefaultController::reshapePageLayersForDrawing(const IndexPathList&,
                                                             const Nodes::NodeUndoList<Foundation::GPU::DefaultBackend>&);
template DefaultController::Surfaces
DefaultController::drawLayerSurfaces(const IndexPathList&, double, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
                                     std::vector<std::optional<Plan::UnmadeSurface>>*);
template void DefaultController::restoreLayerQueries();
// measureLayerSurfaces calls this from another source file, so it needs an instantiation of its
// own.
template void DefaultController::beginLayerDrawing(Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document
