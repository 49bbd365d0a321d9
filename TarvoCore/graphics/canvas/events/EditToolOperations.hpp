#pragma once
// The edit tool's operations on the edited paths, as every layer passes
// them on: the client canvas, the facade, the canvas controller's requests
// and the update visitor. Each list names, a row an operation, the member
// (the same name at every layer and in the edit tool mode), its action's
// type in TarvoCore::Enum and its event in Events:
//
//   #define TARVO_DEFINE(member, Action, Event) ...
//   TARVO_EDIT_TOOL_VERTEX_COMMANDS(TARVO_DEFINE)
//
// The vertex commands and the selection edits take the action alone, the
// nearest edits the action and a view location too.

#include "TarvoCore/graphics/canvas/events/Event.hpp"

#include <string_view>

// The commands on the selected vertices (events 66 to 70).
#define TARVO_EDIT_TOOL_VERTEX_COMMANDS(X)                                                              \
    X(editSelectedVerticesConvert, GeometryVertexConvertAction, EditSelectedVerticesConvertEvent)       \
    X(editSelectedVerticesSplit, GeometryVertexSplitAction, EditSelectedVerticesSplitEvent)             \
    X(editSelectedVerticesSubdivide, GeometryVertexSubdivideAction, EditSelectedVerticesSubdivideEvent) \
    X(editSelectedVerticesAlign, GeometryVertexAlignAction, EditSelectedVerticesAlignEvent)             \
    X(editSelectedVerticesDuplicate, GeometryVertexDuplicateAction, EditSelectedVerticesDuplicateEvent)

// The edits of whole segments and subpaths that act on the selection
// (events 71, 77 and 78).
#define TARVO_EDIT_TOOL_SELECTION_EDITS(X)                                                     \
    X(editSelectedVerticesDelete, GeometryVertexDeleteAction, EditSelectedVerticesDeleteEvent) \
    X(editSelectedSubpathsJoin, GeometrySubpathJoinAction, EditSelectedSubpathsJoinEvent)      \
    X(editAllSubpathsSelect, GeometrySubpathSelectAction, EditAllSubpathsSelectEvent)

// The edits of the segment or subpath nearest a view point (events 72 to
// 76 and 79).
#define TARVO_EDIT_TOOL_NEAREST_EDITS(X)                                                             \
    X(editNearestSegmentConvert, GeometrySegmentConvertAction, EditNearestSegmentConvertEvent)       \
    X(editNearestSegmentSplit, GeometrySegmentSplitAction, EditNearestSegmentSplitEvent)             \
    X(editNearestSegmentSubdivide, GeometrySegmentSubdivideAction, EditNearestSegmentSubdivideEvent) \
    X(editNearestSegmentAlign, GeometrySegmentAlignAction, EditNearestSegmentAlignEvent)             \
    X(editNearestSegmentDelete, GeometrySegmentDeleteAction, EditNearestSegmentDeleteEvent)          \
    X(editNearestSubpathSelect, GeometrySubpathSelectAction, EditNearestSubpathSelectEvent)

namespace TarvoCore::Graphics::Canvas::Events::Detail {

// Runs the edit tool's operation with the event's action and, if it has
// one, its location, as one editing operation, or logs the operation as not
// available in the current mode; the completion, if any, gets the changes
// (none in another mode).
template <typename EditTool, typename InteractionController, typename Event, typename Operation>
void runEditToolOperation(InteractionController& interaction, Event& event, std::string_view name,
                          Operation operation) {
    ChangeList changes;
    if (EditTool* mode = InteractionController::template get_as<EditTool>(&interaction.interaction)) {
        changes = interaction.runEditingOperation([&] {
            if constexpr (requires { event.location; }) {
                (mode->*operation)(event.action, event.location);
            } else {
                (mode->*operation)(event.action);
            }
        });
    } else {
        InteractionController::log(&interaction.interaction, name);
    }
    if (event.completion) {
        event.completion(changes);
    }
}

} // namespace TarvoCore::Graphics::Canvas::Events::Detail
