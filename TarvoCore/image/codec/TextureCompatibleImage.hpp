#pragma once
// Images ready for texture upload: decoded into a given colour profile, in
// the element type the conversion works in, and in a channel format with a
// GPU counterpart (A, Y, YA and RGB widened to RGBA). Alpha is not
// premultiplied, nothing is dithered and the alpha of RGBA TGA files is
// ignored.
//
//   namespace Utility = TarvoCore::Graphics::Utility;
//   auto image = Utility::loadTextureCompatibleImage(Colorimetry::Profile::ExtendedSRGB(), uri);
//   auto embedded = Utility::decodeTextureCompatibleImage(profile, bytes);
//   if (!image) ...   // missing image; the reason is in the error log
//
// Failure contract: nothing throws for a bad file or URI: the loader's error
// text goes to the error log once and the result is empty. A decoded image
// without a channel format gives an empty result without logging.

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstddef>
#include <optional>
#include <span>

namespace TarvoCore::Graphics::Utility
{
    [[nodiscard]] std::optional<Foundation::Image::Container::StorageVariant> loadTextureCompatibleImage(
        const Foundation::Colorimetry::Profile& profile, const Foundation::Locator::URI& uri);

    [[nodiscard]] std::optional<Foundation::Image::Container::StorageVariant> decodeTextureCompatibleImage(
        const Foundation::Colorimetry::Profile& profile, std::span<const std::byte> bytes);
} // namespace TarvoCore::Graphics::Utility
