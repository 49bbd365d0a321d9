// The update visitor's navigation events: the navigation requests and the
// navigation drag, the zoom requests, the display-scale change and the
// split view's divider drag, each applied to the active mode.
//
// Sections: reaching the mode; navigation requests; the navigation drag;
// zooms; the display scale; the divider; instances.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/canvas/events/ZoomSteps.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

// ---- Reaching the mode ------------------------------------------------------------

template <typename Backend, typename DocumentController>
using Navigation = Interaction::Base::NavigationInteraction<Backend, DocumentController>;

// Only the divider handlers ask for this type. The navigation, zoom and display-scale handlers ask
// for the Navigation interface above, so the two groups can be unavailable in different modes.
template <typename Backend, typename DocumentController>
using SplitPages = Interaction::Final::ViewSplitPagesInteraction<Backend, DocumentController>;

// The current mode as the interface, or the not-available line and null.
template <typename Interface, typename Controller>
[[nodiscard]] Interface* modeAs(Controller& controller, std::string_view action) {
    // The result points into the controller's current mode and owns nothing, so the handlers use
    // it within the one event and do not keep it. A null result means that the current mode does
    // not offer the interface.
    Interface* mode = Controller::template get_as<Interface>(&controller.interaction);
    if (mode == nullptr) {
        Controller::log(&controller.interaction, action);
    }
    return mode;
}

// The completion is optional, so an event sent without one is still applied and its response is
// dropped.
template <typename Event>
void complete(Event& event, const NavigationInfoResponse& response) {
    if (event.completion) {
        event.completion(response);
    }
}

// The navigation operation's answer, or the not-available line and the
// default answer.
template <typename Backend, typename DocumentController, typename Controller, typename Event, typename Operation>
void answerNavigation(Controller& controller, std::string_view action, Event& event, Operation operation) {
    // The operation is evaluated as an argument of complete, so it has run before the completion
    // is called, and it runs even when the event has no completion. Without a mode the operation
    // is never called.
    auto* mode = modeAs<Navigation<Backend, DocumentController>>(controller, action);
    complete(event, mode != nullptr ? operation(*mode) : NavigationInfoResponse{});
}

// The view point (x, y, z, 1) under the view's view-to-document matrix;
// without a point, the centre of the view.
template <typename Mode>
[[nodiscard]] Vector3 documentPointOf(const Mode& mode, const std::optional<Vector3>& location) {
    // The locked pointer stays in a local because the viewport reference below is used after this
    // line. For a viewport with origin (10, 20) and size (800, 600), the centre is (10 + 400, 20 +
    // 300, 0) = (410, 320, 0).
    const auto view = mode.viewController.lock();
    const auto& port = view->viewport;
    const Vector3 point = location ? *location
                                   : Vector3{{port.origin[0] + port.size[0] * 0.5,
                                              port.origin[1] + port.size[1] * 0.5, 0.0}};
    return Foundation::Math::Matrix::transformPoint(point, view->inverseViewMatrix);
}

// One bad axis is enough to refuse the whole vector, so a zoom is never applied to some axes and
// skipped on others.
[[nodiscard]] bool isFinite(const Vector3& v) noexcept {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The value by which a target rule refuses a request: the rule can only return a vector, and zoom
// turns any vector that is not finite into an answer without a change.
[[nodiscard]] Vector3 notFinite() noexcept {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return Vector3{{nan, nan, nan}};
}

// A zoom event: the target the rule picks from the current zoom and the
// display scale, applied about the anchor; a target that is not finite
// leaves the navigation as it is.
template <typename Backend, typename DocumentController, typename Controller, typename Event, typename Target>
void zoom(Controller& controller, std::string_view action, Event& event, Target target) {
    // The target rule gets the current zoom and the display scale as its unit, and returns
    // absolute zoom values, not ratios. The completion is reached on each of the three paths: no
    // mode, refused target, applied zoom.
    auto* mode = modeAs<Navigation<Backend, DocumentController>>(controller, action);
    if (mode == nullptr) {
        complete(event, NavigationInfoResponse{});
        return;
    }
    const auto settings = mode->settingsController.lock();
    // A copy, not a reference into the settings, so that updateZoom receives the old zoom whatever
    // it writes while it runs.
    const Vector3 current = settings->viewZoom;
    const Vector3 wanted = target(current, settings->displayScale);
    // The check stands before updateZoom so that NaN or infinity from a rule does not reach the
    // stored navigation. The answer here is the mode's present navigation, unlike the default
    // answer given when there is no mode.
    if (!isFinite(wanted)) {
        complete(event, mode->navigationInfo());
        return;
    }
    // The anchor is worked out before updateZoom is called, from the matrix as it stands before
    // this zoom. An event without a location zooms about the centre of the view.
    const Vector3 anchor = documentPointOf(*mode, event.location);
    complete(event, mode->updateZoom(anchor, current, wanted));
}

// The step of each plane axis; z becomes 1.
template <typename Step>
[[nodiscard]] auto axisSteps(Step step) {
    // The step function is captured by value because the returned rule outlives this call's
    // parameter. Each axis steps from its own zoom: with zoomStepIn, a unit of 1 and a current
    // zoom of (1, 3, 5), the target is (1.5, 4, 1).
    return [step](const Vector3& current, double unit) {
        return Vector3{{step(current[0], unit), step(current[1], unit), 1.0}};
    };
}

} // namespace

