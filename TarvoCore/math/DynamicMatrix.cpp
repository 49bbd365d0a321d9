/*
 * Both matrix products go through one template, so an owning left operand and a strided view
 * accumulate their sums in the same order.
 */
#include "TarvoCore/math/DynamicMatrix.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Matrix {

namespace {

// A needs only an element call with row and column; its sizes arrive as arguments.
template <typename A>
[[nodiscard]] dynamic_matrix<double> multiply(A const& a, std::uint64_t aRows, std::uint64_t aCols,
                                              dynamic_matrix<double> const& b) {
    dynamic_matrix<double> p;
    p.rows = aRows;
    p.cols = b.cols;
    // An empty product keeps its row and column counts but holds no elements.
    if (aRows == 0 || b.cols == 0) {
        return p;
    }
    p.elements.assign(static_cast<std::size_t>(aRows * b.cols), 0.0);
    // Surplus terms are ignored: 2×3 times 2×4 sums over k = 0 and 1. An inner size of 0 leaves
    // zeros.
    std::uint64_t const m = std::min(aCols, b.rows);
    for (std::uint64_t i = 0; i < aRows; ++i) {
        for (std::uint64_t j = 0; j < b.cols; ++j) {
            double s = 0.0;
            for (std::uint64_t k = 0; k < m; ++k) {
                s = std::fma(a(i, k), b(k, j), s);
            }
            p(i, j) = s;
        }
    }
    return p;
}

} // namespace

inline namespace Operators {

dynamic_matrix<double> operator*(dynamic_matrix<double> const& a, dynamic_matrix<double> const& b) {
    return multiply(a, a.rows, a.cols, b);
}

dynamic_matrix<double> operator*(slice_matrix<double const> const& a, dynamic_matrix<double> const& b) {
    return multiply(a, a.rows, a.cols, b);
}

} // namespace Operators

} // namespace TarvoCore::Foundation::Math::Matrix
