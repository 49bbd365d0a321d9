#pragma once
// What a JPEG file can store: 8-bit grey or colour. The nearest storable
// element type and channel layout for every request, so callers can predict
// what the JPEG writer stores.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::JPEG::Encoder::NearestType(Image::Channel::Type::Float);   // UInt8
//   FileFormat::JPEG::Encoder::NearestFormat(Image::Channel::Format::YA);  // Y
//
// The chroma subsampling of the writer's `sampling` index: the luma
// component's horizontal and vertical factors (chroma always 1 by 1).
//
//   FileFormat::JPEG::Encoder::LumaSampling(4);   // {4, 2}: YCbCr410
//
// Failure contract: pure; Unspecified and values outside the enumeration
// give Unspecified.

#include "TarvoCore/image/Channel.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder {

// Every type from Int8 to LDouble gives UInt8.
[[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
// A, Y, YA, D, S give Y; R, RG, RGB, RGBA, DS give RGB.
[[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;

struct SamplingFactors {
    int horizontal = 2;
    int vertical = 2;
};

// 0 YCbCr444 (1, 1), 1 YCbCr422 (2, 1), 2 YCbCr420 (2, 2), 3 YCbCr411 (4, 1),
// 4 YCbCr410 (4, 2); any other index as 2.
[[nodiscard]] SamplingFactors LumaSampling(std::uint32_t sampling) noexcept;

} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
