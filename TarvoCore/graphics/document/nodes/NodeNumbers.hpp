// Integer conversions and box arithmetic of the render nodes.
//
//   Nodes::Detail::saturatingInt32(1e300)      // 2147483647
//   Nodes::Detail::saturatingInt32(NaN)        // 0
//   Nodes::Detail::truncatedExtents(node.rasterMatrix)   // integer raster size
//   Nodes::Detail::boxCorners(matrix)          // lower and upper corner of [0,1]³ under it
//
// Every conversion of an evaluated value to an integer goes through these:
// a NaN becomes 0 and a value outside the 32-bit range the nearest end of it,
// so no document value reaches an undefined conversion. Sums of integer
// corners are formed in 64 bits and saturated back. Pure; never throws.
#pragma once

#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Math = TarvoCore::Foundation::Math;

// An integer rectangle in raster pixels: origin and size.
struct RasterRect {
    Math::int2 origin{};
    Math::int2 size{};

    [[nodiscard]] friend bool operator==(RasterRect const&, RasterRect const&) = default;
};

namespace Detail {

// Truncation toward zero, NaN to 0, saturated to the 32-bit range.
[[nodiscard]] constexpr std::int32_t saturatingInt32(double value) noexcept {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

[[nodiscard]] constexpr std::int32_t saturatingInt32(std::int64_t value) noexcept {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// a + b and a − b without overflow, saturated.
[[nodiscard]] constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) noexcept {
    return saturatingInt32(std::int64_t{a} + std::int64_t{b});
}
[[nodiscard]] constexpr std::int32_t saturatingSubtract(std::int32_t a, std::int32_t b) noexcept {
    return saturatingInt32(std::int64_t{a} - std::int64_t{b});
}

// The lower and upper corner of the unit cube [0, 1]³ under the matrix: per
// axis, the translation plus the sum of the negative (positive) parts of
// that axis's entries in the first three rows.
struct BoxCorners {
    Math::double3 lower{};
    Math::double3 upper{};
};

[[nodiscard]] inline BoxCorners boxCorners(Math::double4x4 const& m) noexcept {
    BoxCorners corners;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double lower = m(3, axis);
        double upper = m(3, axis);
        for (std::size_t row = 0; row < 3; ++row) {
            double const entry = m(row, axis);
            if (entry < 0.0) {
                lower += entry;
            } else {
                upper += entry;
            }
        }
        corners.lower[axis] = lower;
        corners.upper[axis] = upper;
    }
    return corners;
}

// The box matrix from a lower to an upper corner: the extents on the
// diagonal, the lower corner as the translation.
[[nodiscard]] inline Math::double4x4 boxMatrix(Math::double3 const& lower, Math::double3 const& upper) noexcept {
    Math::double4x4 m = Math::double4x4::identity();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        m(axis, axis) = upper[axis] - lower[axis];
        m(3, axis) = lower[axis];
    }
    return m;
}

// The integer box of the unit cube under the matrix: floor of the lower
// corner, ceiling of the upper one, each extent at least 1.
struct IntegerBox {
    std::array<double, 3> origin{};
    std::array<double, 3> extent{};
};

[[nodiscard]] inline IntegerBox integerUnitBox(Math::double4x4 const& m) noexcept {
    BoxCorners const corners = boxCorners(m);
    IntegerBox box;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double const lower = std::floor(corners.lower[axis]);
        double const upper = std::ceil(corners.upper[axis]);
        double const extent = upper - lower;
        box.origin[axis] = lower;
        // A NaN extent stays NaN (and converts to 0 later); the comparison
        // raises only numbers below 1.
        box.extent[axis] = extent < 1.0 ? 1.0 : extent;
    }
    return box;
}

// The integer extents of a box matrix: the truncated scale of its 3×3 part.
[[nodiscard]] inline std::array<std::int32_t, 3> truncatedExtents(Math::double4x4 const& box) noexcept {
    Math::double3 const scale = Math::Matrix::recoverScale(Math::Matrix::linearPart(box));
    return {saturatingInt32(scale[0]), saturatingInt32(scale[1]), saturatingInt32(scale[2])};
}

// The integer origin of a box matrix: its truncated translation.
[[nodiscard]] inline std::array<std::int32_t, 3> truncatedOrigin(Math::double4x4 const& box) noexcept {
    return {saturatingInt32(box(3, 0)), saturatingInt32(box(3, 1)), saturatingInt32(box(3, 2))};
}

// The rectangle of a box matrix read as the node tree reads raster boxes:
// truncated translation and truncated scale, x and y.
[[nodiscard]] inline RasterRect rasterRectOf(Math::double4x4 const& box) noexcept {
    auto const extents = truncatedExtents(box);
    auto const origin = truncatedOrigin(box);
    return RasterRect{Math::int2{origin[0], origin[1]}, Math::int2{extents[0], extents[1]}};
}

// The union of two rectangles (lower corner the minimum, upper the maximum).
[[nodiscard]] inline RasterRect unite(RasterRect const& a, RasterRect const& b) noexcept {
    RasterRect result;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        std::int64_t const lower = std::min<std::int64_t>(a.origin[axis], b.origin[axis]);
        std::int64_t const upper = std::max<std::int64_t>(std::int64_t{a.origin[axis]} + a.size[axis],
                                                          std::int64_t{b.origin[axis]} + b.size[axis]);
        result.origin[axis] = saturatingInt32(lower);
        result.size[axis] = saturatingInt32(upper - lower);
    }
    return result;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document::Nodes
