/*
 * Hands out item numbers from one shared atomic counter to pool helpers and to the consumer, and
 * publishes each item's outcome in a status slot that the consumer checks or sleeps on. The
 * constructor posts the helpers, wait() runs or awaits items, and the destructor stops the helpers
 * and waits for the active ones. Helpers share ownership of the State, so one that starts after
 * the run object is gone still finds valid counters, sees `stopped` and leaves without touching
 * the context.
 */
#include "TarvoCore/foundation/OrderedParallelRun.hpp"

#include "TarvoCore/foundation/ThreadPool.hpp"

#include <cstdint>
#include <mutex>

namespace TarvoCore::Foundation::Concurrency::Detail
{
    struct OrderedParallelRun::State
    {
        enum Status : std::uint8_t
        {
            Open = 0, // nobody has taken it, or it runs
            Done = 1,
            Failed = 2,
            Skipped = 3,
        };

        State(std::size_t count, WorkItemFunction invoke, void* context)
            : count(count), invoke(invoke), context(context), status(new std::atomic<std::uint8_t>[count]),
              errors(new std::exception_ptr[count])
        {
            for (std::size_t i = 0; i < count; ++i)
                status[i].store(Open, std::memory_order_relaxed);
        }

        const std::size_t count;
        const WorkItemFunction invoke;
        void* const context;
        const std::unique_ptr<std::atomic<std::uint8_t>[]> status;
        const std::unique_ptr<std::exception_ptr[]> errors;

        // The next untaken item. It can grow past `count`, since a participant may add one before
        // it finds nothing left; such a number stands for no item.
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::atomic<bool> stopped{false};
        // Helpers between their check of `stopped` and their end.
        std::atomic<std::size_t> active{0};
        std::mutex errorMutex;
        std::exception_ptr firstError;

        // Runs item `index`, taken by the caller; its status is published
        // with release order, after the item's writes.
        void run(std::size_t index) noexcept
        {
            std::uint8_t result = Done;
            // Items already running when another one fails go on to their end; only those that see
            // the flag here are skipped.
            if (failed.load(std::memory_order_relaxed))
                result = Skipped;
            else
            {
                try
                {
                    invoke(context, index);
                }
                catch (...)
                {
                    errors[index] = std::current_exception();
                    {
                        const std::lock_guard lock(errorMutex);
                        if (!firstError)
                            firstError = errors[index];
                    }
                    failed.store(true, std::memory_order_relaxed);
                    result = Failed;
                }
            }
            status[index].store(result, std::memory_order_release);
            status[index].notify_all();
        }

        // A helper's loop: takes the lowest untaken item until none is left
        // or the run stops. The context is used only while `active` counts
        // this helper, and the destructor waits for `active` to drop to 0
        // after setting `stopped`.
        void help() noexcept
        {
            // Counted before `stopped` is read, while the destructor sets `stopped` before it
            // reads `active`. In sequentially consistent order, either the destructor sees this
            // helper or the helper sees the stop; with the steps swapped, both could miss each
            // other and the context could be used after its end.
            active.fetch_add(1, std::memory_order_seq_cst);
            while (!stopped.load(std::memory_order_seq_cst))
            {
                const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
                if (index >= count)
                    break;
                run(index);
            }
            if (active.fetch_sub(1, std::memory_order_seq_cst) == 1)
                active.notify_all();
        }
    };

    OrderedParallelRun::OrderedParallelRun(std::size_t count, std::size_t threads, WorkItemFunction invoke,
                                           void* context)
        : m_state(count == 0 ? nullptr : std::make_shared<State>(count, invoke, context))
    {
        if (!m_state)
            return;
        // The consumer is a participant too, so the loop starts at 1: 10 items with 4 threads post
        // 3 helpers, 2 items with 8 threads post 1.
        const std::size_t participants = threads == 0 ? 1 : (threads < count ? threads : count);
        for (std::size_t i = 1; i < participants; ++i)
        {
            try
            {
                ThreadPool::shared().post([state = m_state] { state->help(); }, Priority::UserInitiated);
            }
            catch (...)
            {
                // Helpers are optional: the consumer runs what nobody takes.
                break;
            }
        }
    }

    OrderedParallelRun::~OrderedParallelRun()
    {
        if (!m_state)
            return;
        State& state = *m_state;
        state.stopped.store(true, std::memory_order_seq_cst);
        for (;;)
        {
            const std::size_t active = state.active.load(std::memory_order_seq_cst);
            if (active == 0)
                return;
            const BlockingScope blocked;
            state.active.wait(active, std::memory_order_seq_cst);
        }
    }

    std::size_t OrderedParallelRun::count() const noexcept
    {
        return m_state ? m_state->count : 0;
    }

    void OrderedParallelRun::wait(std::size_t index)
    {
        // Precondition: the run has items and `index` is below count().
        State& state = *m_state;
        for (;;)
        {
            const std::uint8_t status = state.status[index].load(std::memory_order_acquire);
            if (status == State::Done)
                return;
            if (status == State::Failed)
                std::rethrow_exception(state.errors[index]);
            if (status == State::Skipped)
            {
                // A skipped item has no exception of its own, so the first one recorded stands in
                // for it.
                const std::lock_guard lock(state.errorMutex);
                std::rethrow_exception(state.firstError);
            }
            // With no helpers, a first wait(2) runs items 0, 1 and 2 and then finds 2 done. When
            // helpers race for numbers, the one taken here can lie past `index`; it must be run
            // all the same, because a taken number is not offered again.
            if (state.next.load(std::memory_order_relaxed) <= index)
            {
                const std::size_t taken = state.next.fetch_add(1, std::memory_order_relaxed);
                if (taken < state.count)
                {
                    state.run(taken);
                    continue;
                }
            }
            // A participant that has started runs the item.
            const BlockingScope blocked;
            state.status[index].wait(State::Open, std::memory_order_acquire);
        }
    }
} // namespace TarvoCore::Foundation::Concurrency::Detail
