// Fixed-size matrices and the transform convention of the library.
//
// CONVENTION: points are ROW vectors multiplied from the left, p' = p·M.
// Rows 0, 1, 2 of a 4×4 transform are the images of the x, y, z axes, row 3 is
// the translation, column 3 is (0, 0, 0, 1). The product A·B applies A FIRST,
// then B; a node's model matrix is local·parent. Say it with `then`:
//
//   using namespace TarvoCore::Foundation::Math;
//   double4x4 m = Matrix::then(Matrix::translation({10.0, 0.0, 0.0}),   // first
//                              Matrix::scaling({2.0, 2.0, 1.0}));       // second
//   Matrix::transformPoint(double3{1.0, 0.0, 0.0}, m)  == (22, 0, 0)
//   Matrix::transformPoint(double2{1.0, 0.0}, m)       // plane point (z = 0)
//   Matrix::transformDirection(v, m)                   // v·L, no translation
//   double4{1, 0, 0, 1} * m                            // row vector times matrix
//   m(3, 0)  // element (row 3, column 0): the x translation
//
// A formula written for column vectors with the same memory layout ("M·F, F
// applied first", translation in m03/m13) reads the other way round here: its
// A·B is our B·A and its element (r, c) is our element (c, r). Convert such a
// matrix once with `fromColumnVectorForm` (a transpose) and compose with `then`.
//
//   Matrix::matrix<T, R, C>   R rows of C elements, dense, row after row
//   m(r, c), m.row(r), m.column(c), m.setRow(r, v), matrix::identity()
//   a * b (fused multiply-add from 0 over k), a + b, a - b, m * s
//   Matrix::transpose(m), Matrix::determinant(m3x3),
//   Matrix::linearPart(m4x4), Matrix::translationPart(m4x4), Matrix::affine(L, t)
//   Matrix::inverse, affineInverse, isIdentity, rotate, shear, cornerOBB  (4×4 double)
//
// A default-made matrix is all zeros; use identity() for the identity.
// The operators live in Matrix::Operators (an inline namespace, found by ADL).
#pragma once

#include "TarvoCore/math/FusedMultiplyAdd.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Math::Matrix {

template <Scalar::Element T, std::size_t R, std::size_t C>
struct matrix {
    static_assert(R >= 1 && C >= 1, "a matrix has at least one row and one column");

    using value_type = T;
    static constexpr std::size_t rows = R;
    static constexpr std::size_t cols = C;

    T elements[R * C]{};

    [[nodiscard]] constexpr T& operator()(std::size_t r, std::size_t c) noexcept { return elements[r * C + c]; }
    [[nodiscard]] constexpr T const& operator()(std::size_t r, std::size_t c) const noexcept {
        return elements[r * C + c];
    }

    [[nodiscard]] constexpr Vector::vec<T, C> row(std::size_t r) const noexcept {
        Vector::vec<T, C> v;
        for (std::size_t c = 0; c < C; ++c) {
            v[c] = elements[r * C + c];
        }
        return v;
    }

    [[nodiscard]] constexpr Vector::vec<T, R> column(std::size_t c) const noexcept {
        Vector::vec<T, R> v;
        for (std::size_t r = 0; r < R; ++r) {
            v[r] = elements[r * C + c];
        }
        return v;
    }

    constexpr void setRow(std::size_t r, Vector::vec<T, C> const& v) noexcept {
        for (std::size_t c = 0; c < C; ++c) {
            elements[r * C + c] = v[c];
        }
    }

    constexpr void setColumn(std::size_t c, Vector::vec<T, R> const& v) noexcept {
        for (std::size_t r = 0; r < R; ++r) {
            elements[r * C + c] = v[r];
        }
    }

    [[nodiscard]] static constexpr matrix identity() noexcept requires(R == C) {
        matrix m;
        for (std::size_t i = 0; i < R; ++i) {
            m.elements[i * C + i] = T(1);
        }
        return m;
    }

