/*
 * Places a texture inside the heap's existing memory: the descriptor becomes a layout, the layout
 * is checked against the heap's size, and only then is an object made that points into the block.
 */
#include "TarvoCore/gpu/software/Heap.hpp"

#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    Texture Heap::makeTexture(const Common::TextureDescriptor& descriptor, std::uint64_t offset) const noexcept
    {
        if (!held || !held->memory)
            return Texture();
        try
        {
            const TextureDescription description = toTextureDescription(descriptor);
            if ((description.resourceOptions & ResourceOption::storageMask) == ResourceOption::storageMemoryless)
                return Texture();
            Detail::TextureLayout layout = Detail::makeLayout(description);
            // The offset is compared with the size first, so the subtraction cannot wrap. In a
            // 1024-byte heap at offset 768, a layout of 300 bytes fails against the remaining 256.
            if (layout.format == nullptr || offset % heapTextureAlignment != 0 || offset > held->memory->size() ||
                layout.totalBytes > held->memory->size() - offset)
                return Texture();
            auto object = std::make_shared<Detail::TextureObject>();
            object->layout = std::move(layout);
            object->data = held->memory->data() + offset;
            // data is a bare pointer; this reference is what keeps its memory from being freed.
            object->storage = held;
            object->shared = descriptor.shared;
            object->label.set(descriptor.label);
            return Texture(std::move(object));
        }
        catch (...)
        {
            return Texture();
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
