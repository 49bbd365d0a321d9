#pragma once

// Rectangles of pixels: the bounds of the visible pixels, cropping, blank
// storages of the same kind and copies between storages.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   if (auto box = Processing::AlphaBounds(rendered))        // half-open [min, max)
//       trimmed = Processing::Crop(rendered, *box);
//   auto sheet = Processing::BlankLike(sprite, {1024, 1024});
//   Processing::Blit(sprite, {{0, 0}, {64, 64}}, sheet, {128, 0});
//
// Rectangles are half-open and may reach outside the images; only the first
// plane is read or written, and results have depth 1.
//
// Failure contracts (no exceptions for bad data):
// - AlphaBounds: no value for an invalid image or one without a visible pixel
//   (alpha above zero); the whole plane when the format has no alpha (A on one
//   channel, YA on two, RGBA on four).
// - Crop, BlankLike: the empty result (a default StorageVariant) for an
//   invalid image, an empty rectangle or size, or a size that no storage can
//   have (over the storage limit, or memory exhausted).
// - Blit: false, destination untouched, when the two storages are not the same
//   alternative or either is invalid; otherwise true, copying the part of the
//   region that lies in both images (possibly nothing).
// - A first argument without a value throws std::bad_variant_access.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <optional>

namespace TarvoCore::Foundation::Image::Processing
{
    using PixelBox = Geometry::AlignedBox<Math::Vector::vec<int, 2>>;

    [[nodiscard]] std::optional<PixelBox> AlphaBounds(const Container::StorageVariant& image);

    [[nodiscard]] Container::StorageVariant Crop(const Container::StorageVariant& image, const PixelBox& region);

    [[nodiscard]] Container::StorageVariant BlankLike(const Container::StorageVariant& image,
                                                      const Math::Vector::vec<int, 2>& size);

    [[nodiscard]] bool Blit(const Container::StorageVariant& source, const PixelBox& region,
                            Container::StorageVariant& destination, const Math::Vector::vec<int, 2>& position);
} // namespace TarvoCore::Foundation::Image::Processing
