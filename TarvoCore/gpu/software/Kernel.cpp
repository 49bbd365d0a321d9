/*
 * Gives a kernel its bound resources by index. Each accessor tests the index against the binding
 * list, then that the slot is filled, and throws KernelFault with a readable message otherwise, so
 * a kernel need not test what it gets for presence. Results refer to the bound objects or the
 * scratch memory; no contents are copied.
 */
#include "TarvoCore/gpu/software/Kernel.hpp"

#include "TarvoCore/gpu/software/Pipeline.hpp"

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        [[nodiscard]] std::string unbound(const char* kind, std::size_t index)
        {
            return std::string("Nothing is bound at ") + kind + " index " + std::to_string(index) + ".";
        }
    } // namespace

    std::string ThreadgroupCall::tooShort(std::size_t index, std::size_t needed, std::size_t bound)
    {
        return "The buffer at index " + std::to_string(index) + " holds " + std::to_string(bound) +
               " bytes; the kernel reads " + std::to_string(needed) + ".";
    }

    std::span<std::byte> ThreadgroupCall::buffer(std::size_t index) const
    {
        if (index >= bindings.buffers.size() || !bindings.buffers[index].bound())
            throw KernelFault(unbound("buffer", index));
        const Detail::BufferBinding& binding = bindings.buffers[index];
        // Bytes bound directly are looked at first and take no offset. The const_cast gives both
        // sources one writable return type.
        if (binding.bytes)
            return {const_cast<std::byte*>(binding.bytes->data()), binding.bytes->size()};
        const std::span<std::byte> all = binding.buffer->bytes();
        // An offset equal to the size passes and gives an empty span; a larger one would make
        // subspan undefined.
        if (binding.offset > all.size())
            throw KernelFault("The offset of the buffer at index " + std::to_string(index) + " lies past its end.");
        return all.subspan(static_cast<std::size_t>(binding.offset));
    }

    Texture ThreadgroupCall::texture(std::size_t index) const
    {
        if (index >= bindings.textures.size() || !bindings.textures[index])
            throw KernelFault(unbound("texture", index));
        return Texture(bindings.textures[index]);
    }

    TextureView ThreadgroupCall::textureView(std::size_t index, std::uint32_t slice, std::uint32_t level) const
    {
        if (index >= bindings.textures.size() || !bindings.textures[index])
            throw KernelFault(unbound("texture", index));
        const TextureView view = bindings.textures[index]->view(slice, level);
        if (!view)
            throw KernelFault("The texture at index " + std::to_string(index) + " has no slice " +
                              std::to_string(slice) + " level " + std::to_string(level) + " in memory.");
        return view;
    }

    const SamplerSettings& ThreadgroupCall::sampler(std::size_t index) const
    {
        if (index >= bindings.samplers.size() || !bindings.samplers[index])
            throw KernelFault(unbound("sampler", index));
        return bindings.samplers[index]->settings;
    }

    std::span<std::byte> ThreadgroupCall::threadgroupMemory(std::size_t index) const
    {
        // A length of 0 marks an index with no memory bound.
        if (index >= bindings.threadgroupMemoryLengths.size() || bindings.threadgroupMemoryLengths[index] == 0)
            throw KernelFault(unbound("threadgroup memory", index));
        // Lengths lie one after the other, each rounded up to 16 bytes.
        std::size_t offset = 0;
        // With lengths 20 and 4, index 1 starts at (20 + 15) & ~15 = 32 and spans 4 bytes, the
        // length as bound and not as rounded. Empty slots before it add nothing. Whatever sizes
        // scratch must round the same way, or the span would reach past its end.
        for (std::size_t i = 0; i < index; ++i)
            offset += (bindings.threadgroupMemoryLengths[i] + 15u) & ~std::size_t{15};
        return scratch.subspan(offset, bindings.threadgroupMemoryLengths[index]);
    }
} // namespace TarvoCore::Foundation::GPU::Software
