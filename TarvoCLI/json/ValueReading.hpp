#pragma once
// The readers with which the document decoder turns JSON back into client
// values: colours, small objects of named numbers (sizes and vectors), the
// text of text nodes, and new client objects by class name. Each reports bad
// input as a DecodeError at the JSON path of the offending value.
//
//   TarvoCoreColor c = decodeColor(JSONValue("#FF000080"), "fill");     // alpha 128/255
//   decodeNumberMembers(json, "size", {{"width", setWidth}, {"height", setHeight}});
//   auto page = makeObject("TarvoCoreDataPage", "");
//   std::vector<std::byte> bytes;  decodeStrictBase64("TWFu", bytes);   // true: "Man"

#include "TarvoCLI/json/DecodeError.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeEntry.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TarvoCoreObject;

namespace TarvoCLI::JSON {

class DocumentDecoder;

// The JSON colour-space name's client name, or null for a name JSON does not use.
[[nodiscard]] const std::string_view* platformColorSpaceName(std::string_view jsonName);

// "#RRGGBB" or "#RRGGBBAA" in extended sRGB, or an object of "space",
// "components" (alpha last) and "format" (allowed, not read).
[[nodiscard]] TarvoCoreColor decodeColor(const JSONValue& value, const std::string& path);

using NumberSetter = std::pair<std::string_view, std::function<void(double)>>;
// Calls the setter of each member in the object's order; members not given
// keep what the caller started with.
void decodeNumberMembers(const JSONValue& value, const std::string& path, const std::vector<NumberSetter>& setters);

// Base64 of the standard alphabet with padding and nothing else (no white
// space); false for any other text or text longer than the message limit.
[[nodiscard]] bool decodeStrictBase64(std::string_view text, std::vector<std::byte>& bytes);

// The text members of a node into its text property, once, after the
// node's other members: the lossless {"base64": ...} form stores the bytes
// as they are; the rich-text members build new rich text. With a
// validator, stored text that is not empty is checked.
void decodeText(const PropertyEntry& property, TarvoCoreObject& target, const TypeEntry& entry,
                const JSONObject& textMembers, const std::string& path, DocumentDecoder& decoder);

// A new object of the client class at the core's defaults.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> makeObject(std::string_view className, const std::string& path);

} // namespace TarvoCLI::JSON
