#include "Quenda/platform/SplitView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(SplitView, PanesShareTheBoundsAroundDividers) {
    auto split = std::make_shared<SplitView>(Rect{{0, 0}, {201, 50}});
    split->addSubview(std::make_shared<View>());
    split->addSubview(std::make_shared<View>());
    split->adjustSubviews();
    EXPECT_EQ(split->subviews()[0]->frame(), (Rect{{0, 0}, {100, 50}}));
    EXPECT_EQ(split->subviews()[1]->frame(), (Rect{{101, 0}, {100, 50}}));
    ASSERT_EQ(split->dividerRects().size(), 1u);
    EXPECT_EQ(split->dividerRects()[0], (Rect{{100, 0}, {1, 50}}));
    RecordingContext context;
    split->displayIgnoringOpacity(split->bounds(), context);
    ASSERT_EQ(context.calls().size(), 1u);
    EXPECT_EQ(context.calls()[0].rect, (Rect{{100, 0}, {1, 50}}));
}

TEST(SplitView, StackedPanes) {
    auto split = std::make_shared<SplitView>(Rect{{0, 0}, {50, 98}});
    split->isVertical = false;
    for (int i = 0; i < 3; ++i)
        split->addSubview(std::make_shared<View>());
    split->adjustSubviews();
    EXPECT_EQ(split->subviews()[2]->frame(), (Rect{{0, 66}, {50, 32}}));
}
