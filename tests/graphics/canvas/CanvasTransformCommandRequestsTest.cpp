// The canvas controller's transform command, numeric transform, parameters
// and box-reset requests: each queues its event with the request's
// arguments and a full draw request, except the parameters query, which
// queues its event alone.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Base = TarvoCore::Graphics::Interaction::Base;

struct TransformCommandRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(TransformCommandRequests, EachQueuesItsEventAndAllButTheParametersQueryADraw) {
    const Events::Vector3 delta{1, 2, 3};
    Events::AffineTransform parameters;
    parameters.scale = Events::Vector3{2, 3, 1};
    parameters.shear[1] = 15.0;
    const auto origin = static_cast<Base::TransformOrigin>(11);
    const Request requests[] = {
        {"snap", [&](Controller& c) { c.transformSnap({10, 0}, 7, {}); }, 30, allDraw},
        {"nudge", [&](Controller& c) { c.transformNudge(delta, {}); }, 31, allDraw},
        {"nudge duplicate", [&](Controller& c) { c.transformNudgeDuplicate(delta, {}); }, 32, allDraw},
        {"flip", [&](Controller& c) { c.transformFlip(static_cast<Base::TransformDirection>(2), origin, true, {}); }, 33,
         allDraw},
        {"rotate", [&](Controller& c) { c.transformRotate(Base::TransformRotation::Clockwise, origin, false, {}); }, 34,
         allDraw},
        {"align", [&](Controller& c) { c.transformAlign(Base::TransformAlignment::Center, origin, {}); }, 35, allDraw},
        {"distribute", [&](Controller& c) { c.transformDistribute(Base::TransformDirection::Vertical, origin, {}); }, 36,
         allDraw},
        {"gaps", [&](Controller& c) { c.transformDistributeGaps(Base::TransformDirection::Vertical, {}); }, 37, allDraw},
        {"selection", [&](Controller& c) { c.transformSelection(parameters, origin, true, false, {}); }, 38, allDraw},
        {"update", [&](Controller& c) { c.transformSelectionUpdate(parameters, origin, false, true); }, 39, allDraw},
        {"end", [&](Controller& c) { c.transformSelectionEnd({}); }, 40, allDraw},
        {"parameters", [&](Controller& c) { c.transformParametersForSelection(origin, true, {}); }, 41, std::nullopt},
        {"reset", [&](Controller& c) { c.editSelectedPathsResetBoundingBox({}); }, 80, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);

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
