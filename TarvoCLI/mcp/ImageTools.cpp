// The images group: image files into the image list, and layers that show
// an image file.
#include "TarvoCLI/mcp/ToolGroups.hpp"

namespace TarvoCLI::MCP {

const std::vector<ToolDefinition>& imageTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("import_image", false,
             "Reads an image file and adds it to the image list of the document. The bytes go into the document. "
             "PNG, JPEG, TGA and WebP stay as they are, and all other formats become PNG. Returns the id of the "
             "image, for the imageKey of an imageGenerator. An image that no imageGenerator refers to is not saved.",
             {docParameter(), required("path", Kind::string, "The path of the image file.")}),
        tool("add_image_layer", false,
             "Makes a layer that shows an image file. With embed true (the default), the image goes into the "
             "document, and a rectangle with an imageGenerator material shows it. With embed false, the layer is an "
             "imageInclude that refers to the file, with a path relative to the document when the document has a "
             "path.",
             {docParameter(), required("parent", Kind::string, "The id of a page, a group or a mask group."),
              required("path", Kind::string, "The path of the image file."),
              optional("frame", Kind::object, "{ x, y, width, height }. The default is 0, 0 and the pixel size of the image."),
              optional("embed", Kind::boolean, "The default is true."),
              optional("name", Kind::string, "The name of the layer. The default is the file name.")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
