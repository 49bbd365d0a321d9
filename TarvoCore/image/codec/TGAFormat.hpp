#pragma once
// What a TGA file can store: 8- or 16-bit grey, colour and colour with alpha.
// The nearest storable element type and channel layout for every request,
// so callers can predict what the TGA writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::TGA::Encoder::NearestType(Image::Channel::Type::Int8);     // UInt8
//   FileFormat::TGA::Encoder::NearestFormat(Image::Channel::Format::YA);   // RGBA
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::FileFormat::TGA::Encoder {

// Int8 and UInt8 give UInt8, every other type UInt16.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, Y, D, S give Y; YA and RGBA give RGBA; R, RG, RGB, DS give RGB.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
