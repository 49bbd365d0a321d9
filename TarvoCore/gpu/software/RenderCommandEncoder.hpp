#pragma once

// The render encoder: opened on a render pass, it binds a pipeline
// (vertex and fragment, or object, mesh and fragment), per-stage buffers,
// bytes, textures and samplers, the viewport and the scissor rectangle, and
// records draws with a snapshot of those bindings (bytes are copied, handles
// held).
//
// On the timeline the pass runs in two phases (see RenderPass.hpp): the
// geometry of every draw is computed in parallel and binned into 64x64 tiles
// in submission order; then the tiles run in parallel, each loading its
// attachments into tile memory, rasterising and shading its triangles in
// submission order, and storing. Results are bit-identical for any number
// of workers.
//
// A pass is refused when it is made (an empty encoder and an entry in the
// error log) when it has depth or stencil attachments, attachments of
// different sizes or of a kind that is not two-dimensional, a level or slice
// the texture lacks, or a memoryless attachment whose store action is not
// don't-care.

#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/Pipeline.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    /// Numbered as GPU tools number them; the rasteriser draws triangles and
    /// triangle strips, other kinds fault when drawn.
    enum class PrimitiveType : std::uint32_t
    {
        Point = 0,
        Line = 1,
        LineStrip = 2,
        Triangle = 3,
        TriangleStrip = 4,
    };

    struct Viewport
    {
        double originX = 0.0;
        double originY = 0.0;
        double width = 0.0;
        double height = 0.0;
        double znear = 0.0;
        double zfar = 1.0;
    };

    namespace Detail
    {
        struct RenderPass;

        /// The argument tables of the four render stages.
        struct RenderBindings
        {
            ComputeBindings vertex;
            ComputeBindings fragment;
            ComputeBindings object;
            ComputeBindings mesh;
        };

        /// A draw's copy of the four tables, each shared with the draws
        /// recorded while that stage's bindings did not change.
        struct DrawBindings
        {
            std::array<std::shared_ptr<const ComputeBindings>, 4> held; ///< all set
            const ComputeBindings& vertex = *held[0];
            const ComputeBindings& fragment = *held[1];
            const ComputeBindings& object = *held[2];
            const ComputeBindings& mesh = *held[3];
        };

        struct RenderEncoderObject
        {
            std::shared_ptr<CommandBufferObject> buffer;
            RenderPass* pass = nullptr; ///< owned by the buffer
            std::shared_ptr<RenderPipelineObject> pipeline;
            RenderBindings bindings;
            /// Per stage (vertex, fragment, object, mesh): the copy of its
            /// bindings the last draw took, or null once they change.
            std::array<std::shared_ptr<const ComputeBindings>, 4> snapshots;
            /// Per stage: whether anything was bound to it since the encoder
            /// was made (an untouched stage's tables are all empty).
            std::array<bool, 4> touched{};
            Viewport viewport;
            Common::ScissorRect scissor;
            bool ended = false;
        };
    } // namespace Detail

    class RenderCommandEncoder : public Wrapper<Detail::RenderEncoderObject>
    {
    public:
        using Wrapper::Wrapper;

        void setLabel(const std::string& label) const;
        [[nodiscard]] std::string label() const;

        void setRenderPipeline(const RenderPipeline& pipeline) const;

        void setVertexBytes(const void* bytes, std::size_t length, std::size_t index) const;
        void setVertexBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const;
        void setFragmentBytes(const void* bytes, std::size_t length, std::size_t index) const;
        void setFragmentBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const;
        void setFragmentTexture(const Texture& texture, std::size_t index) const;
        void setFragmentSamplerState(const Sampler& sampler, std::size_t index) const;
        void setObjectBytes(const void* bytes, std::size_t length, std::size_t index) const;
        void setObjectBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const;
        void setMeshBytes(const void* bytes, std::size_t length, std::size_t index) const;
        void setMeshBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const;

        /// Pixels whose centres lie inside the viewport rectangle are drawn;
        /// the default covers the whole target.
        void setViewport(const Viewport& viewport) const;
        /// Clamped to the target; the default is the whole target.
        void setScissorRect(const Common::ScissorRect& rect) const;

        /// Draws vertices vertexStart .. vertexStart + vertexCount - 1 of an
        /// ordinary pipeline.
        void drawPrimitives(PrimitiveType type, std::uint64_t vertexStart, std::uint64_t vertexCount) const;
        /// Draws a mesh pipeline: with an object function, threadsPerGrid
        /// object threads in groups of threadsPerObjectThreadgroup; without,
        /// the mesh threadgroups that cover threadsPerGrid.
        void drawMeshThreads(UInt3 threadsPerGrid, UInt3 threadsPerObjectThreadgroup,
                             UInt3 threadsPerMeshThreadgroup) const;

        void pushDebugGroup(const std::string& name) const;
        void popDebugGroup() const;
        /// Ends recording; later calls record nothing.
        void endEncoding() const;

        // Every member fails only for exhausted memory; after endEncoding,
        // and on the empty handle, each does nothing. A draw without a
        // pipeline, or of the wrong kind of pipeline, records nothing.
        // Faults of the stages (unbound indices, limits, exceptions) end the
        // command buffer with status 5 and a log entry naming the encoder's
        // label and the function.
    };
} // namespace TarvoCore::Foundation::GPU::Software
