// Axis-aligned boxes between two corners.
//
//   using namespace TarvoCore::Foundation;
//   Geometry::AlignedBox<Math::double2> box{{0.0, 0.0}, {10.0, 5.0}};   // {min, max}
//   Geometry::AlignedBox<Math::int2>    pixels{{0, 0}, {640, 480}};
//   auto b = Geometry::emptyBox<Math::double2>();   // min = +inf, max = -inf
//   b = Geometry::extend(b, point); b = Geometry::unite(b, other);
//   Geometry::isEmpty(b), Geometry::size(b), Geometry::center(b), Geometry::contains(b, p)
//
// A default-made box has both corners at zero. `max` is inclusive for
// `contains` (a point on the edge is inside).
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <limits>

namespace TarvoCore::Foundation::Geometry {

template <typename V>
struct AlignedBox {
    using vector_type = V;
    V min{};
    V max{};

    [[nodiscard]] friend constexpr bool operator==(AlignedBox const& a, AlignedBox const& b) noexcept {
        return a.min == b.min && a.max == b.max;
    }
};

// The box that contains nothing: extending it by a point gives that point.
template <typename V>
[[nodiscard]] constexpr AlignedBox<V> emptyBox() noexcept {
    using T = typename V::value_type;
    if constexpr (std::numeric_limits<T>::has_infinity) {
        return AlignedBox<V>{V::filled(std::numeric_limits<T>::infinity()),
                             V::filled(-std::numeric_limits<T>::infinity())};
    } else {
        return AlignedBox<V>{V::filled(std::numeric_limits<T>::max()), V::filled(std::numeric_limits<T>::lowest())};
    }
}

// True when min exceeds max in some element (a NaN corner also counts as empty).
template <typename V>
[[nodiscard]] constexpr bool isEmpty(AlignedBox<V> const& b) noexcept {
    for (std::size_t i = 0; i < V::size(); ++i) {
        if (!(b.min[i] <= b.max[i])) {
            return true;
        }
    }
    return false;
}

template <typename V>
[[nodiscard]] constexpr AlignedBox<V> extend(AlignedBox<V> const& b, V const& p) noexcept {
    return AlignedBox<V>{Math::Vector::min(b.min, p), Math::Vector::max(b.max, p)};
}

template <typename V>
[[nodiscard]] constexpr AlignedBox<V> unite(AlignedBox<V> const& a, AlignedBox<V> const& b) noexcept {
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    return AlignedBox<V>{Math::Vector::min(a.min, b.min), Math::Vector::max(a.max, b.max)};
}

template <typename V>
[[nodiscard]] constexpr V size(AlignedBox<V> const& b) noexcept {
    return b.max - b.min;
}

template <typename V>
[[nodiscard]] constexpr V center(AlignedBox<V> const& b) noexcept requires Math::Scalar::isFloating<typename V::value_type>
{
    using T = typename V::value_type;
    return (b.min + b.max) * T(0.5);
}

template <typename V>
[[nodiscard]] constexpr bool contains(AlignedBox<V> const& b, V const& p) noexcept {
    for (std::size_t i = 0; i < V::size(); ++i) {
        if (!(b.min[i] <= p[i] && p[i] <= b.max[i])) {
            return false;
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::Geometry
