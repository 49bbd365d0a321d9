// Reduction of Bézier curves by one degree with fixed linear maps of their
// control points.
//
//   using namespace TarvoCore::Foundation::Math;
//   auto const& R = Bezier::reductionMatrix<double, 5>();   // 7×6, made once, shared
//   Bezier::Bezier<double, 5> xs = Bezier::transform(sevenXs, R); // p·R, one coordinate
//   Bezier::Bezier<double2, 2> q = Bezier::reduce(cubic);   // (P0, −¼P0 + ¾P1 + ¾P2 − ¼P3, P3)
//   Bezier::Bezier<double2, 4> d4 = Bezier::reduceDegree(quintic); // ends kept, inner points from R_4
//   Bezier::elevationMatrix<double, 4>                     // 4×5: degree 3 raised to 4, q = p·E
//
// R_N (N = 1 … 7) maps the N + 2 control values of a curve of degree N + 1
// to the N + 1 of degree N (row-vector form, q = p·R_N): the curve whose
// raised control polygon is nearest, in the least-squares sense, to the given
// one (R_N = Eᵀ·(E·Eᵀ)⁻¹). The matrix does not keep the end points; reduce and
// reduceDegree copy them. The matrices are made on first use under
// thread-safe one-time initialisation and read only afterwards.
#pragma once

#include "TarvoCore/math/Bezier.hpp"
#include "TarvoCore/math/FusedMultiplyAdd.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace TarvoCore::Foundation::Math::Bezier {

namespace Detail {

template <typename T, std::size_t N>
constexpr Matrix::matrix<T, N, N + 1> makeElevationMatrix() noexcept {
    Matrix::matrix<T, N, N + 1> e;
    for (std::size_t j = 0; j < N; ++j) {
        e(j, j) = T(1) - T(j) / T(N);
        e(j, j + 1) = T(j + 1) / T(N);
    }
    return e;
}

} // namespace Detail

// Raises a curve of degree N − 1 to degree N: E(j, j) = 1 − j/N,
// E(j, j + 1) = (j + 1)/N.
template <typename T, std::size_t N>
inline constexpr Matrix::matrix<T, N, N + 1> elevationMatrix = Detail::makeElevationMatrix<T, N>();

// The shared reduction matrix R_N from degree N + 1 to N; N = 1 … 7 (T = double).
template <typename T, std::size_t N>
[[nodiscard]] Matrix::matrix<T, N + 2, N + 1> const& reductionMatrix() noexcept;

extern template Matrix::matrix<double, 3, 2> const& reductionMatrix<double, 1>() noexcept;
extern template Matrix::matrix<double, 4, 3> const& reductionMatrix<double, 2>() noexcept;
extern template Matrix::matrix<double, 5, 4> const& reductionMatrix<double, 3>() noexcept;
extern template Matrix::matrix<double, 6, 5> const& reductionMatrix<double, 4>() noexcept;
extern template Matrix::matrix<double, 7, 6> const& reductionMatrix<double, 5>() noexcept;
extern template Matrix::matrix<double, 8, 7> const& reductionMatrix<double, 6>() noexcept;
extern template Matrix::matrix<double, 9, 8> const& reductionMatrix<double, 7>() noexcept;

// The coefficients p·M of one coordinate, each accumulated with fused
// multiply-add from 0 in increasing row order.
template <typename T, std::size_t N, std::size_t M>
[[nodiscard]] Bezier<T, M - 1> transform(Bezier<T, N> const& p, Matrix::matrix<T, N + 1, M> const& m) noexcept {
    Bezier<T, M - 1> r;
    for (std::size_t j = 0; j < M; ++j) {
        if constexpr (std::is_same_v<T, double>) {
            r[j] = Fused::dot(p.points.data(), 1, m.elements + j, M, N + 1);
        } else {
            T s = T(0);
            for (std::size_t i = 0; i <= N; ++i) {
                s = std::fma(p[i], m(i, j), s);
            }
            r[j] = s;
        }
    }
    return r;
}

// A cubic to a quadratic: (P0, Q1, P3) with Q1 = −¼·P0 + ¾·P1 + ¾·P2 − ¼·P3.
[[nodiscard]] Bezier<Vector::vec<double, 2>, 2> reduce(Bezier<Vector::vec<double, 2>, 3> const& cubic) noexcept;

// A plane curve of degree N + 1 (N = 1 … 7) to degree N: the end points are
// copied, the inner points come from the inner columns of R_N. For a cubic
// this is reduce; for a quadratic the line through its ends.
template <std::size_t N>
[[nodiscard]] Bezier<Vector::vec<double, 2>, N> reduceDegree(Bezier<Vector::vec<double, 2>, N + 1> const& curve) noexcept {
    auto const& r = reductionMatrix<double, N>();
    Bezier<Vector::vec<double, 2>, N> out;
    out[0] = curve[0];
    out[N] = curve[N + 1];
    double xs[N + 2];
    double ys[N + 2];
    for (std::size_t i = 0; i <= N + 1; ++i) {
        xs[i] = curve[i][0];
        ys[i] = curve[i][1];
    }
    for (std::size_t j = 1; j < N; ++j) {
        double const x = Fused::dot(xs, 1, r.elements + j, N + 1, N + 2);
        double const y = Fused::dot(ys, 1, r.elements + j, N + 1, N + 2);
        out[j] = Vector::vec<double, 2>{{x, y}};
    }
    return out;
}

} // namespace TarvoCore::Foundation::Math::Bezier
