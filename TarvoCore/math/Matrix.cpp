/*
 * Builds and inverts 4×4 double transforms for row vectors, with the translation in row 3. The
 * functions share no state and return new values. Rotation and shear both keep their centre fixed
 * by choosing row 3 to cancel what the linear part does to it. A singular input raises no error:
 * the general inverse becomes the identity, the affine one keeps an identity linear part, so a
 * caller that must tell has to test the determinant itself.
 */
#include "TarvoCore/math/Matrix.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Matrix {

namespace {

using M44 = matrix<double, 4, 4>;

// The largest double below π/2: tan of it is about 3.53e15, not infinity.
constexpr double shearAngleLimit = 1.5707963267948963;

// Gives 0 for NaN as well as for zero; in shear the tangent is then NaN too, and 0·NaN stays NaN.
[[nodiscard]] double signOf(double x) noexcept {
    if (x > 0.0) {
        return 1.0;
    }
    if (x < 0.0) {
        return -1.0;
    }
    return 0.0;
}

} // namespace

M44 inverse(M44 const& m) noexcept {
    // 2×2 minors of rows 0 and 1 (s) and of rows 2 and 3 (c).
    double const s0 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    double const s1 = m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0);
    double const s2 = m(0, 0) * m(1, 3) - m(0, 3) * m(1, 0);
    double const s3 = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
    double const s4 = m(0, 1) * m(1, 3) - m(0, 3) * m(1, 1);
    double const s5 = m(0, 2) * m(1, 3) - m(0, 3) * m(1, 2);

    double const c0 = m(2, 0) * m(3, 1) - m(2, 1) * m(3, 0);
    double const c1 = m(2, 0) * m(3, 2) - m(2, 2) * m(3, 0);
    double const c2 = m(2, 0) * m(3, 3) - m(2, 3) * m(3, 0);
    double const c3 = m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1);
    double const c4 = m(2, 1) * m(3, 3) - m(2, 3) * m(3, 1);
    double const c5 = m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2);

    // Laplace expansion over row pairs: each minor of the upper rows meets the one of the lower
    // rows on the other two columns, so the indices add up to 5. For diag(2, 2, 1, 1) only s0·c5 =
    // 4·1 is left.
    double const det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0) {
        return M44::identity();
    }
    double const k = 1.0 / det;

    M44 b;
    // Columns 0 and 1 of the result take the c minors with rows 1 and 0 of m, columns 2 and 3 the
    // s minors with rows 3 and 2. For diag(2, 2, 1, 1) this element is 2·1·0.25 = 0.5.
    b(0, 0) = (m(1, 1) * c5 - m(1, 2) * c4 + m(1, 3) * c3) * k;
    b(0, 1) = (-m(0, 1) * c5 + m(0, 2) * c4 - m(0, 3) * c3) * k;
    b(0, 2) = (m(3, 1) * s5 - m(3, 2) * s4 + m(3, 3) * s3) * k;
    b(0, 3) = (-m(2, 1) * s5 + m(2, 2) * s4 - m(2, 3) * s3) * k;

    b(1, 0) = (-m(1, 0) * c5 + m(1, 2) * c2 - m(1, 3) * c1) * k;
    b(1, 1) = (m(0, 0) * c5 - m(0, 2) * c2 + m(0, 3) * c1) * k;
    b(1, 2) = (-m(3, 0) * s5 + m(3, 2) * s2 - m(3, 3) * s1) * k;
    b(1, 3) = (m(2, 0) * s5 - m(2, 2) * s2 + m(2, 3) * s1) * k;

    b(2, 0) = (m(1, 0) * c4 - m(1, 1) * c2 + m(1, 3) * c0) * k;
    b(2, 1) = (-m(0, 0) * c4 + m(0, 1) * c2 - m(0, 3) * c0) * k;
    b(2, 2) = (m(3, 0) * s4 - m(3, 1) * s2 + m(3, 3) * s0) * k;
    b(2, 3) = (-m(2, 0) * s4 + m(2, 1) * s2 - m(2, 3) * s0) * k;

    b(3, 0) = (-m(1, 0) * c3 + m(1, 1) * c1 - m(1, 2) * c0) * k;
    b(3, 1) = (m(0, 0) * c3 - m(0, 1) * c1 + m(0, 2) * c0) * k;
    b(3, 2) = (-m(3, 0) * s3 + m(3, 1) * s1 - m(3, 2) * s0) * k;
    b(3, 3) = (m(2, 0) * s3 - m(2, 1) * s1 + m(2, 2) * s0) * k;
    return b;
}