    // The matrix whose rows are the given vectors.
    template <typename... Rows>
        requires(sizeof...(Rows) == R && (std::is_same_v<Rows, Vector::vec<T, C>> && ...))
    [[nodiscard]] static constexpr matrix fromRows(Rows const&... rowVectors) noexcept {
        matrix m;
        std::size_t r = 0;
        ((m.setRow(r++, rowVectors)), ...);
        return m;
    }
};

namespace Detail {
// s + a·b, fused for the standard floating types.
template <typename T>
[[nodiscard]] inline T multiplyAdd(T a, T b, T s) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        return std::fma(a, b, s);
    } else {
        return static_cast<T>(s + a * b);
    }
}
} // namespace Detail

inline namespace Operators {

// The product a·b: a applied first. Element (i, j) is accumulated from 0 over
// k in increasing order with fused multiply-add.
template <typename T, std::size_t R, std::size_t K, std::size_t C>
[[nodiscard]] matrix<T, R, C> operator*(matrix<T, R, K> const& a, matrix<T, K, C> const& b) noexcept {
    matrix<T, R, C> p;
    for (std::size_t i = 0; i < R; ++i) {
        for (std::size_t j = 0; j < C; ++j) {
            T s = T(0);
            for (std::size_t k = 0; k < K; ++k) {
                s = Detail::multiplyAdd(a(i, k), b(k, j), s);
            }
            p(i, j) = s;
        }
    }
    return p;
}

// The row vector v times m: element j is Σ v_i·m(i, j), fused from 0.
template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] Vector::vec<T, C> operator*(Vector::vec<T, R> const& v, matrix<T, R, C> const& m) noexcept {
    Vector::vec<T, C> r;
    for (std::size_t j = 0; j < C; ++j) {
        T s = T(0);
        for (std::size_t i = 0; i < R; ++i) {
            s = Detail::multiplyAdd(v[i], m(i, j), s);
        }
        r[j] = s;
    }
    return r;
}

// The 4×4 double forms of the two products above, with the same order of
// operations on the processor's fused multiply-add when it has one.
[[nodiscard]] inline matrix<double, 4, 4> operator*(matrix<double, 4, 4> const& a,
                                                    matrix<double, 4, 4> const& b) noexcept {
    matrix<double, 4, 4> p;
    Fused::product4x4(a.elements, b.elements, p.elements);
    return p;
}

