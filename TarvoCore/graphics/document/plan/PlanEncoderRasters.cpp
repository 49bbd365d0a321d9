// The rasters of an executed plan: shape atlases filled by three compute
// dispatches (one per shape kind), path atlases drawn through one shared
// coverage texture per atlas size, and every other raster drawn alone.

#include "TarvoCore/graphics/document/plan/PlanEncoder.hpp"

#include "TarvoCore/graphics/document/plan/PlanExecution.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"
#include "TarvoCore/gpu/common/BufferDescriptor.hpp"

#include <array>
#include <span>

namespace TarvoCore::Graphics::Document::Plan {

namespace Detail {

namespace Common = Foundation::GPU::Common;

namespace {

// Queues GPU work for the rasters of a plan as jobs on the dispatcher's parent list. drawRasters
// is the entry point: it walks the atlases first, hands those marked as shapes to drawShapeRasters
// and gives each other atlas one render pass, then walks the raster list again for rasters that
// own a texture. Both methods look rasters up in the plan by index and skip whatever has no
// texture, so textures must be assigned before they run. The path coverage textures come from the
// raster cache, which outlives a single call.
constexpr std::uint64_t storedSegmentLimit = 65536;
// Number of distinct sizes kept in storedCoverage; asking for a further size empties the whole map
// first.
constexpr std::size_t storedCoverageLimit = 4;

template <typename Backend>
[[nodiscard]] bool isPath(Nodes::Node<Backend> const& node) noexcept {
    return node.template contentAs<Data::PagePathShape>() != nullptr;
}

// The shapes of one kind drawn into one atlas.
struct ShapeBatch {
    // Parameter records of the shapes, back to back in the order they were accepted. A group's
    // shape index counts records here, not rasters of the atlas.
    std::vector<std::byte> shapeData{};
    // One entry per threadgroup, so the length of this list is also the dispatch width.
    std::vector<Shader::ShapeRasterGroup> groups{};
    // Index the next accepted shape will get. It must grow only when a record is appended, or
    // groups would point at the wrong parameters.
    std::int32_t count = 0;
};

} // namespace

// Every record repeats the placement and full size of the raster, so one block can be processed
// without looking at its neighbours. Blocks at the right and bottom edges may reach past the
// raster: a size of 100 x 20 gives x = 0 and 64 in rows y = 0 and 16, four records, and the last
// one starts at (64, 16) with only 36 x 4 pixels inside.
void appendShapeGroups(std::vector<Shader::ShapeRasterGroup>& groups, std::int32_t shape, int2 placement, int2 size) {
    for (std::int32_t y = 0; y < size[1]; y += Shader::shapeBlockHeight) {
        for (std::int32_t x = 0; x < size[0]; x += Shader::shapeBlockWidth) {
            Shader::ShapeRasterGroup group;
            group.shape = shape;
            group.x = x;
            group.y = y;
            group.placementX = placement[0];
            group.placementY = placement[1];
            group.width = size[0];
            group.height = size[1];
            groups.push_back(group);
        }
    }
}

// Sorts the shapes of the atlas into one batch per kind, then uploads each batch as two buffers
// and queues one dispatch for it. Shape indices restart at zero in each batch because each
// dispatch binds its own parameter buffer.
template <typename Backend>
void Encoder<Backend>::drawShapeRasters(Atlas<Backend> const& atlas) {
    if (!dispatcher || !atlas.texture) {
        return;
    }
    // Indexed directly by shape kind; slot 0 stays empty because kind 0 is skipped below.
    std::array<ShapeBatch, 4> batches;
    for (Index r : atlas.rasters) {
        Raster<Backend> const& raster = plan.rasters[r];
        if (!raster.node) {
            continue;
        }
        auto const kind = static_cast<std::size_t>(raster.node->rasterShapeKind());
        // The upper bound also catches a negative kind, which the cast turns into a very large
        // number, before it is used as an index.
        if (kind == 0 || kind >= batches.size()) {
            continue;
        }
        std::vector<std::byte> const bytes =
            raster.node->analyticShapeParameters(raster.node->localMatrixAt(plan.scale, raster.area.origin()), plan.scale);
        // Skipped before the batch is touched, so a shape without parameters uses up no index.
        if (bytes.empty()) {
            continue;
        }
        ShapeBatch& batch = batches[kind];
        batch.shapeData.insert(batch.shapeData.end(), bytes.begin(), bytes.end());
        appendShapeGroups(batch.groups, batch.count++, raster.placement, raster.area.size());
    }
    // The order must match the shape kinds, as the same index selects batch and pipeline. The null
    // entry is not dereferenced because the loop starts at 1.
    std::array<typename Backend::ComputePipeline const*, 4> const pipelines = {
        nullptr, &context.pipelines.drawRectangleShapes, &context.pipelines.drawSuperellipseShapes,
        &context.pipelines.drawPolygramShapes};
    for (std::size_t kind = 1; kind < batches.size(); ++kind) {
        ShapeBatch const& batch = batches[kind];
        typename Backend::ComputePipeline const& pipeline = *pipelines[kind];
        if (batch.groups.empty() || !pipeline) {
            continue;
        }
        Common::BufferDescriptor descriptor;
        descriptor.label = "Shape Rasters";
        typename Backend::Buffer shapes = context.device.makeBuffer(std::as_bytes(std::span(batch.shapeData)), descriptor);
        typename Backend::Buffer groups = context.device.makeBuffer(std::as_bytes(std::span(batch.groups)), descriptor);
        if (!shapes || !groups) {
            continue;
        }
        auto const count = static_cast<std::uint32_t>(batch.groups.size());
        auto const width = static_cast<std::uint32_t>(Shader::shapeBlockWidth);
        auto const height = static_cast<std::uint32_t>(Shader::shapeBlockHeight);
        // The job holds its own copies of the pipeline, buffers and texture, since the local
        // buffers go out of scope at the end of this iteration.
        dispatcher->parentNodes.addCompute([pipeline, shapes, groups, texture = atlas.texture, count, width,
                                            height](typename Backend::ComputeCommandEncoder const& encoder) {
            std::string const label = pipeline.label();
            encoder.pushDebugGroup(label.empty() ? std::string("Draw Shape Rasters") : label);
            encoder.setComputePipeline(pipeline);
            encoder.setBuffer(shapes, 0, 0);
            encoder.setBuffer(groups, 0, 1);
            encoder.setTexture(texture, 2);
            // One threadgroup per group record, each as large as a shape block: a single 100 x 20
            // shape dispatches four groups.
            encoder.dispatchThreadgroups({count, 1, 1}, {width, height, 1});
            encoder.popDebugGroup();
        });
    }
}

template <typename Backend>
void Encoder<Backend>::drawRasters(Solver::SolverController& controller) {
    if (!dispatcher) {
        return;
    }
    Renderer::RenderPass<Backend>& pass = dispatcher->parentNodes;
    for (Atlas<Backend> const& atlas : atlases) {
        if (!atlas.texture) {
            continue;
        }
        if (atlas.shapes) {
            drawShapeRasters(atlas);
            continue;
        }
        // Without a raster cache the coverage stays empty and the whole path atlas is skipped.
        Texture const coverage = rasterCache ? rasterCache->coverageFor(context, atlas.size) : Texture{};
        if (!coverage) {
            continue;
        }
        Common::RenderPassDescriptor<Backend> descriptor;
        Common::ColorAttachment<Backend> scratch;
        scratch.texture = coverage;
        scratch.loadAction = 2;
        scratch.storeAction = 0;
        Common::ColorAttachment<Backend> target;
        target.texture = atlas.texture;
        target.loadAction = 2;
        target.storeAction = 1;
        descriptor.colorAttachments = {std::move(scratch), std::move(target)};
        // Taken once per atlas, so all its rasters are drawn with the same pair of attachments
        // instead of a pass each.
        Renderer::RenderJobInserter<Backend> const inserter = pass.renderJobInserter(std::move(descriptor));
        for (Index r : atlas.rasters) {
            Raster<Backend> const& raster = plan.rasters[r];
            if (!raster.node) {
                continue;
            }
            int2 const size = raster.area.size();
            auto const x = static_cast<std::uint32_t>(std::max(raster.placement[0], 0));
            auto const y = static_cast<std::uint32_t>(std::max(raster.placement[1], 0));
            // Added before the raster's own draws and confined to its rectangle by scissor and
            // viewport, so that rasters placed elsewhere in the shared attachments are left alone.
            inserter.add([setup = context.pipelines.clearMultisampleTexture, x, y,
                          size](typename Backend::RenderCommandEncoder const& encoder) {
                if (!setup) {
                    return;
                }
                encoder.setRenderPipeline(setup);
                encoder.setScissorRect({x, y, static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1])});
                encoder.setViewport({static_cast<double>(x), static_cast<double>(y), static_cast<double>(size[0]),
                                     static_cast<double>(size[1]), 0.0, 1.0});
                encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
            });
            raster.node->encodeRasterDraws(
                context, controller, inserter,
                Nodes::RasterTarget<Backend>{atlas.texture, coverage, raster.area.origin(), plan.scale, raster.placement, size});
        }
    }

