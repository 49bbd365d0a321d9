/*
 * Checks a gradient description and builds the generator's JSON from it. parseGradient settles the
 * type, target and interpolation first, then turns the stops into vertices, and then lets the type
 * decide which of the line and circle members may appear. Those members become a scratch
 * transform, which storedTransform passes through the document decoder and encoder to get the form
 * a stored generator has. The target does not enter the content; it only picks the layer kind
 * returned beside it.
 */
#include "TarvoCLI/mcp/GradientDescription.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/mcp/NodeReading.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCLI/presets/GradientDirection.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;
namespace Direction = Presets::GradientDirection;

// Maps the type an agent gives to the generator's topology: "linear" becomes "Axial". A new row
// needs a matching branch in parseGradient, whose last else treats what remains as a circle, and a
// change to the message that lists the types.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> gradientKinds{
    {{"linear", "Axial"}, {"radial", "Radial"}, {"angular", "Angular"}, {"contour", "Contour"}}};

// Reads the allowed names from the type table once, so they follow the enum without a second list
// here. If the table had no such enum the list would be empty and parseGradient would refuse each
// interpolation, the default too.
[[nodiscard]] const std::vector<std::string>& interpolationNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        if (const JSON::EnumEntry* entry = JSON::TypeTable::shared().enumNamed("ColorInterpolation")) {
            for (const JSON::EnumEntry::Case& item : entry->cases) result.push_back(item.name);
        }
        return result;
    }();
    return names;
}

// A member that is missing and one that is not a string both give the fallback.
[[nodiscard]] std::string textOr(const JSONObject& object, std::string_view name, std::string fallback)
{
    const JSONValue* value = object.value(name);
    return value != nullptr && value->stringValue() != nullptr ? *value->stringValue() : std::move(fallback);
}

// The scratch transform as a new generator stores it, defaults left out.
[[nodiscard]] JSONObject storedTransform(const JSONObject& transform)
{
    // The transform is set on a throwaway generator layer, decoded and encoded again. An encoding
    // without a contentTransform gives an empty object, which is a valid result. The type member
    // is taken out at the end, so only the transform's own values remain.
    JSONObject scratch;
    scratch["type"] = JSONValue("gradientGenerator");
    scratch["contentTransform"] = JSONValue(transform);
    auto decoder = JSON::DocumentDecoder::init(JSON::TypeTable::shared(), {});
    const auto layer = decoder->decode(JSONValue(std::move(scratch)), "TarvoCoreDataMaterialLayer");
    auto encoder = JSON::DocumentEncoder::init(JSON::TypeTable::shared());
    const JSONValue encoded = encoder->encode(*layer, {});
    const JSONObject* fields = encoded.objectValue();
    const JSONValue* stored = fields != nullptr ? fields->value("contentTransform") : nullptr;
    JSONObject result = stored != nullptr && stored->objectValue() != nullptr ? *stored->objectValue() : JSONObject();
    result.setValue(std::nullopt, "type");
    return result;
}

} // namespace

// None means only that the member is absent; a malformed one throws. Callers can therefore use
// value_or for a default without hiding a bad value.
std::optional<GradientPoint> parsePoint(const JSONValue* value, const std::string& name)
{
    if (value == nullptr) return std::nullopt;
    const JSONObject* object = value->objectValue();
    const JSONValue* x = object != nullptr ? object->value("x") : nullptr;
    const JSONValue* y = object != nullptr ? object->value("y") : nullptr;
    // The null test comes first because size() needs the object. Exactly two members, with x and y
    // both present, leaves no room for a third. After this test both numbers can be dereferenced.
    if (object == nullptr || object->size() != 2 || x == nullptr || y == nullptr || !x->numberValue() ||
        !y->numberValue() || x->kind() != JSONValue::Kind::number || y->kind() != JSONValue::Kind::number) {
        throw invalidArgumentsError(name + " must be { x, y } with numbers");
    }
    return GradientPoint{*x->numberValue(), *y->numberValue()};
}

// The offset becomes the vertex's x and no y is written: {offset: 0.25, color: c} gives {position:
// {x: 0.25}, color: c}. The index and prefix serve only the message, as in "gradient.stops[1]".
JSONObject parseGradientStop(std::size_t index, const JSONValue& stop, const std::string& prefix)
{
    const JSONObject* object = stop.objectValue();
    const JSONValue* offset = object != nullptr ? object->value("offset") : nullptr;
    const JSONValue* color = object != nullptr ? object->value("color") : nullptr;
    // The order matters: the kind is tested before numberValue is dereferenced, and a color that
    // is present proves that object is not null when size() is called.
    const bool valid = offset != nullptr && offset->kind() == JSONValue::Kind::number && *offset->numberValue() >= 0 &&
                       *offset->numberValue() <= 1 && color != nullptr && object->size() == 2;
    if (!valid) {
        throw invalidArgumentsError(prefix + "stops[" + std::to_string(index) +
                      "] must have offset (0 to 1) and color, and no other member");
    }
    JSONObject position;
    position["x"] = *offset;
    JSONObject vertex;
    vertex["position"] = JSONValue(std::move(position));
    vertex["color"] = *color;
    return vertex;
}

