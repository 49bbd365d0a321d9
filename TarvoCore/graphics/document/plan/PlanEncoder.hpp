// The part of the plan executor that decides which texture every raster,
// atlas and surface of a plan uses, and turns passes into compose draws.
//
//   Plan::Detail::Encoder<Backend> encoder(context, plan, options, &masks);
//   encoder.packAtlases({0, 2, 5}, /*shapes*/ false);   // shelf packing, placements set
//   auto draw = encoder.drawOf(plan.surfaces[k].passes[i], plan.surfaces[k].origin);
//   auto descriptor = Plan::Detail::textureDescriptor("Shape Rasters", SurfaceKind::Coverage, {4096, 800},
//                                                     context.pixelFormats, true);
//
// Atlases are packed on shelves, tallest raster first, 4096 wide (raised to
// the widest raster, at most 16384); a raster wider or taller than 16384 is
// never packed. drawOf fills the renderer's compose draw from the pass: the
// kind, rectangle, textures and their offsets (rasters read at their
// placement), the image-fit texture transform of image includes, the
// compositing values and the material data of material passes (at most 4096
// corners uploaded, in a buffer labelled "Material Corners").
//
// declare: the labels are the node's name and " Mask" (a new mask) or
// " Raster" (a raster of its own), "Shape Rasters" and "Path Rasters"
// (atlases), and the node's name (a transient surface). Masks are reused
// only for path layers whose key the store keeps, with the same raster
// hash, local matrix, origin and size.
//
// Never throws except for exhausted memory; a texture or buffer that cannot
// be made leaves its binding empty. Runs on the canvas queue.
#pragma once

#include "TarvoCore/graphics/document/nodes/ImageIncludeDrawing.hpp"
#include "TarvoCore/graphics/document/plan/MaskStore.hpp"
#include "TarvoCore/graphics/document/plan/RasterCache.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/document/plan/TileCache.hpp"
#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/MaterialField.hpp"
#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan::Detail {

// The most material corners a compose draw uploads.
inline constexpr std::size_t materialCornerLimit = 4096;

template <typename Backend>
struct Atlas {
    int2 size{};
    std::vector<Index> rasters{};
    // The transient allocator's handle of its texture, or none.
    std::uint64_t allocation = none;
    typename Backend::Texture texture{};
    bool shapes = false;
};

// How an image of a texture size fills a node of a pixel size: texture
// coordinates are the node's unit coordinates times `scale` plus `offset`.
using ImageFit = Nodes::Detail::ImageFitPlacement;

// The nodes' image-fit rule (`Nodes::Detail::imageFit`) for a node and its
// texture: Cover scales the size ratio by its larger component, Contain by its
// smaller, Native keeps it, each centred; Fill, Custom, equal sizes and sizes
// below 1 fill the node.
[[nodiscard]] ImageFit imageFitOf(Enum::ImageFit fit, Foundation::Math::double2 nodeSize,
                                  Foundation::Math::double2 textureSize) noexcept;

// A 2D private texture of one level for a plan surface kind, usable as a
// render target and for shader reads (and writes when `writable`).
[[nodiscard]] Foundation::GPU::Common::TextureDescriptor textureDescriptor(std::string label, SurfaceKind kind,
                                                                           int2 size,
                                                                           Renderer::PixelFormats const& formats,
                                                                           bool writable);

template <typename Backend>
class Encoder {
public:
    using Node = Nodes::Node<Backend>;
    using Texture = typename Backend::Texture;

    // One per pass of a surface: the material field the pass needs, the
    // handles of its own transient textures and its seed jobs in the
    // surface's field batch (none when absent).
    struct Field {
        Renderer::MaterialFieldLayout layout{};
        Renderer::MaterialFieldHandles handles{};
        bool declared = false;
        Index boundaryJob = none;
        Index outlineJob = none;
        Index endsJob = none;
        Index closeEndsJob = none;
    };

