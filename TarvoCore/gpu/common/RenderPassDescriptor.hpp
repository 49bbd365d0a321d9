#pragma once

// The attachments and settings of one render pass. Load actions: 1 load,
// 2 clear, any other don't care. Store actions: 1 store, 2 multisample
// resolve, 3 store and multisample resolve, 4 unknown, 5 custom sample depth
// store, any other don't care. Resolve fields apply only when the resolve
// texture is set; width, height and the tile and memory sizes apply only when
// not 0; the depth and stencil attachments only when their texture is set.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::GPU::Common
{
    /// The fields every attachment kind shares.
    template <typename Backend>
    struct AttachmentDescriptor
    {
        typename Backend::Texture texture;
        std::uint32_t level = 0;
        std::uint32_t slice = 0;
        std::uint32_t depthPlane = 0;
        std::uint32_t loadAction = 0;
        std::uint32_t storeAction = 0;
        typename Backend::Texture resolveTexture;
        std::uint32_t resolveLevel = 0;
        std::uint32_t resolveSlice = 0;
        std::uint32_t resolveDepthPlane = 0;
    };

    template <typename Backend>
    struct ColorAttachment : AttachmentDescriptor<Backend>
    {
        std::array<double, 4> clearColor{}; ///< red, green, blue, alpha
    };

    template <typename Backend>
    struct DepthAttachment : AttachmentDescriptor<Backend>
    {
        double clearDepth = 0.0;
    };

    template <typename Backend>
    struct StencilAttachment : AttachmentDescriptor<Backend>
    {
        std::uint32_t clearStencil = 0;
    };

    struct SamplePosition
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    template <typename Backend>
    struct RenderPassDescriptor
    {
        std::vector<ColorAttachment<Backend>> colorAttachments;
        DepthAttachment<Backend> depthAttachment;
        StencilAttachment<Backend> stencilAttachment;
        typename Backend::Buffer visibilityResultBuffer;
        std::uint32_t renderTargetArrayLength = 0;
        std::uint32_t renderTargetWidth = 0;
        std::uint32_t renderTargetHeight = 0;
        std::vector<SamplePosition> samplePositions;
        std::uint32_t imageblockSampleLength = 0;
        std::uint32_t threadgroupMemoryLength = 0;
        std::uint32_t tileWidth = 0;
        std::uint32_t tileHeight = 0;
        std::uint32_t defaultRasterSampleCount = 0;

        RenderPassDescriptor() = default;
        /// Copies every field; each handle is held once more.
        RenderPassDescriptor(const RenderPassDescriptor&) = default;
        RenderPassDescriptor(RenderPassDescriptor&&) noexcept = default;
        RenderPassDescriptor& operator=(const RenderPassDescriptor&) = default;
        /// Moves every field; the source's handles are left empty.
        RenderPassDescriptor& operator=(RenderPassDescriptor&&) noexcept = default;
        ~RenderPassDescriptor() = default;
    };

    struct ScissorRect
    {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Common
