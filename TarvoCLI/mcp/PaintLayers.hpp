#pragma once
// The two material layers the paint tools find by rule, the fill and the
// stroke, where new layers go, how a layer's generator is replaced while
// the rest of it stays, and the fill, stroke, gradient and effect steps
// the tools share. Layers are read as the flat JSON of the encoder: the
// layer's own members beside "type" (the content kind) and the content's.
//
//   auto fill = findPaintLayer(*edit, LayerKind::fill, materialID);
//   applyFill(*edit, fill, {JSONValue("#FF0000FF"), std::nullopt}, materialID, result);
//   StrokePaint stroke = parseStrokePaint(arguments.values, "stroke");
//   paintStroke(*edit, stroke, materialID, result);
//
// Failure contract: ToolError for the agent (unknownNode, invalidNode,
// invalidArguments); DecodeError of a value the decoder refuses passes to
// the tool, which prefixes it (paintStroke prefixes its own: "stroke").

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/DocumentEdit.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/presets/MaterialLayerPresets.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace TarvoCLI::MCP {

enum class LayerKind { fill, stroke };

struct FillPaint {
    JSON::JSONValue color;
    std::optional<JSON::JSONValue> opacity;
};

struct StrokePaint {
    std::optional<JSON::JSONValue> color;
    std::optional<JSON::JSONValue> width;
    // "outside", "inside" or "center".
    std::optional<std::string> position;
    std::optional<JSON::JSONValue> opacity;
};

[[nodiscard]] std::optional<std::string> findPaintLayer(DocumentEdit& edit, LayerKind kind,
                                                        const std::string& materialID);
// Directly above the run of outer effects at the bottom of the material.
[[nodiscard]] std::int64_t fillInsertIndex(DocumentEdit& edit, const std::string& materialID);
std::string insertMaterialLayer(DocumentEdit& edit, const JSON::JSONObject& json, const std::string& materialID,
                                std::int64_t index, bool atEnd);
void replaceLayerContent(DocumentEdit& edit, const std::string& layerID, const JSON::JSONObject& content);
[[nodiscard]] JSON::JSONObject newFillLayerJSON(const FillPaint& fill);
void applyFill(DocumentEdit& edit, const std::optional<std::string>& layerID, const FillPaint& fill,
               const std::string& materialID, PaintResult& result);
// The fill step of the tools: the colour "none" removes the fill layer, any
// other colour goes through applyFill, its DecodeError prefixed "color".
void paintFill(DocumentEdit& edit, const FillPaint& fill, const std::string& materialID, PaintResult& result);
// The JSON text "none".
[[nodiscard]] bool isNone(const JSON::JSONValue& value) noexcept;

// With a label, the member names are checked too and messages start with
// "<label>.".
[[nodiscard]] StrokePaint parseStrokePaint(const JSON::JSONObject& object, const std::string& label);
// {"masking": {"thickness", "type"}, "compositing": {"opacity"}} of what was given.
[[nodiscard]] JSON::JSONObject strokePatch(const StrokePaint& stroke);
void applyStroke(DocumentEdit& edit, const std::optional<std::string>& layerID,
                 const std::optional<JSON::JSONValue>& color, JSON::JSONObject patch, const std::string& materialID,
                 PaintResult& result);
void paintStroke(DocumentEdit& edit, const StrokePaint& stroke, const std::string& materialID, PaintResult& result);
void applyGradient(DocumentEdit& edit, LayerKind kind, const JSON::JSONObject& content, const std::string& materialID,
                   PaintResult& result);
std::string insertEffect(DocumentEdit& edit, const JSON::JSONObject& json, const std::string& materialID,
                         Presets::LayerPlacement placement);

// The layer encoded without defaults, without its "id".
[[nodiscard]] JSON::JSONObject presetLayerJSON(DocumentEdit& edit, const Presets::PresetLayer& preset);

} // namespace TarvoCLI::MCP
