// The paint group: fills, gradients, strokes and effects of the materials
// that paint vector groups.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/GradientDescription.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/PaintLayers.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONObject;
using JSON::JSONValue;
namespace Presets = TarvoCLI::Presets;

// Returns a copy of the argument, or nullopt if the call did not give it. It serves parameters of
// Kind::any, which may be text, a number or an object, and so leaves the type to the decoder or
// the paint step.
[[nodiscard]] std::optional<JSONValue> argument(const ToolArguments& arguments, std::string_view name)
{
    const JSONValue* value = arguments.values.value(name);
    return value != nullptr ? std::optional<JSONValue>(*value) : std::nullopt;
}

// Resolves the targets of "ids" on the working copy and runs the step on
// each; commits and answers the paint answer.
template <typename Step>
JSONValue paintTargets(const ToolArguments& arguments, DocumentSession& session, const std::vector<std::string>& ids,
                       Step&& step)
{
    // Lives outside the transaction, because the lambda fills it and paintAnswer reads it after
    // the commit.
    PaintResult result;
    runEditTransaction(session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const std::optional<std::string> shared = ToolArguments::optionalString("shared", arguments.values);
        // All targets are resolved before the first step runs, so a refused id or shared material
        // ends the call with no step done. The step gets the same result object and adds the layer
        // ids it touched.
        for (const PaintTarget& target : resolvePaintTargets(*edit, ids, shared, result)) step(*edit, target, result);
    });
    // Comes after the transaction, so the answer describes the session as it is once the edit is
    // committed. If the transaction throws, no answer is built.
    return JSONValue(paintAnswer(session, result));
}

// The arguments are read before paintTargets opens the transaction, so a missing color fails
// before any edit begins. The text "none" is a valid color here, and paintFill takes it as the
// order to remove the fill layer.
JSONValue handleSetFill(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const std::optional<JSONValue> color = argument(arguments, "color");
    // Checked by hand, because a color may be text or an object and a string reader would not fit
    // both.
    if (!color) throw ToolError(ToolError::Code::invalidArguments, "The parameter color is necessary");
    const FillPaint fill{*color, argument(arguments, "opacity")};
    return paintTargets(arguments, *session, ids, [&](DocumentEdit& edit, const PaintTarget& target, PaintResult& result) {
        paintFill(edit, fill, target.materialID, result);
    });
}

JSONValue handleSetStroke(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    // The empty label matters: with a label, parseStrokePaint also checks the member names, and
    // this object holds "doc", "ids" and "shared" beside the stroke's own members.
    const StrokePaint stroke = parseStrokePaint(arguments.values, "");
    return paintTargets(arguments, *session, ids, [&](DocumentEdit& edit, const PaintTarget& target, PaintResult& result) {
        paintStroke(edit, stroke, target.materialID, result);
    });
}

// The gradient is parsed once, outside the transaction, and the same kind and content go to each
// target. The kind picks the layer to change, fill or stroke.
JSONValue handleSetGradient(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const GradientDescription gradient = parseGradient(arguments.values, "");
    return paintTargets(arguments, *session, ids, [&](DocumentEdit& edit, const PaintTarget& target, PaintResult& result) {
        // applyGradient lets a DecodeError through, so it is turned into a tool failure under the
        // name "stops" here. The fill and stroke handlers need no such wrapper, since paintFill
        // and paintStroke prefix their own.
        decodeFailureAsInvalidNode("stops", [&] { applyGradient(edit, gradient.kind, gradient.content, target.materialID, result); });
    });
}

// Text that matches none of the three tests gives innerHighlight. A new effect therefore needs a
// test here as well as an entry in the allowed values of add_effect; with the entry alone, it
// would add an inner highlight.
[[nodiscard]] Presets::PresetLayer effectPreset(const std::string& effect)
{
    if (effect == "dropShadow") return Presets::MaterialLayerPresets::dropShadow();
    if (effect == "innerShadow") return Presets::MaterialLayerPresets::innerShadow();
    if (effect == "outerGlow") return Presets::MaterialLayerPresets::outerGlow();
    return Presets::MaterialLayerPresets::innerHighlight();
}

