#pragma once

// A bitmap image (the platform's immutable pixel image): a width and height
// in pixels, the bits per component it was made with, its colour profile and
// its pixels as premultiplied float red, green, blue and alpha, row 0 at the
// top.
//
//   auto red = BitmapImage::fromRGBA8(2, 2, bytes, Colorimetry::Profile::sRGB());
//   auto png = loadBitmapImage(bytes);      // none for what does not decode

#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace Quenda::Platform {

class BitmapImage;
using BitmapImageRef = std::shared_ptr<const BitmapImage>;

class BitmapImage {
public:
    using Pixels = TarvoCore::Foundation::Image::Container::Storage<float, 4>;
    using Profile = TarvoCore::Foundation::Colorimetry::Profile;
    using RGBA = std::array<float, 4>;

    // Straight-alpha 8-bit RGBA rows, top row first; none when the byte count
    // does not match or a size is below 1.
    [[nodiscard]] static BitmapImageRef fromRGBA8(int width, int height, std::span<const std::uint8_t> bytes,
                                                  Profile profile);
    // Premultiplied float pixels as they are; none for an empty storage.
    [[nodiscard]] static BitmapImageRef fromPixels(Pixels pixels, Profile profile, int bitsPerComponent);

    [[nodiscard]] int width() const noexcept { return pixels_.width(); }
    [[nodiscard]] int height() const noexcept { return pixels_.height(); }
    [[nodiscard]] int bitsPerComponent() const noexcept { return bitsPerComponent_; }
    [[nodiscard]] const Profile& profile() const noexcept { return profile_; }
    [[nodiscard]] const Pixels& pixels() const noexcept { return pixels_; }
    // The premultiplied pixel at (x, y), y counted from the top; not checked.
    [[nodiscard]] RGBA pixel(int x, int y) const noexcept;

    BitmapImage(Pixels pixels, Profile profile, int bitsPerComponent);

private:
    Pixels pixels_;
    Profile profile_;
    int bitsPerComponent_ = 32;
};

// Decodes PNG, JPEG, TGA or WebP bytes into an sRGB bitmap image; none when
// they do not decode.
[[nodiscard]] BitmapImageRef loadBitmapImage(std::span<const std::uint8_t> bytes);

// The pixels converted from one profile to another (alpha kept); the same
// pixels when either profile is empty or both convert alike.
[[nodiscard]] BitmapImage::Pixels convertPixels(const BitmapImage::Pixels& pixels, const BitmapImage::Profile& from,
                                                const BitmapImage::Profile& to);

} // namespace Quenda::Platform
