// The groups strategy over the document controller's own node tree: which
// selected paths are actionable, the frame it builds, what the view is
// shown, cloning, what a point and a marquee pick, the handle statuses of a
// press, the stroke of the selection, and hover and context answers.

#include "TarvoCore/graphics/interaction/SelectionTrackerGroups.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using namespace HitTest;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Groups = Support::SelectionTrackerGroups<Backend>;
using Editor = Support::BezierEditor<Backend>;
using Key = Hash::Key;
namespace Interaction = TarvoCore::Graphics::Interaction;

// Page 0: a rectangle (0, 0) at (16, 16) 32 x 32; a vector group (0, 1)
// holding a rectangle at (0, 0) 10 x 10; an empty group (0, 2); a locked
// rectangle (0, 3); a rectangle (0, 4) at (80, 24) 16 x 16; a group (0, 5)
// holding a group holding a rectangle at (200, 0) 20 x 20.
class SelectionTrackerGroupsTest : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageRectangleShape{}), layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{})}),
                 layer(Data::PageGroup{}), layer(Data::PageRectangleShape{}, {}, false, true),
                 layer(Data::PageRectangleShape{}),
                 layer(Data::PageGroup{}, {layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})})})});
        place({0, 0}, 16, 16, 32, 32);
        place({0, 5}, 200, 0, 20, 20);
        place({0, 5, 0}, 200, 0, 20, 20);
        place({0, 5, 0, 0}, 200, 0, 20, 20);
        place({0, 1}, 0, 0, 10, 10);
        place({0, 1, 0}, 0, 0, 10, 10);
        place({0, 3}, 0, 0, 8, 8);
        place({0, 4}, 80, 24, 16, 16);
        tracker.documentController = document;
        tracker.bezierEditor = editor;
    }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    [[nodiscard]] Key keyAt(const IndexPath& path) { return controller.document.pageLayerAt(path)->key; }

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

TEST_F(SelectionTrackerGroupsTest, APointFindsTheTopLevelAncestorOfAHolder) {
    const struct {
        Point point;
        IndexPathList found;
    } cases[] = {
        {{20, 20}, {}},             // a childless top-level rectangle is never found
        {{5, 5}, {{0, 1}}},         // the vector group through its shape
        {{210, 10}, {{0, 5}}},      // a nested group: its top-level ancestor
        {{4, 40}, {}},              // nothing there
        {{150, 150}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker.findIndexPaths(c.point), c.found) << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(SelectionTrackerGroupsTest, APressSelectsKeepsOrReportsTheHandle) {
    // The vector group draws a stroke of width 0: found within the hit
    // tolerance (3) of its rectangle, with no stroke of the selection.
    attach({0, 1}, strokeOnly({Disc{{0, 0}, 0}}));
    const struct {
        IndexPathList selected;
        Point point;
        bool modify;
        Support::SelectionStatus status;
        IndexPathList after;
    } cases[] = {
        // A childless top-level shape finds nothing: the selection goes.
        {{{0, 4}}, {20, 20}, false, Support::SelectionStatus::Changed, {}},
        {{}, {20, 20}, false, Support::SelectionStatus::Unchanged, {}},
        {{{0, 4}}, {210, 10}, false, Support::SelectionStatus::Changed, {{0, 5}}},
        {{}, {1, 5}, false, Support::SelectionStatus::Changed, {{0, 1}}},  // on the stroke
        // Corner 0 of the frame (80, 24) 16 x 16 spans (60, 4) to (80, 24).
        {{{0, 4}}, {70, 14}, false, Support::SelectionStatus::OnCornerHandle, {{0, 4}}},
        {{{0, 4}}, {88, 32}, false, Support::SelectionStatus::OnFrame, {{0, 4}}},
        // The same selection found again, off the frame and its handles.
        {{{0, 1}}, {12, 5}, false, Support::SelectionStatus::Unchanged, {{0, 1}}},
        // Modifying: found paths toggle; nothing found changes nothing.
        {{{0, 4}}, {210, 10}, true, Support::SelectionStatus::Changed, {{0, 4}, {0, 5}}},
        {{{0, 4}, {0, 5}}, {210, 10}, true, Support::SelectionStatus::Changed, {{0, 4}}},
        {{{0, 4}}, {20, 20}, true, Support::SelectionStatus::Unchanged, {{0, 4}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        tracker.select(c.selected);
        const Support::SelectionInfoResponse response = tracker.select(c.point, c.modify);
        EXPECT_EQ(response.status, c.status) << "case " << i;
        EXPECT_EQ(tracker.state.selectedPaths, c.after) << "case " << i;
        EXPECT_EQ(response.selectedPaths, c.after) << "case " << i;
    }
}

TEST_F(SelectionTrackerGroupsTest, TheSelectionsStrokeCountsAsTheFrame) {
    // A stroke of half width 2 around the vector group's rectangle.
    attach({0, 1}, strokeOnly({Disc{{0, 0}, 2}}));
    tracker.select(IndexPathList{{0, 1}});
    EXPECT_EQ(tracker.state.strokeReach, 2.0);
    EXPECT_TRUE(tracker.isOnSelectionStroke(Point{11.5, 5}));
    EXPECT_FALSE(tracker.isOnSelectionStroke(Point{20, 5}));    // beyond reach and tolerance
    EXPECT_FALSE(tracker.isOnSelectionStroke(Point{5, 14.5}));  // within the bounds, off the stroke
    EXPECT_EQ(std::as_const(tracker).hoverAt(Point{11.5, 5}), Support::SelectionHandle::Frame);
    EXPECT_EQ(tracker.select(Point{11.5, 5}, false).status, Support::SelectionStatus::OnFrame);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1}}));

    // Locked content has no stroke.
    tracker.state.geometry.constraint = Support::SelectionConstraint::Locked;
    EXPECT_FALSE(tracker.isOnSelectionStroke(Point{11.5, 5}));
}

