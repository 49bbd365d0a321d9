// Path shapes through the mesh stages: the coverage pass and its two jobs,
// the outline-seed job, and the node's seed entry point.
//
// Sections: shared set-up; coverage; outline seeds; the node's entry point.
#include "TarvoCore/graphics/document/nodes/PathDrawing.hpp"

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace Common = Foundation::GPU::Common;
using Math::int2;

// ---- Shared set-up --------------------------------------------------------------

namespace {

// The square root of one half as a float: half a pixel diagonal.
constexpr float halfDiagonal = 0.70710677f;

using Float16 = std::array<float, 16>;

// Column-major like the matrices below; bindPlacement puts it in the second matrix slot, so
// p.local is the one transform handed to the object stage there.
constexpr Float16 identityMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Maps [d, d + size] of the node's raster space to clip space, y down
// (column-major, translation in elements 12 and 13).
[[nodiscard]] Float16 regionProjection(int2 d, int2 size) noexcept {
    // With d (10, 20) and size (100, 50), x = 10 gives 0.2 - 1.2 = -1 and x = 110 gives 2.2 - 1.2
    // = 1, while y = 20 gives -0.8 + 1.8 = 1 and y = 70 gives -2.8 + 1.8 = -1. Both sizes are
    // divisors, so callers must turn away empty regions before they build a placement.
    auto const w = static_cast<float>(size[0]);
    auto const h = static_cast<float>(size[1]);
    auto const dx = static_cast<float>(d[0]);
    auto const dy = static_cast<float>(d[1]);
    return {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -(2.0f * dx + w) / w, (2.0f * dy + h) / h, 0, 1};
}

// Copies the shader matrix byte for byte, so its element order is kept and Float4x4 must hold at
// least the 64 bytes of a Float16.
[[nodiscard]] Float16 floatMatrix(Math::double4x4 const& m) noexcept {
    Shader::Float4x4 const f = Renderer::Detail::toShaderMatrix(m);
    Float16 out{};
    std::memcpy(out.data(), &f, sizeof out);
    return out;
}

// A plain cast would turn -1 into 4294967295; here negative values become 0, so a negative size
// yields an empty scissor extent.
[[nodiscard]] std::uint32_t unsignedOrZero(std::int32_t v) noexcept { return v > 0 ? static_cast<std::uint32_t>(v) : 0u; }

// Where a job draws: the node's raster origin at the scale, the region's
// offset from it, the local matrix, and the region in the texture.
struct PathPlacement {
    int2 d{};
    int2 size{};
    int2 textureOrigin{};
    Float16 projection{};
    Float16 local{};

    // In texture pixels, as is the viewport, and not in the node's raster space that d and the
    // projection use.
    [[nodiscard]] Common::ScissorRect scissor() const noexcept {
        return {unsignedOrZero(textureOrigin[0]), unsignedOrZero(textureOrigin[1]), unsignedOrZero(size[0]),
                unsignedOrZero(size[1])};
    }
};

template <typename Backend>
[[nodiscard]] PathPlacement placementOf(NodeData<Backend> const& node, int2 origin, int2 size, double scale,
                                        int2 textureOrigin) noexcept {
    PathPlacement p;
    // The same r serves for d and for the local matrix, so the projection and the geometry are
    // measured from one raster origin. Taking them from different origins would shift the shape
    // within its region.
    int2 const r = node.modelRasterAt(scale).origin;
    // The subtraction is done in 64 bits because two int32 values can differ by more than an int32
    // holds: 2147483647 - (-1) is clamped to 2147483647 instead of overflowing. In the plain case,
    // origin (110, 70) with r (100, 50) gives d = (10, 20).
    p.d = int2{static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{origin[0]} - r[0], INT32_MIN, INT32_MAX)),
               static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{origin[1]} - r[1], INT32_MIN, INT32_MAX))};
    p.size = size;
    p.textureOrigin = textureOrigin;
    p.projection = regionProjection(p.d, size);
    p.local = floatMatrix(node.localMatrixAt(scale, r));
    return p;
}

