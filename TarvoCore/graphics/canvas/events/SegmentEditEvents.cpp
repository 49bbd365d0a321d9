// The update visitor's edits of whole segments and subpaths (events 71 to
// 79): operations of the edit tool mode, each run as one editing operation:
// inside a recorded interaction its changes join that recording and the
// answer is empty, otherwise the completion receives exactly its changes.
// Any other mode writes its not-available line and answers an empty list.
// A location goes to the mode as the client gave it, in view space.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Runs the edit tool's operation with the event's own arguments, or logs
// the operation as not available in the current mode; the completion gets
// the changes.
template <typename EditTool, typename InteractionController, typename Event, typename... Arguments>
void runSegmentEdit(InteractionController& interaction, Event& event, std::string_view name,
                    void (EditTool::*edit)(Arguments...), const auto&... arguments) {
    // Remains empty when the mode does not match, and that empty list is what the completion then
    // gets.
    ChangeList changes;
    // The mode type is not named by the callers; it is deduced from the member pointer they pass.
    // The pointer's type also limits this helper to operations that return void and are not const.
    if (EditTool* mode = InteractionController::template get_as<EditTool>(&interaction.interaction)) {
        // The edit has to run inside the closure, since only changes made within the editing
        // operation are gathered into its result. The argument pack is separate from the parameter
        // pack of the member pointer, so each value is passed as it is and converts, if needed, at
        // this call.
        changes = interaction.runEditingOperation([&] { (mode->*edit)(arguments...); });
    } else {
        InteractionController::log(&interaction.interaction, name);
    }
    // Both paths meet here, so a caller with a completion is answered exactly once, whether or not
    // the edit ran.
    if (event.completion) {
        event.completion(changes);
    }
}

} // namespace

// The edits of the selection carry only an action, because their target is what is already
// selected; the edits of a nearest segment or subpath also carry the location to search from.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditSelectedVerticesDeleteEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // The text is used only for the not-available line, but nothing ties it to the member pointer
    // beside it; when an operation is renamed both have to change together.
    runSegmentEdit(*interactionController, event, "editSelectedVerticesDelete", &EditTool::editSelectedVerticesDelete,
                   event.action);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSegmentConvertEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // The trailing values are matched to the operation's parameters by position: the action first,
    // then the location.
    runSegmentEdit(*interactionController, event, "editNearestSegmentConvert", &EditTool::editNearestSegmentConvert,
                   event.action, event.location);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSegmentSplitEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // The location is not mapped into the document here, unlike in the selection events, so the
    // mode's operation has to do the conversion itself.
    runSegmentEdit(*interactionController, event, "editNearestSegmentSplit", &EditTool::editNearestSegmentSplit,
                   event.action, event.location);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSegmentSubdivideEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Runs as an editing operation of its own, so outside a recording the caller receives the
    // changes of this subdivision and of nothing else.
    runSegmentEdit(*interactionController, event, "editNearestSegmentSubdivide",
                   &EditTool::editNearestSegmentSubdivide, event.action, event.location);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSegmentAlignEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Passes on the event's action unread; what the values mean is up to the edit tool's
    // operation.
    runSegmentEdit(*interactionController, event, "editNearestSegmentAlign", &EditTool::editNearestSegmentAlign,
                   event.action, event.location);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSegmentDeleteEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Removes by location and so does not depend on the selection, in contrast to the deletion of
    // the selected vertices above.
    runSegmentEdit(*interactionController, event, "editNearestSegmentDelete", &EditTool::editNearestSegmentDelete,
                   event.action, event.location);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditSelectedSubpathsJoinEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Works on the selected subpaths and therefore needs no location.
    runSegmentEdit(*interactionController, event, "editSelectedSubpathsJoin", &EditTool::editSelectedSubpathsJoin,
                   event.action);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditAllSubpathsSelectEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Needs neither a location nor an earlier selection, so the action is its only argument.
    runSegmentEdit(*interactionController, event, "editAllSubpathsSelect", &EditTool::editAllSubpathsSelect,
                   event.action);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySegmentEdit(EditNearestSubpathSelectEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    // Although it selects, it goes through the same editing operation as the others, so its
    // completion receives a change list and not the selection response that the selection events
    // answer.
    runSegmentEdit(*interactionController, event, "editNearestSubpathSelect", &EditTool::editNearestSubpathSelect,
                   event.action, event.location);
}

using DefaultVisitor = UpdateEventVisitor<Foundation::GPU::DefaultBackend>;
// The overloads are defined only in this source file, so each needs an instantiation here. An
// event added above without its line compiles, but callers in other sources then fail to link.
template void DefaultVisitor::applySegmentEdit(EditSelectedVerticesDeleteEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSegmentConvertEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSegmentSplitEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSegmentSubdivideEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSegmentAlignEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSegmentDeleteEvent&);
template void DefaultVisitor::applySegmentEdit(EditSelectedSubpathsJoinEvent&);
template void DefaultVisitor::applySegmentEdit(EditAllSubpathsSelectEvent&);
template void DefaultVisitor::applySegmentEdit(EditNearestSubpathSelectEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
