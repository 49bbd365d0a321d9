/*
 * Builds immutable images of premultiplied float pixels from raw bytes, ready pixels or encoded
 * files, and converts pixels between colour profiles. The factories report failure as a null
 * reference, whereas convertPixels falls back on a copy of its input.
 */
#include "Quenda/platform/BitmapImage.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/processing/ImageColorimetryTransform.hpp"

#include <exception>
#include <utility>

namespace Quenda::Platform {

namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Processing = TarvoCore::Foundation::Image::Processing;
namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;

namespace {

[[nodiscard]] std::optional<BitmapImage::Pixels> makePixels(int width, int height) {
    auto storage = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                             Channel::Encoding::Normalised, {width, height, 1});
    if (!storage)
        return std::nullopt;
    // The float and RGBA arguments above must stay in step with Pixels, because std::get throws
    // when the variant holds another storage type.
    return std::get<BitmapImage::Pixels>(std::move(*storage));
}

} // namespace

BitmapImage::BitmapImage(Pixels pixels, Profile profile, int bitsPerComponent)
    : pixels_(std::move(pixels)), profile_(std::move(profile)), bitsPerComponent_(bitsPerComponent) {}

BitmapImageRef BitmapImage::fromRGBA8(int width, int height, std::span<const std::uint8_t> bytes, Profile profile) {
    if (width < 1 || height < 1)
        return nullptr;
    // Widened before multiplying, as the product can exceed an int: 30000 by 30000 pixels take 3.6
    // billion bytes.
    const std::uint64_t expected = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
    if (bytes.size() != expected)
        return nullptr;
    auto pixels = makePixels(width, height);
    if (!pixels)
        return nullptr;
    for (std::uint64_t i = 0; i < pixels->countPerVolume; ++i) {
        // Alpha is read first because the colours are scaled by it. Bytes 255, 128, 0, 128 give
        // alpha 0.502 and the colours 0.502, 0.252 and 0.
        const float alpha = bytes[i * 4 + 3] / 255.0f;
        auto& out = pixels->data[i].elements;
        for (int c = 0; c < 3; ++c)
            out[c] = bytes[i * 4 + c] / 255.0f * alpha;
        out[3] = alpha;
    }
    return std::make_shared<const BitmapImage>(std::move(*pixels), std::move(profile), 8);
}

BitmapImageRef BitmapImage::fromPixels(Pixels pixels, Profile profile, int bitsPerComponent) {
    if (pixels.data.empty() || pixels.width() < 1 || pixels.height() < 1)
        return nullptr;
    return std::make_shared<const BitmapImage>(std::move(pixels), std::move(profile), bitsPerComponent);
}

BitmapImage::RGBA BitmapImage::pixel(int x, int y) const noexcept {
    const auto& e = pixels_.data[pixels_.indexOf(x, y)].elements;
    return {e[0], e[1], e[2], e[3]};
}

BitmapImageRef loadBitmapImage(std::span<const std::uint8_t> bytes) {
    // Standard exceptions thrown while decoding become the same null result as an image that is
    // not there, so callers have one failure to test.
    try {
        auto stream = TarvoCore::Foundation::Stream::MakeContainerInStreambuf(bytes);
        Bitmap::DecoderOptions options;
        // These options ask for the layout that the get_if below expects and for the premultiplied
        // alpha that fromPixels takes as it is. The target profile must match the one given to
        // fromPixels.
        options.processing.channelType = Channel::Type::Float;
        options.processing.channelFormat = Channel::Format::RGBA;
        options.processing.alphaMode = Processing::AlphaMode::Premultiply;
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        auto image = Bitmap::Load(*stream, options);
        if (!image)
            return nullptr;
        auto* pixels = std::get_if<BitmapImage::Pixels>(&image->base());
        if (!pixels)
            return nullptr;
        return BitmapImage::fromPixels(std::move(*pixels), Colorimetry::Profile::sRGB(), 8);
    } catch (const std::exception&) {
        return nullptr;
    }
}

BitmapImage::Pixels convertPixels(const BitmapImage::Pixels& pixels, const BitmapImage::Profile& from,
                                  const BitmapImage::Profile& to) {
    // Returning early also spares the pixels the rounding of a needless division and
    // multiplication by alpha.
    if (from.empty() || to.empty() || from.isIdentityWith(to))
        return pixels;
    // Colour converts on straight alpha; the result is premultiplied again.
    BitmapImage::Pixels straight = pixels;
    for (auto& pixel : straight.data) {
        const float alpha = pixel.elements[3];
        // A premultiplied 0.25 at alpha 0.5 becomes 0.5. Fully transparent pixels get 0 in place
        // of a division by zero.
        for (int c = 0; c < 3; ++c)
            pixel.elements[c] = alpha > 0 ? pixel.elements[c] / alpha : 0.0f;
    }
    Processing::ColorimetryTransformOptions options{from, to, true};
    Container::StorageVariant converted =
        Processing::ColorimetryTransform(Container::StorageVariant(std::move(straight)), options);
    auto* result = std::get_if<BitmapImage::Pixels>(&converted.base());
    // The input is still premultiplied, since only the copy was divided, so it can be returned as
    // it stands.
    if (!result)
        return pixels;
    for (auto& pixel : result->data) {
        const float alpha = pixel.elements[3];
        for (int c = 0; c < 3; ++c)
            pixel.elements[c] *= alpha;
    }
    // The explicit move matters: result points into converted, and returning *result alone would
    // copy all the pixels.
    return std::move(*result);
}

} // namespace Quenda::Platform
