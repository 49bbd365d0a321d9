#include "Quenda/platform/SegmentedControl.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

struct Recording : SegmentedCell {
    std::vector<std::pair<int, Rect>> drawn;
    void drawSegment(int segment, const Rect& frame, View&) override { drawn.emplace_back(segment, frame); }
};

} // namespace

TEST(SegmentedControl, SegmentsLayOutFromTheLeft) {
    auto cell = std::make_shared<Recording>();
    auto control = std::make_shared<SegmentedControl>(Rect{{0, 0}, {200, 24}}, cell);
    control->setSegmentCount(3);
    control->setWidth(40, 0);
    control->setLabel("Text", 1);
    control->setWidth(30, 2);
    const double label = std::ceil(cell->font->measure("Text").width) + 16;
    control->displayIgnoringOpacity(control->bounds(), *std::make_unique<RecordingContext>());
    ASSERT_EQ(cell->drawn.size(), 3u);
    EXPECT_EQ(cell->drawn[0].second, (Rect{{0, 0}, {40, 24}}));
    EXPECT_EQ(cell->drawn[1].second, (Rect{{40, 0}, {label, 24}}));
    EXPECT_EQ(cell->drawn[2].second, (Rect{{40 + label, 0}, {30, 24}}));
    EXPECT_EQ(control->intrinsicContentSize(), (Size{70 + label, 24}));
}

TEST(SegmentedControl, SelectionKeySegmentAndHighlightValues) {
    SegmentedControl control;
    control.setSegmentCount(2);
    control.setSelectedSegment(1);
    EXPECT_EQ(control.selectedSegment(), 1);
    control.setSelectedSegment(5);
    EXPECT_EQ(control.selectedSegment(), -1);
    auto cell = control.segmentedCell();
    cell->setHighlightValue(3, 1);
    EXPECT_EQ(cell->highlightValue(1), 3);
    EXPECT_EQ(cell->highlightValue(7), 0);
    EXPECT_EQ(cell->keySegment(), 0);
    cell->setSegmentCount(1);
    EXPECT_EQ(cell->label(1), "");
    EXPECT_FALSE(cell->isSegmentEnabled(1));
    EXPECT_TRUE(cell->isSegmentEnabled(0));
}
