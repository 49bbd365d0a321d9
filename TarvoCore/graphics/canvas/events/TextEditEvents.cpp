// The update visitor's text edit (events 81 to 83), through the edit-text
// mode: the begin starts a recorded 'text edit' interaction and answers the
// edited text and its placement, each update writes the whole text, and the
// end stops the edit and answers the recording's change list, in every mode
// (empty without a running text edit recording). In another mode the begin
// and the update write the not-available line, and the begin answers the
// empty response without starting a recording.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/EditTextInteraction.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <utility>

namespace TarvoCore::Graphics::Canvas::Events {

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTextEditEvent(EditTextInteractionBeginEvent& event) {
    using EditText = Interaction::Final::EditTextInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    EditTextResponse response{};
    if (EditText* mode = InteractionController::template get_as<EditText>(&interaction.interaction)) {
        interaction.beginInteraction(Interaction::RecordedInteraction::TextEdit);
        response = mode->editTextInteractionBegin(event.flipY, event.contentsScale, std::move(event.transformChanged));
    } else {
        InteractionController::log(&interaction.interaction, "editTextInteractionBegin");
    }
    if (event.completion) {
        event.completion(response);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTextEditEvent(EditTextInteractionUpdateEvent& event) {
    using EditText = Interaction::Final::EditTextInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    EditText* mode = InteractionController::template get_as<EditText>(&interaction.interaction);
    if (mode == nullptr) {
        InteractionController::log(&interaction.interaction, "editTextInteractionUpdate");
        return;
    }
    mode->editTextInteractionUpdate(event.mediaType, std::move(event.text));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTextEditEvent(EditTextInteractionEndEvent& event) {
    using EditText = Interaction::Final::EditTextInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    if (EditText* mode = InteractionController::template get_as<EditText>(&interaction.interaction)) {
        mode->editTextInteractionEnd();
    } else {
        InteractionController::log(&interaction.interaction, "editTextInteractionEnd");
    }
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::TextEdit);
    if (event.completion) {
        event.completion(changes);
    }
}

#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTextEditEvent(Event & event);
TARVO_INSTANTIATE(EditTextInteractionBeginEvent)
TARVO_INSTANTIATE(EditTextInteractionUpdateEvent)
TARVO_INSTANTIATE(EditTextInteractionEndEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
