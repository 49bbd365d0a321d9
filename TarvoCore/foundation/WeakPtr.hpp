#pragma once
// Non-owning link to an object owned elsewhere through std::shared_ptr (the
// links between canvas controllers, modes and trackers).
//
//   using TarvoCore::Foundation::Memory::WeakPtr;
//   WeakPtr<Controller> link = sharedController;   // never keeps it alive
//   link.lock()->update();        // throws std::bad_weak_ptr when gone or unset
//   if (auto c = link.tryLock()) { c->emit(); }    // empty when gone or unset
//   if (link.expired()) { ... }                    // asks without locking
//
// Copies refer to the same object. Locking gives shared ownership for as
// long as the returned pointer lives.

#include <concepts>
#include <memory>
#include <utility>

namespace TarvoCore::Foundation::Memory {

template <typename T>
class WeakPtr {
public:
    using element_type = T;

    WeakPtr() noexcept = default;

    template <typename U>
        requires std::convertible_to<U*, T*>
    WeakPtr(const std::shared_ptr<U>& shared) noexcept : pointer(shared) {}

    template <typename U>
        requires std::convertible_to<U*, T*>
    WeakPtr(std::weak_ptr<U> weak) noexcept : pointer(std::move(weak)) {}

    template <typename U>
        requires(std::convertible_to<U*, T*> && !std::same_as<U, T>)
    WeakPtr(const WeakPtr<U>& other) noexcept : pointer(other.weak()) {}

    // The failing form: a strong reference, or std::bad_weak_ptr when the
    // object is gone or the link was never set.
    [[nodiscard]] std::shared_ptr<T> lock() const { return std::shared_ptr<T>(pointer); }

    // A strong reference, or an empty pointer when the object is gone or the
    // link was never set.
    [[nodiscard]] std::shared_ptr<T> tryLock() const noexcept { return pointer.lock(); }

    // True when the object is gone or the link was never set.
    [[nodiscard]] bool expired() const noexcept { return pointer.expired(); }

    void reset() noexcept { pointer.reset(); }

    [[nodiscard]] const std::weak_ptr<T>& weak() const noexcept { return pointer; }

private:
    std::weak_ptr<T> pointer;
};

} // namespace TarvoCore::Foundation::Memory
