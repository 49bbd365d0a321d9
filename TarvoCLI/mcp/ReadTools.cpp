// The read group: the outline, one node, the search, the type description,
// the bounds and the evaluation of equations and colours.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <string>

namespace TarvoCLI::MCP {

namespace {

// The levels of children that get_node gives as full nodes when the call
// names none.
constexpr int defaultNodeDepth = 1;

} // namespace

const std::vector<ToolDefinition>& readTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("get_outline", true,
             "The compact tree of the document: id, type, name, hidden, material name, build group name and index "
             "path of each node. Start here, then call get_node for the nodes that matter.",
             {docParameter(),
              optional("section", Kind::string, "The part of the document. The default is all.",
                       {"pages", "materials", "buildGroups", "constants", "images", "all"}),
              optional("root", Kind::string,
                       "The id of a node. The outline then starts at this node, and section is ignored."),
              optional("depth", Kind::integer,
                       "The levels of children below each top node. The default has no limit. A large outline is "
                       "cut and marked truncated."),
              optional("bounds", Kind::boolean, "Adds the bounding box of each page layer.")}),
        tool("get_node", true,
             "The full JSON of one node. Properties that have their default value are left out. The id document "
             "gives the document itself.",
             {docParameter(),
              required("id", Kind::string,
                       "The id of the node, document, or a build task as <buildGroupId>/tasks/<index>."),
              optional("depth", Kind::integer,
                       "The levels of children that are full nodes. Below that, children are outline entries. The "
                       "default is " +
                           std::to_string(defaultNodeDepth) + "."),
              optional("verbose", Kind::boolean, "Includes the properties that have their default value."),
              optional("bounds", Kind::boolean, "Adds the bounding box of each page layer."),
              optional("path", Kind::string,
                       "Writes the full JSON to this file and returns the path only. Use it for a node that is too "
                       "large for one answer.")}),
        tool("find_nodes", true,
             "Searches the nodes of the document. All given filters must match. Returns outline entries.",
             {docParameter(),
              optional("name", Kind::string,
                       "A part of the name, with no difference between capital and small letters. With regex, a "
                       "regular expression."),
              optional("regex", Kind::boolean, "Reads name as a regular expression."),
              optional("type", Kind::string, "The JSON type of the node, such as textShape or material."),
              optional("materialId", Kind::string, "Vector groups that use this material."),
              optional("buildGroupId", Kind::string, "Pages and layers that export through this build group."),
              optional("usesConstant", Kind::string,
                       "Nodes with an equation, a color or a text that refers to the constant with this name.")}),
        tool("describe_type", true,
             "The JSON shape of a type: properties, kinds, enum values, defaults, the parents that take it, and one "
             "example. With no type, lists all types by family. Call it before the first write of a type.",
             {optional("type", Kind::string, "The JSON type, such as rectangleShape.")}),
        tool("get_bounds", true,
             "The bounding box of each page layer in page coordinates, with all transforms applied. Needs a GPU.",
             {docParameter(), requiredArray("ids", Kind::string, "The ids of page layers.")}),
        tool("evaluate", true,
             "Computes expressions and colors against the constants and the size of the document. Use it to check "
             "an equation before a write.",
             {docParameter(),
              optionalArray("expressions", Kind::any, "Numbers, or equations as strings, such as \"margin * 2\"."),
              optionalArray("colors", Kind::any,
                            "Colors as #RRGGBBAA, constant:name, or an object with space and components.")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
