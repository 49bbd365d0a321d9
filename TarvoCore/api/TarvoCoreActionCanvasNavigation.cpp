// The client canvas's navigation group and divider drag: the client's
// vectors become core vectors, and each navigation answer reaches the
// completion as the origin's x and y, the zoom and the visible area.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace Events = TarvoCore::Graphics::Canvas::Events;

namespace {

// The completion of the facade: the four values for the client's; throws
// std::invalid_argument for a missing completion.
[[nodiscard]] TarvoCore::Action::Canvas::NavigationCompletion
bridged(TarvoCoreActionCanvas::NavigationCompletion completion)
{
    // The check runs while the facade call's arguments are still being built, on the caller's
    // thread. When it throws, the navigation call is not made, so the view does not move without
    // anyone to receive the answer. The navigation methods below therefore need no
    // requireCompletion of their own.
    if (!completion) {
        Detail::throwArgumentRequired("completion");
    }
    // The returned callback owns the client's completion, so it outlives the method that built it.
    // The move has to follow the check, since a moved-from function may be empty.
    return [completion = std::move(completion)](const Events::NavigationInfoResponse& navigation) {
        // The four values come from one response, so origin, zoom and visible area describe the
        // same state. The response is only borrowed for the call, hence the rectangle is computed
        // here and handed over by value.
        completion(navigation.origin[0], navigation.origin[1], navigation.zoom, TarvoCoreToCGRect(navigation));
    };
}

} // namespace

TarvoCoreRect TarvoCoreToCGRect(const TarvoCore::Graphics::Interaction::Base::NavigationInfoResponse& navigation) noexcept
{
    // The two corners are not assumed to be ordered: on either axis the first may be the larger
    // one.
    const auto& a = navigation.visibleMin;
    const auto& b = navigation.visibleMax;
    // Each axis is put in order on its own. With corners (10, 80) and (110, 20), the origin is
    // (10, 20) and the size 100 by 60; a plain difference would give a height of -60.
    return {{std::min(a[0], b[0]), std::min(a[1], b[1])}, {std::abs(b[0] - a[0]), std::abs(b[1] - a[1])}};
}

// Each row expands to a whole method definition, so rows take no semicolon. The macro name is
// reused below with other signatures, which is why each group of rows must stay between its own
// define and undef.
#define TARVO_DEFINE(method, member)                                                \
    void TarvoCoreActionCanvas::method(NavigationCompletion completion)            \
    {                                                                               \
        const auto canvas = impl();                                                 \
        canvas->member(bridged(std::move(completion)));                             \
    }
// The first name is the client's method, the second the facade member it calls. A new row also
// needs a declaration in the class, or the definition will not compile.
TARVO_DEFINE(navigationInfoWithCompletion, navigationInfo)
TARVO_DEFINE(resetNavigationWithCompletion, resetNavigation)
TARVO_DEFINE(centerDocumentWithCompletion, centerDocument)
TARVO_DEFINE(containDocumentWithCompletion, containDocument)
TARVO_DEFINE(fitDocumentWithCompletion, fitDocument)
TARVO_DEFINE(fitDocumentWidthWithCompletion, fitDocumentWidth)
TARVO_DEFINE(fitDocumentHeightWithCompletion, fitDocumentHeight)
#undef TARVO_DEFINE

#define TARVO_DEFINE(method, member)                                                              \
    void TarvoCoreActionCanvas::method(const TarvoCoreDataVector& vector, NavigationCompletion completion) \
    {                                                                                             \
        const auto canvas = impl();                                                               \
        canvas->member(TarvoCoreToVector3(vector), bridged(std::move(completion)));               \
    }
TARVO_DEFINE(panDocumentTo, panDocumentTo)
TARVO_DEFINE(panDocumentDelta, panDocumentDelta)
TARVO_DEFINE(panViewTo, panViewTo)
TARVO_DEFINE(panViewDelta, panViewDelta)
TARVO_DEFINE(navigationInteractionPanViewTo, navigationInteractionPanViewTo)
#undef TARVO_DEFINE

