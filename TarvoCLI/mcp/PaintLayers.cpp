/*
 * Finds, changes, inserts and removes the material layers that make up a fill, a stroke, a
 * gradient or an effect. paintFill and paintStroke look for an existing layer, remove it when the
 * colour is "none", and otherwise patch it, swap its content or insert a new one. New layers pass
 * through insertMaterialLayer and swapped contents through replaceLayerContent. The position in
 * the layers list matters, since index 0 is the top. The paint functions note the ids of the
 * layers they write in the PaintResult, and removals add none.
 */
#include "TarvoCLI/mcp/PaintLayers.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONObject;
using JSON::JSONValue;

// Pairs the position a caller gives with the masking type stored in the layer. The same three
// masking types are what findPaintLayer accepts as a stroke.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> strokePositions{
    {{"outside", "Outset"}, {"inside", "Inset"}, {"center", "Stroke"}}};

[[nodiscard]] std::optional<std::string_view> maskingForPosition(std::string_view position)
{
    for (const auto& [name, masking] : strokePositions) {
        if (name == position) return masking;
    }
    return std::nullopt;
}

// The kind is tested first, so numberValue() is dereferenced for numbers only. An absent member is
// not zero.
[[nodiscard]] bool isZero(const JSONValue* value)
{
    return value != nullptr && value->kind() == JSONValue::Kind::number && *value->numberValue() == 0;
}

[[nodiscard]] const JSONObject* member(const JSONObject& object, std::string_view name)
{
    const JSONValue* value = object.value(name);
    return value != nullptr ? value->objectValue() : nullptr;
}

// Neither blur nor offset: both the number 0.
[[nodiscard]] bool isPlainOutline(const JSONObject& masking)
{
    // A missing blur or offset makes the outline not plain, so this needs JSON that carries both.
    // The callers get it from verboseJSON.
    const JSONObject* offset = member(masking, "offset");
    return isZero(masking.value("blur")) && offset != nullptr && isZero(offset->value("x")) && isZero(offset->value("y"));
}

[[nodiscard]] const JSON::NodeIndex::Entry& materialEntry(const DocumentEdit& edit, const std::string& materialID)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(materialID);
    if (entry == nullptr || entry->object->className() != "TarvoCoreDataMaterial") throw unknownNodeError(materialID);
    return *entry;
}

// The ids of the material's layers, first (top) to last.
[[nodiscard]] std::vector<const JSON::NodeIndex::Entry*> materialLayers(const DocumentEdit& edit,
                                                                         const std::string& materialID)
{
    // Called for its exception: an id that is unknown or not a material ends here and does not
    // pass for a material without layers.
    static_cast<void>(materialEntry(edit, materialID));
    std::vector<const JSON::NodeIndex::Entry*> layers;
    for (const JSON::NodeIndex::Entry& entry : edit.index().entries()) {
        if (entry.parentID == materialID && entry.list == "layers") layers.push_back(&entry);
    }
    // The order of entries in the index is not relied on. Callers read the result as top to
    // bottom, so it is sorted by position.
    std::sort(layers.begin(), layers.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    return layers;
}

[[nodiscard]] JSONObject verboseJSON(DocumentEdit& edit, TarvoCoreObject& object)
{
    JSONValue json = edit.encoder().encode(object, {.verbose = true, .includeHidden = false, .depth = 0, .lossless = false});
    JSONObject* fields = json.objectValue();
    return fields != nullptr ? std::move(*fields) : JSONObject();
}

[[nodiscard]] JSONObject colorContent(const JSONValue& color)
{
    JSONObject content;
    content["type"] = JSONValue("colorGenerator");
    content["color"] = color;
    return content;
}

} // namespace

// The topmost layer that fits wins. For a fill that is a visible colour or gradient with Fill
// masking, and for a stroke one with any of the three outline maskings and neither blur nor
// offset.
std::optional<std::string> findPaintLayer(DocumentEdit& edit, LayerKind kind, const std::string& materialID)
{
    for (const JSON::NodeIndex::Entry* entry : materialLayers(edit, materialID)) {
        if (entry->type != "colorGenerator" && entry->type != "gradientGenerator") continue;
        const JSONObject json = verboseJSON(edit, *entry->object);
        const JSONValue* hidden = json.value("hidden");
        // Only a readable false passes: a layer whose hidden member is true, missing or not a
        // boolean is skipped.
        if (hidden == nullptr || hidden->boolValue() != false) continue;
        const JSONObject* masking = member(json, "masking");
        const JSONValue* type = masking != nullptr ? masking->value("type") : nullptr;
        if (type == nullptr || type->stringValue() == nullptr) continue;
        const std::string& name = *type->stringValue();
        if (kind == LayerKind::fill && name == "Fill") return entry->id;
        // An Outset with a blur of 4 is not taken for the stroke, so painting a stroke leaves it
        // alone.
        if (kind == LayerKind::stroke && (name == "Outset" || name == "Inset" || name == "Stroke") &&
            isPlainOutline(*masking)) {
            return entry->id;
        }
    }
    return std::nullopt;
}

