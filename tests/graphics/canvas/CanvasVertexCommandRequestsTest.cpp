// The canvas controller's requests of the edit tool's commands on the
// selected vertices: each queues its event with the action unchanged, even
// one outside its table, and a full draw request; two requests stay two
// events.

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

// Checks the five requests that act on selected vertices. A table runs every request twice on a
// cleared queue and reads each event back through a per-row accessor, since every event is a
// different type. A second test takes one request, pulls the queued event out and runs its
// completion by hand to show that the caller's callback was stored with it.
struct VertexCommandRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(VertexCommandRequests, EachQueuesItsEventWithTheActionUncheckedAndAFullDraw) {
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        // Reads the action back as a plain number. The std::get inside throws
        // std::bad_variant_access if the queue holds another event type, so a row with the wrong
        // accessor fails instead of comparing garbage.
        std::function<std::uint32_t(const Events::Event&)> action;
    } requests[] = {
        {"convert", [](Controller& c) { c.editSelectedVerticesConvert(value<Enum::GeometryVertexConvertAction>(2), {}); },
         66, [](const Events::Event& e) { return std::uint32_t(std::get<Events::EditSelectedVerticesConvertEvent>(e).action); }},
        {"split", [](Controller& c) { c.editSelectedVerticesSplit(value<Enum::GeometryVertexSplitAction>(7), {}); }, 67,
         [](const Events::Event& e) { return std::uint32_t(std::get<Events::EditSelectedVerticesSplitEvent>(e).action); }},
        {"subdivide",
         [](Controller& c) { c.editSelectedVerticesSubdivide(value<Enum::GeometryVertexSubdivideAction>(5), {}); }, 68,
         [](const Events::Event& e) {
             return std::uint32_t(std::get<Events::EditSelectedVerticesSubdivideEvent>(e).action);
         }},
        {"align", [](Controller& c) { c.editSelectedVerticesAlign(value<Enum::GeometryVertexAlignAction>(3), {}); }, 69,
         [](const Events::Event& e) { return std::uint32_t(std::get<Events::EditSelectedVerticesAlignEvent>(e).action); }},
        {"duplicate",
         [](Controller& c) { c.editSelectedVerticesDuplicate(value<Enum::GeometryVertexDuplicateAction>(0xffffffffu), {}); },
         70, [](const Events::Event& e) {
             return std::uint32_t(std::get<Events::EditSelectedVerticesDuplicateEvent>(e).action);
         }},
    };
    // Matched to the rows above by position: a new or moved row needs the same change here. The
    // last value, 0xffffffff, shows that the full 32 bits survive the trip.
    const std::uint32_t actions[] = {2, 7, 5, 3, 0xffffffffu};
    for (std::size_t i = 0; i < std::size(requests); ++i) {
        SCOPED_TRACE(requests[i].name);
        controller.events.clear();
        requests[i].call(controller);
        requests[i].call(controller);
        // Two calls with an event and a draw each make four entries. This has to stop the test on
        // a mismatch, because the loop below indexes up to entry 3 without a check.
        ASSERT_EQ(controller.events.size(), 4u);
        // Entries 0 and 2 are the command events, and each is followed by its draw at k + 1.
        for (std::size_t k : {0u, 2u}) {
            EXPECT_EQ(controller.events[k].index(), requests[i].eventIndex);
            EXPECT_EQ(requests[i].action(controller.events[k]), actions[i]);
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[k + 1]), allDraw);
        }
    }
}

TEST_F(VertexCommandRequests, TheCompletionTravelsWithTheEvent) {
    int calls = 0;
    controller.events.clear();
    controller.editSelectedVerticesConvert(Enum::GeometryVertexConvertAction::Corner,
                                           [&](const Events::ChangeList&) { ++calls; });
    // A reference into the queue, so the queue must not be changed while it is in use. The checked
    // at(0) throws if nothing was queued.
    auto& event = std::get<Events::EditSelectedVerticesConvertEvent>(controller.events.at(0));
    // Calling an empty std::function throws, so the test stops here if the completion was lost.
    ASSERT_TRUE(event.completion);
    event.completion({});
    EXPECT_EQ(calls, 1);
}

} // namespace
