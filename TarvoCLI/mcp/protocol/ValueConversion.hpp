#pragma once
// Between the protocol's values and the program's ordered JSON values.
//
//   convertToJSONValue(argument);   // ints and doubles as numbers, data as its Base64 text,
//                                   // objects with their keys ascending at every depth
//   convertToProtocolValue(schema); // whole numbers below 1e15 as ints, others as doubles
//   makeSortedObject(members);      // a JSONObject with its keys ascending
//
// Neither conversion fails.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/protocol/ProtocolValue.hpp"

#include <string>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

[[nodiscard]] JSON::JSONValue convertToJSONValue(const ProtocolValue& value);
[[nodiscard]] ProtocolValue convertToProtocolValue(const JSON::JSONValue& value);

// Keys ascending by the code points of their composed forms (byte order for
// ASCII keys). Of canonically equal keys the value of the last one given wins.
[[nodiscard]] JSON::JSONObject makeSortedObject(std::vector<std::pair<std::string, JSON::JSONValue>> members);

} // namespace TarvoCLI::MCP
