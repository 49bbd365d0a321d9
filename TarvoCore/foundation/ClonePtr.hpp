#pragma once
// Deep-copying owner pointer: the way every list of the document model owns
// its elements.
//
//   using TarvoCore::Foundation::Memory::ClonePtr;
//   ClonePtr<Page> page = ClonePtr<Page>::make(args...);  // one allocation
//   ClonePtr<Page> copy = page;                // a new Page copied from *page
//   ClonePtr<Page> shared(clientSharedPtr);    // adopts that ownership, no copy
//   std::shared_ptr<Page> alias = page.shared(); // keeps the element alive
//
// Copying copies the element (a variant element copies its held
// alternative); moving transfers it and empties the source. The element is
// held in shared ownership so that a client object can share one element of a
// live document and write straight into it. Empty is a valid state. Access
// does not propagate const, as with std::shared_ptr.

#include <cstddef>
#include <memory>
#include <utility>

namespace TarvoCore::Foundation::Memory {

template <typename T>
class ClonePtr {
public:
    using element_type = T;

    ClonePtr() noexcept = default;
    ClonePtr(std::nullptr_t) noexcept {}

    // Adopts the shared ownership; the element is not copied.
    ClonePtr(std::shared_ptr<T> shared) noexcept : pointer(std::move(shared)) {}

    // A new element copy-constructed from the source's (or empty).
    ClonePtr(const ClonePtr& other) : pointer(copyOf(other.pointer)) {}

    ClonePtr(ClonePtr&& other) noexcept = default;

    // Self-assignment keeps the element. Otherwise the copy is made first, so
    // if copying throws, this pointer keeps its old element; the old shared
    // reference is released after the replacement.
    ClonePtr& operator=(const ClonePtr& other) {
        if (this == &other) {
            return *this;
        }
        std::shared_ptr<T> replacement = copyOf(other.pointer);
        pointer.swap(replacement);
        return *this;
    }

    ClonePtr& operator=(ClonePtr&& other) noexcept {
        if (this != &other) {
            pointer = std::move(other.pointer);
            other.pointer.reset();
        }
        return *this;
    }

    ClonePtr& operator=(std::nullptr_t) noexcept {
        pointer.reset();
        return *this;
    }

    ~ClonePtr() = default;

    // A new element made in place (object and control block in one allocation).
    template <typename... Args>
    [[nodiscard]] static ClonePtr make(Args&&... args) {
        return ClonePtr(std::make_shared<T>(std::forward<Args>(args)...));
    }

    [[nodiscard]] T& operator*() const noexcept { return *pointer; }
    [[nodiscard]] T* operator->() const noexcept { return pointer.get(); }
    [[nodiscard]] T* get() const noexcept { return pointer.get(); }
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(pointer); }

    // The shared ownership of the element, for handing it out without a copy.
    [[nodiscard]] const std::shared_ptr<T>& shared() const noexcept { return pointer; }

    void reset() noexcept { pointer.reset(); }

    [[nodiscard]] friend bool operator==(const ClonePtr& p, std::nullptr_t) noexcept { return !p.pointer; }

private:
    static std::shared_ptr<T> copyOf(const std::shared_ptr<T>& source) {
        return source ? std::make_shared<T>(*source) : std::shared_ptr<T>();
    }

    std::shared_ptr<T> pointer;
};

} // namespace TarvoCore::Foundation::Memory
