// The shapes group: a painted shape or a text layer in one call.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/mcp/GradientDescription.hpp"
#include "TarvoCLI/mcp/LeadingCharacters.hpp"
#include "TarvoCLI/mcp/PaintLayers.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ShapeFrame.hpp"
#include "TarvoCLI/mcp/WriteEdit.hpp"
#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <cctype>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

// Pairs the name an agent gives with the node type it becomes.
struct ShapeKind {
    std::string_view shape;
    std::string_view type;
};

// Ellipse and superellipse share one node type; an ellipse simply never gets an exponent, because
// the member rules refuse it. The names must match the allowed values of the shape parameter in
// shapeTools, or a listed shape ends in the "cannot be" error.
constexpr ShapeKind shapeKinds[] = {
    {"rectangle", "rectangleShape"}, {"ellipse", "superellipseShape"}, {"superellipse", "superellipseShape"},
    {"polygon", "polygonShape"},     {"star", "starShape"},            {"path", "pathShape"},
};

// An argument that fits only some shapes, with those shapes in the order the error message lists
// them.
struct MemberRule {
    std::string_view member;
    std::vector<std::string> shapes;
};

// A new shape-specific argument needs a row here, a place in the loop of handleAddShape that
// copies members into the node, and an entry in the tool's parameter table. Without the row it
// would be accepted for every shape.
[[nodiscard]] const std::vector<MemberRule>& memberRules()
{
    static const std::vector<MemberRule> rules{
        {"cornerRadius", {"rectangle", "polygon", "star"}},
        {"cornerExponent", {"rectangle"}},
        {"points", {"polygon", "star"}},
        {"exponent", {"superellipse"}},
        {"path", {"path"}},
    };
    return rules;
}