#define TARVO_DEFINE(method, member)                                       \
    void TarvoCoreActionCanvas::method(const TarvoCoreDataVector& location) \
    {                                                                      \
        impl()->member(TarvoCoreToVector3(location));                      \
    }
TARVO_DEFINE(navigationInteractionBeginAt, navigationInteractionBegin)
TARVO_DEFINE(dividerInteractionBeginAt, dividerInteractionBegin)
TARVO_DEFINE(dividerInteractionMoveAt, dividerInteractionMove)
#undef TARVO_DEFINE

void TarvoCoreActionCanvas::navigationInteractionEnd()
{
    // Ends the drag without an answer. The last values the client gets from the drag are those of
    // its latest navigationInteractionPanViewTo; for the state after the end it can ask
    // navigationInfoWithCompletion.
    impl()->navigationInteractionEnd();
}

void TarvoCoreActionCanvas::dividerInteractionEnd()
{
    // Begin, move and end of the divider drag all return without an answer, unlike the pan steps
    // of a navigation drag.
    impl()->dividerInteractionEnd();
}

// The zoom steps, about the view's centre or a view point.
#define TARVO_DEFINE(method, atMethod, member)                                                      \
    void TarvoCoreActionCanvas::method(NavigationCompletion completion)                            \
    {                                                                                               \
        const auto canvas = impl();                                                                 \
        canvas->member(std::nullopt, bridged(std::move(completion)));                               \
    }                                                                                               \
    void TarvoCoreActionCanvas::atMethod(const TarvoCoreDataVector& location, NavigationCompletion completion) \
    {                                                                                               \
        const auto canvas = impl();                                                                 \
        canvas->member(TarvoCoreToVector3(location), bridged(std::move(completion)));               \
    }
// Each row makes two methods over one facade member: the first passes nullopt, the second the
// given point. nullopt is not the same as a zero vector, which would be a real location at (0, 0).
TARVO_DEFINE(zoomViewInWithCompletion, zoomViewInAt, zoomViewIn)
TARVO_DEFINE(zoomViewOutWithCompletion, zoomViewOutAt, zoomViewOut)
TARVO_DEFINE(zoomViewNearestWithCompletion, zoomViewNearestAt, zoomViewNearest)
#undef TARVO_DEFINE

void TarvoCoreActionCanvas::zoomViewTo(double scale, NavigationCompletion completion)
{
    const auto canvas = impl();
    // The scale is passed on as given, with no range check at this level.
    canvas->zoomViewTo(std::nullopt, scale, bridged(std::move(completion)));
}

void TarvoCoreActionCanvas::zoomViewAtToScale(const TarvoCoreDataVector& location, double scale,
                                              NavigationCompletion completion)
{
    const auto canvas = impl();
    // The same facade member as zoomViewTo, with the location filled in instead of nullopt.
    canvas->zoomViewTo(TarvoCoreToVector3(location), scale, bridged(std::move(completion)));
}

void TarvoCoreActionCanvas::zoomViewDelta(double delta, NavigationCompletion completion)
{
    const auto canvas = impl();
    // A delta and a scale are both plain doubles, so the compiler will not notice if one is passed
    // to the other's method; the facade member alone decides how the number is read.
    canvas->zoomViewDelta(std::nullopt, delta, bridged(std::move(completion)));
}

void TarvoCoreActionCanvas::zoomViewAtByDelta(const TarvoCoreDataVector& location, double delta,
                                              NavigationCompletion completion)
{
    const auto canvas = impl();
    // The location and the callback are both built before the facade is entered, so a missing
    // completion stops the zoom here too.
    canvas->zoomViewDelta(TarvoCoreToVector3(location), delta, bridged(std::move(completion)));
}
