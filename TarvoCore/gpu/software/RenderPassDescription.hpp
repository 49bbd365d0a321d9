/*
 * Copies a pass record into owned, typed states in which an absent attachment or size is an empty
 * optional. toPassDescription drives the copy: Detail::fillAttachment fills the base part that
 * colour, depth and stencil share and translates the load and store actions, then the caller adds
 * the clear value, whose type differs by kind. Scalar sizes pass through Detail::unlessZero.
 * Nothing is kept between calls and the record is only read.
 */
#pragma once

// A render pass in the software backend's own terms, converted from the
// backend-neutral RenderPassDescriptor: only what the record sets is set.
// Resolve fields are taken only with a resolve texture; the depth and
// stencil attachments only with a texture; width, height and the tile and
// memory sizes only when not 0; sample positions only when there are some;
// the render-target array length always.

#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    template <typename Texture>
    struct ResolveTarget
    {
        Texture texture;
        std::uint32_t level = 0;
        std::uint32_t slice = 0;
        std::uint32_t depthPlane = 0;
    };

    // The part common to all three kinds of attachment. The DontCare defaults show only in a state
    // built by hand, since fillAttachment overwrites both actions.
    template <typename Texture>
    struct AttachmentState
    {
        Texture texture;
        std::uint32_t level = 0;
        std::uint32_t slice = 0;
        std::uint32_t depthPlane = 0;
        LoadAction loadAction = LoadAction::DontCare;
        StoreAction storeAction = StoreAction::DontCare;
        // Empty means no resolve; the record's resolve level, slice and depth plane are then
        // dropped too.
        std::optional<ResolveTarget<Texture>> resolve;
    };

    template <typename Backend>
    struct PassDescription
    {
        using Texture = typename Backend::Texture;

        struct ColorState : AttachmentState<Texture>
        {
            std::array<double, 4> clearColor{};
        };
        struct DepthState : AttachmentState<Texture>
        {
            double clearDepth = 1.0;
        };
        struct StencilState : AttachmentState<Texture>
        {
            std::uint32_t clearStencil = 0;
        };

        // Entry i comes from the record's colour attachment i. Entries without a texture are kept,
        // not skipped, so that indices still match; a reader must test the texture first.
        std::vector<ColorState> colorAttachments;
        std::optional<DepthState> depthAttachment;
        std::optional<StencilState> stencilAttachment;
        typename Backend::Buffer visibilityResultBuffer;
        // A plain number, unlike the sizes below: a 0 in the record arrives here as 0.
        std::uint32_t renderTargetArrayLength = 0;
        std::optional<std::uint32_t> renderTargetWidth;
        std::optional<std::uint32_t> renderTargetHeight;
        std::vector<Common::SamplePosition> samplePositions;
        std::optional<std::uint32_t> imageblockSampleLength;
        std::optional<std::uint32_t> threadgroupMemoryLength;
        std::optional<std::uint32_t> tileWidth;
        std::optional<std::uint32_t> tileHeight;
        std::optional<std::uint32_t> defaultRasterSampleCount;
    };

    namespace Detail
    {
        // Takes the base state, so one function serves ColorState, DepthState and StencilState;
        // the clear value is left to the caller. Expects a fresh state: without a resolve texture
        // it leaves state.resolve untouched, so a reused state would keep its old target.
        template <typename Texture, typename Backend>
        void fillAttachment(AttachmentState<Texture>& state, const Common::AttachmentDescriptor<Backend>& record)
        {
            state.texture = record.texture;
            state.level = record.level;
            state.slice = record.slice;
            state.depthPlane = record.depthPlane;
            state.loadAction = toLoadAction(record.loadAction);
            state.storeAction = toStoreAction(record.storeAction);
            if (record.resolveTexture)
                state.resolve = ResolveTarget<Texture>{record.resolveTexture, record.resolveLevel, record.resolveSlice,
                                                       record.resolveDepthPlane};
        }

        // Maps the record's "0 means not set" to an empty optional: 0 gives nullopt, 32 gives 32.
        [[nodiscard]] inline std::optional<std::uint32_t> unlessZero(std::uint32_t value) noexcept
        {
            // The optional is spelled out because nullopt and a bare integer have no common type
            // for the conditional.
            return value == 0 ? std::nullopt : std::optional<std::uint32_t>(value);
        }
    } // namespace Detail

    /// Fails only for exhausted memory.
    template <typename Backend>
    [[nodiscard]] PassDescription<Backend> toPassDescription(const Common::RenderPassDescriptor<Backend>& record)
    {
        PassDescription<Backend> pass;
        pass.colorAttachments.reserve(record.colorAttachments.size());
        for (const auto& attachment : record.colorAttachments)
        {
            // A new state for each attachment, so no resolve target carries over from the one
            // before.
            typename PassDescription<Backend>::ColorState state;
            Detail::fillAttachment(state, attachment);
            state.clearColor = attachment.clearColor;
            pass.colorAttachments.push_back(std::move(state));
        }
        // Tested before anything is copied: a clear depth without a texture leaves the optional
        // empty and is lost.
        if (record.depthAttachment.texture)
        {
            typename PassDescription<Backend>::DepthState state;
            Detail::fillAttachment(state, record.depthAttachment);
            state.clearDepth = record.depthAttachment.clearDepth;
            pass.depthAttachment = std::move(state);
        }
        if (record.stencilAttachment.texture)
        {
            typename PassDescription<Backend>::StencilState state;
            Detail::fillAttachment(state, record.stencilAttachment);
            state.clearStencil = record.stencilAttachment.clearStencil;
            pass.stencilAttachment = std::move(state);
        }
        if (record.visibilityResultBuffer)
            pass.visibilityResultBuffer = record.visibilityResultBuffer;
        pass.renderTargetArrayLength = record.renderTargetArrayLength;
        pass.renderTargetWidth = Detail::unlessZero(record.renderTargetWidth);
        pass.renderTargetHeight = Detail::unlessZero(record.renderTargetHeight);
        pass.samplePositions = record.samplePositions;
        pass.imageblockSampleLength = Detail::unlessZero(record.imageblockSampleLength);
        pass.threadgroupMemoryLength = Detail::unlessZero(record.threadgroupMemoryLength);
        pass.tileWidth = Detail::unlessZero(record.tileWidth);
        pass.tileHeight = Detail::unlessZero(record.tileHeight);
        pass.defaultRasterSampleCount = Detail::unlessZero(record.defaultRasterSampleCount);
        return pass;
    }
} // namespace TarvoCore::Foundation::GPU::Software
