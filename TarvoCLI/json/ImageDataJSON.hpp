#pragma once
// The JSON form of a block of image bytes: "byteCount", then "pixelSize"
// ("width", "height") when the bytes are an image whose header declares
// one, then "base64" (standard alphabet, "=" padding, no line breaks) when
// the caller sends the bytes themselves.
//
//   imageDataJSON(png, false);    // {"byteCount":1234,"pixelSize":{"width":16,"height":8}}
//   imageDataJSON({}, true);      // {"byteCount":0,"base64":""}
//
// Only the header is read: a file that claims a huge image costs nothing.
// Failure contract: never fails; bytes that are no image give no
// "pixelSize".

#include "TarvoCLI/json/JSONValue.hpp"

#include <cstddef>
#include <span>

namespace TarvoCLI::JSON {

[[nodiscard]] JSONValue imageDataJSON(std::span<const std::byte> bytes, bool includeBytes);

} // namespace TarvoCLI::JSON
