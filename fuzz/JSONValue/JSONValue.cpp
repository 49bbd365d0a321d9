// JSON values read from any bytes: whatever reads writes a compact and a
// pretty text that read back equal, and the compact text of what was read
// back is the same text again.
#include "../common/FuzzEntry.hpp"

#include "TarvoCLI/json/JSONValue.hpp"

#include <cstdlib>
#include <string_view>

namespace JSON = TarvoCLI::JSON;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = JSON::JSONValue::fromData(bytes);
    if (!value) {
        if (value.error().byteOffset > size || value.error().message.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string compact = value->text(false);
    for (const bool pretty : {false, true}) {
        const auto back = JSON::JSONValue::fromData(pretty ? value->text(true) : compact);
        if (!back || !back->isEqual(*value)) {
            std::abort();
        }
        if (back->text(false) != compact) {
            std::abort();
        }
    }
    return 0;
}
