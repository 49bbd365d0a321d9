// The shapes group: a painted shape or a text layer in one call.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& shapeTools()
{
    using namespace ToolTable;
    static const ToolParameter parent = required("parent", Kind::string, "The id of a page, a group or a mask group.");
    static const ToolParameter frame =
        required("frame", Kind::object,
                 "{ x, y, width, height } in the coordinates of the parent. Numbers or equations. It becomes "
                 "transform.translate and transform.scale of the shape.");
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
              optional("materialId", Kind::string, "A material to use again. Not with fill, gradient and stroke.")}),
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
              optional("name", Kind::string, "The name of the vector group and the shape. The default is the text.")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
