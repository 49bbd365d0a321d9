// The facade's transform commands, numeric transform, parameters query and
// box reset of the selected paths: each call logs its arguments and posts
// one controller call.

#include "TarvoCore/action/Canvas.hpp"

namespace TarvoCore::Action {

namespace {

namespace Events = Graphics::Canvas::Events;
using Events::ChangeList;
using Events::Completion;
using Events::Vector3;
using Graphics::Interaction::Base::TransformAlignment;
using Graphics::Interaction::Base::TransformDirection;
using Graphics::Interaction::Base::TransformOrigin;
using Graphics::Interaction::Base::TransformRotation;

} // namespace

// The grid size is a pair of values and the precision an unsigned integer. Neither is checked
// here, so a zero in either one reaches the controller.
void Canvas::transformSnap(const Vector2& gridSize, std::uint64_t precision,
                           const ChangesCompletion& completion) const {
    impl->logger.debug("transformSnap", " gridSize=", gridSize, " precision=", precision);
    command(&Controller::transformSnap, gridSize, precision, completion);
}

// The delta is an offset, not a target point, and its completion reports changes alone.
void Canvas::transformNudge(const Vector3& delta, const ChangesCompletion& completion) const {
    impl->logger.debug("transformNudge", " delta=", delta);
    command(&Controller::transformNudge, delta, completion);
}

// Takes the same delta as transformNudge, but its completion also receives selection info, placed
// ahead of the change list.
void Canvas::transformNudgeDuplicate(const Vector3& delta,
                                     const Completion<Events::SelectionInfoResponse, ChangeList>& completion) const {
    impl->logger.debug("transformNudgeDuplicate", " delta=", delta);
    command(&Controller::transformNudgeDuplicate, delta, completion);
}

// The enumerations here go to the logger as they are, without the conversion to a number that the
// pen and vertex calls make. A new enumeration parameter logged in this way needs a type that the
// logger can format.
void Canvas::transformFlip(TransformDirection direction, TransformOrigin origin, bool applyForEach,
                           const ChangesCompletion& completion) const {
    impl->logger.debug("transformFlip", " direction=", direction, " origin=", origin, " applyForEach=", applyForEach);
    command(&Controller::transformFlip, direction, origin, applyForEach, completion);
}

// Follows the shape of transformFlip, with a rotation in place of the direction. The
// TransformRotation value is passed on as chosen; no angle is worked out here.
void Canvas::transformRotate(TransformRotation rotation, TransformOrigin origin, bool applyForEach,
                             const ChangesCompletion& completion) const {
    impl->logger.debug("transformRotate", " rotation=", rotation, " origin=", origin, " applyForEach=", applyForEach);
    command(&Controller::transformRotate, rotation, origin, applyForEach, completion);
}

// Offers no applyForEach, unlike the flip and the rotation.
void Canvas::transformAlign(TransformAlignment alignment, TransformOrigin origin,
                            const ChangesCompletion& completion) const {
    impl->logger.debug("transformAlign", " alignment=", alignment, " origin=", origin);
    command(&Controller::transformAlign, alignment, origin, completion);
}

// Takes an origin besides the direction, which sets it apart from transformDistributeGaps.
void Canvas::transformDistribute(TransformDirection direction, TransformOrigin origin,
                                 const ChangesCompletion& completion) const {
    impl->logger.debug("transformDistribute", " direction=", direction, " origin=", origin);
    command(&Controller::transformDistribute, direction, origin, completion);
}

// The direction is the sole setting, so there is no origin to log or post.
void Canvas::transformDistributeGaps(TransformDirection direction, const ChangesCompletion& completion) const {
    impl->logger.debug("transformDistributeGaps", " direction=", direction);
    command(&Controller::transformDistributeGaps, direction, completion);
}

// The one-call form of the numeric transform: parameters go in and the changes come back through
// the completion. applyAbsolute and applyForEach are neighbouring bools, so exchanging them would
// compile unnoticed; keep their order the same as in the controller.
void Canvas::transformSelection(const AffineTransform& parameters, TransformOrigin origin, bool applyAbsolute,
                                bool applyForEach, const ChangesCompletion& completion) const {
    impl->logger.debug("transformSelection", " parameters=", parameters, " origin=", origin,
                       " applyAbsolute=", applyAbsolute, " applyForEach=", applyForEach);
    command(&Controller::transformSelection, parameters, origin, applyAbsolute, applyForEach, completion);
}

// Posts the same four settings as transformSelection but has no completion, so the caller hears
// nothing back from a single update.
void Canvas::transformSelectionUpdate(const AffineTransform& parameters, TransformOrigin origin, bool applyAbsolute,
                                      bool applyForEach) const {
    impl->logger.debug("transformSelectionUpdate", " parameters=", parameters, " origin=", origin,
                       " applyAbsolute=", applyAbsolute, " applyForEach=", applyForEach);
    command(&Controller::transformSelectionUpdate, parameters, origin, applyAbsolute, applyForEach);
}

// Passes no parameters, so the controller has to rely on what earlier transformSelectionUpdate
// calls gave it. Its completion is where a run of updates can report its changes.
void Canvas::transformSelectionEnd(const ChangesCompletion& completion) const {
    impl->logger.debug("transformSelectionEnd");
    command(&Controller::transformSelectionEnd, completion);
}

// A query, so its completion receives a TransformParametersResponse and no change list. The origin
// and asAbsolute say how the parameters are to be expressed.
void Canvas::transformParametersForSelection(TransformOrigin origin, bool asAbsolute,
                                             const Completion<Events::TransformParametersResponse>& completion) const {
    impl->logger.debug("transformParametersForSelection", " origin=", origin, " asAbsolute=", asAbsolute);
    command(&Controller::transformParametersForSelection, origin, asAbsolute, completion);
}

// The target is the selection alone, so the log line is just the name and the completion is the
// sole argument posted.
void Canvas::editSelectedPathsResetBoundingBox(const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedPathsResetBoundingBox");
    command(&Controller::editSelectedPathsResetBoundingBox, completion);
}

} // namespace TarvoCore::Action
