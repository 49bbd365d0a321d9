// The facade's pen: each call logs its arguments on its line and posts one
// controller call.

#include "TarvoCore/action/Canvas.hpp"

#include <cstdint>

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::Vector3;
using Graphics::Interaction::Final::PenCreateShapeAs;
using Graphics::Interaction::Support::PenAction;
using Graphics::Interaction::Support::PenFlags;
using Graphics::Interaction::Support::PenMode;

// Turns a pen enumeration into a number for the log line. It is a template so that one helper
// serves PenCreateShapeAs, PenAction and PenMode.
template <typename Code>
[[nodiscard]] std::int32_t signedCode(Code value) noexcept {
    // The first cast keeps the low 32 bits and the second reads them as signed: 5 stays 5, while
    // 0xFFFFFFFF is logged as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

// The number exists just for the log; the controller receives createAs as the enumeration. There
// is no completion, so the caller gets no reply to the begin.
void Canvas::penInteractionBegin(const Vector3& location, PenCreateShapeAs createAs) const {
    impl->logger.debug("penInteractionBegin", " location=", location, " createAs=", signedCode(createAs));
    command(&Controller::penInteractionBegin, location, createAs);
}

void Canvas::penInteractionUpdate(const Vector3& location, PenAction action, PenMode mode, const PenFlags& flags,
                                  const Events::Completion<Events::PenFeedbackResponse>& completion) const {
    impl->logger.debug("penInteractionUpdate", " location=", location, " action=", signedCode(action),
                       " mode=", signedCode(mode), " flags.constrain=", flags.constrain,
                       " flags.alternate=", flags.alternate);
    command(&Controller::penInteractionUpdate, location, action, mode, flags, completion);
}

// The completion receives the selection info first and the change list second, whereas
// penInteractionCancel reports a change list alone.
void Canvas::penInteractionEnd(
    const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion) const {
    impl->logger.debug("penInteractionEnd");
    command(&Controller::penInteractionEnd, completion);
}

void Canvas::penInteractionCancel(const Events::Completion<Events::ChangeList>& completion) const {
    impl->logger.debug("penInteractionCancel");
    command(&Controller::penInteractionCancel, completion);
}

// The completion receives a std::uint64_t, the type that penInteractionRestore takes as its
// checkpointID.
void Canvas::penInteractionCheckpoint(const std::function<void(std::uint64_t)>& completion) const {
    impl->logger.debug("penInteractionCheckpoint");
    command(&Controller::penInteractionCheckpoint, completion);
}

// The ID is passed on unchecked, and the outcome comes back as the bool given to the completion,
// not as a return value.
void Canvas::penInteractionRestore(std::uint64_t checkpointID, const std::function<void(bool)>& completion) const {
    impl->logger.debug("penInteractionRestore", " checkpointID=", checkpointID);
    command(&Controller::penInteractionRestore, checkpointID, completion);
}

} // namespace TarvoCore::Action