M44 affineInverse(M44 const& m) noexcept {
    matrix<double, 3, 3> const l = linearPart(m);
    matrix<double, 3, 3> const li = inverse3x3(l);
    Vector::vec<double, 3> const t = translationPart(m);
    // Solving p' = p·L + t gives p = p'·L⁻¹ − t·L⁻¹. Doubling and then moving x by 10 is undone by
    // halving and moving by −5.
    Vector::vec<double, 3> const ti = -(t * li);
    return affine(li, ti);
}

bool isIdentity(M44 const& m) noexcept {
    for (std::size_t i = 0; i < 16; ++i) {
        // Row-major indices 0, 5, 10 and 15 are the diagonal.
        double const expected = (i % 5 == 0) ? 1.0 : 0.0;
        if (!Scalar::nearZero(m.elements[i] - expected)) {
            return false;
        }
    }
    return true;
}

M44 rotate(Vector::vec<double, 3> const& center, Vector::vec<double, 3> const& axis, double angle) noexcept {
    double const s = std::sin(angle);
    double const k = std::cos(angle);
    double const f = 1.0 - k;
    double const x = axis[0];
    double const y = axis[1];
    double const z = axis[2];

    matrix<double, 3, 3> l;
    // The axis is not normalised here: with (0, 0, 2) the last diagonal element would be 4·f + k
    // instead of 1. Rows are axis images, so the signs of the s terms set the turning sense.
    l(0, 0) = x * x * f + k;
    l(0, 1) = x * y * f - s * z;
    l(0, 2) = x * z * f + s * y;
    l(1, 0) = x * y * f + s * z;
    l(1, 1) = y * y * f + k;
    l(1, 2) = y * z * f - s * x;
    l(2, 0) = x * z * f - s * y;
    l(2, 1) = y * z * f + s * x;
    l(2, 2) = z * z * f + k;

    // The centre stays fixed: c·L + t = c.
    return affine(l, center - center * l);
}

M44 shear(Vector::vec<double, 3> const& center, Vector::vec<double, 6> const& angles) noexcept {
    // (source row, target column) of each component xy, yx, xz, zx, yz, zy.
    static constexpr std::size_t source[6] = {1, 0, 2, 0, 2, 1};
    static constexpr std::size_t target[6] = {0, 1, 0, 2, 1, 2};

    M44 m = M44::identity();
    for (std::size_t k = 0; k < 6; ++k) {
        double const a = angles[k];
        if (Scalar::nearZero(a)) {
            continue;
        }
        double const magnitude = std::fabs(a);
        // A NaN angle is kept (and spreads); larger angles stop below π/2.
        double const t = signOf(a) * std::tan(magnitude > shearAngleLimit ? shearAngleLimit : magnitude);
        std::size_t const r = source[k];
        std::size_t const c = target[k];
        M44 sk = M44::identity();
        sk(r, c) = t;
        // Cancels the shift at the centre: with t = 1 and a centre y of 5, xy takes a point at y =
        // 7 to x + 7 − 5 = x + 2.
        sk(3, c) = -t * center[r];
        // Each new factor applies before the ones already gathered.
        m = sk * m;
    }
    return m;
}

Vector::vec<double, 3> cornerOBB(M44 const& m, std::uint64_t corner) noexcept {
    // The order walks round each face and is not a bit pattern: 2 is (1, 1, 0) and 3 is (0, 1, 0).
    static constexpr double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::uint64_t const index = corner < 8 ? corner : 0;
    Vector::vec<double, 3> const q{corners[index][0], corners[index][1], corners[index][2]};
    return transformPoint(q, m);
}

} // namespace TarvoCore::Foundation::Math::Matrix
