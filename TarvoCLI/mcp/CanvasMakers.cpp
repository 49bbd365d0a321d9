// The canvases this program makes for its document sessions.
#include "TarvoCLI/mcp/BoundsCanvas.hpp"
#include "TarvoCLI/mcp/PreviewCanvas.hpp"
#include "TarvoCLI/mcp/SessionCanvases.hpp"

namespace TarvoCLI::MCP {

// Nothing is made here; each lambda makes its canvas when called, and errors such as noDevice
// reach that caller. The explicit return types turn the concrete canvas pointers into the session
// interfaces that the makers promise.
CanvasMakers programCanvasMakers()
{
    CanvasMakers makers;
    makers.bounds = [](const std::shared_ptr<TarvoCoreDataDocument>& document,
                       const std::optional<std::filesystem::path>& url) -> std::shared_ptr<SessionBoundsCanvas> {
        return BoundsCanvas::make(document, url);
    };
    makers.preview = [](const std::shared_ptr<TarvoCoreDataDocument>& document,
                        const std::optional<std::filesystem::path>& url) -> std::shared_ptr<SessionPreviewCanvas> {
        return PreviewCanvas::make(document, url);
    };
    return makers;
}

} // namespace TarvoCLI::MCP
