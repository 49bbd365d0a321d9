#pragma once
// The body the single-codec fuzz targets share: the reader alone, on any
// bytes, under two option sets (no colour conversion, and a conversion to
// linear sRGB), under the library's own limits. An image or a
// std::exception is fine; a crash, a hang or unbounded memory is a finding.
//
//   return fuzzDecoder<PNG::Decoder::DecoderOptions>(data, size,
//       [](std::streambuf& s, const auto& o) { return PNG::Decoder::Detail::ProcessImage(s, o); });

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <streambuf>

template <typename DecoderOptions, typename Process>
int fuzzDecoder(const std::uint8_t* data, std::size_t size, Process process)
{
    using namespace TarvoCore::Foundation;
    for (int which = 0; which < 2; ++which)
    {
        DecoderOptions options;
        if (which == 0)
            options.colorimetry.enable = false;
        else
            options.colorimetry.targetProfile = Colorimetry::Profile::LinearSRGB();
        const auto stream = Stream::MakeContainerInStreambuf(std::span(data, size));
        try
        {
            (void)process(*stream, options).isValid();
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
