#include "TarvoCore/gpu/software/Allocation.hpp"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
        std::atomic<std::uint64_t> allocatedBytes{0};
    } // namespace

    std::uint64_t Allocation::totalAllocated() noexcept
    {
        return allocatedBytes.load(std::memory_order_relaxed);
    }

    Allocation::~Allocation()
    {
        std::free(raw);
    }

    std::shared_ptr<Allocation> Allocation::make(std::uint64_t size) noexcept
    {
        if (size == 0 || size > std::numeric_limits<std::size_t>::max() - allocationAlignment)
            return nullptr;
        void* raw = std::calloc(static_cast<std::size_t>(size) + allocationAlignment, 1);
        if (raw == nullptr)
            return nullptr;
        try
        {
            auto allocation = std::make_shared<Allocation>();
            const auto address = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t alignedAddress = (address + allocationAlignment - 1) & ~(allocationAlignment - 1);
            allocation->raw = raw;
            allocation->aligned = static_cast<std::byte*>(raw) + (alignedAddress - address);
            allocation->length = size;
            allocatedBytes.fetch_add(size, std::memory_order_relaxed);
            return allocation;
        }
        catch (...)
        {
            std::free(raw);
            return nullptr;
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
