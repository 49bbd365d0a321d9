#pragma once
// A signal of the message bus: no result, slots called synchronously on the
// emitting thread, in connection order.
//
//   Signal<void(Key, const IndexPath&, ChangeAction)> changed;
//   boost::signals2::connection connection =
//       changed.connect([](Key, const IndexPath&, ChangeAction) { ... });
//   changed(key, path, ChangeAction::Inserted);
//   connection.disconnect();
//
// It behaves as boost::signals2::signal with DefaultResultCombiner<void> does
// and hands out the same connections (boost::signals2::connection and
// scoped_connection work on it unchanged), at a fraction of the cost of an
// emission, which matters because the document controllers emit for every
// layer they insert or modify:
// - an emission calls the slots connected when it starts; a slot connected
//   meanwhile waits for the next emission;
// - a slot disconnected (or blocked) before the emission reaches it is not
//   called; the check is made when its turn comes;
// - an exception thrown by a slot leaves the emission at once and reaches
//   the emitter; the later slots are not called;
// - disconnecting destroys the slot's function at once, outside the lock,
//   unless the function is running: then it goes when that call returns;
// - connecting, disconnecting and emitting are safe from any thread: a short
//   lock guards the slot list and the slots' states, and is never held while
//   a slot runs (a slot may connect, disconnect or emit freely).
// Slots take no tracked objects: the bus has none.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Message {

namespace SignalDetail {

// The lock of one signal's slot list. It is held only for a few loads and
// stores (a list copy when a slot connects during an emission), so waiting
// threads spin, yielding, instead of sleeping.
class SlotListLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire)) {
            while (held_.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// One connected slot. The connection's own bookkeeping (connected flag,
// blocking, the release of the function on disconnection) lives in the
// library's connection body; this class gives it the signal's lock and the
// function.
template <typename Function>
class SlotBody final : public boost::signals2::detail::connection_body_base {
public:
    SlotBody(std::shared_ptr<SlotListLock> lock, boost::shared_ptr<Function> function) noexcept
        : lock_(std::move(lock)), function_(std::move(function)) {}

    [[nodiscard]] bool connected() const override {
        const std::lock_guard guard(*lock_);
        return nolock_nograb_connected();
    }
    void lock() override { lock_->lock(); }
    void unlock() override { lock_->unlock(); }

    // Under the lock: the function to call now, or none when the slot is
    // disconnected or blocked.
    [[nodiscard]] boost::shared_ptr<Function> nolockCallable() const {
        if (nolock_nograb_blocked()) {
            return {};
        }
        return function_;
    }

protected:
    // Under the lock, on disconnection; the caller destroys the result once
    // it has unlocked.
    [[nodiscard]] boost::shared_ptr<void> release_slot() const override {
        boost::shared_ptr<void> released = std::move(function_);
        function_.reset();
        return released;
    }

private:
    const std::shared_ptr<SlotListLock> lock_;
    mutable boost::shared_ptr<Function> function_;
};

} // namespace SignalDetail

template <typename Signature>
class Signal;

template <typename... Args>
class Signal<void(Args...)> {
public:
    using Function = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Connects a slot after the others; it is called from the next emission
    // on, until the connection is disconnected.
    template <typename Callable>
    boost::signals2::connection connect(const Callable& callable) {
        static_assert(!std::is_base_of_v<boost::signals2::slot_base, Callable>,
                      "a bus slot is a plain function object: it tracks no objects");
        auto body = boost::make_shared<Body>(lock_, boost::make_shared<Function>(callable));
        const std::lock_guard guard(*lock_);
        if (!slots_ || slots_.use_count() != 1) {
            // Unshared, or read by an emission that must keep seeing the old
            // list: connect into a copy.
            auto copy = std::make_shared<List>();
            if (slots_) {
                copy->reserve(slots_->size() + 1);
                for (const auto& slot : *slots_) {
                    if (slot->nolock_nograb_connected()) {
                        copy->push_back(slot);
                    }
                }
            }
            slots_ = std::move(copy);
        } else {
            // Disconnected slots hold no function any more; drop them.
            std::erase_if(*slots_, [](const auto& slot) { return !slot->nolock_nograb_connected(); });
        }
        slots_->push_back(body);
        return boost::signals2::connection(boost::weak_ptr<boost::signals2::detail::connection_body_base>(body));
    }

    // The number of connected slots.
    [[nodiscard]] std::size_t num_slots() const {
        const std::lock_guard guard(*lock_);
        if (!slots_) {
            return 0;
        }
        std::size_t count = 0;
        for (const auto& slot : *slots_) {
            count += slot->nolock_nograb_connected() ? 1 : 0;
        }
        return count;
    }

    void operator()(Args... args) const {
        std::shared_ptr<const List> snapshot;
        {
            const std::lock_guard guard(*lock_);
            snapshot = slots_;
        }
        if (!snapshot) {
            return;
        }
        for (const auto& slot : *snapshot) {
            boost::shared_ptr<Function> function;
            {
                const std::lock_guard guard(*lock_);
                function = slot->nolockCallable();
            }
            if (function) {
                (*function)(args...);
            }
        }
    }

private:
    using Body = SignalDetail::SlotBody<Function>;
    using List = std::vector<boost::shared_ptr<Body>>;

    const std::shared_ptr<SignalDetail::SlotListLock> lock_ = std::make_shared<SignalDetail::SlotListLock>();
    std::shared_ptr<List> slots_;
};

} // namespace TarvoCore::Graphics::Message