// Walks up from the bottom past the Outset layers that have a blur or an offset, so that a new
// fill lands directly above them and below everything else.
std::int64_t fillInsertIndex(DocumentEdit& edit, const std::string& materialID)
{
    const std::vector<const JSON::NodeIndex::Entry*> layers = materialLayers(edit, materialID);
    // Take four layers: a Fill, a plain Outset, and two blurred Outsets at the bottom. The index
    // goes from 4 to 3 to 2, then the plain Outset stops the walk and the fill goes in at 2.
    auto index = static_cast<std::int64_t>(layers.size());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        const JSONObject json = verboseJSON(edit, *(*layer)->object);
        const JSONObject* masking = member(json, "masking");
        const JSONValue* type = masking != nullptr ? masking->value("type") : nullptr;
        if (type == nullptr || type->stringValue() == nullptr || *type->stringValue() != "Outset") return index;
        if (isPlainOutline(*masking)) return index;
        --index;
    }
    // Reached when there are no layers, or when all of them were passed.
    return 0;
}

std::string insertMaterialLayer(DocumentEdit& edit, const JSONObject& json, const std::string& materialID,
                                std::int64_t index, bool atEnd)
{
    // Decoding comes first, so JSON that does not fit throws before the list is touched.
    const auto layer = editDecoder(edit, false)->decode(JSONValue(json), "TarvoCoreDataMaterialLayer");
    static_cast<void>(materialEntry(edit, materialID));
    const DocumentEdit::List list = edit.list(materialID, "layers", true);
    // With atEnd the given index is ignored and the current length of the list is used.
    const auto at = atEnd ? static_cast<std::int64_t>(list.objects().size()) : index;
    return edit.insert({layer}, list, at).front();
}

// Swaps what a layer shows while the layer itself stays. The old layer is encoded, only its id and
// the members of the layer class are kept, the new content is laid over them, and the result is
// decoded and put in the same place.
void replaceLayerContent(DocumentEdit& edit, const std::string& layerID, const JSONObject& content)
{
    const DocumentEdit::Location location = edit.object(layerID);
    if (location.object == nullptr || location.object->className() != "TarvoCoreDataMaterialLayer") {
        throw unknownNodeError(layerID);
    }
    JSONValue old = edit.encoder().encode(*location.object,
                                          {.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = true});
    const JSONObject* fields = old.objectValue();
    const JSON::TypeEntry* type = edit.table().entryForClassName("TarvoCoreDataMaterialLayer");
    JSONObject fresh;
    if (fields != nullptr) {
        for (const JSONObject::Entry& entry : fields->entries()) {
            // Members that belong to the old content, such as those of a gradient, are left behind
            // here. The id must survive, because callers go on to patch and report the layer under
            // it.
            if (entry.key == "id" || (type != nullptr && type->property(entry.key) != nullptr)) {
                fresh[entry.key] = entry.value;
            }
        }
    }
    // Runs after the kept members are copied, so the new content wins where both have the same
    // key.
    for (const JSONObject::Entry& entry : content.entries()) fresh[entry.key] = entry.value;
    const auto layer = editDecoder(edit, true)->decode(JSONValue(std::move(fresh)), "TarvoCoreDataMaterialLayer");
    edit.replace(location, layer);
}

// Opacity is written only when it was given, so the layer otherwise gets whatever the decoder uses
// for a missing one.
JSONObject newFillLayerJSON(const FillPaint& fill)
{
    JSONObject json;
    json["type"] = JSONValue("colorGenerator");
    json["name"] = JSONValue("Fill");
    json["color"] = fill.color;
    setJSONValueAtPath(JSONValue("Fill"), json, {"masking", "type"});
    if (fill.opacity) setJSONValueAtPath(*fill.opacity, json, {"compositing", "opacity"});
    return json;
}

