/*
 * Checks that the window state tells observers about its parent window only on a real change, and
 * that it does not keep that window alive.
 */
#include "Quenda/WindowState.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(WindowState, NotifiesOnlyWhenTheWindowChanges) {
    WindowState state;
    int changes = 0;
    state.registrar().observe("parentWindow", [&](ObservationRegistrar::Phase phase) {
        if (phase == ObservationRegistrar::Phase::didSet)
            ++changes;
    });
    auto window = Window::make();
    // The state starts without a window, so setting null is no change.
    state.setParentWindow(nullptr);
    EXPECT_EQ(changes, 0);
    state.setParentWindow(window);
    state.setParentWindow(window);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(state.parentWindow(), window);
    // Nothing else owns this new window, but setting it still counts as a change.
    state.setParentWindow(Window::make());
    EXPECT_EQ(changes, 2);
}

TEST(WindowState, HoldsTheWindowWeakly) {
    WindowState state;
    auto window = Window::make();
    state.setParentWindow(window);
    window.reset();
    EXPECT_EQ(state.parentWindow(), nullptr);
}
