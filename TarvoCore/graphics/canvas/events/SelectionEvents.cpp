// The update visitor's hover, selection and marquee events (5 to 9, 11, 12,
// 15 to 17): each asks the active mode for its interface (every mode has the
// hover, selection and marquee interfaces), maps the view point into the
// document through the view's view-to-document matrix, and answers through
// the selection tracker. A mode without the interface writes its
// not-available line and answers the default response.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/canvas/events/GradientHover.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <string_view>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

using Foundation::Locator::IndexPath;
using Point = Foundation::Math::Vector::vec<double, 2>;

// The view point (x, y) in document space; z is not read.
template <typename View>
[[nodiscard]] Point documentPointOf(const View& view, const Vector3& location) {
    // The first two components are enough for a flat canvas; the result is in the space the
    // selection tracker is asked in by the handlers below.
    return Graphics::View::viewToDocumentPoint(view, Point{location[0], location[1]});
}

// An event may come without a completion; its work is done all the same and only the answer is
// left out.
template <typename Completion, typename Response>
void answer(const Completion& completion, const Response& response) {
    if (completion) {
        completion(response);
    }
}

// Answers what `body` makes of the active mode as `Interface`; a mode
// without it writes the not-available line of the action and answers the
// default response.
template <typename Interface, typename Controller, typename Response, typename Body>
void answerThroughMode(Controller& interaction, std::string_view action, const Completion<Response>& completion,
                       Body&& body) {
    // The response type is deduced from the event's completion, so a body has to return something
    // assignable to it. The value-initialised response is the answer when the body does not run.
    Response response{};
    if (Interface* mode = Controller::template get_as<Interface>(&interaction.interaction)) {
        response = body(*mode);
    } else {
        Controller::log(&interaction.interaction, action);
    }
    // Called after the body has finished, so a callback sees the tracker with the change already
    // applied.
    answer(completion, response);
}

} // namespace

// ---- Hover ------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(HoverInfoEvent& event) {
    using Hover = Interaction::Base::HoverInteraction<Backend, DocumentController>;
    // Does not use answerThroughMode, because the gradient handles must have their say between the
    // mode's answer and the completion.
    HoverInfoResponse response{};
    if (Hover* mode = InteractionController::template get_as<Hover>(&interactionController->interaction)) {
        response = mode->hoverInfo(event.location);
    } else {
        InteractionController::log(&interactionController->interaction, "hoverInfo");
    }
    // Has to follow the mode: it replaces the mode's response and drops the hover sprite, which a
    // later hoverInfo call could set again. It also runs when the mode has no hover interface, so
    // a gradient handle is reported even then.
    Detail::overrideGradientHover(*interactionController, event.location, response);
    answer(event.completion, response);
}

// Looks up what lies under the pointer, remembers its path for the highlight, and answers its key
// and scale. Each way of finding nothing ends in an empty optional, so the old path is cleared in
// a single place.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(HoverHighlightEvent& event) {
    InteractionController& interaction = *interactionController;
    // Set before the lookup and left on after a miss, so the flag says that highlighting is wanted
    // while the path says whether there is something to highlight. ClearHoverHighlightEvent turns
    // it off.
    interaction.isHoverHighlightOn = true;
    const auto highlight = [&]() -> std::optional<HoverHighlightResponse> {
        // A document controller that is gone counts as a miss and still gets an answer.
        const auto controller = interaction.documentController.tryLock();
        if (!controller) {
            return std::nullopt;
        }
        const auto view = interaction.viewController.lock();
        const Point point = documentPointOf(*view, event.location);
        const IndexPathList hits = interaction.selectionTracker->findIndexPaths(point);
        if (hits.empty()) {
            return std::nullopt;
        }
        // Only the first path the tracker lists is highlighted; the other hits are ignored.
        const IndexPath& path = hits.front();
        const auto* node = Interaction::nodeAt(*controller, path);
        if (node == nullptr) {
            return std::nullopt;
        }
        // Stored once the node is known to exist, so a path that leads to no node is never kept
        // for the highlight.
        interaction.hoverHighlightPath = path;
        // A node without children is measured by its model matrix, one with children by its raster
        // matrix.
        const Matrix4& transform = node->children.empty() ? node->modelMatrix : node->rasterMatrix;
        // The linear part leaves the translation out, so the scale does not depend on where the
        // node lies; only x and y go into the response.
        const Vector3 scale = Foundation::Math::Matrix::recoverScale(Foundation::Math::Matrix::linearPart(transform));
        const Data::Document& document = controller->document;
        Key key{};
        // A path of one index names a page and a longer one a layer within it: {2} takes the key
        // of pageList[2], while {2, 0} is looked up as a layer. The range check leaves the default
        // key when the page list is shorter than the index.
        if (path.size() == 1) {
            key = path.front() < document.pageList.size() ? document.pageList[path.front()]->key : Key{};
        } else if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
            key = layer->key;
        }
        return HoverHighlightResponse{.key = key, .scale = Vector2{scale[0], scale[1]}, .valid = true};
    }();
    // Without this a pointer that moved onto empty canvas would leave the previous node
    // highlighted.
    if (!highlight) {
        interaction.hoverHighlightPath.reset();
    }
    // A miss answers the default response, so the caller hears back in both cases.
    answer(event.completion, highlight.value_or(HoverHighlightResponse{}));
}