void applyFill(DocumentEdit& edit, const std::optional<std::string>& layerID, const FillPaint& fill,
               const std::string& materialID, PaintResult& result)
{
    if (!layerID) {
        result.addMaterialLayer(
            insertMaterialLayer(edit, newFillLayerJSON(fill), materialID, fillInsertIndex(edit, materialID), false));
        return;
    }
    const JSON::NodeIndex::Entry* entry = edit.index().find(*layerID);
    // A colour layer is patched in place, which leaves its other members alone. A gradient layer
    // has no colour to patch, so its content is replaced.
    if (entry != nullptr && entry->type == "colorGenerator") {
        JSONObject patch;
        patch["color"] = fill.color;
        if (fill.opacity) setJSONValueAtPath(*fill.opacity, patch, {"compositing", "opacity"});
        patchNode(edit, *layerID, patch);
    } else {
        replaceLayerContent(edit, *layerID, colorContent(fill.color));
        // colorContent holds just the type and the colour, so the opacity needs a patch of its own
        // after the swap.
        if (fill.opacity) {
            JSONObject patch;
            setJSONValueAtPath(*fill.opacity, patch, {"compositing", "opacity"});
            patchNode(edit, *layerID, patch);
        }
    }
    result.addMaterialLayer(*layerID);
}

// Matches the exact string only: "None" or a value of another kind is treated as a colour and goes
// on to be decoded.
bool isNone(const JSONValue& value) noexcept
{
    return value.stringValue() != nullptr && *value.stringValue() == "none";
}

void paintFill(DocumentEdit& edit, const FillPaint& fill, const std::string& materialID, PaintResult& result)
{
    const std::optional<std::string> layer = findPaintLayer(edit, LayerKind::fill, materialID);
    if (isNone(fill.color)) {
        // With no fill to remove, "none" changes nothing. An opacity given along with it has no
        // effect.
        if (layer) static_cast<void>(edit.remove({*layer}));
        return;
    }
    decodeFailureAsInvalidNode("color", [&] { applyFill(edit, layer, fill, materialID, result); });
}

// An empty label means the object may hold other arguments besides the stroke's, so unknown
// members pass. With a label such as "stroke" the object is the stroke alone, and a member "size"
// is refused as stroke.size.
StrokePaint parseStrokePaint(const JSONObject& object, const std::string& label)
{
    const std::string prefix = label.empty() ? "" : label + ".";
    if (!label.empty()) {
        for (const JSONObject::Entry& entry : object.entries()) {
            if (entry.key != "color" && entry.key != "width" && entry.key != "position" && entry.key != "opacity") {
                throw invalidArgumentsError(prefix + entry.key + " is not a member of a stroke. Its members: color, width, position, opacity");
            }
        }
    }
    StrokePaint stroke;
    if (const JSONValue* position = object.value("position")) {
        const std::string* text = position->stringValue();
        if (text == nullptr || !maskingForPosition(*text)) {
            throw invalidArgumentsError(prefix + "position cannot be " + (text != nullptr ? *text : std::string("that value")) +
                          ". Allowed values: outside, inside, center");
        }
        // Set only after the name was found in the table, and strokePatch relies on that.
        stroke.position = *text;
    }
    // Takes the value as it is, without looking at its type. One that does not fit comes to light
    // when the layer is patched or decoded.
    const auto take = [&](std::string_view name) -> std::optional<JSONValue> {
        const JSONValue* value = object.value(name);
        return value != nullptr ? std::optional<JSONValue>(*value) : std::nullopt;
    };
    stroke.color = take("color");
    stroke.width = take("width");
    stroke.opacity = take("opacity");
    if (!stroke.color && !stroke.width && !stroke.position && !stroke.opacity) {
        throw invalidArgumentsError("Give one or more of color, width, position and opacity");
    }
    return stroke;
}

// Members that were not given leave no trace, since setJSONValueAtPath ignores an empty optional.
// A width of 3 with position inside gives {"masking":{"thickness":3,"type":"Inset"}}.
JSONObject strokePatch(const StrokePaint& stroke)
{
    JSONObject patch;
    setJSONValueAtPath(stroke.width, patch, {"masking", "thickness"});
    if (stroke.position) {
        // The lookup is dereferenced without a test, so position must be one of the names in
        // strokePositions.
        setJSONValueAtPath(JSONValue(std::string(*maskingForPosition(*stroke.position))), patch, {"masking", "type"});
    }
    setJSONValueAtPath(stroke.opacity, patch, {"compositing", "opacity"});
    return patch;
}

