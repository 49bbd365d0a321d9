// The update visitor's commands on the selected vertices (events 66 to 70):
// operations of the edit tool mode, each run as one editing operation:
// inside a recorded interaction its changes join that recording and the
// answer is empty, otherwise the completion receives exactly its changes.
// Any other mode writes its not-available line and answers an empty list.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/EditToolVertexCommands.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// Runs the edit tool's command with the event's action, or logs the action
// as not available in the current mode; the completion gets the changes.
template <typename EditTool, typename InteractionController, typename Event, typename Action>
void runVertexCommand(InteractionController& interaction, Event& event, std::string_view name,
                      void (EditTool::*command)(Action)) {
    ChangeList changes;
    if (EditTool* mode = InteractionController::template get_as<EditTool>(&interaction.interaction)) {
        changes = interaction.runEditingOperation([&] { (mode->*command)(event.action); });
    } else {
        InteractionController::log(&interaction.interaction, name);
    }
    if (event.completion) {
        event.completion(changes);
    }
}

} // namespace

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyVertexCommand(EditSelectedVerticesConvertEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    runVertexCommand(*interactionController, event, "editSelectedVerticesConvert",
                     &EditTool::editSelectedVerticesConvert);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyVertexCommand(EditSelectedVerticesSplitEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    runVertexCommand(*interactionController, event, "editSelectedVerticesSplit", &EditTool::editSelectedVerticesSplit);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyVertexCommand(EditSelectedVerticesSubdivideEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    runVertexCommand(*interactionController, event, "editSelectedVerticesSubdivide",
                     &EditTool::editSelectedVerticesSubdivide);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyVertexCommand(EditSelectedVerticesAlignEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    runVertexCommand(*interactionController, event, "editSelectedVerticesAlign", &EditTool::editSelectedVerticesAlign);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyVertexCommand(EditSelectedVerticesDuplicateEvent& event) {
    using EditTool = Interaction::Final::EditToolInteraction<Backend, DocumentController>;
    runVertexCommand(*interactionController, event, "editSelectedVerticesDuplicate",
                     &EditTool::editSelectedVerticesDuplicate);
}

using DefaultVisitor = UpdateEventVisitor<Foundation::GPU::DefaultBackend>;
template void DefaultVisitor::applyVertexCommand(EditSelectedVerticesConvertEvent&);
template void DefaultVisitor::applyVertexCommand(EditSelectedVerticesSplitEvent&);
template void DefaultVisitor::applyVertexCommand(EditSelectedVerticesSubdivideEvent&);
template void DefaultVisitor::applyVertexCommand(EditSelectedVerticesAlignEvent&);
template void DefaultVisitor::applyVertexCommand(EditSelectedVerticesDuplicateEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