// ---- Navigation requests --------------------------------------------------------------

#define TARVO_NAVIGATION_REQUEST(EventType, action, call)                                                       \
    template <typename Backend, typename DocumentController>                                                    \
    void UpdateEventVisitor<Backend, DocumentController>::operator()(EventType & event) {                      \
        answerNavigation<Backend, DocumentController>(*interactionController, action, event,                   \
                                                      [&](auto& mode) { return mode.call; });                 \
    }
// The last argument is pasted after "mode." inside a lambda, so it may use both event and mode, as
// panViewTo does to turn its view point into a document point first. Each use expands to a whole
// function definition, which is why no semicolon follows it. The quoted action is the text that
// gets logged when the mode is not available.
TARVO_NAVIGATION_REQUEST(NavigationInfoEvent, "navigationInfo", navigationInfo())
TARVO_NAVIGATION_REQUEST(ResetNavigationEvent, "resetNavigation", resetNavigation())
TARVO_NAVIGATION_REQUEST(CenterDocumentEvent, "centerDocument", centerDocument())
TARVO_NAVIGATION_REQUEST(ContainDocumentEvent, "containDocument", containDocument())
TARVO_NAVIGATION_REQUEST(FitDocumentEvent, "fitDocument", fitDocument())
TARVO_NAVIGATION_REQUEST(FitDocumentWidthEvent, "fitDocumentWidth", fitDocumentWidth())
TARVO_NAVIGATION_REQUEST(FitDocumentHeightEvent, "fitDocumentHeight", fitDocumentHeight())
TARVO_NAVIGATION_REQUEST(PanDocumentToEvent, "panDocumentTo", panDocumentTo(event.location))
TARVO_NAVIGATION_REQUEST(PanDocumentDeltaEvent, "panDocumentDelta", panDocumentDelta(event.delta))
TARVO_NAVIGATION_REQUEST(PanViewToEvent, "panViewTo",
                         panDocumentTo(documentPointOf(mode, std::optional<Vector3>(event.location))))
TARVO_NAVIGATION_REQUEST(PanViewDeltaEvent, "panViewDelta", panViewDelta(event.delta))
#undef TARVO_NAVIGATION_REQUEST

// ---- The navigation drag -------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(NavigationInteractionBeginEvent& event) {
    // Only the starting point is stored and nothing pans yet. A second begin without an end
    // replaces the point, so the next step is measured from the new one.
    if (auto* mode = modeAs<Navigation<Backend, DocumentController>>(*interactionController,
                                                                     "navigationInteractionBegin")) {
        mode->lastPanLocation = event.location;
    }
}

// Each step pans by the pointer's move since the last step; without a
// running drag the default answer and no move.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(NavigationInteractionPanViewToEvent& event) {
    auto* mode =
        modeAs<Navigation<Backend, DocumentController>>(*interactionController, "navigationInteractionPanViewTo");
    // A stored location is what marks a drag as running; it lives in the mode, not in the visitor.
    // The two causes share one answer, but only a missing mode is logged.
    if (mode == nullptr || !mode->lastPanLocation) {
        complete(event, NavigationInfoResponse{});
        return;
    }
    const Vector3 last = *mode->lastPanLocation;
    // With a last location of (10, 10, 0) and a new one of (14, 9, 0), the delta is (4, -1, 0). It
    // stays in view coordinates, as panViewDelta is the view-space request.
    const Vector3 delta{{event.location[0] - last[0], event.location[1] - last[1], event.location[2] - last[2]}};
    const NavigationInfoResponse response = mode->panViewDelta(delta);
    // The new location is stored before the completion runs, so a completion that sends another
    // step measures from this one and does not pan the same distance twice. The pointer's location
    // is stored whatever panViewDelta answered.
    mode->lastPanLocation = event.location;
    complete(event, response);
}

