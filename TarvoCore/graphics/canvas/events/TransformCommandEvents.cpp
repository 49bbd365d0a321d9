// The update visitor's one-shot transform commands (events 30 to 38): each
// asks the active mode for its transform interface and runs the command as
// one editing operation of the interaction controller, so that inside a
// recorded interaction its changes join that recording (and the answer is
// empty), and otherwise they form a recording of their own, which the
// completion receives. A mode without the interface writes its
// not-available line and answers an empty list.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// The change list of the command run on the mode's transform interface, or
// the not-available line and an empty list.
template <typename Transform, typename Controller, typename Command>
[[nodiscard]] ChangeList runCommand(Controller& interaction, std::string_view action, Command&& command) {
    Transform* mode = Controller::template get_as<Transform>(&interaction.interaction);
    if (mode == nullptr) {
        Controller::log(&interaction.interaction, action);
        return {};
    }
    return interaction.runEditingOperation([&] { command(*mode); });
}

template <typename Completion, typename... Answers>
void answer(const Completion& completion, const Answers&... answers) {
    if (completion) {
        completion(answers...);
    }
}

} // namespace

#define TARVO_TRANSFORM_COMMAND(Event, action, call)                                                             \
    template <typename Backend, typename DocumentController>                                                    \
    void UpdateEventVisitor<Backend, DocumentController>::applyTransformCommand(Event& event) {                 \
        using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;                  \
        answer(event.completion,                                                                                 \
               runCommand<Transform>(*interactionController, action, [&](Transform& mode) { mode.call; }));     \
    }
TARVO_TRANSFORM_COMMAND(TransformSnapEvent, "transformSnap", transformSnap(event.gridSize, event.precision))
TARVO_TRANSFORM_COMMAND(TransformNudgeEvent, "transformNudge", transformNudge(event.delta))
TARVO_TRANSFORM_COMMAND(TransformFlipEvent, "transformFlip",
                        transformFlip(event.direction, event.origin, event.applyForEach))
TARVO_TRANSFORM_COMMAND(TransformRotateEvent, "transformRotate",
                        transformRotate(event.rotation, event.origin, event.applyForEach))
TARVO_TRANSFORM_COMMAND(TransformAlignEvent, "transformAlign", transformAlign(event.alignment, event.origin))
TARVO_TRANSFORM_COMMAND(TransformDistributeEvent, "transformDistribute",
                        transformDistribute(event.direction, event.origin))
TARVO_TRANSFORM_COMMAND(TransformDistributeGapsEvent, "transformDistributeGaps",
                        transformDistributeGaps(event.direction))
TARVO_TRANSFORM_COMMAND(TransformSelectionEvent, "transformSelection",
                        transformSelection(event.parameters, event.origin, event.applyAbsolute, event.applyForEach))
#undef TARVO_TRANSFORM_COMMAND

// The duplicate nudge also answers the selection after it: status 1 when
// anything is selected, the default answer without the interface.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformCommand(TransformNudgeDuplicateEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    SelectionInfoResponse response{};
    const ChangeList changes =
        runCommand<Transform>(*interactionController, "transformNudgeDuplicate", [&](Transform& mode) {
            mode.transformNudgeDuplicate(event.delta);
        });
    if (const Transform* mode = InteractionController::template get_as<Transform>(&interactionController->interaction)) {
        response = mode->selectionInfo();
        if (!mode->selectionTracker.lock()->state.selectedPaths.empty()) {
            response.status = Interaction::Support::SelectionStatus::Changed;
        }
    }
    answer(event.completion, response, changes);
}

#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTransformCommand(Event & event);
TARVO_INSTANTIATE(TransformSnapEvent)
TARVO_INSTANTIATE(TransformNudgeEvent)
TARVO_INSTANTIATE(TransformNudgeDuplicateEvent)
TARVO_INSTANTIATE(TransformFlipEvent)
TARVO_INSTANTIATE(TransformRotateEvent)
TARVO_INSTANTIATE(TransformAlignEvent)
TARVO_INSTANTIATE(TransformDistributeEvent)
TARVO_INSTANTIATE(TransformDistributeGapsEvent)
TARVO_INSTANTIATE(TransformSelectionEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
