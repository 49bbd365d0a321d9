#pragma once
// Images of the client interface (CGImage stand-in) and the conversion of
// image storages into them.
//
//   TarvoCoreArray<const TarvoCoreImageObject> images = TarvoCoreToCGImages(std::move(storages), profile);
//   images[0]->bitsPerComponent();   // 8, 16 or 32
//   images[0]->bitmapInfo() & TarvoCoreBitmapFloatComponents;
//   images[0]->bytes();              // the pixels, bytesPerRow apart, not copied
//
// An image is an immutable value behind a std::shared_ptr<const ...> handle
// (TarvoCoreImage): its layout, its colour space (possibly none) and the
// converted storage it owns. Images are made of 8- or 16-bit integer or
// 32-bit float components, in an RGB or RGBA layout.
//
// Thread-safe: images never change after they are made. Failure contract:
// nothing throws except std::bad_alloc; a storage that cannot be converted
// or made into an image is left out of the list.

#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The bitmap information of an image: the alpha layout in the low five bits,
// then the flags below.
using TarvoCoreBitmapInfo = std::uint32_t;
inline constexpr TarvoCoreBitmapInfo TarvoCoreImageAlphaNone = 0;
inline constexpr TarvoCoreBitmapInfo TarvoCoreImageAlphaLast = 3;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapAlphaInfoMask = 0x1F;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapFloatComponents = 1u << 8;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapByteOrderDefault = 0;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapByteOrder16Little = 1u << 12;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapByteOrder32Little = 2u << 12;
inline constexpr TarvoCoreBitmapInfo TarvoCoreBitmapByteOrderMask = 0x7000;

class TarvoCoreImageObject;
using TarvoCoreImage = std::shared_ptr<const TarvoCoreImageObject>;

class TarvoCoreImageObject {
public:
    using StorageVariant = TarvoCore::Foundation::Image::Container::StorageVariant;

    struct Layout {
        std::size_t width = 0;
        std::size_t height = 0;
        std::size_t bitsPerComponent = 0;
        std::size_t bitsPerPixel = 0;
        std::size_t bytesPerRow = 0;
        TarvoCoreBitmapInfo bitmapInfo = 0;
    };

    // An image over the storage's first plane; empty when the layout does not
    // describe it (components other than 8- or 16-bit integers or 32-bit
    // floats, one or three components without alpha or four with alpha last,
    // rows shorter than the width, a plane shorter than the rows).
    [[nodiscard]] static TarvoCoreImage create(const Layout& layout, TarvoCoreColorSpace space, StorageVariant&& storage);

    [[nodiscard]] std::size_t width() const noexcept { return layout_.width; }
    [[nodiscard]] std::size_t height() const noexcept { return layout_.height; }
    [[nodiscard]] std::size_t bitsPerComponent() const noexcept { return layout_.bitsPerComponent; }
    [[nodiscard]] std::size_t bitsPerPixel() const noexcept { return layout_.bitsPerPixel; }
    [[nodiscard]] std::size_t bytesPerRow() const noexcept { return layout_.bytesPerRow; }
    [[nodiscard]] TarvoCoreBitmapInfo bitmapInfo() const noexcept { return layout_.bitmapInfo; }
    [[nodiscard]] TarvoCoreBitmapInfo alphaInfo() const noexcept { return layout_.bitmapInfo & TarvoCoreBitmapAlphaInfoMask; }
    [[nodiscard]] const TarvoCoreColorSpace& colorSpace() const noexcept { return space_; }
    // The pixels: height rows of bytesPerRow bytes.
    [[nodiscard]] std::span<const std::byte> bytes() const noexcept;
    [[nodiscard]] const StorageVariant& storage() const noexcept { return storage_; }

    TarvoCoreImageObject(const Layout& layout, TarvoCoreColorSpace space, StorageVariant&& storage) noexcept;

private:
    Layout layout_;
    TarvoCoreColorSpace space_;
    StorageVariant storage_;
};

// One image per storage, in order (the storages are consumed): integers of 8,
// 16 and 32 to 64 bits become 8, 16 and 32 bits, floats 32-bit floats; grey,
// alpha-only and one- to three-channel storages become RGB, those with alpha
// RGBA; every image in the profile's colour space. Storages that cannot be
// converted (32-bit integer components among them) are left out.
[[nodiscard]] TarvoCoreArray<const TarvoCoreImageObject>
TarvoCoreToCGImages(std::vector<TarvoCore::Foundation::Image::Container::StorageVariant>&& storages,
                    const TarvoCore::Foundation::Colorimetry::Profile& profile);
