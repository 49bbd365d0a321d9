// The declaration of a plan's textures: lifetimes, stored masks, atlases,
// individual rasters, field textures and transient surfaces, in order of use.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/graphics/document/nodes/BufferTexture.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Plan::Detail {

namespace Common = Foundation::GPU::Common;

namespace {

constexpr std::uint64_t noHandle = Renderer::noTransientTexture;
constexpr std::uint64_t atlasSegmentLimit = 65536;
constexpr std::int32_t maskSizeLimit = 16384;

// Judges by the node's content. The answer decides whether a raster may use a stored mask, which
// kind of atlas it joins and whether its own texture is writable by shaders.
template <typename Backend>
[[nodiscard]] bool isPath(Nodes::Node<Backend> const& node) noexcept {
    return node.template contentAs<Data::PagePathShape>() != nullptr;
}

} // namespace

// Works in a fixed order: last readers, stored masks, atlas packing, declarations in step with the
// surfaces, then compiling and handing out. Each stage excludes rasters settled by an earlier one,
// through `stored`, `rasterAtlas` and the handles, so moving a stage changes which texture a
// raster gets.
template <typename Backend>
void Encoder<Backend>::declare() {
    std::size_t const surfaceCount = plan.surfaces.size();
    std::size_t const rasterCount = plan.rasters.size();
    fields.assign(surfaceCount, {});
    batches.clear();
    batches.resize(surfaceCount);

    // Lifetimes: the last surface whose passes read each surface and raster.
    std::vector<Index> surfaceLastRead(surfaceCount, none);
    // Surfaces are visited in rising order, so a later reader overwrites an earlier one: a raster
    // read by surfaces 2 and 5 ends with 5. An entry left at none means that no pass reads it.
    std::vector<Index> rasterLastRead(rasterCount, none);
    for (std::size_t k = 0; k < surfaceCount; ++k) {
        for (Pass<Backend> const& pass : plan.surfaces[k].passes) {
            for (Source<Backend> const* source : {&pass.source, &pass.coverage, &pass.content}) {
                if (source->kind == SourceKind::Surface && source->surface < surfaceCount) {
                    surfaceLastRead[source->surface] = k;
                }
                if (source->raster < rasterCount) {
                    rasterLastRead[source->raster] = k;
                }
            }
        }
    }
    rasterStatus.assign(rasterCount, 0);

    // Masks kept in the store.
    if (masks) {
        for (std::size_t r = 0; r < rasterCount; ++r) {
            Raster<Backend>& raster = plan.rasters[r];
            // Only coverage rasters of path nodes that some pass reads and whose key the store
            // keeps qualify; the rest stay at status 0 and go on to the atlases or a texture of
            // their own.
            if (raster.kind != 0 || raster.area.empty() || rasterLastRead[r] == none || !raster.node ||
                !isPath(*raster.node) || !masks->keptKeys.contains(raster.node->key())) {
                continue;
            }
            Node const& node = *raster.node;
            // The mask covers the node's model raster, not the area planned for this frame, so the
            // plan's area is replaced below once a texture is in hand.
            Nodes::RasterRect const model = node.modelRasterAt(plan.scale);
            if (model.size[0] < 1 || model.size[1] < 1 || model.size[0] > maskSizeLimit ||
                model.size[1] > maskSizeLimit) {
                continue;
            }
            std::uint64_t const hash = node.rasterHash();
            Foundation::Math::double4x4 const matrix = node.localMatrixAt(plan.scale, model.origin);
            std::uint8_t status = 2;
            Texture texture{};
            if (auto found = masks->find(node.key(), plan.scale, MaskStoreKind::Coverage, hash, matrix, model.origin,
                                         model.size)) {
                texture = std::move(*found);
            } else {
                texture = context.device.makeTexture(textureDescriptor(node.name() + " Mask", SurfaceKind::Coverage,
                                                                       model.size, context.pixelFormats, false));
                // Nothing in the raster has changed yet, so when no texture can be made it is
                // still drawn as planned.
                if (!texture) {
                    continue;
                }
                // The store receives its entry before the texture is moved into the raster; in the
                // opposite order the entry would hold a moved-from texture.
                masks->store(node.key(), plan.scale, MaskStoreKind::Coverage,
                             typename MaskStore<Backend>::Entry{hash, matrix, model.origin, model.size, texture});
                status = 1;
            }
            // The mask has a texture to itself, so it is read from that texture's origin, and the
            // area must match the texture's size. `stored` then keeps the raster out of the
            // atlases and out of the individual declarations.
            raster.area = TargetRect::of(model.origin, model.size);
            raster.readOrigin = int2{};
            raster.placement = int2{};
            raster.stored = true;
            raster.texture = std::move(texture);
            rasterStatus[r] = status;
            ++(status == 2 ? plan.masksReused : plan.masksMade);
        }
    }

    // Atlas candidates: coverage rasters not stored, paths and analytic shapes apart.
    std::vector<Index> paths;
    std::vector<Index> shapes;
    for (std::size_t r = 0; r < rasterCount; ++r) {
        Raster<Backend> const& raster = plan.rasters[r];
        if (raster.kind != 0 || raster.area.empty() || raster.stored || !raster.node) {
            continue;
        }
        if (isPath(*raster.node)) {
            // A path with more segments than the limit is left out of the atlases and gets a
            // texture of its own below.
            if (raster.node->rasterSegmentCount() <= atlasSegmentLimit) {
                paths.push_back(r);
            }
        } else if (raster.node->rasterShapeKind() != Nodes::RasterShapeKind::None) {
            shapes.push_back(r);
        }
    }
    // Two calls keep every atlas purely paths or purely shapes, which its label and its
    // shader-write usage rely on.
    packAtlases(std::move(paths), false);
    packAtlases(std::move(shapes), true);
    // Built after both packings, since the indices refer to the joint list. Rasters the packing
    // passed over keep none.
    rasterAtlas.assign(rasterCount, none);
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        for (Index r : atlases[a].rasters) {
            rasterAtlas[r] = a;
        }
    }
    // Without an allocator the stored masks, statuses and placements are already set, but no
    // transient texture is declared and the surfaces' field lists stay empty.
    if (!allocator) {
        return;
    }

    // Rasters of their own; text is drawn by the processor into a buffer texture made now.
    std::vector<std::uint64_t> rasterHandles(rasterCount, noHandle);
    for (std::size_t r = 0; r < rasterCount; ++r) {
        Raster<Backend>& raster = plan.rasters[r];
        if (rasterLastRead[r] == none || raster.area.empty() || rasterAtlas[r] != none || raster.stored ||
            !raster.node) {
            continue;
        }
        Node const& node = *raster.node;
        SurfaceKind const kind = raster.kind == 0 ? SurfaceKind::Coverage : SurfaceKind::Color;
        Common::TextureDescriptor descriptor =
            textureDescriptor(node.name() + " Raster", kind, raster.area.size(), context.pixelFormats, !isPath(node));
        if (node.template contentAs<Data::PageTextShape>()) {
            // The processor writes this texture, so private storage, which only the GPU can reach,
            // would not do.
            descriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
            for (Common::TextureUsage usage : {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite}) {
                if (std::ranges::find(descriptor.usage, usage) == descriptor.usage.end()) {
                    descriptor.usage.push_back(usage);
                }
            }
            if (auto made = Utility::makeBufferTexture<Backend>(context.device, descriptor)) {
                raster.texture = std::move(*made);
            }
            // Text already has its texture, so its handle stays noHandle and the hand-out at the
            // end does not overwrite it.
            continue;
        }
        rasterHandles[r] = allocator->declare(descriptor);
    }

    // Atlases that some surface reads.
    std::vector<Index> atlasLastRead(atlases.size(), none);
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        Atlas<Backend>& atlas = atlases[a];
        for (Index r : atlas.rasters) {
            if (rasterLastRead[r] != none) {
                // An atlas must live until the last reader of any of its rasters: with readers 3
                // and 5 it lasts to surface 5. The check for none keeps that marker out of the
                // maximum.
                atlasLastRead[a] = atlasLastRead[a] == none ? rasterLastRead[r] : std::max(atlasLastRead[a], rasterLastRead[r]);
            }
        }
        // An atlas whose rasters are all unread gets no texture and keeps `allocation` at none.
        if (atlasLastRead[a] != none) {
            atlas.allocation = allocator->declare(textureDescriptor(atlas.shapes ? "Shape Rasters" : "Path Rasters",
                                                                    SurfaceKind::Coverage, atlas.size,
                                                                    context.pixelFormats, atlas.shapes));
        }
    }
    // Closes the step in which rasters and atlases are declared, before the first surface's step
    // begins.
    allocator->advance();

    // Surfaces in order: their material fields, their own texture, then the
    // end of every earlier texture whose last reader this surface is.
    std::vector<std::uint64_t> surfaceHandles(surfaceCount, noHandle);
    for (std::size_t k = 0; k < surfaceCount; ++k) {
        Surface<Backend> const& surface = plan.surfaces[k];
        if (!surface.hasArea) {
            continue;
        }
        std::vector<Field>& surfaceFields = fields[k];
        // Keeps fields and passes index for index; passes that are not analytic materials keep a
        // default field.
        surfaceFields.resize(surface.passes.size());
        std::string const label = surface.node ? surface.node->name() : std::string();
        for (std::size_t i = 0; i < surface.passes.size(); ++i) {
            Pass<Backend> const& pass = surface.passes[i];
            if (pass.kind != PassKind::AnalyticMaterial) {
                continue;
            }
            // This draw serves only to work out the layout and the seed jobs and is then
            // discarded, as transient textures are not handed out yet. It has to come after the
            // packing, because rasters are read at their placements.
            Renderer::ComposeDraw<Backend> const draw = drawOf(pass, surface.origin);
            if (!draw.resources) {
                continue;
            }
            Field& field = surfaceFields[i];
            field.layout = Renderer::layoutMaterialField(
                draw, options.forceDistanceTransform, Renderer::MaterialFieldRect{surface.area.origin(), surface.area.size()});
            Renderer::MaterialFieldLayout const& layout = field.layout;
            // Seed jobs are added only for a field with a real extent; a zero width or height adds
            // none.
            if ((layout.seedField || layout.outlineField) && layout.size[0] > 0 && layout.size[1] > 0) {
                appendSeedJobs(k, pass, draw, field);
            }
        }
        // The field batch's pages, before the fields' own textures.
        Renderer::MaterialFieldBatch<Backend>& batch = batches[k];
        if (!batch.jobs.empty()) {
            // The jobs of all the surface's passes must be collected first, and packing must place
            // them on pages before the page textures can be declared.
            batch.pack();
            batch.declareTextures(*allocator, label);
        }
        for (std::size_t i = 0; i < surface.passes.size(); ++i) {
            Pass<Backend> const& pass = surface.passes[i];
            Field& field = surfaceFields[i];
            if (pass.kind != PassKind::AnalyticMaterial) {
                continue;
            }
            Renderer::MaterialFieldLayout const& layout = field.layout;
            // A second loop over the passes, so that the batch's pages are declared ahead of these
            // textures. A layout that needs no seeds, outline, masks or stack declares nothing.
            if (layout.seedField || layout.outlineField || layout.maskCount != 0 || layout.stackCount != 0) {
                std::string const name = pass.source.node ? pass.source.node->name() : label;
                field.handles =
                    Renderer::declareMaterialField(*allocator, layout, colorFormat(context.pixelFormats), name);
                field.declared = true;
            }
        }
        // Declared before the inputs' lifetimes are ended below, so the target overlaps with every
        // texture it reads and cannot share memory with them. Surfaces that are not transient keep
        // noHandle.
        if (surface.transient) {
            surfaceHandles[k] =
                allocator->declare(textureDescriptor(label, surface.kind, surface.size, context.pixelFormats, false));
        }
        // The field textures serve this surface alone, so their lifetimes end within the same
        // step.
        for (Field const& field : surfaceFields) {
            if (field.declared) {
                Renderer::releaseMaterialField(*allocator, field.handles);
            }
        }
        for (std::size_t j = 0; j < k; ++j) {
            // Marks the final use at the last reader only: if surface 1 is read by 2 and 4,
            // nothing happens at 2 and its use is recorded at 4.
            if (surfaceLastRead[j] == k) {
                allocator->use(surfaceHandles[j]);
            }
        }
        for (std::size_t r = 0; r < rasterCount; ++r) {
            if (rasterLastRead[r] == k) {
                allocator->use(rasterHandles[r]);
            }
        }
        for (std::size_t a = 0; a < atlases.size(); ++a) {
            if (atlasLastRead[a] == k) {
                allocator->use(atlases[a].allocation);
            }
        }
        for (auto const& page : batch.pages) {
            allocator->use(page.fields);
        }
        // One step per surface with an area; textures whose lifetimes fall in separate steps are
        // the ones that can share memory.
        allocator->advance();
    }
    // Every declaration and use must be recorded before this, and textures can be asked for only
    // afterwards.
    allocator->compile(context);

    // Hand out the textures.
    for (std::size_t r = 0; r < rasterCount; ++r) {
        // Stored masks and text have no handle, so the textures they were given earlier stay in
        // place.
        if (rasterHandles[r] != noHandle) {
            plan.rasters[r].texture = allocator->texture(rasterHandles[r]);
        }
    }
    for (Atlas<Backend>& atlas : atlases) {
        if (atlas.allocation == none) {
            continue;
        }
        atlas.texture = allocator->texture(atlas.allocation);
        // All rasters of an atlas share one texture and are told apart by their placements.
        for (Index r : atlas.rasters) {
            plan.rasters[r].texture = atlas.texture;
        }
    }
    for (std::size_t k = 0; k < surfaceCount; ++k) {
        if (surfaceHandles[k] != noHandle) {
            plan.surfaces[k].texture = allocator->texture(surfaceHandles[k]);
        }
        batches[k].resolveTextures(*allocator);
    }
}

// The class instantiation in the other source file cannot see this definition, so the member is
// instantiated here; without it, linking would fail for callers.
template void Encoder<Foundation::GPU::DefaultBackend>::declare();

} // namespace TarvoCore::Graphics::Document::Plan::Detail
