/*
 * Limits the memory that decodes running at the same time may hold together. A DecodeBudget hands
 * out Reservations that return their bytes when they are reset or destroyed, and a thread with
 * nothing reserved waits until its request fits. DecodeBudgetScope objects form a chain per
 * thread: reservations passed to keepDecodeMemory stay with the innermost scope, move outwards as
 * scopes end and are given back with the outermost. The process-wide budget is guarded by its own
 * mutex and built from the machine's memory on first use.
 */
#include "TarvoCore/image/codec/DecodeBudget.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <utility>

namespace TarvoCore::Foundation::FileFormat::Common
{
    // Held through a shared pointer by the budget and by its reservations, so bytes can still be
    // returned after the budget object is gone or replaced.
    struct DecodeBudget::State
    {
        // A capacity of 0 is raised to 1.
        explicit State(std::uint64_t capacity) : capacity(std::max<std::uint64_t>(capacity, 1)) {}

        const std::uint64_t capacity;
        mutable std::mutex mutex;
        std::condition_variable returned;
        std::uint64_t reserved = 0;

        // The subtraction is clamped so the counter cannot wrap below zero. All waiters are woken
        // because they wait for different amounts: a single wake-up could reach one that still
        // does not fit while another would.
        void give(std::uint64_t bytes) noexcept
        {
            {
                const std::lock_guard lock(mutex);
                reserved -= std::min(bytes, reserved);
            }
            returned.notify_all();
        }
    };

    DecodeBudget::Reservation::Reservation(std::shared_ptr<State> state, std::uint64_t bytes) noexcept
        : m_state(std::move(state)), m_bytes(bytes)
    {
    }

    // The source is left with no state and 0 bytes, so its destructor returns nothing and the
    // bytes are counted once.
    DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
        : m_state(std::move(other.m_state)), m_bytes(std::exchange(other.m_bytes, 0))
    {
    }

    DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept
    {
        if (this != &other)
        {
            // The bytes held so far go back before the new ones are taken over; the
            // self-assignment test keeps an object from giving away its own.
            reset();
            m_state = std::move(other.m_state);
            m_bytes = std::exchange(other.m_bytes, 0);
        }
        return *this;
    }

    DecodeBudget::Reservation::~Reservation()
    {
        reset();
    }

    void DecodeBudget::Reservation::reset() noexcept
    {
        // The bytes are returned before the pointer is dropped, since this may be the last owner
        // of the state. A second call finds no state and does nothing.
        if (m_state)
            m_state->give(m_bytes);
        m_state.reset();
        m_bytes = 0;
    }

    namespace
    {
        [[nodiscard]] std::string refusalText(std::uint64_t bytes, std::uint64_t capacity)
        {
            return "The image needs " + std::to_string(bytes) +
                   " bytes to decode, more than the decode memory budget of " + std::to_string(capacity) +
                   " bytes.\n";
        }
    } // namespace

    DecodeBudget::DecodeBudget(std::uint64_t capacity) : m_state(std::make_shared<State>(capacity)) {}

    std::uint64_t DecodeBudget::capacity() const noexcept
    {
        return m_state->capacity;
    }

