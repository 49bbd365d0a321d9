/*
 * Checks that showing a window through its controller, here by action name, makes it visible and
 * key, and that a controller without a window takes the same call.
 */
#include "Quenda/platform/WindowController.hpp"

#include "Quenda/platform/Application.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(PlatformWindowController, ShowWindowMakesItVisibleAndKey) {
    auto window = Window::make({{0, 0}, {100, 100}});
    auto controller = std::make_shared<Platform::WindowController>(window);
    controller->setWindowFrameAutosaveName("Main");
    EXPECT_EQ(window->frameAutosaveName, "Main");
    EXPECT_TRUE(controller->tryToPerform("showWindow:", nullptr));
    EXPECT_TRUE(window->isVisible);
    EXPECT_TRUE(window->isKeyWindow());
    // Shared application state outlives this test, so the key window is cleared.
    Application::shared().setKeyWindow(nullptr);
    Platform::WindowController empty;
    empty.showWindow(nullptr);
    EXPECT_EQ(empty.window(), nullptr);
}
