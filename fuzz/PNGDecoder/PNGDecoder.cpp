// The PNG reader alone: any bytes give an image or a Debug::Exception under
// each option set, never a crash, a hang or unbounded memory.
#include "../common/DecoderFuzz.hpp"
#include "../common/FuzzEntry.hpp"
#include "../common/ImageFuzzSetup.hpp"

#include "TarvoCore/image/codec/PNGDecoder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return TarvoFuzz::prepareImages();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace Decoder = TarvoCore::Foundation::FileFormat::PNG::Decoder;
    return fuzzDecoder<Decoder::DecoderOptions>(
        data, size, [](std::streambuf& stream, const auto& options) { return Decoder::Detail::ProcessImage(stream, options); });
}
