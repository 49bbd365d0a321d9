// The shapes strategy over the document controller's own node tree: the
// shapes a selection stands for, toggling inside a selected group, what a
// point and a marquee pick (line guides by their line, never by a box), the
// topmost of overlapping leaves, the modifying marquee swept back, and what
// the view is shown.

#include "TarvoCore/graphics/interaction/SelectionTrackerShapes.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace HitTest;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Shapes = Support::SelectionTrackerShapes<Backend>;
using Editor = Support::BezierEditor<Backend>;

// Page 0: a rectangle (0, 0) at (16, 16) 32 x 32; a vector group (0, 1)
// holding two rectangles, (0, 1, 0) at (0, 0) 10 x 10 and (0, 1, 1) at
// (5, 5) 10 x 10; an empty group (0, 2); a locked rectangle (0, 3) at
// (0, 60) 8 x 8; a rectangle (0, 4) at (80, 24) 16 x 16; a line guide (0, 5)
// along y = 300; a hidden rectangle (0, 6) at (80, 24) 16 x 16.
class SelectionTrackerShapesTest : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageRectangleShape{}),
                 layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{})}),
                 layer(Data::PageGroup{}), layer(Data::PageRectangleShape{}, {}, false, true),
                 layer(Data::PageRectangleShape{}), layer(Data::PageLineGuide{}),
                 layer(Data::PageRectangleShape{}, {}, true)});
        place({0, 0}, 16, 16, 32, 32);
        place({0, 1}, 0, 0, 15, 15);
        place({0, 1, 0}, 0, 0, 10, 10);
        place({0, 1, 1}, 5, 5, 10, 10);
        place({0, 3}, 0, 60, 8, 8);
        place({0, 4}, 80, 24, 16, 16);
        place({0, 5}, 0, 300, 100, 0);
        place({0, 6}, 80, 24, 16, 16);
        tracker.documentController = document;
        tracker.bezierEditor = editor;
    }

    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    Shapes tracker;
};

TEST_F(SelectionTrackerShapesTest, ActionablePathsAreTheShapesOfTheSelection) {
    const struct {
        IndexPathList selected;
        IndexPathList actionable;
    } cases[] = {
        {{{0, 0}}, {{0, 0}}},
        {{{0, 1}}, {{0, 1, 0}, {0, 1, 1}}},  // a group stands for its shapes
        {{{0, 2}}, {}},                      // an empty group holds none
        {{{0, 1, 1}, {0, 4}}, {{0, 1, 1}, {0, 4}}},
    };
    for (const auto& c : cases) {
        tracker.state.selectedPaths = c.selected;
        EXPECT_EQ(tracker.deriveActionablePaths(), c.actionable) << c.selected.size();
    }
}

// One selected path takes a walk of its own; it finds what the general
// search of the selection finds, for every node of a page mixing nested
// groups, hidden shapes, guides, lights and empty groups, for the page and
// for a path that names nothing.
TEST_F(SelectionTrackerShapesTest, OneSelectedPathFindsWhatTheGeneralSearchFinds) {
    setPage({layer(Data::PageGroup{},
                   {layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{}, {}, true),
                    layer(Data::PageLineGuide{}), layer(Data::PagePointLight{}),
                    layer(Data::PageVectorGroup{}, {layer(Data::PageStarShape{}), layer(Data::PageGroup{})}),
                    layer(Data::PageGroup{}, {layer(Data::PagePointLight{})}), layer(Data::PageGroup{})}),
             layer(Data::PagePointLight{}), layer(Data::PageRectangleGuide{}), layer(Data::PageLineGuide{}),
             layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}, true),
             layer(Data::PageRectangleShape{}, {}, true)});
    // Known answers first: the group's shown shapes (the hidden one, the
    // guide and the lights left out), a light alone, a hidden leaf itself,
    // the shown shape of a hidden group.
    const struct {
        IndexPath selected;
        IndexPathList actionable;
    } known[] = {
        {{0, 0}, {{0, 0, 0}, {0, 0, 4, 0}}},
        {{0, 0, 5}, {}},
        {{0, 1}, {}},
        {{0, 5}, {{0, 5}}},
        {{0, 0, 2}, {{0, 0, 2}}},
        {{0, 4}, {{0, 4, 0}}},
    };
    for (const auto& k : known) {
        tracker.state.selectedPaths = IndexPathList{k.selected};
        EXPECT_EQ(tracker.deriveActionablePaths(), k.actionable) << k.selected.size();
    }
    std::vector<IndexPath> every{{0}, {0, 9}, {1, 0}, {0, 0, 4, 7}};
    for (std::size_t i = 0; i < 6; ++i) {
        every.push_back({0, i});
    }
    for (std::size_t i = 0; i < 7; ++i) {
        every.push_back({0, 0, i});
    }
    every.push_back({0, 0, 4, 0});
    every.push_back({0, 0, 4, 1});
    every.push_back({0, 0, 5, 0});
    every.push_back({0, 4, 0});
    for (const IndexPath& path : every) {
        const IndexPathList selected{path};
        tracker.state.selectedPaths = selected;
        EXPECT_EQ(tracker.deriveActionablePaths(), Support::Detail::selectableShapePaths(controller, selected))
            << ::testing::PrintToString(std::vector<std::size_t>(path.begin(), path.end()));
    }
}