// Undoes both halves of the highlight, the path and the flag. The event is not read and has no
// answer.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(ClearHoverHighlightEvent&) {
    interactionController->hoverHighlightPath.reset();
    interactionController->isHoverHighlightOn = false;
}

// ---- Selection queries and point selection ---------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(SelectionInfoEvent& event) {
    using Selection = Interaction::Base::SelectionInteraction<Backend, DocumentController>;
    // The body takes the mode as const: this query reads the selection and does not change it.
    answerThroughMode<Selection>(*interactionController, "selectionInfo", event.completion,
                                 [](const Selection& mode) { return mode.selectionInfo(); });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(SelectionContextInfoEvent& event) {
    using Selection = Interaction::Base::SelectionInteraction<Backend, DocumentController>;
    answerThroughMode<Selection>(*interactionController, "selectionContextInfo", event.completion,
                                 [&](const Selection& mode) {
                                     // View and tracker are reached through the mode's own links,
                                     // not the controller's, and each lock keeps its object alive
                                     // until the full expression ends.
                                     const Point point = documentPointOf(*mode.viewController.lock(), event.location);
                                     return mode.selectionTracker.lock()->contextInfo(point);
                                 });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(SelectAtEvent& event) {
    using Selection = Interaction::Base::SelectionInteraction<Backend, DocumentController>;
    // Hit testing and the choice between replacing and extending are left to the tracker, which
    // gets modifySelection as it came.
    answerThroughMode<Selection>(*interactionController, "select", event.completion, [&](const Selection& mode) {
        const Point point = documentPointOf(*mode.viewController.lock(), event.location);
        return mode.selectionTracker.lock()->select(point, event.modifySelection);
    });
}

// Written out without answerThroughMode because it has several outcomes. All the paths found at
// the point are used together, not just the first.
template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(SelectTopmostAtEvent& event) {
    using Selection = Interaction::Base::SelectionInteraction<Backend, DocumentController>;
    const Selection* mode = InteractionController::template get_as<Selection>(&interactionController->interaction);
    if (mode == nullptr) {
        InteractionController::log(&interactionController->interaction, "selectTopmost");
        answer(event.completion, SelectionInfoResponse{});
        return;
    }
    const Point point = documentPointOf(*mode->viewController.lock(), event.location);
    const auto tracker = mode->selectionTracker.lock();
    // Not const, because the list is moved into the tracker when it becomes the new selection.
    IndexPathList hits = tracker->findIndexPaths(point);
    SelectionInfoResponse response;
    if (event.modifySelection) {
        // With the modifier a click on empty canvas keeps the selection and answers Unchanged.
        // Otherwise the hits are toggled against the selected paths, and the result is set up as
        // the new selection.
        response = hits.empty() ? tracker->response(Interaction::Support::SelectionStatus::Unchanged)
                                : tracker->setup(tracker->togglePaths(tracker->state.selectedPaths, hits));
    } else if (!hits.empty()) {
        response = tracker->setup(std::move(hits));
        // When the new selection holds nothing but bezier shapes, their contents are selected in
        // the bezier editor as well, and the tracker's shape is then rebuilt to take that in.
        if (tracker->isOnlyBezierShapesSelected()) {
            tracker->bezierEditor.lock()->selectAll();
            tracker->reshape();
        }
    } else if (!tracker->state.selectedPaths.empty()) {
        // A plain click on empty canvas clears the selection. Changed is answered only if there
        // was something to clear; a second click on the same empty spot ends in the Unchanged
        // branch below.
        tracker->deselect();
        response = tracker->response(Interaction::Support::SelectionStatus::Changed);
    } else {
        response = tracker->response(Interaction::Support::SelectionStatus::Unchanged);
    }
    answer(event.completion, response);
}

// ---- Marquee ------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(MarqueeInteractionBeginEvent& event) {
    using Marquee = Interaction::Base::MarqueeInteraction<Backend, DocumentController>;
    // Checked before anything else, so in a mode without the marquee the handle settings carried
    // by the event are not applied either.
    const Marquee* mode = InteractionController::template get_as<Marquee>(&interactionController->interaction);
    if (mode == nullptr) {
        InteractionController::log(&interactionController->interaction, "marqueeInteractionBegin");
        return;
    }
    // The handle settings travel with the begin event and are applied through the visitor's own
    // handler for ShowSelectionHandlesEvent, so they take effect exactly as if the client had sent
    // that event just before.
    ShowSelectionHandlesEvent handles{.showCornerHandles = event.showCornerHandles,
                                      .showEdgeHandles = event.showEdgeHandles,
                                      .showShearHandles = event.showShearHandles,
                                      .showRotateHandles = event.showRotateHandles,
                                      .opacity = event.opacity};
    (*this)(handles);
    const Point point = documentPointOf(*mode->viewController.lock(), event.location);
    // Gives the tracker the starting corner in document space. The update events pass only the
    // current point, so they rely on this call having come first.
    mode->selectionTracker.lock()->marqueeBegin(point, event.modifySelection);
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(MarqueeInteractionUpdateEvent& event) {
    using Marquee = Interaction::Base::MarqueeInteraction<Backend, DocumentController>;
    // Each update passes an absolute point, not a step from the last one, so when a frame keeps
    // only the newest update of a drag the marquee still reaches the right place.
    answerThroughMode<Marquee>(*interactionController, "marqueeInteractionUpdate", event.completion,
                               [&](const Marquee& mode) {
                                   const Point point = documentPointOf(*mode.viewController.lock(), event.location);
                                   return mode.selectionTracker.lock()->marqueeSelect(point, event.modifySelection);
                               });
}

template <typename Backend, typename DocumentController>
void UpdateEventVisitor<Backend, DocumentController>::applySelectionEvent(MarqueeInteractionEndEvent& event) {
    using Marquee = Interaction::Base::MarqueeInteraction<Backend, DocumentController>;
    // Needs no location: the tracker ends the marquee from the state it built up since the begin,
    // and its answer goes to the caller.
    answerThroughMode<Marquee>(*interactionController, "marqueeInteractionEnd", event.completion,
                               [](const Marquee& mode) { return mode.selectionTracker.lock()->marqueeEnd(); });
}

// Generates the explicit instantiation that lets other sources link against these handlers, since
// their definitions are visible only here.
#define TARVO_INSTANTIATE(Event)                                                                   \
    template void UpdateEventVisitor<Foundation::GPU::DefaultBackend>::applySelectionEvent(Event & event);
// The list has to name every selection event handled above; one left out shows up as an unresolved
// symbol when linking, not as a compile error.
TARVO_INSTANTIATE(HoverInfoEvent)
TARVO_INSTANTIATE(HoverHighlightEvent)
TARVO_INSTANTIATE(ClearHoverHighlightEvent)
TARVO_INSTANTIATE(SelectionInfoEvent)
TARVO_INSTANTIATE(SelectionContextInfoEvent)
TARVO_INSTANTIATE(SelectAtEvent)
TARVO_INSTANTIATE(SelectTopmostAtEvent)
TARVO_INSTANTIATE(MarqueeInteractionBeginEvent)
TARVO_INSTANTIATE(MarqueeInteractionUpdateEvent)
TARVO_INSTANTIATE(MarqueeInteractionEndEvent)
#undef TARVO_INSTANTIATE

} // namespace TarvoCore::Graphics::Canvas::Events
