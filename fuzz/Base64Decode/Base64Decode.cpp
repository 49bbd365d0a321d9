// Base64 text of embedded document data: the decoder must accept any bytes,
// and whatever it decodes must encode and decode back to the same bytes.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/Base64.hpp"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace Codec = TarvoCore::Foundation::Codec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::byte> bytes;
    static_cast<void>(Codec::base64Decode(text, bytes));
    if (bytes.size() > 3 * (size / 4)) {
        std::abort();
    }
    std::vector<std::byte> again;
    if (!Codec::base64Decode(Codec::base64Encode(bytes), again) || again != bytes) {
        std::abort();
    }
    return 0;
}
