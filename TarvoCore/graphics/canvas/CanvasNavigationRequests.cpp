// The canvas controller's navigation, zoom and divider requests: each
// queues its event and, but for the two drag begins, a full draw request.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <utility>

namespace TarvoCore::Graphics::Canvas {

using DefaultController = CanvasController<Foundation::GPU::DefaultBackend>;

// (member, parameters, event built from them, draw request).
#define TARVO_NAVIGATION_REQUESTS(X)                                                                         \
    X(navigationInfo, (const NavigationCompletion& completion), (Events::NavigationInfoEvent{completion}), all) \
    X(resetNavigation, (const NavigationCompletion& completion), (Events::ResetNavigationEvent{completion}), all) \
    X(centerDocument, (const NavigationCompletion& completion), (Events::CenterDocumentEvent{completion}), all) \
    X(containDocument, (const NavigationCompletion& completion), (Events::ContainDocumentEvent{completion}), all) \
    X(fitDocument, (const NavigationCompletion& completion), (Events::FitDocumentEvent{completion}), all)     \
    X(fitDocumentWidth, (const NavigationCompletion& completion), (Events::FitDocumentWidthEvent{completion}), \
      all)                                                                                                     \
    X(fitDocumentHeight, (const NavigationCompletion& completion),                                            \
      (Events::FitDocumentHeightEvent{completion}), all)                                                       \
    X(panDocumentTo, (const Vector3& location, const NavigationCompletion& completion),                       \
      (Events::PanDocumentToEvent{location, completion}), all)                                                 \
    X(panDocumentDelta, (const Vector3& delta, const NavigationCompletion& completion),                       \
      (Events::PanDocumentDeltaEvent{delta, completion}), all)                                                 \
    X(panViewTo, (const Vector3& location, const NavigationCompletion& completion),                           \
      (Events::PanViewToEvent{location, completion}), all)                                                     \
    X(panViewDelta, (const Vector3& delta, const NavigationCompletion& completion),                           \
      (Events::PanViewDeltaEvent{delta, completion}), all)                                                     \
    X(navigationInteractionBegin, (const Vector3& location), (Events::NavigationInteractionBeginEvent{location}), \
      none)                                                                                                    \
    X(navigationInteractionPanViewTo, (const Vector3& location, const NavigationCompletion& completion),      \
      (Events::NavigationInteractionPanViewToEvent{location, completion}), all)                                \
    X(navigationInteractionEnd, (), (Events::NavigationInteractionEndEvent{}), all)                           \
    X(zoomViewIn, (const std::optional<Vector3>& location, const NavigationCompletion& completion),           \
      (Events::ZoomViewInEvent{location, completion}), all)                                                    \
    X(zoomViewOut, (const std::optional<Vector3>& location, const NavigationCompletion& completion),          \
      (Events::ZoomViewOutEvent{location, completion}), all)                                                   \
    X(zoomViewNearest, (const std::optional<Vector3>& location, const NavigationCompletion& completion),      \
      (Events::ZoomViewNearestEvent{location, completion}), all)                                               \
    X(zoomViewTo, (const std::optional<Vector3>& location, double scale, const NavigationCompletion& completion), \
      (Events::ZoomViewToEvent{location, scale, completion}), all)                                             \
    X(zoomViewDelta,                                                                                           \
      (const std::optional<Vector3>& location, double delta, const NavigationCompletion& completion),         \
      (Events::ZoomViewDeltaEvent{location, delta, completion}), all)                                          \
    X(dividerInteractionBegin, (const Vector3& location), (Events::DividerInteractionBeginEvent{location}), none) \
    X(dividerInteractionMove, (const Vector3& location), (Events::DividerInteractionMoveEvent{location}), all) \
    X(dividerInteractionEnd, (), (Events::DividerInteractionEndEvent{}), all)

// Strips the parentheses around the event column. They are needed in the table because braces do
// not shield commas from the preprocessor: a bare Events::PanViewToEvent{location, completion}
// would be split into two macro arguments. It is variadic for the same reason, since the commas
// count again once the parentheses serve as its call. With the three fields of ZoomViewToEvent it
// receives three arguments, and __VA_ARGS__ joins them again with their commas.
#define TARVO_UNPARENTHESISE(...) __VA_ARGS__
// The parameters column keeps its parentheses and serves twice, as the parameter list of the
// definition and of the instantiation, so the two cannot drift apart. The instantiation must
// follow the body, and a new row therefore needs no separate line elsewhere in this file, only a
// matching declaration in the class. The names used inside the event column must be those in the
// parameters column, as they are resolved within the generated body. In Draw::draw only the
// lower-case token is replaced, giving Draw::all or Draw::none.
#define TARVO_DEFINE(name, parameters, event, draw)                                    \
    template <typename Backend>                                                        \
    void CanvasController<Backend>::name parameters {                                 \
        events.emplace_back(TARVO_UNPARENTHESISE event);                               \
        requestDraw(Draw::draw);                                                       \
    }                                                                                  \
    template void DefaultController::name parameters;
// The table is expanded here, not where it is defined, so both helper macros must still exist at
// this line and may be undefined only after it. The zoomViewTo row, for example, becomes a member
// that appends Events::ZoomViewToEvent{location, scale, completion} and then calls
// requestDraw(Draw::all). The two drag begins make the same call with Draw::none. An empty
// optional location in the zoom rows is handed on in the event as it is, with no default point put
// in its place. The rows without a completion, such as the divider ones, give the caller no
// answer.
TARVO_NAVIGATION_REQUESTS(TARVO_DEFINE)
#undef TARVO_DEFINE
#undef TARVO_UNPARENTHESISE
#undef TARVO_NAVIGATION_REQUESTS

} // namespace TarvoCore::Graphics::Canvas
