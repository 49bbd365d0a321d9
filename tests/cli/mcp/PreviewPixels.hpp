#pragma once
// The pixel size and the pixels of PNG bytes, as the preview tests read them.
//
//   auto [width, height] = TarvoTest::pngSize(bytes);
//   std::array<int, 4> rgba = TarvoTest::pngPixel(bytes, 32, 32);

#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

namespace TarvoTest {

// The IHDR width and height; (0, 0) for bytes that are not a PNG.
[[nodiscard]] inline std::pair<std::int64_t, std::int64_t> pngSize(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto word = [&bytes](std::size_t at) {
        std::int64_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// Red, green, blue and alpha of one pixel, 8 bits each.
[[nodiscard]] inline std::array<int, 4> pngPixel(const std::string& bytes, int x, int y)
{
    namespace Image = TarvoCore::Foundation::Image;
    namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
    std::stringbuf stream(bytes);
    PNG::Decoder::DecoderOptions options;
    options.processing.channelType = Image::Channel::Type::UInt8;
    options.processing.channelFormat = Image::Channel::Format::RGBA;
    options.colorimetry.enable = false;
    const Image::Container::StorageVariant image = PNG::Decoder::Detail::ProcessImage(stream, options);
    const auto row = image.rowSpan(y, 0);
    std::array<int, 4> pixel{};
    for (std::size_t c = 0; c < 4; ++c) pixel[c] = static_cast<int>(row[static_cast<std::size_t>(x) * 4 + c]);
    return pixel;
}

} // namespace TarvoTest
