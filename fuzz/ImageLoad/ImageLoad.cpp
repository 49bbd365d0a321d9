// Image loading by content: any bytes give an image or an error text under
// each option set, under the library's own limits, never a crash, a hang or
// an escaping exception.
#include "../common/FuzzEntry.hpp"
#include "../common/ImageFuzzSetup.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

using namespace TarvoCore::Foundation;

namespace
{
    FileFormat::Bitmap::DecoderOptions optionSet(int which)
    {
        FileFormat::Bitmap::DecoderOptions options;
        options.ignoreAlpha = true;
        switch (which)
        {
        case 0:  // texture-like: into sRGB, working type by gamut
            options.colorimetry.targetProfile = Colorimetry::Profile::ExtendedSRGB();
            options.colorimetry.optimise = true;
            break;
        case 1:  // stored pixels, unconverted
            options.colorimetry.enable = false;
            options.ignoreAlpha = false;
            break;
        default:  // grey alpha in 8 bits, dithered and premultiplied
            options.processing.channelType = Image::Channel::Type::UInt8;
            options.processing.channelFormat = Image::Channel::Format::YA;
            options.processing.ditherMode = Image::Processing::DitherMode::FloydSteinberg;
            options.processing.alphaMode = Image::Processing::AlphaMode::Premultiply;
            break;
        }
        return options;
    }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return TarvoFuzz::prepareImages();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int which = 0; which < 3; ++which)
    {
        const auto stream = Stream::MakeContainerInStreambuf(std::span(data, size));
        const auto image = FileFormat::Bitmap::Load(*stream, optionSet(which));
        if (image)
            (void)image->isValid();
    }
    return 0;
}
