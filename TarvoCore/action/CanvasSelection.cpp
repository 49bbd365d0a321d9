// The facade's selection, hover, marquee and eyedropper calls: each logs
// its line (the two hover calls excepted) and posts one controller call.

#include "TarvoCore/action/Canvas.hpp"

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::Completion;
using Events::Vector3;

} // namespace

// A query: the method returns void, and the answer arrives as the completion's
// SelectionInfoResponse.
void Canvas::selectionInfo(const Completion<Events::SelectionInfoResponse>& completion) const {
    impl->logger.debug("selectionInfo");
    command(&Controller::selectionInfo, completion);
}

void Canvas::selectionContextInfo(const Vector3& location,
                                  const Completion<Events::SelectionContextInfoResponse>& completion) const {
    impl->logger.debug("selectionContextInfo", " location=", location);
    command(&Controller::selectionContextInfo, location, completion);
}

// The flag is passed on as given, and the facade keeps no selection of its own; the resulting
// selection comes back through the completion.
void Canvas::select(const Vector3& location, bool modifySelection,
                    const Completion<Events::SelectionInfoResponse>& completion) const {
    impl->logger.debug("select", " location=", location, " modifySelection=", modifySelection);
    using Member = void (Controller::*)(const Vector3&, bool, const Completion<Events::SelectionInfoResponse>&);
    // The cast names one exact signature of Controller::select. When a member function is
    // overloaded, its bare address does not tell a template which overload is meant. If the
    // parameters of that controller member change, the Member alias must change with them, or the
    // cast no longer compiles.
    command(static_cast<Member>(&Controller::select), location, modifySelection, completion);
}

void Canvas::selectTopmost(const Vector3& location, bool modifySelection,
                           const Completion<Events::SelectionInfoResponse>& completion) const {
    impl->logger.debug("selectTopmost", " location=", location, " modifySelection=", modifySelection);
    command(&Controller::selectTopmost, location, modifySelection, completion);
}

// Writes no log line, so the interface log does not show hover queries.
void Canvas::hoverInfo(const Vector3& location, const Completion<Events::HoverInfoResponse>& completion) const {
    command(&Controller::hoverInfo, location, completion);
}

void Canvas::hoverHighlight(const Vector3& location, const Completion<Events::HoverHighlightResponse>& completion) const {
    command(&Controller::hoverHighlight, location, completion);
}

// Unlike the two hover calls above, this one is logged, so a clear can appear in the log without
// the highlight that came before it.
void Canvas::clearHoverHighlight() const {
    impl->logger.debug("clearHoverHighlight");
    command(&Controller::clearHoverHighlight);
}

// The handle switches and the opacity are given just once, at the start; the later update passes a
// location and modifySelection alone.
void Canvas::marqueeInteractionBegin(const Vector3& location, bool modifySelection, bool showCornerHandles,
                                     bool showEdgeHandles, bool showShearHandles, bool showRotateHandles,
                                     double opacity) const {
    impl->logger.debug("marqueeInteractionBegin", " location=", location, " modifySelection=", modifySelection,
                       " showCornerHandles=", showCornerHandles, " showEdgeHandles=", showEdgeHandles,
                       " showShearHandles=", showShearHandles, " showRotateHandles=", showRotateHandles,
                       " opacity=", opacity);
    // Five bools stand in a row here, so swapping two of them would still compile. Their order
    // must match the controller's parameters.
    command(&Controller::marqueeInteractionBegin, location, modifySelection, showCornerHandles, showEdgeHandles,
            showShearHandles, showRotateHandles, opacity);
}

// modifySelection is passed again with each update, so a caller can send a different value during
// the drag than at its start.
void Canvas::marqueeInteractionUpdate(const Vector3& location, bool modifySelection,
                                      const Completion<Events::SelectionInfoResponse>& completion) const {
    impl->logger.debug("marqueeInteractionUpdate", " location=", location, " modifySelection=", modifySelection);
    command(&Controller::marqueeInteractionUpdate, location, modifySelection, completion);
}

// Takes no location, so the last point handed to the controller is the one from the latest update,
// or from the begin if there was none.
void Canvas::marqueeInteractionEnd(const Completion<Events::SelectionInfoResponse>& completion) const {
    impl->logger.debug("marqueeInteractionEnd");
    command(&Controller::marqueeInteractionEnd, completion);
}

void Canvas::eyedropper(const Vector3& location, const Completion<Events::EyedropperResponse>& completion) const {
    impl->logger.debug("eyedropper", " location=", location);
    command(&Controller::eyedropper, location, completion);
}

} // namespace TarvoCore::Action
