#include "TarvoCore/action/OffscreenCanvas.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <exception>
#include <stdexcept>

namespace TarvoCore::Action {

namespace {

namespace Debug = Foundation::Debug;
namespace Events = Graphics::Canvas::Events;

// Runs `flush` on the canvas task queue, logging what it throws.
void postFlush(const std::shared_ptr<CanvasImpl>& impl) {
    impl->queue.post([controller = CanvasImpl::controllerOf(impl)] {
        try {
            controller->flush();
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_ERROR, "A canvas frame threw, and dropped the events queued for it: ",
                         error.what(), '\n');
        }
    });
}

} // namespace

OffscreenCanvas::OffscreenCanvas(const Backend::Device& device, const Graphics::Renderer::PixelFormatOptions& options) {
    if (!device) {
        throw std::runtime_error("An offscreen canvas needs a GPU device, and none could be made.");
    }
    impl = std::make_shared<CanvasImpl>(device, "OffscreenCanvas", "TarvoCore::Action::OffscreenCanvas", options);
    (void)CanvasImpl::call(impl, &Controller::setHeadless, true);
    ownership = std::make_shared<Ownership>();
    ownership->impl = impl;
    impl->startRenderLoop(impl);
}

OffscreenCanvas::Ownership::~Ownership() {
    if (!impl) {
        return;
    }
    impl->stopRenderLoop();
    postFlush(impl);
    impl->logger.debug("~OffscreenCanvas");
}

void OffscreenCanvas::flush() const {
    postFlush(impl);
}

void OffscreenCanvas::setDocument(const Data::Document& document) const {
    impl->logger.debug("setDocument", " document=", document);
    (void)CanvasImpl::call(impl, &Controller::setDocument, Data::Document(document));
}

void OffscreenCanvas::setDocumentURI(const Foundation::Locator::URI& uri) const {
    impl->logger.debug("setDocumentURI", " uri=", uri);
    (void)CanvasImpl::call(impl, &Controller::setDocumentURI, Foundation::Locator::URI(uri));
}

void OffscreenCanvas::colorForMaterialLayersAt(const IndexPathList& indexPaths,
                                               const Events::ColorForLayersOptions& options,
                                               const Events::ColorsCompletion& completion) const {
    impl->logger.debug("colorForMaterialLayersAt", "\n\tindexPaths=", indexPaths, "\n\toptions.forceOpaque=",
                       options.forceOpaque, "\n\toptions.colorProfile=", options.colorProfile);
    (void)CanvasImpl::call(impl, &Controller::colorForMaterialLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::gradientForMaterialLayersAt(const IndexPathList& indexPaths,
                                                  const Events::GradientForMaterialLayersOptions& options,
                                                  const Events::ImagesCompletion& completion) const {
    impl->logger.debug("gradientForMaterialLayersAt", "\n\tindexPaths=", indexPaths, "\n\toptions.size=",
                       options.size, "\n\toptions.forceOpaque=", options.forceOpaque, "\n\toptions.colorProfile=",
                       options.colorProfile, "\n\toptions.colorType=", options.colorType,
                       "\n\toptions.ditherFilter=", options.ditherFilter);
    (void)CanvasImpl::call(impl, &Controller::gradientForMaterialLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::imageForMaterialLayersAt(const IndexPathList& indexPaths,
                                               const Events::ImageForMaterialLayersOptions& options,
                                               const Events::ImagesCompletion& completion) const {
    impl->logger.debug("imageForMaterialLayersAt", "\n\tindexPaths=", indexPaths, "\n\toptions.size=", options.size,
                       "\n\toptions.forceVisible=", options.forceVisible, "\n\toptions.forceOpaque=",
                       options.forceOpaque, "\n\toptions.colorProfile=", options.colorProfile,
                       "\n\toptions.colorType=", options.colorType, "\n\toptions.ditherFilter=",
                       options.ditherFilter);
    (void)CanvasImpl::call(impl, &Controller::imageForMaterialLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::colorForPageLayersAt(const IndexPathList& indexPaths,
                                           const Events::ColorForLayersOptions& options,
                                           const Events::ColorsCompletion& completion) const {
    impl->logger.debug("colorForPageLayersAt", "\n\tindexPaths=", indexPaths, "\n\toptions.forceOpaque=",
                       options.forceOpaque, "\n\toptions.colorProfile=", options.colorProfile);
    (void)CanvasImpl::call(impl, &Controller::colorForPageLayersAt, indexPaths, options, completion);
    flush();
}

namespace {

void logPageImageQuery(const CanvasImpl& impl, const char* method, const Foundation::Locator::IndexPathList& paths,
                       const Events::ImageForPageLayersOptions& options) {
    impl.logger.debug(method, "\n\tindexPaths=", paths, "\n\toptions.size=", options.size, "\n\toptions.imageFit=",
                      options.imageFit, "\n\toptions.cropToDocument=", options.cropToDocument,
                      "\n\toptions.forceVisible=", options.forceVisible, "\n\toptions.forceOpaque=",
                      options.forceOpaque, "\n\toptions.colorProfile=", options.colorProfile,
                      "\n\toptions.colorType=", options.colorType, "\n\toptions.ditherFilter=", options.ditherFilter);
}

} // namespace

void OffscreenCanvas::imageForPageLayersAt(const IndexPathList& indexPaths,
                                           const Events::ImageForPageLayersOptions& options,
                                           const Events::ImagesCompletion& completion) const {
    logPageImageQuery(*impl, "imageForPageLayersAt", indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::imageForPageLayersAt, indexPaths, options, completion);
    flush();
}

void OffscreenCanvas::placedImageForPageLayersAt(const IndexPathList& indexPaths,
                                                 const Events::ImageForPageLayersOptions& options,
                                                 const Events::PlacedImagesCompletion& completion) const {
    logPageImageQuery(*impl, "placedImageForPageLayersAt", indexPaths, options);
    (void)CanvasImpl::call(impl, &Controller::placedImageForPageLayersAt, indexPaths, options, completion);
    flush();
}

} // namespace TarvoCore::Action