    for (std::size_t r = 0; r < plan.rasters.size(); ++r) {
        Raster<Backend> const& raster = plan.rasters[r];
        // A raster that belongs to an atlas was handled above. The length checks let either list
        // be shorter than the raster list: a missing entry counts as no atlas and no status.
        if (!raster.texture || !raster.node || (r < rasterAtlas.size() && rasterAtlas[r] != none) ||
            (r < rasterStatus.size() && rasterStatus[r] == 2)) {
            continue;
        }
        Node& node = *raster.node;
        Texture coverage{};
        if (raster.kind == 0 && isPath(node)) {
            int2 const size = raster.area.size();
            // The limit itself still takes the shared texture: 65536 segments use coverageFor,
            // 65537 use a stored one.
            if (node.rasterSegmentCount() > storedSegmentLimit && rasterCache) {
                std::uint64_t const key = sizeKey(size);
                auto found = rasterCache->storedCoverage.find(key);
                if (found == rasterCache->storedCoverage.end()) {
                    if (rasterCache->storedCoverage.size() >= storedCoverageLimit) {
                        // Clearing invalidates iterators, which is harmless to found: it is the
                        // end iterator here and is assigned again by the emplace below.
                        rasterCache->storedCoverage.clear();
                    }
                    Common::TextureDescriptor descriptor = textureDescriptor(
                        "Path Coverage (stored)", SurfaceKind::Coverage, size, context.pixelFormats, false);
                    // formatOf maps coverage surfaces to the mask format, while path coverage
                    // needs the format of the CoverageMask slot, so the descriptor's format is set
                    // explicitly.
                    descriptor.pixelFormat = coverageFormat(context.pixelFormats);
                    descriptor.usage = {Common::TextureUsage::RenderTarget};
                    found = rasterCache->storedCoverage.emplace(key, context.device.makeTexture(descriptor)).first;
                }
                coverage = found->second;
            } else if (rasterCache) {
                coverage = rasterCache->coverageFor(context, size);
            }
        }
        // Placement and size stay empty because the raster has the texture to itself; the atlas
        // branch passes both. Rasters that are not paths go in with an empty coverage texture.
        node.drawRaster(context, controller, pass,
                        Nodes::RasterTarget<Backend>{raster.texture, coverage, raster.area.origin(), plan.scale, {}, {}});
    }
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// The template bodies live in this source file, so other translation units can link only against
// the backends instantiated here.
template void Encoder<DefaultBackend>::drawShapeRasters(Atlas<DefaultBackend> const&);
template void Encoder<DefaultBackend>::drawRasters(Solver::SolverController&);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document::Plan
