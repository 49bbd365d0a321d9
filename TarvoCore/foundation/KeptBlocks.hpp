#pragma once

// Freed memory blocks kept for reuse by size class, so that the next block
// of a class lands on pages already faulted in instead of fresh ones.
//
//   KeptBlocks kept(std::size_t{32} << 20, 256);   // 32 MiB, 256 a class
//   if (void* block = kept.take(bytes)) ...         // null: none kept
//   if (!kept.keep(block, bytes)) std::free(block); // false: bounds reached
//
// A class is a block's byte count, which the caller rounds as it likes;
// take(n) answers only blocks kept as class n. What is kept is bounded in
// bytes and in blocks per class. A kept block counts as freed memory under
// AddressSanitizer: a read through a stale pointer is still reported, and
// the block is readable again once taken. Thread-safe; never throws.

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <sanitizer/asan_interface.h>

namespace TarvoCore::Foundation
{
    class KeptBlocks
    {
    public:
        KeptBlocks(std::size_t bytesLimit, std::size_t perClass) noexcept : bytesLimit(bytesLimit), perClass(perClass)
        {
        }
        KeptBlocks(const KeptBlocks&) = delete;
        KeptBlocks& operator=(const KeptBlocks&) = delete;

        /// A block kept as class `bytes`, or null.
        [[nodiscard]] void* take(std::size_t bytes) noexcept
        {
            const std::lock_guard lock(mutex);
            const auto found = blocks.find(bytes);
            if (found == blocks.end() || found->second.empty())
                return nullptr;
            void* block = found->second.back();
            found->second.pop_back();
            keptBytes -= bytes;
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);
            return block;
        }

        /// Keeps a block of `bytes` bytes as their class; false, keeping
        /// nothing, when the bounds are reached (the caller frees it).
        [[nodiscard]] bool keep(void* block, std::size_t bytes) noexcept
        {
            const std::lock_guard lock(mutex);
            if (bytes > bytesLimit - keptBytes)
                return false;
            try
            {
                std::vector<void*>& sameClass = blocks[bytes];
                if (sameClass.size() >= perClass)
                    return false;
                sameClass.push_back(block);
            }
            catch (...)
            {
                return false;
            }
            keptBytes += bytes;
            ASAN_POISON_MEMORY_REGION(block, bytes);
            return true;
        }

        /// The bytes of all blocks kept.
        [[nodiscard]] std::size_t bytes() const noexcept
        {
            const std::lock_guard lock(mutex);
            return keptBytes;
        }

    private:
        const std::size_t bytesLimit;
        const std::size_t perClass;
        mutable std::mutex mutex;
        // The blocks of each class: a build frees and takes thousands of
        // blocks on many workers, which find their class at once.
        std::unordered_map<std::size_t, std::vector<void*>> blocks;
        std::size_t keptBytes = 0;
    };
} // namespace TarvoCore::Foundation
