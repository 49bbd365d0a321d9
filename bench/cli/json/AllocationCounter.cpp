/*
 * Replaces the global new and delete operators defined below to keep two running totals: the heap
 * bytes now in use and the highest that figure has been. Both are counted in malloc's usable
 * sizes, so a delete can subtract exactly what its new added without being told a size. Calling
 * resetHighWater before a piece of work makes highWater report the peak from that point on.
 */
#include "AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> high{0};

void* allocate(std::size_t size)
{
    // malloc(0) may return null, which would be mistaken for a failure here, so an empty request
    // asks for one byte.
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    // fetch_add returns the total before the addition, so the size is added again to get the new
    // one.
    const std::size_t now = live.fetch_add(malloc_usable_size(pointer), std::memory_order_relaxed) +
                            malloc_usable_size(pointer);
    std::size_t seen = high.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > seen && !high.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    return pointer;
}

void release(void* pointer) noexcept
{
    if (pointer != nullptr) {
        // The size must be read before the block is freed.
        live.fetch_sub(malloc_usable_size(pointer), std::memory_order_relaxed);
        std::free(pointer);
    }
}
} // namespace

namespace TarvoBench {
std::size_t liveBytes() noexcept { return live.load(std::memory_order_relaxed); }
std::size_t highWater() noexcept { return high.load(std::memory_order_relaxed); }
void resetHighWater() noexcept { high.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed); }
} // namespace TarvoBench

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
