#pragma once
// The PNG reader: any colour type and bit depth, interlaced or not, into an
// 8- or 16-bit (host order) Y, YA, RGB or RGBA image, followed by the common
// decode processing.
//
//   namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
//   auto image = PNG::Decoder::Detail::ProcessImage(streambuf, {processing, colorimetry});
//
// What a file becomes: 1-, 2- and 4-bit grey spread over 8 bits; palette
// images expand to RGB, or RGBA with a tRNS chunk; a tRNS colour key of a
// grey or colour file gives no alpha; Adam7 files give their full picture.
// The file's profile: an sRGB chunk gives Extended sRGB (grey); else an iCCP
// that loads; else a profile built from gAMA and cHRM (sRGB primaries and
// exponent 2.2 stand in for a missing chunk); else the default.
//
// Failure contract: throws Debug::Exception (level "error"): "PNG signature
// check failed.\n"; "Image dimensions exceed the pixel limit.\n" before any
// storage is made; "An error was intercepted with libpng.\n" for everything
// libpng refuses, a short stream among them (libpng's text goes to the error
// log). An iCCP that fails to load is logged and passed over. The conversion
// steps' exceptions pass through.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <functional>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::PNG::Decoder
{
    struct DecoderOptions
    {
        FileFormat::Common::ProcessingOptions processing;
        FileFormat::Common::ColorimetryOptions colorimetry;
    };
} // namespace TarvoCore::Foundation::FileFormat::PNG::Decoder

namespace TarvoCore::Foundation::FileFormat::PNG::Decoder::Detail
{
    /// Decodes the PNG that starts at the stream's position.
    [[nodiscard]] Image::Container::StorageVariant ProcessImage(std::streambuf& stream, const DecoderOptions& options);

    /// The requested value, or the decoded image's own for Unspecified.
    [[nodiscard]] std::function<Image::Channel::Type(Image::Channel::Type)> MakeChannelTypeValidator(
        const Image::Container::StorageVariant& image);
    [[nodiscard]] std::function<Image::Channel::Format(Image::Channel::Format)> MakeChannelFormatValidator(
        const Image::Container::StorageVariant& image);
} // namespace TarvoCore::Foundation::FileFormat::PNG::Decoder::Detail
