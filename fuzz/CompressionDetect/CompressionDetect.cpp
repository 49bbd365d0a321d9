// Document bytes of any origin go through the detecting decoder: any input
// must either decode or fail with a stream failure, never crash or throw
// anything else; output is read up to a cap so that bombs stay cheap.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"

#include <cstdlib>
#include <ios>
#include <span>

namespace Stream = TarvoCore::Foundation::Stream;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCap = std::size_t(16) << 20;
    auto source = Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(data, size));
    try {
        auto decoder = Stream::MakeEntropyDecoderStreambuf(*source);
        char chunk[65536];
        std::size_t total = 0;
        for (std::streamsize got; total < kCap && (got = decoder->sgetn(chunk, sizeof chunk)) > 0;)
            total += static_cast<std::size_t>(got);
    } catch (const std::ios_base::failure&) {
        // corrupt or truncated compressed data
    }
    return 0;
}