GradientDescription parseGradient(const JSONObject& object, const std::string& label)
{
    const std::string prefix = label.empty() ? "" : label + ".";
    static const std::vector<std::string> members{"target", "type", "stops", "angle", "from",
                                                  "to", "center", "radius", "interpolation"};
    // With an empty label the object is the tool's whole argument list, which may hold members
    // that are not the gradient's, so unknown names are refused only for a nested gradient.
    if (!label.empty()) {
        for (const JSONObject::Entry& entry : object.entries()) {
            if (std::find(members.begin(), members.end(), entry.key) == members.end()) {
                throw invalidArgumentsError(prefix + entry.key + " is not a member of a gradient. Its members: " + joinedTexts(members));
            }
        }
    }
    const std::string type = textOr(object, "type", "linear");
    std::string_view topology;
    for (const auto& [name, kind] : gradientKinds) {
        if (name == type) topology = kind;
    }
    // The topology is still empty only when no row matched the type.
    if (topology.empty()) throw invalidArgumentsError(prefix + "type cannot be " + type + ". Allowed values: linear, radial, angular, contour");
    const std::string target = textOr(object, "target", "fill");
    if (target != "fill" && target != "stroke") {
        throw invalidArgumentsError(prefix + "target cannot be " + target + ". Allowed values: fill, stroke");
    }
    const std::string interpolation = textOr(object, "interpolation", "Linear");
    const std::vector<std::string>& names = interpolationNames();
    if (std::find(names.begin(), names.end(), interpolation) == names.end()) {
        throw invalidArgumentsError(prefix + "interpolation cannot be " + interpolation + ". Allowed values: " + joinedTexts(names));
    }
    const JSONValue* stops = object.value("stops");
    if (stops == nullptr || stops->arrayValue() == nullptr || stops->arrayValue()->size() < 2) {
        throw invalidArgumentsError(prefix + "stops needs two stops or more");
    }
    JSONArray vertices;
    for (std::size_t i = 0; i < stops->arrayValue()->size(); ++i) {
        vertices.emplace_back(parseGradientStop(i, (*stops->arrayValue())[i], prefix));
    }
    // The members that were given are gathered in a fixed order, so with several out of place the
    // message names the same one each time.
    std::vector<std::string> lineMembers;
    for (const char* name : {"angle", "from", "to"}) {
        if (object.value(name) != nullptr) lineMembers.emplace_back(name);
    }
    std::vector<std::string> circleMembers;
    for (const char* name : {"center", "radius"}) {
        if (object.value(name) != nullptr) circleMembers.emplace_back(name);
    }
    JSONObject transform;
    if (type == "linear") {
        if (!circleMembers.empty()) throw invalidArgumentsError(prefix + circleMembers.front() + " is not for a linear gradient");
        const bool hasFrom = object.value("from") != nullptr;
        const bool hasTo = object.value("to") != nullptr;
        // Without from and to, the angle sets the line. A missing angle, or one that is not a
        // number, counts as 90 degrees.
        if (!hasFrom && !hasTo) {
            const JSONValue* angle = object.value("angle");
            const double degrees = angle != nullptr && angle->kind() == JSONValue::Kind::number ? *angle->numberValue() : 90;
            const Direction::Line line = Direction::points(degrees);
            Direction::applyLine({line.startX, line.startY}, {line.endX, line.endY}, transform);
        } else {
            if (object.value("angle") != nullptr) {
                throw invalidArgumentsError("Give " + prefix + "angle, or " + prefix + "from and " + prefix + "to, not the two");
            }
            const std::optional<GradientPoint> from = parsePoint(object.value("from"), prefix + "from");
            const std::optional<GradientPoint> to = parsePoint(object.value("to"), prefix + "to");
            // Reached with at least one of the two given, so an empty result here means that the
            // other is missing. A malformed point has already thrown in parsePoint.
            if (!from || !to) throw invalidArgumentsError(prefix + "from and " + prefix + "to go together");
            // Two equal points have no direction and no length, so no line can be laid through
            // them.
            if (*from == *to) throw invalidArgumentsError(prefix + "from and " + prefix + "to are the same point");
            Direction::applyLine({from->x, from->y}, {to->x, to->y}, transform);
        }
    } else if (type == "contour") {
        // A contour gradient takes neither a line nor a circle, so the transform stays empty.
        std::vector<std::string> present = lineMembers;
        present.insert(present.end(), circleMembers.begin(), circleMembers.end());
        if (!present.empty()) throw invalidArgumentsError(prefix + present.front() + " is not for a contour gradient");
    } else {
        // Radial and angular gradients share this branch because both have a center. An angular
        // one may not give a radius and keeps the 0.5 set below.
        if (!lineMembers.empty()) throw invalidArgumentsError(prefix + lineMembers.front() + " is for a linear gradient only");
        if (type == "angular" && object.value("radius") != nullptr) {
            throw invalidArgumentsError(prefix + "radius is for a radial gradient only");
        }
        // With the defaults, the circle around (0.5, 0.5) with radius 0.5 just touches the sides
        // of the unit box.
        const GradientPoint centre = parsePoint(object.value("center"), prefix + "center").value_or(GradientPoint{0.5, 0.5});
        double radius = 0.5;
        const JSONValue* given = object.value("radius");
        if (given != nullptr && given->kind() == JSONValue::Kind::number) {
            radius = *given->numberValue();
            // The negated test refuses NaN as well as zero and negative numbers.
            if (!(radius > 0)) throw invalidArgumentsError(prefix + "radius must be more than 0");
        }
        Direction::applyRadial({centre.x, centre.y}, radius, transform);
    }
    JSONObject content;
    content["type"] = JSONValue("gradientGenerator");
    content["topology"] = JSONValue(std::string(topology));
    content["interpolation"] = JSONValue(interpolation);
    // Both axes are set, since each call writes one member of the nested tiling object.
    setJSONValueAtPath(JSONValue("ClampToEdge"), content, {"tiling", "x"});
    setJSONValueAtPath(JSONValue("ClampToEdge"), content, {"tiling", "y"});
    content["contentTransform"] = JSONValue(storedTransform(transform));
    content["vertices"] = JSONValue(std::move(vertices));
    return {target == "stroke" ? LayerKind::stroke : LayerKind::fill, std::move(content)};
}

} // namespace TarvoCLI::MCP