TEST_F(SelectionTrackerGroupsTest, AMarqueeKeepsOnlyTheOutermostHolders) {
    EXPECT_EQ(tracker.marqueeSelect(Point{5, 5}, false).status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
    tracker.marqueeBegin(Point{230, 30}, false);
    ASSERT_NE(tracker.visibleMarqueeRect(), nullptr);
    // Both nested groups are touched; only the outer one is applied.
    EXPECT_EQ(tracker.findIndexPaths(Groups::Box{Point{190, -10}, Point{230, 30}}),
              (IndexPathList{{0, 5}, {0, 5, 0}}));
    const Support::SelectionInfoResponse swept = tracker.marqueeSelect(Point{190, -10}, false);
    EXPECT_EQ(swept.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 5}}));
    EXPECT_EQ(tracker.visibleMarqueeRect()->current, (Point{190, -10}));
    // Over everything: the two holders, never a childless shape.
    tracker.marqueeSelect(Point{-10, -10}, false);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1}, {0, 5}}));
    EXPECT_EQ(tracker.marqueeEnd().status, Support::SelectionStatus::Changed);
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
    EXPECT_EQ(tracker.marqueeEnd().status, Support::SelectionStatus::Unchanged);
}

TEST_F(SelectionTrackerGroupsTest, HoverAndContextAnswers) {
    tracker.select(IndexPathList{{0, 4}});
    EXPECT_EQ(tracker.hoverInfo(Point{70, 14}), (Interaction::Base::HoverInfoResponse{6, 225.0}));  // Corner0
    EXPECT_EQ(tracker.hoverInfo(Point{88, 32}), (Interaction::Base::HoverInfoResponse{1, 0.0}));    // the frame
    EXPECT_EQ(tracker.hoverInfo(Point{150, 150}), (Interaction::Base::HoverInfoResponse{0, 0.0}));

    // Every layer under the point, groups and leaves, in path order.
    const Support::SelectionContextInfoResponse context = tracker.contextInfo(Point{210, 10});
    EXPECT_EQ(context.kind, 0);
    EXPECT_EQ(context.keys, (std::vector<Key>{keyAt({0, 5}), keyAt({0, 5, 0}), keyAt({0, 5, 0, 0})}));
    EXPECT_FALSE(context.convertSelectedVertices);
    EXPECT_EQ(tracker.contextInfo(Point{88, 32}).kind, 1);
    EXPECT_EQ(tracker.visibleBezierPaths().size(), 0u);
    EXPECT_EQ(tracker.visibleHoverSprite(), nullptr);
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
