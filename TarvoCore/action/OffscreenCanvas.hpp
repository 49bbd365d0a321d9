#pragma once
// A canvas without a window: a headless canvas host (CanvasImpl) that
// renders layers of a document to colours and images for builds, previews
// and the client actions.
//
//   Action::OffscreenCanvas canvas(Backend::makeDevice(), {});   // throws for an empty device
//   canvas.setDocumentURI(uri);
//   canvas.setDocument(document);                                // a copy; returns at once
//   canvas.setDocument(std::move(document));                     // taken over, not copied
//   canvas.imageForPageLayersAt(paths, options, [](const Profile&, std::vector<StorageVariant>&&) { ... });
//   CanvasImpl::call(canvas.impl, &Controller::placedImageForPageLayersAt, paths, options, completion);
//
// Every operation logs its line (while `impl->logger.enabled`), posts its
// controller call to the canvas task queue with owned copies of the
// arguments and returns at once; calls run in the order they were made.
// Each query is followed by a `flush` on the queue, so its frame follows at
// once rather than at the next tick; the render loop's paced frames answer
// whatever else is queued. A caller may wait for a callback from any thread
// but the canvas task queue and the render-loop queue.
//
// Copies share one CanvasImpl; the render loop stops and the final flush
// (which answers the queries still queued) is posted only when the last
// copy goes. An exception of that flush is logged, not lost.
//
// Failure contract: the constructor throws std::runtime_error for an empty
// device; otherwise operations fail only for exhausted memory.

#include "TarvoCore/action/CanvasImpl.hpp"

#include <memory>

namespace TarvoCore::Action {

class OffscreenCanvas {
public:
    using Backend = CanvasImpl::Backend;
    using Controller = CanvasImpl::Controller;
    using IndexPathList = Foundation::Locator::IndexPathList;

    // Makes the host "OffscreenCanvas" / "TarvoCore::Action::OffscreenCanvas",
    // posts `setHeadless(true)` ahead of everything and starts the loop.
    OffscreenCanvas(const Backend::Device& device, const Graphics::Renderer::PixelFormatOptions& options);
    OffscreenCanvas(const OffscreenCanvas&) = default;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = default;
    OffscreenCanvas(OffscreenCanvas&&) noexcept = default;
    OffscreenCanvas& operator=(OffscreenCanvas&&) noexcept = default;
    ~OffscreenCanvas() = default;

    void setDocument(const Data::Document& document) const;
    // The same without the copy: the canvas takes the document over.
    void setDocument(Data::Document&& document) const;
    void setDocumentURI(const Foundation::Locator::URI& uri) const;
    void colorForMaterialLayersAt(const IndexPathList& indexPaths,
                                  const Graphics::Canvas::Events::ColorForLayersOptions& options,
                                  const Graphics::Canvas::Events::ColorsCompletion& completion) const;
    void gradientForMaterialLayersAt(const IndexPathList& indexPaths,
                                     const Graphics::Canvas::Events::GradientForMaterialLayersOptions& options,
                                     const Graphics::Canvas::Events::ImagesCompletion& completion) const;
    void imageForMaterialLayersAt(const IndexPathList& indexPaths,
                                  const Graphics::Canvas::Events::ImageForMaterialLayersOptions& options,
                                  const Graphics::Canvas::Events::ImagesCompletion& completion) const;
    void colorForPageLayersAt(const IndexPathList& indexPaths,
                              const Graphics::Canvas::Events::ColorForLayersOptions& options,
                              const Graphics::Canvas::Events::ColorsCompletion& completion) const;
    void imageForPageLayersAt(const IndexPathList& indexPaths,
                              const Graphics::Canvas::Events::ImageForPageLayersOptions& options,
                              const Graphics::Canvas::Events::ImagesCompletion& completion) const;
    // The placed-image query the build's batches make, with its log line
    // "placedImageForPageLayersAt".
    void placedImageForPageLayersAt(const IndexPathList& indexPaths,
                                    const Graphics::Canvas::Events::ImageForPageLayersOptions& options,
                                    const Graphics::Canvas::Events::PlacedImagesCompletion& completion) const;

    // Posts `flush` to the canvas task queue; its exception is logged.
    void flush() const;

    std::shared_ptr<CanvasImpl> impl;

private:
    // Stops the loop, posts the final flush and logs "~OffscreenCanvas"
    // when the last copy goes.
    std::shared_ptr<CanvasOwnership> ownership;
};

} // namespace TarvoCore::Action
