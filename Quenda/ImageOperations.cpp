/*
 * Makes altered images by drawing into a new or copied image between lockFocus and its return,
 * picks a bitmap out of an image's representations, and encodes pixels as PNG. For the PNG, an
 * image passes through bitmapImage to the overload for bitmaps, which redraws it in a 16-bit
 * Display P3 context, turns the float pixels into integer samples and hands them to the encoder.
 * Failures along that path come back as null or nullopt.
 */
#include "Quenda/ImageOperations.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Quenda {

using namespace Platform;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace PNG = TarvoCore::Foundation::FileFormat::PNG;

double aspectRatio(const Image& image) noexcept {
    return image.size().width / image.size().height;
}

Rect rect(const Image& image) noexcept {
    return {{0, 0}, image.size()};
}

double width(const Image& image) noexcept {
    return image.size().width;
}

double height(const Image& image) noexcept {
    return image.size().height;
}

ImageRef withAlpha(const ImageRef& image, double alpha) {
    ImageRef result = Image::make(image->size());
    result->lockFocus([&](GraphicsContext&) {
        // Drawn over a blank image, the opacity simply multiplies the source alpha: with 0.5, a
        // pixel of alpha 0.4 ends at 0.2.
        image->draw(rect(*image), {}, CompositingOperation::sourceOver, alpha, true, {});
    });
    return result;
}

ImageRef tinted(const ImageRef& image, const ColorRef& color) {
    if (!image->isTemplate())
        return image;
    // The fill overwrites pixels, so it works on a copy and leaves the image shared through the
    // reference as it was.
    ImageRef copy = image->copy();
    copy->lockFocus([&](GraphicsContext& context) {
        context.setFillColor(color);
        // Source-in multiplies the colour by the alpha already present: an opaque colour leaves a
        // pixel of alpha 0.25 at 0.25, and clear pixels stay clear.
        context.fill(rect(*copy), CompositingOperation::sourceIn);
    });
    // With the flag cleared, a second call to tinted returns this image as it is.
    copy->setTemplate(false);
    return copy;
}

ImageRef paddedLeading(const ImageRef& image, double padding) {
    ImageRef result = Image::make({padding + image->size().width, image->size().height});
    // A 16 by 16 image with padding 4 gives a 20 by 16 result, drawn from x = 4 to x = 20.
    result->lockFocus([&](GraphicsContext&) { image->draw({{padding, 0}, image->size()}); });
    return result;
}

std::shared_ptr<const BitmapRepresentation> bitmapRepresentation(const Image& image, const Rect& rect,
                                                                 const GraphicsContext* context,
                                                                 const ImageHints& hints) {
    // The cast is null both for a missing representation and for one of another kind; either way
    // the search below takes over.
    if (auto best = std::dynamic_pointer_cast<const BitmapRepresentation>(image.bestRepresentation(rect, context, hints)))
        return best;
    for (const auto& rep : image.representations()) {
        if (auto bitmap = std::dynamic_pointer_cast<const BitmapRepresentation>(rep))
            return bitmap;
    }
    return nullptr;
}

BitmapImageRef bitmapImage(const Image& image) {
    const ImageRepresentationRef best = image.bestRepresentation({}, nullptr, {});
    if (!best)
        return nullptr;
    if (auto bitmap = std::dynamic_pointer_cast<const BitmapRepresentation>(best))
        return bitmap->bitmap();
    // Only drawing needs a size, so this test comes after the bitmap case, which returns its
    // pixels whatever the image's size.
    if (!image.size().hasArea())
        return nullptr;
    BitmapContext context(BitmapContext::pixelsFor(image.size().width), BitmapContext::pixelsFor(image.size().height));
    if (!context.isValid())
        return nullptr;
    // The draw below is given no context, so the scope has to make this one current first.
    ContextScope scope(context);
    image.draw(rect(image));
    return context.makeImage();
}

std::optional<std::vector<std::uint8_t>> displayP3PNGData(const Image& image) {
    const BitmapImageRef bitmap = bitmapImage(image);
    if (!bitmap)
        return std::nullopt;
    return displayP3PNGData(*bitmap);
}

std::optional<std::vector<std::uint8_t>> displayP3PNGData(const BitmapImage& bitmap) {
    try {
        const Colorimetry::Profile& p3 = Colorimetry::Profile::DisplayP3();
        if (p3.empty())
            return std::nullopt;
        BitmapContext context(bitmap.width(), bitmap.height(), 16, p3);
        if (!context.isValid())
            return std::nullopt;
        const Rect whole{{0, 0}, {double(bitmap.width()), double(bitmap.height())}};
        // Source and destination are the same rectangle, so pixels map one to one and no
        // interpolation blends neighbours; only colour space and depth change.
        context.drawBitmap(std::make_shared<const BitmapImage>(bitmap), whole, whole,
                           CompositingOperation::sourceOver, 1, {ImageHints{std::nullopt, ImageInterpolation::none}});
        const BitmapImageRef drawn = context.makeImage();
        if (!drawn)
            return std::nullopt;

        // PNG keeps straight alpha: the premultiplied pixels are divided out.
        auto storage = Container::tryMakeStorage(Channel::Type::UInt16, Channel::Format::RGBA,
                                                 Channel::Encoding::Normalised, {drawn->width(), drawn->height(), 1});
        if (!storage)
            return std::nullopt;
        // The alternative must match the UInt16 RGBA storage requested above; std::get throws on a
        // mismatch, and the handler below turns that into nullopt.
        auto& rgba = std::get<Container::Storage<std::uint16_t, 4>>(storage->base());
        const auto& pixels = drawn->pixels();
        for (std::uint64_t i = 0; i < pixels.countPerVolume; ++i) {
            const auto& in = pixels.data[i].elements;
            auto& out = rgba.data[i].elements;
            const float alpha = std::clamp(in[3], 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) {
                // At alpha 0.5 a stored 0.25 becomes 0.5, written as 32768. Zero alpha would
                // divide by zero, so such pixels become black, and the clamp keeps quotients above
                // 1 within 16 bits.
                const float straight = alpha > 0 ? std::clamp(in[c] / alpha, 0.0f, 1.0f) : 0.0f;
                out[c] = static_cast<std::uint16_t>(std::lround(straight * 65535.0f));
            }
            out[3] = static_cast<std::uint16_t>(std::lround(alpha * 65535.0f));
        }

        PNG::Encoder::EncoderOptions options;
        options.processing.channelType = Channel::Type::UInt16;
        options.processing.channelFormat = Channel::Format::RGBA;
        // The draw has already converted the pixels to Display P3, so source and target name the
        // same profile.
        options.colorimetry.sourceProfile = p3;
        options.colorimetry.targetProfile = p3;
        std::vector<std::uint8_t> bytes;
        {
            // The stream writes into `bytes`, so the inner block ends its life before the vector
            // is checked and returned.
            auto stream = TarvoCore::Foundation::Stream::MakeContainerOutStreambuf(bytes);
            PNG::Encoder::Detail::ProcessImage(*storage, options, *stream);
            if (!stream->commit())
                return std::nullopt;
        }
        if (bytes.empty())
            return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Quenda