[[nodiscard]] inline Vector::vec<double, 4> operator*(Vector::vec<double, 4> const& v,
                                                      matrix<double, 4, 4> const& m) noexcept {
    Vector::vec<double, 4> r;
    Fused::rowTimes4x4(v.elements, m.elements, r.elements);
    return r;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr matrix<T, R, C> operator+(matrix<T, R, C> const& a, matrix<T, R, C> const& b) noexcept {
    matrix<T, R, C> r;
    for (std::size_t i = 0; i < R * C; ++i) {
        r.elements[i] = static_cast<T>(a.elements[i] + b.elements[i]);
    }
    return r;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr matrix<T, R, C> operator-(matrix<T, R, C> const& a, matrix<T, R, C> const& b) noexcept {
    matrix<T, R, C> r;
    for (std::size_t i = 0; i < R * C; ++i) {
        r.elements[i] = static_cast<T>(a.elements[i] - b.elements[i]);
    }
    return r;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr matrix<T, R, C> operator*(matrix<T, R, C> const& a, std::type_identity_t<T> s) noexcept {
    matrix<T, R, C> r;
    for (std::size_t i = 0; i < R * C; ++i) {
        r.elements[i] = static_cast<T>(a.elements[i] * s);
    }
    return r;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr matrix<T, R, C> operator*(std::type_identity_t<T> s, matrix<T, R, C> const& a) noexcept {
    return a * s;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr bool operator==(matrix<T, R, C> const& a, matrix<T, R, C> const& b) noexcept {
    for (std::size_t i = 0; i < R * C; ++i) {
        if (!(a.elements[i] == b.elements[i])) {
            return false;
        }
    }
    return true;
}

} // namespace Operators

// first·second: the transform that applies first, then second.
template <typename T, std::size_t R, std::size_t K, std::size_t C>
[[nodiscard]] matrix<T, R, C> then(matrix<T, R, K> const& first, matrix<T, K, C> const& second) noexcept {
    return first * second;
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] constexpr matrix<T, C, R> transpose(matrix<T, R, C> const& m) noexcept {
    matrix<T, C, R> t;
    for (std::size_t r = 0; r < R; ++r) {
        for (std::size_t c = 0; c < C; ++c) {
            t(c, r) = m(r, c);
        }
    }
    return t;
}

// Our form of a matrix written for column vectors with the same memory layout.
template <typename T, std::size_t N>
[[nodiscard]] constexpr matrix<T, N, N> fromColumnVectorForm(matrix<T, N, N> const& columnForm) noexcept {
    return transpose(columnForm);
}

// The pure translation by t (row 3 = (t, 1)).
template <typename T>
[[nodiscard]] constexpr matrix<T, 4, 4> translation(Vector::vec<T, 3> const& t) noexcept {
    auto m = matrix<T, 4, 4>::identity();
    m(3, 0) = t[0];
    m(3, 1) = t[1];
    m(3, 2) = t[2];
    return m;
}

// diag(s, 1): the scale about the origin.
template <typename T>
[[nodiscard]] constexpr matrix<T, 4, 4> scaling(Vector::vec<T, 3> const& s) noexcept {
    matrix<T, 4, 4> m;
    m(0, 0) = s[0];
    m(1, 1) = s[1];
    m(2, 2) = s[2];
    m(3, 3) = T(1);
    return m;
}

// The upper-left 3×3 block (the images of the three axes).
template <typename T>
[[nodiscard]] constexpr matrix<T, 3, 3> linearPart(matrix<T, 4, 4> const& m) noexcept {
    matrix<T, 3, 3> l;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            l(r, c) = m(r, c);
        }
    }
    return l;
}

// Row 3 without its last element.
template <typename T>
[[nodiscard]] constexpr Vector::vec<T, 3> translationPart(matrix<T, 4, 4> const& m) noexcept {
    return Vector::vec<T, 3>{m(3, 0), m(3, 1), m(3, 2)};
}

// The affine 4×4 transform with linear part l and translation t.
template <typename T>
[[nodiscard]] constexpr matrix<T, 4, 4> affine(matrix<T, 3, 3> const& l, Vector::vec<T, 3> const& t) noexcept {
    matrix<T, 4, 4> m;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            m(r, c) = l(r, c);
        }
        m(3, r) = t[r];
    }
    m(3, 3) = T(1);
    return m;
}

// (p, 1)·m without the last element (affine transforms; no division by w).
template <typename T>
[[nodiscard]] Vector::vec<T, 3> transformPoint(Vector::vec<T, 3> const& p, matrix<T, 4, 4> const& m) noexcept {
    Vector::vec<T, 3> r;
    for (std::size_t j = 0; j < 3; ++j) {
        T s = T(0);
        s = Detail::multiplyAdd(p[0], m(0, j), s);
        s = Detail::multiplyAdd(p[1], m(1, j), s);
        s = Detail::multiplyAdd(p[2], m(2, j), s);
        r[j] = static_cast<T>(s + m(3, j));
    }
    return r;
}

// (x, y, 0, 1)·m, the plane part of the image.
template <typename T>
[[nodiscard]] Vector::vec<T, 2> transformPoint(Vector::vec<T, 2> const& p, matrix<T, 4, 4> const& m) noexcept {
    Vector::vec<T, 2> r;
    for (std::size_t j = 0; j < 2; ++j) {
        T s = T(0);
        s = Detail::multiplyAdd(p[0], m(0, j), s);
        s = Detail::multiplyAdd(p[1], m(1, j), s);
        r[j] = static_cast<T>(s + m(3, j));
    }
    return r;
}

// v·L: a direction mapped by the linear part only.
template <typename T>
[[nodiscard]] Vector::vec<T, 3> transformDirection(Vector::vec<T, 3> const& v, matrix<T, 4, 4> const& m) noexcept {
    Vector::vec<T, 3> r;
    for (std::size_t j = 0; j < 3; ++j) {
        T s = T(0);
        s = Detail::multiplyAdd(v[0], m(0, j), s);
        s = Detail::multiplyAdd(v[1], m(1, j), s);
        s = Detail::multiplyAdd(v[2], m(2, j), s);
        r[j] = s;
    }
    return r;
}

