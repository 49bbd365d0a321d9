#pragma once

// The generic handle of the software backend: one shared reference to an
// implementation object, or none (the empty handle). Copying takes a further
// reference, assigning releases the old object and takes the new one, moving
// transfers the reference and leaves the source empty, destruction releases.
// Assigning a handle to itself, by copy or by move, changes nothing.

#include <memory>
#include <utility>

namespace TarvoCore::Foundation::GPU::Software
{
    template <typename Object>
    class Wrapper
    {
    public:
        Wrapper() noexcept = default;
        explicit Wrapper(std::shared_ptr<Object> object) noexcept : held(std::move(object)) {}
        Wrapper(const Wrapper&) noexcept = default;
        Wrapper(Wrapper&& other) noexcept : held(std::move(other.held)) {}
        Wrapper& operator=(const Wrapper& other) noexcept
        {
            if (this != &other)
                held = other.held;
            return *this;
        }
        Wrapper& operator=(Wrapper&& other) noexcept
        {
            if (this != &other)
                held = std::move(other.held);
            return *this;
        }
        ~Wrapper() = default;

        /// True when the handle holds an object.
        [[nodiscard]] bool valid() const noexcept { return held != nullptr; }
        [[nodiscard]] explicit operator bool() const noexcept { return held != nullptr; }

        /// The implementation object; null for the empty handle.
        [[nodiscard]] Object* object() const noexcept { return held.get(); }
        [[nodiscard]] const std::shared_ptr<Object>& shared() const noexcept { return held; }

        [[nodiscard]] friend bool operator==(const Wrapper& a, const Wrapper& b) noexcept { return a.held == b.held; }

    protected:
        std::shared_ptr<Object> held;
    };
} // namespace TarvoCore::Foundation::GPU::Software
