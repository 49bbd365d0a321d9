// The edit tool's transforms over a canvas's controllers: which points the
// scale drag, nudge, flip, quarter-turn and numeric transform move for a
// given vertex selection, and the vertex forms of snap, align and
// distribute. The frame's numbers are read from the mode, so the cases do
// not depend on how the strategy frames a vertex selection.

#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include "graphics/interaction/EditToolCanvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using TarvoTest::EditToolCanvas;
namespace Data = TarvoCore::Data;
namespace Base = TarvoCore::Graphics::Interaction::Base;
using Base::TransformAlignment;
using Base::TransformDirection;
using Base::TransformOrigin;
using Base::TransformRotation;

// Each test loads one path through edit, runs a command on the mode, then compares two views of
// the same points: edited, the editor's copy, and written, the document's. Where an expected value
// depends on the frame, frame() is read before the command, because the results are worked out
// from the frame as it stood at the start.
class EditToolTransforms : public EditToolCanvas {
protected:
    void edit(std::string_view path, const std::vector<Point>& selected) {
        // The page and its layer selection come first; the vertices are then picked by position on
        // the path at {0, 0}.
        setPage({pathLayer(path)}, {{0, 0}});
        selectVertices({0, 0}, selected);
    }
    // The frame's corner and extent.
    [[nodiscard]] std::pair<Point, Point> frame() {
        // The corner is taken from the translation and the extent from the diagonal, which holds
        // only while the frame is neither rotated nor sheared.
        const auto m = mode().selectionMatrix();
        return {Point{m(3, 0), m(3, 1)}, Point{m(0, 0), m(1, 1)}};
    }
};

TEST_F(EditToolTransforms, WithOneSelectedVertexAScaleDragScalesWholePathsAndANudgeMovesOnlyTheVertex) {
    edit("M 0 0 L 100 50 L 50 100", {{100, 50}});
    const auto [corner, extent] = frame();
    // Grabbed just beyond the far corner.
    const Vector3 far{corner[0] + extent[0] + 1.0, corner[1] + extent[1] + 1.0, 0.0};
    mode().transformInteractionBegin(far, {});
    // The edit tool's state lives as long as the drag: set by the begin call, gone after the end
    // call.
    ASSERT_TRUE(mode().editTool);
    EXPECT_FALSE(mode().editTool->interaction);
    EXPECT_GE(static_cast<int>(mode().editTool->contact.handle), 2);
    // The pointer travels half the frame's extent from where it was grabbed. With the opposite
    // corner fixed the frame grows to 1.5 times its size, and the 1 unit by which the grab missed
    // the corner does not enter the factor.
    static_cast<void>(mode().transformInteractionScale(far + 0.5 * Vector3{extent[0], extent[1], 0.0}, {}));
    // A handle drag has no translate steps.
    const auto translated = mode().transformInteractionTranslate(far, {});
    EXPECT_EQ(translated.position, (Vector3{}));
    mode().transformInteractionEnd({});
    EXPECT_FALSE(mode().editTool);
    const std::vector<Point> scaled = edited({0, 0});
    ASSERT_EQ(scaled.size(), 3u);
    // Every point moved, the unselected ones too, by one scale about the
    // frame's opposite corner.
    const double k = (scaled[1][0] - corner[0]) / (100 - corner[0]);

    EXPECT_NEAR(k, 1.5, 1e-9);
    // With a frame corner at (0, 0), for instance, the points would be (0, 0), (150, 75) and (75,
    // 150).
    expectPoints(scaled, {corner + k * (Point{0, 0} - corner), corner + k * (Point{100, 50} - corner),
                          corner + k * (Point{50, 100} - corner)},
                 1e-6);

    // The vertex selection outlives the drag, so the nudge still finds the middle vertex and moves
    // it alone.
    mode().transformNudge({5, -1, 0});
    const std::vector<Point> nudged = edited({0, 0});
    expectPoints(nudged, {scaled[0], scaled[1] + Point{5, -1}, scaled[2]});
    expectPoints(written({0, 0}), nudged);
}