// Changes the first byte only: "star" becomes "Star", and an empty text stays empty. The cast to
// unsigned char is needed because toupper is undefined for negative values, which bytes outside
// ASCII can be.
[[nodiscard]] std::string capitalised(std::string text)
{
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Wraps the shape in a vector group, since the material belongs to the group and not to the shape.
// The ids "group" and "child" are labels, and insertShapeGroup looks "child" up to return the real
// id of the shape.
[[nodiscard]] JSONObject groupJSON(const std::string& name, const std::optional<std::string>& materialID, JSONObject shape)
{
    shape["id"] = JSONValue("child");
    JSONObject group;
    group["type"] = JSONValue("vectorGroup");
    group["id"] = JSONValue("group");
    group["name"] = JSONValue(name);
    // Without a material id the key is left out, and the material comes from resolvePaintTargets
    // after the insertion.
    if (materialID) group["materialKey"] = JSONValue(*materialID);
    group["layers"] = JSONValue(JSONArray{JSONValue(std::move(shape))});
    return group;
}

// Checks and parses most arguments first and opens the transaction only then, so a wrong
// combination fails before any edit begins. Inside the transaction the group is inserted, its
// material is found, and fill, gradient and stroke are painted on that material.
JSONValue handleAddShape(const ToolArguments& arguments, SessionStore& store)
{
    const JSONObject& values = arguments.values;
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::string shape = ToolArguments::requireString("shape", values);
    const ShapeKind* kind = nullptr;
    for (const ShapeKind& candidate : shapeKinds) {
        if (candidate.shape == shape) kind = &candidate;
    }
    if (kind == nullptr) throw invalidArgumentsError("shape cannot be " + shape);
    // The same name goes to the group and the shape; for the shape "star" without a name, both are
    // called "Star".
    const std::string name = ToolArguments::optionalString("name", values).value_or(capitalised(shape));
    JSONObject node;
    node["type"] = JSONValue(std::string(kind->type));
    node["name"] = JSONValue(name);
    node["transform"] = JSONValue(frameTransform(values));
    // An argument that does not fit is refused, not ignored: points with a rectangle throws and
    // names polygon and star as the shapes it is for.
    for (const MemberRule& rule : memberRules()) {
        if (values.value(rule.member) != nullptr &&
            std::find(rule.shapes.begin(), rule.shapes.end(), shape) == rule.shapes.end()) {
            throw invalidArgumentsError(std::string(rule.member) + " is not for the shape " + shape + ". It is for: " + joinedTexts(rule.shapes));
        }
    }
    if (shape == "path" && values.value("path") == nullptr) throw invalidArgumentsError("The shape path needs the parameter path");
    if (const JSONValue* radius = values.value("cornerRadius")) {
        // A rectangle has one radius per corner, so a cornerRadius of 8 is written four times.
        // Polygon and star keep it as a single member.
        if (shape == "rectangle") {
            for (const char* corner : {"topLeftRadius", "topRightRadius", "bottomLeftRadius", "bottomRightRadius"}) {
                node[corner] = *radius;
            }
        } else {
            node["cornerRadius"] = *radius;
        }
    }
    // Copied without a look at the shape, because the member rules above have already refused
    // whatever does not belong to it. The node members have the same names as the arguments.
    for (const char* member : {"cornerExponent", "points", "exponent", "path"}) {
        if (const JSONValue* value = values.value(member)) node[member] = *value;
    }
    const std::optional<std::string> materialID = ToolArguments::optionalString("materialId", values);
    // An existing material may be used by other groups, so painting arguments beside it are
    // refused and its paint stays as it is.
    if (materialID) {
        for (const char* member : {"fill", "gradient", "stroke"}) {
            if (values.value(member) != nullptr) throw invalidArgumentsError(std::string("Give materialId, or ") + member + ", not the two");
        }
    }
    if (values.value("fill") != nullptr && values.value("gradient") != nullptr) {
        throw invalidArgumentsError("Give fill, or gradient, not the two");
    }
    std::optional<GradientDescription> gradient;
    if (const JSONValue* given = values.value("gradient"); given != nullptr && given->objectValue() != nullptr) {
        gradient = parseGradient(*given->objectValue(), "gradient");
        // parseGradient also accepts a stroke target, but here the gradient takes the place of the
        // fill and stroke has its own argument.
        if (gradient->kind == LayerKind::stroke) {
            throw invalidArgumentsError("gradient.target is not for add_shape. The gradient is the fill");
        }
    }
    std::optional<StrokePaint> stroke;
    if (const JSONValue* given = values.value("stroke"); given != nullptr && given->objectValue() != nullptr) {
        stroke = parseStrokePaint(*given->objectValue(), "stroke");
    }
    std::optional<JSONValue> fill;
    // At most one of fill and gradient is ever set. With a gradient or a material to use again,
    // fill stays empty; otherwise it is the given value, or grey when none is given, so that a new
    // shape is visible.
    if (!gradient && !materialID) {
        const JSONValue* given = values.value("fill");
        fill = given != nullptr ? *given : JSONValue("#808080FF");
    }
    // Both are declared outside the transaction because the edit fills them and the answer reads
    // them afterwards.
    PaintResult result;
    std::string shapeID;
    runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        if (materialID) {
            const JSON::NodeIndex::Entry* entry = edit->index().find(*materialID);
            // The id must name a material and not just any node; another type gets the same
            // unknownNode error as a missing id.
            if (entry == nullptr || entry->type != "material") {
                throw ToolError(ToolError::Code::unknownNode, "No material has the id " + *materialID);
            }
        }
        const std::string parent = ToolArguments::requireString("parent", values);
        const DocumentEdit::List layers = shapeParentLayers(*edit, parent);
        const ShapeGroupIDs inserted = decodeFailureAsInvalidNode(
            "shape", [&] { return insertShapeGroup(*edit, groupJSON(name, materialID, node), layers); });
        shapeID = inserted.shapeID;
        // Works on the group just inserted and gives the material to paint. The call is made for a
        // reused material too, where no paint follows and only the result for the answer is
        // needed.
        const std::vector<PaintTarget> targets = resolvePaintTargets(*edit, {inserted.groupID}, "change", result);
        const std::string& material = targets.front().materialID;
        if (fill) paintFill(*edit, {*fill, std::nullopt}, material, result);
        if (gradient) {
            decodeFailureAsInvalidNode("stops", [&] { applyGradient(*edit, LayerKind::fill, gradient->content, material, result); });
        }
        // A stroke with the color none is skipped, as a new shape has no stroke to take away. A
        // stroke without any color is still painted.
        if (stroke && !(stroke->color && isNone(*stroke->color))) paintStroke(*edit, *stroke, material, result);
    });
    JSONObject answer = paintAnswer(*session, result);
    // paintAnswer knows nothing of the shape, so its id is added here for later calls to
    // update_nodes.
    answer["shapeId"] = JSONValue(shapeID);
    return JSONValue(std::move(answer));
}

