#include "TarvoCore/image/ParallelRunner.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace TarvoCore::Foundation::Concurrency::Detail
{
    namespace
    {
        // Runs of at most this many items start on their caller alone, and
        // stay there while they would end within the budget (see leadAlone).
        constexpr std::size_t kAloneCount = 8;
        constexpr std::chrono::microseconds kAloneBudget{200};

        // Shared between the caller and its helpers. Helpers hold it through a
        // shared pointer, so one that starts after the caller returned still
        // finds valid counters (and nothing left to do).
        struct RunState
        {
            RunState(std::size_t count, std::size_t helpers, WorkItemFunction invoke, void* context) noexcept
                : count(count), helpers(helpers), grain(grainOf(count, helpers + 1)), invoke(invoke), context(context)
            {
            }

            // Items taken at once: one, unless there are so many that each
            // participant would come back for more thousands of times (a
            // dispatch of small threadgroups); then about a 32nd of a fair
            // share, which keeps the last participant's wait short.
            [[nodiscard]] static std::size_t grainOf(std::size_t count, std::size_t participants) noexcept
            {
                constexpr std::size_t takesEach = 32;
                const std::size_t takes = participants * takesEach;
                return count / takes > 1 ? count / takes : 1;
            }

            // Read by every participant, written once (failed: on a
            // failure only).
            const std::size_t count;
            const std::size_t helpers;
            const std::size_t grain;
            const WorkItemFunction invoke;
            void* const context;
            std::atomic<bool> failed{false};

            // The counters that participants change, each on a cache line
            // of its own: with short items and many threads, a shared line
            // bounced between the cores cost more than the items.
            alignas(64) std::atomic<std::size_t> next{0};
            alignas(64) std::atomic<std::size_t> finished{0};
            alignas(64) std::atomic<std::size_t> posted{0};
            std::mutex errorMutex;
            std::exception_ptr error;

            // Takes items until none is left, and counts the ones it ran as
            // finished once, as it leaves. The context is only touched for
            // an item taken here, and the caller waits for every taken item,
            // so the context is alive whenever it is used.
            void work() noexcept
            {
                std::size_t done = 0;
                for (;;)
                {
                    const std::size_t first = next.fetch_add(grain, std::memory_order_relaxed);
                    if (first >= count)
                        break;
                    const std::size_t end = count - first > grain ? first + grain : count;
                    runItems(first, end);
                    done += end - first;
                }
                countFinished(done);
            }

            void runItems(std::size_t first, std::size_t end) noexcept
            {
                for (std::size_t index = first; index < end; ++index)
                {
                    if (failed.load(std::memory_order_relaxed))
                        continue;
                    try
                    {
                        invoke(context, index);
                    }
                    catch (...)
                    {
                        const std::lock_guard lock(errorMutex);
                        if (!error)
                            error = std::current_exception();
                        failed.store(true, std::memory_order_relaxed);
                    }
                }
            }

            void countFinished(std::size_t done) noexcept
            {
                if (done != 0 && finished.fetch_add(done, std::memory_order_acq_rel) + done == count)
                    finished.notify_all();
            }

            // The caller of a small run takes its items one by one, alone,
            // while the whole run, at the pace of the items so far, would
            // end within kAloneBudget: waking a helper costs the poster and
            // the helper several microseconds each, and one that wakes after
            // the caller took the last item has cost them for nothing. Once
            // the run looks longer, it stops (after at most one item more
            // than a spread run would have let it wait) and the helpers are
            // posted for the rest. Returns whether items are left.
            [[nodiscard]] bool leadAlone() noexcept
            {
                const auto start = std::chrono::steady_clock::now();
                std::size_t done = 0;
                while (done < count)
                {
                    const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
                    runItems(index, index + 1);
                    ++done;
                    if (done == count || failed.load(std::memory_order_relaxed))
                        continue; // the rest is skipped here
                    const auto spent = std::chrono::steady_clock::now() - start;
                    if (spent * count >= kAloneBudget * done)
                        break;
                }
                countFinished(done);
                return done < count;
            }

            void waitForAll() noexcept
            {
                for (;;)
                {
                    const std::size_t done = finished.load(std::memory_order_acquire);
                    if (done == count)
                        return;
                    finished.wait(done, std::memory_order_acquire);
                }
            }
        };

        void spread(const std::shared_ptr<RunState>& state) noexcept;

        // Hands one helper to the shared pool at user-initiated priority. A
        // helper the pool never starts (stopped at exit) does no harm: the
        // caller then does every item itself.
        void postHelper(const std::shared_ptr<RunState>& state)
        {
            ThreadPool::shared().post(
                [state]
                {
                    spread(state);
                    state->work();
                },
                Priority::UserInitiated);
        }

        // Posts up to two more helpers while items are left to take and the
        // run's helpers are not all posted: the caller posts two, each helper
        // two more as it starts. Waking a thread costs its poster a few
        // microseconds, so a short run wakes only the threads that find work,
        // and a long one reaches all its helpers after a few steps.
        void spread(const std::shared_ptr<RunState>& state) noexcept
        {
            for (int i = 0; i < 2; ++i)
            {
                if (state->next.load(std::memory_order_relaxed) >= state->count)
                    return;
                if (state->posted.fetch_add(1, std::memory_order_relaxed) >= state->helpers)
                    return;
                try
                {
                    postHelper(state);
                }
                catch (...)
                {
                    // Helpers are optional: the ones posted and the caller
                    // share the items.
                    return;
                }
            }
        }
    } // namespace

    namespace
    {
        std::atomic<std::size_t> threadLimit{0};
    }

    std::size_t hardwareThreadCount() noexcept
    {
        static const std::size_t count = []
        {
            const unsigned reported = std::thread::hardware_concurrency();
            return reported == 0 ? std::size_t{1} : std::size_t{reported};
        }();
        const std::size_t limit = threadLimit.load(std::memory_order_relaxed);
        return limit != 0 && limit < count ? limit : count;
    }

    void setHardwareThreadLimit(std::size_t threads) noexcept
    {
        threadLimit.store(threads, std::memory_order_relaxed);
    }

    void runParallel(std::size_t count, std::size_t threads, WorkItemFunction invoke, void* context)
    {
        if (count == 0)
            return;
        if (threads <= 1 || count == 1)
        {
            for (std::size_t index = 0; index < count; ++index)
                invoke(context, index);
            return;
        }

        const std::size_t helpers = (threads < count ? threads : count) - 1;
        const auto state = std::make_shared<RunState>(count, helpers, invoke, context);
        if (count <= kAloneCount && !state->leadAlone())
        {
            if (state->error)
                std::rethrow_exception(state->error);
            return;
        }
        spread(state);
        state->work();
        {
            // Inside pool work this tells the pool that the thread waits, so
            // it can start another thread for the helpers that still run.
            const BlockingScope blocked;
            state->waitForAll();
        }
        if (state->error)
            std::rethrow_exception(state->error);
    }
} // namespace TarvoCore::Foundation::Concurrency::Detail
