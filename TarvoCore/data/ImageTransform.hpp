#pragma once
// Placement of an image or a gradient inside a material layer: scale,
// translation, shear and rotation about the centre, each component an
// expression. The default leaves the image where it is.
//
//   Data::ImageTransform t;       // scale 1, no translation, no shear, angle 0 about (0, 0, -1)

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/LayerTransform.hpp"
#include "TarvoCore/data/Node.hpp"

namespace TarvoCore::Data {

struct ImageTransform {
    Hash::Key key = Hash::MakeKey();
    TransformScale scale{};
    TransformTranslate translate{};
    TransformCenterShear centerShear{};
    TransformCenterRotate centerRotate{};
};
TARVO_DESCRIBE(ImageTransform, scale, translate, centerShear, centerRotate)

} // namespace TarvoCore::Data
