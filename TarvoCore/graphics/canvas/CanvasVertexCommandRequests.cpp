// The canvas controller's requests of the edit tool's commands on the
// selected vertices: each appends its event and a full draw request.
// Nothing is tested here, not even the action; the next frame decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;

} // namespace

// The five requests share one form, but each has an action enum and an event type of its own, so
// an action meant for one command does not compile when passed to another.
template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesConvert(Enum::GeometryVertexConvertAction action,
                                                            const Completion<ChangeList>& completion) {
    // The action goes into the event unchecked: a value cast from an integer outside the enum's
    // named values is queued like any other, and whoever handles the event has to cope with it.
    events.emplace_back(Events::EditSelectedVerticesConvertEvent{action, completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesSplit(Enum::GeometryVertexSplitAction action,
                                                          const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedVerticesSplitEvent{action, completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction action,
                                                              const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedVerticesSubdivideEvent{action, completion});
    requestDraw(Draw::all);
}

// Which vertices are meant is not recorded. The event holds the action and the completion only, so
// the command applies to whatever is selected when the event is handled, not when this was called.
template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesAlign(Enum::GeometryVertexAlignAction action,
                                                          const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedVerticesAlignEvent{action, completion});
    requestDraw(Draw::all);
}

// Reports through a change list alone, whereas transformNudgeDuplicate also hands back the
// selection info.
template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction action,
                                                              const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedVerticesDuplicateEvent{action, completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// Other files see only the declarations, so these instantiations are what they link against; a
// sixth command needs its line here too.
template void Controller::editSelectedVerticesConvert(Enum::GeometryVertexConvertAction, const Completion<ChangeList>&);
template void Controller::editSelectedVerticesSplit(Enum::GeometryVertexSplitAction, const Completion<ChangeList>&);
template void Controller::editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction,
                                                        const Completion<ChangeList>&);
template void Controller::editSelectedVerticesAlign(Enum::GeometryVertexAlignAction, const Completion<ChangeList>&);
template void Controller::editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction,
                                                        const Completion<ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
