#pragma once
// What a WebP file can store: 8-bit colour with or without alpha. The nearest
// storable element type and channel layout for every request, so callers can
// predict what the WebP writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::WebP::Encoder::NearestType(Image::Channel::Type::UInt16);  // UInt8
//   FileFormat::WebP::Encoder::NearestFormat(Image::Channel::Format::A);   // RGBA
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::FileFormat::WebP::Encoder {

// Every type from Int8 to LDouble gives UInt8.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, YA, RGBA give RGBA; Y, R, RG, RGB, D, DS, S give RGB.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::WebP::Encoder
