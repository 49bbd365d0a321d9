/*
 * Derives from a node's model matrix the integer pixel box of its unit square at a raster scale,
 * the matrix into the pixels of a raster, and the scales and remaining matrix for text layout.
 * These methods read only the model matrix and change nothing, so their order is free.
 */
#include "TarvoCore/graphics/document/nodes/NodeData.hpp"

#include "TarvoCore/graphics/document/nodes/ScaledProducts.hpp"
#include "TarvoCore/math/Scalar.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <cmath>

namespace TarvoCore::Graphics::Document::Nodes {

bool negligibleOpacity(float opacity) noexcept {
    return Math::Scalar::nearZero(opacity);
}

template <typename Backend>
RasterRect NodeData<Backend>::modelRasterAt(double scale) const noexcept {
    Detail::IntegerBox const box = Detail::integerUnitBox(Detail::timesAxisScaling(modelMatrix, scale, scale));
    return RasterRect{Math::int2{Detail::saturatingInt32(box.origin[0]), Detail::saturatingInt32(box.origin[1])},
                      Math::int2{Detail::saturatingInt32(box.extent[0]), Detail::saturatingInt32(box.extent[1])}};
}

template <typename Backend>
Math::double4x4 NodeData<Backend>::localMatrixAt(double scale, Math::int2 origin) const noexcept {
    Math::double4x4 shift = Math::double4x4::identity();
    // The shift is the right-hand factor, so with row vectors it acts after the scaling and counts
    // in pixels.
    shift(3, 0) = -static_cast<double>(origin[0]);
    shift(3, 1) = -static_cast<double>(origin[1]);
    return Detail::timesAxisScaling(modelMatrix, scale, scale) * shift;
}

template <typename Backend>
TextTransform NodeData<Backend>::modelTextTransform(bool flipped) const noexcept {
    Math::double3 scale = Math::Matrix::recoverScale(Math::Matrix::linearPart(modelMatrix));
    Math::double4x4 divide = Math::double4x4::identity();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        scale[axis] = std::fabs(scale[axis]);
        // A collapsed axis divides by 1, as its reciprocal would be infinite or huge.
        divide(axis, axis) = Math::Scalar::nearZero(scale[axis]) ? 1.0 : 1.0 / scale[axis];
    }
    Math::double4x4 matrix = divide * modelMatrix;
    if (flipped) {
        Math::double4x4 mirror = Math::double4x4::identity();
        mirror(1, 1) = -1.0;
        // With a scale of 40, y = 10 becomes 30 before the rest of the matrix applies.
        mirror(3, 1) = scale[1];
        matrix = mirror * matrix;
    }
    return TextTransform{scale, matrix};
}

template struct NodeData<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Nodes
