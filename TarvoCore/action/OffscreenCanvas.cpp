/*
 * Turns document changes and layer queries into controller calls made through the shared
 * CanvasImpl, logging the arguments first. The setters only queue their call, while the queries
 * also flush. Calls run in the order they were made, so a document set before a query is in place
 * when that query runs. Methods are const because they reach the canvas through a shared pointer
 * and change no member here.
 */
#include "TarvoCore/action/OffscreenCanvas.hpp"

#include "TarvoCore/action/CanvasLogLines.hpp"

#include <stdexcept>

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;

} // namespace

OffscreenCanvas::OffscreenCanvas(const Backend::Device& device, const Graphics::Renderer::PixelFormatOptions& options) {
    // Checked before anything is made, so a throw here leaves no host or loop to undo.
    if (!device) {
        throw std::runtime_error("An offscreen canvas needs a GPU device, and none could be made.");
    }
    impl = std::make_shared<CanvasImpl>(device, "OffscreenCanvas", "TarvoCore::Action::OffscreenCanvas", options);
    (void)CanvasImpl::call(impl, &Controller::setHeadless, true);
    // Once this is set, an exception from the next line also runs the owner's teardown, since
    // members already built are destroyed when a constructor throws.
    ownership = std::make_shared<CanvasOwnership>(impl, "~OffscreenCanvas");
    // Started last, so setHeadless is already queued before the loop's first paced frame.
    impl->startRenderLoop(impl);
}

// Only posts, so its return does not mean a frame was drawn; a caller that needs an answer waits
// for the query's completion.
void OffscreenCanvas::flush() const {
    CanvasImpl::postFlush(impl);
}

// The copy is made on the calling thread, so the caller may reassign or destroy its own document
// as soon as this returns.
void OffscreenCanvas::setDocument(const Data::Document& document) const {
    impl->logger.debug("setDocument", " document=", document);
    (void)CanvasImpl::call(impl, &Controller::setDocument, Data::Document(document));
}

void OffscreenCanvas::setDocument(Data::Document&& document) const {
    // Must stay ahead of the call, which may leave the document moved from.
    impl->logger.debug("setDocument", " document=", document);
    (void)CanvasImpl::call(impl, &Controller::setDocument, std::move(document));
}

void OffscreenCanvas::setDocumentURI(const Foundation::Locator::URI& uri) const {
    impl->logger.debug("setDocumentURI", " uri=", uri);
    (void)CanvasImpl::call(impl, &Controller::setDocumentURI, Foundation::Locator::URI(uri));
}

void OffscreenCanvas::colorForMaterialLayersAt(const IndexPathList& indexPaths,
                                               const Events::ColorForLayersOptions& options,
                                               const Events::ColorsCompletion& completion) const {
    Detail::logQuery(impl->logger, "colorForMaterialLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::colorForMaterialLayersAt, indexPaths, options, completion);
    // Has to follow the query: the queue keeps order, so a flush posted first would run without it
    // and leave it to a later paced frame.
    flush();
}

void OffscreenCanvas::gradientForMaterialLayersAt(const IndexPathList& indexPaths,
                                                  const Events::GradientForMaterialLayersOptions& options,
                                                  const Events::ImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "gradientForMaterialLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::gradientForMaterialLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::imageForMaterialLayersAt(const IndexPathList& indexPaths,
                                               const Events::ImageForMaterialLayersOptions& options,
                                               const Events::ImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "imageForMaterialLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::imageForMaterialLayersAt, indexPaths, options, completion);
    flush();
}

// Takes the same option and completion types as colorForMaterialLayersAt, so the compiler may not
// notice if the two controller members are mixed up.
void OffscreenCanvas::colorForPageLayersAt(const IndexPathList& indexPaths,
                                           const Events::ColorForLayersOptions& options,
                                           const Events::ColorsCompletion& completion) const {
    Detail::logQuery(impl->logger, "colorForPageLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::colorForPageLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::imageForPageLayersAt(const IndexPathList& indexPaths,
                                           const Events::ImageForPageLayersOptions& options,
                                           const Events::ImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "imageForPageLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::imageForPageLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::placedImageForPageLayersAt(const IndexPathList& indexPaths,
                                                 const Events::ImageForPageLayersOptions& options,
                                                 const Events::PlacedImagesCompletion& completion) const {
    Detail::logQuery(impl->logger, "placedImageForPageLayersAt", &indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::placedImageForPageLayersAt, indexPaths, options, completion);
    flush();
}

} // namespace TarvoCore::Action