// The region of the texture, depth 0 to 1.
template <typename Backend>
void setRegionViewport(typename Backend::RenderCommandEncoder const& encoder, PathPlacement const& p) {
    encoder.setViewport({static_cast<double>(p.textureOrigin[0]), static_cast<double>(p.textureOrigin[1]),
                         static_cast<double>(p.size[0]), static_cast<double>(p.size[1]), 0.0, 1.0});
}

// What a job keeps of one segment batch: its buffers (shared) and counts.
template <typename Backend>
struct Batch {
    // Copied handles keep a job independent of the content, whose subpath list may change between
    // adding the job and running it.
    typename Backend::Buffer vertices;
    typename Backend::Buffer segments;
    typename Backend::Buffer commands;
    std::uint32_t vertexCount = 0;
    std::uint32_t segmentCount = 0;
    bool closed = false;
};

// The drawable batches of the content: those with all three buffers and
// both counts (a count beyond 32 bits is capped).
template <typename Backend>
[[nodiscard]] std::vector<Batch<Backend>> batchesOf(PathContent<Backend> const& content) {
    auto const capped = [](std::uint64_t n) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)); };
    std::vector<Batch<Backend>> batches;
    batches.reserve(content.subpaths.size());
    for (auto const& subpath : content.subpaths) {
        Batch<Backend> b{subpath.vertices.buffer, subpath.segments.buffer, subpath.commands.buffer,
                         capped(storedCount(subpath.vertices)), capped(storedCount(subpath.segments)), subpath.closed};
        // Batches that fail are dropped silently and the others keep their order. The result can
        // be empty even when the content has subpaths; a job then still runs, but draws nothing.
        if (b.vertices && b.segments && b.commands && b.vertexCount != 0 && b.segmentCount != 0) {
            batches.push_back(std::move(b));
        }
    }
    return batches;
}

// Binds one batch's buffers and counts and draws one object thread per
// segment (8 to an object group, 16 threads to a mesh group).
template <typename Backend>
void drawBatch(typename Backend::RenderCommandEncoder const& encoder, Batch<Backend> const& batch) {
    // Both ranges start at 0 with the buffers bound at offset 0, so a batch is drawn whole. The
    // segment count also sets the number of object threads, which keeps the range the shader sees
    // and the size of the draw in step.
    std::array<std::uint32_t, 2> const vertexRange{0, batch.vertexCount};
    std::array<std::uint32_t, 2> const segmentRange{0, batch.segmentCount};
    encoder.setObjectBuffer(batch.vertices, 0, Shader::bezierVerticesBuffer);
    encoder.setObjectBuffer(batch.segments, 0, Shader::bezierSegmentsBuffer);
    encoder.setObjectBuffer(batch.commands, 0, Shader::bezierCommandsBuffer);
    encoder.setObjectBytes(vertexRange.data(), sizeof vertexRange, Shader::bezierVertexRangeBytes);
    encoder.setObjectBytes(segmentRange.data(), sizeof segmentRange, Shader::bezierSegmentRangeBytes);
    encoder.drawMeshThreads({batch.segmentCount, 1, 1}, {Shader::bezierSegmentsPerObjectGroup, 1, 1}, {16, 1, 1});
}

// The matrices and the margin every path draw binds.
template <typename Backend>
void bindPlacement(typename Backend::RenderCommandEncoder const& encoder, PathPlacement const& p) {
    // Scissor and viewport are set again for each job that draws path geometry, since jobs of one
    // pass can target different regions of a shared texture.
    encoder.setScissorRect(p.scissor());
    setRegionViewport<Backend>(encoder, p);
    encoder.setMeshBytes(p.projection.data(), sizeof p.projection, Shader::bezierProjectionBytes);
    encoder.setObjectBytes(identityMatrix.data(), sizeof identityMatrix, Shader::bezierSecondMatrixBytes);
    encoder.setObjectBytes(p.local.data(), sizeof p.local, Shader::bezierLocalMatrixBytes);
    encoder.setMeshBytes(&halfDiagonal, sizeof halfDiagonal, Shader::bezierMarginBytes);
}

[[nodiscard]] std::string labelOr(std::string label, char const* fallback) {
    return label.empty() ? std::string(fallback) : label;
}

} // namespace

