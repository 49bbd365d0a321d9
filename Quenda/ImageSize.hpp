#pragma once

// The size of a bitmap image in pixels, as the kit's geometry measures it.

#include "Quenda/Geometry.hpp"

namespace TarvoCore::Foundation::Image::Container {
class StorageVariant;
}

namespace Quenda {

// The pixel width and height of the image, each converted to floating point.
[[nodiscard]] Size imageSize(TarvoCore::Foundation::Image::Container::StorageVariant const& image);

} // namespace Quenda
