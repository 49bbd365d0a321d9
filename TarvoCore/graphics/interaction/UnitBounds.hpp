#pragma once
// The plane box of the unit cube under a matrix: per axis, the translation
// plus the negative parts of the three axis rows, to the translation plus
// their positive parts.
//
//   auto box = Support::Detail::unitBoundsOf(node.rasterMatrix);   // box.min, box.max (x, y)

#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cstddef>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

[[nodiscard]] inline Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>
unitBoundsOf(const Foundation::Math::Matrix::matrix<double, 4, 4>& m) noexcept {
    Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>> bounds;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        double lo = m(3, axis);
        double hi = m(3, axis);
        for (std::size_t row = 0; row < 3; ++row) {
            lo += std::min(m(row, axis), 0.0);
            hi += std::max(m(row, axis), 0.0);
        }
        bounds.min[axis] = lo;
        bounds.max[axis] = hi;
    }
    return bounds;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
