#pragma once
// What a PNG file can store: the element types and channel layouts the PNG
// writer keeps, and the nearest storable one for every other request, so
// callers can predict what the writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::PNG::Encoder::NearestType(Image::Channel::Type::Float);    // UInt16
//   FileFormat::PNG::Encoder::NearestFormat(Image::Channel::Format::DS);   // YA
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder {

// Int8 and UInt8 give UInt8, every other type UInt16.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, Y, D, S give Y; YA, DS give YA; R, RG, RGB give RGB; RGBA stays.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
