/*
 * Turns the frame argument of a tool call into a layer transform, and puts a new vector group into
 * a parent's layers. A tool first builds its node with frameTransform, then gets the target list
 * from shapeParentLayers, and hands both to insertShapeGroup within one DocumentEdit.
 */
#include "TarvoCLI/mcp/ShapeFrame.hpp"

#include "TarvoCLI/mcp/ToolFailures.hpp"
#include "TarvoCLI/mcp/PaintTargets.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONObject;
using JSON::JSONValue;

} // namespace

// The shape lives in a unit box, so size becomes scale: x 10, y 20, width 100, height 50 gives
// translate {10, 20} and scale {100, 50}. Values are copied as given, which keeps equations
// intact.
JSONObject frameTransform(const JSONObject& arguments)
{
    const JSONValue* value = arguments.value("frame");
    const JSONObject* frame = value != nullptr ? value->objectValue() : nullptr;
    if (frame == nullptr) throw invalidArgumentsError("The parameter frame is necessary");
    static const char* const names[] = {"x", "y", "width", "height"};
    for (const JSONObject::Entry& entry : frame->entries()) {
        bool known = false;
        for (const char* name : names) known = known || entry.key == name;
        if (!known) throw invalidArgumentsError("frame has no member with the name " + entry.key + ". Its members: x, y, width, height");
    }
    for (const char* name : names) {
        if (frame->value(name) == nullptr) throw invalidArgumentsError(std::string("frame needs the member ") + name);
    }
    for (const char* name : {"width", "height"}) {
        const JSONValue* size = frame->value(name);
        // Only plain numbers can be judged here; an equation passes unchecked. The negated
        // comparison refuses NaN as well as 0 and negative sizes.
        if (size->kind() == JSONValue::Kind::number && !(*size->numberValue() > 0)) {
            throw invalidArgumentsError(std::string("frame.") + name + " must be more than 0");
        }
    }
    JSONObject translate;
    translate["x"] = *frame->value("x");
    translate["y"] = *frame->value("y");
    JSONObject scale;
    scale["x"] = *frame->value("width");
    scale["y"] = *frame->value("height");
    JSONObject transform;
    transform["translate"] = JSONValue(std::move(translate));
    transform["scale"] = JSONValue(std::move(scale));
    return transform;
}

// The ids in the given JSON are labels, which the decoder maps to the ids it assigned. The shape
// must carry the label "child"; without it, shapeID is the group's own id.
ShapeGroupIDs insertShapeGroup(DocumentEdit& edit, const JSONObject& group, const DocumentEdit::List& layers)
{
    const auto decoder = editDecoder(edit, false);
    const auto layer = decoder->decode(JSONValue(group), "TarvoCoreDataPageLayer");
    const std::map<std::string, std::string> labels = decoder->assignedIDs();
    const std::string groupID = edit.insert({layer}, layers, std::nullopt).front();
    const auto child = labels.find("child");
    return {groupID, child != labels.end() ? child->second : groupID};
}

DocumentEdit::List shapeParentLayers(DocumentEdit& edit, const std::string& parent)
{
    const JSON::NodeIndex::Entry* entry = edit.index().find(parent);
    // An id that is not in the index is not refused here but goes on to edit.list.
    if (entry != nullptr && entry->type == "vectorGroup") {
        throw ToolError(ToolError::Code::invalidParent,
                        parent + " is a vector group, which paints all its shapes with one material. Give a page, a "
                                 "group or a mask group, or put a shape in it with insert_nodes");
    }
    return edit.list(parent, "layers", true);
}

} // namespace TarvoCLI::MCP