// Starts from the preset's JSON, writes the given values over it and inserts the result as a new
// layer. Unlike the fill and stroke handlers it looks for no existing layer, so a second call with
// the same arguments adds a second effect.
JSONValue handleAddEffect(const ToolArguments& arguments, SessionStore& store)
{
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::vector<std::string> ids = ToolArguments::stringArray("ids", arguments.values);
    const std::string effect = ToolArguments::requireString("effect", arguments.values);
    const JSONValue* offsetValue = arguments.values.value("offset");
    const JSONObject* offset = offsetValue != nullptr ? offsetValue->objectValue() : nullptr;
    if (offset != nullptr) {
        // An unknown member is refused by name instead of being dropped: {"x": 2, "z": 1} fails on
        // z and lists x and y as the members.
        for (const JSONObject::Entry& entry : offset->entries()) {
            if (entry.key != "x" && entry.key != "y") {
                throw ToolError(ToolError::Code::invalidArguments,
                                "offset has no member with the name " + entry.key + ". Its members: x, y");
            }
        }
    }
    // Nullopt both when no offset was given and when it lacks the member, so x and y can be set
    // apart from each other. With {"y": 4}, the value for y is 4 and the one for x is nullopt.
    const auto offsetMember = [&](std::string_view name) -> std::optional<JSONValue> {
        const JSONValue* value = offset != nullptr ? offset->value(name) : nullptr;
        return value != nullptr ? std::optional<JSONValue>(*value) : std::nullopt;
    };
    return paintTargets(arguments, *session, ids, [&](DocumentEdit& edit, const PaintTarget& target, PaintResult& result) {
        // Made anew for each target, so the values written below go into JSON that no other target
        // shares.
        const Presets::PresetLayer preset = effectPreset(effect);
        JSONObject json = presetLayerJSON(edit, preset);
        // The paths follow the flat layer JSON: the color is a member of the layer object itself,
        // while offset, blur and thickness lie under "masking" and opacity under "compositing". An
        // offset of {"x": 3} thus ends up as masking.offset.x = 3.
        setJSONValueAtPath(argument(arguments, "color"), json, {"color"});
        setJSONValueAtPath(offsetMember("x"), json, {"masking", "offset", "x"});
        setJSONValueAtPath(offsetMember("y"), json, {"masking", "offset", "y"});
        setJSONValueAtPath(argument(arguments, "blur"), json, {"masking", "blur"});
        setJSONValueAtPath(argument(arguments, "thickness"), json, {"masking", "thickness"});
        setJSONValueAtPath(argument(arguments, "opacity"), json, {"compositing", "opacity"});
        // The values are written before insertEffect runs, so preset and given values reach it as
        // one layer. The placement comes from the preset, not from the caller, and the new layer's
        // id goes into the answer so that the agent can change or delete this effect later.
        result.addMaterialLayer(decodeFailureAsInvalidNode(
            "effect", [&] { return insertEffect(edit, json, target.materialID, preset.placement); }));
    });
}

} // namespace

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Names and allowed values must match what the handlers read, since both
// sides spell them out as text.
const std::vector<ToolDefinition>& paintTools()
{
    using namespace ToolTable;
    // Declared before the table because the four tools take it from here; a change to its text or
    // kind reaches them all.
    static const ToolParameter ids =
        requiredArray("ids", Kind::string,
                      "The ids of vector groups, or of shapes. A shape with no vector group above it gets a new one.");
    // The two allowed values are the texts that resolvePaintTargets compares with. Without a
    // value, a material that other groups use leads to its sharedMaterial error, which names those
    // groups and both choices.
    static const ToolParameter shared =
        optional("shared", Kind::string,
                 "What to do when other layers use the same material: change it for all, or detach (copy the "
                 "material for these layers first). With no value, the tool fails and names the other layers.",
                 {"change", "detach"});
    // Each entry ties a name, a description and parameters to one handler. The descriptions state
    // rules that live elsewhere, such as how the fill and stroke layers are found and the gradient
    // defaults, so a change to those rules needs a change to the text here.
    static const std::vector<ToolDefinition> tools{
        tool("set_fill", false,
             "Gives layers a fill of one color. Changes the fill layer of the material to a color generator, or adds "
             "one. The fill layer is the first visible material layer with a color or gradient generator and the "
             "masking type Fill. Returns the ids of the material and of the material layers, for update_nodes.",
             {docParameter(), ids,
              required("color", Kind::any,
                       "#RRGGBBAA, constant:name, an object with space and components, or none to remove the fill."),
              optional("opacity", Kind::any, "The opacity of the fill layer, 0 to 1. A number or an equation."),
              shared},
             standardBinding(handleSetFill)),
        tool("set_gradient", false,
             "Gives the fill or the stroke of layers a gradient. Changes the generator of that material layer to a "
             "gradient generator and keeps its masking. Points are in the unit box of the layer: 0,0 is the top left "
             "and 1,1 is the bottom right. For cellular gradients and free vertices, use update_nodes.",
             {docParameter(), ids,
              optional("target", Kind::string,
                       "The material layer to change. The default is fill. For stroke, the material must have a "
                       "stroke: call set_stroke first.",
                       {"fill", "stroke"}),
              optional("type", Kind::string, "The default is linear.", {"linear", "radial", "angular", "contour"}),
              requiredArray("stops", Kind::object, "Two or more objects with offset (0 to 1) and color."),
              optional("angle", Kind::number,
                       "Linear only. Degrees: 0 goes left to right, and 90 goes top to bottom. The default is 90. Not "
                       "with from and to."),
              optional("from", Kind::object, "Linear only. The start point { x, y }. Give to also."),
              optional("to", Kind::object, "Linear only. The end point { x, y }."),
              optional("center", Kind::object, "Radial and angular only. The center { x, y }. The default is 0.5, 0.5."),
              optional("radius", Kind::number, "Radial only. The radius as a part of the box. The default is 0.5."),
              optional("interpolation", Kind::string, "The default is Linear.",
                       {"Nearest", "Linear", "Cosine", "Hermite3", "Hermite5", "CatmullRom", "Voronoi", "Sibson",
                        "Shepard", "Gaussian", "Blobs"}),
              shared},
             standardBinding(handleSetGradient)),
        tool("set_stroke", false,
             "Gives layers a stroke. Changes the stroke layer of the material, or adds the stroke preset of the app "
             "(gray, 2 points, outside) with the given values. The stroke layer is the first visible material layer "
             "with a color or gradient generator, the masking type Outset, Inset or Stroke, no blur and no offset. "
             "For a gradient stroke, call set_gradient with target stroke after.",
             {docParameter(), ids,
              optional("color", Kind::any,
                       "#RRGGBBAA, constant:name, an object with space and components, or none to remove the stroke."),
              optional("width", Kind::any, "The thickness. A number or an equation."),
              optional("position", Kind::string, "outside is the masking type Outset, inside is Inset, and center is Stroke.",
                       {"outside", "inside", "center"}),
              optional("opacity", Kind::any, "The opacity of the stroke layer, 0 to 1. A number or an equation."),
              shared},
             standardBinding(handleSetStroke)),
        tool("add_effect", false,
             "Adds an effect preset of the app to the material of layers: dropShadow and outerGlow go to the bottom "
             "of the material, and innerShadow and innerHighlight go to the top. Effects stack, so each call adds "
             "one. Change or delete one with update_nodes or delete_nodes and the material layer id of the answer.",
             {docParameter(), ids,
              required("effect", Kind::string, "The preset.", {"dropShadow", "innerShadow", "outerGlow", "innerHighlight"}),
              optional("color", Kind::any, "#RRGGBBAA, constant:name, or an object with space and components."),
              optional("offset", Kind::object, "{ x, y } in points. Numbers or equations."),
              optional("blur", Kind::any, "A number or an equation."),
              optional("thickness", Kind::any, "A number or an equation."),
              optional("opacity", Kind::any, "0 to 1. A number or an equation."), shared},
             standardBinding(handleAddEffect)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
