// The update visitor's transform parameters of the selection (event 41):
// with `asAbsolute` the selection frame decomposed under the origin (scale,
// shears and rotation in degrees, the origin's point as the translation),
// else the identity parameters. A mode without the transform interface
// writes its not-available line and answers the identity.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/TransformCommands.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

namespace TarvoCore::Graphics::Canvas::Events {

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applyTransformParameters(
    TransformParametersForSelectionEvent& event) {
    using Transform = Interaction::Base::TransformInteraction<Backend, DocumentController>;
    InteractionController& interaction = *interactionController;
    TransformParametersResponse response{};
    if (const Transform* mode = InteractionController::template get_as<Transform>(&interaction.interaction)) {
        if (event.asAbsolute) {
            response = Interaction::Base::Detail::transformParameters(mode->selectionMatrix(), event.origin);
        }
    } else {
        InteractionController::log(&interaction.interaction, "transformParametersForSelection");
    }
    if (event.completion) {
        event.completion(response);
    }
}

template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applyTransformParameters(
    TransformParametersForSelectionEvent& event);

} // namespace TarvoCore::Graphics::Canvas::Events