// Clearing the location ends the drag: later steps get the default answer until the next begin. An
// end without a begin changes nothing.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(NavigationInteractionEndEvent&) {
    if (auto* mode = modeAs<Navigation<Backend, DocumentController>>(*interactionController,
                                                                     "navigationInteractionEnd")) {
        mode->lastPanLocation.reset();
    }
}

// ---- Zooms ------------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ZoomViewInEvent& event) {
    // The next level strictly above the zoom, so a zoom that sits on a level moves on: with a unit
    // of 2 and a zoom of 2, the level 1 × 2 is passed over and 1.5 × 2 = 3 is taken.
    zoom<Backend, DocumentController>(*interactionController, "zoomViewIn", event, axisSteps(zoomStepIn));
}

// The counterpart of zooming in, with the first level strictly below. At the lowest level the
// target is that level again.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ZoomViewOutEvent& event) {
    zoom<Backend, DocumentController>(*interactionController, "zoomViewOut", event, axisSteps(zoomStepOut));
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ZoomViewNearestEvent& event) {
    // Nearness is measured by ratio and not by difference: at a unit of 1 a zoom of 48 lies midway
    // between 32 and 64 by difference, but goes to 64, as 64 / 48 is a smaller ratio than 48 / 32.
    zoom<Backend, DocumentController>(*interactionController, "zoomViewNearest", event, axisSteps(zoomStepNearest));
}

// The scale in display-scale units on both plane axes; z 1, kept to the
// same range.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ZoomViewToEvent& event) {
    const double scale = event.scale;
    zoom<Backend, DocumentController>(*interactionController, "zoomViewTo", event,
                                      [scale](const Vector3&, double unit) {
                                          // The product is tested before the clamp because
                                          // clampZoom would turn an infinite value into the
                                          // highest level and hide it from the check in zoom. This
                                          // also refuses a finite scale whose product overflows.
                                          if (!std::isfinite(scale * unit)) {
                                              return notFinite();
                                          }
                                          // With a unit of 2, a scale of 3 gives 6, and a scale of
                                          // 500 gives 1000, which is kept to 128 × 2 = 256. The z
                                          // zoom of 1 changes only when the range excludes it: a
                                          // unit of 16 starts the range at 2, so z becomes 2.
                                          const double target = clampZoom(scale * unit, unit);
                                          return Vector3{{target, target, clampZoom(1.0, unit)}};
                                      });
}

// The zoom times 2 to the delta on each plane axis, kept to the range;
// z keeps its value (kept to the range too).
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(ZoomViewDeltaEvent& event) {
    const double delta = event.delta;
    zoom<Backend, DocumentController>(*interactionController, "zoomViewDelta", event,
                                      [delta](const Vector3& current, double unit) {
                                          // An infinite delta would otherwise be clamped to one
                                          // end of the range and look like a valid zoom.
                                          if (!std::isfinite(delta)) {
                                              return notFinite();
                                          }
                                          // A delta of 1 doubles the zoom and -1 halves it. A
                                          // large finite delta may overflow to infinity here, but
                                          // the clamp brings it back to the highest level. A zoom
                                          // of 0 ends at the lowest level, while a negative zoom
                                          // gives NaN, which zoom then refuses.
                                          const auto step = [&](double value, double by) {
                                              return clampZoom(std::exp2(std::log2(value) + by), unit);
                                          };
                                          return Vector3{{step(current[0], delta), step(current[1], delta),
                                                          step(current[2], 0.0)}};
                                      });
}

// ---- The display scale --------------------------------------------------------------------------

