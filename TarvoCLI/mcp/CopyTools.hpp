#pragma once
// copy_nodes: page layers, pages, materials or build groups copied from one
// open document into another, with the constants, images and materials
// they use, under new ids. Only the target changes, in one write.
//
//   handleCopyNodes({{"doc": "doc1", "ids": ["C101"], "toDoc": "doc2", "parent": "A1"}}, store);
//   // {"doc":"doc2","dirty":true,"ids":[copy],"materialIds":[...],"imageIds":[...],
//   //  "constantsAdded":[...],"constantsKept":[...]} and "buildGroupsDropped" when any
//
// Failure contract: ToolError; both documents stay as they were.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

namespace TarvoCLI::MCP {

[[nodiscard]] JSON::JSONValue handleCopyNodes(const ToolArguments& arguments, SessionStore& store);

} // namespace TarvoCLI::MCP
