#pragma once
// What a JPEG file can store: 8-bit grey or colour. The nearest storable
// element type and channel layout for every request, so callers can predict
// what the JPEG writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::JPEG::Encoder::NearestType(Image::Channel::Type::Float);   // UInt8
//   FileFormat::JPEG::Encoder::NearestFormat(Image::Channel::Format::YA);  // Y
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder {

// Every type from Int8 to LDouble gives UInt8.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, Y, YA, D, S give Y; R, RG, RGB, RGBA, DS give RGB.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
