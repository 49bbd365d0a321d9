#include "TarvoCore/action/BuildCanvas.hpp"

#include "TarvoCore/action/OffscreenCanvas.hpp"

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

    void includeIssues(IncludeIssuesCallback callback) override {
        Events::Completion<std::vector<Events::IncludeIssue>> completion =
            [callback = std::move(callback)](const std::vector<Events::IncludeIssue>& issues) {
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
        canvas.placedImageForPageLayersAt(paths, options, std::move(callback));
    }

private:
    OffscreenCanvas canvas;
};

} // namespace

std::shared_ptr<BuildCanvas> makeOffscreenBuildCanvas() {
    Graphics::Renderer::PixelFormatOptions options;
    options.colorSurfaceType = Foundation::Image::Channel::Type::UInt16;
    return std::make_shared<OffscreenBuildCanvas>(OffscreenCanvas(CanvasImpl::Backend::makeDevice(), options));
}

} // namespace TarvoCore::Action