TEST_F(SelectionTrackerShapesTest, APointFindsTheTopmostLeaf) {
    const struct {
        Point point;
        IndexPathList found;
    } cases[] = {
        {{20, 20}, {{0, 0}}},
        {{7, 7}, {{0, 1, 0}}},       // two overlapping shapes: the upper one
        {{12, 12}, {{0, 1, 1}}},
        {{4, 62}, {}},               // locked
        {{88, 32}, {{0, 4}}},        // the hidden rectangle above it is passed over
        {{50, 308}, {{0, 5}}},       // 8 units from the guide's line
        {{50, 291}, {{0, 5}}},       // 9 units: still picked
        {{50, 310}, {}},             // 10 units: not
        {{500, 308}, {{0, 5}}},      // the line goes on beyond the guide's frame
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker.findIndexPaths(c.point), c.found) << c.point[0] << ", " << c.point[1];
    }
}

TEST_F(SelectionTrackerShapesTest, ABoxFindsEveryTouchedLeafButNoGuide) {
    const struct {
        Point from;
        Point to;
        IndexPathList found;
    } cases[] = {
        {{-1, -1}, {100, 400}, {{0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 4}}},
        {{100, 400}, {-1, -1}, {{0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 4}}},  // corners in any order
        {{12, 12}, {13, 13}, {{0, 1, 1}}},
        {{0, 290}, {100, 310}, {}},                                       // across the guide
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker.findIndexPaths(Shapes::Box{c.from, c.to}), c.found) << c.from[0] << ", " << c.from[1];
    }
}

// A light is found by its unit square, also once the tree held still (the
// page layer index does not bound lights, so the search walks).
TEST_F(SelectionTrackerShapesTest, ALightIsFoundByItsSquareOnEverySearch) {
    setPage({layer(Data::PagePointLight{}), layer(Data::PageRectangleShape{})});
    place({0, 0}, 0, 0, 10, 10);
    place({0, 1}, 20, 0, 10, 10);
    for (int search = 0; search < 3; ++search) {
        EXPECT_EQ(tracker.findIndexPaths(Point{5, 5}), (IndexPathList{{0, 0}})) << search;
        EXPECT_EQ(tracker.findIndexPaths(Point{25, 5}), (IndexPathList{{0, 1}})) << search;
        EXPECT_EQ(tracker.findIndexPaths(Shapes::Box{Point{-1, -1}, Point{40, 20}}), (IndexPathList{{0, 0}, {0, 1}}))
            << search;
    }
}

TEST_F(SelectionTrackerShapesTest, TogglingAShapeOfASelectedGroupKeepsItsOtherShapes) {
    tracker.select(IndexPathList{{0, 1}});
    const Support::SelectionInfoResponse response = tracker.select(Point{12, 12}, true);
    EXPECT_EQ(response.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1, 0}}));
    EXPECT_EQ(tracker.select(Point{200, 200}, true).status, Support::SelectionStatus::Unchanged);
}

TEST_F(SelectionTrackerShapesTest, AModifyingMarqueeSweptBackRestoresTheStart) {
    tracker.select(IndexPathList{{0, 0}});
    tracker.marqueeBegin(Point{70, 20}, true);
    const Support::SelectionInfoResponse over = tracker.marqueeSelect(Point{100, 50}, true);
    EXPECT_EQ(over.status, Support::SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}, {0, 4}}));
    // Swept left over the selected square instead: it toggles off against
    // the start, and the rectangle left behind is no longer in the box.
    tracker.marqueeSelect(Point{40, 50}, true);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{}));
    const Support::SelectionInfoResponse back = tracker.marqueeSelect(Point{71, 21}, true);
    EXPECT_EQ(back.status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(tracker.marqueeEnd().status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.marqueeSelect(Point{100, 50}, true).status, Support::SelectionStatus::Unchanged);
}

TEST_F(SelectionTrackerShapesTest, TheViewSeesTheHandlesAndTheMarqueeOnly) {
    tracker.select(IndexPathList{{0, 4}});
    EXPECT_EQ(tracker.visibleHandleZones(), &tracker.state.geometry);
    EXPECT_TRUE(tracker.visibleBezierPaths().empty());
    EXPECT_EQ(tracker.visibleHoverSprite(), nullptr);
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
    tracker.marqueeBegin(Point{1, 2}, false);
    EXPECT_EQ(tracker.visibleMarqueeRect(), &*tracker.marquee);
    tracker.select(IndexPathList{{0, 3}});
    EXPECT_EQ(tracker.visibleHandleZones(), nullptr);  // locked

    std::unique_ptr<Shapes::Tracker> clone = tracker.clone();
    ASSERT_NE(dynamic_cast<Shapes*>(clone.get()), nullptr);
    ASSERT_TRUE(clone->marquee.has_value());
    EXPECT_EQ(clone->marquee->origin, (Point{1, 2}));
}

} // namespace
