// A text dump of a render plan, one line per surface, pass, raster and
// capture, for tests and debugging. Items are a label, a colon and the
// value, joined by a comma and a blank; nodes print as their quoted names.
//
//   for (std::string const& line : Plan::dumpLines(plan)) std::clog << line << '\n';
//   // plan: root: 1, cut: None, surfaces: 2, rasters: 1, captures: 0
//   // surface 0: kind: Coverage, node: "Group", origin: 10 10, size: 20 20, fresh: 1, transient: 1, area: 0 0 20 20, ...
//   //   pass 0: kind: Shape, source: Shape "Box" @0 0 r0, rect: 0 0 20 20, alpha: 3, ...
//
// The same plan always gives the same lines. Never throws except for
// exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"

#include <string>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
[[nodiscard]] std::vector<std::string> dumpLines(RenderPlan<Backend> const& plan);

// The lines joined by line breaks.
template <typename Backend>
[[nodiscard]] std::string dump(RenderPlan<Backend> const& plan);

extern template std::vector<std::string> dumpLines<Foundation::GPU::DefaultBackend>(
    RenderPlan<Foundation::GPU::DefaultBackend> const&);
extern template std::string dump<Foundation::GPU::DefaultBackend>(RenderPlan<Foundation::GPU::DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Plan
