// The facade's text edit in place: each call logs its line and posts one
// controller call; the update's text is copied from the caller's.

#include "TarvoCore/action/Canvas.hpp"

#include <string_view>

namespace TarvoCore::Action {

namespace Events = Graphics::Canvas::Events;

void Canvas::editTextInteractionBegin(bool flipY, double contentsScale,
                                      const Controller::TextTransformChanged& transformChanged,
                                      const Events::Completion<Events::EditTextResponse>& completion) const {
    impl->logger.debug("editTextInteractionBegin", " flipY=", flipY, " contentsScale=", contentsScale);
    command(&Controller::editTextInteractionBegin, flipY, contentsScale, transformChanged, completion);
}

void Canvas::editTextInteractionUpdate(Enum::MediaType mediaType, const Data::CDATA& text) const {
    impl->logger.debug("editTextInteractionUpdate", " mediaType=", mediaType, " text=", std::string_view(text));
    command(&Controller::editTextInteractionUpdate, mediaType, Data::CDATA(text));
}

void Canvas::editTextInteractionEnd(const ChangesCompletion& completion) const {
    impl->logger.debug("editTextInteractionEnd");
    command(&Controller::editTextInteractionEnd, completion);
}

} // namespace TarvoCore::Action
