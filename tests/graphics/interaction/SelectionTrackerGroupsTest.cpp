// The groups strategy over the document controller's own node tree: which
// selected paths are actionable, the frame it builds, what the view is
// shown, cloning, and the pickers that find nothing yet.

#include "TarvoCore/graphics/interaction/SelectionTrackerGroups.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace HitTest;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Groups = Support::SelectionTrackerGroups<Backend>;
using Editor = Support::BezierEditor<Backend>;

// Page 0: a rectangle (0, 0) at (16, 16) 32 x 32; a vector group (0, 1)
// holding a rectangle; an empty group (0, 2); a locked rectangle (0, 3); a
// rectangle (0, 4) at (80, 24) 16 x 16.
class SelectionTrackerGroupsTest : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageRectangleShape{}), layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{})}),
                 layer(Data::PageGroup{}), layer(Data::PageRectangleShape{}, {}, false, true),
                 layer(Data::PageRectangleShape{})});
        place({0, 0}, 16, 16, 32, 32);
        place({0, 1}, 0, 0, 10, 10);
        place({0, 1, 0}, 0, 0, 10, 10);
        place({0, 3}, 0, 0, 8, 8);
        place({0, 4}, 80, 24, 16, 16);
        tracker.documentController = document;
        tracker.bezierEditor = editor;
    }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    Groups tracker;
};

TEST_F(SelectionTrackerGroupsTest, ActionablePathsAreTheSelectableHolders) {
    const struct {
        IndexPathList selected;
        IndexPathList actionable;
    } cases[] = {
        {{{0, 0}}, {{0, 0}}},
        {{{0, 1, 0}}, {{0, 1}}},          // a shape of a vector group stands for the group
        {{{0, 2}}, {}},                   // an empty group cannot be selected
        {{{0, 0}, {0, 2}, {0, 4}}, {{0, 0}, {0, 4}}},
        {{{0, 1}, {0, 1, 0}}, {{0, 1}}},  // the group once
    };
    for (const auto& c : cases) {
        tracker.state.selectedPaths = c.selected;
        EXPECT_EQ(tracker.deriveActionablePaths(), c.actionable) << c.selected.size();
    }
}

TEST_F(SelectionTrackerGroupsTest, SelectingByPathFramesTheLayer) {
    tracker.select(IndexPathList{{0, 0}});
    EXPECT_EQ(tracker.state.actionablePaths, (IndexPathList{{0, 0}}));
    const Support::SelectionHandleZone* zone = tracker.state.geometry.zone(Support::SelectionHandle::Frame);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->matrix, frame(16, 16, 32, 32));
    EXPECT_EQ(tracker.visibleHandleZones(), &tracker.state.geometry);

    // Two layers: the box around both.
    tracker.select(IndexPathList{{0, 0}, {0, 4}});
    EXPECT_EQ(tracker.state.geometry.zone(Support::SelectionHandle::Frame)->matrix, frame(16, 16, 80, 32));
}

TEST_F(SelectionTrackerGroupsTest, ALockedSelectionShowsNoHandles) {
    tracker.select(IndexPathList{{0, 3}});
    EXPECT_EQ(tracker.state.geometry.constraint, Support::SelectionConstraint::Locked);
    EXPECT_EQ(tracker.visibleHandleZones(), nullptr);
}

TEST_F(SelectionTrackerGroupsTest, PickersFindNothingAndTheViewShowsOnlyTheMarquee) {
    tracker.select(IndexPathList{{0, 0}});
    EXPECT_TRUE(tracker.findIndexPaths(Point{20, 20}).empty());
    EXPECT_TRUE(tracker.findIndexPaths(Groups::Box{Point{0, 0}, Point{100, 100}}).empty());
    EXPECT_EQ(tracker.select(Point{20, 20}, false).status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(tracker.hoverInfo(Point{20, 20}).code, 0);
    EXPECT_TRUE(tracker.contextInfo(Point{20, 20}).keys.empty());
    EXPECT_TRUE(tracker.visibleBezierPaths().empty());
    EXPECT_EQ(tracker.visibleHoverSprite(), nullptr);

    // Without a marquee nothing changes; a modifying marquee keeps the
    // selection it began with.
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
    EXPECT_EQ(tracker.marqueeSelect(Point{5, 5}, false).status, Support::SelectionStatus::Unchanged);
    tracker.marqueeBegin(Point{1, 2}, false);
    ASSERT_NE(tracker.visibleMarqueeRect(), nullptr);
    EXPECT_EQ(tracker.marqueeSelect(Point{90, 90}, true).status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.visibleMarqueeRect()->current, (Point{90, 90}));
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(tracker.marqueeEnd().status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
}

TEST_F(SelectionTrackerGroupsTest, AClonesStateIsItsOwn) {
    tracker.select(IndexPathList{{0, 4}});
    std::unique_ptr<Groups::Tracker> clone = tracker.clone();
    ASSERT_NE(dynamic_cast<Groups*>(clone.get()), nullptr);
    EXPECT_EQ(clone->state.selectedPaths, (IndexPathList{{0, 4}}));
    EXPECT_EQ(clone->documentController.tryLock(), document);
    clone->deselect();
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 4}}));
    EXPECT_NE(tracker.state.geometry.zone(Support::SelectionHandle::Frame), nullptr);
}

} // namespace
