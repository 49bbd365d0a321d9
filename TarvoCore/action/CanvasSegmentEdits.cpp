// The facade's edits of whole segments and subpaths of the edited paths:
// each call logs its action (the 32-bit value, signed) and its location, if
// it takes one, and posts one controller call.

#include "TarvoCore/action/Canvas.hpp"

#include <cstdint>

namespace TarvoCore::Action {

namespace {

using Graphics::Canvas::Events::Vector3;

// Makes an action printable as a plain number. The edits below use different action types, so the
// helper is a template; the explicit casts also accept scoped enumerations, which do not convert
// to integers by themselves.
template <typename Action>
[[nodiscard]] std::int32_t logged(Action action) noexcept {
    // Going through the unsigned type first keeps the low 32 bits, which are then read as signed:
    // 2 is logged as 2, and 0x80000000 as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action));
}

} // namespace

// Takes no location because it works on the selected vertices, so the log line ends after the
// action.
void Canvas::editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction action,
                                        const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedVerticesDelete", " action=", logged(action));
    command(&Controller::editSelectedVerticesDelete, action, completion);
}

// The nearest-segment edits share one shape: the action goes first, then the location, in the log
// line as well as in the controller call. The facade does not look for the segment itself; it
// hands over the point, and finding what lies nearest is left to the controller.
void Canvas::editNearestSegmentConvert(Enum::GeometrySegmentConvertAction action, const Vector3& location,
                                       const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSegmentConvert", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSegmentConvert, action, location, completion);
}

// The action is posted with its own type, so the conversion done for the log cannot change what
// the controller receives.
void Canvas::editNearestSegmentSplit(Enum::GeometrySegmentSplitAction action, const Vector3& location,
                                     const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSegmentSplit", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSegmentSplit, action, location, completion);
}

void Canvas::editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction action, const Vector3& location,
                                         const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSegmentSubdivide", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSegmentSubdivide, action, location, completion);
}

// The method returns before it can say whether a segment was found; the result is reported through
// the completion.
void Canvas::editNearestSegmentAlign(Enum::GeometrySegmentAlignAction action, const Vector3& location,
                                     const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSegmentAlign", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSegmentAlign, action, location, completion);
}

void Canvas::editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction action, const Vector3& location,
                                      const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSegmentDelete", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSegmentDelete, action, location, completion);
}

// Works on the selection like editSelectedVerticesDelete, so no point is passed.
void Canvas::editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction action,
                                      const ChangesCompletion& completion) const {
    impl->logger.debug("editSelectedSubpathsJoin", " action=", logged(action));
    command(&Controller::editSelectedSubpathsJoin, action, completion);
}

// Shares its action type with editNearestSubpathSelect. The two differ in reach: this one passes
// no location, the other passes a point to pick a subpath by.
void Canvas::editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action, const ChangesCompletion& completion) const {
    impl->logger.debug("editAllSubpathsSelect", " action=", logged(action));
    command(&Controller::editAllSubpathsSelect, action, completion);
}

void Canvas::editNearestSubpathSelect(Enum::GeometrySubpathSelectAction action, const Vector3& location,
                                      const ChangesCompletion& completion) const {
    impl->logger.debug("editNearestSubpathSelect", " action=", logged(action), " location=", location);
    command(&Controller::editNearestSubpathSelect, action, location, completion);
}

} // namespace TarvoCore::Action
