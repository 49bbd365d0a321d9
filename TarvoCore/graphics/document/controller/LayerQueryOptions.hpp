#pragma once
// The options of the colour and gradient queries of layers, as the canvas
// events carry them (copied whole).
//
//   Document::ColorForLayersOptions colour{.forceOpaque = true};
//   Document::GradientForMaterialLayersOptions gradient{.size = {256.0, 16.0}};
//   Document::ImageForMaterialLayersOptions preview{.size = {64.0, 64.0}, .shapeSize = 48.0};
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

struct ImageForMaterialLayersOptions {
    // The image size in pixels.
    Foundation::Math::double2 size{};
    // The margin around the preview shape.
    double padding = 0.0;
    // The size of the preview shape.
    double shapeSize = 0.0;
    // Draw the layers even when hidden.
    bool forceVisible = false;
    bool forceOpaque = false;
    Foundation::Colorimetry::Profile colorProfile{};
    TarvoCore::Enum::ColorType colorType = TarvoCore::Enum::ColorType::Unspecified;
    TarvoCore::Enum::ColorDither ditherFilter = TarvoCore::Enum::ColorDither::Unspecified;
};

} // namespace TarvoCore::Graphics::Document
