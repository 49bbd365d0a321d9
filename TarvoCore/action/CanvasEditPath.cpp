// The facade's edit tool operations on the edited paths, the commands on
// the selected vertices and the edits of whole segments and subpaths: each
// call logs its action (the 32-bit value, signed) and its location, if it
// takes one, and posts one controller call.

#include "TarvoCore/action/Canvas.hpp"

#include "TarvoCore/graphics/canvas/events/EditToolOperations.hpp"

#include <cstdint>

namespace TarvoCore::Action {

namespace {

using Graphics::Canvas::Events::Vector3;

template <typename Action>
[[nodiscard]] std::int32_t logged(Action action) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action));
}

} // namespace

#define TARVO_DEFINE(member, Action, Event)                                               \
    void Canvas::member(Enum::Action action, const ChangesCompletion& completion) const { \
        impl->logger.debug(#member, " action=", logged(action));                          \
        command(&Controller::member, action, completion);                                 \
    }
TARVO_EDIT_TOOL_VERTEX_COMMANDS(TARVO_DEFINE)
TARVO_EDIT_TOOL_SELECTION_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(member, Action, Event)                                                                \
    void Canvas::member(Enum::Action action, const Vector3& location, const ChangesCompletion& completion) \
        const {                                                                                            \
        impl->logger.debug(#member, " action=", logged(action), " location=", location);                   \
        command(&Controller::member, action, location, completion);                                        \
    }
TARVO_EDIT_TOOL_NEAREST_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE

} // namespace TarvoCore::Action
