// The canvas controller's handle-drag requests: each queues its event with
// the request's arguments, the four-flag events without the duplicate flag,
// and a full draw request except after the begin.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Flags = TarvoCore::Graphics::Interaction::Base::TransformFlags;

// Checks the controller's six handle-drag requests in two ways. First a table pairs each request
// with the event number and the draw it should leave behind, and the shared support helper runs
// the table. Then scale and translate are called directly and their queued events are read back,
// since those two differ in whether they carry the duplicate flag.
struct TransformRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(TransformRequests, EachQueuesItsEventAndOnlyTheStepsAndTheEndADraw) {
    const Events::Vector3 at{1, 2, 3};
    const Flags flags{true, false, true, false, true};
    const Request requests[] = {
        {"begin", [&](Controller& c) { c.transformInteractionBegin(at, flags); }, 18, std::nullopt},
        {"scale", [&](Controller& c) { c.transformInteractionScale(at, flags, {}); }, 19, allDraw},
        {"shear", [&](Controller& c) { c.transformInteractionShear(at, flags, {}); }, 20, allDraw},
        {"rotate", [&](Controller& c) { c.transformInteractionRotate(at, flags, {}); }, 21, allDraw},
        {"translate", [&](Controller& c) { c.transformInteractionTranslate(at, flags, {}); }, 22, allDraw},
        {"end", [&](Controller& c) { c.transformInteractionEnd(flags, {}); }, 23, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);

    controller.events.clear();
    controller.transformInteractionScale(at, flags, {});
    controller.transformInteractionTranslate(at, flags, {});
    // Each of these two requests queues its event followed by a draw, so the scale event sits at
    // index 0 and the translate event at index 2.
    const auto& scale = std::get<Events::TransformInteractionScaleEvent>(controller.events[0]);
    EXPECT_EQ(scale.location, at);
    // The same flags reach translate below with duplication on, so the false here comes from the
    // scale event, which drops the flag and reports it as off.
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
