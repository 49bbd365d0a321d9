// The canvas controller's pen requests: each queues its event with the
// request's arguments and, but for the checkpoint, a full draw request.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Graphics::Interaction::Final::PenCreateShapeAs;
using TarvoCore::Graphics::Interaction::Support::PenAction;
using TarvoCore::Graphics::Interaction::Support::PenFlags;
using TarvoCore::Graphics::Interaction::Support::PenMode;

struct PenRequests : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

TEST_F(PenRequests, EachQueuesItsEventAndAllButTheCheckpointAFullDraw) {
    const Events::DrawEvent all{true, true, true, true};
    const Events::Vector3 at{1, 2, 3};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        bool draws;
    } requests[] = {
        {"begin", [&](Controller& c) { c.penInteractionBegin(at, static_cast<PenCreateShapeAs>(4)); }, 98, true},
        {"update", [&](Controller& c) { c.penInteractionUpdate(at, PenAction::Drag, PenMode::Arc, {}, {}); }, 99, true},
        {"end", [&](Controller& c) { c.penInteractionEnd({}); }, 100, true},
        {"cancel", [&](Controller& c) { c.penInteractionCancel({}); }, 101, true},
        {"checkpoint", [&](Controller& c) { c.penInteractionCheckpoint({}); }, 102, false},
        {"restore", [&](Controller& c) { c.penInteractionRestore(5, {}); }, 103, true},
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
