/*
 * Describes a tool's parameters as a JSON Schema object and holds the parameters that many tools
 * share. The schema tells the client in advance the main rules that checkArguments applies to a
 * call, so the two need to change together.
 */
#include "TarvoCLI/mcp/ToolSchema.hpp"

namespace TarvoCLI::MCP {

using JSON::JSONArray;
using JSON::JSONObject;
using JSON::JSONValue;

JSONValue ToolDefinition::inputSchema() const
{
    JSONObject properties;
    JSONArray required;
    for (const ToolParameter& parameter : parameters) {
        JSONObject property;
        // JSON Schema has no type named "any"; a property without "type" accepts each type of
        // value.
        if (parameter.kind != ToolParameter::Kind::any) {
            property.setValue(JSONValue(std::string(kindText(parameter.kind))), "type");
        }
        property.setValue(JSONValue(parameter.description), "description");
        if (!parameter.values.empty()) {
            JSONArray values;
            values.reserve(parameter.values.size());
            for (const std::string& value : parameter.values) values.emplace_back(value);
            property.setValue(JSONValue(std::move(values)), "enum");
        }
        // For items of the kind any, the object stays empty, which in JSON Schema allows items of
        // each type.
        if (parameter.items) {
            JSONObject items;
            if (*parameter.items != ToolParameter::Kind::any) {
                items.setValue(JSONValue(std::string(kindText(*parameter.items))), "type");
            }
            property.setValue(JSONValue(std::move(items)), "items");
        }
        properties.setValue(JSONValue(std::move(property)), parameter.name);
        // Names follow the order of the parameters. Without required ones the array is still
        // written, as an empty one.
        if (parameter.isRequired) required.emplace_back(parameter.name);
    }
    JSONObject schema;
    schema.setValue(JSONValue("object"), "type");
    schema.setValue(JSONValue(std::move(properties)), "properties");
    schema.setValue(JSONValue(std::move(required)), "required");
    // Matches checkArguments, which refuses an argument whose name is not declared.
    schema.setValue(JSONValue(false), "additionalProperties");
    return JSONValue(std::move(schema));
}

// A static inside the function is made at the first call, so tables built during static
// initialization in other source files can use it whatever their order.
const ToolParameter& docParameter()
{
    static const ToolParameter parameter{
        "doc", ToolParameter::Kind::string,
        "The document handle from open_document or create_document, such as doc1.", true, {}, std::nullopt};
    return parameter;
}

const ToolParameter& collectionParameter()
{
    static const ToolParameter parameter{
        "collection", ToolParameter::Kind::string,
        "The collection handle from open_collection or create_collection, such as col1.", true, {}, std::nullopt};
    return parameter;
}

} // namespace TarvoCLI::MCP
