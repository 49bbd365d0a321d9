#pragma once
// The preview canvas of one open document: an offscreen canvas of the
// library that renders a page or a page layer, and the rule that keeps the
// PNG it gives at most maxDimension pixels on its longest side.
//
//   auto canvas = PreviewCanvas::make(document, url);            // noDevice without a GPU
//   PreviewRender render = canvas->render(request, wait);        // renderFailed without an image
//   canvas->update(changedDocument, url);
//
// With cropToDocument the image is the document box, fitted once. Without
// it the content box's natural size (effects included) is measured first,
// which draws nothing: when it is larger than maxDimension the content is
// drawn once, at the reduced scale and fitted to the reduced size, and
// otherwise at its natural size. Should the measure give no answer, the
// content is rendered at its natural size first and, only when that is
// too large, again at the reduced size, with no PNG made of the first
// image; either way the answer is the same. A layer that the renderer
// cannot hold at its natural size is refused rather than drawn in part
// (the document box, whose size is bounded, is still given).
//
// Failure contract: make throws ToolError (noDevice); render throws
// ToolError (renderFailed). Used by one tool call at a time; nothing locks.

#include "TarvoCLI/mcp/SessionCanvases.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarvoCoreActionOffscreenCanvas;

namespace TarvoCLI::MCP {

// An image size reduced so that its longest side is at most maxDimension:
// scale = min(maxDimension / longest side, 1), each side rounded (halves
// away from zero) and at least 1 pixel.
struct PreviewSize {
    std::int64_t width = 1;
    std::int64_t height = 1;
    double scale = 1;
};
[[nodiscard]] PreviewSize fittedPreviewSize(double width, double height, std::int64_t maxDimension) noexcept;

class PreviewCanvas final : public SessionPreviewCanvas {
public:
    // One rendering: the page layer, the image size or none for the
    // natural size, and the longest side for which a PNG is still made.
    // A measuring query draws nothing and answers only the size the image
    // would have, and the part the renderer could not make.
    struct ImageQuery {
        std::vector<std::int64_t> indexPath;
        std::optional<PreviewSize> size;
        bool cropToDocument = false;
        bool forceVisible = false;
        double limit = 0;
        bool measure = false;
    };
    // What one rendering gave: the pixel size, the PNG when the image is
    // within the limit and could be encoded, and the pixel size of a part
    // the renderer could not make (beyond its largest texture).
    struct Outcome {
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::optional<std::string> png;
        std::optional<std::pair<std::int64_t, std::int64_t>> unrenderable;
    };
    // None when the renderer gave no image, or no measure.
    using ImageStep = std::function<std::optional<Outcome>(const ImageQuery& query, const CanvasWait& wait)>;

    // The renderings of an offscreen canvas.
    [[nodiscard]] static ImageStep offscreenImages(std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas);

    // The canvas of the document, on the renderer's default device.
    [[nodiscard]] static std::shared_ptr<PreviewCanvas> make(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                             const std::optional<std::filesystem::path>& url);
    // A canvas whose renderings come from the step (tests).
    explicit PreviewCanvas(ImageStep step);

    void update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                const std::optional<std::filesystem::path>& url) override;
    [[nodiscard]] PreviewRender render(const PreviewRequest& request, const CanvasWait& wait) override;

private:
    PreviewCanvas(std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas, ImageStep step);

    std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas_;
    ImageStep image_;
};

} // namespace TarvoCLI::MCP
