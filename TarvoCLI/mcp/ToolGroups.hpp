#pragma once
// The thirteen tool groups, each one list made once on first use, and the
// small makers with which the groups write their tables.

#include "TarvoCLI/mcp/ToolSchema.hpp"

#include <initializer_list>
#include <vector>

namespace TarvoCLI::MCP {

[[nodiscard]] const std::vector<ToolDefinition>& documentTools();
[[nodiscard]] const std::vector<ToolDefinition>& readTools();
[[nodiscard]] const std::vector<ToolDefinition>& writeTools();
[[nodiscard]] const std::vector<ToolDefinition>& structureTools();
[[nodiscard]] const std::vector<ToolDefinition>& sizeTools();
[[nodiscard]] const std::vector<ToolDefinition>& buildTools();
[[nodiscard]] const std::vector<ToolDefinition>& previewTools();
[[nodiscard]] const std::vector<ToolDefinition>& shapeTools();
[[nodiscard]] const std::vector<ToolDefinition>& imageTools();
[[nodiscard]] const std::vector<ToolDefinition>& paintTools();
[[nodiscard]] const std::vector<ToolDefinition>& exportTools();
[[nodiscard]] const std::vector<ToolDefinition>& componentTools();
[[nodiscard]] const std::vector<ToolDefinition>& collectionTools();

class CollectionSession;
class DocumentSession;

// {"doc", "path", "dirty"}: the handle, the plain path of the file or null,
// and the dirty flag.
[[nodiscard]] JSON::JSONObject documentSummary(const DocumentSession& session);
// The summary, then the document overview: "size", the pages as outline
// entries, and the counts of materials, constants, images and build groups.
[[nodiscard]] JSON::JSONObject documentAnswer(DocumentSession& session);
// {"collection", "path", "dirty"} of an open collection.
[[nodiscard]] JSON::JSONObject collectionState(const CollectionSession& session);

// The summary of an open collection: "collection", "path", "dirty" and the
// tree of "items"; the answer of get_collection, open and create.
[[nodiscard]] JSON::JSONValue collectionSummary(const CollectionSession& session, const SessionStore& store);

// A tool's work as the standard binding calls it: the call's arguments and
// the store in, the answer out; it fails by throwing.
using ToolFunction = JSON::JSONValue (*)(const ToolArguments& arguments, SessionStore& store);

// The standard binding: runs the function on the store (where every
// handler runs) and answers its JSON without images.
[[nodiscard]] inline ToolHandler standardBinding(ToolFunction function)
{
    return [function](SessionStore& store, const ToolArguments& arguments) {
        return ToolOutput{function(arguments, store), {}};
    };
}

namespace ToolTable {

using Kind = ToolParameter::Kind;

[[nodiscard]] inline ToolParameter required(std::string name, Kind kind, std::string description,
                                            std::vector<std::string> values = {})
{
    return ToolParameter{std::move(name), kind, std::move(description), true, std::move(values), std::nullopt};
}

[[nodiscard]] inline ToolParameter optional(std::string name, Kind kind, std::string description,
                                            std::vector<std::string> values = {})
{
    return ToolParameter{std::move(name), kind, std::move(description), false, std::move(values), std::nullopt};
}

// An array parameter whose items are of the given kind.
[[nodiscard]] inline ToolParameter requiredArray(std::string name, Kind items, std::string description)
{
    return ToolParameter{std::move(name), Kind::array, std::move(description), true, {}, items};
}

[[nodiscard]] inline ToolParameter optionalArray(std::string name, Kind items, std::string description)
{
    return ToolParameter{std::move(name), Kind::array, std::move(description), false, {}, items};
}

[[nodiscard]] inline ToolDefinition tool(std::string name, bool isReadOnly, std::string description,
                                         std::vector<ToolParameter> parameters, ToolHandler handler = {})
{
    return ToolDefinition{std::move(name), std::move(description), std::move(parameters), isReadOnly,
                          std::move(handler)};
}

} // namespace ToolTable

} // namespace TarvoCLI::MCP
