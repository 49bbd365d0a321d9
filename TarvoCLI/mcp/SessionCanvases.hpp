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
// Failure contract: a maker throws what making its canvas throws (noDevice
// without a GPU); the session then keeps nothing and tries again next time.

#include "TarvoCore/api/TarvoCoreDataDocument.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace TarvoCLI::MCP {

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

} // namespace TarvoCLI::MCP
