/*
 * Adapts the headless offscreen canvas to the interface that builds render through, and keeps one
 * process-wide slot for a canvas made ahead of time. Preparing starts an asynchronous make and
 * stores its future in the slot. Making a build canvas takes that future, or makes a canvas on the
 * spot when there is none or it failed, and discarding takes it only to wait and let go. The mutex
 * guards the slot alone; waiting for a canvas happens after the lock is released.
 */
#include "TarvoCore/action/BuildCanvas.hpp"

#include "TarvoCore/action/OffscreenCanvas.hpp"
#include "TarvoCore/foundation/Async.hpp"

#include <exception>
#include <future>
#include <mutex>
#include <utility>

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;

// The build's requests on a headless offscreen canvas.
class OffscreenBuildCanvas final : public BuildCanvas {
public:
    explicit OffscreenBuildCanvas(OffscreenCanvas canvas) : canvas(std::move(canvas)) {}

    void setDocumentURI(const Foundation::Locator::URI& uri) override { canvas.setDocumentURI(uri); }

    void setDocument(const Data::Document& document) override { canvas.setDocument(document); }

    // Overrides the interface's default, which would copy the document.
    void adoptDocument(Data::Document&& document) override { canvas.setDocument(std::move(document)); }

    void includeIssues(IncludeIssuesCallback callback) override {
        Events::Completion<std::vector<Events::IncludeIssue>> completion =
            [callback = std::move(callback)](const std::vector<Events::IncludeIssue>& issues) {
                // The issues are copied into the build's own type, with the status as its plain
                // number, so callers need not know the canvas's event types.
                std::vector<CanvasIncludeIssue> listed;
                listed.reserve(issues.size());
                for (const Events::IncludeIssue& issue : issues) {
                    listed.push_back({issue.layerKey, issue.pageKey, issue.resolvedURL,
                                      static_cast<std::uint32_t>(issue.status), issue.statusDetail, issue.chain});
                }
                callback(listed);
            };
        (void)CanvasImpl::call(canvas.impl, &OffscreenCanvas::Controller::includeIssues, std::move(completion));
        canvas.flush();
    }

    void placedImageForPageLayersAt(const Foundation::Locator::IndexPathList& paths, const PlacedImageRequest& request,
                                    PlacedImagesCallback callback) override {
        Events::ImageForPageLayersOptions options;
        options.scale = request.scale;
        options.cropToDocument = request.cropToDocument;
        // The list is shared with the caller, who reads it once the callback comes; it is null
        // when the caller did not ask for it.
        options.unmadeSurfaces = request.unmadeSurfaces;
        // These four options go together and are changed only when bytes are asked for. Otherwise
        // the defaults stay, as the interface promises for requests without a byte profile.
        if (request.bytesIn) {
            options.colorProfile = *request.bytesIn;
            options.colorType = Enum::ColorType::UInt8;
            options.ditherFilter = Enum::ColorDither::Unspecified;
            options.onePassBytes = true;
        }
        canvas.placedImageForPageLayersAt(paths, options, std::move(callback));
    }

private:
    OffscreenCanvas canvas;
};

// Used for canvases made ahead and on the spot alike, so both have the same UInt16 surfaces.
[[nodiscard]] std::shared_ptr<BuildCanvas> makeCanvas() {
    Graphics::Renderer::PixelFormatOptions options;
    options.colorSurfaceType = Foundation::Image::Channel::Type::UInt16;
    return std::make_shared<OffscreenBuildCanvas>(OffscreenCanvas(CanvasImpl::Backend::makeDevice(), options));
}

// The canvas being made ahead, if any.
struct PreparedCanvas {
    std::mutex mutex;
    // Its valid() doubles as the sign that the slot is taken.
    std::future<std::shared_ptr<BuildCanvas>> canvas;
};

[[nodiscard]] PreparedCanvas& prepared() {
    // Never destroyed: a canvas still held at exit is released by
    // discardPreparedBuildCanvas, not by a static destructor.
    static auto* const made = new PreparedCanvas();
    return *made;
}

[[nodiscard]] std::future<std::shared_ptr<BuildCanvas>> takePrepared() {
    PreparedCanvas& slot = prepared();
    const std::lock_guard lock(slot.mutex);
    // Moving the future out leaves the slot's own one invalid, which marks the slot empty. Of two
    // simultaneous callers, only one can therefore get the canvas.
    return std::move(slot.canvas);
}

} // namespace

std::shared_ptr<BuildCanvas> makeOffscreenBuildCanvas() {
    if (std::future<std::shared_ptr<BuildCanvas>> ahead = takePrepared(); ahead.valid()) {
        try {
            // A failure while making ahead is rethrown here and caught below. A null canvas falls
            // through to makeCanvas too.
            if (std::shared_ptr<BuildCanvas> canvas = Foundation::Concurrency::await(ahead)) {
                return canvas;
            }
        } catch (const std::exception&) {
            // Made again below, which fails (or not) as it would have.
        }
    }
    return makeCanvas();
}

void prepareOffscreenBuildCanvas() noexcept {
    try {
        PreparedCanvas& slot = prepared();
        // Held across the check and the store, so two simultaneous calls cannot both start a
        // canvas.
        const std::lock_guard lock(slot.mutex);
        if (!slot.canvas.valid()) {
            slot.canvas = Foundation::Concurrency::Async(&makeCanvas);
        }
    } catch (...) {
        // Nothing prepared: the build makes its own.
    }
}

void discardPreparedBuildCanvas() noexcept {
    try {
        // Emptied before waiting, so no build can take a canvas that is being discarded. The
        // awaited pointer is dropped at once, which gives up the slot's hold on it.
        std::future<std::shared_ptr<BuildCanvas>> ahead = takePrepared();
        if (ahead.valid()) {
            static_cast<void>(Foundation::Concurrency::await(ahead));
        }
    } catch (...) {
        // A canvas that could not be made holds nothing.
    }
}

} // namespace TarvoCore::Action
