#pragma once

// A placement heap: one block of memory in which textures are made at
// offsets the caller chooses. Textures at overlapping offsets alias the same
// bytes; each texture keeps its heap alive.

#include "TarvoCore/gpu/common/TextureDescriptor.hpp"
#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/gpu/software/Label.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/gpu/software/Wrapper.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    /// Bytes and alignment of a texture placed in a heap.
    struct SizeAndAlign
    {
        std::uint64_t size = 0;
        std::uint64_t align = 0;
    };

    /// Every placed texture starts at a multiple of this.
    inline constexpr std::uint64_t heapTextureAlignment = 256;

    namespace Detail
    {
        struct HeapObject
        {
            std::shared_ptr<Allocation> memory;
            std::uint32_t resourceOptions = 0;
            Label label;
        };
    } // namespace Detail

    class Heap : public Wrapper<Detail::HeapObject>
    {
    public:
        using Wrapper::Wrapper;

        [[nodiscard]] std::uint64_t size() const noexcept { return held && held->memory ? held->memory->size() : 0; }

        /// Grows a heap made by Device::makeGrowableHeap in place to `size`
        /// bytes (the new bytes zero): its address, its bytes and the textures
        /// made in it stay as they are. False, changing nothing, for the empty
        /// handle, other heaps, sizes past the heap's reserve or below its
        /// size, and when the memory cannot be had. Called from one thread at
        /// a time; kernels may use the heap's textures meanwhile. Never throws.
        [[nodiscard]] bool grow(std::uint64_t size) const noexcept
        {
            return held && held->memory && held->memory->grow(size);
        }
        [[nodiscard]] std::string label() const { return held ? held->label.get() : std::string(); }

        /// A texture of the descriptor at a byte offset of the heap; an empty
        /// handle when the descriptor makes no texture, the offset is not a
        /// multiple of heapTextureAlignment or the texture would reach past
        /// the heap's end, and for memoryless descriptors. Never throws.
        [[nodiscard]] Texture makeTexture(const Common::TextureDescriptor& descriptor,
                                          std::uint64_t offset) const noexcept;
    };
} // namespace TarvoCore::Foundation::GPU::Software
