// Measuring page layers as drawLayerSurfaces would draw them: each layer's
// plan is built with an empty target, which makes no texture for the root
// and gives its passes nothing to cover, and is never executed, so the
// root surface's size and origin (the layer's box with what its effects
// reach) come without a pixel of the layer being drawn.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"

#include <utility>

namespace TarvoCore::Graphics::Document {

template <typename Backend>
std::vector<Detail::MeasuredSurface>
DocumentController<Backend>::measureLayerSurfaces(const IndexPathList& paths, double scale,
                                                  Renderer::Dispatcher<Backend>& dispatcher,
                                                  std::vector<std::optional<Plan::UnmadeSurface>>* unmade) {
    std::vector<Detail::MeasuredSurface> measured(paths.size());
    if (unmade != nullptr) {
        unmade->assign(paths.size(), std::nullopt);
    }
    const std::shared_ptr<Context> renderContext = context.tryLock();
    const std::shared_ptr<Solver::SolverController> solvers = solverController.tryLock();
    if (!renderContext || !solvers) {
        return measured;
    }
    beginLayerDrawing(dispatcher);

    Plan::SurfaceStore<Backend> store;
    store.entries.max_load_factor(1.0f);
    Plan::RenderPlanOptions options = renderOptions;
    options.scale = scale;
    options.redrawAttachments = false;
    options.clearRedraws = false;
    options.mipmapPages = false;
    const RenderEnvironment<Backend> environment{renderContext, &dispatcher, &transientAllocator, options};
    // Nothing of the root is drawn: it gets no texture, and nothing of it is
    // covered.
    Plan::RenderPlanOptions measuring = options;
    measuring.target = Plan::TargetRect{};
    const std::int64_t limit = Plan::Detail::texture2DLimit(renderContext->device);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Node* node = pageTree.nodeAt(paths[i]);
        if (node == nullptr) {
            continue;
        }
        measured[i].hasNode = true;
        if (!node->compositing.visible) {
            continue;
        }
        // The included documents' instances place them, so they are rendered
        // as a draw renders them, and kept for it.
        if (instancePool) {
            instancePool->prepare(*node, scale, std::nullopt, environment);
        }
        Plan::RenderPlan<Backend> plan = Plan::buildRenderPlan(*renderContext, *node, measuring, store);
        std::optional<Plan::UnmadeSurface> first;
        if (!plan.unmadeSurfaces.empty()) {
            first = plan.unmadeSurfaces.front();
        }
        if (plan.root < plan.surfaces.size()) {
            const Plan::Surface<Backend>& root = plan.surfaces[plan.root];
            // A draw cannot make a root beyond the device's largest side (nor
            // a row past its one-dimensional limit): it lists it after the
            // surfaces inside it and draws nothing.
            const bool oversized = root.size[0] > limit || root.size[1] > limit;
            if (oversized || !Plan::Detail::withinLimits(renderContext->device, root.size)) {
                if (!first) {
                    first = Plan::UnmadeSurface{.nodeName = std::string(node->name()),
                                                .size = root.size,
                                                .limit = limit,
                                                .allocationFailed = !oversized};
                }
            } else {
                measured[i].drawn = true;
                measured[i].size = root.size;
                measured[i].origin = root.origin;
                measured[i].scale = scale;
            }
        }
        if (unmade != nullptr) {
            (*unmade)[i] = std::move(first);
        }
    }
    if (instancePool) {
        instancePool->endFrame(Detail::includeMemoryBudget(renderContext->device.recommendedMaxWorkingSetSize()));
    }
    transientAllocator.endFrame();
    return measured;
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
template std::vector<Detail::MeasuredSurface>
DefaultController::measureLayerSurfaces(const IndexPathList&, double, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
                                        std::vector<std::optional<Plan::UnmadeSurface>>*);

} // namespace TarvoCore::Graphics::Document
