#pragma once
// Shared by the tests of the canvas controller's requests: a controller on
// the software GPU, the draw requests of each kind, a client code as an
// enumeration value, and the check of a table of requests, each called
// alone on an emptied queue: it queues its event, then the draw request of
// its kind or none.
//
//   struct GradientRequests : TarvoTest::CanvasRequests::ControllerTest {};
//   const Request requests[] = {
//       {"begin", [&](Controller& c) { c.gradientInteractionBegin(point); }, 27, std::nullopt},
//       {"end", [](Controller& c) { c.gradientInteractionEnd({}); }, 29, allDraw},
//   };
//   expectEachQueuesItsEvent(controller, requests);

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>

namespace TarvoTest::CanvasRequests {

using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = TarvoCore::Graphics::Canvas::CanvasController<Backend>;
using DrawEvent = TarvoCore::Graphics::Canvas::Events::DrawEvent;

// The draw requests: everything, the HUD, the interactive HUD alone.
inline const DrawEvent allDraw{true, true, true, true};
inline const DrawEvent hudDraw{false, false, true, true};
inline const DrawEvent interactiveHudDraw{false, false, false, true};

// A canvas controller with nothing queued yet.
struct ControllerTest : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, TarvoCore::Graphics::Renderer::sharedContext<Backend>(device, {})};
};

// The enumeration value of a raw code, in its table or not.
template <typename Enumeration>
[[nodiscard]] Enumeration value(std::uint32_t raw) {
    return static_cast<Enumeration>(raw);
}

// One row of a table of requests: its name, the call, the index of the
// event it queues and the draw request that follows (none: the event stands
// alone).
struct Request {
    const char* name;
    std::function<void(Controller&)> call;
    std::size_t eventIndex;
    std::optional<DrawEvent> draw;
};

inline void expectEachQueuesItsEvent(Controller& controller, std::span<const Request> requests) {
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        controller.events.clear();
        request.call(controller);
        EXPECT_EQ(controller.events.size(), request.draw ? 2u : 1u);
        if (controller.events.empty()) {
            continue;
        }
        EXPECT_EQ(controller.events[0].index(), request.eventIndex);
        if (request.draw && controller.events.size() > 1) {
            EXPECT_EQ(std::get<DrawEvent>(controller.events[1]), *request.draw);
        }
    }
}

} // namespace TarvoTest::CanvasRequests
