// The canvas controller's requests of the edit tool's operations on the
// edited paths, the commands on the selected vertices and the edits of
// whole segments and subpaths: each appends its event and a full draw
// request. Nothing is tested here, neither the action nor the location;
// the next frame decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/graphics/canvas/events/EditToolOperations.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::Vector3;

} // namespace

using DefaultController = CanvasController<Foundation::GPU::DefaultBackend>;

#define TARVO_DEFINE(member, Action, Event)                                                                 \
    template <typename Backend>                                                                             \
    void CanvasController<Backend>::member(Enum::Action action, const Completion<ChangeList>& completion) { \
        events.emplace_back(Events::Event{action, completion});                                             \
        requestDraw(Draw::all);                                                                             \
    }                                                                                                       \
    template void DefaultController::member(Enum::Action, const Completion<ChangeList>&);
TARVO_EDIT_TOOL_VERTEX_COMMANDS(TARVO_DEFINE)
TARVO_EDIT_TOOL_SELECTION_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(member, Action, Event)                                              \
    template <typename Backend>                                                          \
    void CanvasController<Backend>::member(Enum::Action action, const Vector3& location, \
                                           const Completion<ChangeList>& completion) {   \
        events.emplace_back(Events::Event{action, location, completion});                \
        requestDraw(Draw::all);                                                          \
    }                                                                                    \
    template void DefaultController::member(Enum::Action, const Vector3&, const Completion<ChangeList>&);
TARVO_EDIT_TOOL_NEAREST_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE

} // namespace TarvoCore::Graphics::Canvas
