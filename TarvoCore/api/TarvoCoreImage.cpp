/*
 * Converts image storages into immutable client images. Each storage is brought to a supported
 * component type and channel format, a layout is derived from the converted result, and the
 * factory checks that layout against the storage before an image takes ownership. Refusals come
 * back as null and conversion errors as exceptions; the list conversion skips both, so one bad
 * storage does not cost the others.
 */
#include "TarvoCore/api/TarvoCoreImage.hpp"

#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <exception>
#include <utility>

namespace Image = TarvoCore::Foundation::Image;
namespace Channel = Image::Channel;
namespace Processing = Image::Processing;

namespace {

// Signed integers map to unsigned ones and 64-bit integers to 32 bits. The 32-bit integer result
// is still refused later, because the factory accepts 32-bit components only with the float flag.
[[nodiscard]] Channel::Type targetType(Channel::Type type) noexcept
{
    switch (type) {
    case Channel::Type::Int8:
    case Channel::Type::UInt8:
        return Channel::Type::UInt8;
    case Channel::Type::Int16:
    case Channel::Type::UInt16:
        return Channel::Type::UInt16;
    case Channel::Type::Int32:
    case Channel::Type::Int64:
    case Channel::Type::UInt32:
    case Channel::Type::UInt64:
        return Channel::Type::UInt32;
    case Channel::Type::Half:
    case Channel::Type::Float:
    case Channel::Type::Double:
    case Channel::Type::LDouble:
        return Channel::Type::Float;
    default:
        return Channel::Type::Unspecified;
    }
}

// Only formats that pair colour with alpha keep an alpha channel; alpha alone, depth and stencil
// become RGB like the colour formats without alpha.
[[nodiscard]] Channel::Format targetFormat(Channel::Format format) noexcept
{
    switch (format) {
    case Channel::Format::YA:
    case Channel::Format::RGBA:
        return Channel::Format::RGBA;
    case Channel::Format::A:
    case Channel::Format::Y:
    case Channel::Format::R:
    case Channel::Format::RG:
    case Channel::Format::RGB:
    case Channel::Format::D:
    case Channel::Format::DS:
    case Channel::Format::S:
        return Channel::Format::RGB;
    default:
        return Channel::Format::Unspecified;
    }
}

// The image of one storage, or empty.
[[nodiscard]] TarvoCoreImage makeImage(Image::Container::StorageVariant&& storage, const TarvoCoreColorSpace& space)
{
    // Both targets are read before the storage is moved from below.
    const Channel::Type type = targetType(storage.type());
    const Channel::Format format = targetFormat(storage.format());
    if (type == Channel::Type::Unspecified || format == Channel::Format::Unspecified) {
        return nullptr;
    }
    Image::Container::StorageVariant converted =
        Processing::ChannelFormatTransform(Processing::Detail::ChannelTypeTransform(std::move(storage), type), format);

    const auto channels = static_cast<std::size_t>(converted.countPerElement());
    const auto bytesPerElement = static_cast<std::size_t>(converted.bytesPerElement());
    // Guards the division that gives the component size.
    if (channels == 0) {
        return nullptr;
    }
    TarvoCoreImageObject::Layout layout;
    // A negative size would become a huge unsigned number; as 0 it is refused by the factory.
    layout.width = static_cast<std::size_t>(std::max(converted.size()[0], 0));
    layout.height = static_cast<std::size_t>(std::max(converted.size()[1], 0));
    // RGBA floats take 16 bytes per element, so 16 / 4 channels gives 32 bits per component and
    // 128 per pixel.
    layout.bitsPerComponent = 8 * (bytesPerElement / channels);
    layout.bitsPerPixel = 8 * bytesPerElement;
    layout.bytesPerRow = static_cast<std::size_t>(converted.bytesPerRow());
    // Components of 8 bits have no byte order, so their order bits stay 0.
    if (layout.bitsPerComponent == 16) {
        layout.bitmapInfo |= TarvoCoreBitmapByteOrder16Little;
    } else if (layout.bitsPerComponent == 32) {
        layout.bitmapInfo |= TarvoCoreBitmapByteOrder32Little;
    }
    if (converted.type() == Channel::Type::Float) {
        layout.bitmapInfo |= TarvoCoreBitmapFloatComponents;
    }
    layout.bitmapInfo |= converted.format() == Channel::Format::RGBA ? TarvoCoreImageAlphaLast : TarvoCoreImageAlphaNone;
    return TarvoCoreImageObject::create(layout, space, std::move(converted));
}

} // namespace