// ---- Coverage --------------------------------------------------------------------

template <typename Backend>
typename Backend::Texture pathCoverageTexture(Renderer::Context<Backend>& context, PathContent<Backend>& content,
                                              typename Backend::Texture const& scalarTexture) {
    // Without a scalar texture the cached coverage texture is left in place, not released, and can
    // be reused once a scalar texture of the same size is back.
    if (!scalarTexture) {
        return {};
    }
    auto const size = scalarTexture.size();
    // Only the size is compared. A coverage texture of 256 by 256 is returned again for each 256
    // by 256 target and replaced when the target becomes 512 by 256.
    if (content.coverageTexture && content.coverageTexture.size() == size) {
        return content.coverageTexture;
    }
    Common::TextureDescriptor descriptor;
    descriptor.label = "Path Coverage";
    descriptor.textureType = Common::TextureType::TwoDimensional;
    descriptor.pixelFormat = context.pixelFormats.format(Renderer::PixelFormatSlot::CoverageMask);
    descriptor.size = size;
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    // Memoryless contents last only within a render pass, which is why drawPathRaster neither
    // loads nor stores this attachment. Sharing the texture between passes therefore carries
    // nothing over, and a load or store action would not fit this storage.
    descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
    descriptor.usage = {Common::TextureUsage::RenderTarget};
    // A failed creation leaves null in the cache, so the test above fails on the next call and
    // creation is tried again.
    content.coverageTexture = context.device.makeTexture(descriptor);
    return content.coverageTexture;
}

template <typename Backend>
void drawPathRaster(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                    NodeData<Backend> const& node, Renderer::RenderPass<Backend>& pass,
                    RasterTarget<Backend> const& target) {
    // Tested before the pass is opened, so that a target without textures or a path without
    // subpaths does not cost a render pass.
    if (!target.texture || !target.coverageTexture || content.subpaths.empty()) {
        return;
    }
    Common::RenderPassDescriptor<Backend> descriptor;
    Common::ColorAttachment<Backend> coverage;
    coverage.texture = target.coverageTexture;
    coverage.loadAction = 0;
    coverage.storeAction = 0;
    coverage.clearColor = {0.0, 0.0, 0.0, 0.0};
    // The order of the two push_back calls fixes the attachment indices: coverage is 0 and the
    // target is 1. Pipelines are built against these indices, so the calls cannot be swapped on
    // their own.
    descriptor.colorAttachments.push_back(coverage);
    Common::ColorAttachment<Backend> resolved;
    resolved.texture = target.texture;
    // A region short of the whole texture (an atlas slot) keeps the rest.
    auto const extent = target.texture.size();
    Math::int2 const region = target.regionSize();
    // A 512 by 512 texture with a region of the same size at (0, 0) is whole and its old contents
    // are dropped. A 64 by 64 region at (128, 0) is not, so the texture is loaded first; otherwise
    // the neighbouring slots would be lost when the pass stores it.
    bool const whole = target.textureOrigin == int2{0, 0} && region == int2{extent[0], extent[1]};
    resolved.loadAction = whole ? 0 : 1;
    resolved.storeAction = 1;
    resolved.clearColor = {0.0, 0.0, 0.0, 1.0};
    descriptor.colorAttachments.push_back(resolved);
    // The descriptor is moved from here, so both attachments must be complete by now. The inserter
    // then carries the two jobs into this one pass.
    Renderer::RenderJobInserter<Backend> const inserter = pass.renderJobInserter(std::move(descriptor));
    encodePathRasterDraws(context, content, node, inserter, target);
}

