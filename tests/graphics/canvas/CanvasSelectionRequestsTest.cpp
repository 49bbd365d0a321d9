// The canvas controller's pointing requests: each queues its event with the
// request's arguments and the draw request of its kind, and the next frame
// answers their callbacks.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;

struct SelectionRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(SelectionRequests, EachQueuesItsEventAndItsDrawFlags) {
    const Events::Vector3 at{1, 2, 3};
    const Request requests[] = {
        {"selectionInfo", [](Controller& c) { c.selectionInfo({}); }, 8, std::nullopt},
        {"selectionContextInfo", [&](Controller& c) { c.selectionContextInfo(at, {}); }, 9, std::nullopt},
        {"select", [&](Controller& c) { c.select(at, true, {}); }, 11, hudDraw},
        {"selectTopmost", [&](Controller& c) { c.selectTopmost(at, false, {}); }, 12, hudDraw},
        {"hoverInfo", [&](Controller& c) { c.hoverInfo(at, {}); }, 5, interactiveHudDraw},
        {"hoverHighlight", [&](Controller& c) { c.hoverHighlight(at, {}); }, 6, interactiveHudDraw},
        {"clearHoverHighlight", [](Controller& c) { c.clearHoverHighlight(); }, 7, interactiveHudDraw},
        {"marqueeInteractionBegin",
         [&](Controller& c) { c.marqueeInteractionBegin(at, true, true, false, true, false, 0.5); }, 15, std::nullopt},
        {"marqueeInteractionUpdate", [&](Controller& c) { c.marqueeInteractionUpdate(at, true, {}); }, 16, allDraw},
        {"marqueeInteractionEnd", [](Controller& c) { c.marqueeInteractionEnd({}); }, 17, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);
    // The arguments in their order.
    controller.events.clear();
    controller.marqueeInteractionBegin(at, true, true, false, true, false, 0.5);
    const auto& begin = std::get<Events::MarqueeInteractionBeginEvent>(controller.events[0]);
    EXPECT_EQ(begin.location, at);
    EXPECT_TRUE(begin.modifySelection && begin.showCornerHandles && begin.showShearHandles);
    EXPECT_FALSE(begin.showEdgeHandles || begin.showRotateHandles);
    EXPECT_EQ(begin.opacity, 0.5);
}

TEST_F(SelectionRequests, TheNextFrameAnswersEachCallbackOnce) {
    controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
    int selections = 0;
    int hovers = 0;
    std::vector<Events::HoverHighlightResponse> highlights;
    controller.selectionInfo([&](const Events::SelectionInfoResponse&) { ++selections; });
    controller.select(Events::Vector3{5, 5, 0}, false, [&](const Events::SelectionInfoResponse& response) {
        ++selections;
        EXPECT_EQ(response.status, TarvoCore::Graphics::Interaction::Support::SelectionStatus::Unchanged);
    });
    for (int i = 0; i < 3; ++i) {
        controller.hoverInfo(Events::Vector3{1, 1, 0}, [&](const Events::HoverInfoResponse&) { ++hovers; });
    }
    controller.hoverHighlight(Events::Vector3{1, 1, 0},
                              [&](const Events::HoverHighlightResponse& response) { highlights.push_back(response); });
    controller.marqueeInteractionBegin(Events::Vector3{0, 0, 0}, false, true, false, false, false, 1.0);
    controller.marqueeInteractionEnd([&](const Events::SelectionInfoResponse&) { ++selections; });
    controller.draw();
    EXPECT_EQ(selections, 3);
    EXPECT_EQ(hovers, 3);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_FALSE(highlights.front().valid);  // an empty document
}

} // namespace
