// The facade's handle drag: each call logs its location and flags, one
// argument a line, and posts one controller call.

#include "TarvoCore/action/Canvas.hpp"

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::Completion;
using Events::Vector3;
using Flags = Graphics::Interaction::Base::TransformFlags;

// The entry of a drag step: the name, the location and the four flags the
// begin, the scale, shear and rotate steps and the end share.
template <typename Logger>
void logStep(const Logger& logger, const char* name, const Vector3& location, const Flags& flags) {
    // Each label begins with a line break and a tab, so an entry is the name on its own line
    // followed by five indented lines: the location and four flags. shouldDuplicateItems is not
    // among them; transformInteractionTranslate logs that one itself.
    logger.debug(name, "\n\tlocation=", location, "\n\tflags.shouldCenterItems=", flags.shouldCenterItems,
                 "\n\tflags.shouldConstrainItems=", flags.shouldConstrainItems,
                 "\n\tflags.shouldModifyItems=", flags.shouldModifyItems,
                 "\n\tflags.shouldMergeItems=", flags.shouldMergeItems);
}

} // namespace

// The start of the drag has no completion, so replies begin with the steps that follow. The flags
// are posted as a whole object, not just the four members that logStep writes.
void Canvas::transformInteractionBegin(const Vector3& location, const TransformFlags& flags) const {
    logStep(impl->logger, "transformInteractionBegin", location, flags);
    command(&Controller::transformInteractionBegin, location, flags);
}

// The flags come with every step instead of being remembered from the begin, so a caller can
// change them in the middle of a drag.
void Canvas::transformInteractionScale(const Vector3& location, const TransformFlags& flags,
                                       const Completion<Events::TransformScaleResponse>& completion) const {
    logStep(impl->logger, "transformInteractionScale", location, flags);
    command(&Controller::transformInteractionScale, location, flags, completion);
}

// Differs from the scale step in the member posted and in the response type,
// TransformShearResponse, that its completion receives.
void Canvas::transformInteractionShear(const Vector3& location, const TransformFlags& flags,
                                       const Completion<Events::TransformShearResponse>& completion) const {
    logStep(impl->logger, "transformInteractionShear", location, flags);
    command(&Controller::transformInteractionShear, location, flags, completion);
}

void Canvas::transformInteractionRotate(const Vector3& location, const TransformFlags& flags,
                                        const Completion<Events::TransformRotateResponse>& completion) const {
    logStep(impl->logger, "transformInteractionRotate", location, flags);
    command(&Controller::transformInteractionRotate, location, flags, completion);
}

// Does not use logStep because its entry has a sixth indented line, for shouldDuplicateItems. A
// flag added to the shared entry must be added here and in transformInteractionEnd as well, since
// both spell out their own list.
void Canvas::transformInteractionTranslate(const Vector3& location, const TransformFlags& flags,
                                           const Completion<Events::TransformTranslateResponse>& completion) const {
    impl->logger.debug("transformInteractionTranslate", "\n\tlocation=", location,
                       "\n\tflags.shouldCenterItems=", flags.shouldCenterItems,
                       "\n\tflags.shouldConstrainItems=", flags.shouldConstrainItems,
                       "\n\tflags.shouldModifyItems=", flags.shouldModifyItems,
                       "\n\tflags.shouldMergeItems=", flags.shouldMergeItems,
                       "\n\tflags.shouldDuplicateItems=", flags.shouldDuplicateItems);
    command(&Controller::transformInteractionTranslate, location, flags, completion);
}

// Has no location, which logStep requires, so the entry is written out with the four flags alone.
// The completion receives the final selection info and then the change list, while the steps
// before it each report a single response.
void Canvas::transformInteractionEnd(const TransformFlags& flags,
                                     const Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion)
    const {
    impl->logger.debug("transformInteractionEnd", "\n\tflags.shouldCenterItems=", flags.shouldCenterItems,
                       "\n\tflags.shouldConstrainItems=", flags.shouldConstrainItems,
                       "\n\tflags.shouldModifyItems=", flags.shouldModifyItems,
                       "\n\tflags.shouldMergeItems=", flags.shouldMergeItems);
    command(&Controller::transformInteractionEnd, flags, completion);
}

} // namespace TarvoCore::Action
