// The facade's gradient handle calls: each logs its line and posts one
// controller call.

#include "TarvoCore/action/Canvas.hpp"

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::Completion;
using Events::Vector3;

} // namespace

// The response goes to the completion, so a caller can't read the new selection when this returns.
void Canvas::gradientSelect(const Vector3& location, bool modifySelection,
                            const Completion<Events::GradientSelectionResponse>& completion) const {
    impl->logger.debug("gradientSelect", " location=", location, " modifySelection=", modifySelection);
    command(&Controller::gradientSelect, location, modifySelection, completion);
}

void Canvas::gradientInteractionBegin(const Vector3& location) const {
    // The newline and tab put the location on an indented line of its own, so this entry spans two
    // lines where gradientSelect's takes one.
    impl->logger.debug("gradientInteractionBegin", "\n\tlocation=", location);
    command(&Controller::gradientInteractionBegin, location);
}

// Every call posts separately with its own completion; moves are not merged here. The location is
// forwarded as received, not turned into an offset from the begin.
void Canvas::gradientInteractionTranslate(const Vector3& location,
                                          const Completion<Events::GradientTranslateResponse>& completion) const {
    impl->logger.debug("gradientInteractionTranslate", "\n\tlocation=", location);
    command(&Controller::gradientInteractionTranslate, location, completion);
}

// Takes no location, so a final pointer position has to be sent through
// gradientInteractionTranslate first.
void Canvas::gradientInteractionEnd(const ChangesCompletion& completion) const {
    impl->logger.debug("gradientInteractionEnd");
    command(&Controller::gradientInteractionEnd, completion);
}

} // namespace TarvoCore::Action
