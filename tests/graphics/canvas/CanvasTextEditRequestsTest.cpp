// The canvas controller's text-edit requests: each queues its event with
// the request's arguments and a full draw request; the update's text moves
// into its event.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasRequestsSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoTest::CanvasRequests;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;

struct TextEditRequests : TarvoTest::CanvasRequests::ControllerTest {};

TEST_F(TextEditRequests, EachQueuesItsEventAndAFullDraw) {
    int placements = 0;
    controller.events.clear();
    controller.editTextInteractionBegin(
        true, 2.5, [&](const Events::Box3&, const Events::Matrix4&) { ++placements; }, {});
    TarvoCore::Data::CDATA text("{\\rtf1 text}");
    controller.editTextInteractionUpdate(TarvoCore::Enum::MediaType::RTF, std::move(text));
    controller.editTextInteractionEnd({});
    ASSERT_EQ(controller.events.size(), 6u);
    for (std::size_t i = 1; i < 6; i += 2) {
        EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[i]), allDraw) << i;
    }
    const auto& begin = std::get<Events::EditTextInteractionBeginEvent>(controller.events[0]);
    EXPECT_TRUE(begin.flipY);
    EXPECT_EQ(begin.contentsScale, 2.5);
    ASSERT_TRUE(begin.transformChanged);
    begin.transformChanged({}, {});
    EXPECT_EQ(placements, 1);
    EXPECT_FALSE(begin.completion);
    const auto& update = std::get<Events::EditTextInteractionUpdateEvent>(controller.events[2]);
    EXPECT_EQ(update.mediaType, TarvoCore::Enum::MediaType::RTF);
    EXPECT_EQ(std::string(update.text), "{\\rtf1 text}");
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(controller.events[4].index(), 83u);
    controller.events.clear();
}

} // namespace
