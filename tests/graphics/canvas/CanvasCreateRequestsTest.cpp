// The canvas controller's creation requests: each queues its event with the
// request's arguments and a full draw request; nothing merges two begins.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Graphics::Interaction::Base::CreateModify;
using TarvoCore::Graphics::Interaction::Base::CreateShapeAs;

struct CreateRequests : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

TEST_F(CreateRequests, EachQueuesItsEventAndAFullDraw) {
    const Events::DrawEvent all{true, true, true, true};
    const Events::Vector3 at{1, 2, 3};
    const auto as = static_cast<CreateShapeAs>(7);
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
    } requests[] = {
        {"line guide", [&](Controller& c) { c.createGuideLineInteractionBegin(at, 45.0); }, 84},
        {"rectangle guide", [&](Controller& c) { c.createGuideRectangleInteractionBegin(at); }, 85},
        {"grid guide", [&](Controller& c) { c.createGuideGridInteractionBegin(at); }, 86},
        {"component", [&](Controller& c) { c.createIncludeTarvoInteractionBegin(at); }, 87},
        {"image", [&](Controller& c) { c.createIncludeImageInteractionBegin(at); }, 88},
        {"html", [&](Controller& c) { c.createIncludeHtmlInteractionBegin(at); }, 89},
        {"rectangle", [&](Controller& c) { c.createShapeRectangleInteractionBegin(at, as); }, 90},
        {"superellipse", [&](Controller& c) { c.createShapeSuperellipseInteractionBegin(at, as); }, 91},
        {"polygon", [&](Controller& c) { c.createShapePolygonInteractionBegin(at, as); }, 92},
        {"star", [&](Controller& c) { c.createShapeStarInteractionBegin(at, as); }, 93},
        {"text", [&](Controller& c) { c.createShapeTextInteractionBegin(at, as); }, 94},
        {"modify", [&](Controller& c) { c.createInteractionModify(CreateModify::Maximum); }, 95},
        {"end", [&](Controller& c) { c.createInteractionEnd({}); }, 96},
        {"cancel", [&](Controller& c) { c.createInteractionCancel({}); }, 97},
    };
    for (const auto& r : requests) {
        controller.events.clear();
        r.call(controller);
        ASSERT_EQ(controller.events.size(), 2u) << r.name;
        EXPECT_EQ(controller.events[0].index(), r.eventIndex) << r.name;
        EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), all) << r.name;
    }

    controller.events.clear();
    controller.createGuideLineInteractionBegin(at, 45.0);
    controller.createShapeStarInteractionBegin(at, as);
    controller.createShapeStarInteractionBegin(Events::Vector3{4, 5, 6}, CreateShapeAs::Add);
    ASSERT_EQ(controller.events.size(), 6u);
    const auto& guide = std::get<Events::CreateGuideLineInteractionBeginEvent>(controller.events[0]);
    EXPECT_EQ(guide.location, at);
    EXPECT_EQ(guide.angle, 45.0);
    const auto& star = std::get<Events::CreateShapeStarInteractionBeginEvent>(controller.events[2]);
    EXPECT_EQ(star.location, at);
    EXPECT_EQ(star.createAs, as);
    EXPECT_EQ(std::get<Events::CreateShapeStarInteractionBeginEvent>(controller.events[4]).createAs,
              CreateShapeAs::Add);
    controller.events.clear();
}

TEST_F(CreateRequests, TheEndsCallbackIsCopiedIntoItsEvent) {
    int calls = 0;
    controller.events.clear();
    controller.createInteractionEnd([&](const auto&, const auto&) { ++calls; });
    controller.createInteractionModify(static_cast<CreateModify>(9));
    auto& end = std::get<Events::CreateInteractionEndEvent>(controller.events[0]);
    ASSERT_TRUE(static_cast<bool>(end.completion));
    end.completion({}, {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::get<Events::CreateInteractionModifyEvent>(controller.events[2]).modify, static_cast<CreateModify>(9));
    controller.events.clear();
}

} // namespace
