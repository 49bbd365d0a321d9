#pragma once
// What a document session asks of the two canvases it makes on first use:
// the bounds canvas (layer bounds, component answers) and the preview
// canvas (rendered pages). The session keeps them and tells them lazily
// when its document or file changed; the canvases themselves, and the
// makers that build them (they need a GPU device), come from the canvas
// tools.
//
//   CanvasMakers makers{.bounds = [](const auto& document, const auto& url) { return makeBoundsCanvas(document, url); }};
//   store.setCanvasMakers(makers);                 // sessions made afterwards use them
//   auto& canvas = session.boundsCanvas();         // made now, or brought up to date
//
// A canvas answers through completions; the tool that waits for one hands
// the canvas a CanvasWait that frees the session store meanwhile:
//
//   CanvasWait wait = [&store](const std::function<void()>& work) { store.waitOutside(work); };
//   PreviewRender render = session.previewCanvas().render(request, wait);
//
// Failure contract: a maker throws what making its canvas throws (noDevice
// without a GPU); the session then keeps nothing and tries again next time.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCLI::MCP {

// Runs the blocking wait it is given, with whatever else may run meanwhile.
using CanvasWait = std::function<void(const std::function<void()>& work)>;

// What the preview tool asks for one image: the page or page layer at the
// index path (page index, then layer indices), the longest side allowed,
// whether the image is the document box, whether hidden layers render, and
// the document's size in points.
struct PreviewRequest {
    std::vector<std::int64_t> indexPath;
    std::int64_t maxDimension = 1024;
    bool cropToDocument = true;
    bool forceVisible = false;
    double documentWidth = 0;
    double documentHeight = 0;
};

// One preview: the PNG bytes, their pixel size, and the factor by which the
// image is smaller than its natural size (1 when it is not).
struct PreviewRender {
    std::string png;
    std::int64_t width = 0;
    std::int64_t height = 0;
    double scale = 1;
};

class SessionBoundsCanvas {
public:
    virtual ~SessionBoundsCanvas() = default;
    // The session's document or file changed since the canvas last saw them.
    virtual void update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                        const std::optional<std::filesystem::path>& url) = 0;
    // The included documents and images are read again from disk.
    virtual void reloadIncludedResources() = 0;
};

class SessionPreviewCanvas {
public:
    virtual ~SessionPreviewCanvas() = default;
    virtual void update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                        const std::optional<std::filesystem::path>& url) = 0;
    // Renders one image and waits for it through `wait`; throws ToolError
    // (renderFailed) when the renderer gives no image.
    [[nodiscard]] virtual PreviewRender render(const PreviewRequest& request, const CanvasWait& wait) = 0;
};

struct CanvasMakers {
    using BoundsMaker = std::function<std::shared_ptr<SessionBoundsCanvas>(
        const std::shared_ptr<TarvoCoreDataDocument>& document, const std::optional<std::filesystem::path>& url)>;
    using PreviewMaker = std::function<std::shared_ptr<SessionPreviewCanvas>(
        const std::shared_ptr<TarvoCoreDataDocument>& document, const std::optional<std::filesystem::path>& url)>;

    // Empty while this program carries no such canvas.
    BoundsMaker bounds;
    PreviewMaker preview;
};

// The makers of the canvases this program carries; every session store
// starts with them.
[[nodiscard]] CanvasMakers programCanvasMakers();

} // namespace TarvoCLI::MCP
