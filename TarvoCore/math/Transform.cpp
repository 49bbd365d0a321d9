#include "TarvoCore/math/Transform.hpp"

#include "TarvoCore/math/CenterTransformDecomposition.hpp"
#include "TarvoCore/math/MatrixFactorisation.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Matrix {

namespace {

using M33 = matrix<double, 3, 3>;
using M44 = matrix<double, 4, 4>;
using V3 = Vector::vec<double, 3>;

[[nodiscard]] bool allOnes(V3 const& s) noexcept {
    return Scalar::nearZero(s[0] - 1.0) && Scalar::nearZero(s[1] - 1.0) && Scalar::nearZero(s[2] - 1.0);
}

[[nodiscard]] M44 diagonal(V3 const& s) noexcept {
    M44 m;
    m(0, 0) = s[0];
    m(1, 1) = s[1];
    m(2, 2) = s[2];
    m(3, 3) = 1.0;
    return m;
}

// The shear, rotation and translation steps shared by both compositions.
[[nodiscard]] M44 composeRest(M44 m, V3 const& center, Vector::vec<double, 6> const& shearAngles,
                              Rotate<double> const& rotation) noexcept {
    if (!Vector::nearZero(shearAngles)) {
        m = m * shear(center, shearAngles);
    }
    if (!Scalar::nearZero(rotation.angle)) {
        m = m * rotate(center, Vector::normalize(rotation.axis), rotation.angle);
    }
    return m;
}

// atan of the tangent, 0 when the tangent is near zero.
[[nodiscard]] double shearAngle(double tangent) noexcept {
    return Scalar::nearZero(tangent) ? 0.0 : std::atan(tangent);
}

CenterTransform<double> decomposeDiagonalCenterTransform(M44 const& m) noexcept {
    // What the general decomposition computes for such a block, step by
    // step: a zero row is masked and scales by +0; the factorisation only
    // swaps the z and x rows (one rotation with c = ±0, s = 1), so u holds
    // the diagonal and signed zeros and p the identity up to signed zeros;
    // every tangent is a zero (shear +0), the trace of p is exactly 3 (angle
    // acos(1) = +0, the default axis), and the centre term scale − scale·h·p
    // is +0, which times −0.5 adds −0 to the translation.
    CenterTransform<double> result;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double const d = m(axis, axis);
        result.scale[axis] = Scalar::nearZero(d) ? 0.0 : d;
    }
    result.shear = Vector::vec<double, 6>{};
    result.rotate = Rotate<double>{};
    result.translate = translationPart(m) + V3{-0.0, -0.0, -0.0};
    return result;
}

} // namespace

M44 composeCenterTransform(CenterTransform<double> const& t) noexcept {
    V3 const c = t.scale * 0.5;
    M44 m = allOnes(t.scale) ? M44::identity() : diagonal(t.scale);
    m = composeRest(m, c, t.shear, t.rotate);
    if (!Vector::nearZero(t.translate)) {
        m = m * translation(t.translate);
    }
    return m;
}

M44 composeAffineTransform(AffineTransform<double> const& t) noexcept {
    V3 const& o = t.origin;
    M44 m = M44::identity();
    if (!allOnes(t.scale)) {
        m = diagonal(t.scale);
        for (std::size_t i = 0; i < 3; ++i) {
            m(3, i) = (1.0 - t.scale[i]) * o[i];
        }
    }
    m = composeRest(m, o, t.shear, t.rotate);
    if (!(Vector::nearZero(t.translate) && Vector::nearZero(t.origin))) {
        m = m * translation(t.translate - o);
    }
    return m;
}

std::pair<V3, M33> suppressZeroAxes(M33 const& a) noexcept {
    V3 mask;
    M33 r = a;
    for (std::size_t row = 0; row < 3; ++row) {
        bool const zero = Scalar::nearZero(a(row, 0)) && Scalar::nearZero(a(row, 1)) && Scalar::nearZero(a(row, 2));
        mask[row] = zero ? 0.0 : 1.0;
        if (zero) {
            r(row, row) = 1.0;
        }
    }
    return {mask, r};
}

bool hasDiagonalBlock(M44 const& m) noexcept {
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            if (row == column ? !std::isfinite(m(row, column)) : m(row, column) != 0.0) {
                return false;
            }
        }
        if (!std::isfinite(m(3, column))) {
            return false;
        }
    }
    return true;
}

CenterTransform<double> decomposeCenterTransform(M44 const& m) noexcept {
    // The transforms of moves and drag-to-size boxes are diagonal blocks;
    // they take the short path, which gives the same bits.
    if (hasDiagonalBlock(m)) {
        return decomposeDiagonalCenterTransform(m);
    }
    return decomposeGeneralCenterTransform(m);
}

