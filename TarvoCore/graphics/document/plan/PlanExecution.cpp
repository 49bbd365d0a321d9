// Executing a render plan: attachment draws, the frame's textures, rasters,
// every surface composed pass by pass (the root into tile slots when tiles
// are used), mipmaps and the clean marks of the redrawn nodes.

#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"

#include "TarvoCore/graphics/document/nodes/InfoLabel.hpp"
#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

namespace TarvoCore::Graphics::Document::Plan {

namespace Detail {

namespace Common = Foundation::GPU::Common;

namespace {

// Turns the passes of each surface into a list of compose draws and queues them as render jobs.
// executeRenderPlan drives an Encoder through a fixed sequence, and composeDrawsOf builds the
// draws for both ways of writing a surface: the call operator renders into the surface's own
// texture, while drawTiles cuts the same draws up among tile slots. Nothing is encoded at once:
// the jobs own their draw lists but hold the context by pointer, so the context must stay alive
// until they have run.
constexpr std::uint32_t clearCompositing = 0;

template <typename Backend>
using DrawList = std::vector<Renderer::ComposeDraw<Backend>>;

// A draw that clears a rectangle of a coverage or colour surface.
template <typename Backend>
[[nodiscard]] Renderer::ComposeDraw<Backend> clearingDraw(SurfaceKind kind, TargetRect const& rect) {
    Renderer::ComposeDraw<Backend> draw;
    draw.kind = kind == SurfaceKind::Coverage ? 1u : 0u;
    draw.rect = Renderer::PixelRect{rect.origin(), rect.size()};
    draw.alpha = clearCompositing;
    return draw;
}

[[nodiscard]] Common::ScissorRect scissorOf(int2 origin, int2 size) noexcept {
    // Negative values become 0 before the cast; -8 would otherwise wrap to 4294967288.
    auto const clamp = [](std::int32_t v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
    return Common::ScissorRect{clamp(origin[0]), clamp(origin[1]), clamp(size[0]), clamp(size[1])};
}

// Whether execution can read a source: its raster, attachment texture or
// surface texture exists.
template <typename Backend>
[[nodiscard]] bool available(RenderPlan<Backend> const& plan, Source<Backend> const& source) {
    // Indices are checked against their list before use, so an index out of range counts as
    // unavailable. Kinds not listed here have no texture tested and do not hold a pass back.
    switch (source.kind) {
    case SourceKind::Shape:
    case SourceKind::NodeRaster:
        return source.raster < plan.rasters.size() && plan.rasters[source.raster].texture;
    case SourceKind::NodeTexture:
        return source.node && source.node->attachment && source.node->attachment->colorTexture();
    case SourceKind::Surface:
        return source.surface < plan.surfaces.size() && plan.surfaces[source.surface].texture;
    default:
        return true;
    }
}

// Lets composeDrawsOf compile with an encoder that has no encodeBatch; the call is then left out
// at compile time.
template <typename Encoder>
concept BatchesFields = requires(Encoder& encoder, Index surface) { encoder.encodeBatch(surface); };

} // namespace

// The compose draws of a surface's passes, after its field batch.
template <typename Backend>
void composeDrawsOf(Encoder<Backend>& encoder, RenderPlan<Backend>& plan, Index s,
                    std::vector<std::vector<typename Encoder<Backend>::Field>> const& fields, DrawList<Backend>& draws) {
    // Runs before the loop, so the batch of the surface is encoded ahead of the draws built from
    // its passes.
    if constexpr (BatchesFields<Encoder<Backend>>) {
        encoder.encodeBatch(s);
    }
    Surface<Backend> const& surface = plan.surfaces[s];
    for (std::size_t i = 0; i < surface.passes.size(); ++i) {
        Pass<Backend> const& pass = surface.passes[i];
        // Drops only this pass; the others are still drawn. The index i keeps counting dropped
        // passes, which keeps fields[s][i] matched to passes[i].
        if (!available(plan, pass.source) || !available(plan, pass.coverage)) {
            continue;
        }
        Renderer::ComposeDraw<Backend> draw = encoder.drawOf(pass, surface.origin);
        if (draw.kind == 3 && draw.resources && s < fields.size() && i < fields[s].size()) {
            // Called before the draw is appended, so anything it adds to the list comes ahead of
            // the draw that depends on it.
            encoder.encodePrePasses(s, fields[s][i], draw, draws, surface);
        }
        draws.push_back(std::move(draw));
    }
}

// Redraws only the surface's area unless the surface is transient or the area covers it entirely.
// The area is measured in the texture's own pixels: it is compared with a zero origin and the
// surface size, apart from surface.origin.
template <typename Backend>
void Encoder<Backend>::operator()(Index s) {
    Surface<Backend> const& surface = plan.surfaces[s];
    if (!dispatcher || !surface.texture) {
        return;
    }
    // For example, a 256 x 256 surface with a 64 x 64 area at (32, 0) is not whole, so that
    // rectangle is cleared by a draw and the scissor protects the rest.
    bool const whole = surface.transient || (surface.area.origin() == int2{} && surface.area.size() == surface.size);
    DrawList<Backend> draws;
    if (!whole) {
        // Must be the first draw: passes blend over what is there, and pixels from the last frame
        // would show through.
        draws.push_back(clearingDraw<Backend>(surface.kind, surface.area));
    }
    // Called before the inserter is requested, so jobs queued while the draws are built precede
    // the pass that composes them.
    composeDrawsOf(*this, plan, s, fields, draws);

    std::string const name = surface.node ? surface.node->name() : std::string();
    Renderer::RenderJobInserter<Backend> const inserter =
        dispatcher->parentNodes.renderJobInserter(Renderer::makeComposeRenderPassDescriptor<Backend>(surface.texture, whole));
    inserter.add([context = &context, draws = std::move(draws), scissor = scissorOf(surface.area.origin(), surface.area.size()),
                  label = Utility::infoLabel("Compose Surface", name)](typename Backend::RenderCommandEncoder const& encoder) {
        encoder.pushDebugGroup(label);
        encoder.setScissorRect(scissor);
        Renderer::encodeComposeDraws(*context, encoder, std::span<Renderer::ComposeDraw<Backend> const>(draws));
        encoder.popDebugGroup();
    });
    // Queued after the compose job, because the smaller levels are made from the pixels it writes.
    if (surface.rebuildMipmaps && surface.texture.mipmapLevelCount() > 1) {
        dispatcher->parentNodes.addBlit(
            [texture = surface.texture](typename Backend::BlitCommandEncoder const& encoder) { encoder.generateMipmaps(texture); });
    }
}

// Builds the root's draws once, then groups the tiles by the texture they live in and gives each
// texture one render pass. Each tile receives copies of the draws that touch it, clipped to the
// tile and moved to its slot. The surface's own texture is not used, so the root may have none.
template <typename Backend>
void Encoder<Backend>::drawTiles(Index s) {
    if (!dispatcher || !tiles) {
        return;
    }
    Surface<Backend> const& surface = plan.surfaces[s];
    DrawList<Backend> draws;
    composeDrawsOf(*this, plan, s, fields, draws);

    struct Copy {
        Texture source{};
        int2 sourceOrigin{};
        Texture destination{};
        int2 destinationOrigin{};
        int2 size{};
    };
    struct TileDraws {
        // Index of the tile's first draw in the page's list; its range ends where the next tile's
        // begins, or at the end of the list for the last tile.
        std::size_t first = 0;
        Common::ScissorRect scissor{};
    };
    std::vector<std::size_t> remaining(tiles->size());
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        remaining[i] = i;
    }
    std::string const name = surface.node ? surface.node->name() : std::string();
    // Each round takes the page of the first remaining tile and every other tile on it. With pages
    // A, B, A the first round handles tiles 0 and 2, the second tile 1.
    while (!remaining.empty()) {
        Texture const page = (*tiles)[remaining.front()].texture;
        std::vector<Copy> copies;
        std::vector<TileDraws> pageTiles;
        DrawList<Backend> pageDraws;
        std::vector<std::size_t> rest;
        for (std::size_t index : remaining) {
            TileTarget<Backend> const& tile = (*tiles)[index];
            if (!(tile.texture == page)) {
                rest.push_back(index);
                continue;
            }
            int2 const size = tile.rect.size();
            // Recorded before the clearing draw is added, so that the clear falls into this tile's
            // range and under its scissor.
            pageTiles.push_back(TileDraws{pageDraws.size(), scissorOf(tile.origin, size)});
            // Base tiles pair with tiles by index in the full list, which is why indices rather
            // than tiles are carried from round to round.
            TileTarget<Backend> const* base = baseTiles && index < baseTiles->size() ? &(*baseTiles)[index] : nullptr;
            if (base && base->texture) {
                // A tile with a base gets no clearing draw, which would wipe out the copied
                // pixels.
                copies.push_back(Copy{base->texture, base->origin, tile.texture, tile.origin, size});
            } else {
                pageDraws.push_back(clearingDraw<Backend>(SurfaceKind::Color, TargetRect::of(tile.origin, size)));
            }
            int2 const offset = subtractSaturated(tile.rect.origin(), surface.origin);
            TargetRect const window = TargetRect::of(offset, size);
            // Difference between surface and page coordinates. With the surface origin at (0, 0),
            // a tile at (512, 256) and its slot at (256, 0), the shift is (256, 256), and a pixel
            // at (600, 300) lands at (344, 44).
            int2 const shift = subtractSaturated(offset, tile.origin);
            for (Renderer::ComposeDraw<Backend> const& draw : draws) {
                if (draw.rect.size[0] <= 0 || draw.rect.size[1] <= 0) {
                    continue;
                }
                TargetRect const overlap = TargetRect::of(draw.rect.origin, draw.rect.size).intersected(window);
                if (overlap.empty()) {
                    continue;
                }
                Renderer::ComposeDraw<Backend> moved = Renderer::movedComposeDraw(draw, shift);
                // The moved draw gets only the part inside this tile. A draw that crosses a tile
                // border is thus copied into each tile with its own piece.
                moved.rect = Renderer::PixelRect{subtractSaturated(overlap.origin(), shift), overlap.size()};
                pageDraws.push_back(std::move(moved));
            }
        }
        // Must come before the check for an empty page: skipping that page without shrinking the
        // list would repeat the same round forever.
        remaining = std::move(rest);
        if (!page) {
            continue;
        }
        if (!copies.empty()) {
            // Queued ahead of the page's render pass, since the draws blend over the copied base
            // pixels.
            dispatcher->parentNodes.addBlit([copies = std::move(copies)](typename Backend::BlitCommandEncoder const& encoder) {
                for (Copy const& copy : copies) {
                    auto const u = [](std::int32_t v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
                    encoder.copyTexture(copy.source, {u(copy.sourceOrigin[0]), u(copy.sourceOrigin[1]), 0},
                                        {u(copy.size[0]), u(copy.size[1]), 1}, 0, 0, copy.destination,
                                        {u(copy.destinationOrigin[0]), u(copy.destinationOrigin[1]), 0}, 0, 0);
                }
            });
        }
        // Passes false, as for a partly redrawn surface: the page already holds the base copies
        // and may hold slots that are not in this list.
        Renderer::RenderJobInserter<Backend> const inserter =
            dispatcher->parentNodes.renderJobInserter(Renderer::makeComposeRenderPassDescriptor<Backend>(page, false));
        inserter.add([context = &context, draws = std::move(pageDraws), pageTiles = std::move(pageTiles),
                      label = Utility::infoLabel("Compose Tiles", name)](typename Backend::RenderCommandEncoder const& encoder) {
            encoder.pushDebugGroup(label);
            for (std::size_t t = 0; t < pageTiles.size(); ++t) {
                std::size_t const first = pageTiles[t].first;
                std::size_t const end = t + 1 < pageTiles.size() ? pageTiles[t + 1].first : draws.size();
                // Set anew for each tile so that its draws cannot reach into neighbouring slots of
                // the page.
                encoder.setScissorRect(pageTiles[t].scissor);
                Renderer::encodeComposeDraws(*context, encoder,
                                             std::span<Renderer::ComposeDraw<Backend> const>(draws.data() + first, end - first));
            }
            encoder.popDebugGroup();
        });
    }
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// Needed because the bodies are in this source file; another backend would need its own two
// instantiations.
template void Encoder<DefaultBackend>::operator()(Index);
template void Encoder<DefaultBackend>::drawTiles(Index);

} // namespace Detail

template <typename Backend>
void executeRenderPlan(Renderer::Context<Backend>& context, Solver::SolverController& controller,
                       RenderPlan<Backend>& plan, RenderPlanOptions const& options,
                       Renderer::Dispatcher<Backend>& dispatcher, Renderer::TransientAllocator<Backend>& allocator,
                       RasterCache<Backend>& rasterCache, std::vector<TileTarget<Backend>> const* tiles,
                       MaskStore<Backend>* masks, std::vector<TileTarget<Backend>> const* baseTiles) {
    // Comes first because passes can read an attachment's colour texture, and available() tests
    // that it exists.
    for (Nodes::Node<Backend>* node : plan.attachmentDraws) {
        if (node && node->attachment) {
            node->attachment->draw(*node, options.redrawAttachments, dispatcher);
        }
    }
    // An empty tile list counts as none, and the root is then composed into its own texture.
    bool const useTiles = tiles && !tiles->empty();
    // The equal sizes matter because drawTiles pairs both lists by index.
    bool const useBase = useTiles && baseTiles && plan.cut == PlanCut::Above && baseTiles->size() == tiles->size();

    Detail::Encoder<Backend> encoder(context, plan, options, masks, &allocator, &dispatcher);
    encoder.rasterCache = &rasterCache;
    encoder.tiles = useTiles ? tiles : nullptr;
    encoder.baseTiles = useBase ? baseTiles : nullptr;
    // Must precede the rasters and surfaces: both skip anything whose texture is still missing.
    encoder.declare();
    encoder.drawRasters(controller);
    // Plan order has to place a surface before those that read it. The availability check sees
    // only that a texture exists, not whether it has been drawn yet.
    for (Index s = 0; s < plan.surfaces.size(); ++s) {
        if (!plan.surfaces[s].hasArea) {
            continue;
        }
        if (s == plan.root && useTiles) {
            encoder.drawTiles(s);
        } else if (plan.surfaces[s].texture) {
            encoder(s);
        }
    }
    // Done last, once the jobs above have been queued; the marks do not wait for the GPU to
    // finish.
    for (Nodes::Node<Backend>* node : plan.redrawn) {
        if (!node) {
            continue;
        }
        node->set(Nodes::NodeFlag::changed, false);
        if (node->attachment) {
            node->attachment->clearRedraw();
        }
    }
}

// Matches the extern template declaration in the header, which keeps including files from
// instantiating the function themselves.
template void executeRenderPlan<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend>&, Solver::SolverController&,
    RenderPlan<Foundation::GPU::DefaultBackend>&, RenderPlanOptions const&,
    Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
    Renderer::TransientAllocator<Foundation::GPU::DefaultBackend>&, RasterCache<Foundation::GPU::DefaultBackend>&,
    std::vector<TileTarget<Foundation::GPU::DefaultBackend>> const*, MaskStore<Foundation::GPU::DefaultBackend>*,
    std::vector<TileTarget<Foundation::GPU::DefaultBackend>> const*);

} // namespace TarvoCore::Graphics::Document::Plan
