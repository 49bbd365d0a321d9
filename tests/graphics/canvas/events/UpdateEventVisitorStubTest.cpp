// The update events whose application comes later: each answers its
// completion exactly once with the default response.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;

// Every event whose application is not built yet answers exactly once,
// and an empty completion is left alone.
TEST_F(UpdateEventVisitorTest, EveryStubbedEventWithACallbackAnswersExactlyOnce) {
    load();
    std::vector<std::size_t> built = {3,   4,   105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                                      115, 121, 122, 123, 124, 125, 128, 2,   116, 117, 118, 119, 120,
                                      // hover, selection and marquee (SelectionEventsTest)
                                      5, 6, 7, 8, 9, 11, 12, 15, 16, 17,
                                      // the transform drag (TransformEventsTest)
                                      18, 19, 20, 21, 22, 23,
                                      // the transform commands and parameters (TransformCommandEventsTest)
                                      30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 80};
    // Navigation, zoom, the display scale and the divider (43 to 65).
    for (std::size_t index = 43; index <= 65; ++index) {
        built.push_back(index);
    }
    std::size_t stubs = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto check = [&]<std::size_t Index>(std::integral_constant<std::size_t, Index>) {
            if (std::find(built.begin(), built.end(), Index) != built.end()) {
                return;
            }
            UpdateEvent update(std::in_place_index<Index>);
            auto& event = std::get<Index>(update);
            int calls = 0;
            if constexpr (requires { event.completion; }) {
                event.completion = [&calls](auto&&...) { ++calls; };
                ++stubs;
            }
            applyOne(update);
            if constexpr (requires { event.completion; }) {
                EXPECT_EQ(calls, 1) << "event " << Index;
                UpdateEvent empty(std::in_place_index<Index>);
                applyOne(empty);
            }
        };
        (check(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<updateEventCount>{});
    EXPECT_GT(stubs, 0u);
    EXPECT_EQ(controller->document.pageList.size(), 2u);
    EXPECT_TRUE(problems.empty());
}

} // namespace
