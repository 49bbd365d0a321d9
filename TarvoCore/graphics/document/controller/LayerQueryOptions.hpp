#pragma once
// The options of the colour and gradient queries of layers, as the canvas
// events carry them (copied whole).
//
//   Document::ColorForLayersOptions colour{.forceOpaque = true};
//   Document::GradientForMaterialLayersOptions gradient{.size = {256.0, 16.0}};
//
// Plain records: the defaults allocate nothing and nothing here throws.

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Vector.hpp"

namespace TarvoCore::Graphics::Document {

struct ColorForLayersOptions {
    // Draw the layers at opacity 1.
    bool forceOpaque = false;
    // The size of the preview shape a material layer is drawn on.
    double shapeSize = 0.0;
    // The profile colours are answered in; an empty one means the working profile.
    Foundation::Colorimetry::Profile colorProfile{};
};

struct GradientForMaterialLayersOptions {
    // The image size in pixels.
    Foundation::Math::double2 size{};
    bool forceOpaque = false;
    Foundation::Colorimetry::Profile colorProfile{};
    // The element type of the images; Unspecified keeps 32-bit float.
    TarvoCore::Enum::ColorType colorType = TarvoCore::Enum::ColorType::Unspecified;
    TarvoCore::Enum::ColorDither ditherFilter = TarvoCore::Enum::ColorDither::Unspecified;
};

} // namespace TarvoCore::Graphics::Document
