// The canvas controller's text-edit requests: each queues its event, the
// callbacks copied and the update's text moved in, and a full draw request.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <utility>

namespace TarvoCore::Graphics::Canvas {

// The callbacks come in by const reference and the event keeps its own copies, so the caller's
// objects need not outlive the call.
template <typename Backend>
void CanvasController<Backend>::editTextInteractionBegin(
    bool flipY, double contentsScale, const TextTransformChanged& transformChanged,
    const Events::Completion<Events::EditTextResponse>& completion) {
    // Designated initializers must follow the order in which the event declares its fields;
    // reordering them there breaks this line at compile time.
    events.emplace_back(Events::EditTextInteractionBeginEvent{.flipY = flipY,
                                                              .contentsScale = contentsScale,
                                                              .transformChanged = transformChanged,
                                                              .completion = completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::editTextInteractionUpdate(Enum::MediaType mediaType, Data::CDATA&& text) {
    // `text` is an rvalue reference but, having a name, counts as an lvalue here; without
    // std::move it would be copied. The caller's text is left moved-from.
    events.emplace_back(Events::EditTextInteractionUpdateEvent{.mediaType = mediaType, .text = std::move(text)});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::editTextInteractionEnd(const Events::Completion<Events::ChangeList>& completion) {
    events.emplace_back(Events::EditTextInteractionEndEvent{.completion = completion});
    requestDraw(Draw::all);
}

// The bodies live in this source file, so other files can link only to the backends instantiated
// here; a further backend needs these three instantiations as well.
template void CanvasController<Foundation::GPU::DefaultBackend>::editTextInteractionBegin(
    bool, double, const TextTransformChanged&, const Events::Completion<Events::EditTextResponse>&);
template void CanvasController<Foundation::GPU::DefaultBackend>::editTextInteractionUpdate(Enum::MediaType,
                                                                                           Data::CDATA&&);
template void
CanvasController<Foundation::GPU::DefaultBackend>::editTextInteractionEnd(const Events::Completion<Events::ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