TEST_F(EditToolTransforms, WithEveryVertexSelectedNudgeFlipAndRotateMoveWholePaths) {
    // Both on-path vertices are selected but neither control is; the controls must follow all the
    // same, as (0, 10) does in going to (1, 12).
    edit("M 0 0 C 0 10 20 10 30 0", {{0, 0}, {30, 0}});
    mode().transformNudge({1, 2, 0});
    expectPoints(edited({0, 0}), {{1, 2}, {1, 12}, {21, 12}, {31, 2}});
    // A duplicating nudge only moves.
    mode().transformNudgeDuplicate({-1, -2, 0});
    expectPoints(edited({0, 0}), {{0, 0}, {0, 10}, {20, 10}, {30, 0}});
    EXPECT_EQ(controller->document.pageList[0]->layerList.size(), 1u);

    // Rotate 1 about origin 0: a quarter turn about the frame's corner,
    // (dx, dy) from it becoming (dy, -dx).
    const auto [p, extent] = frame();
    // A structured binding names both parts, so the unused one is cast to void to avoid a warning.
    static_cast<void>(extent);
    mode().transformRotate(TransformRotation::CounterClockwise, TransformOrigin::TopLeft, false);
    std::vector<Point> turned;
    for (const Point& q : std::vector<Point>{{0, 0}, {0, 10}, {20, 10}, {30, 0}}) {
        // About a corner at (0, 0), (30, 0) would go to (0, -30) and the control (20, 10) to (10,
        // -20).
        turned.push_back(p + Point{q[1] - p[1], -(q[0] - p[0])});
    }
    expectPoints(edited({0, 0}), turned);
}

TEST_F(EditToolTransforms, FlipMirrorsAboutTheFramesCentreAndAnOtherDirectionMovesNothing) {
    edit("M 0 0 L 10 0 L 40 20", {{0, 0}, {10, 0}});
    const auto [corner, extent] = frame();
    // Mirroring about x = cx takes x to 2 * cx - x and leaves y alone. Were the frame to span 0 to
    // 10, cx would be 5 and the two selected vertices would swap places.
    const double cx = corner[0] + 0.5 * extent[0];
    mode().transformFlip(TransformDirection::Horizontal, TransformOrigin::Center, false);
    // Two of three selected: only they move.
    expectPoints(edited({0, 0}), {{2 * cx, 0}, {2 * cx - 10, 0}, {40, 20}});
    const std::vector<Point> flipped = edited({0, 0});
    // The value 5 is neither direction used in these tests; it must leave the flipped points as
    // they are, not fall back to one of the axes.
    mode().transformFlip(static_cast<TransformDirection>(5), TransformOrigin::Center, false);
    expectPoints(edited({0, 0}), flipped);
}

TEST_F(EditToolTransforms, AlignSixCentresTheSelectedVerticesAndKeepsTheirControls) {
    edit("M 0 0 C 0 10 20 10 30 0 L 60 20", {{0, 0}, {30, 0}});
    const auto [corner, extent] = frame();
    const Point centre = corner + 0.5 * extent;
    // The alignment alone sets the target: the vertices go to the frame's centre although the
    // origin passed is the top left.
    mode().transformAlign(TransformAlignment::Center, TransformOrigin::TopLeft);
    expectPoints(edited({0, 0}), {centre, {0, 10}, {20, 10}, centre, {60, 20}});
    expectPoints(written({0, 0}), edited({0, 0}));
}

