/*
 * Replaces the global operator new and delete, so each block that passes through them is counted
 * by its usable size while a scope is open. The counters are shared by all threads; opening a
 * scope zeroes them before it sets the flag, and closing it only clears the flag.
 */
#include "text/AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::int64_t> count{0};

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would be taken for a failure and throw, so an empty request
    // asks for one byte.
    void* const p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    if (counting.load(std::memory_order_relaxed)) {
        // fetch_add returns the total before the addition, so the size is added again: 100 held
        // and a block of 24 give 124.
        std::int64_t const now = held.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                                 static_cast<std::int64_t>(malloc_usable_size(p));
        std::int64_t seen = peak.load();
        // A failed exchange reloads seen, so the loop ends once this total is stored or another
        // thread has stored one at least as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        count.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}

void release(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    if (counting.load(std::memory_order_relaxed)) {
        // The size has to be read before free. A block from before the scope may take held below
        // zero, as the total is relative to the opening.
        held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    }
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace TarvoTest {

AllocationScope::AllocationScope() {
    held = 0;
    peak = 0;
    count = 0;
    counting = true;
}

AllocationScope::~AllocationScope() { counting = false; }

std::int64_t AllocationScope::peakBytes() const noexcept { return peak.load(); }

std::int64_t AllocationScope::allocations() const noexcept { return count.load(); }

} // namespace TarvoTest
