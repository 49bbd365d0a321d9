/*
 * Works out how an image sits in its layer's box as a scale and offset, then chains that fit
 * behind the region and layer transforms into one matrix for sampling.
 */
#include "TarvoCore/graphics/document/nodes/ImageIncludeDrawing.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace Math = Foundation::Math;
namespace Matrix = Foundation::Math::Matrix;

ImageFitPlacement imageFit(Enum::ImageFit fit, Math::double2 imageSize, Math::double2 layerSize) noexcept {
    // The negated comparisons also send NaN sizes here, and they keep zero sizes out of the
    // divisions below.
    bool const stretched = (layerSize[0] == imageSize[0] && layerSize[1] == imageSize[1]) || !(imageSize[0] >= 1.0) ||
                           !(imageSize[1] >= 1.0) || !(layerSize[0] >= 1.0) || !(layerSize[1] >= 1.0) ||
                           fit == Enum::ImageFit::Fill || fit == Enum::ImageFit::Custom;
    if (stretched) {
        return ImageFitPlacement{};
    }
    Math::double2 const r{layerSize[0] / imageSize[0], layerSize[1] / imageSize[1]};
    Math::double2 f = r;
    if (fit == Enum::ImageFit::Contain) {
        f = r / std::min(r[0], r[1]);
    } else if (fit == Enum::ImageFit::Cover) {
        // A 200 by 100 image in a 100 by 100 layer has r = (0.5, 1), so f = (0.5, 1) with offset
        // (0.25, 0): the full height shows, and the middle half of the width.
        f = r / std::max(r[0], r[1]);
    }
    return ImageFitPlacement{f, Math::double2{(1.0 - f[0]) / 2.0, (1.0 - f[1]) / 2.0}};
}

Math::double4x4 imageMatrix(ImageFitPlacement const& fit, Math::double4x4 const& localMatrix,
                            Math::double2 regionSize) noexcept {
    Math::double4x4 const toPixels = Matrix::scaling(Math::double3{regionSize[0], regionSize[1], 1.0});
    Math::double4x4 const toBox = Matrix::affineInverse(localMatrix);
    // Scaling comes first; in the other order the offset would be scaled too and the image would
    // lose its centring.
    Math::double4x4 const toImage = Matrix::then(Matrix::scaling(Math::double3{fit.scale[0], fit.scale[1], 1.0}),
                                                 Matrix::translation(Math::double3{fit.offset[0], fit.offset[1], 0.0}));
    return Matrix::then(Matrix::then(toPixels, toBox), toImage);
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
