// The placement of an included image in its layer's box and the matrix the
// resampling kernel reads.
//
//   namespace Nodes = TarvoCore::Graphics::Document::Nodes;
//   auto fit = Nodes::Detail::imageFit(Enum::ImageFit::Contain, {200, 100}, {100, 100});
//   fit.scale == (1, 2); fit.offset == (0, -0.5)       // u_image = scale·u_box + offset
//   Math::double4x4 m = Nodes::Detail::imageMatrix(fit, localMatrix, {64, 64});
//
// imageMatrix maps the region's normalised coordinates (0 to 1 across the
// region) to the image's (0 to 1 across the image): region pixels, then the
// inverse of the local matrix into the layer's unit box (the identity in
// place of a singular one), then the fit. Pure; never throws.
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Graphics::Document::Nodes::Detail {

struct ImageFitPlacement {
    Foundation::Math::double2 scale{1.0, 1.0};
    Foundation::Math::double2 offset{};

    [[nodiscard]] friend bool operator==(ImageFitPlacement const&, ImageFitPlacement const&) = default;
};

// The image stretched over the box (scale 1, offset 0) for Fill and Custom,
// when the layer size equals the image size, or when either is below 1 in
// an axis; otherwise Native, Contain or Cover, centred.
[[nodiscard]] ImageFitPlacement imageFit(Enum::ImageFit fit, Foundation::Math::double2 imageSize,
                                         Foundation::Math::double2 layerSize) noexcept;

[[nodiscard]] Foundation::Math::double4x4 imageMatrix(ImageFitPlacement const& fit,
                                                      Foundation::Math::double4x4 const& localMatrix,
                                                      Foundation::Math::double2 regionSize) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
