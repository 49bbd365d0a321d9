// The canvas controller's requests of the handle drag: each appends its
// event (the four-flag events drop `shouldDuplicateItems`) and, but for the
// begin, a full draw request. Nothing is tested here; the next frame
// decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::SelectionInfoResponse;
using Events::TransformDragFlags;
using Events::TransformRotateResponse;
using Events::TransformScaleResponse;
using Events::TransformShearResponse;
using Events::TransformTranslateResponse;
using Events::Vector3;
using Interaction::Base::TransformFlags;

} // namespace

// The only request here without a draw and without a completion: it just queues the starting
// location and the reduced flags.
template <typename Backend>
void CanvasController<Backend>::transformInteractionBegin(const Vector3& location, const TransformFlags& flags) {
    // `TransformDragFlags::of` reduces the caller's flags to the four that the event holds, so the
    // later handling of this event cannot see whether duplication was asked for.
    events.emplace_back(Events::TransformInteractionBeginEvent{location, TransformDragFlags::of(flags)});
}

// Scale, shear and rotate have the same form and differ in their event and response types. Each
// call passes the location and flags anew, so a modifier key changed during the drag takes effect
// through the next event, not through the begin.
template <typename Backend>
void CanvasController<Backend>::transformInteractionScale(const Vector3& location, const TransformFlags& flags,
                                                          const Completion<TransformScaleResponse>& completion) {
    events.emplace_back(Events::TransformInteractionScaleEvent{location, TransformDragFlags::of(flags), completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::transformInteractionShear(const Vector3& location, const TransformFlags& flags,
                                                          const Completion<TransformShearResponse>& completion) {
    events.emplace_back(Events::TransformInteractionShearEvent{location, TransformDragFlags::of(flags), completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::transformInteractionRotate(const Vector3& location, const TransformFlags& flags,
                                                           const Completion<TransformRotateResponse>& completion) {
    events.emplace_back(Events::TransformInteractionRotateEvent{location, TransformDragFlags::of(flags), completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::transformInteractionTranslate(const Vector3& location, const TransformFlags& flags,
                                                              const Completion<TransformTranslateResponse>& completion) {
    // Passes the full flags instead of the reduced ones. With `shouldDuplicateItems` set, a
    // translate event still carries it, while a scale event queued with the same flags does not.
    // Wrapping the flags in `TransformDragFlags::of` here would lose the request to duplicate.
    events.emplace_back(Events::TransformInteractionTranslateEvent{location, flags, completion});
    requestDraw(Draw::all);
}

// The end takes no location, so the last position known to the queue is that of the last drag
// event before it. Its flags are the reduced ones too, which leaves the translate events as the
// only place where duplication is recorded. The completion is declared over both the selection
// info and the change list.
template <typename Backend>
void CanvasController<Backend>::transformInteractionEnd(const TransformFlags& flags,
                                                        const Completion<SelectionInfoResponse, ChangeList>& completion) {
    events.emplace_back(Events::TransformInteractionEndEvent{TransformDragFlags::of(flags), completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// Explicit instantiations for the one backend built here. Their parameter lists must match the
// definitions exactly, so a changed signature has to be changed in both places.
template void Controller::transformInteractionBegin(const Vector3&, const TransformFlags&);
template void Controller::transformInteractionScale(const Vector3&, const TransformFlags&,
                                                    const Completion<TransformScaleResponse>&);
template void Controller::transformInteractionShear(const Vector3&, const TransformFlags&,
                                                    const Completion<TransformShearResponse>&);
template void Controller::transformInteractionRotate(const Vector3&, const TransformFlags&,
                                                     const Completion<TransformRotateResponse>&);
template void Controller::transformInteractionTranslate(const Vector3&, const TransformFlags&,
                                                        const Completion<TransformTranslateResponse>&);
template void Controller::transformInteractionEnd(const TransformFlags&,
                                                  const Completion<SelectionInfoResponse, ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
