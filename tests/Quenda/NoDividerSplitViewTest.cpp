/*
 * Checks that a split view without dividers lays its panes edge to edge and paints nothing between
 * them, and that its fixed answers hold.
 */
#include "Quenda/NoDividerSplitView.hpp"

#include "ControlTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Kind = Platform::RecordingContext::Kind;

TEST(NoDividerSplitView, ThreePanesTouch) {
    auto split = std::make_shared<NoDividerSplitView>(Rect{{0, 0}, {300, 100}});
    for (int i = 0; i < 3; ++i)
        split->addSubview(std::make_shared<Platform::View>());
    // No thickness is taken off the width, so three panes share 300 as 100 each.
    split->adjustSubviews();
    const auto& panes = split->subviews();
    EXPECT_EQ(panes[0]->frame(), (Rect{{0, 0}, {100, 100}}));
    EXPECT_EQ(panes[1]->frame(), (Rect{{100, 0}, {100, 100}}));
    EXPECT_EQ(panes[2]->frame(), (Rect{{200, 0}, {100, 100}}));
    // Recording the drawing shows that no divider is filled, not even in a clear colour.
    EXPECT_TRUE(Testing::callsOf(Testing::record(*split), Kind::fill).empty());
}

TEST(NoDividerSplitView, Answers) {
    const NoDividerSplitView split;
    EXPECT_EQ(*split.dividerColor(), Color::sRGB(0, 0, 0, 0));
    EXPECT_EQ(split.dividerThickness(), 0);
    EXPECT_TRUE(split.isOpaque());
    EXPECT_FALSE(split.allowsVibrancy());
}
