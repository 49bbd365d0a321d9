// The update visitor's edit tool operations on the edited paths: the
// commands on the selected vertices (events 66 to 70) and the edits of
// whole segments and subpaths (events 71 to 79). Each is run as one editing
// operation of the edit tool mode: inside a recorded interaction its
// changes join that recording and the answer is empty, otherwise the
// completion receives exactly its changes. Any other mode writes its
// not-available line and answers an empty list. A location goes to the
// mode as the client gave it, in view space.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/canvas/events/EditToolOperations.hpp"
#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"
#include "TarvoCore/graphics/interaction/EditToolVertexCommands.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

using DefaultVisitor = UpdateEventVisitor<Foundation::GPU::DefaultBackend>;

#define TARVO_DEFINE(apply, member, Event)                                                                 \
    template <typename Backend, typename DocumentController>                                               \
    void UpdateEventVisitor<Backend, DocumentController>::apply(Event& event) {                            \
        using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;             \
        Detail::runEditToolOperation<EditTool>(*interactionController, event, #member, &EditTool::member); \
    }                                                                                                      \
    template void DefaultVisitor::apply(Event&);
#define TARVO_VERTEX_COMMAND(member, Action, Event) TARVO_DEFINE(applyVertexCommand, member, Event)
#define TARVO_SEGMENT_EDIT(member, Action, Event) TARVO_DEFINE(applySegmentEdit, member, Event)
TARVO_EDIT_TOOL_VERTEX_COMMANDS(TARVO_VERTEX_COMMAND)
TARVO_EDIT_TOOL_SELECTION_EDITS(TARVO_SEGMENT_EDIT)
TARVO_EDIT_TOOL_NEAREST_EDITS(TARVO_SEGMENT_EDIT)
#undef TARVO_SEGMENT_EDIT
#undef TARVO_VERTEX_COMMAND
#undef TARVO_DEFINE

} // namespace TarvoCore::Graphics::Canvas::Events