// Follows the same path as handleAddShape, with a textShape as the child and a color that always
// paints a new material; there is no way to pass a material, gradient or stroke.
JSONValue handleAddText(const ToolArguments& arguments, SessionStore& store)
{
    const JSONObject& values = arguments.values;
    const std::shared_ptr<DocumentSession> session = store.documentSession(arguments, "doc");
    const std::string text = ToolArguments::requireString("text", values);
    // Without a name, the start of the text serves as one, cut by leadingCharacters with a limit
    // of 40.
    const std::string name = ToolArguments::optionalString("name", values).value_or(leadingCharacters(text, 40));
    JSONObject node;
    node["type"] = JSONValue("textShape");
    node["name"] = JSONValue(name);
    node["transform"] = JSONValue(frameTransform(values));
    node["text"] = JSONValue(text);
    // Members not given are left out of the node, so their defaults come from the textShape type
    // and not from this code.
    for (const char* member : {"font", "size", "alignment", "padding"}) {
        if (const JSONValue* value = values.value(member)) node[member] = *value;
    }
    if (const std::optional<std::string> vertical = ToolArguments::optionalString("verticalAlignment", values)) {
        // The node spells this value with a capital, unlike the argument: "middle" becomes
        // "Middle". The alignment member above is passed on as it is.
        node["verticalAlignment"] = JSONValue(capitalised(*vertical));
    }
    const JSONValue* given = values.value("color");
    const JSONValue color = given != nullptr ? *given : JSONValue("#000000FF");
    // A reference such as "constant:accent" is left off the node and reaches only the material.
    // Any other color is set on both, the node here and the material through paintFill below.
    if (!(color.stringValue() != nullptr && color.stringValue()->starts_with("constant:"))) node["color"] = color;
    PaintResult result;
    std::string shapeID;
    runEditTransaction(*session, [&](const std::shared_ptr<DocumentEdit>& edit) {
        const std::string parent = ToolArguments::requireString("parent", values);
        const DocumentEdit::List layers = shapeParentLayers(*edit, parent);
        const ShapeGroupIDs inserted = decodeFailureAsInvalidNode(
            "shape", [&] { return insertShapeGroup(*edit, groupJSON(name, std::nullopt, node), layers); });
        shapeID = inserted.shapeID;
        const std::vector<PaintTarget> targets = resolvePaintTargets(*edit, {inserted.groupID}, "change", result);
        // The group was inserted without a material key, so this paints the material that
        // resolvePaintTargets gave for it.
        paintFill(*edit, {color, std::nullopt}, targets.front().materialID, result);
    });
    JSONObject answer = paintAnswer(*session, result);
    answer["shapeId"] = JSONValue(shapeID);
    return JSONValue(std::move(answer));
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and pointers into it.
const std::vector<ToolDefinition>& shapeTools()
{
    using namespace ToolTable;
    // The parent and frame parameters are made once and put into both tools, so a change of their
    // text shows in add_shape and add_text alike.
    static const ToolParameter parent = required("parent", Kind::string, "The id of a page, a group or a mask group.");
    static const ToolParameter frame =
        required("frame", Kind::object,
                 "{ x, y, width, height } in the coordinates of the parent. Numbers or equations. It becomes "
                 "transform.translate and transform.scale of the shape.");
    // The defaults named in these descriptions are what agents rely on. Those for fill, color and
    // name are set in the handlers above and have to be changed in both places.
    static const std::vector<ToolDefinition> tools{
        tool("add_shape", false,
             "Makes a painted shape in one call: a vector group, a material and the shape. With materialId, it uses "
             "that material and makes no new one. Returns the ids of the vector group, the shape, the material and "
             "the material layers, for update_nodes.",
             {docParameter(), parent,
              required("shape", Kind::string, "ellipse is a superellipse with the default exponent.",
                       {"ellipse", "path", "polygon", "rectangle", "star", "superellipse"}),
              frame, optional("name", Kind::string, "The name of the vector group and the shape."),
              optional("cornerRadius", Kind::any,
                       "rectangle (all four corners), polygon and star. A number or an equation."),
              optional("cornerExponent", Kind::any,
                       "rectangle. The curvature of the four corners: the exponent of the superellipse quadrant each "
                       "corner draws inside the box of its radius. 2 is a circular arc and the default, 1 a chamfer, 5 "
                       "the continuous corner of iOS. A number or an equation."),
              optional("points", Kind::any, "polygon and star. A number or an equation."),
              optional("exponent", Kind::any, "superellipse. A number or an equation."),
              optional("path", Kind::string,
                       "path only, and necessary for it. The path string of a pathShape, with coordinates in the unit "
                       "box of the frame. See describe_type pathShape."),
              optional("fill", Kind::any,
                       "#RRGGBBAA, constant:name, an object with space and components, or none. The default is "
                       "#808080FF. Not with gradient."),
              optional("gradient", Kind::object,
                       "A gradient fill, with the members of set_gradient: type, stops, angle, from, to, center, "
                       "radius, interpolation."),
              optional("stroke", Kind::object, "{ color, width, position }, and opacity, as in set_stroke."),
              optional("materialId", Kind::string, "A material to use again. Not with fill, gradient and stroke.")},
             standardBinding(handleAddShape)),
        tool("add_text", false,
             "Makes a text layer in one call: a vector group, a material with the color, and a textShape. Change the "
             "text later with update_nodes on the shape id: text, runs, font, size, alignment, padding, "
             "verticalAlignment. See describe_type textShape.",
             {docParameter(), parent, frame, required("text", Kind::string, "The plain text. {name} inserts a constant."),
              optional("font", Kind::string,
                       "The PostScript name of the font. Bold and italic are fonts of their own, such as "
                       "Helvetica-Bold. The default is the system font."),
              optional("size", Kind::number, "The font size in points. The default is 16."),
              optional("color", Kind::any,
                       "#RRGGBBAA, constant:name, or an object with space and components. The default is #000000FF. "
                       "The material paints the text."),
              optional("alignment", Kind::string, "The default is natural.",
                       {"left", "center", "right", "justified", "natural"}),
              optional("verticalAlignment", Kind::string,
                       "Where the text sits between the top and bottom padding. The default is top.",
                       {"top", "middle", "bottom"}),
              optional("padding", Kind::object,
                       "{ left, top, right, bottom } between the box and the text. Numbers or equations; a side left "
                       "out is 0. Text that overflows draws into the padding, and the box clips it."),
              optional("name", Kind::string, "The name of the vector group and the shape. The default is the text.")},
             standardBinding(handleAddText)),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