CenterTransform<double> decomposeGeneralCenterTransform(M44 const& m) noexcept {
    CenterTransform<double> result;
    auto const [mask, a] = suppressZeroAxes(linearPart(m));

    // a = u·p with u upper triangular and p orthogonal, from the QR
    // factorisation of the reflected transpose x(i, j) = a(2 − j, i).
    M33 x;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            x(i, j) = a(2 - j, i);
        }
    }
    auto const [q, r] = factoriseGivensQR(x);
    M33 u;
    M33 p;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            u(i, j) = r(2 - j, 2 - i);
            p(i, j) = q(j, 2 - i);
        }
    }
    if (determinant(p) < 0.0) {
        for (std::size_t k = 0; k < 3; ++k) {
            p(2, k) = -p(2, k);
            u(k, 2) = -u(k, 2);
        }
    }

    result.scale = V3{u(0, 0) * mask[0], u(1, 1) * mask[1], u(2, 2) * mask[2]};

    // A degenerate (rank-deficient but non-zero) block can leave a zero
    // diagonal: its tangents are taken as 0 rather than infinite.
    double const yx = Scalar::nearZero(u(0, 0)) ? 0.0 : u(0, 1) / u(0, 0);
    double const zx = Scalar::nearZero(u(0, 0)) ? 0.0 : u(0, 2) / u(0, 0);
    double const zy = Scalar::nearZero(u(1, 1)) ? 0.0 : u(1, 2) / u(1, 1);
    result.shear = Vector::vec<double, 6>{0.0, shearAngle(yx), 0.0, shearAngle(zx), 0.0, shearAngle(zy)};

    result.rotate = recoverRotate(p);

    M33 h = M33::identity();
    h(0, 1) = yx;
    h(0, 2) = zx;
    h(1, 2) = zy;
    V3 const centreTerm = result.scale - (result.scale * h) * p;
    result.translate = translationPart(m) + centreTerm * -0.5;
    return result;
}

Rotate<double> recoverRotate(M33 const& p) noexcept {
    double const cosine = std::clamp((((p(0, 0) + p(1, 1)) + p(2, 2)) - 1.0) * 0.5, -1.0, 1.0);
    Rotate<double> result;
    result.angle = std::acos(cosine);
    if (Scalar::nearZero(result.angle)) {
        return result;
    }

    bool symmetric = true;
    for (std::size_t i = 0; i < 3 && symmetric; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            if (!Scalar::nearZero(p(i, j) - p(j, i))) {
                symmetric = false;
                break;
            }
        }
    }

    V3 axis = result.axis;
    if (symmetric) {
        // A half turn: the axis spans the null space of p − I. Gauss–Jordan
        // elimination of [p − I | 1].
        double e[3][4];
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                e[i][j] = p(i, j) - (i == j ? 1.0 : 0.0);
            }
            e[i][3] = 1.0;
        }
        int pivotColumnOfRow[3] = {-1, -1, -1};
        bool columnHasPivot[4] = {false, false, false, false};
        std::size_t used = 0;
        for (std::size_t col = 0; col < 4 && used < 3; ++col) {
            std::size_t pivot = used;
            while (pivot < 3 && !(std::fabs(e[pivot][col]) > 0x1p-24)) {
                ++pivot;
            }
            if (pivot == 3) {
                continue;
            }
            for (std::size_t k = 0; k < 4; ++k) {
                std::swap(e[pivot][k], e[used][k]);
            }
            double const value = e[used][col];
            double const reciprocal = Scalar::nearZero(value) ? 0.0 : 1.0 / value;
            for (std::size_t k = 0; k < 4; ++k) {
                e[used][k] *= reciprocal;
            }
            for (std::size_t i = 0; i < 3; ++i) {
                if (i == used) {
                    continue;
                }
                double const factor = e[i][col];
                for (std::size_t k = 0; k < 4; ++k) {
                    e[i][k] -= factor * e[used][k];
                }
            }
            pivotColumnOfRow[used] = static_cast<int>(col);
            columnHasPivot[col] = true;
            ++used;
        }
        std::size_t free = 0;
        while (free < 3 && columnHasPivot[free]) {
            ++free;
        }
        if (free < 3) {
            double v[4] = {0.0, 0.0, 0.0, 0.0};
            v[free] = 1.0;
            for (std::size_t i = 0; i < used; ++i) {
                v[pivotColumnOfRow[i]] = -e[i][free];
            }
            axis = V3{v[0], v[1], v[2]};
        }
    } else {
        axis = V3{p(2, 1) - p(1, 2), p(0, 2) - p(2, 0), p(1, 0) - p(0, 1)};
    }

    axis = Vector::normalize(axis);
    if (0.0 * axis[0] + 0.0 * axis[1] < axis[2]) {
        axis = -axis;
        result.angle = -result.angle;
    }
    result.axis = axis;
    return result;
}

V3 recoverScale(M33 const& a) noexcept {
    if (Scalar::nearZero(a(0, 1)) && Scalar::nearZero(a(0, 2)) && Scalar::nearZero(a(1, 0)) &&
        Scalar::nearZero(a(1, 2)) && Scalar::nearZero(a(2, 0)) && Scalar::nearZero(a(2, 1))) {
        return V3{a(0, 0), a(1, 1), a(2, 2)};
    }
    auto [mask, rows] = suppressZeroAxes(a);
    V3 lengths;
    for (std::size_t i = 0; i < 3; ++i) {
        double const x = rows(i, 0);
        double const y = rows(i, 1);
        double const z = rows(i, 2);
        double const length = std::sqrt(((0.0 + x * x) + y * y) + z * z);
        lengths[i] = length;
        // A row that vanished under the projections (rows that depend on
        // earlier ones) has length 0 and no direction to project on.
        if (length != 0.0) {
            for (std::size_t k = 0; k < 3; ++k) {
                rows(i, k) /= length;
            }
        }
        for (std::size_t j = i + 1; j < 3; ++j) {
            double const d = rows(j, 0) * rows(i, 0) + rows(j, 1) * rows(i, 1) + rows(j, 2) * rows(i, 2);
            for (std::size_t k = 0; k < 3; ++k) {
                rows(j, k) -= d * rows(i, k);
            }
        }
    }
    return lengths * mask;
}

} // namespace TarvoCore::Foundation::Math::Matrix
