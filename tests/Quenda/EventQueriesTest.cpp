/*
 * Checks which mouse events count as context clicks and how the pressed buttons are read from the
 * application's mask.
 */
#include "Quenda/EventQueries.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(EventQueries, ContextClicks) {
    struct Case {
        std::uint32_t type;
        std::uint64_t flags;
        bool context;
    };
    // Only presses count: a right press by itself, a left press with control. Releases do not,
    // even with control held.
    const Case cases[] = {
        {Event::leftMouseDown, Event::control, true},
        {Event::leftMouseDown, Event::command, false},
        {Event::leftMouseDown, 0, false},
        {Event::rightMouseDown, 0, true},
        {Event::rightMouseUp, 0, false},
        {Event::leftMouseUp, Event::control, false},
    };
    for (const Case& c : cases) {
        Event event;
        event.type = c.type;
        event.modifierFlags = c.flags;
        EXPECT_EQ(isContextClick(event), c.context) << c.type << " " << c.flags;
    }
}

TEST(EventQueries, PressedButtons) {
    Application& application = Application::shared();
    // Each button is one bit, 1 for the left and 2 for the right.
    application.pressedMouseButtons = 2;
    EXPECT_FALSE(isLeftMouseButtonPressed());
    EXPECT_TRUE(isRightMouseButtonPressed());
    application.pressedMouseButtons = 1;
    EXPECT_TRUE(isLeftMouseButtonPressed());
    EXPECT_FALSE(isRightMouseButtonPressed());
    // The application is shared, so the mask is cleared to leave no button held for later tests.
    application.pressedMouseButtons = 0;
}
