/*
 * Keeps one process-wide table of how many unfinished registrations name each texture, behind a
 * mutex, plus an atomic on/off switch. Registering adds one per listing and withdrawing takes one
 * off; an entry is erased when it reaches zero, so a lookup only has to ask whether the key
 * exists. The switch is not consulted by the table functions, which leaves that decision to their
 * callers.
 */
#include "TarvoCore/gpu/software/PendingWrites.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    namespace
    {
#ifdef NDEBUG
        constexpr bool checkedByDefault = false;
#else
        constexpr bool checkedByDefault = true;
#endif

        std::atomic<bool> checks{checkedByDefault};

        struct Registry
        {
            std::mutex mutex;
            std::unordered_map<const TextureObject*, std::uint64_t> counts;
        };

        [[nodiscard]] Registry& registry() noexcept
        {
            static Registry instance;
            return instance;
        }
    } // namespace

    bool readBackChecks() noexcept
    {
        return checks.load(std::memory_order_relaxed);
    }

    void setReadBackChecks(bool enabled) noexcept
    {
        checks.store(enabled, std::memory_order_relaxed);
    }

    void registerPendingWrites(std::span<TextureObject* const> textures)
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        std::size_t done = 0;
        try
        {
            // A texture listed twice counts twice, so {A, B, A} leaves A at 2 and B at 1.
            for (; done < textures.size(); ++done)
                ++r.counts[textures[done]];
        }
        catch (...)
        {
            // All or nothing: take back what this call counted.
            for (std::size_t i = 0; i < done; ++i)
            {
                // The lock has been held since the counting, so each of these entries still
                // exists.
                const auto found = r.counts.find(textures[i]);
                if (--found->second == 0)
                    r.counts.erase(found);
            }
            throw;
        }
    }

    void withdrawPendingWrites(std::span<TextureObject* const> textures) noexcept
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        for (const TextureObject* texture : textures)
        {
            const auto found = r.counts.find(texture);
            // A texture without an entry is passed over.
            if (found != r.counts.end() && --found->second == 0)
                r.counts.erase(found);
        }
    }

    bool hasPendingWrites(const TextureObject* texture) noexcept
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        return r.counts.contains(texture);
    }
} // namespace TarvoCore::Foundation::GPU::Software::Detail