    // A snapshot: other threads may change the figure as soon as the lock is released.
    std::uint64_t DecodeBudget::reserved() const noexcept
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->reserved;
    }

    std::expected<DecodeBudget::Reservation, std::string> DecodeBudget::reserve(std::uint64_t bytes, bool wait)
    {
        State& state = *m_state;
        // A request above the capacity would wait forever, and it would make the subtraction in
        // fits wrap, so it is refused first.
        if (bytes > state.capacity)
            return std::unexpected(refusalText(bytes, state.capacity));
        std::unique_lock lock(state.mutex);
        // With a capacity of 100 and a request of 30, it fits while at most 70 are reserved.
        const auto fits = [&state, bytes] { return state.reserved <= state.capacity - bytes; };
        if (wait && !fits())
        {
            const Concurrency::BlockingScope blocked;
            state.returned.wait(lock, fits);
        }
        // Without waiting the bytes are added even when they do not fit: 90 reserved plus 30 gives
        // 120 of 100. Later waiters then hold off until enough has come back.
        state.reserved += bytes;
        return Reservation(m_state, bytes);
    }

    namespace
    {
        constexpr std::uint64_t smallestBudget = std::uint64_t{64} << 20;

        // Returns 0 when the system does not tell, and saturates rather than wraps on overflow.
        [[nodiscard]] std::uint64_t physicalMemory() noexcept
        {
            const long pages = ::sysconf(_SC_PHYS_PAGES);
            const long pageSize = ::sysconf(_SC_PAGESIZE);
            if (pages <= 0 || pageSize <= 0)
                return 0;
            const auto count = static_cast<std::uint64_t>(pages);
            const auto size = static_cast<std::uint64_t>(pageSize);
            return count > UINT64_MAX / size ? UINT64_MAX : count * size;
        }

        /// The memory limit of the process's control group (version 2), 0
        /// for none or none readable.
        [[nodiscard]] std::uint64_t groupLimit() noexcept
        {
            try
            {
                std::ifstream file("/sys/fs/cgroup/memory.max");
                std::string text;
                if (!(file >> text))
                    return 0;
                std::uint64_t limit = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
                // The whole word must be a number. The text "max", which stands for no limit,
                // fails to parse and gives 0.
                return error == std::errc{} && end == text.data() + text.size() ? limit : 0;
            }
            catch (...)
            {
                return 0;
            }
        }

        std::mutex sharedMutex;
        std::shared_ptr<DecodeBudget> sharedBudget;

        // Each thread has its own chain, so work handed to another thread does not see the scopes
        // of the thread that started it.
        thread_local DecodeBudgetScope* innermostScope = nullptr;
    } // namespace

    // A quarter of the smaller known figure, but at least 64 MiB. With 16 GiB of memory and a
    // group limit of 2 GiB the result is 512 MiB; with neither known it is 64 MiB.
    std::uint64_t machineDecodeBudgetBytes() noexcept
    {
        std::uint64_t memory = physicalMemory();
        if (const std::uint64_t limit = groupLimit(); limit != 0 && (memory == 0 || limit < memory))
            memory = limit;
        return std::max(memory / 4, smallestBudget);
    }

    DecodeBudget decodeBudget()
    {
        const std::lock_guard lock(sharedMutex);
        if (!sharedBudget)
            sharedBudget = std::make_shared<DecodeBudget>(machineDecodeBudgetBytes());
        return *sharedBudget;
    }

    void setDecodeBudget(DecodeBudget budget)
    {
        // Allocated before the lock is taken, so a failure leaves the current budget in place.
        // Reservations made earlier still return to the budget they came from.
        auto replacement = std::make_shared<DecodeBudget>(std::move(budget));
        const std::lock_guard lock(sharedMutex);
        sharedBudget = std::move(replacement);
    }

    void resetDecodeBudget()
    {
        const std::lock_guard lock(sharedMutex);
        // The next call of decodeBudget measures the machine again.
        sharedBudget.reset();
    }

    struct ScopeAccess
    {
        static void keep(DecodeBudgetScope& scope, DecodeBudget::Reservation reservation)
        {
            scope.m_kept.push_back(std::move(reservation));
        }
        [[nodiscard]] static const DecodeBudgetScope* outer(const DecodeBudgetScope& scope) noexcept
        {
            return scope.m_outer;
        }
        [[nodiscard]] static Detail::Widening widening(const DecodeBudgetScope& scope) noexcept
        {
            return {scope.m_widenedChannels, scope.m_widenedCopies};
        }
    };

    // Scopes must end in the reverse order of their creation, on the thread that created them,
    // because the destructor simply restores the previous one. A copy factor below 1, or one that
    // is not a number, becomes 1.
    DecodeBudgetScope::DecodeBudgetScope(Image::Channel::Count widenedChannels, double widenedCopies) noexcept
        : m_outer(innermostScope), m_widenedChannels(widenedChannels),
          m_widenedCopies(widenedCopies >= 1.0 ? widenedCopies : 1.0)
    {
        innermostScope = this;
    }

    DecodeBudgetScope::~DecodeBudgetScope()
    {
        innermostScope = m_outer;
        // The outermost scope has nobody to pass its reservations to, so they are returned as its
        // members are destroyed.
        if (m_outer == nullptr)
            return;
        try
        {
            for (DecodeBudget::Reservation& kept : m_kept)
                m_outer->m_kept.push_back(std::move(kept));
        }
        catch (...)
        {
            // Out of memory: what could not move is given back here.
        }
    }

    std::uint64_t DecodeBudgetScope::bytes() const noexcept
    {
        std::uint64_t total = 0;
        for (const DecodeBudget::Reservation& kept : m_kept)
            total += kept.bytes();
        return total;
    }

    // Adds up what all scopes of this thread hold and tests it together with the new request. With
    // a budget of 100 and 60 held, 40 more is accepted and 50 is refused with a message naming
    // 110. The held amount is compared with the capacity first, since a smaller budget may have
    // been set meanwhile and the subtraction would wrap.
    DecodeBudget::Reservation Detail::reserveDecodeMemory(std::uint64_t bytes)
    {
        std::uint64_t held = 0;
        for (const DecodeBudgetScope* scope = innermostScope; scope != nullptr; scope = ScopeAccess::outer(*scope))
            held += scope->bytes();
        DecodeBudget budget = decodeBudget();
        // What this thread holds already counts: the whole of one image's
        // decode must fit in the budget.
        if (held > 0 && (held > budget.capacity() || bytes > budget.capacity() - held))
            throw Debug::Exception(TARVO_DEBUG_ERROR,
                                   refusalText(held > UINT64_MAX - bytes ? UINT64_MAX : held + bytes,
                                               budget.capacity()));
        // Only a thread that holds nothing may wait. Two threads each holding part of the budget
        // and waiting for the other's share would never finish.
        auto reservation = budget.reserve(bytes, held == 0);
        if (!reservation)
            throw Debug::Exception(TARVO_DEBUG_ERROR, reservation.error());
        return std::move(*reservation);
    }

    // Takes the largest channel count and the largest copy factor separately: scopes with 4
    // channels and factor 1 and with 3 channels and factor 2 give 4 and 2.
    Detail::Widening Detail::widening() noexcept
    {
        Widening found;
        for (const DecodeBudgetScope* scope = innermostScope; scope != nullptr; scope = ScopeAccess::outer(*scope))
        {
            const Widening own = ScopeAccess::widening(*scope);
            found.channels = std::max(found.channels, own.channels);
            found.copies = std::max(found.copies, own.copies);
        }
        return found;
    }

    // Without a scope on this thread the reservation is not kept, and its bytes go back when the
    // parameter is destroyed.
    void Detail::keepDecodeMemory(DecodeBudget::Reservation reservation)
    {
        if (innermostScope != nullptr && reservation.bytes() > 0)
            ScopeAccess::keep(*innermostScope, std::move(reservation));
    }
} // namespace TarvoCore::Foundation::FileFormat::Common
