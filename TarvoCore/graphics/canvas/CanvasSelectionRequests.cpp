// The canvas controller's requests of pointing on the canvas: the selection
// and context queries, selection at a point and of the topmost layer there,
// the hover answers and highlight, the marquee and the eyedropper. Each
// appends its event and the draw request of its kind.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::Completion;
using Events::HoverHighlightResponse;
using Events::HoverInfoResponse;
using Events::SelectionContextInfoResponse;
using Events::SelectionInfoResponse;
using Events::Vector3;

} // namespace

// Adds no draw request, so the call by itself does not ask for a frame; the event stays in the
// list until the events are next taken.
template <typename Backend>
void CanvasController<Backend>::selectionInfo(const Completion<SelectionInfoResponse>& completion) {
    events.emplace_back(Events::SelectionInfoEvent{completion});
}

// Also leaves the drawing alone. The location sets it apart from selectionInfo: the question is
// about a point, not only about the current selection.
template <typename Backend>
void CanvasController<Backend>::selectionContextInfo(const Vector3& location,
                                                     const Completion<SelectionContextInfoResponse>& completion) {
    events.emplace_back(Events::SelectionContextInfoEvent{location, completion});
}

// Asks for Draw::hud rather than Draw::all, as picking a layer changes what is marked as selected
// and not the layers' own content. modifySelection is passed on unread.
template <typename Backend>
void CanvasController<Backend>::select(const Vector3& location, bool modifySelection,
                                       const Completion<SelectionInfoResponse>& completion) {
    events.emplace_back(Events::SelectAtEvent{location, modifySelection, completion});
    requestDraw(Draw::hud);
}

// Differs from select only in the event it queues, so a change to the arguments or the draw kind
// of one usually belongs in the other too.
template <typename Backend>
void CanvasController<Backend>::selectTopmost(const Vector3& location, bool modifySelection,
                                              const Completion<SelectionInfoResponse>& completion) {
    events.emplace_back(Events::SelectTopmostAtEvent{location, modifySelection, completion});
    requestDraw(Draw::hud);
}

// Although it is a query, it asks for a draw, unlike selectionInfo, but only of the interactive
// overlay, which keeps frequent pointer moves from requesting a full draw.
template <typename Backend>
void CanvasController<Backend>::hoverInfo(const Vector3& location, const Completion<HoverInfoResponse>& completion) {
    events.emplace_back(Events::HoverInfoEvent{location, completion});
    requestDraw(Draw::interactiveHud);
}

template <typename Backend>
void CanvasController<Backend>::hoverHighlight(const Vector3& location,
                                               const Completion<HoverHighlightResponse>& completion) {
    events.emplace_back(Events::HoverHighlightEvent{location, completion});
    requestDraw(Draw::interactiveHud);
}

// Has no completion, so the caller is not told when the highlight is gone. It asks for the same
// draw kind as hoverHighlight, so the overlay that showed the highlight is the one drawn again.
template <typename Backend>
void CanvasController<Backend>::clearHoverHighlight() {
    events.emplace_back(Events::ClearHoverHighlightEvent{});
    requestDraw(Draw::interactiveHud);
}

// Comes before the updates and the end. The handle switches and the opacity are sent only here, so
// whoever handles the later events must have kept them. No draw is requested; the first one comes
// with an update.
template <typename Backend>
void CanvasController<Backend>::marqueeInteractionBegin(const Vector3& location, bool modifySelection,
                                                        bool showCornerHandles, bool showEdgeHandles,
                                                        bool showShearHandles, bool showRotateHandles, double opacity) {
    // Five bools stand in a row and are matched by position, so swapping two of them would still
    // compile and quietly show the wrong handles. Keep this order in step with the event's fields.
    events.emplace_back(Events::MarqueeInteractionBeginEvent{location, modifySelection, showCornerHandles,
                                                             showEdgeHandles, showShearHandles, showRotateHandles,
                                                             opacity});
}

// modifySelection is sent anew with each update, so it can change in the middle of a drag, for
// instance when a modifier key is pressed or let go.
template <typename Backend>
void CanvasController<Backend>::marqueeInteractionUpdate(const Vector3& location, bool modifySelection,
                                                         const Completion<SelectionInfoResponse>& completion) {
    events.emplace_back(Events::MarqueeInteractionUpdateEvent{location, modifySelection, completion});
    requestDraw(Draw::all);
}

// Carries no location: the marquee ends where the last update put it, so a caller with a newer
// pointer position must send an update first.
template <typename Backend>
void CanvasController<Backend>::marqueeInteractionEnd(const Completion<SelectionInfoResponse>& completion) {
    events.emplace_back(Events::MarqueeInteractionEndEvent{completion});
    requestDraw(Draw::all);
}

// A query of the drawn tiles: no draw request.
template <typename Backend>
void CanvasController<Backend>::eyedropper(const Vector3& location,
                                           const Completion<Events::EyedropperResponse>& completion) {
    events.emplace_back(Events::EyedropperEvent{location, completion});
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// These make the templates above available to other files for the default backend. The marquee's
// line lists its bools without names, so check their number when a switch is added.
template void Controller::selectionInfo(const Completion<SelectionInfoResponse>&);
template void Controller::selectionContextInfo(const Vector3&, const Completion<SelectionContextInfoResponse>&);
template void Controller::select(const Vector3&, bool, const Completion<SelectionInfoResponse>&);
template void Controller::selectTopmost(const Vector3&, bool, const Completion<SelectionInfoResponse>&);
template void Controller::hoverInfo(const Vector3&, const Completion<HoverInfoResponse>&);
template void Controller::hoverHighlight(const Vector3&, const Completion<HoverHighlightResponse>&);
template void Controller::clearHoverHighlight();
template void Controller::marqueeInteractionBegin(const Vector3&, bool, bool, bool, bool, bool, double);
template void Controller::marqueeInteractionUpdate(const Vector3&, bool, const Completion<SelectionInfoResponse>&);
template void Controller::marqueeInteractionEnd(const Completion<SelectionInfoResponse>&);
template void Controller::eyedropper(const Vector3&, const Completion<Events::EyedropperResponse>&);

} // namespace TarvoCore::Graphics::Canvas
