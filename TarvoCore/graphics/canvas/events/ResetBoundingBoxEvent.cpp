// The update visitor's box reset of the selected paths (event 80): an
// operation of the transform interface that every mode has, run as one
// editing operation: inside a recorded interaction its changes join that
// recording and the answer is empty, otherwise the completion receives
// exactly its changes. A mode without the interface writes its
// not-available line and answers an empty list.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyResetBoundingBox(
    EditSelectedPathsResetBoundingBoxEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    ChangeList changes;
    if (Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction)) {
        changes = interaction.runEditingOperation([&] { mode->editSelectedPathsResetBoundingBox(); });
    } else {
        InteractionController::log(&interaction.interaction, "editSelectedPathsResetBoundingBox");
    }
    if (event.completion) {
        event.completion(changes);
    }
}

template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyResetBoundingBox(
    EditSelectedPathsResetBoundingBoxEvent& event);

} // namespace TarvoCore::Graphics::Canvas::Events
