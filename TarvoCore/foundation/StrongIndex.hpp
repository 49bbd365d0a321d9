#pragma once
// An index tagged by its kind, so that indices of different kinds (vertices
// and segments of a subpath, say) cannot be mixed.
//
//   struct GeometryVertexTag {};
//   using VertexIndex = TarvoCore::Foundation::Type::StrongIndex<GeometryVertexTag>;
//   VertexIndex i{3};                 // explicit from std::size_t
//   ++i;                              // 4
//   std::size_t raw = i.value();      // or static_cast<std::size_t>(i)
//   bool before = VertexIndex{1} < i; // ordered like the underlying value
//
// The default value is 0. No implicit conversion in either direction.

#include <compare>
#include <cstddef>
#include <functional>

namespace TarvoCore::Foundation::Type {

template <typename Tag, typename T = std::size_t>
class StrongIndex {
public:
    using tag_type = Tag;
    using value_type = T;

    constexpr StrongIndex() noexcept = default;
    constexpr explicit StrongIndex(T value) noexcept : index(value) {}

    [[nodiscard]] constexpr explicit operator T() const noexcept { return index; }
    [[nodiscard]] constexpr T value() const noexcept { return index; }

    constexpr StrongIndex& operator++() noexcept {
        ++index;
        return *this;
    }
    constexpr StrongIndex operator++(int) noexcept {
        StrongIndex old = *this;
        ++index;
        return old;
    }
    constexpr StrongIndex& operator--() noexcept {
        --index;
        return *this;
    }
    constexpr StrongIndex operator--(int) noexcept {
        StrongIndex old = *this;
        --index;
        return old;
    }
    constexpr StrongIndex& operator+=(T step) noexcept {
        index += step;
        return *this;
    }
    constexpr StrongIndex& operator-=(T step) noexcept {
        index -= step;
        return *this;
    }
    [[nodiscard]] friend constexpr StrongIndex operator+(StrongIndex i, T step) noexcept { return i += step; }
    [[nodiscard]] friend constexpr StrongIndex operator-(StrongIndex i, T step) noexcept { return i -= step; }

    [[nodiscard]] friend constexpr bool operator==(StrongIndex, StrongIndex) noexcept = default;
    [[nodiscard]] friend constexpr auto operator<=>(StrongIndex, StrongIndex) noexcept = default;

private:
    T index{};
};

} // namespace TarvoCore::Foundation::Type

template <typename Tag, typename T>
struct std::hash<TarvoCore::Foundation::Type::StrongIndex<Tag, T>> {
    [[nodiscard]] std::size_t operator()(TarvoCore::Foundation::Type::StrongIndex<Tag, T> i) const noexcept {
        return std::hash<T>{}(i.value());
    }
};