template <typename T>
[[nodiscard]] Vector::vec<T, 2> transformDirection(Vector::vec<T, 2> const& v, matrix<T, 4, 4> const& m) noexcept {
    Vector::vec<T, 2> r;
    for (std::size_t j = 0; j < 2; ++j) {
        T s = T(0);
        s = Detail::multiplyAdd(v[0], m(0, j), s);
        s = Detail::multiplyAdd(v[1], m(1, j), s);
        r[j] = s;
    }
    return r;
}

// a·(e·l − f·h) + b·(f·g − d·l) + c·(d·h − e·g) for rows (a b c / d e f / g h l).
template <typename T>
[[nodiscard]] constexpr T determinant(matrix<T, 3, 3> const& m) noexcept {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) + m(0, 1) * (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The adjugate divided by the determinant, or the identity when the
// determinant is exactly 0 (a NaN determinant is inverted and gives NaNs).
template <typename T>
[[nodiscard]] constexpr matrix<T, 3, 3> inverse3x3(matrix<T, 3, 3> const& m) noexcept {
    T const det = determinant(m);
    if (det == T(0)) {
        return matrix<T, 3, 3>::identity();
    }
    T const k = T(1) / det;
    matrix<T, 3, 3> r;
    r(0, 0) = (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * k;
    r(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * k;
    r(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * k;
    r(1, 0) = (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)) * k;
    r(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * k;
    r(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * k;
    r(2, 0) = (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * k;
    r(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * k;
    r(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * k;
    return r;
}

// The general inverse (adjugate over determinant by complementary 2×2
// minors), or the identity when the determinant is exactly 0. A tiny non-zero
// determinant is inverted like any other; NaNs propagate.
[[nodiscard]] matrix<double, 4, 4> inverse(matrix<double, 4, 4> const& m) noexcept;

// The inverse of an affine transform: reads only the upper-left 3×3 block L
// and row 3 t. The result has L⁻¹ (the identity when det L is exactly 0),
// row 3 = −(t·L⁻¹) and column 3 = (0, 0, 0, 1).
[[nodiscard]] matrix<double, 4, 4> affineInverse(matrix<double, 4, 4> const& m) noexcept;

// True when each of the 16 elements equals the identity's under the
// near-zero test; false for any NaN.
[[nodiscard]] bool isIdentity(matrix<double, 4, 4> const& m) noexcept;

// The rotation by angle (radians) about the line through center along the
// unit axis. About (0, 0, 1) the point (1, 0, 0) goes to (cos θ, −sin θ, 0);
// about (0, 0, −1), the document's default axis, x turns towards +y.
[[nodiscard]] matrix<double, 4, 4> rotate(Vector::vec<double, 3> const& center, Vector::vec<double, 3> const& axis,
                                          double angle) noexcept;

// The shear about center by six angles (order xy, yx, xz, zx, yz, zy):
// xy: x += t·(y − c.y), yx: y += t·(x − c.x), xz: x += t·(z − c.z),
// zx: z += t·(x − c.x), yz: y += t·(z − c.z), zy: z += t·(y − c.y), with
// t = tan(angle) and |angle| clamped below π/2. A point meets zy first and xy
// last. Angles near zero are skipped.
[[nodiscard]] matrix<double, 4, 4> shear(Vector::vec<double, 3> const& center,
                                         Vector::vec<double, 6> const& angles) noexcept;

// Corner `corner` of the unit box mapped by m: 0 (0,0,0), 1 (1,0,0),
// 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1); any other
// number is corner 0.
[[nodiscard]] Vector::vec<double, 3> cornerOBB(matrix<double, 4, 4> const& m, std::uint64_t corner) noexcept;

} // namespace TarvoCore::Foundation::Math::Matrix

namespace TarvoCore::Foundation::Math {

using Matrix::matrix;

using double3x3 = Matrix::matrix<double, 3, 3>;
using double4x4 = Matrix::matrix<double, 4, 4>;
using float4x4 = Matrix::matrix<float, 4, 4>;

} // namespace TarvoCore::Foundation::Math