template <typename Backend>
void encodePathRasterDraws(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                           NodeData<Backend> const& node, Renderer::RenderJobInserter<Backend> const& inserter,
                           RasterTarget<Backend> const& target) {
    // Checked here as well because callers may come with an inserter of their own, without passing
    // through drawPathRaster.
    if (!target.texture || content.subpaths.empty()) {
        return;
    }
    int2 const size = target.regionSize();
    // Keeps zero out of the divisions in regionProjection.
    if (size[0] < 1 || size[1] < 1) {
        return;
    }
    PathPlacement const placement = placementOf(node, target.origin, size, target.scale, target.textureOrigin);
    // Added to a position in the texture, this gives the position in the node's raster space. With
    // d (10, 20) and textureOrigin (128, 0) it is (-118, 20), so texture pixel (130, 5) maps to
    // (12, 25), which is d plus (2, 5). Subtracting as floats avoids integer overflow when d was
    // clamped to an int32 limit.
    std::array<float, 2> const offset{static_cast<float>(placement.d[0]) - static_cast<float>(target.textureOrigin[0]),
                                      static_cast<float>(placement.d[1]) - static_cast<float>(target.textureOrigin[1])};
    // Everything is captured by value because the job runs later, when the references passed to
    // this function may no longer hold. The pointers given to the encoder point into the closure's
    // own copies.
    inserter.add([pipeline = context.pipelines.drawPathShape, mask = context.assets.coverageMask, placement, offset,
                  batches = batchesOf(content)](typename Backend::RenderCommandEncoder const& encoder) {
        encoder.pushDebugGroup(labelOr(pipeline.label(), "Draw Path Shape"));
        encoder.setRenderPipeline(pipeline);
        bindPlacement<Backend>(encoder, placement);
        encoder.setFragmentBytes(offset.data(), sizeof offset, 0);
        encoder.setFragmentTexture(mask, 0);
        for (auto const& batch : batches) {
            drawBatch<Backend>(encoder, batch);
        }
        encoder.popDebugGroup();
    });
    // Must be added after the shape job, since it resolves the coverage those draws leave in the
    // pass. It binds no path buffers: one mesh thread, placed by the region's viewport, does the
    // work.
    inserter.add([pipeline = context.pipelines.resolveMultisampleTexture,
                  placement](typename Backend::RenderCommandEncoder const& encoder) {
        encoder.pushDebugGroup(labelOr(pipeline.label(), "Resolve Multisample Texture"));
        encoder.setRenderPipeline(pipeline);
        setRegionViewport<Backend>(encoder, placement);
        encoder.drawMeshThreads({1, 1, 1}, {1, 1, 1}, {1, 1, 1});
        encoder.popDebugGroup();
    });
}

// ---- Outline seeds -----------------------------------------------------------------

namespace {

// The 64-byte block the seed fragment reads.
template <typename Backend>
[[nodiscard]] std::array<std::byte, 64> seedBlock(Renderer::OutlineSeedOptions<Backend> const& options) noexcept {
    // Layout in bytes: 0 to 7 the first values, 8 the texture flag, 12 the radius, 16 the second
    // word of the tail, 24 to 39 the next 16 bytes of values, 40 to 47 the position. Bytes 20 to
    // 23 and 48 to 63 stay zero from the initialiser. The copies need at least 24 bytes in values
    // and 8 in tail.
    std::array<std::byte, 64> block{};
    std::memcpy(block.data(), options.values.data(), 8);
    std::int32_t const hasTexture = options.seedTexture ? 1 : 0;
    std::memcpy(block.data() + 8, &hasTexture, 4);
    float radius = 0.0f;
    std::memcpy(&radius, options.tail.data(), 4);
    // Written as a greater-than test so that a NaN becomes 0 along with negative values; std::max
    // could let the NaN through, depending on argument order.
    radius = radius > 0.0f ? radius : 0.0f;
    std::memcpy(block.data() + 12, &radius, 4);
    std::memcpy(block.data() + 16, options.tail.data() + 4, 4);
    std::memcpy(block.data() + 24, options.values.data() + 8, 16);
    std::array<std::int32_t, 2> const position{options.position[0], options.position[1]};
    std::memcpy(block.data() + 40, position.data(), 8);
    return block;
}

} // namespace

