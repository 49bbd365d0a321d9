// The presets are written as document JSON and decoded into new layers, so
// that every value takes the path and the checks that agent JSON takes.
#include "TarvoCLI/presets/MaterialLayerPresets.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace TarvoCLI::Presets {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Components are plain fractions, as in grey 0.7 or the shared colours. There is no alpha here
// because color() appends it.
struct RGB {
    double red, green, blue;
};

// The four colours of the gradient presets.
constexpr std::array<RGB, 4> sharedColors{{{0.25, 0.5, 1}, {0.95, 0.35, 0.65}, {1, 0.65, 0.2}, {0.2, 0.85, 0.75}}};

// Members are assigned one by one, so a key given twice keeps its last value. An initializer list
// hands out const elements, so the values are copied into the object rather than moved.
[[nodiscard]] JSONObject object(std::initializer_list<std::pair<const char*, JSONValue>> members)
{
    JSONObject result;
    for (const auto& [key, value] : members) result[key] = value;
    return result;
}

// The fourth component is the alpha, fixed at 1; a preset that should be translucent sets its
// layer's opacity instead. grey(0.7) passes through here and gives the components 0.7, 0.7, 0.7,
// 1.
[[nodiscard]] JSONValue color(const RGB& rgb)
{
    return JSONValue(object({{"space", JSONValue("SRGB")},
                             {"components", JSONValue(JSONArray{JSONValue(rgb.red), JSONValue(rgb.green),
                                                                JSONValue(rgb.blue), JSONValue(1.0)})}}));
}

[[nodiscard]] JSONValue grey(double g) { return color({g, g, g}); }

// A new decoder is made for each call. The type name tells it what the root object is, so the JSON
// passed in must be that of a material layer.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> decodedLayer(const JSONObject& json)
{
    auto decoder = JSON::DocumentDecoder::init(JSON::TypeTable::shared(), {});
    return decoder->decode(JSONValue(json), "TarvoCoreDataMaterialLayer");
}

// The presets fill this by position, so the order of the fields matters: swapping two of the
// optional numbers would still compile and silently change the presets.
struct ColorPreset {
    const char* name;
    double grey;
    const char* maskingType;
    // An empty optional leaves its key out of the JSON, which keeps the model's default. That
    // differs from 0, which would be written as a value.
    std::optional<double> offsetY, thickness, blur, opacity;
};

[[nodiscard]] std::shared_ptr<TarvoCoreObject> colorLayer(const ColorPreset& preset)
{
    JSONObject masking = object({{"type", JSONValue(preset.maskingType)}});
    // Only y is named, so the x offset keeps its default.
    if (preset.offsetY) masking["offset"] = JSONValue(object({{"y", JSONValue(*preset.offsetY)}}));
    if (preset.thickness) masking["thickness"] = JSONValue(*preset.thickness);
    if (preset.blur) masking["blur"] = JSONValue(*preset.blur);
    // The masking object is moved into the layer here, so its members have to be complete before
    // this statement.
    JSONObject layer = object({{"type", JSONValue("colorGenerator")},
                               {"name", JSONValue(preset.name)},
                               {"color", grey(preset.grey)},
                               {"noiseType", JSONValue("None")},
                               {"masking", JSONValue(std::move(masking))}});
    // Opacity belongs to the layer's compositing, not to its masking, and is therefore added after
    // the layer object exists.
    if (preset.opacity) layer["compositing"] = JSONValue(object({{"opacity", JSONValue(*preset.opacity)}}));
    return decodedLayer(layer);
}

// Also filled by position: x, y, the colour in its own braces, then the radius.
struct Vertex {
    double x, y;
    RGB rgb;
    double radius;
};

