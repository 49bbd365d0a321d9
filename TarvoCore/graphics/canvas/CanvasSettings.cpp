// The canvas controller's view, overlay and snapping settings.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/graphics/view/ColorProofing.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace TarvoCore::Graphics::Canvas {

using DefaultController = CanvasController<Foundation::GPU::DefaultBackend>;

// Handed to a list macro, which applies it to each setting: it writes the getter, the setter and
// their explicit instantiations. The holder is an expression read inside the member function, so
// it may name any member. The value is stored unchecked and a draw is asked for even if it is
// unchanged. The second definition below leaves out the draw request; the #undef between them lets
// the name be used again.
#define TARVO_DEFINE(type, param, name, setter, holder)          \
    template <typename Backend>                                  \
    type CanvasController<Backend>::name() const {               \
        return holder;                                           \
    }                                                            \
    template <typename Backend>                                  \
    void CanvasController<Backend>::setter(param value) {        \
        holder = value;                                          \
        requestDraw(Draw::all);                                  \
    }                                                            \
    template type DefaultController::name() const;               \
    template void DefaultController::setter(param);
TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(type, param, name, setter, holder)          \
    template <typename Backend>                                  \
    type CanvasController<Backend>::name() const {               \
        return holder;                                           \
    }                                                            \
    template <typename Backend>                                  \
    void CanvasController<Backend>::setter(param value) {        \
        holder = value;                                          \
    }                                                            \
    template type DefaultController::name() const;               \
    template void DefaultController::setter(param);
TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DEFINE)
#undef TARVO_DEFINE

template <typename Backend>
std::uint32_t CanvasController<Backend>::colorProofing() const {
    return view->colorProofing;
}

// The number and the matrix belong together: the matrix is worked out from the number and the
// profile of the render context's pixel formats, so writing view->colorProofing elsewhere would
// leave the old matrix in use.
template <typename Backend>
void CanvasController<Backend>::setColorProofing(std::uint32_t value) {
    view->colorProofing = value;
    const auto renderContext = view->context.tryLock();
    if (!renderContext) {
        throw std::bad_weak_ptr();
    }
    view->proofingMatrix = View::Detail::proofingMatrix(value, renderContext->pixelFormats.profile);
    requestDraw(Draw::all);
}

// Has no getter, which is why it is instantiated by hand at the end and not through the list of
// settings.
template <typename Backend>
void CanvasController<Backend>::setHoldsFrames(bool value) {
    holdsFrames = value;
    requestDraw(Draw::all);
}

template <typename Backend>
View::Vector2 CanvasController<Backend>::viewSize() const {
    return view->viewport.size;
}

// Resizes the view and, when it had a real size before, queues a pan that keeps the content
// centred.
template <typename Backend>
void CanvasController<Backend>::setViewSize(const View::Vector2& size) {
    if (!context) {
        throw std::bad_weak_ptr();
    }
    const View::Vector2 previous = view->viewport.size;
    const auto limit = static_cast<double>(context->device.limits().maximumTexture2DSize);
    // Written so that NaN fails the test and becomes 1, as do zero and negative sides. With a
    // limit of 16384, a side of 0 gives 1 and one of 20000 gives 16384.
    const auto clamped = [limit](double side) { return side >= 1.0 ? std::min(side, limit) : 1.0; };
    view->viewport.size = View::Vector2{{clamped(size[0]), clamped(size[1])}};
    view->reshape();
    const View::Vector2& current = view->viewport.size;
    // Half the growth goes to each side: from 800 by 600 to 1000 by 700 the pan is (100, 50). A
    // previous side of 1 or less is taken as no real size yet, so the first sizing does not pan.
    // The completion is empty because nobody waits for the answer.
    if (previous[0] > 1.0 && previous[1] > 1.0 && current != previous) {
        events.emplace_back(Events::PanViewDeltaEvent{
            {(current[0] - previous[0]) / 2.0, (current[1] - previous[1]) / 2.0, 0.0},
            [](const Events::NavigationInfoResponse&) {}});
    }
    requestDraw(Draw::all);
}

template <typename Backend>
double CanvasController<Backend>::hudScale() const {
    return view->hudScale;
}