// The region goes to options.position in the texture, which takes the place of a raster target's
// textureOrigin. Unlike the coverage draw, d is passed without subtracting that position; the
// fragment stage gets the position separately, in the block.
template <typename Backend>
void encodePathOutlineSeeds(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                            NodeData<Backend> const& node, Renderer::RenderJobInserter<Backend> const& inserter,
                            int2 origin, int2 size, double scale, Renderer::OutlineSeedOptions<Backend> const& options) {
    if (content.subpaths.empty() || size[0] < 1 || size[1] < 1) {
        return;
    }
    PathPlacement const placement =
        placementOf(node, origin, size, scale, int2{options.position[0], options.position[1]});
    std::array<float, 2> const d{static_cast<float>(placement.d[0]), static_cast<float>(placement.d[1])};
    // With a seedMode of 1 closed subpaths are seeded too; in any other mode only open ones are
    // drawn.
    inserter.add([pipeline = context.pipelines.drawPathOutlineSeeds, placement, d, block = seedBlock(options),
                  closedToo = options.seedMode == 1, texture = options.seedTexture,
                  batches = batchesOf(content)](typename Backend::RenderCommandEncoder const& encoder) {
        encoder.pushDebugGroup(labelOr(pipeline.label(), "Draw Path Outline Seeds"));
        encoder.setRenderPipeline(pipeline);
        bindPlacement<Backend>(encoder, placement);
        // The radius is taken from the block at offset 12, so the object stage and the fragment
        // stage get the same clamped value.
        encoder.setObjectBytes(block.data() + 12, 4, Shader::bezierSeedRadiusBytes);
        encoder.setFragmentBytes(d.data(), sizeof d, 0);
        encoder.setFragmentBytes(block.data(), block.size(), 1);
        // Goes with the flag at offset 8 of the block: with no texture bound, the flag is 0 and
        // tells the shader so.
        if (texture) {
            encoder.setFragmentTexture(texture, 0);
        }
        for (auto const& batch : batches) {
            if (!batch.closed || closedToo) {
                drawBatch<Backend>(encoder, batch);
            }
        }
        encoder.popDebugGroup();
    });
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// The template bodies live in this source file, so other files can link only to the instantiations
// listed here. Another backend, or a changed signature, needs its own matching line.
template DefaultBackend::Texture pathCoverageTexture(Renderer::Context<DefaultBackend>&, PathContent<DefaultBackend>&,
                                                     DefaultBackend::Texture const&);
template void drawPathRaster(Renderer::Context<DefaultBackend>&, PathContent<DefaultBackend> const&,
                             NodeData<DefaultBackend> const&, Renderer::RenderPass<DefaultBackend>&,
                             RasterTarget<DefaultBackend> const&);
template void encodePathRasterDraws(Renderer::Context<DefaultBackend>&, PathContent<DefaultBackend> const&,
                                    NodeData<DefaultBackend> const&, Renderer::RenderJobInserter<DefaultBackend> const&,
                                    RasterTarget<DefaultBackend> const&);
template void encodePathOutlineSeeds(Renderer::Context<DefaultBackend>&, PathContent<DefaultBackend> const&,
                                     NodeData<DefaultBackend> const&, Renderer::RenderJobInserter<DefaultBackend> const&,
                                     int2, int2, double, Renderer::OutlineSeedOptions<DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail

// ---- The node's entry point --------------------------------------------------------

namespace TarvoCore::Graphics::Document::Nodes {

template <typename Backend>
void Node<Backend>::encodeOutlineSeeds(Context& context, Renderer::RenderJobInserter<Backend> const& inserter,
                                       Math::int2 origin, Math::int2 size, double scale,
                                       Renderer::OutlineSeedOptions<Backend> const& options) const {
    // Nodes whose content is of another kind add no job, so callers can use this on any node
    // without testing its kind.
    if (auto const* path = std::get_if<kindIndex<Data::PagePathShape>>(&content)) {
        Detail::encodePathOutlineSeeds(context, *path, *this, inserter, origin, size, scale, options);
    }
}

// The member is instantiated on its own, after its definition above; the rest of Node is not
// instantiated by this line.
template void Node<Foundation::GPU::DefaultBackend>::encodeOutlineSeeds(
    Context&, Renderer::RenderJobInserter<Foundation::GPU::DefaultBackend> const&, Math::int2, Math::int2, double,
    Renderer::OutlineSeedOptions<Foundation::GPU::DefaultBackend> const&) const;

} // namespace TarvoCore::Graphics::Document::Nodes
