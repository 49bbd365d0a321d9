// The canvas controller's gradient handle requests: each queues its event
// with its arguments; a vertex selection asks for the HUD, the drag's begin
// for nothing, its steps and end for a full draw.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;

struct GradientRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(GradientRequests, EachQueuesItsEventAndTheDrawOfItsKind) {
    const Events::Vector3 point{1.0, 2.0, 3.0};
    const Request requests[] = {
        {"select", [&](Controller& c) { c.gradientSelect(point, true, {}); }, 26, hudDraw},
        {"begin", [&](Controller& c) { c.gradientInteractionBegin(point); }, 27, std::nullopt},
        {"translate", [&](Controller& c) { c.gradientInteractionTranslate(point, {}); }, 28, allDraw},
        {"end", [](Controller& c) { c.gradientInteractionEnd({}); }, 29, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);
    controller.events.clear();
    controller.gradientSelect(point, true, {});
    controller.gradientInteractionTranslate(point, {});
    const auto& select = std::get<Events::GradientSelectEvent>(controller.events.at(0));
    EXPECT_EQ(select.location, point);
    EXPECT_TRUE(select.modifySelection);
    EXPECT_EQ(std::get<Events::GradientInteractionTranslateEvent>(controller.events.at(2)).location, point);
}

} // namespace
