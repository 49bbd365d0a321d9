// The TGA decode alone, past the content test: any bytes give an image or a
// Debug::Exception, never a crash or a hang.
#include "../common/FuzzEntry.hpp"
#include "../common/ImageFuzzSetup.hpp"

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/TGADecoder.hpp"

using namespace TarvoCore::Foundation;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return TarvoFuzz::prepareImages();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto stream = Stream::MakeContainerInStreambuf(std::span(data, size));
    FileFormat::TGA::Decoder::DecoderOptions options;
    options.colorimetry.enable = false;
    try
    {
        const auto image = FileFormat::TGA::Decoder::Decode(*stream, options);
        (void)image.isValid();
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
