#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"

namespace TarvoCore::Graphics::Utility {

namespace Matrix = Foundation::Math::Matrix;

Matrix::matrix<double, 4, 4> makeUnitCircleMatrix(Matrix::matrix<double, 4, 4> const& layerMatrix) noexcept {
    Matrix::matrix<double, 4, 4> m = Matrix::affineInverse(layerMatrix);
    // Column j of a row-vector matrix yields output component j: column 0
    // becomes 2·c0 − c3 and column 1 becomes 2·c1 − c3.
    for (std::size_t r = 0; r < 4; ++r) {
        m(r, 0) = 2.0 * m(r, 0) - m(r, 3);
        m(r, 1) = 2.0 * m(r, 1) - m(r, 3);
    }
    return m;
}

} // namespace TarvoCore::Graphics::Utility
