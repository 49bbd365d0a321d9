#pragma once
// The pieces of node reading that other tools share: the member-by-member
// building of JSON merge patches, and the file a node's JSON is written to.
//
//   JSONObject patch;
//   setJSONValueAtPath(JSONValue("Fill"), patch, {"masking", "type"});   // {"masking":{"type":"Fill"}}
//   writeNodeFile(store, url, text);      // atomic; never over an open document or collection
//
// Failure contract: setJSONValueAtPath never fails. writeNodeFile throws
// ToolError: conflict when the path is the file of an open document or
// collection or holds anything but a regular file, saveFailed "Cannot write
// <path>: <reason>" when the write fails (missing folders are not made);
// a failed write leaves what was at the path as it was.

#include "TarvoCLI/json/JSONValue.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::MCP {

class SessionStore;

// With no value or an empty path nothing changes. Members on the way that
// are absent or not objects become objects; a new member goes to the end,
// an existing one keeps its place.
void setJSONValueAtPath(const std::optional<JSON::JSONValue>& value, JSON::JSONObject& object,
                        const std::vector<std::string>& keyPath);

void writeNodeFile(const SessionStore& store, const std::filesystem::path& url, std::string_view bytes);

// The checks of writeNodeFile before it writes: conflict when the path is
// the file of an open document or collection, or holds anything but a
// regular file.
void checkToolFileTarget(const SessionStore& store, const std::filesystem::path& url);

} // namespace TarvoCLI::MCP
