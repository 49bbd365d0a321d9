// Path shapes drawn from their Bezier segment batches through the mesh
// stages: the coverage render pass ("Draw Path Shape", then "Resolve
// Multisample Texture") into a raster target, and the outline seeds ("Draw
// Path Outline Seeds") that distance fields start from.
//
//   Detail::drawPathRaster(context, content, node, pass, target);     // opens the pass, both jobs
//   Detail::encodePathRasterDraws(context, content, node, inserter, target);
//   Texture coverage = Detail::pathCoverageTexture(context, content, node.scalarTexture);
//
// Every job holds a copy of the batch list (sharing the buffers), its
// pipeline and textures until it has run. Nothing is reported: a missing
// texture, an empty batch list or an empty region add no work. Never throws
// except for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/nodes/NodeContent.hpp"
#include "TarvoCore/graphics/document/nodes/NodeData.hpp"
#include "TarvoCore/graphics/document/nodes/RasterTarget.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"
#include "TarvoCore/graphics/renderer/RenderPass.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

template <typename Backend>
using PathContent = NodeContent<Backend, Data::PagePathShape>;

// The entries of a buffer storage as its readers count them: the record
// count for CPU-visible storage (options 0 and 1), the buffer's length over
// the element size for GPU-private storage (2), else 0.
template <typename Backend, typename Element>
[[nodiscard]] std::uint64_t storedCount(Renderer::BufferStorage<Backend, Element> const& storage) noexcept {
    using Options = Foundation::GPU::Common::ResourceOptions;
    auto const options = static_cast<std::uint32_t>(storage.options);
    if (options == static_cast<std::uint32_t>(Options::Default) ||
        options == static_cast<std::uint32_t>(Options::ManagedStorage)) {
        return storage.count;
    }
    if (options == static_cast<std::uint32_t>(Options::PrivateStorage)) {
        return storage.buffer ? storage.buffer.length() / sizeof(Element) : 0;
    }
    return 0;
}

// The content's coverage texture for direct drawing into `scalarTexture`:
// kept while its size matches, else made again ("Path Coverage", memoryless,
// render target only, in the context's coverage-mask format). Null without a
// scalar texture or when the device cannot make it.
template <typename Backend>
[[nodiscard]] typename Backend::Texture pathCoverageTexture(Renderer::Context<Backend>& context,
                                                            PathContent<Backend>& content,
                                                            typename Backend::Texture const& scalarTexture);

// Opens a render pass of two colour attachments (0 the coverage texture,
// neither loaded nor stored; 1 the target, stored) and encodes the path's
// draws into it. Nothing without both textures or batches.
template <typename Backend>
void drawPathRaster(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                    NodeData<Backend> const& node, Renderer::RenderPass<Backend>& pass,
                    RasterTarget<Backend> const& target);

// Adds "Draw Path Shape" (one mesh draw per batch) and "Resolve Multisample
// Texture" to an inserter the caller opened. Nothing without a target
// texture or batches.
template <typename Backend>
void encodePathRasterDraws(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                           NodeData<Backend> const& node, Renderer::RenderJobInserter<Backend> const& inserter,
                           RasterTarget<Backend> const& target);

// Adds "Draw Path Outline Seeds" for the raster region [origin, origin +
// size) at `scale`.
template <typename Backend>
void encodePathOutlineSeeds(Renderer::Context<Backend>& context, PathContent<Backend> const& content,
                            NodeData<Backend> const& node, Renderer::RenderJobInserter<Backend> const& inserter,
                            Foundation::Math::int2 origin, Foundation::Math::int2 size, double scale,
                            Renderer::OutlineSeedOptions<Backend> const& options);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
