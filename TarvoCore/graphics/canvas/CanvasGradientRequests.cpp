// The canvas controller's requests of the gradient handles: selecting a
// vertex at a point and the handle drag. Each appends its event and the draw
// request of its kind; the answers come when the next frame applies them.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

namespace TarvoCore::Graphics::Canvas {

namespace {

using Events::ChangeList;
using Events::Completion;
using Events::GradientSelectionResponse;
using Events::GradientTranslateResponse;
using Events::Vector3;

} // namespace

template <typename Backend>
void CanvasController<Backend>::gradientSelect(const Vector3& location, bool modifySelection,
                                               const Completion<GradientSelectionResponse>& completion) {
    events.emplace_back(Events::GradientSelectEvent{location, modifySelection, completion});
    requestDraw(Draw::hud);
}

// The begin asks for no draw: the next frame that runs applies it.
template <typename Backend>
void CanvasController<Backend>::gradientInteractionBegin(const Vector3& location) {
    events.emplace_back(Events::GradientInteractionBeginEvent{location});
}

template <typename Backend>
void CanvasController<Backend>::gradientInteractionTranslate(const Vector3& location,
                                                             const Completion<GradientTranslateResponse>& completion) {
    events.emplace_back(Events::GradientInteractionTranslateEvent{location, completion});
    requestDraw(Draw::all);
}

template <typename Backend>
void CanvasController<Backend>::gradientInteractionEnd(const Completion<ChangeList>& completion) {
    events.emplace_back(Events::GradientInteractionEndEvent{completion});
    requestDraw(Draw::all);
}

using Controller = CanvasController<Foundation::GPU::DefaultBackend>;
template void Controller::gradientSelect(const Vector3&, bool, const Completion<GradientSelectionResponse>&);
template void Controller::gradientInteractionBegin(const Vector3&);
template void Controller::gradientInteractionTranslate(const Vector3&, const Completion<GradientTranslateResponse>&);
template void Controller::gradientInteractionEnd(const Completion<ChangeList>&);

} // namespace TarvoCore::Graphics::Canvas