// Checks nothing itself; a layout is validated only when the image is made through create.
TarvoCoreImageObject::TarvoCoreImageObject(const Layout& layout, TarvoCoreColorSpace space,
                                           StorageVariant&& storage) noexcept
    : layout_(layout), space_(std::move(space)), storage_(std::move(storage))
{
}

TarvoCoreImage TarvoCoreImageObject::create(const Layout& layout, TarvoCoreColorSpace space, StorageVariant&& storage)
{
    const bool floats = (layout.bitmapInfo & TarvoCoreBitmapFloatComponents) != 0;
    const bool integers = layout.bitsPerComponent == 8 || layout.bitsPerComponent == 16;
    // Float components must have 32 bits, integer ones 8 or 16. This also rules out 0, which the
    // remainder below would divide by.
    if (floats ? layout.bitsPerComponent != 32 : !integers) {
        return nullptr;
    }
    if (layout.bitsPerPixel == 0 || layout.bitsPerPixel % layout.bitsPerComponent != 0) {
        return nullptr;
    }
    const std::size_t components = layout.bitsPerPixel / layout.bitsPerComponent;
    const TarvoCoreBitmapInfo alpha = layout.bitmapInfo & TarvoCoreBitmapAlphaInfoMask;
    if (alpha != TarvoCoreImageAlphaNone && alpha != TarvoCoreImageAlphaLast) {
        return nullptr;
    }
    const std::size_t colorComponents = components - (alpha == TarvoCoreImageAlphaLast ? 1 : 0);
    // Without a colour space three colour components are expected. An RGBA float pixel has 128 /
    // 32 = 4 components, less one for alpha, which leaves the 3 required.
    const std::size_t expected = space ? space->numberOfComponents() : 3;
    if (components == 0 || colorComponents != expected) {
        return nullptr;
    }
    // Zero sizes must be refused before the steps below, which divide by the width and subtract 1
    // from the height.
    if (layout.width == 0 || layout.height == 0 || storage.valueless_by_exception() || storage.pointer() == nullptr) {
        return nullptr;
    }
    const std::size_t rowBytes = layout.width * (layout.bitsPerPixel / 8);
    // Dividing back by the width reveals a product that overflowed.
    if (layout.bytesPerRow < rowBytes || rowBytes / layout.width != layout.bitsPerPixel / 8) {
        return nullptr;
    }
    std::size_t needed = 0;
    // The last row needs only its pixels, not its padding: 3 rows 64 bytes apart with 45 bytes of
    // pixels need 2 * 64 + 45 = 173 bytes.
    if (__builtin_mul_overflow(layout.height - 1, layout.bytesPerRow, &needed) ||
        __builtin_add_overflow(needed, rowBytes, &needed) || storage.bytesPerPlane() < needed) {
        return nullptr;
    }
    return std::make_shared<const TarvoCoreImageObject>(layout, std::move(space), std::move(storage));
}

// The view covers the whole plane, row padding included, and is valid only while the image lives.
std::span<const std::byte> TarvoCoreImageObject::bytes() const noexcept
{
    return {static_cast<const std::byte*>(storage_.pointer()), static_cast<std::size_t>(storage_.bytesPerPlane())};
}

TarvoCoreArray<const TarvoCoreImageObject>
TarvoCoreToCGImages(std::vector<Image::Container::StorageVariant>&& storages,
                    const TarvoCore::Foundation::Colorimetry::Profile& profile)
{
    // Taking the vector over leaves the caller's empty even if something below throws.
    std::vector<Image::Container::StorageVariant> consumed = std::move(storages);
    TarvoCoreArray<const TarvoCoreImageObject> images;
    images.reserve(consumed.size());
    const TarvoCoreColorSpace space = TarvoCoreToCGColorSpace(profile);
    for (Image::Container::StorageVariant& storage : consumed) {
        // The try block sits inside the loop so that a failure costs one storage only. Skipped
        // storages leave no gap, so an image's index may differ from its storage's.
        try {
            if (auto image = makeImage(std::move(storage), space)) {
                images.push_back(std::move(image));
            }
        } catch (const std::exception&) {
            // A storage whose conversion fails (over the size limit, out of
            // memory) is left out; the others still convert.
        }
        // Releases whatever the storage still holds, for instance after an early refusal, before
        // the next one is converted.
        storage = Image::Container::StorageVariant();
    }
    return images;
}