// Builds a gradient fill from its vertices. The topology and interpolation names go into the JSON
// as given, while exponent 2 and blobbiness 0.5 are written for each vertex whatever the topology.
[[nodiscard]] std::shared_ptr<TarvoCoreObject> gradientLayer(const char* name, const char* topology,
                                                             const char* interpolation,
                                                             std::initializer_list<Vertex> vertices)
{
    JSONArray items;
    // The JSON array keeps the order in which the preset lists its vertices.
    for (const Vertex& vertex : vertices) {
        items.emplace_back(object({{"position", JSONValue(object({{"x", JSONValue(vertex.x)}, {"y", JSONValue(vertex.y)}}))},
                                   {"color", color(vertex.rgb)},
                                   {"radius", JSONValue(vertex.radius)},
                                   {"exponent", JSONValue(2.0)},
                                   {"blobbiness", JSONValue(0.5)}}));
    }
    return decodedLayer(object({{"type", JSONValue("gradientGenerator")},
                                {"name", JSONValue(name)},
                                {"transformWithLayer", JSONValue(true)},
                                {"topology", JSONValue(topology)},
                                {"interpolation", JSONValue(interpolation)},
                                {"legacy", JSONValue(true)},
                                {"tiling", JSONValue(object({{"x", JSONValue("ClampToEdge")}, {"y", JSONValue("ClampToEdge")}}))},
                                {"vertices", JSONValue(std::move(items))}}));
}

} // namespace

namespace MaterialLayerPresets {

PresetLayer stroke()
{
    // By position, 8 is the thickness; offset, blur and opacity are left out.
    return {colorLayer({"Stroke", 0.7, "Stroke", std::nullopt, 8, std::nullopt, std::nullopt}), LayerPlacement::top};
}

PresetLayer dropShadow()
{
    // Gives a masking of type Outset with offset {y: 8} and blur 16, no thickness key, and a
    // compositing opacity of 0.5.
    return {colorLayer({"Drop Shadow", 0, "Outset", 8, std::nullopt, 16, 0.5}), LayerPlacement::bottom};
}

PresetLayer outerGlow()
{
    // Differs from the drop shadow in the grey, 1 instead of 0, and in having no offset.
    return {colorLayer({"Outer Glow", 1, "Outset", std::nullopt, std::nullopt, 16, 0.5}), LayerPlacement::bottom};
}

PresetLayer innerHighlight()
{
    return {colorLayer({"Inner Highlight", 1, "Inset", 1, std::nullopt, std::nullopt, 0.25}), LayerPlacement::top};
}

PresetLayer innerShadow()
{
    // The one preset that sets all four optionals: offset y 4, thickness 1, blur 2, opacity 0.5.
    return {colorLayer({"Inner Shadow", 0, "Inset", 4, 1, 2, 0.5}), LayerPlacement::top};
}

PresetLayer radialGradient()
{
    // Two vertices at opposite corners, from the lighter grey 0.6 at (0, 0) to the darker 0.2 at
    // (1, 1).
    return {gradientLayer("Radial Gradient", "Radial", "Linear",
                          {{0, 0, {0.6, 0.6, 0.6}, 0.4}, {1, 1, {0.2, 0.2, 0.2}, 0.4}}),
            LayerPlacement::top};
}

PresetLayer gaussianGradient()
{
    // One vertex near each corner, each taking its own shared colour.
    return {gradientLayer("Gaussian Gradient", "Cellular", "Gaussian",
                          {{0.15, 0.2, sharedColors[0], 0.4},
                           {0.85, 0.25, sharedColors[1], 0.4},
                           {0.25, 0.85, sharedColors[2], 0.4},
                           {0.8, 0.75, sharedColors[3], 0.4}}),
            LayerPlacement::top};
}

PresetLayer blobGradient()
{
    // Three vertices in a triangle use the first three shared colours; the fourth is left to the
    // Gaussian preset.
    return {gradientLayer("Blob Gradient", "Cellular", "Blobs",
                          {{0.3, 0.35, sharedColors[0], 0.3},
                           {0.7, 0.35, sharedColors[1], 0.3},
                           {0.5, 0.7, sharedColors[2], 0.3}}),
            LayerPlacement::top};
}

} // namespace MaterialLayerPresets

} // namespace TarvoCLI::Presets
