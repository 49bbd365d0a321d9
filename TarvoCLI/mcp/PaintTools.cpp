// The paint group: fills, gradients, strokes and effects of the materials
// that paint vector groups.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& paintTools()
{
    using namespace ToolTable;
    static const ToolParameter ids =
        requiredArray("ids", Kind::string,
                      "The ids of vector groups, or of shapes. A shape with no vector group above it gets a new one.");
    static const ToolParameter shared =
        optional("shared", Kind::string,
                 "What to do when other layers use the same material: change it for all, or detach (copy the "
                 "material for these layers first). With no value, the tool fails and names the other layers.",
                 {"change", "detach"});
    static const std::vector<ToolDefinition> tools{
        tool("set_fill", false,
             "Gives layers a fill of one color. Changes the fill layer of the material to a color generator, or adds "
             "one. The fill layer is the first visible material layer with a color or gradient generator and the "
             "masking type Fill. Returns the ids of the material and of the material layers, for update_nodes.",
             {docParameter(), ids,
              required("color", Kind::any,
                       "#RRGGBBAA, constant:name, an object with space and components, or none to remove the fill."),
              optional("opacity", Kind::any, "The opacity of the fill layer, 0 to 1. A number or an equation."),
              shared}),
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
              shared}),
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
              shared}),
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
              optional("opacity", Kind::any, "0 to 1. A number or an equation."), shared}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
