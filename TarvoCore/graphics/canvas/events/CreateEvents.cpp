// The update visitor's creation by dragging (events 84 to 97). Each begin
// asks for its own mode class; in that mode it starts a recorded 'create'
// interaction and lets the mode build and insert the new layer (the HTML
// include makes none). The modify, end and cancel ask for the creation
// base, which the eleven create modes and the pen share. The end answers
// the selection and the change list of the 'create' recording (empty
// without one); the cancel takes the creation back, cancels the recording
// in every mode and answers an empty list. A mode without the interface
// writes its not-available line; no recording starts then.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Each completion is a std::function that the sender may leave empty, and calling an empty one
// throws std::bad_function_call, so the test comes first. The pack lets one helper serve the end,
// which answers two values, and the cancel, which answers one. The values are passed on by
// constant reference.
template <typename Completion, typename... Answers>
void answer(const Completion& completion, const Answers&... answers) {
    if (completion) {
        completion(answers...);
    }
}

// Runs `begin` on the active mode as `Mode` inside a new 'create'
// recording, or writes the not-available line.
template <typename Mode, typename Controller, typename Begin>
void beginCreation(Controller& interaction, std::string_view action, Begin&& begin) {
    // Controller is a template parameter here, so the template keyword is needed for get_as<Mode>
    // to parse as a call with a template argument. A null result means the active mode does not
    // offer Mode.
    Mode* mode = Controller::template get_as<Mode>(&interaction.interaction);
    if (mode == nullptr) {
        Controller::log(&interaction.interaction, action);
        return;
    }
    // The recording opens before the mode runs, so that the layer inserted by the begin falls
    // inside it. The null check above has to stay ahead of this line, otherwise a refused begin
    // would leave a recording open.
    interaction.beginInteraction(Interaction::RecordedInteraction::Create);
    begin(*mode);
}

} // namespace

// The call argument is pasted after "mode.", inside a lambda that captures by reference, so it can
// read the event's fields by name. Its commas sit within parentheses, which keeps it a single
// macro argument. The lambda runs before applyCreateEvent returns, so the captured event is still
// alive.
#define TARVO_CREATE_BEGIN(Event, ModeClass, action, call)                                                      \
    template <typename Backend, typename DocumentController>                                                   \
    void UpdateEventVisitor<Backend, DocumentController>::applyCreateEvent(Event& event) {                     \
        using Mode = Interaction::Final::ModeClass<Backend, DocumentController>;                               \
        beginCreation<Mode>(*interactionController, action, [&](Mode& mode) { mode.call; });                   \
    }
// This row expands to an applyCreateEvent overload that calls
// mode.createInteractionBegin(event.location, event.angle) on a CreateGuideLineInteraction. The
// later rows differ in the class, the logged name and the second argument: none for the other
// guides and the includes, event.createAs for the shapes.
TARVO_CREATE_BEGIN(CreateGuideLineInteractionBeginEvent, CreateGuideLineInteraction,
                   "createGuideLineInteractionBegin", createInteractionBegin(event.location, event.angle))
TARVO_CREATE_BEGIN(CreateGuideRectangleInteractionBeginEvent, CreateGuideRectangleInteraction,
                   "createGuideRectangleInteractionBegin", createInteractionBegin(event.location))
TARVO_CREATE_BEGIN(CreateGuideGridInteractionBeginEvent, CreateGuideGridInteraction,
                   "createGuideGridInteractionBegin", createInteractionBegin(event.location))
TARVO_CREATE_BEGIN(CreateIncludeTarvoInteractionBeginEvent, CreateIncludeTarvoInteraction,
                   "createIncludeTarvoInteractionBegin", createInteractionBegin(event.location))
TARVO_CREATE_BEGIN(CreateIncludeImageInteractionBeginEvent, CreateIncludeImageInteraction,
                   "createIncludeImageInteractionBegin", createInteractionBegin(event.location))
TARVO_CREATE_BEGIN(CreateIncludeHtmlInteractionBeginEvent, CreateIncludeHtmlInteraction,
                   "createIncludeHtmlInteractionBegin", createInteractionBegin(event.location))
TARVO_CREATE_BEGIN(CreateShapeRectangleInteractionBeginEvent, CreateShapeRectangleInteraction,
                   "createShapeRectangleInteractionBegin", createInteractionBegin(event.location, event.createAs))
