// The Bézier strategy over the document controller's own node tree: the
// editor's items follow the selected paths, clicks select vertices,
// controls, segments and subpaths (or give way to the frame's handles),
// hover and context answers name the editor's elements, and the vertex
// marquee toggles against its start.

#include "TarvoCore/graphics/interaction/SelectionTrackerBezier.hpp"

#include "graphics/interaction/HitTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace HitTest;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using Bezier = Support::SelectionTrackerBezier<Backend>;
using Editor = Support::BezierEditor<Backend>;
using Support::SelectionStatus;
using Data::GeometryVertexIndex;

// The point index counts control points as well as vertices. In the cubic below, point 0 is the
// start, points 1 and 2 are controls and point 3 is the end.
Support::BezierEditorVertexLocator at(IndexPath path, std::size_t subpath, std::size_t point) {
    return {std::move(path), {subpath, GeometryVertexIndex{point}}};
}

// The tracker, the editor and the tests work on one controller and one editor, so a test can act
// through the tracker and read the result from the editor. A test has to call setPaths() before it
// uses the tracker, because the members are only connected there.
class SelectionTrackerBezierTest : public HitFixture {
protected:
    // Places every listed path layer on a 100 x 100 square at (x, 0).
    void setPaths(std::vector<Data::PageLayer> layers, std::vector<std::pair<IndexPath, double>> placed) {
        // The page has to be set first, since place() finds its layers by their index paths in
        // that page.
        setPage(std::move(layers));
        for (const auto& [path, x] : placed) {
            place(path, x, 0, 100, 100);
        }
        // The tracker gets the same editor that the tests inspect, and both get the same document.
        // Without this the editor would have no tree from which to build the items of the selected
        // paths.
        tracker.documentController = document;
        tracker.bezierEditor = editor;
        editor->setDocumentController(document);
    }

    // The selection flags of the vertices of one subpath of an item.
    [[nodiscard]] std::vector<bool> selected(const IndexPath& path, std::size_t subpath = 0) {
        // Control points are skipped, so the cubic gives two flags although it has four points.
        // The item is dereferenced unchecked: the editor must already hold the path, and the
        // subpath must exist.
        std::vector<bool> flags;
        for (const Data::GeometryVertexAttribute a : editor->itemAt(path)->path.subpaths[subpath].attributes) {
            if (a.isVertex()) {
                flags.push_back(a.isSelected());
            }
        }
        return flags;
    }

    // The empty deleter makes this a non-owning handle. The fixture's controller lives outside the
    // shared pointer, and the default deleter would try to delete it when the last copy goes.
    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    Bezier tracker;
};

// Both outlines use unit coordinates, and place() stretches them to 100 x 100. With x = 200, the
// unit point (1, 0) ends up at (300, 0).
constexpr const char* square = "M 0 0 L 1 0 L 1 1 L 0 1 Z";
// Both controls lie at height 1 but the curve only reaches 0.75, which is 75 once placed. The
// hover test relies on that height.
constexpr const char* cubic = "M 0 0 C 0 1 1 1 1 0";

TEST_F(SelectionTrackerBezierTest, TheEditorHoldsOnePathPerShapeAndNothingBesideOtherShapes) {
    setPaths({layer(Data::PageGroup{}, {pathLayer(square), pathLayer(cubic)}), layer(Data::PageRectangleShape{})},
             {{{0, 0, 0}, 0}, {{0, 0, 1}, 200}, {{0, 1}, 400}});
    // Only the group is selected, yet the editor receives the two paths inside it, in page order.
    tracker.select(IndexPathList{{0, 0}});
    EXPECT_EQ(editor->itemPaths, (std::vector<IndexPath>{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(tracker.isOnlyBezierShapesSelected());
    EXPECT_EQ(editor->itemAt({0, 0, 1})->path.subpaths[0].vertices.back(), (Data::GeometryPoint{300, 0}));
    EXPECT_EQ(tracker.visibleBezierPaths().size(), 2u);

    // One rectangle among the selected shapes is enough to empty the editor. The selection then
    // counts as layers, and the tracker shows a layer frame instead of paths.
    tracker.select(IndexPathList{{0, 0}, {0, 1}});
    EXPECT_TRUE(editor->items.empty());
    EXPECT_FALSE(tracker.isOnlyBezierShapesSelected());
    EXPECT_TRUE(tracker.visibleBezierPaths().empty());
    // The layers' frame: both groups' span.
    ASSERT_NE(tracker.state.geometry.zone(Support::SelectionHandle::Frame), nullptr);
    // Entry (0, 0) of the frame matrix is its width. The group starts at 0 and the rectangle ends
    // at 400 + 100, which gives 500.
    EXPECT_EQ(tracker.state.geometry.zone(Support::SelectionHandle::Frame)->matrix(0, 0), 500.0);
}

TEST_F(SelectionTrackerBezierTest, AClickInsideAClosedSubpathSelectsItsVerticesOnly) {
    // Two squares side by side, and three nested ones.
    setPaths({pathLayer("M 0 0 L 0.4 0 L 0.4 1 L 0 1 Z M 0.6 0 L 1 0 L 1 1 L 0.6 1 Z"),
              pathLayer("M 0 0 L 1 0 L 1 1 L 0 1 Z M 0.1 0.1 L 0.9 0.1 L 0.9 0.9 L 0.1 0.9 Z "
                        "M 0.3 0.3 L 0.7 0.3 L 0.7 0.7 L 0.3 0.7 Z")},
             {{{0, 0}, 0}, {{0, 1}, 200}});
    // With this flag set, a path that enters the editor has its vertices selected. The click then
    // narrows that selection to the subpath under the pointer.
    editor->selectOnSync = true;
    // The second subpath spans 0.6 to 1, placed at 60 to 100, so x = 80 falls inside it. The first
    // one ends at 40 and must come out unselected.
    const Support::SelectionInfoResponse picked = tracker.select(Point{80, 50}, false);
    EXPECT_EQ(picked.status, SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(selected({0, 0}, 0), (std::vector<bool>(4, false)));
    EXPECT_EQ(selected({0, 0}, 1), (std::vector<bool>(4, true)));

    // The innermost of three nested subpaths.
    tracker.select(Point{250, 50}, false);
    // The point (250, 50) is the centre of all three nested squares, which span 200 to 300, 210 to
    // 290 and 230 to 270. Being inside is therefore not enough to choose one, and the innermost
    // wins.
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1}}));
    EXPECT_EQ(selected({0, 1}, 0), (std::vector<bool>(4, false)));
    EXPECT_EQ(selected({0, 1}, 1), (std::vector<bool>(4, false)));
    EXPECT_EQ(selected({0, 1}, 2), (std::vector<bool>(4, true)));

    // Without re-selection on sync (other modes) nothing is narrowed.
    tracker.deselect();
    // The selection was cleared just before, so the next click brings the path into the editor
    // afresh. With the flag off it arrives with no vertex selected.
    editor->selectOnSync = false;
    tracker.select(Point{80, 50}, false);
    EXPECT_EQ(selected({0, 0}, 1), (std::vector<bool>(4, false)));
}

TEST_F(SelectionTrackerBezierTest, FlippingARepeatedLastVertexFlipsItsTwinAndCountsOnce) {
    // The fourth vertex repeats the first one's position, so points 0 and 3 are two entries for
    // one corner.
    setPaths({pathLayer("M 0 0 L 1 0 L 1 1 L 0 0 Z")}, {{{0, 0}, 0}});
    tracker.select(IndexPathList{{0, 0}});
    const auto on = tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 3)}, true);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->status, SelectionStatus::OnSelectedVertex);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>{true, false, false, true}));
    // Two flags are set, but the first count is 1 because the twins stand for one corner.
    EXPECT_EQ(editor->itemAt({0, 0})->selectionCounts(), (std::pair<std::uint64_t, std::uint64_t>{1, 2}));
    // The flip now goes through the other twin, point 0, and has to clear both flags. The status
    // says Unchanged although vertices changed, as the selected paths stay the same.
    const auto off = tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 0)}, true);
    EXPECT_EQ(off->status, SelectionStatus::Unchanged);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>(4, false)));
    // A path the editor does not hold changes nothing.
    EXPECT_EQ(tracker.select(Support::BezierEditorVertexIntercept{at({0, 5}, 0, 0)}, true)->status,
              SelectionStatus::Unchanged);
}

TEST_F(SelectionTrackerBezierTest, ControlsSegmentsAndHandlesAnswerTheirStatus) {
    setPaths({pathLayer(cubic), pathLayer(square)}, {{{0, 0}, 0}, {{0, 1}, 200}});
    tracker.select(IndexPathList{{0, 0}});
    // The open start: the only selected vertex, its control shown.
    EXPECT_EQ(tracker.select(Point{1, 1}, false).status, SelectionStatus::OnSelectedVertex);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>{true, false}));
    ASSERT_TRUE(editor->attributeAt(at({0, 0}, 0, 1))->isVisible());
    // The first control is placed at (0, 100), one unit from the click. Hitting it leaves the
    // vertex flags alone, so the start stays selected and its control stays shown.
    EXPECT_EQ(tracker.select(Point{0, 99}, false).status, SelectionStatus::OnControlPoint);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>{true, false}));

    // The square's bottom-left corner handle lies over its first segments.
    tracker.select(IndexPathList{{0, 1}});
    // A frame needs a selected vertex, since without one there are no handle zones. One vertex
    // gives the frame of the whole path, which puts a corner handle at the square's corner.
    tracker.select(Support::BezierEditorVertexIntercept{at({0, 1}, 0, 2)}, false);
    tracker.reshape();
    ASSERT_NE(tracker.state.geometry.zone(Support::SelectionHandle::Corner0), nullptr);
    // This confirms that the segment is within reach at the same point. Without it, the corner
    // answer on the next line would not show that the handle takes precedence.
    ASSERT_TRUE(editor->interceptAt(Point{188, -1}, {.segment = true}).has_value());
    EXPECT_EQ(tracker.select(Point{188, -1}, false).status, SelectionStatus::OnCornerHandle);
    // Away from the handles the segment selects its two ends alone.
    EXPECT_EQ(tracker.select(Point{250, 4}, false).status, SelectionStatus::OnSegment);
    EXPECT_EQ(selected({0, 1}), (std::vector<bool>{true, true, false, false}));
    // The same click with modify toggles the segment's two ends. Both were selected by the click
    // before, so both go off.
    EXPECT_EQ(tracker.select(Point{250, 4}, true).status, SelectionStatus::OnSegment);
    EXPECT_EQ(selected({0, 1}), (std::vector<bool>(4, false)));
}

TEST_F(SelectionTrackerBezierTest, AClickOnEmptyCanvasDeselectsVerticesButKeepsThePaths) {
    setPaths({pathLayer(square), layer(Data::PageRectangleShape{})}, {{{0, 0}, 0}, {{0, 1}, 200}});
    editor->selectOnSync = true;
    tracker.select(IndexPathList{{0, 0}});
    // While the editor holds paths, a click on nothing clears their vertices and leaves the path
    // selection in place, hence Unchanged.
    const Support::SelectionInfoResponse kept = tracker.select(Point{500, 500}, false);
    EXPECT_EQ(kept.status, SelectionStatus::Unchanged);
    EXPECT_EQ(kept.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>(4, false)));
    // No selected vertex: no frame.
    EXPECT_TRUE(tracker.state.geometry.handleZones.empty());

    // A rectangle leaves the editor empty, so the same click now acts on layers and clears the
    // selected paths.
    tracker.select(IndexPathList{{0, 1}});
    const Support::SelectionInfoResponse cleared = tracker.select(Point{500, 500}, false);
    EXPECT_EQ(cleared.status, SelectionStatus::Changed);
    EXPECT_TRUE(cleared.selectedPaths.empty());
}

TEST_F(SelectionTrackerBezierTest, TheFrameFitsTheSelectedVertices) {
    setPaths({pathLayer(square)}, {{{0, 0}, 0}});
    tracker.select(IndexPathList{{0, 0}});
    EXPECT_TRUE(tracker.state.geometry.handleZones.empty());
    tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 1)}, false);
    tracker.reshape();
    // Entries (0, 0) and (1, 1) are the frame's width and height, and (3, 0) is its left edge. The
    // zone is dereferenced unchecked, so call this only once a vertex is selected and reshape()
    // has run.
    const auto frame = [&] { return tracker.state.geometry.zone(Support::SelectionHandle::Frame)->matrix; };
    EXPECT_EQ(frame()(0, 0), 100.0); // one vertex: the whole path
    // Modify adds vertex 2 to vertex 1. Both lie at x = 100, so the frame collapses to zero width
    // and keeps a height of 100.
    tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 2)}, true);
    tracker.reshape();
    EXPECT_EQ(frame()(0, 0), 0.0); // (100, 0) and (100, 100)
    EXPECT_EQ(frame()(1, 1), 100.0);
    EXPECT_EQ(frame()(3, 0), 100.0);
    EXPECT_EQ(tracker.state.strokeReach, 0.0);
}

TEST_F(SelectionTrackerBezierTest, ContextFlagsFollowTheVertexSelection) {
    setPaths({pathLayer(square)}, {{{0, 0}, 0}});
    editor->selectOnSync = true;
    tracker.select(IndexPathList{{0, 0}});
    // The centre is 50 units from the square's edges, too far for a nearest segment, but it is
    // inside the subpath. Selecting the subpath is therefore offered and converting a segment is
    // not.
    Support::SelectionContextInfoResponse all = tracker.contextInfo(Point{50, 50});
    EXPECT_TRUE(all.duplicateSelectedVertices);
    EXPECT_FALSE(all.adjustAllSubpathsSelection);
    EXPECT_TRUE(all.convertSelectedVertices);
    EXPECT_TRUE(all.selectAllSubpaths);
    EXPECT_TRUE(all.selectNearestSubpath);
    EXPECT_FALSE(all.adjustNearestSubpathSelection);
    EXPECT_FALSE(all.convertNearestSegment);
    EXPECT_EQ(all.keys.size(), 1u);

    editor->deselectAll();
    tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 1)}, false);
    // Two units above the bottom edge, a segment is in reach and can be split. The kind 29 equals
    // the hover code of a straight segment. With one of four vertices selected, the selection can
    // also be adjusted.
    Support::SelectionContextInfoResponse one = tracker.contextInfo(Point{50, 2});
    EXPECT_FALSE(one.duplicateSelectedVertices);
    EXPECT_TRUE(one.adjustAllSubpathsSelection);
    EXPECT_TRUE(one.adjustNearestSubpathSelection);
    EXPECT_TRUE(one.splitNearestSegment);
    EXPECT_EQ(one.kind, 29);
    EXPECT_FALSE(one.joinSelectedSubpaths); // a closed path has no ends
}

TEST_F(SelectionTrackerBezierTest, HoveringNamesSegmentsByTheirPointsAndKeepsTheSprite) {
    setPaths({pathLayer(cubic), pathLayer(square)}, {{{0, 0}, 0}, {{0, 1}, 200}});
    tracker.select(IndexPathList{{0, 0}, {0, 1}});
    tracker.showsHoverSprite = true;
    EXPECT_EQ(tracker.hoverInfo(Point{50, 76}).code, 31); // the cubic's top
    ASSERT_NE(tracker.visibleHoverSprite(), nullptr);
    // The sprite sits on the curve and not under the pointer: the pointer is at y = 76, the
    // curve's top at 75.
    EXPECT_NEAR(tracker.visibleHoverSprite()->position[1], 75.0, 1e-6);
    EXPECT_EQ(tracker.hoverInfo(Point{250, 2}).code, 29);
    EXPECT_EQ(tracker.hoverInfo(Point{200, 1}).code, 24); // an unselected vertex, no sprite
    EXPECT_EQ(tracker.visibleHoverSprite(), nullptr);
    // The flag only governs the sprite; the hover code is the same with it off.
    tracker.showsHoverSprite = false;
    EXPECT_EQ(tracker.hoverInfo(Point{50, 76}).code, 31);
    EXPECT_EQ(tracker.visibleHoverSprite(), nullptr);
}

TEST_F(SelectionTrackerBezierTest, AModifyingVertexMarqueeSweptBackRestoresTheStart) {
    setPaths({pathLayer(square)}, {{{0, 0}, 0}});
    tracker.select(IndexPathList{{0, 0}});
    tracker.select(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 0)}, false);
    tracker.marqueeBegin(Point{-5, -5}, false);
    ASSERT_TRUE(tracker.marquee->hasEditorSnapshot);
    // The box covers vertices 0 and 1. Toggled against the start, where only vertex 0 was
    // selected, 0 goes off and 1 comes on.
    EXPECT_EQ(tracker.marqueeSelect(Point{105, 5}, true).status, SelectionStatus::Unchanged);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>{false, true, false, false}));
    // This box covers no vertex, so the result is the starting selection again. Toggling against
    // the previous step instead would have left vertex 1 selected.
    EXPECT_EQ(tracker.marqueeSelect(Point{-4, -4}, true).status, SelectionStatus::Unchanged);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>{true, false, false, false}));
    // Without modify the box's vertices alone.
    tracker.marqueeSelect(Point{105, 105}, false);
    EXPECT_EQ(selected({0, 0}), (std::vector<bool>(4, true)));
    EXPECT_EQ(tracker.visibleBezierPaths().size(), 1u);
    // The clone is taken while the marquee is still open, because marqueeEnd() drops the marquee
    // along with its snapshot. It has to keep both the Bézier type and the snapshot items.
    std::unique_ptr<Bezier::Tracker> clone = tracker.clone();
    ASSERT_NE(dynamic_cast<Bezier*>(clone.get()), nullptr);
    EXPECT_EQ(clone->marquee->editorItems.size(), 1u);
    EXPECT_EQ(tracker.marqueeEnd().status, SelectionStatus::Unchanged);
    EXPECT_FALSE(tracker.marquee.has_value());
}

TEST_F(SelectionTrackerBezierTest, AModifyingMarqueeStepSkipsAPathMissingFromItsSnapshot) {
    setPaths({pathLayer(square), pathLayer(square)}, {{{0, 0}, 0}, {{0, 1}, 200}});
    tracker.select(IndexPathList{{0, 0}, {0, 1}});
    tracker.marqueeBegin(Point{-5, -5}, false);
    // A client edit inserts a layer on top: the edited paths move on.
    controller.insertPageLayerAt({0, 0}, layer(Data::PageRectangleShape{}));
    // The editor and the tracker each keep index paths of their own, so both have to be rebased
    // after the document changes.
    editor->rebaseForInsertAt({0, 0});
    tracker.rebaseForInsertAt({0, 0});
    ASSERT_EQ(editor->itemPaths, (std::vector<IndexPath>{{0, 1}, {0, 2}}));
    // The box covers both squares, so the different outcomes below come from the snapshot and not
    // from what the box reaches.
    const Support::SelectionInfoResponse step = tracker.marqueeSelect(Point{305, 105}, true);
    EXPECT_EQ(step.status, SelectionStatus::Unchanged);
    // (0, 1) was the snapshot's first path: toggled; (0, 2) is not in it.
    EXPECT_EQ(selected({0, 1}), (std::vector<bool>(4, true)));
    EXPECT_EQ(selected({0, 2}), (std::vector<bool>(4, false)));
}

TEST_F(SelectionTrackerBezierTest, ALayerMarqueeShowsNoPaths) {
    setPaths({pathLayer(square), layer(Data::PageRectangleShape{})}, {{{0, 0}, 0}, {{0, 1}, 200}});
    tracker.select(IndexPathList{{0, 1}});
    // Only a rectangle is selected and the editor is empty, so there are no vertices to record and
    // the marquee picks layers.
    tracker.marqueeBegin(Point{-5, -5}, false);
    EXPECT_FALSE(tracker.marquee->hasEditorSnapshot);
    // The box reaches only halfway into the square at 0 to 100, which is enough to select it. The
    // rectangle at 200 lies outside and drops out.
    EXPECT_EQ(tracker.marqueeSelect(Point{50, 50}, false).status, SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_TRUE(tracker.visibleBezierPaths().empty()); // paths only, but a layer marquee
    EXPECT_EQ(tracker.marqueeEnd().status, SelectionStatus::Changed);
    EXPECT_EQ(tracker.visibleBezierPaths().size(), 1u);
    EXPECT_EQ(tracker.visibleMarqueeRect(), nullptr);
}

TEST(SelectionTrackerBezierRules, PathInterceptsGiveWayToFrameHandlesAndHoverByKind) {
    using Handle = Support::SelectionHandle;
    // The intercepts are left at their defaults because only their kind matters for this rule.
    const Support::BezierEditorIntercept vertex = Support::BezierEditorVertexIntercept{};
    const Support::BezierEditorIntercept segment = Support::BezierEditorSegmentIntercept{};
    const Support::BezierEditorIntercept inside = Support::BezierEditorPathIntercept{};
    EXPECT_TRUE(Support::Detail::shouldPrioritisePathIntercept(Handle::Corner0, vertex));
    // A vertex beats a corner handle, while a segment yields to it. Against the plain frame the
    // segment wins, so paths inside the frame stay clickable.
    EXPECT_FALSE(Support::Detail::shouldPrioritisePathIntercept(Handle::Corner0, segment));
    EXPECT_FALSE(Support::Detail::shouldPrioritisePathIntercept(Handle::Rotate2, inside));
    EXPECT_TRUE(Support::Detail::shouldPrioritisePathIntercept(Handle::Frame, segment));
    EXPECT_TRUE(Support::Detail::shouldPrioritisePathIntercept(Handle::None, inside));

    Editor editor;
    Support::BezierEditorItem item;
    // The points are numbered 0 for the move, 1 for the line's end, 2 and 3 for the quadratic's
    // control and end, and 4 to 6 for the cubic's controls and end.
    item.path.unserialise("M 0 0 L 10 0 Q 20 0 20 10 C 20 20 0 20 0 10");
    editor.setItem({0, 0}, std::move(item));
    // Only vertex 1 is selected, which is what separates code 23 from code 24 below.
    editor.selectAt(at({0, 0}, 0, 1));
    const auto code = [&](Support::BezierEditorIntercept i) { return Support::Detail::toHoverIntercept(editor, i); };
    EXPECT_EQ(code(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 1)}), 23u);
    EXPECT_EQ(code(Support::BezierEditorVertexIntercept{at({0, 0}, 0, 3)}), 24u);
    EXPECT_EQ(code(Support::BezierEditorControlIntercept{at({0, 0}, 0, 2)}), 26u);
    EXPECT_EQ(code(Support::BezierEditorEndpointIntercept{at({0, 0}, 0, 0)}), 28u);
    // Segments are counted from the opening move, so 1 is the line, 2 the quadratic and 3 the
    // cubic. Their codes 29, 30 and 31 follow from the number of points in each.
    const auto segmentCode = [&](std::size_t k) {
        return code(Support::BezierEditorSegmentIntercept{{{0, 0}, 0, Data::GeometrySegmentIndex{k}}});
    };
    EXPECT_EQ(segmentCode(0), 0u); // the opening move's lone point
    EXPECT_EQ(segmentCode(1), 29u);
    EXPECT_EQ(segmentCode(2), 30u);
    EXPECT_EQ(segmentCode(3), 31u);
    EXPECT_EQ(code(Support::BezierEditorPathIntercept{}), 0u);
}

} // namespace
