// Characteristic polynomials of square matrices by the division-free
// algorithm of Berkowitz, and the mirror test of model matrices.
//
//   using namespace TarvoCore::Foundation::Math;
//   double4x4 model = ...;
//   auto c = Matrix::berkowitzVector(Matrix::slice(model, 0, 0, 3, 3));
//   // c is a column of n + 1 rows: c_0 = 1, c_1, …, c_n, the coefficients of
//   // λ^n … λ^0 of det(λ·I − A); n = min(rows, cols) (the leading block).
//   bool mirrored = Matrix::isMirroring(c);       // sign of det A = (−1)^n·c_n < 0
//   bool mirrored2 = Matrix::isMirroring(model);  // the same for the upper-left 3×3
//
// Only sums and products are used, so every input has an answer; NaNs spread
// into the coefficients.
#pragma once

#include "TarvoCore/math/DynamicMatrix.hpp"

namespace TarvoCore::Foundation::Math::Matrix {

[[nodiscard]] dynamic_matrix<double> berkowitzVector(slice_matrix<double const> const& a);
[[nodiscard]] dynamic_matrix<double> berkowitzVector(slice_matrix<double> const& a);

// True when the coefficient column says the matrix reverses orientation:
// with k coefficients, c_(k−1) is negative for odd k, positive for even k.
// An empty column is not mirroring.
[[nodiscard]] bool isMirroring(dynamic_matrix<double> const& coefficients) noexcept;

// The mirror test of the upper-left 3×3 block of a model matrix.
[[nodiscard]] bool isMirroring(matrix<double, 4, 4> const& model);

} // namespace TarvoCore::Foundation::Math::Matrix
