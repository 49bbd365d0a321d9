#pragma once

// Operations on images and bitmap images: measures, copies drawn with an
// opacity, a tint or leading padding, picking or filtering bitmap
// representations, and encoding as a 16-bit Display P3 PNG.
//
//   ImageRef faded = Quenda::withAlpha(image, 0.5);
//   ImageRef tinted = Quenda::tinted(templateImage, SystemColors::controlText());
//   std::optional<std::vector<std::uint8_t>> png = Quenda::displayP3PNGData(*image);
//
// The image-producing operations never fail; the data and representation
// operations give nothing instead.

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Image.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Quenda {

// Width / height of the image's size (IEEE division: infinite or NaN for a
// zero height).
[[nodiscard]] double aspectRatio(const Platform::Image& image) noexcept;
// (0, 0, width, height) of the image's size.
[[nodiscard]] Rect rect(const Platform::Image& image) noexcept;
[[nodiscard]] double width(const Platform::Image& image) noexcept;
[[nodiscard]] double height(const Platform::Image& image) noexcept;

// A new image of the same size with the image drawn source over at the
// opacity.
[[nodiscard]] Platform::ImageRef withAlpha(const Platform::ImageRef& image, double alpha);
// The image itself when it is not a template; otherwise a copy filled with
// the colour source-in (the alpha kept, the colour replaced), not a template.
[[nodiscard]] Platform::ImageRef tinted(const Platform::ImageRef& image, const ColorRef& color);
// A new image `padding` points wider with the image drawn at x = padding.
[[nodiscard]] Platform::ImageRef paddedLeading(const Platform::ImageRef& image, double padding);

// The best representation for the rectangle when it is a bitmap, else the
// first bitmap representation; none when there is none.
[[nodiscard]] std::shared_ptr<const Platform::BitmapRepresentation> bitmapRepresentation(
    const Platform::Image& image, const Rect& rect, const Platform::GraphicsContext* context,
    const Platform::ImageHints& hints);

// A new image (no explicit size) with the representations that pass the
// predicate, in order; an exception of the predicate passes on and no image
// is made.
template <typename Predicate>
[[nodiscard]] Platform::ImageRef filteringRepresentations(const Platform::Image& image, Predicate&& predicate) {
    std::vector<Platform::ImageRepresentationRef> kept;
    for (const auto& rep : image.representations()) {
        if (predicate(*rep))
            kept.push_back(rep);
    }
    Platform::ImageRef filtered = Platform::Image::make();
    for (auto& rep : kept)
        filtered->addRepresentation(std::move(rep));
    return filtered;
}

// The image's bitmap for no proposed rectangle: its best bitmap, or its
// drawing rendered at its size; none for an image with no representation or
// no size.
[[nodiscard]] Platform::BitmapImageRef bitmapImage(const Platform::Image& image);

// PNG data of the image's bitmap image in Display P3, 16 bits per channel;
// none when there is no bitmap image or a step fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> displayP3PNGData(const Platform::Image& image);
// The bitmap drawn into a 16-bit Display P3 context (alpha premultiplied,
// last), encoded as PNG; none when a step fails (the encoder's limits among
// them).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> displayP3PNGData(const Platform::BitmapImage& bitmap);

} // namespace Quenda
