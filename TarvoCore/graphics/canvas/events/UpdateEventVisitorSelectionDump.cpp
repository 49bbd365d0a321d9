// The update visitor's dump of the selection: the selected keys and paths,
// the actionable paths, the selection geometry and the Bézier editor's
// items, as one entry of the Log logger.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"
#include "TarvoCore/geometry/GeometryPathDebug.hpp"

#include <string>

namespace TarvoCore::Graphics::Canvas::Events {

// Builds a text picture of the current selection and writes it to the log in one call. The event
// handler accepts only a selection interaction and otherwise logs that the event did not fit the
// mode. The dump locks the tracker and then the editor, and either may be gone: without a tracker
// or selected keys the text ends at [none], and without editor items that section is left out.
template <typename Backend, typename DocumentController>
std::string Detail::selectionDump(const Interaction::Base::SelectionInteraction<Backend, DocumentController>& mode) {
    namespace String = Foundation::String;
    std::string text = "selection:\n";
    const auto tracker = mode.selectionTracker.tryLock();
    if (!tracker || tracker->state.selectedKeys.empty()) {
        return text + "\t[none]\n";
    }
    const auto& state = tracker->state;
    text += "\tselectedKeys: [";
    for (std::size_t i = 0; i < state.selectedKeys.size(); ++i) {
        text += (i == 0 ? "" : ", ") + keyText(state.selectedKeys[i]);
    }
    text += "]\n";
    // The separator closes one bracket and opens the next, so two paths read as [first], [second].
    text += "\tselectedPaths: [" + String::toString(state.selectedPaths, "], [") + "]\n";
    text += "\tactionablePaths: [" + String::toString(state.actionablePaths, "], [") + "]\n";
    text += state.geometry.debug();

    const auto editor = mode.bezierEditor.tryLock();
    if (editor && !editor->items.empty()) {
        text += "\tbezierEditor:\n";
        for (std::size_t i = 0; i < editor->items.size(); ++i) {
            text += "\t\titem:\n";
            // The path list may be shorter than the item list; an item beyond its end gets an
            // empty path. The reference then binds to a temporary, which lives until the end of
            // the loop body.
            const auto& path = i < editor->itemPaths.size() ? editor->itemPaths[i] : Foundation::Locator::IndexPath{};
            text += "\t\t\tindexPath: [" + String::toString(path, " ") + "]\n";
            text += Utility::bezierPathDebug(editor->items[i].path, "bezierPath:", 3);
        }
    }
    return text;
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::logSelectionState(LogSelectionStateEvent&) {
    using Selection = Interaction::Base::SelectionInteraction<Backend, DocumentController>;
    // Null when the current interaction is of another kind.
    const Selection* mode = InteractionController::template get_as<Selection>(&interactionController->interaction);
    if (mode == nullptr) {
        InteractionController::log(&interactionController->interaction, "logSelectionState");
        return;
    }
    Foundation::Debug::Log(Detail::selectionDump(*mode));
}

// Instantiated here because the body is in this source file and callers elsewhere need it to link.
template std::string
Detail::selectionDump(const Interaction::Base::SelectionInteraction<Foundation::GPU::DefaultBackend>& mode);
template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::logSelectionState(LogSelectionStateEvent&);

} // namespace TarvoCore::Graphics::Canvas::Events
