// The canvas controller's requests of the edit tool's edits of whole
// segments and subpaths: each appends its event and a full draw request.
// Nothing is tested here, neither the action nor the location; the next
// frame decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::Vector3;

} // namespace

// Names no place on the canvas: the event carries only the action and the completion, and the
// vertices are not captured here. A selection that changes between this call and the handling of
// the event is therefore not noticed by this method.
template <typename Backend>
void CanvasController<Backend>::editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction action,
                                                           const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedVerticesDeleteEvent{action, completion});
    requestDraw(Draw::all);
}

// The location is passed on exactly as received, with no conversion and no search for a segment,
// so the caller must supply it in the space the event's handler expects. The same holds for the
// other requests here that take a location.
template <typename Backend>
void CanvasController<Backend>::editNearestSegmentConvert(Enum::GeometrySegmentConvertAction action,
                                                          const Vector3& location,
                                                          const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSegmentConvertEvent{action, location, completion});
    requestDraw(Draw::all);
}

// Repeated calls are not folded together: two splits asked for before a frame are two events, in
// call order, each with its own action, location and completion.
template <typename Backend>
void CanvasController<Backend>::editNearestSegmentSplit(Enum::GeometrySegmentSplitAction action,
                                                        const Vector3& location,
                                                        const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSegmentSplitEvent{action, location, completion});
    requestDraw(Draw::all);
}

// Takes the same arguments as a split apart from the action's type. Since each event is built with
// its own action type, handing a split action to this method does not compile.
template <typename Backend>
void CanvasController<Backend>::editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction action,
                                                            const Vector3& location,
                                                            const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSegmentSubdivideEvent{action, location, completion});
    requestDraw(Draw::all);
}

// The completion travels inside the event and is not called here, so whatever it captures has to
// stay valid after this method returns.
template <typename Backend>
void CanvasController<Backend>::editNearestSegmentAlign(Enum::GeometrySegmentAlignAction action,
                                                        const Vector3& location,
                                                        const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSegmentAlignEvent{action, location, completion});
    requestDraw(Draw::all);
}

// Goes by a location, unlike editSelectedVerticesDelete, which goes by the selection. The two
// queue different events, so a change to how one is handled does not reach the other through this
// file.
template <typename Backend>
void CanvasController<Backend>::editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction action,
                                                         const Vector3& location,
                                                         const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSegmentDeleteEvent{action, location, completion});
    requestDraw(Draw::all);
}

// Like the vertex delete, this carries no location and no list of subpaths; the caller cannot tell
// from the return whether there was anything to join, only from the change list given to the
// completion.
template <typename Backend>
void CanvasController<Backend>::editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction action,
                                                         const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditSelectedSubpathsJoinEvent{action, completion});
    requestDraw(Draw::all);
}

// Shares its action type with editNearestSubpathSelect, so the compiler will not catch one being
// called with an action meant for the other. What separates them is the event queued, and this one
// has no location.
template <typename Backend>
void CanvasController<Backend>::editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action,
                                                      const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditAllSubpathsSelectEvent{action, completion});
    requestDraw(Draw::all);
}

// Adds the location that the request for all subpaths lacks. Though it concerns a selection, it
// answers with a change list and asks for a full draw, as the edits do, where select on the canvas
// asks only for Draw::hud.
template <typename Backend>
void CanvasController<Backend>::editNearestSubpathSelect(Enum::GeometrySubpathSelectAction action,
                                                         const Vector3& location,
                                                         const Completion<ChangeList>& completion) {
    events.emplace_back(Events::EditNearestSubpathSelectEvent{action, location, completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// Members of the template are defined only in this .cpp, so a request without a line here compiles
// but fails to link when another file calls it. The parameter types must match the definitions
// above exactly.
template void Controller::editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction, const Completion<ChangeList>&);
template void Controller::editNearestSegmentConvert(Enum::GeometrySegmentConvertAction, const Vector3&,
                                                    const Completion<ChangeList>&);
template void Controller::editNearestSegmentSplit(Enum::GeometrySegmentSplitAction, const Vector3&,
                                                  const Completion<ChangeList>&);
template void Controller::editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction, const Vector3&,
                                                      const Completion<ChangeList>&);
template void Controller::editNearestSegmentAlign(Enum::GeometrySegmentAlignAction, const Vector3&,
                                                  const Completion<ChangeList>&);
template void Controller::editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction, const Vector3&,
                                                   const Completion<ChangeList>&);
template void Controller::editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction, const Completion<ChangeList>&);
template void Controller::editAllSubpathsSelect(Enum::GeometrySubpathSelectAction, const Completion<ChangeList>&);
template void Controller::editNearestSubpathSelect(Enum::GeometrySubpathSelectAction, const Vector3&,
                                                   const Completion<ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
