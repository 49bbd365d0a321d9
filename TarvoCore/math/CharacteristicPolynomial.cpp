/*
 * Builds the polynomial by recursion on the trailing block: each level peels off the first row and
 * column, folds them into a Toeplitz matrix and multiplies it onto the coefficients of the rest.
 * The mirror test then reads only the last coefficient.
 */
#include "TarvoCore/math/CharacteristicPolynomial.hpp"

#include <algorithm>
#include <vector>

namespace TarvoCore::Foundation::Math::Matrix {

dynamic_matrix<double> berkowitzVector(slice_matrix<double const> const& a) {
    std::uint64_t const n = std::min(a.rows, a.cols);
    if (n == 0) {
        return dynamic_matrix<double>(1, 1, 1.0);
    }
    if (n == 1) {
        dynamic_matrix<double> c(2, 1);
        c.elements = {1.0, -a(0, 0)};
        return c;
    }

    // With A split as [a R; C B], R is stored negated so that the products below yield the t
    // values directly.
    std::uint64_t const m = n - 1;
    dynamic_matrix<double> negatedRow(1, m);
    dynamic_matrix<double> column(m, 1);
    for (std::uint64_t k = 0; k < m; ++k) {
        negatedRow(0, k) = -a(0, k + 1);
        column(k, 0) = a(k + 1, 0);
    }
    slice_matrix<double const> const b = a.sub(1, 1, m, m);

    // C, B·C, …, B^(n−2)·C.
    std::vector<dynamic_matrix<double>> powers;
    powers.reserve(static_cast<std::size_t>(m));
    powers.push_back(std::move(column));
    for (std::uint64_t k = 1; k < m; ++k) {
        powers.push_back(b * powers.back());
    }

    // t_0 = 1, t_1 = −a, t_(k+2) = −R·B^k·C.
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(n + 1));
    t.push_back(1.0);
    t.push_back(-a(0, 0));
    for (auto const& x : powers) {
        t.push_back((negatedRow * x)(0, 0));
    }

    // Only entries with i >= j are written, so those above the diagonal rely on the constructor
    // leaving zeros.
    dynamic_matrix<double> toeplitz(n + 1, n);
    for (std::uint64_t i = 0; i <= n; ++i) {
        for (std::uint64_t j = 0; j <= i && j < n; ++j) {
            toeplitz(i, j) = t[static_cast<std::size_t>(i - j)];
        }
    }
    // Sizes chain as (n+1)×n times n×1; the recursion ends at n = 1.
    return toeplitz * berkowitzVector(b);
}

dynamic_matrix<double> berkowitzVector(slice_matrix<double> const& a) {
    return berkowitzVector(static_cast<slice_matrix<double const>>(a));
}

bool isMirroring(dynamic_matrix<double> const& coefficients) noexcept {
    std::size_t const k = coefficients.elements.size();
    if (k == 0) {
        return false;
    }
    // For diag(−1, 1, 1) the coefficients are 1, −1, −1, 1: k is 4, so −1 < 0 reports mirroring. A
    // zero or NaN coefficient gives false.
    double const last = coefficients.elements[k - 1];
    return (k % 2 == 1 ? last : -last) < 0.0;
}

bool isMirroring(matrix<double, 4, 4> const& model) {
    return isMirroring(berkowitzVector(slice(model, 0, 0, 3, 3)));
}

} // namespace TarvoCore::Foundation::Math::Matrix
