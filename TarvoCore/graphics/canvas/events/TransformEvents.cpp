// The update visitor's transform drag (events 18 to 23): each asks the
// active mode for its transform interface and forwards the view point and
// the flags (duplicating only for the translate step). The begin starts a
// recorded 'transform' interaction; the end answers the selection, status 1
// when the transform had moved layers, and the change list of that
// recording (empty without one). A mode without the interface writes its
// not-available line and answers the default response.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Every handler here answers through this guard, so a completion left unset is skipped instead of
// being called.
template <typename Completion, typename... Responses>
void answer(const Completion& completion, const Responses&... responses) {
    if (completion) {
        completion(responses...);
    }
}

// Answers what `step` makes of the active mode as the transform interface;
// a mode without it writes the not-available line and answers the default.
template <typename Transform, typename Controller, typename Response, typename Step>
void answerStep(Controller& interaction, std::string_view action, const Completion<Response>& completion,
                Step&& step) {
    // The default response is what the completion gets when the mode lacks the interface, so it is
    // called once on either branch.
    Response response{};
    if (Transform* mode = Controller::template get_as<Transform>(&interaction.interaction)) {
        // The step runs at most once, synchronously, which is why the callers' lambdas may capture
        // the event by reference.
        response = step(*mode);
    } else {
        Controller::log(&interaction.interaction, action);
    }
    answer(completion, response);
}

} // namespace

// The mode is looked up before anything is recorded, so a mode without the interface returns early
// and leaves no open recording behind. This handler has no completion to answer.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionBeginEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction);
    if (mode == nullptr) {
        InteractionController::log(&interaction.interaction, "transformInteractionBegin");
        return;
    }
    // The recording is opened before the mode's own begin, so a change made during that call
    // already falls inside it. The end handler closes the same kind, Transform, and the two must
    // stay matched.
    interaction.beginInteraction(Interaction::RecordedInteraction::Transform);
    mode->transformInteractionBegin(event.location, event.flags.transformFlags());
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionScaleEvent& event) {
    // Only the interface type is spelled out. The controller, the step and the response type are
    // deduced, the last from the completion, so the value the lambda returns must be assignable to
    // the response that the completion takes.
    answerStep<Interaction::Base::TransformInteraction<Backend, DocumentController>>(
        *interactionController, "transformInteractionScale", event.completion, [&](auto& mode) {
        return mode.transformInteractionScale(event.location, event.flags.transformFlags());
    });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionShearEvent& event) {
    answerStep<Interaction::Base::TransformInteraction<Backend, DocumentController>>(
        *interactionController, "transformInteractionShear", event.completion, [&](auto& mode) {
        return mode.transformInteractionShear(event.location, event.flags.transformFlags());
    });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionRotateEvent& event) {
    answerStep<Interaction::Base::TransformInteraction<Backend, DocumentController>>(
        *interactionController, "transformInteractionRotate", event.completion, [&](auto& mode) {
        return mode.transformInteractionRotate(event.location, event.flags.transformFlags());
    });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionTranslateEvent& event) {
    // This step passes the event's flags whole, while its siblings narrow them through
    // transformFlags(), because the translate call also takes the duplicating flag.
    answerStep<Interaction::Base::TransformInteraction<Backend, DocumentController>>(
        *interactionController, "transformInteractionTranslate", event.completion,
               [&](auto& mode) { return mode.transformInteractionTranslate(event.location, event.flags); });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformEvent(TransformInteractionEndEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    SelectionInfoResponse response{};
    if (Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction)) {
        // Read before the mode's end runs, as that call may change or drop the transform. A
        // transform holding two layer keys gives true; a missing transform, or one without layer
        // keys, gives false and leaves the status as selectionInfo() reports it.
        const bool moved = mode->transform && !mode->transform->layerKeys.empty();
        mode->transformInteractionEnd(event.flags.transformFlags());
        // Asked after the end, so the answer describes the selection as the finished transform
        // left it.
        response = mode->selectionInfo();
        if (moved) {
            response.status = Interaction::Support::SelectionStatus::Changed;
        }
    } else {
        InteractionController::log(&interaction.interaction, "transformInteractionEnd");
    }
    // Stands outside the branch, so a recording begun in a transform mode is still closed if the
    // mode has changed since. It follows the mode's own end so that changes made there are part of
    // the list.
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::Transform);
    answer(event.completion, response, changes);
}

// The member templates are defined in a source file, so other translation units can link only
// against the overloads instantiated below. A new event type needs its own line in this list.
#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTransformEvent(Event & event);
TARVO_INSTANTIATE(TransformInteractionBeginEvent)
TARVO_INSTANTIATE(TransformInteractionScaleEvent)
TARVO_INSTANTIATE(TransformInteractionShearEvent)
TARVO_INSTANTIATE(TransformInteractionRotateEvent)
TARVO_INSTANTIATE(TransformInteractionTranslateEvent)
TARVO_INSTANTIATE(TransformInteractionEndEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
