#pragma once
// A stored property with atomic accessors: a read gives a copy, a write
// replaces the value whole, from any thread.
//
//   TarvoCoreAtomic<TarvoCoreString> message;
//   message.set("Done");  TarvoCoreString text = message.get();

#include <mutex>
#include <utility>

template <typename T>
class TarvoCoreAtomic {
public:
    TarvoCoreAtomic() = default;

    [[nodiscard]] T get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex mutex_{};
    T value_{};
};
