/*
 * Reads the first two entries of the storage's size, width then height, as doubles.
 */
#include "Quenda/ImageSize.hpp"

#include "TarvoCore/image/Storage.hpp"

namespace Quenda {

Size imageSize(TarvoCore::Foundation::Image::Container::StorageVariant const& image) {
    auto const& size = image.size();
    return {static_cast<double>(size[0]), static_cast<double>(size[1])};
}

} // namespace Quenda
