// The canvas controller's requests of the one-shot transform commands, the
// numeric transform, the parameters query and the box reset of the
// selected paths: each appends its event and, but for the parameters
// query, a full draw request. Nothing is tested here; the next frame
// decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::AffineTransform;
using Events::ChangeList;
using Events::Completion;
using Events::SelectionInfoResponse;
using Events::TransformParametersResponse;
using Events::Vector2;
using Events::Vector3;
using Interaction::Base::TransformAlignment;
using Interaction::Base::TransformDirection;
using Interaction::Base::TransformOrigin;
using Interaction::Base::TransformRotation;

} // namespace

// Grid size and precision are queued as given, so a zero grid size reaches the event unchanged and
// has to be dealt with by whoever handles it.
template <typename Backend>
void CanvasController<Backend>::transformSnap(const Vector2& gridSize, std::uint64_t precision,
                                              const Completion<ChangeList>& completion) {
    // The braces fill the event by position. The arguments must keep the order of the event's
    // fields, here and in the other requests of this file.
    events.emplace_back(Events::TransformSnapEvent{gridSize, precision, completion});
    requestDraw(Draw::all);
}

// The delta is copied into the event, so several nudges made before the queue is handled stay
// separate entries in call order; nothing here adds them up.
template <typename Backend>
void CanvasController<Backend>::transformNudge(const Vector3& delta, const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformNudgeEvent{delta, completion});
    requestDraw(Draw::all);
}

// Differs from the plain nudge in its event type and in its completion, which is declared over two
// results, the selection info and the change list, in that order.
template <typename Backend>
void CanvasController<Backend>::transformNudgeDuplicate(const Vector3& delta,
                                                        const Completion<SelectionInfoResponse, ChangeList>& completion) {
    events.emplace_back(Events::TransformNudgeDuplicateEvent{delta, completion});
    requestDraw(Draw::all);
}

// Direction and origin have distinct enum types, so swapping them fails to compile. `applyForEach`
// is passed through without a look at how much is selected.
template <typename Backend>
void CanvasController<Backend>::transformFlip(TransformDirection direction, TransformOrigin origin, bool applyForEach,
                                              const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformFlipEvent{direction, origin, applyForEach, completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::transformRotate(TransformRotation rotation, TransformOrigin origin, bool applyForEach,
                                                const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformRotateEvent{rotation, origin, applyForEach, completion});
    requestDraw(Draw::all);
}

// Unlike flip and rotate, align and the two distribute requests carry no `applyForEach`, so a
// caller has no such choice to make for them.
template <typename Backend>
void CanvasController<Backend>::transformAlign(TransformAlignment alignment, TransformOrigin origin,
                                               const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformAlignEvent{alignment, origin, completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::transformDistribute(TransformDirection direction, TransformOrigin origin,
                                                    const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformDistributeEvent{direction, origin, completion});
    requestDraw(Draw::all);
}

// The distribution by gaps takes a direction but no origin, and its event has no place for one.
template <typename Backend>
void CanvasController<Backend>::transformDistributeGaps(TransformDirection direction,
                                                        const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformDistributeGapsEvent{direction, completion});
    requestDraw(Draw::all);
}

// The numeric transform in a single call, with its own completion. The update and end requests
// below split the same arguments: the update carries the values, the end carries the completion.
template <typename Backend>
void CanvasController<Backend>::transformSelection(const AffineTransform& parameters, TransformOrigin origin,
                                                   bool applyAbsolute, bool applyForEach,
                                                   const Completion<ChangeList>& completion) {
    // `applyAbsolute` and `applyForEach` are neighbouring bools, so the compiler would accept them
    // swapped; keep them in the order of the event's fields.
    events.emplace_back(Events::TransformSelectionEvent{parameters, origin, applyAbsolute, applyForEach, completion});
    requestDraw(Draw::all);
}

// Takes no completion, so a caller learns nothing from a single update; the one callback of the
// sequence is given to transformSelectionEnd. Each call adds a further event and does not replace
// an earlier one still in the queue.
template <typename Backend>
void CanvasController<Backend>::transformSelectionUpdate(const AffineTransform& parameters, TransformOrigin origin,
                                                         bool applyAbsolute, bool applyForEach) {
    events.emplace_back(Events::TransformSelectionUpdateEvent{parameters, origin, applyAbsolute, applyForEach});
    requestDraw(Draw::all);
}

// Carries no values of its own, only the completion, so it relies on the updates queued before it
// for the transform. The order of calls is kept because events are appended at the back.
template <typename Backend>
void CanvasController<Backend>::transformSelectionEnd(const Completion<ChangeList>& completion) {
    events.emplace_back(Events::TransformSelectionEndEvent{completion});
    requestDraw(Draw::all);
}

// A query that changes nothing on the canvas, hence no draw request. Its event waits in the queue
// until something else causes the queue to be handled, so a caller should not expect the
// completion to run before this returns.
template <typename Backend>
void CanvasController<Backend>::transformParametersForSelection(
    TransformOrigin origin, bool asAbsolute, const Completion<TransformParametersResponse>& completion) {
    events.emplace_back(Events::TransformParametersForSelectionEvent{origin, asAbsolute, completion});
}

// Although it stands next to the query, this one does ask for a draw and reports through a change
// list, like the other commands.
template <typename Backend>
void CanvasController<Backend>::editSelectedPathsResetBoundingBox(const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedPathsResetBoundingBoxEvent{completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// The template bodies are visible in this file alone, so each request needs its explicit
// instantiation here. A new method without one compiles, but fails to link when another file calls
// it.
template void Controller::transformSnap(const Vector2&, std::uint64_t, const Completion<ChangeList>&);
template void Controller::transformNudge(const Vector3&, const Completion<ChangeList>&);
template void Controller::transformNudgeDuplicate(const Vector3&, const Completion<SelectionInfoResponse, ChangeList>&);
template void Controller::transformFlip(TransformDirection, TransformOrigin, bool, const Completion<ChangeList>&);
template void Controller::transformRotate(TransformRotation, TransformOrigin, bool, const Completion<ChangeList>&);
template void Controller::transformAlign(TransformAlignment, TransformOrigin, const Completion<ChangeList>&);
template void Controller::transformDistribute(TransformDirection, TransformOrigin, const Completion<ChangeList>&);
template void Controller::transformDistributeGaps(TransformDirection, const Completion<ChangeList>&);
template void Controller::transformSelection(const AffineTransform&, TransformOrigin, bool, bool,
                                             const Completion<ChangeList>&);
template void Controller::transformSelectionUpdate(const AffineTransform&, TransformOrigin, bool, bool);
template void Controller::transformSelectionEnd(const Completion<ChangeList>&);
template void Controller::transformParametersForSelection(TransformOrigin, bool,
                                                          const Completion<TransformParametersResponse>&);
template void Controller::editSelectedPathsResetBoundingBox(const Completion<ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
