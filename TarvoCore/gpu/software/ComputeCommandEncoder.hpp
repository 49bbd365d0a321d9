#pragma once

// The compute encoder: binds a pipeline, buffers, inline bytes, textures,
// samplers and threadgroup memory, and records dispatches with a snapshot of
// those bindings (bytes are copied, handles held). On the timeline each
// dispatch is a parallel loop over its threadgroups; dispatches of one
// encoder take effect in order, whether it was opened serial or concurrent.
//
// dispatchThreads covers exactly the grid: the groups at its far edges may
// be partial. dispatchThreadgroups runs whole groups.

#include "TarvoCore/gpu/common/DispatchType.hpp"
#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/Pipeline.hpp"
#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        struct ComputePass;

        struct ComputeEncoderObject
        {
            std::shared_ptr<CommandBufferObject> buffer;
            ComputePass* pass = nullptr; ///< owned by the buffer
            Common::DispatchType dispatchType = Common::DispatchType::Serial;
            std::shared_ptr<ComputePipelineObject> pipeline;
            ComputeBindings bindings;
            bool ended = false;
        };
    } // namespace Detail

    class ComputeCommandEncoder : public Wrapper<Detail::ComputeEncoderObject>
    {
    public:
        using Wrapper::Wrapper;

        void setLabel(const std::string& label) const;
        [[nodiscard]] std::string label() const;
        [[nodiscard]] Common::DispatchType dispatchType() const noexcept;

        void setComputePipeline(const ComputePipeline& pipeline) const;
        void setBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const;
        /// Copies the bytes now.
        void setBytes(const void* bytes, std::size_t length, std::size_t index) const;
        void setTexture(const Texture& texture, std::size_t index) const;
        void setSamplerState(const Sampler& sampler, std::size_t index) const;
        void setThreadgroupMemoryLength(std::uint32_t length, std::size_t index) const;

        void dispatchThreads(UInt3 threadsPerGrid, UInt3 threadsPerThreadgroup) const;
        void dispatchThreadgroups(UInt3 threadgroupsPerGrid, UInt3 threadsPerThreadgroup) const;

        void pushDebugGroup(const std::string& name) const;
        void popDebugGroup() const;
        /// Ends recording; later calls record nothing.
        void endEncoding() const;

        // Every member fails only for exhausted memory; after endEncoding,
        // and on the empty handle, each does nothing. Out-of-range indices
        // are ignored here and fault when a kernel reads them.
    };
} // namespace TarvoCore::Foundation::GPU::Software
