/*
 * Checks that a right press, or a left press with control held, counts as a secondary click, and
 * that handling one runs the action while the button is highlighted.
 */
#include "Quenda/SecondaryClick.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Platform::Event;

TEST(SecondaryClick, RightClicksAndControlClicksOnly) {
    struct Case {
        std::uint32_t type;
        std::uint64_t modifiers;
        bool secondary;
    };
    // Shift may accompany control, but command does not stand in for it, and a left release with
    // control held does not count.
    const Case cases[] = {
        {Event::rightMouseDown, 0, true},
        {Event::leftMouseDown, Event::control, true},
        {Event::leftMouseDown, Event::control | Event::shift, true},
        {Event::leftMouseDown, Event::command, false},
        {Event::leftMouseUp, Event::control, false},
        {Event::otherMouseDown, 0, false},
    };
    for (const Case& c : cases) {
        Event e;
        e.type = c.type;
        e.modifierFlags = c.modifiers;
        EXPECT_EQ(isSecondaryClick(e), c.secondary) << c.type << " " << c.modifiers;
    }
}

TEST(SecondaryClick, TheControlIsHighlightedWhileItActs) {
    auto button = std::make_shared<Platform::Button>();
    std::vector<bool> during;
    Event right;
    right.type = Event::rightMouseDown;
    // The highlight is sampled inside the action, because it is off again once the handler
    // returns.
    EXPECT_TRUE(handleSecondaryClick(*button, right, [&] { during.push_back(button->isHighlighted()); }));
    EXPECT_EQ(during, (std::vector<bool>{true}));
    EXPECT_FALSE(button->isHighlighted());
    Event left;
    left.type = Event::leftMouseDown;
    // A plain left press returns false without running the action, so the list keeps its one
    // entry.
    EXPECT_FALSE(handleSecondaryClick(*button, left, [&] { during.push_back(true); }));
    EXPECT_EQ(during.size(), 1u);
}
