// The canvas controller's creation requests: each queues its event with the
// request's arguments and a full draw request; nothing merges two begins.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using TarvoCore::Graphics::Interaction::Base::CreateModify;
using TarvoCore::Graphics::Interaction::Base::CreateShapeAs;

// Drives the fixture's controller directly and reads back its event queue. A table pairs each
// creation request with the event and draw it should leave, and a shared helper walks it. The
// tests then queue a few requests by hand and read the stored arguments. Each of these requests
// adds two entries, its event and then a draw, so the nth request's event sits at index 2n,
// counting from zero. That holds only if the queue is emptied first.
struct CreateRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(CreateRequests, EachQueuesItsEventAndAFullDraw) {
    const Events::Vector3 at{1, 2, 3};
    // A cast number stands in for a named enumerator, as the request only has to carry the value
    // through.
    const auto as = static_cast<CreateShapeAs>(7);
    // The callables capture the locals by reference, so the table must be used within this test.
    const Request requests[] = {
        {"line guide", [&](Controller& c) { c.createGuideLineInteractionBegin(at, 45.0); }, 84, allDraw},
        {"rectangle guide", [&](Controller& c) { c.createGuideRectangleInteractionBegin(at); }, 85, allDraw},
        {"grid guide", [&](Controller& c) { c.createGuideGridInteractionBegin(at); }, 86, allDraw},
        {"component", [&](Controller& c) { c.createIncludeTarvoInteractionBegin(at); }, 87, allDraw},
        {"image", [&](Controller& c) { c.createIncludeImageInteractionBegin(at); }, 88, allDraw},
        {"html", [&](Controller& c) { c.createIncludeHtmlInteractionBegin(at); }, 89, allDraw},
        {"rectangle", [&](Controller& c) { c.createShapeRectangleInteractionBegin(at, as); }, 90, allDraw},
        {"superellipse", [&](Controller& c) { c.createShapeSuperellipseInteractionBegin(at, as); }, 91, allDraw},
        {"polygon", [&](Controller& c) { c.createShapePolygonInteractionBegin(at, as); }, 92, allDraw},
        {"star", [&](Controller& c) { c.createShapeStarInteractionBegin(at, as); }, 93, allDraw},
        {"text", [&](Controller& c) { c.createShapeTextInteractionBegin(at, as); }, 94, allDraw},
        {"modify", [&](Controller& c) { c.createInteractionModify(CreateModify::Maximum); }, 95, allDraw},
        {"end", [&](Controller& c) { c.createInteractionEnd({}); }, 96, allDraw},
        {"cancel", [&](Controller& c) { c.createInteractionCancel({}); }, 97, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);

    // The indices below count from an empty queue.
    controller.events.clear();
    controller.createGuideLineInteractionBegin(at, 45.0);
    controller.createShapeStarInteractionBegin(at, as);
    // Differs from the star before it in both arguments, so a merge would show up as a missing
    // entry.
    controller.createShapeStarInteractionBegin(Events::Vector3{4, 5, 6}, CreateShapeAs::Add);
    // Three requests with two entries each make 6. ASSERT stops the test before a short queue is
    // indexed.
    ASSERT_EQ(controller.events.size(), 6u);
    // std::get throws if the entry holds another type, so it checks the kind of event too.
    const auto& guide = std::get<Events::CreateGuideLineInteractionBeginEvent>(controller.events[0]);
    EXPECT_EQ(guide.location, at);
    EXPECT_EQ(guide.angle, 45.0);
    const auto& star = std::get<Events::CreateShapeStarInteractionBeginEvent>(controller.events[2]);
    EXPECT_EQ(star.location, at);
    EXPECT_EQ(star.createAs, as);
    EXPECT_EQ(std::get<Events::CreateShapeStarInteractionBeginEvent>(controller.events[4]).createAs,
              CreateShapeAs::Add);
    // Ends the life of the entries that guide and star refer to.
    controller.events.clear();
}

TEST_F(CreateRequests, TheEndsCallbackIsCopiedIntoItsEvent) {
    int calls = 0;
    controller.events.clear();
    controller.createInteractionEnd([&](const auto&, const auto&) { ++calls; });
    controller.createInteractionModify(static_cast<CreateModify>(9));
    auto& end = std::get<Events::CreateInteractionEndEvent>(controller.events[0]);
    // An empty completion ends the test here instead of being called on the next line.
    ASSERT_TRUE(static_cast<bool>(end.completion));
    end.completion({}, {});
    // Exactly one call also shows that queuing the request did not run the callback itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::get<Events::CreateInteractionModifyEvent>(controller.events[2]).modify, static_cast<CreateModify>(9));
    // The queued callback refers to the local calls, so it is dropped while that variable still
    // exists.
    controller.events.clear();
}

} // namespace
