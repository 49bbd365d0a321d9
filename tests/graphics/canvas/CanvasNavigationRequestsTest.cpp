// The navigation, zoom and divider requests of the canvas controller: each
// queues its event with its arguments and, but for the drag begins, a full
// draw request.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Vector3 = Events::Vector3;

// Checks the controller's requests through the queue they fill, without running the events. One
// test goes through a table of requests, where nullopt in the last field means that no draw is
// expected. The other makes five calls with telling arguments and reads them back from the stored
// events. None of those five is a drag begin, so events sit at even indices with their draws in
// between.
struct RequestFixture : TarvoTest::CanvasRequests::ControllerTest {};

// A callback that does nothing, for requests whose answer is of no interest here. At namespace
// scope it can be used by the table's lambdas without being captured.
const auto none = [](const Events::NavigationInfoResponse&) {};

TEST_F(RequestFixture, EachRequestQueuesItsEventAndAFullDrawButTheDragBegins) {
    const Vector3 p{{1, 2, 3}};
    // Rows that pass p capture it by reference, so the table is only valid while this test runs.
    const Request requests[] = {
        {"navigationInfo", [](Controller& c) { c.navigationInfo(none); }, 43, allDraw},
        {"resetNavigation", [](Controller& c) { c.resetNavigation(none); }, 44, allDraw},
        {"centerDocument", [](Controller& c) { c.centerDocument(none); }, 45, allDraw},
        {"containDocument", [](Controller& c) { c.containDocument(none); }, 46, allDraw},
        {"fitDocument", [](Controller& c) { c.fitDocument(none); }, 47, allDraw},
        {"fitDocumentWidth", [](Controller& c) { c.fitDocumentWidth(none); }, 48, allDraw},
        {"fitDocumentHeight", [](Controller& c) { c.fitDocumentHeight(none); }, 49, allDraw},
        {"panDocumentTo", [&](Controller& c) { c.panDocumentTo(p, none); }, 50, allDraw},
        {"panDocumentDelta", [&](Controller& c) { c.panDocumentDelta(p, none); }, 51, allDraw},
        {"panViewTo", [&](Controller& c) { c.panViewTo(p, none); }, 52, allDraw},
        {"panViewDelta", [&](Controller& c) { c.panViewDelta(p, none); }, 53, allDraw},
        {"navigationInteractionBegin", [&](Controller& c) { c.navigationInteractionBegin(p); }, 54, std::nullopt},
        {"navigationInteractionPanViewTo", [&](Controller& c) { c.navigationInteractionPanViewTo(p, none); }, 55, allDraw},
        {"navigationInteractionEnd", [](Controller& c) { c.navigationInteractionEnd(); }, 56, allDraw},
        {"zoomViewIn", [](Controller& c) { c.zoomViewIn(std::nullopt, none); }, 57, allDraw},
        {"zoomViewOut", [](Controller& c) { c.zoomViewOut(std::nullopt, none); }, 58, allDraw},
        {"zoomViewNearest", [](Controller& c) { c.zoomViewNearest(std::nullopt, none); }, 59, allDraw},
        {"zoomViewTo", [](Controller& c) { c.zoomViewTo(std::nullopt, 2.0, none); }, 60, allDraw},
        {"zoomViewDelta", [](Controller& c) { c.zoomViewDelta(std::nullopt, 1.0, none); }, 61, allDraw},
        {"dividerInteractionBegin", [&](Controller& c) { c.dividerInteractionBegin(p); }, 63, std::nullopt},
        {"dividerInteractionMove", [&](Controller& c) { c.dividerInteractionMove(p); }, 64, allDraw},
        {"dividerInteractionEnd", [](Controller& c) { c.dividerInteractionEnd(); }, 65, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);
}

TEST_F(RequestFixture, TheEventsCarryTheArgumentsUnchanged) {
    // Positions are counted from an empty queue.
    controller.events.clear();
    // The same request is made without and then with a location, to show that an absent location
    // stays absent and is not replaced by a default point.
    controller.zoomViewIn(std::nullopt, none);
    controller.zoomViewIn(Vector3{{4, 5, 6}}, none);
    // A scale of zero is queued as given, so this request applies no lower limit.
    controller.zoomViewTo(Vector3{{1, 1, 0}}, 0.0, none);
    // The sign must survive as well.
    controller.zoomViewDelta(std::nullopt, -2.5, none);
    // No divider begin comes first: the move is queued whether or not a drag was started.
    controller.dividerInteractionMove(Vector3{{7, 8, 9}});
    // Five requests with two entries each make 10, so index 8, the highest read below, exists.
    ASSERT_EQ(controller.events.size(), 10u);
    EXPECT_FALSE(std::get<Events::ZoomViewInEvent>(controller.events[0]).location.has_value());
    // An optional equals a plain value only when it holds one, so a lost location fails here too.
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(std::get<Events::ZoomViewInEvent>(controller.events[2]).location, (Vector3{{4, 5, 6}}));
    const auto& to = std::get<Events::ZoomViewToEvent>(controller.events[4]);
    EXPECT_EQ(to.location, (Vector3{{1, 1, 0}}));
    EXPECT_EQ(to.scale, 0.0);
    EXPECT_EQ(std::get<Events::ZoomViewDeltaEvent>(controller.events[6]).delta, -2.5);
    // The fifth request's event, at 2 x 4 = 8, with its draw last at 9.
    EXPECT_EQ(std::get<Events::DividerInteractionMoveEvent>(controller.events[8]).location, (Vector3{{7, 8, 9}}));
}

} // namespace
