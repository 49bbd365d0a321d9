#pragma once

// Small helpers of the style and control tests: an image's asset name and
// a catalogue colour by its asset name.

#include "Quenda/AssetCatalog.hpp"
#include "Quenda/Color.hpp"
#include "Quenda/platform/Image.hpp"

#include <string>
#include <string_view>

namespace Quenda::Testing {

// The asset name of the image, "none" for no image.
[[nodiscard]] inline std::string nameOf(const Platform::ImageRef& image) {
    return image ? image->name : std::string("none");
}

// The colour of the kit's catalogue with the asset name.
[[nodiscard]] inline Color asset(std::string_view name) {
    return AssetCatalog::shared().color(name);
}

// The colour's value; a transparent black stands for no colour.
[[nodiscard]] inline Color valueOf(const ColorRef& color) {
    return color ? *color : Color{};
}

} // namespace Quenda::Testing