TEST_F(EditToolTransforms, DistributeSpacesTheSelectedVerticesWhateverTheirOrderAndGapsDoTheSame) {
    for (const bool gaps : {false, true}) {
        // The path is loaded afresh on each pass, so the second command does not start from points
        // already spaced.
        edit("M 10 0 L 0 5 L 1 9 L 50 50", {{10, 0}, {0, 5}, {1, 9}});
        if (gaps) {
            mode().transformDistributeGaps(TransformDirection::Horizontal);
        } else {
            mode().transformDistribute(TransformDirection::Horizontal, TransformOrigin::TopLeft);
        }
        // Sorted by x the selected vertices are 0, 1 and 10. The outer two stay and the middle one
        // goes to (0 + 10) / 2 = 5, though it comes last in the path. Vertices have no width, so
        // equal gaps give the same result.
        expectPoints(edited({0, 0}), {{10, 0}, {0, 5}, {5, 9}, {50, 50}});
    }
    // Fewer than two: nothing moves.
    edit("M 10 0 L 0 5 L 1 9", {{1, 9}});
    mode().transformDistribute(TransformDirection::Vertical, TransformOrigin::TopLeft);
    expectPoints(edited({0, 0}), {{10, 0}, {0, 5}, {1, 9}});
}

TEST_F(EditToolTransforms, SnapPutsTheSelectedVerticesOnTheGridAndRoundsToThePrecision) {
    struct Case {
        std::uint64_t precision;
        Point expected;
    };
    // On x the grid of 10 takes 14.9 to 10. A grid of 0 leaves y unsnapped, so y is only rounded:
    // to three decimals it stays 7.2, to none it becomes 7.
    for (const Case c : {Case{3, {10, 7.2}}, Case{0, {10, 7}}}) {
        edit("M 14.9 7.2 L 50 50.3", {{14.9, 7.2}});
        mode().transformSnap({10, 0}, c.precision);
        // The unselected vertex keeps its 50.3 even at precision 0.
        expectPoints(edited({0, 0}), {c.expected, {50, 50.3}}, 1e-12);
    }
}

TEST_F(EditToolTransforms, ALiveNumericTransformAppliesOnlyItsLastUpdateOnceAtItsEnd) {
    edit("M 0 0 L 10 0 L 40 20", {{0, 0}, {10, 0}});
    Base::TransformInteraction<Backend>::AffineParameters parameters;
    parameters.translate = {5, 0, 0};
    mode().transformSelectionUpdate(parameters, TransformOrigin::TopLeft, false, false);
    parameters.translate = {7, 1, 0};
    mode().transformSelectionUpdate(parameters, TransformOrigin::TopLeft, false, false);
    // Updates leave the document's path untouched until the end call.
    expectPoints(written({0, 0}), {{0, 0}, {10, 0}, {40, 20}});
    mode().transformSelectionEnd();
    // The last update replaces the earlier one: the shift is (7, 1), not the sum (12, 1).
    expectPoints(written({0, 0}), {{7, 1}, {17, 1}, {40, 20}});
    // A second end finds nothing left to apply; applying the update again would put the first
    // vertex at (14, 2).
    mode().transformSelectionEnd();
    expectPoints(written({0, 0}), {{7, 1}, {17, 1}, {40, 20}});
}

TEST_F(EditToolTransforms, WithALayerSelectionTheCommandsAreTheWholeLayerOnes) {
    Data::PageLayer rectangle;
    rectangle.content = Data::PageRectangleShape{};
    rectangle.transform.scale.x = Data::makeExpression(10.0);
    rectangle.transform.scale.y = Data::makeExpression(10.0);
    // Both layers are selected and no vertex is, and one of the two is not a path.
    setPage({std::move(rectangle), pathLayer("M 0 0 L 10 0")}, {{0, 0}, {0, 1}});
    mode().transformNudgeDuplicate({3, 0, 0});
    EXPECT_EQ(controller->document.pageList[0]->layerList.size(), 2u);
    // Both ends of the path move by 3 without being marked, and the layer count above stays at
    // two.
    expectPoints(written({0, 1}), {{3, 0}, {13, 0}});
}

} // namespace
