// The canvas controller's requests of the edit tool's edits of whole
// segments and subpaths: each queues its event with the action unchanged,
// even one outside its table, the location as given, and a full draw
// request; the completion travels with the event.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Enum = TarvoCore::Enum;

struct SegmentEditRequests : TarvoTest::CanvasRequests::ControllerTest {};

// The action of an event, and its location when it has one.
template <typename Event>
[[nodiscard]] std::uint32_t actionOf(const Events::Event& event) {
    return static_cast<std::uint32_t>(std::get<Event>(event).action);
}
template <typename Event>
[[nodiscard]] Events::Vector3 locationOf(const Events::Event& event) {
    return std::get<Event>(event).location;
}

TEST_F(SegmentEditRequests, EachQueuesItsEventWithItsArgumentsUncheckedAndAFullDraw) {
    const Events::Vector3 far{{-1e9, 3.5, 7}};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        std::uint32_t action;
        std::function<std::uint32_t(const Events::Event&)> actionOf;
        std::function<Events::Vector3(const Events::Event&)> locationOf{};  // none: the event has no location
    } requests[] = {
        {"delete", [](Controller& c) { c.editSelectedVerticesDelete(value<Enum::GeometryVertexDeleteAction>(7), {}); },
         71, 7, actionOf<Events::EditSelectedVerticesDeleteEvent>},
        {"convert",
         [&](Controller& c) { c.editNearestSegmentConvert(value<Enum::GeometrySegmentConvertAction>(5), far, {}); }, 72,
         5, actionOf<Events::EditNearestSegmentConvertEvent>, locationOf<Events::EditNearestSegmentConvertEvent>},
        {"split", [&](Controller& c) { c.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(1), far, {}); },
         73, 1, actionOf<Events::EditNearestSegmentSplitEvent>, locationOf<Events::EditNearestSegmentSplitEvent>},
        {"subdivide",
         [&](Controller& c) { c.editNearestSegmentSubdivide(value<Enum::GeometrySegmentSubdivideAction>(2), far, {}); },
         74, 2, actionOf<Events::EditNearestSegmentSubdivideEvent>, locationOf<Events::EditNearestSegmentSubdivideEvent>},
        {"align", [&](Controller& c) { c.editNearestSegmentAlign(value<Enum::GeometrySegmentAlignAction>(9), far, {}); },
         75, 9, actionOf<Events::EditNearestSegmentAlignEvent>, locationOf<Events::EditNearestSegmentAlignEvent>},
        {"delete segment",
         [&](Controller& c) { c.editNearestSegmentDelete(value<Enum::GeometrySegmentDeleteAction>(0), far, {}); }, 76, 0,
         actionOf<Events::EditNearestSegmentDeleteEvent>, locationOf<Events::EditNearestSegmentDeleteEvent>},
        {"join", [](Controller& c) { c.editSelectedSubpathsJoin(value<Enum::GeometrySubpathJoinAction>(0xffffffffu), {}); },
         77, 0xffffffffu, actionOf<Events::EditSelectedSubpathsJoinEvent>,
},
        {"select all", [](Controller& c) { c.editAllSubpathsSelect(value<Enum::GeometrySubpathSelectAction>(8), {}); },
         78, 8, actionOf<Events::EditAllSubpathsSelectEvent>},
        {"select nearest",
         [&](Controller& c) { c.editNearestSubpathSelect(value<Enum::GeometrySubpathSelectAction>(2), far, {}); }, 79, 2,
         actionOf<Events::EditNearestSubpathSelectEvent>, locationOf<Events::EditNearestSubpathSelectEvent>},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        controller.events.clear();
        request.call(controller);
        request.call(controller);
        ASSERT_EQ(controller.events.size(), 4u);
        for (std::size_t k : {0u, 2u}) {
            EXPECT_EQ(controller.events[k].index(), request.eventIndex);
            EXPECT_EQ(request.actionOf(controller.events[k]), request.action);
            if (request.locationOf) {
                EXPECT_EQ(request.locationOf(controller.events[k]), far);
            }
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[k + 1]), allDraw);
        }
    }
}

TEST_F(SegmentEditRequests, TheCompletionTravelsWithTheEvent) {
    int calls = 0;
    controller.events.clear();
    controller.editNearestSegmentSplit(value<Enum::GeometrySegmentSplitAction>(0), Events::Vector3{{1, 2, 0}},
                                       [&](const Events::ChangeList&) { ++calls; });
    auto& event = std::get<Events::EditNearestSegmentSplitEvent>(controller.events.at(0));
    ASSERT_TRUE(event.completion);
    event.completion({});
    EXPECT_EQ(calls, 1);
}

} // namespace
