// The facade's creation by dragging: each call logs its arguments on its
// line (the codes as decimal numbers) and posts one controller call.

#include "TarvoCore/action/Canvas.hpp"

#include <cstdint>

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::Vector3;

// Turns the enum into a number for the log line only; the controller gets the enum itself. The
// result is unsigned, so an underlying value of -1 would be logged as 4294967295, whereas the edit
// tool calls log theirs as signed.
[[nodiscard]] std::uint32_t code(Graphics::Interaction::Base::CreateShapeAs value) noexcept {
    return static_cast<std::uint32_t>(value);
}

} // namespace

// Written out by hand because it takes an angle as well as the location, which neither macro below
// has a parameter for. The angle is passed on as given, with no range check or conversion here.
void Canvas::createGuideLineInteractionBegin(const Vector3& location, double angle) const {
    impl->logger.debug("createGuideLineInteractionBegin", " location=", location, " angle=", angle);
    command(&Controller::createGuideLineInteractionBegin, location, angle);
}

// The begins at a view point alone.
#define TARVO_DEFINE(name)                                            \
    void Canvas::name(const Vector3& location) const {                \
        impl->logger.debug(#name, " location=", location);            \
        command(&Controller::name, location);                         \
    }
// The one macro argument supplies the Canvas method, the logged text and the Controller member, so
// the name must be the same in both classes. This line defines
// Canvas::createGuideRectangleInteractionBegin, which logs that name and posts
// Controller::createGuideRectangleInteractionBegin.
TARVO_DEFINE(createGuideRectangleInteractionBegin)
TARVO_DEFINE(createGuideGridInteractionBegin)
TARVO_DEFINE(createIncludeTarvoInteractionBegin)
TARVO_DEFINE(createIncludeImageInteractionBegin)
TARVO_DEFINE(createIncludeHtmlInteractionBegin)
#undef TARVO_DEFINE

// The shape begins.
#define TARVO_DEFINE(name)                                                                     \
    void Canvas::name(const Vector3& location, CreateShapeAs createAs) const {                 \
        impl->logger.debug(#name, " location=", location, " createAs=", code(createAs));       \
        command(&Controller::name, location, createAs);                                        \
    }
TARVO_DEFINE(createShapeRectangleInteractionBegin)
TARVO_DEFINE(createShapeSuperellipseInteractionBegin)
TARVO_DEFINE(createShapePolygonInteractionBegin)
TARVO_DEFINE(createShapeStarInteractionBegin)
TARVO_DEFINE(createShapeTextInteractionBegin)
#undef TARVO_DEFINE

void Canvas::createInteractionModify(Graphics::Interaction::Base::CreateModify modify) const {
    // The cast is inline because code() accepts only CreateShapeAs.
    impl->logger.debug("createInteractionModify", " modify=", static_cast<std::uint32_t>(modify));
    command(&Controller::createInteractionModify, modify);
}

// Returns nothing itself: the selection info and the changes are handed to the completion. Whether
// a begin came before is not checked here; the call is posted regardless.
void Canvas::createInteractionEnd(
    const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion) const {
    impl->logger.debug("createInteractionEnd");
    command(&Controller::createInteractionEnd, completion);
}

// Unlike createInteractionEnd, its completion takes a change list alone, with no selection info.
void Canvas::createInteractionCancel(const Events::Completion<Events::ChangeList>& completion) const {
    impl->logger.debug("createInteractionCancel");
    command(&Controller::createInteractionCancel, completion);
}

} // namespace TarvoCore::Action
