// The navigation, zoom and divider requests of the canvas controller: each
// queues its event with its arguments and, but for the drag begins, a full
// draw request.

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
using Vector3 = Events::Vector3;

struct RequestFixture : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

const auto none = [](const Events::NavigationInfoResponse&) {};

TEST_F(RequestFixture, EachRequestQueuesItsEventAndAFullDrawButTheDragBegins) {
    const Vector3 p{{1, 2, 3}};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        bool draws;
    } requests[] = {
        {"navigationInfo", [](Controller& c) { c.navigationInfo(none); }, 43, true},
        {"resetNavigation", [](Controller& c) { c.resetNavigation(none); }, 44, true},
        {"centerDocument", [](Controller& c) { c.centerDocument(none); }, 45, true},
        {"containDocument", [](Controller& c) { c.containDocument(none); }, 46, true},
        {"fitDocument", [](Controller& c) { c.fitDocument(none); }, 47, true},
        {"fitDocumentWidth", [](Controller& c) { c.fitDocumentWidth(none); }, 48, true},
        {"fitDocumentHeight", [](Controller& c) { c.fitDocumentHeight(none); }, 49, true},
        {"panDocumentTo", [&](Controller& c) { c.panDocumentTo(p, none); }, 50, true},
        {"panDocumentDelta", [&](Controller& c) { c.panDocumentDelta(p, none); }, 51, true},
        {"panViewTo", [&](Controller& c) { c.panViewTo(p, none); }, 52, true},
        {"panViewDelta", [&](Controller& c) { c.panViewDelta(p, none); }, 53, true},
        {"navigationInteractionBegin", [&](Controller& c) { c.navigationInteractionBegin(p); }, 54, false},
        {"navigationInteractionPanViewTo", [&](Controller& c) { c.navigationInteractionPanViewTo(p, none); }, 55, true},
        {"navigationInteractionEnd", [](Controller& c) { c.navigationInteractionEnd(); }, 56, true},
        {"zoomViewIn", [](Controller& c) { c.zoomViewIn(std::nullopt, none); }, 57, true},
        {"zoomViewOut", [](Controller& c) { c.zoomViewOut(std::nullopt, none); }, 58, true},
        {"zoomViewNearest", [](Controller& c) { c.zoomViewNearest(std::nullopt, none); }, 59, true},
        {"zoomViewTo", [](Controller& c) { c.zoomViewTo(std::nullopt, 2.0, none); }, 60, true},
        {"zoomViewDelta", [](Controller& c) { c.zoomViewDelta(std::nullopt, 1.0, none); }, 61, true},
        {"dividerInteractionBegin", [&](Controller& c) { c.dividerInteractionBegin(p); }, 63, false},
        {"dividerInteractionMove", [&](Controller& c) { c.dividerInteractionMove(p); }, 64, true},
        {"dividerInteractionEnd", [](Controller& c) { c.dividerInteractionEnd(); }, 65, true},
    };
    const Events::DrawEvent all{true, true, true, true};
    for (const auto& r : requests) {
        controller.events.clear();
        r.call(controller);
        ASSERT_EQ(controller.events.size(), r.draws ? 2u : 1u) << r.name;
        EXPECT_EQ(controller.events[0].index(), r.eventIndex) << r.name;
        if (r.draws) {
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), all) << r.name;
        }
    }
}

TEST_F(RequestFixture, TheEventsCarryTheArgumentsUnchanged) {
    controller.events.clear();
    controller.zoomViewIn(std::nullopt, none);
    controller.zoomViewIn(Vector3{{4, 5, 6}}, none);
    controller.zoomViewTo(Vector3{{1, 1, 0}}, 0.0, none);
    controller.zoomViewDelta(std::nullopt, -2.5, none);
    controller.dividerInteractionMove(Vector3{{7, 8, 9}});
    ASSERT_EQ(controller.events.size(), 10u);
    EXPECT_FALSE(std::get<Events::ZoomViewInEvent>(controller.events[0]).location.has_value());
    EXPECT_EQ(std::get<Events::ZoomViewInEvent>(controller.events[2]).location, (Vector3{{4, 5, 6}}));
    const auto& to = std::get<Events::ZoomViewToEvent>(controller.events[4]);
    EXPECT_EQ(to.location, (Vector3{{1, 1, 0}}));
    EXPECT_EQ(to.scale, 0.0);
    EXPECT_EQ(std::get<Events::ZoomViewDeltaEvent>(controller.events[6]).delta, -2.5);
    EXPECT_EQ(std::get<Events::DividerInteractionMoveEvent>(controller.events[8]).location, (Vector3{{7, 8, 9}}));
}

} // namespace