    Encoder(Renderer::Context<Backend>& context, RenderPlan<Backend>& plan, RenderPlanOptions const& options,
            MaskStore<Backend>* masks = nullptr, Renderer::TransientAllocator<Backend>* allocator = nullptr,
            Renderer::Dispatcher<Backend>* dispatcher = nullptr);

    // Decides the texture of every raster, atlas and transient surface:
    // stored masks reused (or made and stored), atlases packed, and the
    // frame's transient textures declared to the allocator in order of use,
    // compiled and handed out. Call once, right after making the encoder.
    void declare();

    // Packs the rasters onto shelves of atlases appended to `atlases` and
    // sets each packed raster's placement.
    void packAtlases(std::vector<Index> rasters, bool shapes);

    // The compose draw of a pass of the surface at `surfaceOrigin`.
    [[nodiscard]] Renderer::ComposeDraw<Backend> drawOf(Pass<Backend> const& pass, int2 surfaceOrigin) const;
    // The texture behind a source, or none.
    [[nodiscard]] Texture textureOf(Source<Backend> const& source) const;
    // Resolves the field's transient textures (after declare) and encodes
    // the material field of the draw into the dispatcher's "Parent Nodes"
    // list, before the draw itself; nothing without a declared field or a
    // dispatcher.
    void encodePrePasses(Index surface, Field const& field, Renderer::ComposeDraw<Backend>& draw,
                         std::vector<Renderer::ComposeDraw<Backend>> const& draws, Surface<Backend> const& target);
    // Encodes the surface's field batch into the dispatcher's "Parent
    // Nodes" list: the jobs' input textures, seed masks reused from the
    // mask store (or made and stored), then the batch. Nothing without jobs.
    void encodeBatch(Index surface);

    // The steps of executing the plan (PlanExecution.cpp, PlanEncoderRasters.cpp):
    // composes surface s; draws the atlases and the rasters of their own;
    // fills one shape atlas by compute; draws the root surface s into the tiles.
    void operator()(Index surface);
    void drawRasters(Solver::SolverController& controller);
    void drawShapeRasters(Atlas<Backend> const& atlas);
    void drawTiles(Index surface);

    // The executor's inputs beyond the constructor's: the raster cache, and
    // the tile targets and base tiles in use (null when none are).
    RasterCache<Backend>* rasterCache = nullptr;
    std::vector<TileTarget<Backend>> const* tiles = nullptr;
    std::vector<TileTarget<Backend>> const* baseTiles = nullptr;

    std::vector<Atlas<Backend>> atlases{};
    // Per raster: the atlas holding it, or none.
    std::vector<Index> rasterAtlas{};
    // Per raster: 0 drawn as planned, 1 a new mask, 2 a stored mask.
    std::vector<std::uint8_t> rasterStatus{};
    // Per surface, per pass.
    std::vector<std::vector<Field>> fields{};
    // Per surface: the seed jobs of its material fields.
    std::vector<Renderer::MaterialFieldBatch<Backend>> batches{};

private:
    // Appends the seed jobs of a material pass's field to the surface's batch.
    void appendSeedJobs(Index surface, Pass<Backend> const& pass, Renderer::ComposeDraw<Backend> const& draw,
                        Field& field);
    // Binds the pages of the field's seed jobs to the draw: boundary,
    // outline, end and close-end seeds (the slot textures), their offsets
    // (paramsB and endSeedOffsets: target pixel p reads texel p - offset).
    void bindSeeds(Index surface, Field const& field, Renderer::ComposeDraw<Backend>& draw) const;
    // The slot that names the texture of a coverage source, or none.
    [[nodiscard]] std::uint64_t inputSlotOf(Source<Backend> const& source) const noexcept;

    Renderer::Context<Backend>& context;
    RenderPlan<Backend>& plan;
    RenderPlanOptions const& options;
    MaskStore<Backend>* masks = nullptr;
    Renderer::TransientAllocator<Backend>* allocator = nullptr;
    Renderer::Dispatcher<Backend>* dispatcher = nullptr;
};

extern template class Encoder<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan::Detail
