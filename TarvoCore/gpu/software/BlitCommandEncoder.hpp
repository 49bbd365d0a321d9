#pragma once

// The blit encoder: texture copies, mipmap generation and (no-op, since the
// processor and the kernels share memory) synchronisation. Copies need
// textures of one format; a copy out of range ends the buffer in error.

#include "TarvoCore/gpu/software/Buffer.hpp"
#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        struct BlitPass;

        struct BlitEncoderObject
        {
            std::shared_ptr<CommandBufferObject> buffer;
            BlitPass* pass = nullptr; ///< owned by the buffer
            bool ended = false;
        };

        /// Averages 2 x 2 (x 2 for three-dimensional textures) texels of each
        /// level into the next, in the format's own values: floats in float,
        /// integers rounded half up. Packed depth-stencil textures are left
        /// alone. Runs the rows in parallel.
        void generateMipmaps(const TextureObject& texture);
    } // namespace Detail

    class BlitCommandEncoder : public Wrapper<Detail::BlitEncoderObject>
    {
    public:
        using Wrapper::Wrapper;

        void setLabel(const std::string& label) const;
        [[nodiscard]] std::string label() const;

        void copyTexture(const Texture& source, UInt3 sourceOrigin, UInt3 sourceSize, std::uint32_t sourceSlice,
                         std::uint32_t sourceLevel, const Texture& destination, UInt3 destinationOrigin,
                         std::uint32_t destinationSlice, std::uint32_t destinationLevel) const;
        /// Every slice and level of a texture into one of the same format and size.
        void copyFromTexture(const Texture& source, const Texture& destination) const;
        void generateMipmaps(const Texture& texture) const;
        void synchronizeResource(const Texture& texture) const;
        void synchronizeResource(const Buffer& buffer) const;
        void synchronizeTexture(const Texture& texture, std::uint32_t slice, std::uint32_t level) const;

        void pushDebugGroup(const std::string& name) const;
        void popDebugGroup() const;
        void endEncoding() const;

        // Every member fails only for exhausted memory; after endEncoding,
        // and on the empty handle, each does nothing.
    };
} // namespace TarvoCore::Foundation::GPU::Software
