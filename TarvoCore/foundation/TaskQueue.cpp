/*
 * Keeps a queue serial by letting at most one turn drain it on the shared pool. A post appends its
 * item and asks the pool for a turn only if none is due. The turn takes items from the front until
 * none is left or its quota is used, then hands over to a new turn.
 */
#include "TarvoCore/foundation/TaskQueue.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <deque>
#include <mutex>

namespace TarvoCore::Foundation::Concurrency {

namespace {
constexpr int itemsPerTurn = 64;
} // namespace

struct TaskQueue::Impl : std::enable_shared_from_this<TaskQueue::Impl> {
    Impl(std::string givenLabel, Priority givenPriority) : label(std::move(givenLabel)), priority(givenPriority) {}

    std::string label;
    Priority priority;
    std::mutex mutex;
    std::deque<Work> items;
    bool scheduled = false;

    static thread_local const Impl* current;

    void post(Work work) {
        {
            std::lock_guard lock(mutex);
            items.push_back(std::move(work));
            // Three quick posts to an idle queue schedule one turn: the first sets the flag, the
            // others only append.
            if (scheduled)
                return;
            scheduled = true;
        }
        schedule();
    }

    void schedule() {
        // The captured pointer keeps the queue's state alive after its last TaskQueue copy is
        // gone.
        ThreadPool::shared().post([self = shared_from_this()] { self->runTurn(); }, priority);
    }

    void runTurn() {
        const Impl* const outer = current;
        current = this;
        for (int count = 0; count < itemsPerTurn; ++count) {
            // Declared inside the loop so that an item's bound objects die before the next item
            // starts, outside the lock.
            Work work;
            {
                std::lock_guard lock(mutex);
                if (items.empty()) {
                    // Cleared under the lock that saw the deque empty, so a later post schedules a
                    // new turn.
                    scheduled = false;
                    current = outer;
                    return;
                }
                work = std::move(items.front());
                items.pop_front();
            }
            try {
                work();
            } catch (...) {
                // Packaged tasks keep their exceptions; plain work loses them.
            }
        }
        // The flag stays true here, so no post can start a second turn. After exactly 64 items the
        // next turn may just clear it.
        current = outer;
        // More items wait: let other work of the pool go first.
        schedule();
    }
};

thread_local const TaskQueue::Impl* TaskQueue::Impl::current = nullptr;

TaskQueue::TaskQueue(const std::string& label, Priority priority)
    : impl(std::make_shared<Impl>(label.empty() ? std::string(defaultLabel) : label, priority)) {}

const std::string& TaskQueue::label() const noexcept {
    static const std::string empty;
    return impl ? impl->label : empty;
}

void TaskQueue::dispatch(std::packaged_task<void()>&& task) const {
    post([task = std::move(task)]() mutable { task(); });
}

void TaskQueue::post(Work work) const {
    if (!impl)
        throw Debug::Exception(TARVO_DEBUG_ERROR, "Posted to an empty task queue.");
    impl->post(std::move(work));
}

bool TaskQueue::isCurrent() const noexcept {
    return impl != nullptr && Impl::current == impl.get();
}

} // namespace TarvoCore::Foundation::Concurrency
