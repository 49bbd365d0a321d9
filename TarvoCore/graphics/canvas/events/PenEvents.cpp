// The update visitor's pen (events 98 to 103). Every pen event asks for the
// pen mode; another mode writes its not-available line and answers the
// default (feedback 0, checkpoint 0, restore false). The begin starts a
// recorded 'pen' interaction before the mode begins drawing; the end answers
// the change list of a 'pen' recording in every mode, and the cancel cancels
// one in every mode and answers an empty list.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include <cstdint>
#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Takes any number of answers because the end event reports two values, the selection response and
// the change list, while the other events report one. A caller that set no completion is skipped.
template <typename Completion, typename... Answers>
void answer(const Completion& completion, const Answers&... answers) {
    if (completion) {
        completion(answers...);
    }
}

// The pen mode, or null after writing the not-available line.
template <typename Backend, typename DocumentController>
[[nodiscard]] Interaction::Final::PenInteraction<Backend, DocumentController>*
penMode(Interaction::InteractionController<Backend, DocumentController>& interaction, std::string_view action) {
    using Controller = Interaction::InteractionController<Backend, DocumentController>;
    using Pen = Interaction::Final::PenInteraction<Backend, DocumentController>;
    // The lookup gives null when the active mode is not the pen. The action text serves only the
    // log line, so it should match the operation the caller wanted.
    Pen* mode = Controller::template get_as<Pen>(&interaction.interaction);
    if (mode == nullptr) {
        Controller::log(&interaction.interaction, action);
    }
    return mode;
}

} // namespace

// Outside the pen mode no recording is opened. Inside it, the recording comes first so that
// whatever the mode changes while it starts drawing already belongs to it. The event has no
// completion to answer.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionBeginEvent& event) {
    InteractionController& interaction = *interactionController;
    if (auto* mode = penMode(interaction, "penInteractionBegin")) {
        interaction.beginInteraction(Interaction::RecordedInteraction::Pen);
        mode->penInteractionBegin(event.location, event.createAs);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionUpdateEvent& event) {
    // The value-initialised response is what the caller receives when the pen mode is not active.
    PenFeedbackResponse response{};
    if (auto* mode = penMode(*interactionController, "penInteractionUpdate")) {
        response = mode->penInteractionUpdate(event.location, event.action, event.mode, event.flags);
    }
    answer(event.completion, response);
}

// The mode finishes its drawing before the recording is closed, so changes made while finishing
// are still part of the answered list.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionEndEvent& event) {
    InteractionController& interaction = *interactionController;
    SelectionInfoResponse response{};
    if (auto* mode = penMode(interaction, "penInteractionEnd")) {
        response = mode->penInteractionEnd();
    }
    // Kept outside the mode check, so a pen recording that was begun before the mode changed is
    // still closed, and the caller gets its changes along with a default selection response.
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::Pen);
    answer(event.completion, response, changes);
}

// Follows the order of the end event: the mode gives up its drawing first, then the recording is
// cancelled, even if another mode is active by now.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionCancelEvent& event) {
    InteractionController& interaction = *interactionController;
    if (auto* mode = penMode(interaction, "penInteractionCancel")) {
        mode->penInteractionCancel();
    }
    interaction.cancelInteraction(Interaction::RecordedInteraction::Pen);
    answer(event.completion, ChangeList{});
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionCheckpointEvent& event) {
    // Stays 0 when the pen mode is not active, so a caller can tell that no checkpoint was taken
    // by a mode.
    std::uint64_t id = 0;
    if (auto* mode = penMode(*interactionController, "penInteractionCheckpoint")) {
        id = mode->penInteractionCheckpoint();
    }
    answer(event.completion, id);
}

// Hands the client's checkpoint id to the mode as it came; whether it can be restored is the
// mode's decision, and its verdict is the answer.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyPenEvent(PenInteractionRestoreEvent& event) {
    bool restored = false;
    if (auto* mode = penMode(*interactionController, "penInteractionRestore")) {
        restored = mode->penInteractionRestore(event.checkpointID);
    }
    answer(event.completion, restored);
}

// The templates are defined only in this source file, so each pen event needs an explicit
// instantiation to be linked from elsewhere. The macro is undefined again below because other
// sources use the same name.
#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyPenEvent(Event & event);
TARVO_INSTANTIATE(PenInteractionBeginEvent)
TARVO_INSTANTIATE(PenInteractionUpdateEvent)
TARVO_INSTANTIATE(PenInteractionEndEvent)
TARVO_INSTANTIATE(PenInteractionCancelEvent)
TARVO_INSTANTIATE(PenInteractionCheckpointEvent)
TARVO_INSTANTIATE(PenInteractionRestoreEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