// The visual zoom is kept across a change of the display scale: from the
// initial view the zoom is simply rescaled, otherwise the view zooms about
// its centre. A previous scale that is not positive, or equals the new one,
// changes nothing.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DisplayScaleChangedEvent& event) {
    namespace Nav = Interaction::Base::Detail;
    // This event is not answered through a completion; the outcome shows only in the settings and
    // in what the mode publishes.
    auto* mode = modeAs<Navigation<Backend, DocumentController>>(*interactionController, "displayScaleChanged");
    if (mode == nullptr) {
        return;
    }
    const auto settings = mode->settingsController.lock();
    // The event carries only the old scale and the new one is read from the settings, so the
    // settings must already hold the new scale when this event is applied.
    const double previous = event.previousHudScale;
    const double scale = settings->displayScale;
    // Written as a negated comparison so that a NaN previous scale also returns here, before the
    // division below.
    if (!(previous > 0.0) || Nav::nearlyEqual(previous, scale)) {
        return;
    }
    // Zoom divided by display scale is what stays constant: going from scale 1 to 2, a zoom of 1.5
    // becomes 3, which is 150 % both times. The z zoom does not depend on the display scale and
    // keeps its value.
    const double ratio = scale / previous;
    const Vector3 current = settings->viewZoom;
    const Vector3 rescaled{{ratio * current[0], ratio * current[1], current[2]}};
    const Vector3& origin = settings->viewOrigin;
    // The view counts as initial when its origin is exactly zero and its zoom is 100 % of the old
    // scale. Zooming about the centre could move that origin, so this case sets the zoom directly.
    const bool initial = origin[0] == 0.0 && origin[1] == 0.0 && origin[2] == 0.0 &&
                         Nav::nearlyEqual(current[0], previous) && Nav::nearlyEqual(current[1], previous) &&
                         Nav::nearlyEqual(current[2], 1.0);
    if (initial) {
        // The zoom is written first because the clamp update and the publishing that follow must
        // work from the new value.
        settings->viewZoom =
            Vector3{{Nav::snapZoom(rescaled[0]), Nav::snapZoom(rescaled[1]), Nav::snapZoom(rescaled[2])}};
        mode->updateViewOriginClamp();
        mode->publishNavigation();
        return;
    }
    (void)mode->updateZoom(documentPointOf(*mode, std::nullopt), current, rescaled);
}

// ---- The divider ---------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DividerInteractionBeginEvent& event) {
    // The divider handlers pass the location on unchanged and keep no state here; the drag itself
    // is run by the split-pages mode. In a mode without a divider each of them only logs its
    // action.
    if (auto* mode = modeAs<SplitPages<Backend, DocumentController>>(*interactionController,
                                                                     "dividerInteractionBegin")) {
        mode->dividerInteractionBegin(event.location);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DividerInteractionMoveEvent& event) {
    // No check is made here that a drag was begun; the call is forwarded whenever the mode fits.
    if (auto* mode = modeAs<SplitPages<Backend, DocumentController>>(*interactionController,
                                                                     "dividerInteractionMove")) {
        mode->dividerInteractionMove(event.location);
    }
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::operator()(DividerInteractionEndEvent&) {
    // The end carries no location of use here, so the last move is the last position the mode
    // receives from these events.
    if (auto* mode = modeAs<SplitPages<Backend, DocumentController>>(*interactionController,
                                                                     "dividerInteractionEnd")) {
        mode->dividerInteractionEnd();
    }
}

// ---- Instances ------------------------------------------------------------------------------------

#define TARVO_INSTANTIATE(EventType) \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::operator()(EventType&);
// The handler bodies are visible only in this source file, so other files can link only to the
// instances made here. A new handler needs its own line in this list, or its callers fail at link
// time.
TARVO_INSTANTIATE(NavigationInfoEvent)
TARVO_INSTANTIATE(ResetNavigationEvent)
TARVO_INSTANTIATE(CenterDocumentEvent)
TARVO_INSTANTIATE(ContainDocumentEvent)
TARVO_INSTANTIATE(FitDocumentEvent)
TARVO_INSTANTIATE(FitDocumentWidthEvent)
TARVO_INSTANTIATE(FitDocumentHeightEvent)
TARVO_INSTANTIATE(PanDocumentToEvent)
TARVO_INSTANTIATE(PanDocumentDeltaEvent)
TARVO_INSTANTIATE(PanViewToEvent)
TARVO_INSTANTIATE(PanViewDeltaEvent)
TARVO_INSTANTIATE(NavigationInteractionBeginEvent)
TARVO_INSTANTIATE(NavigationInteractionPanViewToEvent)
TARVO_INSTANTIATE(NavigationInteractionEndEvent)
TARVO_INSTANTIATE(ZoomViewInEvent)
TARVO_INSTANTIATE(ZoomViewOutEvent)
TARVO_INSTANTIATE(ZoomViewNearestEvent)
TARVO_INSTANTIATE(ZoomViewToEvent)
TARVO_INSTANTIATE(ZoomViewDeltaEvent)
TARVO_INSTANTIATE(DisplayScaleChangedEvent)
TARVO_INSTANTIATE(DividerInteractionBeginEvent)
TARVO_INSTANTIATE(DividerInteractionMoveEvent)
TARVO_INSTANTIATE(DividerInteractionEndEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
