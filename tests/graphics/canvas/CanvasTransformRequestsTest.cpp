// The canvas controller's handle-drag requests: each queues its event with
// the request's arguments, the four-flag events without the duplicate flag,
// and a full draw request except after the begin.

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
using Flags = TarvoCore::Graphics::Interaction::Base::TransformFlags;

struct TransformRequests : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

TEST_F(TransformRequests, EachQueuesItsEventAndOnlyTheStepsAndTheEndADraw) {
    const Events::DrawEvent all{true, true, true, true};
    const Events::Vector3 at{1, 2, 3};
    const Flags flags{true, false, true, false, true};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        bool draws;
    } requests[] = {
        {"begin", [&](Controller& c) { c.transformInteractionBegin(at, flags); }, 18, false},
        {"scale", [&](Controller& c) { c.transformInteractionScale(at, flags, {}); }, 19, true},
        {"shear", [&](Controller& c) { c.transformInteractionShear(at, flags, {}); }, 20, true},
        {"rotate", [&](Controller& c) { c.transformInteractionRotate(at, flags, {}); }, 21, true},
        {"translate", [&](Controller& c) { c.transformInteractionTranslate(at, flags, {}); }, 22, true},
        {"end", [&](Controller& c) { c.transformInteractionEnd(flags, {}); }, 23, true},
    };
    for (const auto& r : requests) {
        controller.events.clear();
        r.call(controller);
        ASSERT_EQ(controller.events.size(), r.draws ? 2u : 1u) << r.name;
        EXPECT_EQ(controller.events[0].index(), r.eventIndex) << r.name;
        if (r.draws) {
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), all) << r.name;
        }
    }

    controller.events.clear();
    controller.transformInteractionScale(at, flags, {});
    controller.transformInteractionTranslate(at, flags, {});
    const auto& scale = std::get<Events::TransformInteractionScaleEvent>(controller.events[0]);
    EXPECT_EQ(scale.location, at);
    EXPECT_EQ(scale.flags.transformFlags().shouldDuplicateItems, false);
    EXPECT_TRUE(scale.flags.shouldCenterItems);
    EXPECT_TRUE(scale.flags.shouldModifyItems);
    const auto& translate = std::get<Events::TransformInteractionTranslateEvent>(controller.events[2]);
    EXPECT_TRUE(translate.flags.shouldDuplicateItems);
    EXPECT_TRUE(translate.flags.shouldCenterItems);
    EXPECT_FALSE(translate.flags.shouldConstrainItems);
    controller.events.clear();
}

} // namespace
