// Where a plan source is read in the texture behind it: target pixel p reads
// texel p - offset; a raster source lies at its placement within the texture
// (an atlas slot or a texture of its own) over its area's size.
//
//   Plan::Detail::SourceWindow w = Plan::Detail::sourceWindowOf(plan, pass.coverage);
//   // texel = p - w.offset, inside [w.placement, w.placement + w.size) for a raster
//
// Pure; never throws.
#pragma once

#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

namespace TarvoCore::Graphics::Document::Plan::Detail {

struct SourceWindow {
    int2 offset{};
    int2 placement{};
    // Zero for sources that are not rasters.
    int2 size{};
};

template <typename Backend>
[[nodiscard]] SourceWindow sourceWindowOf(RenderPlan<Backend> const& plan, Source<Backend> const& source) noexcept {
    SourceWindow window;
    window.offset = source.offset;
    if ((source.kind == SourceKind::Shape || source.kind == SourceKind::NodeRaster) &&
        source.raster < plan.rasters.size()) {
        Raster<Backend> const& raster = plan.rasters[source.raster];
        window.offset = subtractSaturated(addSaturated(raster.readOrigin, source.offset), raster.placement);
        window.placement = raster.placement;
        window.size = raster.area.size();
    }
    return window;
}

} // namespace TarvoCore::Graphics::Document::Plan::Detail
