#pragma once
// A gradient as agents describe it (type, stops, a line or a circle,
// interpolation, target) turned into the JSON content of a gradient
// generator: the stops become vertices along the unit box's horizontal
// axis, and the line or circle the generator's "contentTransform".
//
//   auto [kind, content] = parseGradient(arguments.values, "");          // set_gradient
//   auto [kind, content] = parseGradient(*shapeArguments, "gradient");   // add_shape: members checked, "gradient." in messages
//
// Failure contract: ToolError invalidArguments for the first fault, in
// the order of the checks; colours are left for the decoder to judge.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/PaintLayers.hpp"

#include <optional>
#include <string>

namespace TarvoCLI::MCP {

struct GradientDescription {
    LayerKind kind = LayerKind::fill;
    JSON::JSONObject content;
};

[[nodiscard]] GradientDescription parseGradient(const JSON::JSONObject& object, const std::string& label);
[[nodiscard]] JSON::JSONObject parseGradientStop(std::size_t index, const JSON::JSONValue& stop, const std::string& prefix);

struct GradientPoint {
    double x = 0, y = 0;
    friend bool operator==(const GradientPoint&, const GradientPoint&) = default;
};
[[nodiscard]] std::optional<GradientPoint> parsePoint(const JSON::JSONValue* value, const std::string& name);

} // namespace TarvoCLI::MCP
