// The canvas controller's creation requests: each appends its event and a
// full draw request. Nothing is tested here; the next frame decides.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::SelectionInfoResponse;
using Events::Vector3;
using Interaction::Base::CreateModify;
using Interaction::Base::CreateShapeAs;

} // namespace

// Written out by hand because of the extra angle: the macro for the begins at a view point has a
// fixed parameter list with a location alone.
template <typename Backend>
void CanvasController<Backend>::createGuideLineInteractionBegin(const Vector3& location, double angle) {
    // Events of different types share this one sequence, so a begin, its modifies and its end stay
    // in the order in which they were called.
    events.emplace_back(Events::CreateGuideLineInteractionBeginEvent{location, angle});
    requestDraw(Draw::all);
}

// The begins at a view point alone.
#define TARVO_DEFINE(name, Event)                                                 \
    template <typename Backend>                                                   \
    void CanvasController<Backend>::name(const Vector3& location) {               \
        events.emplace_back(Events::Event{location});                             \
        requestDraw(Draw::all);                                                   \
    }
// The second argument is pasted after Events::, so it must be the bare name of a type in that
// namespace which can be brace-built from one location. The grid row, for example, appends
// Events::CreateGuideGridInteractionBeginEvent{location}. A row only defines the template; it also
// needs its own instantiation line at the end.
TARVO_DEFINE(createGuideRectangleInteractionBegin, CreateGuideRectangleInteractionBeginEvent)
TARVO_DEFINE(createGuideGridInteractionBegin, CreateGuideGridInteractionBeginEvent)
TARVO_DEFINE(createIncludeTarvoInteractionBegin, CreateIncludeTarvoInteractionBeginEvent)
TARVO_DEFINE(createIncludeImageInteractionBegin, CreateIncludeImageInteractionBeginEvent)
TARVO_DEFINE(createIncludeHtmlInteractionBegin, CreateIncludeHtmlInteractionBeginEvent)
#undef TARVO_DEFINE

// The shape begins: a view point and how the shape joins the selection.
#define TARVO_DEFINE(name, Event)                                                          \
    template <typename Backend>                                                            \
    void CanvasController<Backend>::name(const Vector3& location, CreateShapeAs createAs) { \
        events.emplace_back(Events::Event{location, createAs});                            \
        requestDraw(Draw::all);                                                            \
    }
TARVO_DEFINE(createShapeRectangleInteractionBegin, CreateShapeRectangleInteractionBeginEvent)
TARVO_DEFINE(createShapeSuperellipseInteractionBegin, CreateShapeSuperellipseInteractionBeginEvent)
TARVO_DEFINE(createShapePolygonInteractionBegin, CreateShapePolygonInteractionBeginEvent)
TARVO_DEFINE(createShapeStarInteractionBegin, CreateShapeStarInteractionBeginEvent)
TARVO_DEFINE(createShapeTextInteractionBegin, CreateShapeTextInteractionBeginEvent)
#undef TARVO_DEFINE

template <typename Backend>
void CanvasController<Backend>::createInteractionModify(CreateModify modify) {
    // One modify serves all eleven begins. The event carries nothing but the modify value and does
    // not say which creation it belongs to, so only its place after a begin in the sequence ties
    // the two together.
    events.emplace_back(Events::CreateInteractionModifyEvent{modify});
    requestDraw(Draw::all);
}

// The completion travels inside the event and is not called here, so the caller has no answer yet
// when this returns. It takes two results, the selection info and the change list.
template <typename Backend>
void CanvasController<Backend>::createInteractionEnd(const Completion<SelectionInfoResponse, ChangeList>& completion) {
    events.emplace_back(Events::CreateInteractionEndEvent{completion});
    requestDraw(Draw::all);
}

// Shared by all the begins, like the end, but its completion takes a change list alone, with no
// selection info.
template <typename Backend>
void CanvasController<Backend>::createInteractionCancel(const Completion<ChangeList>& completion) {
    events.emplace_back(Events::CreateInteractionCancelEvent{completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
// The template bodies are visible in this source file only, so other sources can link to a member
// only if it is instantiated here, and only for the default backend. Each line must repeat the
// parameter types of its definition exactly.
template void Controller::createGuideLineInteractionBegin(const Vector3&, double);
template void Controller::createGuideRectangleInteractionBegin(const Vector3&);
template void Controller::createGuideGridInteractionBegin(const Vector3&);
template void Controller::createIncludeTarvoInteractionBegin(const Vector3&);
template void Controller::createIncludeImageInteractionBegin(const Vector3&);
template void Controller::createIncludeHtmlInteractionBegin(const Vector3&);
// A new shape row in the macro list above needs a matching line here; without it the code still
// compiles, but callers in other sources fail to link.
template void Controller::createShapeRectangleInteractionBegin(const Vector3&, CreateShapeAs);
template void Controller::createShapeSuperellipseInteractionBegin(const Vector3&, CreateShapeAs);
template void Controller::createShapePolygonInteractionBegin(const Vector3&, CreateShapeAs);
template void Controller::createShapeStarInteractionBegin(const Vector3&, CreateShapeAs);
template void Controller::createShapeTextInteractionBegin(const Vector3&, CreateShapeAs);
template void Controller::createInteractionModify(CreateModify);
template void Controller::createInteractionEnd(const Completion<SelectionInfoResponse, ChangeList>&);
template void Controller::createInteractionCancel(const Completion<ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