// The colour comes apart from the patch because its treatment depends on the layer: it is patched
// into a colour layer, but swaps the content of a gradient one. Without a colour, a gradient
// stroke keeps its gradient while its width or position changes.
void applyStroke(DocumentEdit& edit, const std::optional<std::string>& layerID, const std::optional<JSONValue>& color,
                 JSONObject patch, const std::string& materialID, PaintResult& result)
{
    if (layerID) {
        if (color) {
            const JSON::NodeIndex::Entry* entry = edit.index().find(*layerID);
            if (entry != nullptr && entry->type == "colorGenerator") {
                patch["color"] = *color;
            } else {
                replaceLayerContent(edit, *layerID, colorContent(*color));
            }
        }
        patchNode(edit, *layerID, patch);
        result.addMaterialLayer(*layerID);
        return;
    }
    // A new stroke starts from the preset, so whatever the caller did not give, such as the width,
    // comes from there.
    JSONObject json = presetLayerJSON(edit, Presets::MaterialLayerPresets::stroke());
    if (color) json["color"] = *color;
    const std::vector<std::vector<std::string>> paths{
        {"masking", "thickness"}, {"masking", "type"}, {"compositing", "opacity"}};
    // The values are copied one at a time. Setting the whole masking object of the patch would
    // drop the preset's other masking members.
    for (const std::vector<std::string>& path : paths) {
        const JSONObject* group = member(patch, path[0]);
        const JSONValue* value = group != nullptr ? group->value(path[1]) : nullptr;
        if (value != nullptr) setJSONValueAtPath(*value, json, path);
    }
    // Index 0 puts the new stroke on top of the material's other layers.
    result.addMaterialLayer(insertMaterialLayer(edit, json, materialID, 0, false));
}

void paintStroke(DocumentEdit& edit, const StrokePaint& stroke, const std::string& materialID, PaintResult& result)
{
    const std::optional<std::string> layer = findPaintLayer(edit, LayerKind::stroke, materialID);
    if (stroke.color && isNone(*stroke.color)) {
        if (layer) static_cast<void>(edit.remove({*layer}));
        return;
    }
    decodeFailureAsInvalidNode("stroke", [&] { applyStroke(edit, layer, stroke.color, strokePatch(stroke), materialID, result); });
}

void applyGradient(DocumentEdit& edit, LayerKind kind, const JSONObject& content, const std::string& materialID,
                   PaintResult& result)
{
    const std::optional<std::string> layer = findPaintLayer(edit, kind, materialID);
    if (layer) {
        replaceLayerContent(edit, *layer, content);
        result.addMaterialLayer(*layer);
        return;
    }
    // The gradient content brings no width or position, so it needs an existing stroke layer to
    // supply them. A fill can be made from nothing but its masking type.
    if (kind == LayerKind::stroke) {
        throw ToolError(ToolError::Code::invalidNode, "The material " + materialID +
                                                          " has no stroke. Call set_stroke first, then set_gradient "
                                                          "with target stroke");
    }
    // Works on a copy, and a name in the given content is overwritten with "Fill".
    JSONObject json = content;
    json["name"] = JSONValue("Fill");
    setJSONValueAtPath(JSONValue("Fill"), json, {"masking", "type"});
    result.addMaterialLayer(insertMaterialLayer(edit, json, materialID, fillInsertIndex(edit, materialID), false));
}

// The index 0 counts only for placements other than bottom, because for bottom the layer goes to
// the end of the list.
std::string insertEffect(DocumentEdit& edit, const JSONObject& json, const std::string& materialID,
                         Presets::LayerPlacement placement)
{
    return insertMaterialLayer(edit, json, materialID, 0, placement == Presets::LayerPlacement::bottom);
}

// Turns a preset object into JSON that callers can change before inserting it, so the preset
// itself is not edited.
JSONObject presetLayerJSON(DocumentEdit& edit, const Presets::PresetLayer& preset)
{
    JSONValue json = edit.encoder().encode(*preset.layer,
                                           {.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = false});
    JSONObject* fields = json.objectValue();
    JSONObject result = fields != nullptr ? std::move(*fields) : JSONObject();
    // The id belongs to the preset object, so it is taken out before the JSON serves to make a new
    // layer.
    result.setValue(std::nullopt, "id");
    return result;
}

} // namespace TarvoCLI::MCP