TARVO_CREATE_BEGIN(CreateShapeSuperellipseInteractionBeginEvent, CreateShapeSuperellipseInteraction,
                   "createShapeSuperellipseInteractionBegin", createInteractionBegin(event.location, event.createAs))
TARVO_CREATE_BEGIN(CreateShapePolygonInteractionBeginEvent, CreateShapePolygonInteraction,
                   "createShapePolygonInteractionBegin", createInteractionBegin(event.location, event.createAs))
TARVO_CREATE_BEGIN(CreateShapeStarInteractionBeginEvent, CreateShapeStarInteraction,
                   "createShapeStarInteractionBegin", createInteractionBegin(event.location, event.createAs))
TARVO_CREATE_BEGIN(CreateShapeTextInteractionBeginEvent, CreateShapeTextInteraction,
                   "createShapeTextInteractionBegin", createInteractionBegin(event.location, event.createAs))
#undef TARVO_CREATE_BEGIN

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyCreateEvent(CreateInteractionModifyEvent& event) {
    using Create = Interaction::Base::CreateInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    Create* mode = InteractionController::template get_as<Create>(&interaction.interaction);
    // The modify event has no completion, so in another mode the log line is its whole effect. The
    // recording is neither opened nor closed here.
    if (mode == nullptr) {
        InteractionController::log(&interaction.interaction, "createInteractionModify");
        return;
    }
    mode->createInteractionModify(event.modify);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyCreateEvent(CreateInteractionEndEvent& event) {
    using Create = Interaction::Base::CreateInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    // Value initialised, because the completion is answered even when no creation mode is active;
    // it then gets this default response.
    SelectionInfoResponse response{};
    if (Create* mode = InteractionController::template get_as<Create>(&interaction.interaction)) {
        // The mode finishes before the recording is closed below, so changes it makes while
        // finishing still belong to the 'create' recording.
        response = mode->createInteractionEnd();
    } else {
        InteractionController::log(&interaction.interaction, "createInteractionEnd");
    }
    // Runs in both branches: a 'create' recording is closed even if the active mode is no longer a
    // creation mode.
    const ChangeList changes = interaction.endInteraction(Interaction::RecordedInteraction::Create);
    answer(event.completion, response, changes);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyCreateEvent(CreateInteractionCancelEvent& event) {
    using Create = Interaction::Base::CreateInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    if (Create* mode = InteractionController::template get_as<Create>(&interaction.interaction)) {
        // The mode takes its creation back while the recording is still open; the recording is
        // cancelled only afterwards.
        mode->createInteractionCancel();
    } else {
        InteractionController::log(&interaction.interaction, "createInteractionCancel");
    }
    interaction.cancelInteraction(Interaction::RecordedInteraction::Create);
    // The temporary list lives until this statement ends, so a callback that wants to keep it has
    // to copy it.
    answer(event.completion, ChangeList{});
}

// The member templates are defined in a source file, so other translation units can link only to
// the overloads instantiated here. A new creation event needs both a definition above and a row
// below. DocumentController is left to its default argument.
#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyCreateEvent(Event & event);
TARVO_INSTANTIATE(CreateGuideLineInteractionBeginEvent)
TARVO_INSTANTIATE(CreateGuideRectangleInteractionBeginEvent)
TARVO_INSTANTIATE(CreateGuideGridInteractionBeginEvent)
TARVO_INSTANTIATE(CreateIncludeTarvoInteractionBeginEvent)
TARVO_INSTANTIATE(CreateIncludeImageInteractionBeginEvent)
TARVO_INSTANTIATE(CreateIncludeHtmlInteractionBeginEvent)
TARVO_INSTANTIATE(CreateShapeRectangleInteractionBeginEvent)
TARVO_INSTANTIATE(CreateShapeSuperellipseInteractionBeginEvent)
TARVO_INSTANTIATE(CreateShapePolygonInteractionBeginEvent)
TARVO_INSTANTIATE(CreateShapeStarInteractionBeginEvent)
TARVO_INSTANTIATE(CreateShapeTextInteractionBeginEvent)
TARVO_INSTANTIATE(CreateInteractionModifyEvent)
TARVO_INSTANTIATE(CreateInteractionEndEvent)
TARVO_INSTANTIATE(CreateInteractionCancelEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
