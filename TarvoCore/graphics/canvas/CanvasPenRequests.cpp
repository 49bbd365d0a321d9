// The canvas controller's pen requests: each appends its event and, but for
// the checkpoint, a full draw request. Nothing is tested here; the next
// frame's pen mode decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::PenFeedbackResponse;
using Events::SelectionInfoResponse;
using Events::Vector3;
using Interaction::Final::PenCreateShapeAs;
using Interaction::Support::PenAction;
using Interaction::Support::PenFlags;
using Interaction::Support::PenMode;

} // namespace

// The event is appended before the draw is requested, so a frame that answers the request finds it
// already in the list. The other drawing requests here keep the same order.
template <typename Backend>
void CanvasController<Backend>::penInteractionBegin(const Vector3& location, PenCreateShapeAs createAs) {
    events.emplace_back(Events::PenInteractionBeginEvent{location, createAs});
    requestDraw(Draw::all);
}

// Updates are neither merged nor replaced: two calls before a frame leave two events in call
// order, each carrying its own completion.
template <typename Backend>
void CanvasController<Backend>::penInteractionUpdate(const Vector3& location, PenAction action, PenMode mode,
                                                     const PenFlags& flags,
                                                     const Completion<PenFeedbackResponse>& completion) {
    events.emplace_back(Events::PenInteractionUpdateEvent{location, action, mode, flags, completion});
    requestDraw(Draw::all);
}

// Takes no location, so the last one sent is that of the preceding begin or update. The completion
// receives the selection as well as the change list, where a cancel reports the change list alone.
template <typename Backend>
void CanvasController<Backend>::penInteractionEnd(const Completion<SelectionInfoResponse, ChangeList>& completion) {
    events.emplace_back(Events::PenInteractionEndEvent{completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::penInteractionCancel(const Completion<ChangeList>& completion) {
    events.emplace_back(Events::PenInteractionCancelEvent{completion});
    requestDraw(Draw::all);
}

// The completion receives a number of the type that penInteractionRestore takes as its ID, and
// nothing is returned here, so a caller has no ID until the completion has run.
template <typename Backend>
void CanvasController<Backend>::penInteractionCheckpoint(const std::function<void(std::uint64_t)>& completion) {
    events.emplace_back(Events::PenInteractionCheckpointEvent{completion});
}

// The ID is queued as given, even an unknown one; the caller hears back through the completion's
// bool, not through a return value.
template <typename Backend>
void CanvasController<Backend>::penInteractionRestore(std::uint64_t checkpointID,
                                                      const std::function<void(bool)>& completion) {
    events.emplace_back(Events::PenInteractionRestoreEvent{checkpointID, completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// The bodies above are templates in a .cpp, so other translation units link against these
// instantiations. A new method needs its own line here, and a changed signature must be changed
// here too.
template void Controller::penInteractionBegin(const Vector3&, PenCreateShapeAs);
template void Controller::penInteractionUpdate(const Vector3&, PenAction, PenMode, const PenFlags&,
                                               const Completion<PenFeedbackResponse>&);
template void Controller::penInteractionEnd(const Completion<SelectionInfoResponse, ChangeList>&);
template void Controller::penInteractionCancel(const Completion<ChangeList>&);
template void Controller::penInteractionCheckpoint(const std::function<void(std::uint64_t)>&);
template void Controller::penInteractionRestore(std::uint64_t, const std::function<void(bool)>&);

} // namespace TarvoCore::Graphics::Canvas
