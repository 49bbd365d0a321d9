// The centred space of a shape layer: the matrix that takes parent
// coordinates (or raster-target pixels) into the square [-1, 1]² of the layer.
//
//   namespace Utility = TarvoCore::Graphics::Utility;
//   auto U = Utility::makeUnitCircleMatrix(layerMatrix);  // parent → centred
//   auto V = Math::Matrix::affineInverse(U);             // centred → parent
//   Math::Matrix::transformPoint(Math::double2{0.5, 0.5}, layerMatrix)  // centre in parent
//   Math::Matrix::transformPoint(thatCentre, U)                        // (0, 0)
//
// Row-vector convention of the math layer: p' = p·M, translation in row 3.
// The layer matrix places the unit square [0, 1]² of the layer; the result is
// its affine inverse followed by x ↦ 2x − 1, y ↦ 2y − 1 (z unchanged). A
// singular layer matrix gives an identity linear part in the inverse. Pure;
// never throws.
#pragma once

#include "TarvoCore/math/Matrix.hpp"

namespace TarvoCore::Graphics::Utility {

[[nodiscard]] Foundation::Math::Matrix::matrix<double, 4, 4>
makeUnitCircleMatrix(Foundation::Math::Matrix::matrix<double, 4, 4> const& layerMatrix) noexcept;

} // namespace TarvoCore::Graphics::Utility
