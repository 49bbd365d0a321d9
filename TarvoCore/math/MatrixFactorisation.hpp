// Givens rotations and the Givens QR factorisation of small square matrices.
//
//   using namespace TarvoCore::Foundation::Math;
//   Matrix::givensRotation(m, i, j, c, s);   // row i ← c·row i − s·row j,
//                                            // row j ← s·row i + c·row j (old rows)
//   auto [q, r] = Matrix::factoriseGivensQR(a);   // a = q·r, q orthogonal, r upper
//                                                 // triangular (below-diagonal exactly 0)
//
// Both are instantiated for square double matrices of size 3 to 8.
// Elements that count as zero (near-zero test) are not rotated away. The
// coefficient rule: with a = R(i, k) and d = R(k, k), when |a| > |d| then
// τ = −d/a, s = 1/√(τ²+1), c = τ·s; otherwise τ = −a/d, c = 1/√(τ²+1), s = τ·c.
#pragma once

#include "TarvoCore/math/Matrix.hpp"

#include <cstddef>
#include <utility>

namespace TarvoCore::Foundation::Math::Matrix {

template <std::size_t N>
void givensRotation(matrix<double, N, N>& m, std::size_t i, std::size_t j, double c, double s) noexcept;

template <std::size_t N>
[[nodiscard]] std::pair<matrix<double, N, N>, matrix<double, N, N>>
factoriseGivensQR(matrix<double, N, N> const& a) noexcept;

#define TARVO_MATH_GIVENS_EXTERN(N)                                                                                  \
    extern template void givensRotation<N>(matrix<double, N, N>&, std::size_t, std::size_t, double, double) noexcept; \
    extern template std::pair<matrix<double, N, N>, matrix<double, N, N>> factoriseGivensQR<N>(                       \
        matrix<double, N, N> const&) noexcept;
TARVO_MATH_GIVENS_EXTERN(3)
TARVO_MATH_GIVENS_EXTERN(4)
TARVO_MATH_GIVENS_EXTERN(5)
TARVO_MATH_GIVENS_EXTERN(6)
TARVO_MATH_GIVENS_EXTERN(7)
TARVO_MATH_GIVENS_EXTERN(8)
#undef TARVO_MATH_GIVENS_EXTERN

} // namespace TarvoCore::Foundation::Math::Matrix
