#include "TarvoCore/image/PixelBuffer.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace TarvoCore::Foundation::Image::Container::Detail
{
    namespace
    {
        constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;

        // A page-sized image is first touched row band by row band on many
        // threads: in 4 KiB pages every band faults page after page, huge
        // pages take 512 faults to one. Only the whole 2 MiB pages inside
        // the block are advised; a refusal leaves ordinary pages, with the
        // same zeroed contents.
        void adviseHugePages(void* memory, std::size_t bytes) noexcept
        {
            if (bytes < 4 * hugePage)
                return;
            const auto address = reinterpret_cast<std::uintptr_t>(memory);
            const std::uintptr_t first = (address + hugePage - 1) & ~(hugePage - 1);
            const std::uintptr_t last = (address + bytes) & ~(hugePage - 1);
            if (last > first)
                (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        }
    } // namespace

    void* allocateZeroed(std::size_t count, std::size_t size)
    {
        // calloc checks count x size for overflow itself.
        void* memory = std::calloc(count, size);
        if (memory == nullptr)
            throw std::bad_alloc();
        adviseHugePages(memory, count * size);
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