template <typename Backend>
void CanvasController<Backend>::setHudScale(double scale) {
    // Read before the message is sent, since its receivers may change the view's scale. The event
    // carries this old value and is queued only for a real change between positive scales; NaN
    // fails the comparisons with zero.
    const double previous = view->hudScale;
    messages->hudScaleChanged(scale);
    if (scale != previous && scale > 0.0 && previous > 0.0) {
        events.emplace_back(Events::DisplayScaleChangedEvent{previous});
    }
    requestDraw(Draw::all);
}

template <typename Backend>
double CanvasController<Backend>::resolutionScale() const {
    return document->resolutionScale;
}

// Snaps the request to a power of two from 1/64 to 4.
template <typename Backend>
void CanvasController<Backend>::setResolutionScale(double requested) {
    constexpr double lowest = 1.0 / 64.0;
    // NaN is caught by name because std::max would return it. Zero and negatives are raised to the
    // lowest scale, so the logarithm below stays finite for them.
    const double bounded = std::isnan(requested) ? lowest : std::max(requested, lowest);
    // Rounds in the logarithm: 0.3 has log2 of about -1.74, becomes -2 and gives 0.25; 3 has about
    // 1.58 and gives 4; 10 rounds to 3 and is held at 2, again 4.
    const int exponent = static_cast<int>(std::clamp(std::round(std::log2(bounded)), -6.0, 2.0));
    const double scale = std::ldexp(1.0, exponent);
    // Powers of two are exact in a double, so plain comparison is enough. Tiles are dropped only
    // on a real change: a move from 0.3 to 0.26 stays at 0.25 and keeps them.
    if (scale != document->resolutionScale) {
        document->resolutionScale = scale;
        document->dropTiles();
    }
    requestDraw(Draw::all);
}

template <typename Backend>
Data::Color CanvasController<Backend>::outsideColor() const {
    return view->checker.outsideColor;
}

// Keeps the colour as given for the getter and writes its solved form into the first attachment's
// clear colour. With no solver or no attachment, only the stored colour changes.
template <typename Backend>
void CanvasController<Backend>::setOutsideColor(const Data::Color& color) {
    view->checker.outsideColor = color;
    auto& attachments = view->contentPassDescriptor.colorAttachments;
    if (const auto solvers = view->solverController.tryLock(); solvers && !attachments.empty()) {
        const Data::Color resolved = solvers->colorSolver(color);
        attachments.front().clearColor = {resolved.components[0], resolved.components[1], resolved.components[2],
                                          resolved.components[3]};
    }
    requestDraw(Draw::all);
}

template <typename Backend>
View::Vector2 CanvasController<Backend>::pixelSnappingSize() const {
    return View::Vector2{{snapping->pixelSnappingWidth.value_or(0.0), snapping->pixelSnappingHeight.value_or(0.0)}};
}

// Each side is judged alone: (0.5, 0.01) keeps a width of 0.5 and no height, which the getter
// reports as (0.5, 0). NaN also counts as none. No draw is requested.
template <typename Backend>
void CanvasController<Backend>::setPixelSnappingSize(const View::Vector2& size) {
    constexpr double smallest = 1.0 / 32.0;
    const auto kept = [](double side) { return side >= smallest ? std::optional<double>(side) : std::nullopt; };
    snapping->pixelSnappingWidth = kept(size[0]);
    snapping->pixelSnappingHeight = kept(size[1]);
}

template <typename Backend>
double CanvasController<Backend>::snappingRadius() const {
    return settings->snappingRadius;
}

// The setting is written first, so that the metrics are updated with the new radius already in
// place. The velocity limit below follows the same order.
template <typename Backend>
void CanvasController<Backend>::setSnappingRadius(double radius) {
    settings->setSnappingRadius(radius);
    snapping->updateMetrics();
}

template <typename Backend>
double CanvasController<Backend>::snappingIndicatorVelocityLimit() const {
    return settings->snappingIndicatorVelocityLimit;
}

template <typename Backend>
void CanvasController<Backend>::setSnappingIndicatorVelocityLimit(double limit) {
    settings->setSnappingIndicatorVelocityLimit(limit);
    snapping->updateMetrics();
}

template void DefaultController::setHoldsFrames(bool);
// Covers the settings written out by hand above. Each entry of the list needs a getter and a
// setter defined here with exactly the listed types, or this expansion does not compile.
#define TARVO_INSTANTIATE(type, param, name, setter)   \
    template type DefaultController::name() const;     \
    template void DefaultController::setter(param);
TARVO_CANVAS_SPECIAL_SETTINGS(TARVO_INSTANTIATE)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas
