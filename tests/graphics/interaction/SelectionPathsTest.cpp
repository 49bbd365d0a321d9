// The paths that stand for a selection: holders of shapes, the shapes of a
// selection, toggling, and the topmost of several hits.

#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace HitTest;
namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;

// Page 0: a vector group (0, 0) holding a rectangle and a nested group with a
// rectangle; a plain group (0, 1) holding a rectangle and a text; a mask
// group (0, 2) holding a path; a rectangle (0, 3) on the page.
class SelectionPaths : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageVectorGroup{},
                       {layer(Data::PageRectangleShape{}), layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})})}),
                 layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageTextShape{})}),
                 layer(Data::PageMaskGroup{}, {layer(Data::PagePathShape{})}), layer(Data::PageRectangleShape{})});
    }
};

TEST_F(SelectionPaths, AShapeInAVectorOrMaskGroupStandsForItsGroup) {
    const struct {
        IndexPathList paths;
        IndexPathList holders;
    } cases[] = {
        {{{0, 0, 0}}, {{0, 0}}},
        {{{0, 1, 0}}, {{0, 1, 0}}},                    // a plain group holds nothing
        {{{0, 2, 0}}, {{0, 2}}},                       // a mask group
        {{{0, 0, 1, 0}}, {{0, 0, 1, 0}}},              // the shape's own parent is a plain group
        {{{0, 0, 1}}, {{0, 0, 1}}},                    // a group is no shape
        {{{0, 3}}, {{0, 3}}},                          // a shape on the page stays itself
        {{{0, 0}, {0, 0, 0}}, {{0, 0}}},               // the group selected with its shape, once
        {{{0, 0, 0}, {0, 0}}, {{0, 0}}},
        {{{0, 1}, {0, 1, 0}}, {{0, 1}}},               // a path below another is dropped
        {{{0, 1, 0}, {0, 0, 0}}, {{0, 0}, {0, 1, 0}}}, // sorted
        {{{0, 0, 0}, {0, 0, 1, 0}}, {{0, 0}}},         // lifted onto an ancestor of another path
        {{{0, 9, 9}}, {{0, 9, 9}}},                    // paths that do not resolve stay
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::makeHolderPaths(controller, c.paths), c.holders) << ::testing::PrintToString(c.paths);
    }
}

TEST_F(SelectionPaths, TheShapesOfASelectionAreItsLeavesAndTheShownShapesOfItsGroups) {
    node({0, 1, 1}).compositing.visible = false;
    node({0, 3}).compositing.visible = false;
    const struct {
        IndexPathList paths;
        IndexPathList shapes;
    } cases[] = {
        {{{0, 1}, {0, 1, 1}}, {{0, 1, 0}}},       // the hidden text is first dropped, then not found
        {{{0, 1, 1}}, {{0, 1, 1}}},               // a selected leaf stays, hidden or not
        {{{0, 0}}, {{0, 0, 0}, {0, 0, 1, 0}}},    // nested groups are descended into
        {{{0, 3}, {0, 2}}, {{0, 2, 0}, {0, 3}}},  // sorted
        {{{0, 7}, {0, 1, 5}}, {}},                // paths that do not resolve are dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::makeShapePathsOfSelection(controller, c.paths), c.shapes)
            << ::testing::PrintToString(c.paths);
    }
}

TEST_F(SelectionPaths, ShapePathsPassOverGuidesGroupsAndWhatIsNotShown) {
    setPage({layer(Data::PageGroup{},
                   {layer(Data::PageLineGuide{}), layer(Data::PageRectangleShape{}), layer(Data::PageGroup{}),
                    layer(Data::PageRectangleShape{}), layer(Data::PageRectangleGuide{}), layer(Data::PagePointLight{})})});
    node({0, 0, 3}).compositing.opacity = 0.0f;
    EXPECT_EQ(Detail::makeShapePaths(controller, {{0, 0}}), (IndexPathList{{0, 0, 1}, {0, 0, 4}, {0, 0, 5}}));
    EXPECT_EQ(Detail::makeShapePaths(controller, {{0, 0, 1}, {0, 0, 1}}), (IndexPathList{{0, 0, 1}}));
    EXPECT_EQ(Detail::makeShapePaths(controller, {{0, 4}}), IndexPathList{});
    EXPECT_EQ(Detail::makeShapePaths(controller, {{0}}), (IndexPathList{{0, 0, 1}, {0, 0, 4}, {0, 0, 5}}));
}

// A group G (0, 0) of three shown rectangles S1, S2, S3.
class ToggleIndexPaths : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{}),
                                           layer(Data::PageRectangleShape{})})});
    }
    const IndexPath g{0, 0}, s1{0, 0, 0}, s2{0, 0, 1}, s3{0, 0, 2};
};

TEST_F(ToggleIndexPaths, ASelectedGroupGivesWayToItsOtherShapes) {
    const struct {
        IndexPathList current;
        IndexPathList toggled;
        bool expand;
        IndexPathList result;
    } cases[] = {
        {{g}, {s2}, true, {s1, s3}},
        {{g}, {s2}, false, {g, s2}},
        {{s1, s3}, {s2}, true, {s1, s3, s2}},
        {{s1, s3}, {s3}, true, {s1}},
        {{}, {s1, s1}, false, {}},                 // added, then removed
        {{s1}, {s2, s2}, true, {s1}},
        {{s1, s2}, {g}, true, {}},                 // toggling a group removes what lies inside it
        {{s1, s2}, {g}, false, {}},
        {{s2, s1, s2}, {}, false, {s2, s1}},       // repeats keep their first place
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::toggleIndexPaths(controller, c.current, c.toggled, c.expand), c.result)
            << ::testing::PrintToString(c.current) << " toggled " << ::testing::PrintToString(c.toggled) << " "
            << c.expand;
    }
}

TEST_F(ToggleIndexPaths, OnlyShownShapesReplaceTheGroup) {
    node(s3).compositing.visible = false;
    EXPECT_EQ(Detail::toggleIndexPaths(controller, {g}, {s1}, true), (IndexPathList{s2}));
}

// Page 0: a vector group V (0, 0) holding a rectangle (0, 0, 0), a nested
// group (0, 0, 1) with a rectangle, and a second rectangle (0, 0, 2); a
// plain group (0, 1) with two rectangles.
class TopmostPaths : public HitFixture {
protected:
    void SetUp() override {
        setPage({layer(Data::PageVectorGroup{}, {layer(Data::PageRectangleShape{}),
                                                 layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{})}),
                                                 layer(Data::PageRectangleShape{})}),
                 layer(Data::PageGroup{}, {layer(Data::PageRectangleShape{}), layer(Data::PageRectangleShape{})})});
    }
};

TEST_F(TopmostPaths, OneHitStandsForThePoint) {
    const struct {
        IndexPathList hits;
        IndexPathList top;
    } cases[] = {
        {{}, {}},
        {{{0, 1, 1}}, {{0, 1, 1}}},
        {{{0, 1, 1}, {0, 1}}, {{0, 1}}},             // a group over one of its children
        {{{0, 1}, {0, 1, 1}}, {{0, 1}}},
        {{{0, 1, 1}, {0, 1, 0}}, {{0, 1, 0}}},       // the smaller index is further up
        {{{0, 1, 0}, {0, 0, 2}}, {{0, 0, 2}}},
        {{{0, 0, 0}, {0, 0, 1}}, {{0, 0, 1}}},       // inside a vector group its shapes give way
        {{{0, 0, 1}, {0, 0, 0}}, {{0, 0, 1}}},
        {{{0, 0, 0}, {0, 0, 1, 0}}, {{0, 0, 1, 0}}}, // also to a shape inside the nested group
        {{{0, 0, 2}, {0, 0, 0}}, {{0, 0, 0}}},       // two shapes of the group: the smaller index
        {{{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}}},
        {{{0, 0, 0}, {0, 0, 7}}, {{0, 0, 7}}},       // a missing branch is no shape of the group
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::topmostPaths(controller, c.hits), c.top) << ::testing::PrintToString(c.hits);
    }
}

} // namespace
