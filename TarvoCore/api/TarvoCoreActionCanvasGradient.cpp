// The client canvas's gradient handle group: each method converts its
// arguments on the caller's thread and makes one facade call; the answers
// are converted on the canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;

} // namespace

// Hands the core a key list converted before the facade call. There is no completion, so a client
// that needs to know the resulting selection has to ask for it through another method.
void TarvoCoreActionCanvas::setSelectedMaterialLayerKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
    const auto canvas = impl();
    canvas->setSelectedMaterialLayerKeys(TarvoCoreToKeyList(keys));
}

void TarvoCoreActionCanvas::setSelectedGradientVertexKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys)
{
    // Same shape as the layer keys above, but for gradient vertices; the two selections go through
    // separate facade calls, so setting one here does not pass on the other.
    const auto canvas = impl();
    canvas->setSelectedGradientVertexKeys(TarvoCoreToKeyList(keys));
}

void TarvoCoreActionCanvas::gradientSelectAt(const TarvoCoreDataVector& location, bool modifySelection,
                                             GradientSelectionCompletion completion)
{
    // The order matters: whatever impl() throws comes out before the completion is looked at, and
    // the completion is checked before std::move empties it into the callback.
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->gradientSelect(TarvoCoreToVector3(location), modifySelection,
                           [completion = std::move(completion)](const Events::GradientSelectionResponse& response) {
                               // Going through a signed 32-bit value keeps the sign when widening:
                               // a status with all 32 bits set reaches the client as -1, not as
                               // 4294967295.
                               completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.status)),
                                          TarvoCoreToObjcKeyArray(response.keys));
                           });
}

void TarvoCoreActionCanvas::gradientInteractionBeginAt(const TarvoCoreDataVector& location)
{
    impl()->gradientInteractionBegin(TarvoCoreToVector3(location));
}

void TarvoCoreActionCanvas::gradientInteractionTranslateAt(const TarvoCoreDataVector& location)
{
    // The empty callback discards the answer, so no layer is wrapped for a client that does not
    // want one. The move itself is the same facade call as in the overload below.
    impl()->gradientInteractionTranslate(TarvoCoreToVector3(location), [](const Events::GradientTranslateResponse&) {});
}

void TarvoCoreActionCanvas::gradientInteractionTranslateAt(const TarvoCoreDataVector& location,
                                                           GradientTranslateCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // An answer without a layer becomes null, so the client's completion has to handle null as
    // well as a wrapped layer.
    canvas->gradientInteractionTranslate(
        TarvoCoreToVector3(location),
        [completion = std::move(completion)](const Events::GradientTranslateResponse& response) {
            // A copy of its own: the client's changes never reach the document.
            completion(response.layer ? TarvoCoreWrapValue<TarvoCoreDataMaterialLayer>(*response.layer) : nullptr);
        });
}

void TarvoCoreActionCanvas::gradientInteractionEndWithCompletion(
    std::function<void(TarvoCoreArray<TarvoCoreObject>)> completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The completion's ownership passes to the answer adapter, which is why the check has to come
    // first. penInteractionCancelWithCompletion uses the same adapter for its changes.
    canvas->gradientInteractionEnd(TarvoCoreChangesAnswer(std::move(completion)));
}
