// A Bézier curve of degree N as its N + 1 control values.
//
//   using namespace TarvoCore::Foundation::Math;
//   Bezier::Bezier<double2, 3> cubic{{double2{0, 0}, double2{1, 2}, double2{2, 2}, double2{3, 0}}};
//   cubic[0], cubic.points.back()
//   Bezier::Bezier<double, 6> xs;   // one coordinate of a degree-6 curve
//
// T is Vector::vec<double, 2> for plane curves and double for one coordinate.
// The default curve has all control values zero.
#pragma once

#include <array>
#include <cstddef>

namespace TarvoCore::Foundation::Math::Bezier {

template <typename T, std::size_t N>
struct Bezier {
    static constexpr std::size_t degree = N;

    // From the start to the end of the curve.
    std::array<T, N + 1> points{};

    [[nodiscard]] constexpr T& operator[](std::size_t i) noexcept { return points[i]; }
    [[nodiscard]] constexpr T const& operator[](std::size_t i) const noexcept { return points[i]; }
};

} // namespace TarvoCore::Foundation::Math::Bezier
