/*
 * Reduces a square matrix to upper triangular form by rotating pairs of rows, and gathers the same
 * rotations in a second matrix. That one starts as the identity, so g·a = r holds up to rounding,
 * and its transpose is the orthogonal factor.
 */
#include "TarvoCore/math/MatrixFactorisation.hpp"

#include <cmath>

namespace TarvoCore::Foundation::Math::Matrix {

template <std::size_t N>
void givensRotation(matrix<double, N, N>& m, std::size_t i, std::size_t j, double c, double s) noexcept {
    // Both old values are read before either row is written; i and j must differ.
    for (std::size_t col = 0; col < N; ++col) {
        double const a = m(i, col);
        double const b = m(j, col);
        m(i, col) = c * a - s * b;
        m(j, col) = s * a + c * b;
    }
}

template <std::size_t N>
std::pair<matrix<double, N, N>, matrix<double, N, N>> factoriseGivensQR(matrix<double, N, N> const& a) noexcept {
    auto g = matrix<double, N, N>::identity();
    auto r = a;
    // Going column by column keeps earlier zeros, since rows k and i are both already cleared to
    // the left of k.
    for (std::size_t k = 0; k + 1 < N; ++k) {
        for (std::size_t i = k + 1; i < N; ++i) {
            double const x = r(i, k);
            if (Scalar::nearZero(x)) {
                continue;
            }
            double const d = r(k, k);
            double c = 0.0;
            double s = 0.0;
            // Dividing by the larger magnitude keeps |τ| ≤ 1, so its square cannot overflow. With
            // d = 3, x = 4: τ = −0.75, s = 0.8, c = −0.6, giving a diagonal of −5 and 0 below it.
            if (std::fabs(x) > std::fabs(d)) {
                double const tau = -d / x;
                s = 1.0 / std::sqrt(tau * tau + 1.0);
                c = tau * s;
            } else {
                double const tau = -x / d;
                c = 1.0 / std::sqrt(tau * tau + 1.0);
                s = tau * c;
            }
            givensRotation(g, k, i, c, s);
            givensRotation(r, k, i, c, s);
        }
    }
    // Clears rounding residue and the elements skipped as near zero.
    for (std::size_t i = 1; i < N; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            r(i, j) = 0.0;
        }
    }
    return {transpose(g), r};
}

#define TARVO_MATH_GIVENS_INSTANTIATE(N)                                                                       \
    template void givensRotation<N>(matrix<double, N, N>&, std::size_t, std::size_t, double, double) noexcept; \
    template std::pair<matrix<double, N, N>, matrix<double, N, N>> factoriseGivensQR<N>(                        \
        matrix<double, N, N> const&) noexcept;
// The template bodies are visible only here, so another size needs a line both here and in the
// header's extern list.
TARVO_MATH_GIVENS_INSTANTIATE(3)
TARVO_MATH_GIVENS_INSTANTIATE(4)
TARVO_MATH_GIVENS_INSTANTIATE(5)
TARVO_MATH_GIVENS_INSTANTIATE(6)
TARVO_MATH_GIVENS_INSTANTIATE(7)
TARVO_MATH_GIVENS_INSTANTIATE(8)
#undef TARVO_MATH_GIVENS_INSTANTIATE

} // namespace TarvoCore::Foundation::Math::Matrix
