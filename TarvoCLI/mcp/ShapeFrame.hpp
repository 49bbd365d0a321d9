#pragma once
// The "frame" argument of the shape and image tools as a page layer's
// transform, and the insertion of a new painted group first in a parent's
// layers.
//
//   JSONObject transform = frameTransform(arguments.values);
//   // {"translate": {"x": x, "y": y}, "scale": {"x": width, "y": height}}
//   auto [groupID, shapeID] = insertShapeGroup(*edit, groupJSON, layers);   // labels "group", "child"
//
// Failure contract: frameTransform throws ToolError invalidArguments;
// insertShapeGroup passes the decoder's DecodeError and the edit's
// ToolError on.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/DocumentEdit.hpp"

#include <string>
#include <utility>

namespace TarvoCLI::MCP {

[[nodiscard]] JSON::JSONObject frameTransform(const JSON::JSONObject& arguments);

struct ShapeGroupIDs {
    std::string groupID;
    std::string shapeID;
};
ShapeGroupIDs insertShapeGroup(DocumentEdit& edit, const JSON::JSONObject& group, const DocumentEdit::List& layers);

// invalidParent when the parent is a vector group; else its "layers".
[[nodiscard]] DocumentEdit::List shapeParentLayers(DocumentEdit& edit, const std::string& parent);

} // namespace TarvoCLI::MCP
