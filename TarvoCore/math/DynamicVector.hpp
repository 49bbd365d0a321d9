// Vectors whose length is set at run time.
//
//   using namespace TarvoCore::Foundation::Math;
//   Vector::dynamic_vec<double> v(4, 0.0, Vector::Options::fill);   // four zeros
//   v.size(), v[i], v.elements (the growable array)
//
// A default-made dynamic vector is empty and allocates nothing.
#pragma once

#include "TarvoCore/math/Scalar.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Foundation::Math::Vector {

namespace Options {
// Tag: make a dynamic vector of a length filled with one value.
struct Fill {
    explicit constexpr Fill() = default;
};
inline constexpr Fill fill{};
} // namespace Options

template <Scalar::Element T>
struct dynamic_vec {
    using value_type = T;

    std::vector<T> elements;

    dynamic_vec() = default;
    dynamic_vec(std::size_t length, T value, Options::Fill) : elements(length, value) {}

    [[nodiscard]] std::size_t size() const noexcept { return elements.size(); }
    [[nodiscard]] bool empty() const noexcept { return elements.empty(); }
    [[nodiscard]] T& operator[](std::size_t i) noexcept { return elements[i]; }
    [[nodiscard]] T const& operator[](std::size_t i) const noexcept { return elements[i]; }
    [[nodiscard]] auto begin() noexcept { return elements.begin(); }
    [[nodiscard]] auto end() noexcept { return elements.end(); }
    [[nodiscard]] auto begin() const noexcept { return elements.begin(); }
    [[nodiscard]] auto end() const noexcept { return elements.end(); }

    [[nodiscard]] friend bool operator==(dynamic_vec const&, dynamic_vec const&) = default;
};

} // namespace TarvoCore::Foundation::Math::Vector
