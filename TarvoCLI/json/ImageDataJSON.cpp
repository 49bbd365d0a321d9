/*
 * Gathers the members in their output order, leaving out those that do not apply, and hands them
 * to JSONObject as a list of distinct keys.
 */
#include "TarvoCLI/json/ImageDataJSON.hpp"

#include "TarvoCore/foundation/Base64.hpp"
#include "TarvoCore/image/codec/ImageDimensions.hpp"

#include <string>
#include <utility>
#include <vector>

namespace TarvoCLI::JSON {

JSONValue imageDataJSON(std::span<const std::byte> bytes, bool includeBytes) {
    std::vector<std::pair<std::string, JSONValue>> members;
    // Numbers go in as doubles, which hold whole numbers exactly up to 2^53.
    members.emplace_back("byteCount", JSONValue(static_cast<double>(bytes.size())));
    if (!bytes.empty()) {
        namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;
        if (const std::optional<Bitmap::PixelSize> size = Bitmap::readPixelSize(bytes)) {
            members.emplace_back("pixelSize", JSONValue(JSONObject::fromDistinctMembers(
                                                  {{"width", JSONValue(static_cast<double>(size->width))},
                                                   {"height", JSONValue(static_cast<double>(size->height))}})));
        }
    }
    // Stands outside the check for empty input, so a caller who asks for the bytes gets a "base64"
    // member even for none.
    if (includeBytes) {
        members.emplace_back("base64", JSONValue(TarvoCore::Foundation::Codec::base64Encode(bytes)));
    }
    return JSONValue(JSONObject::fromDistinctMembers(std::move(members)));
}

} // namespace TarvoCLI::JSON
