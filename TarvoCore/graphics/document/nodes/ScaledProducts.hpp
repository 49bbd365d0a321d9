// Products of a 4×4 matrix with a scaling (and shift) matrix, written out
// for the few non-zero terms, bit for bit equal to the fused product of the
// whole matrices.
//
//   Math::double4x4 p = Nodes::Detail::timesAxisScaling(m, 2.0, 2.0);    // m × diag(2, 2, 1, 1)
//   Math::double4x4 q = Nodes::Detail::axisScalingTimes(gx, gy, tx, ty, z);
//   // diag(gx, gy, 1, 1), row 3 (tx, ty, 0, 1), times z
//
// The fused product sums each element from +0 over four terms in order.
// With finite operands a term against a zero of the scaling is a signed
// zero: it leaves a non-zero sum as it is and turns a zero sum into +0, so
// only the real terms remain, plus 0 (which makes −0 into +0). With any
// operand not finite a zero term may be NaN (0·∞), so those take the full
// product. Pure; never throws.
#pragma once

#include "TarvoCore/math/Matrix.hpp"

#include <cmath>
#include <cstddef>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

[[nodiscard]] inline bool allFinite(Foundation::Math::double4x4 const& m) noexcept {
    bool finite = true;
    for (double const e : m.elements) {
        finite = finite && std::isfinite(e);
    }
    return finite;
}

// m × diag(sx, sy, 1, 1).
[[nodiscard]] inline Foundation::Math::double4x4 timesAxisScaling(Foundation::Math::double4x4 const& m, double sx,
                                                                  double sy) noexcept {
    if (!std::isfinite(sx) || !std::isfinite(sy) || !allFinite(m)) {
        Foundation::Math::double4x4 s = Foundation::Math::double4x4::identity();
        s(0, 0) = sx;
        s(1, 1) = sy;
        return m * s;
    }
    Foundation::Math::double4x4 p;
    for (std::size_t i = 0; i < 4; ++i) {
        p(i, 0) = m(i, 0) * sx + 0.0;
        p(i, 1) = m(i, 1) * sy + 0.0;
        p(i, 2) = m(i, 2) + 0.0;
        p(i, 3) = m(i, 3) + 0.0;
    }
    return p;
}

// H × z for H = diag(gx, gy, 1, 1) with row 3 (tx, ty, 0, 1). Row 3 keeps
// the fused rounding of its two real sums.
[[nodiscard]] inline Foundation::Math::double4x4 axisScalingTimes(double gx, double gy, double tx, double ty,
                                                                  Foundation::Math::double4x4 const& z) noexcept {
    if (!std::isfinite(gx) || !std::isfinite(gy) || !std::isfinite(tx) || !std::isfinite(ty) || !allFinite(z)) {
        Foundation::Math::double4x4 h = Foundation::Math::double4x4::identity();
        h(0, 0) = gx;
        h(1, 1) = gy;
        h(3, 0) = tx;
        h(3, 1) = ty;
        return h * z;
    }
    Foundation::Math::double4x4 p;
    for (std::size_t j = 0; j < 4; ++j) {
        p(0, j) = gx * z(0, j) + 0.0;
        p(1, j) = gy * z(1, j) + 0.0;
        p(2, j) = z(2, j) + 0.0;
        p(3, j) = z(3, j) + std::fma(ty, z(1, j), tx * z(0, j) + 0.0);
    }
    return p;
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
