#include "TarvoCore/image/PixelBuffer.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    void* allocateZeroed(std::size_t count, std::size_t size)
    {
        // calloc checks count x size for overflow itself.
        void* memory = std::calloc(count, size);
        if (memory == nullptr)
            throw std::bad_alloc();
        return memory;
    }

    void* allocateCopy(const void* source, std::size_t bytes)
    {
        void* memory = std::malloc(bytes);
        if (memory == nullptr)
            throw std::bad_alloc();
        std::memcpy(memory, source, bytes);
        return memory;
    }

    void release(void* memory) noexcept
    {
        std::free(memory);
    }
} // namespace TarvoCore::Foundation::Image::Container::Detail
