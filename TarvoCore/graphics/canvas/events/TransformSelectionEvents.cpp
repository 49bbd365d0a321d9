// The update visitor's live numeric transform (events 39 and 40): the first
// update begins a recorded 'transform' interaction (one that runs already
// is joined; another kind is reported as overlapping and joined too), every
// update hands its parameters to the mode, and the end stops the mode's
// live transform and answers the change list of the recorded 'transform'
// interaction, or an empty list without one. A mode without the transform
// interface writes its not-available line; the end still answers.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformSelection(TransformSelectionUpdateEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction);
    if (mode == nullptr) {
        InteractionController::log(&interaction.interaction, "transformSelectionUpdate");
        return;
    }
    if (interaction.recordedInteraction != Interaction::RecordedInteraction::Transform) {
        interaction.beginInteraction(Interaction::RecordedInteraction::Transform);
    }
    mode->transformSelectionUpdate(event.parameters, event.origin, event.applyAbsolute, event.applyForEach);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformSelection(TransformSelectionEndEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    if (Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction)) {
        mode->transformSelectionEnd();
    } else {
        InteractionController::log(&interaction.interaction, "transformSelectionEnd");
    }
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::Transform);
    if (event.completion) {
        event.completion(changes);
    }
}

template void
UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTransformSelection(TransformSelectionUpdateEvent& event);
template void
UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTransformSelection(TransformSelectionEndEvent& event);

} // namespace TarvoCore::Graphics::Canvas::Events
