/*
 * Supplies the matrices that lower a curve's degree by one, each built on first request and then
 * shared by reference. reductionMatrix chooses the route at compile time: written-out entries for
 * N = 1 and 2, and numerical inversion in makeReduction for 3 to 7. The cubic reduce uses none of
 * them; it applies its own fixed weights to the middle point and copies the ends.
 */
#include "TarvoCore/math/DegreeReduction.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace TarvoCore::Foundation::Math::Bezier {

namespace {

// R_N = Eᵀ·(E·Eᵀ)⁻¹ with E the (N + 1) × (N + 2) elevation matrix, worked in
// long double (Gauss–Jordan with partial pivoting on the symmetric positive
// definite E·Eᵀ) and rounded once to double: within a unit in the last place
// of the exact rule.
template <std::size_t N>
Matrix::matrix<double, N + 2, N + 1> makeReduction() noexcept {
    constexpr std::size_t rows = N + 1; // E is rows × cols
    constexpr std::size_t cols = N + 2;
    long double e[rows][cols] = {};
    for (std::size_t j = 0; j < rows; ++j) {
        // Each row has just two non-zero entries: for N = 3, row 1 holds 0.75 in column 1 and 0.5
        // in column 2.
        e[j][j] = 1.0L - static_cast<long double>(j) / static_cast<long double>(rows);
        e[j][j + 1] = static_cast<long double>(j + 1) / static_cast<long double>(rows);
    }
    // [G | I] with G = E·Eᵀ.
    long double a[rows][2 * rows] = {};
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            long double s = 0.0L;
            for (std::size_t k = 0; k < cols; ++k) {
                s += e[i][k] * e[j][k];
            }
            a[i][j] = s;
        }
        a[i][rows + i] = 1.0L;
    }
    // Each pass turns column c into a unit column, so at the end the left half is the identity and
    // the right half is G⁻¹. Since G is positive definite, a non-zero pivot exists in exact
    // arithmetic.
    for (std::size_t c = 0; c < rows; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < rows; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (pivot != c) {
            // The swap covers both halves, otherwise the right half would no longer record the
            // same row operations.
            for (std::size_t k = 0; k < 2 * rows; ++k) {
                std::swap(a[c][k], a[pivot][k]);
            }
        }
        // Taken before the loop, because a[c][c] itself becomes 1 when k reaches c.
        long double const inverse = 1.0L / a[c][c];
        for (std::size_t k = 0; k < 2 * rows; ++k) {
            a[c][k] *= inverse;
        }
        for (std::size_t r = 0; r < rows; ++r) {
            if (r == c) {
                continue;
            }
            // Copied for the same reason: the entry turns to 0 at k = c, and the later columns
            // still need the old factor.
            long double const f = a[r][c];
            for (std::size_t k = 0; k < 2 * rows; ++k) {
                a[r][k] -= f * a[c][k];
            }
        }
    }
    // R = Eᵀ·G⁻¹ : cols × rows.
    Matrix::matrix<double, N + 2, N + 1> result;
    for (std::size_t i = 0; i < cols; ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            long double s = 0.0L;
            for (std::size_t k = 0; k < rows; ++k) {
                // The swapped indices of e give the transpose, and the offset rows + j selects
                // column j of G⁻¹.
                s += e[k][i] * a[k][rows + j];
            }
            result(i, j) = static_cast<double>(s);
        }
    }
    return result;
}

Matrix::matrix<double, 3, 2> makeReduction1() noexcept {
    Matrix::matrix<double, 3, 2> r;
    // Stored row after row. Each column sums to 1, so constants are preserved; the values 0, 1, 2
    // of a raised line reduce to 0 and 2.
    double const values[] = {5.0 / 6.0, -1.0 / 6.0, 1.0 / 3.0, 1.0 / 3.0, -1.0 / 6.0, 5.0 / 6.0};
    for (std::size_t i = 0; i < 6; ++i) {
        r.elements[i] = values[i];
    }
    return r;
}

Matrix::matrix<double, 4, 3> makeReduction2() noexcept {
    Matrix::matrix<double, 4, 3> r;
    // The middle column (−0.25, 0.75, 0.75, −0.25) equals the weights in reduce. The two have to
    // change together, or reduceDegree and reduce would disagree on a cubic.
    double const values[] = {0.95, -0.25, 0.05, 0.15, 0.75, -0.15, -0.15, 0.75, 0.15, 0.05, -0.25, 0.95};
    for (std::size_t i = 0; i < 12; ++i) {
        r.elements[i] = values[i];
    }
    return r;
}

} // namespace

template <typename T, std::size_t N>
Matrix::matrix<T, N + 2, N + 1> const& reductionMatrix() noexcept {
    static_assert(std::is_same_v<T, double> && N >= 1 && N <= 7, "reduction matrices exist for double, N = 1 … 7");
    // Function-local statics: made once, concurrent first callers wait.
    if constexpr (N == 1) {
        static Matrix::matrix<double, 3, 2> const r = makeReduction1();
        return r;
    } else if constexpr (N == 2) {
        static Matrix::matrix<double, 4, 3> const r = makeReduction2();
        return r;
    } else {
        static Matrix::matrix<double, N + 2, N + 1> const r = makeReduction<N>();
        return r;
    }
}

// The template body is visible only in this source file, so every N that callers use needs an
// instantiation here and the matching extern declaration in the header.
template Matrix::matrix<double, 3, 2> const& reductionMatrix<double, 1>() noexcept;
template Matrix::matrix<double, 4, 3> const& reductionMatrix<double, 2>() noexcept;
template Matrix::matrix<double, 5, 4> const& reductionMatrix<double, 3>() noexcept;
template Matrix::matrix<double, 6, 5> const& reductionMatrix<double, 4>() noexcept;
template Matrix::matrix<double, 7, 6> const& reductionMatrix<double, 5>() noexcept;
template Matrix::matrix<double, 8, 7> const& reductionMatrix<double, 6>() noexcept;
template Matrix::matrix<double, 9, 8> const& reductionMatrix<double, 7>() noexcept;

Bezier<Vector::vec<double, 2>, 2> reduce(Bezier<Vector::vec<double, 2>, 3> const& cubic) noexcept {
    // The weights sum to 1, so the middle point moves with the curve. Coordinates 0, 1, 2, 3 give
    // 0.75 + 1.5 − 0.75 = 1.5, which recovers the quadratic 0, 1.5, 3 exactly.
    double const weights[] = {-0.25, 0.75, 0.75, -0.25};
    double const xs[] = {cubic[0][0], cubic[1][0], cubic[2][0], cubic[3][0]};
    double const ys[] = {cubic[0][1], cubic[1][1], cubic[2][1], cubic[3][1]};
    double const x = Fused::dot(weights, 1, xs, 1, 4);
    double const y = Fused::dot(weights, 1, ys, 1, 4);
    return Bezier<Vector::vec<double, 2>, 2>{{cubic[0], Vector::vec<double, 2>{{x, y}}, cubic[3]}};
}

} // namespace TarvoCore::Foundation::Math::Bezier
