// Executing a render plan: the GPU jobs that rasterise the nodes the plan
// lists, compose every surface pass by pass and, when tile targets are
// given, write the root surface into tile slots.
//
//   auto plan = Plan::buildRenderPlan(context, page, options, store);
//   Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Frame", true, 1}));
//   Plan::executeRenderPlan(context, solvers, plan, options, dispatcher, allocator, rasters);
//   dispatcher.commit();            // plan.surfaces[plan.root].texture holds the page
//
// In order: the attachment draws of the plan; the declaration of the frame's
// textures (PlanEncoder.hpp); shape rasters by three compute dispatches per
// shape atlas, path atlases through one shared coverage texture per atlas
// size, then every raster of its own (paths above 65536 segments through a
// "Path Coverage (stored)" texture); each surface with an area composed in
// plan order (the root into the tiles when tiles are used); last, the
// redrawn nodes marked clean. Every job goes into the dispatcher's "Parent
// Nodes" list; nothing waits for the GPU.
//
// Base tiles are used only with tiles, a plan cut `Above` and as many base
// tiles as tiles: each tile then starts from its base tile's pixels instead
// of transparent black.
//
// Failure contract: a raster, atlas or surface without a texture is not
// drawn and the passes that read it are skipped; a shape batch whose buffers
// cannot be made is not dispatched. Runs on the canvas queue; fails only for
// exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/plan/MaskStore.hpp"
#include "TarvoCore/graphics/document/plan/RasterCache.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/document/plan/TileCache.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"
#include "TarvoCore/shader/ShapeBatchRecords.hpp"

#include <vector>

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
void executeRenderPlan(Renderer::Context<Backend>& context, Solver::SolverController& controller,
                       RenderPlan<Backend>& plan, RenderPlanOptions const& options,
                       Renderer::Dispatcher<Backend>& dispatcher, Renderer::TransientAllocator<Backend>& allocator,
                       RasterCache<Backend>& rasterCache, std::vector<TileTarget<Backend>> const* tiles = nullptr,
                       MaskStore<Backend>* masks = nullptr,
                       std::vector<TileTarget<Backend>> const* baseTiles = nullptr);

namespace Detail {

// Appends one block record per 64 x 16 block of a raster of `size` placed at
// `placement`: rows y = 0, 16, ... below the height, and in each row columns
// x = 0, 64, ... below the width. Nothing for an empty size.
void appendShapeGroups(std::vector<Shader::ShapeRasterGroup>& groups, std::int32_t shape, int2 placement, int2 size);

} // namespace Detail

extern template void executeRenderPlan<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend>&, Solver::SolverController&,
    RenderPlan<Foundation::GPU::DefaultBackend>&, RenderPlanOptions const&,
    Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
    Renderer::TransientAllocator<Foundation::GPU::DefaultBackend>&, RasterCache<Foundation::GPU::DefaultBackend>&,
    std::vector<TileTarget<Foundation::GPU::DefaultBackend>> const*, MaskStore<Foundation::GPU::DefaultBackend>*,
    std::vector<TileTarget<Foundation::GPU::DefaultBackend>> const*);

} // namespace TarvoCore::Graphics::Document::Plan
