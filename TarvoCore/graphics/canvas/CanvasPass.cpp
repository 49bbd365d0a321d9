// The frame's canvas pass: the view's canvas passes and resolve on a
// command buffer of their own, after the document pass.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include <string>

namespace TarvoCore::Graphics::Canvas {

template <typename Backend>
void CanvasController<Backend>::drawCanvasPass(const Events::DrawEvent& request) {
    startCapture(canvasCapture);
    struct EndingCapture {
        CanvasController& controller;
        ~EndingCapture() { controller.endCapture(controller.canvasCapture); }
    } ending{*this};
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer(
        {"Draw Canvas (" + std::to_string(frameNumber()) + ")", false, commandBufferErrorOptions}));
    const auto viewDocument = view->documentController.tryLock();
    const auto viewInteraction = view->interactionController.tryLock();
    if (!viewDocument || !viewInteraction) {
        throw std::bad_weak_ptr();
    }
    // The view's records of what its targets hold are only true once the
    // frame that made them is committed.
    struct Forgetting {
        View::KeptCanvas& kept;
        bool committed = false;
        ~Forgetting() {
            if (!committed) {
                kept.forget();
            }
        }
    } forgetting{view->keptCanvas};
    // What a frame would draw again as it is is left as it is.
    (void)View::drawCanvas(*view, *viewDocument, *viewInteraction, request.drawCanvas, request.drawHud,
                           request.drawInteractiveHud, dispatcher, true);
    recordGPUTime(canvasTime, dispatcher);
    recordFrameCost(frameCost, frameCostStart, dispatcher);
    dispatcher.commit();
    forgetting.committed = true;
}

template void CanvasController<Foundation::GPU::DefaultBackend>::drawCanvasPass(const Events::DrawEvent&);

} // namespace TarvoCore::Graphics::Canvas
