#pragma once
// A document element carried by an event on the heap, so that every event
// of the set stays small whatever element the largest one carries (a page
// layer is over two kilobytes): the queue, the batch and the update list
// hold events by value and move them.
//
//   SetDocumentEvent event{std::move(document)};        // the document moves into the box
//   event.document->size;                               // read through the box
//   controller.setDocument(std::move(event.document).take());
//
// An empty box (the default, which allocates nothing) reads as a
// default-made element, made on first access; `take` of an empty box gives
// a default-made element. Copying copies the element; moving moves the box.
// Fails only for exhausted memory (std::bad_alloc).

#include <memory>
#include <type_traits>
#include <utility>

namespace TarvoCore::Graphics::Canvas::Events {

template <typename T>
class Boxed {
public:
    Boxed() noexcept = default;
    // From anything the element is made of (the element itself, or an
    // alternative of a variant element).
    template <typename U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Boxed> && std::is_constructible_v<T, U &&>)
    Boxed(U&& value) : element(std::make_unique<T>(std::forward<U>(value))) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed(const Boxed& other) : element(other.element ? std::make_unique<T>(*other.element) : nullptr) {}
    Boxed& operator=(const Boxed& other) {
        if (this != &other) {
            element = other.element ? std::make_unique<T>(*other.element) : nullptr;
        }
        return *this;
    }
    ~Boxed() = default;

    [[nodiscard]] T& operator*() const {
        if (!element) {
            element = std::make_unique<T>();
        }
        return *element;
    }
    [[nodiscard]] T* operator->() const { return &**this; }

    // The element, moved out; the box is left empty.
    [[nodiscard]] T take() && {
        if (!element) {
            return T{};
        }
        T value = std::move(*element);
        element.reset();
        return value;
    }

private:
    mutable std::unique_ptr<T> element{};
};

} // namespace TarvoCore::Graphics::Canvas::Events
