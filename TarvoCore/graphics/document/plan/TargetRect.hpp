// Integer rectangles of render plans: x, y, width and height in pixels of the
// plan's scale, and the integer pairs (sizes, origins, margins) beside them.
//
//   Plan::TargetRect a{0, 0, 100, 50};
//   a.intersected({90, 40, 20, 20})       // (90, 40, 10, 10)
//   a.intersected({200, 0, 5, 5})         // (0, 0, 0, 0): an empty intersection
//   a.grown({2, 3})                       // (-2, -3, 104, 56)
//   a.moved({-10, 0})                     // (-10, 0, 100, 50)
//
// A rectangle is empty when its width or height is not positive. Every
// operation computes its edges in 64 bits and clamps the result back to 32,
// so rectangles near the integer limits never wrap. Pure; never throws.
#pragma once

#include "TarvoCore/math/Vector.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::Document::Plan {

namespace Math = TarvoCore::Foundation::Math;
using int2 = Math::int2;

struct TargetRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // The rectangle of an origin and a size.
    [[nodiscard]] static TargetRect of(int2 origin, int2 size) noexcept { return {origin[0], origin[1], size[0], size[1]}; }

    [[nodiscard]] bool empty() const noexcept { return width <= 0 || height <= 0; }
    [[nodiscard]] int2 origin() const noexcept { return int2{x, y}; }
    [[nodiscard]] int2 size() const noexcept { return int2{width, height}; }
    // width × height, 0 when empty.
    [[nodiscard]] std::uint64_t pixels() const noexcept;

    // The common part; (0, 0, 0, 0) when it is empty.
    [[nodiscard]] TargetRect intersected(TargetRect const& other) const noexcept;
    [[nodiscard]] bool intersects(TargetRect const& other) const noexcept { return !intersected(other).empty(); }
    // The smallest rectangle holding both; an empty rectangle counts as nothing.
    [[nodiscard]] TargetRect united(TargetRect const& other) const noexcept;
    // Grown by the margin on every side (the size by twice the margin).
    [[nodiscard]] TargetRect grown(int2 margin) const noexcept;
    // Moved by the offset.
    [[nodiscard]] TargetRect moved(int2 offset) const noexcept;
    // Clipped to (0, 0, size).
    [[nodiscard]] TargetRect clippedTo(int2 size) const noexcept { return intersected(TargetRect{0, 0, size[0], size[1]}); }

    [[nodiscard]] friend bool operator==(TargetRect const&, TargetRect const&) = default;
};

// a + b and a − b per component, saturated to 32 bits.
[[nodiscard]] int2 addSaturated(int2 a, int2 b) noexcept;
[[nodiscard]] int2 subtractSaturated(int2 a, int2 b) noexcept;
// The component-wise maximum.
[[nodiscard]] int2 maximum(int2 a, int2 b) noexcept;

} // namespace TarvoCore::Graphics::Document::Plan
