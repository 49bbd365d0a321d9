/*
 * Builds a plan as a mark and sweep over the surface store: the root's entries at this scale are
 * marked unused, analysis and then emission fill the plan, and entries still unused are erased.
 */
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

#include "TarvoCore/graphics/document/plan/PlanAnalysis.hpp"
#include "TarvoCore/graphics/document/plan/PlanEmission.hpp"

#include <iterator>

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
RenderPlan<Backend> buildRenderPlan(Renderer::Context<Backend>& context, Nodes::Node<Backend>& root,
                                    RenderPlanOptions const& options, SurfaceStore<Backend>& store) {
    RenderPlan<Backend> plan;
    plan.scale = options.scale;
    Foundation::Hash::Key const rootKey = root.key();
    // Must come before the analysis, which is given the store. Other scales keep their flags: a
    // plan at scale 2 leaves the entries of scale 1 alone.
    for (auto& [key, entry] : store.entries) {
        if (entry.owner == rootKey && key.scale == options.scale) {
            entry.used = false;
        }
    }

    Detail::Analysis<Backend> analysis(context, options, store, plan, rootKey);
    analysis.reserveFor(root);
    analysis.rasterise(root);
    analysis.run(root);
    Detail::Emission<Backend> emission(options, plan, analysis, root);
    emission.run();

    // Repeats the owner and scale test of the marking loop, because the flags of other entries say
    // nothing about this build.
    std::erase_if(store.entries, [&](auto const& item) {
        return item.second.owner == rootKey && item.first.scale == options.scale && !item.second.used;
    });
    plan.root = analysis.info(&root).surface;
    return plan;
}

template RenderPlan<Foundation::GPU::DefaultBackend>
buildRenderPlan<Foundation::GPU::DefaultBackend>(Renderer::Context<Foundation::GPU::DefaultBackend>&,
                                                 Nodes::Node<Foundation::GPU::DefaultBackend>&,
                                                 RenderPlanOptions const&,
                                                 SurfaceStore<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document::Plan
