// The canvas controller's gradient handle requests: each queues its event
// with its arguments; a vertex selection asks for the HUD, the drag's begin
// for nothing, its steps and end for a full draw.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

struct GradientRequests : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

TEST_F(GradientRequests, EachQueuesItsEventAndTheDrawOfItsKind) {
    const Events::DrawEvent hud{false, false, true, true};
    const Events::DrawEvent all{true, true, true, true};
    const Events::Vector3 point{1.0, 2.0, 3.0};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        std::optional<Events::DrawEvent> draw;
    } requests[] = {
        {"select", [&](Controller& c) { c.gradientSelect(point, true, {}); }, 26, hud},
        {"begin", [&](Controller& c) { c.gradientInteractionBegin(point); }, 27, std::nullopt},
        {"translate", [&](Controller& c) { c.gradientInteractionTranslate(point, {}); }, 28, all},
        {"end", [](Controller& c) { c.gradientInteractionEnd({}); }, 29, all},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        controller.events.clear();
        request.call(controller);
        ASSERT_EQ(controller.events.size(), request.draw ? 2u : 1u);
        EXPECT_EQ(controller.events[0].index(), request.eventIndex);
        if (request.draw) {
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), *request.draw);
        }
    }
    controller.events.clear();
    controller.gradientSelect(point, true, {});
    controller.gradientInteractionTranslate(point, {});
    const auto& select = std::get<Events::GradientSelectEvent>(controller.events.at(0));
    EXPECT_EQ(select.location, point);
    EXPECT_TRUE(select.modifySelection);
    EXPECT_EQ(std::get<Events::GradientInteractionTranslateEvent>(controller.events.at(2)).location, point);
}

} // namespace
