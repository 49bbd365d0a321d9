#pragma once

// Palette lookup: an index image (one-channel UInt8, UInt16, UInt32 or UInt64)
// expanded through a palette, itself a storage whose pixels in storage order
// are the entries.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::Detail::IndexedColorTransform(std::move(indexes), palette);
//   steps.append(Processing::MakeIndexedColorTransform(palette));   // holds a copy
//
// The result has the palette's element type, channel count, format and
// encoding and the index image's size; an index at or past the palette's
// entry count gives an all-zero pixel.
//
// Failure contract: a palette without a value throws std::bad_variant_access;
// an unusable palette (not valid) or an image that is not an index image is
// given back unchanged. A result over the storage limit throws
// Debug::Exception, memory exhaustion std::bad_alloc; the image is then left
// as it was.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace Detail
    {
        [[nodiscard]] Container::StorageVariant IndexedColorTransform(Container::StorageVariant&& image,
                                                                      const Container::StorageVariant& palette);
        [[nodiscard]] Container::StorageVariant IndexedColorTransform(Container::StorageVariant&& image,
                                                                      const Container::StorageVariant& palette,
                                                                      const KernelOptions& options);
    } // namespace Detail

    struct IndexedColorStep
    {
        Container::StorageVariant palette;

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return Detail::IndexedColorTransform(std::move(image), palette);
        }
    };

    template <typename Palette>
        requires std::is_same_v<std::remove_cvref_t<Palette>, Container::StorageVariant>
    [[nodiscard]] IndexedColorStep MakeIndexedColorTransform(Palette&& palette)
    {
        return {std::forward<Palette>(palette)};
    }
} // namespace TarvoCore::Foundation::Image::Processing
