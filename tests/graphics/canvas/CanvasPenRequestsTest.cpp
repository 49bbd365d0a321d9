// The canvas controller's pen requests: each queues its event with the
// request's arguments and, but for the checkpoint, a full draw request.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using TarvoCore::Graphics::Interaction::Final::PenCreateShapeAs;
using TarvoCore::Graphics::Interaction::Support::PenAction;
using TarvoCore::Graphics::Interaction::Support::PenFlags;
using TarvoCore::Graphics::Interaction::Support::PenMode;

struct PenRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(PenRequests, EachQueuesItsEventAndAllButTheCheckpointAFullDraw) {
    const Events::Vector3 at{1, 2, 3};
    const Request requests[] = {
        {"begin", [&](Controller& c) { c.penInteractionBegin(at, static_cast<PenCreateShapeAs>(4)); }, 98, allDraw},
        {"update", [&](Controller& c) { c.penInteractionUpdate(at, PenAction::Drag, PenMode::Arc, {}, {}); }, 99, allDraw},
        {"end", [&](Controller& c) { c.penInteractionEnd({}); }, 100, allDraw},
        {"cancel", [&](Controller& c) { c.penInteractionCancel({}); }, 101, allDraw},
        {"checkpoint", [&](Controller& c) { c.penInteractionCheckpoint({}); }, 102, std::nullopt},
        {"restore", [&](Controller& c) { c.penInteractionRestore(5, {}); }, 103, allDraw},
    };
    expectEachQueuesItsEvent(controller, requests);

    controller.events.clear();
    int restored = 0;
    controller.penInteractionUpdate(at, static_cast<PenAction>(9), static_cast<PenMode>(7),
                                    PenFlags{.constrain = true, .alternate = false}, {});
    controller.penInteractionRestore(std::uint64_t{1} << 40, [&](bool) { ++restored; });
    const auto& update = std::get<Events::PenInteractionUpdateEvent>(controller.events[0]);
    EXPECT_EQ(update.location, at);
    EXPECT_EQ(static_cast<std::uint32_t>(update.action), 9u);
    EXPECT_EQ(static_cast<std::uint32_t>(update.mode), 7u);
    EXPECT_EQ(update.flags, (PenFlags{.constrain = true, .alternate = false}));
    auto& restore = std::get<Events::PenInteractionRestoreEvent>(controller.events[2]);
    EXPECT_EQ(restore.checkpointID, std::uint64_t{1} << 40);
    ASSERT_TRUE(static_cast<bool>(restore.completion));
    restore.completion(true);
    EXPECT_EQ(restored, 1);
    controller.events.clear();
}

} // namespace
