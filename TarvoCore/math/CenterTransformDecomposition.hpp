// The two ways decomposeCenterTransform takes, for code that checks one
// against the other.
//
//   using namespace TarvoCore::Foundation::Math;
//   if (Matrix::hasDiagonalBlock(m))                          // moves and drag-to-size boxes
//       ...;                                                  // take the short path
//   Matrix::CenterTransform<double> t = Matrix::decomposeGeneralCenterTransform(m);
//
// decomposeCenterTransform(m) is bit for bit decomposeGeneralCenterTransform(m)
// for every m; for a diagonal block it is computed without the factorisation.
#pragma once

#include "TarvoCore/math/Transform.hpp"

namespace TarvoCore::Foundation::Math::Matrix {

// Whether the linear block of m has finite diagonal elements and off-diagonal
// elements that are zeros (of either sign), and the translation is finite.
[[nodiscard]] bool hasDiagonalBlock(matrix<double, 4, 4> const& m) noexcept;

// The decomposition through the QR factorisation, for any m.
[[nodiscard]] CenterTransform<double> decomposeGeneralCenterTransform(matrix<double, 4, 4> const& m) noexcept;

} // namespace TarvoCore::Foundation::Math::Matrix
