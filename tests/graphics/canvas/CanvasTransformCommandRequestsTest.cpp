// The canvas controller's transform command, numeric transform, parameters
// and box-reset requests: each queues its event with the request's
// arguments and a full draw request, except the parameters query, which
// queues its event alone.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Base = TarvoCore::Graphics::Interaction::Base;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;

struct TransformCommandRequests : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

TEST_F(TransformCommandRequests, EachQueuesItsEventAndAllButTheParametersQueryADraw) {
    const Events::DrawEvent all{true, true, true, true};
    const Events::Vector3 delta{1, 2, 3};
    Events::AffineTransform parameters;
    parameters.scale = Events::Vector3{2, 3, 1};
    parameters.shear[1] = 15.0;
    const auto origin = static_cast<Base::TransformOrigin>(11);
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        bool draws;
    } requests[] = {
        {"snap", [&](Controller& c) { c.transformSnap({10, 0}, 7, {}); }, 30, true},
        {"nudge", [&](Controller& c) { c.transformNudge(delta, {}); }, 31, true},
        {"nudge duplicate", [&](Controller& c) { c.transformNudgeDuplicate(delta, {}); }, 32, true},
        {"flip", [&](Controller& c) { c.transformFlip(static_cast<Base::TransformDirection>(2), origin, true, {}); }, 33,
         true},
        {"rotate", [&](Controller& c) { c.transformRotate(Base::TransformRotation::Clockwise, origin, false, {}); }, 34,
         true},
        {"align", [&](Controller& c) { c.transformAlign(Base::TransformAlignment::Center, origin, {}); }, 35, true},
        {"distribute", [&](Controller& c) { c.transformDistribute(Base::TransformDirection::Vertical, origin, {}); }, 36,
         true},
        {"gaps", [&](Controller& c) { c.transformDistributeGaps(Base::TransformDirection::Vertical, {}); }, 37, true},
        {"selection", [&](Controller& c) { c.transformSelection(parameters, origin, true, false, {}); }, 38, true},
        {"update", [&](Controller& c) { c.transformSelectionUpdate(parameters, origin, false, true); }, 39, true},
        {"end", [&](Controller& c) { c.transformSelectionEnd({}); }, 40, true},
        {"parameters", [&](Controller& c) { c.transformParametersForSelection(origin, true, {}); }, 41, false},
        {"reset", [&](Controller& c) { c.editSelectedPathsResetBoundingBox({}); }, 80, true},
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

    // The arguments travel unchanged.
    controller.events.clear();
    controller.transformSnap({10, 0}, 7, {});
    controller.transformSelectionUpdate(parameters, origin, false, true);
    controller.transformFlip(static_cast<Base::TransformDirection>(2), origin, true, {});
    const auto& snap = std::get<Events::TransformSnapEvent>(controller.events[0]);
    EXPECT_EQ(snap.gridSize, (Events::Vector2{10, 0}));
    EXPECT_EQ(snap.precision, 7u);
    const auto& update = std::get<Events::TransformSelectionUpdateEvent>(controller.events[2]);
    EXPECT_EQ(update.parameters, parameters);
    EXPECT_EQ(update.origin, origin);
    EXPECT_FALSE(update.applyAbsolute);
    EXPECT_TRUE(update.applyForEach);
    const auto& flip = std::get<Events::TransformFlipEvent>(controller.events[4]);
    EXPECT_EQ(static_cast<std::uint32_t>(flip.direction), 2u);
    EXPECT_TRUE(flip.applyForEach);
    controller.events.clear();
}

} // namespace
