// The PNG reader alone: any bytes give an image or a Debug::Exception under
// each option set, never a crash, a hang or unbounded memory.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include <exception>

using namespace TarvoCore::Foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Keep decoded images small so the fuzzer explores chunks, not memory.
    FileFormat::Common::setMaximumImagePixels(1 << 20);
    for (int which = 0; which < 2; ++which)
    {
        FileFormat::PNG::Decoder::DecoderOptions options;
        if (which == 0)
            options.colorimetry.enable = false;
        else
            options.colorimetry.targetProfile = Colorimetry::Profile::LinearSRGB();
        const auto stream = Stream::MakeContainerInStreambuf(std::span(data, size));
        try
        {
            (void)FileFormat::PNG::Decoder::Detail::ProcessImage(*stream, options).isValid();
        }
        catch (const std::exception&)
        {
        }
    }
    return 0;
}
