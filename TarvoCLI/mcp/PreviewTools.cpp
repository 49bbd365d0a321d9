// The preview group: PNG images of a page or of page layers.
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <string>

namespace TarvoCLI::MCP {

namespace {

constexpr int maximumPreviewLayers = 8;
constexpr int defaultPreviewDimension = 1024;
constexpr int largestPreviewDimension = 2048;

} // namespace

const std::vector<ToolDefinition>& previewTools()
{
    using namespace ToolTable;
    static const std::vector<ToolDefinition> tools{
        tool("render_preview", true,
             "Renders a page or layers to PNG images (sRGB, 8 bit) so that you can look at the document in memory. "
             "The images are at 1x, or smaller when the longest side is more than maxDimension. The answer has the "
             "pixel size and the scale of each image, then the images. Needs a GPU.",
             {docParameter(),
              requiredArray("ids", Kind::string,
                            "The id of one page, or the ids of 1 to " + std::to_string(maximumPreviewLayers) +
                                " page layers. Each id gives one image."),
              optional("maxDimension", Kind::integer,
                       "The longest side of an image in pixels. The default is " +
                           std::to_string(defaultPreviewDimension) + ", and the limit is " +
                           std::to_string(largestPreviewDimension) + "."),
              optional("cropToDocument", Kind::boolean,
                       "True: the image is the document box. False: the image is the box of the content, with its "
                       "effects. The default is true for a page and false for layers."),
              optional("forceVisible", Kind::boolean,
                       "Renders the hidden layers below the page or the layer as visible. A layer that an id names "
                       "renders also when it is hidden."),
              optional("path", Kind::string, "Also writes the PNG to this file. Only with one id.")}),
    };
    return tools;
}

} // namespace TarvoCLI::MCP
