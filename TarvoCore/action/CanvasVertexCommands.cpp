// The facade's commands on the selected vertices of the edited paths: each
// call logs its action (the 32-bit value, signed) and posts one controller
// call.

#include "TarvoCore/action/Canvas.hpp"

#include <cstdint>

namespace TarvoCore::Action {

namespace {

// CanvasSegmentEdits.cpp has a helper with the same name and body. Both sit in unnamed namespaces,
// so they do not clash when linked, but a change to the number format must be made in both to keep
// the logs alike.
template <typename Action>
[[nodiscard]] std::int32_t logged(Action action) noexcept {
    // The low 32 bits are kept and then read as signed, so 3 is logged as 3 and 0xFFFFFFFE as -2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action));
}

} // namespace

// The action type is specific to this command, so passing the action of another command is caught
// at compile time if the types differ.
void Canvas::editSelectedVerticesConvert(Enum::GeometryVertexConvertAction action,
                                         const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesConvert", " action=", logged(action));
    command(&Controller::editSelectedVerticesConvert, action, completion);
}

void Canvas::editSelectedVerticesSplit(Enum::GeometryVertexSplitAction action,
                                       const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesSplit", " action=", logged(action));
    command(&Controller::editSelectedVerticesSplit, action, completion);
}

// No vertices are passed or counted here; what happens with an empty selection is decided by the
// controller.
void Canvas::editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction action,
                                           const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesSubdivide", " action=", logged(action));
    command(&Controller::editSelectedVerticesSubdivide, action, completion);
}

void Canvas::editSelectedVerticesAlign(Enum::GeometryVertexAlignAction action,
                                       const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesAlign", " action=", logged(action));
    command(&Controller::editSelectedVerticesAlign, action, completion);
}

// The completion has the same type as for the other vertex commands, so it carries no selection
// info of its own, unlike that of transformNudgeDuplicate.
void Canvas::editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction action,
                                           const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesDuplicate", " action=", logged(action));
    command(&Controller::editSelectedVerticesDuplicate, action, completion);
}

} // namespace TarvoCore::Action
