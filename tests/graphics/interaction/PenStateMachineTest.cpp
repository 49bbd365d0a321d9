/*
 * Drives the pen's state machine with sequences of Move, Down, Drag and Up and checks three
 * things: the returned code, the pending segment held in the machine's state, and the commands
 * written into the editor's subpath. A Move adjusts the pending segment, Down and Drag shape it,
 * and Up appends it and leaves the next one pending. The state is a variant that many checks read
 * by index: 0 has nothing pending, 4 is a line, 5 a curve, 6 a tangent and 8 an arc. Codes seen
 * throughout are 7 for a press, 8 for a point placed, 5 for a hover on the start, 6 for a closed
 * subpath and 12 for a refused action. Some tests write to the state or the last action directly
 * to reach a case without the gestures before it.
 */
#include "TarvoCore/graphics/interaction/PenStateMachine.hpp"

#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction::Support;
using Editor = BezierEditor<Backend, FakeDocumentController>;
using Machine = PenStateMachine<Backend, FakeDocumentController>;
using Point = Data::GeometryPoint;

constexpr PenAction Move = PenAction::Move;
constexpr PenAction Down = PenAction::Down;
constexpr PenAction Drag = PenAction::Drag;
constexpr PenAction Up = PenAction::Up;
constexpr PenMode Free = PenMode::Freehand;

// A null text gives a default item, which is how a pen starts with nothing drawn.
BezierEditorItem itemOf(const char* text) {
    BezierEditorItem item;
    if (text != nullptr) {
        item.path.unserialise(text);
    }
    return item;
}

// One letter per command, so "MLL" is a move and two lines. The tests compare this string to see
// which kind of segment was written.
std::string lettersOf(const Data::GeometrySubpath& subpath) {
    return std::string(subpath.commands.begin(), subpath.commands.end());
}

// An editor with one item at (0, 0) and a machine drawing into it.
struct Pen {
    // Declared before the machine, because members are initialised in this order and the machine
    // is built from it. The machine's own link does not keep the editor alive; this pointer does.
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    Machine machine{editor, 4.0};

    // The item has to exist before the first step, since a press in an editor without items starts
    // nothing.
    explicit Pen(const char* path = nullptr) { editor->setItem({0, 0}, itemOf(path)); }

    int step(PenAction action, Point p, PenMode mode = Free, PenFlags flags = {}) {
        return machine.execute(action, mode, flags, p).code;
    }
    // A click: press and release at the point (after a hover there).
    int click(Point p, PenMode mode = Free, PenFlags flags = {}) {
        (void)step(Move, p, mode, flags);
        (void)step(Down, p, mode, flags);
        // The codes of the hover and the press are dropped; a test that needs them calls step
        // itself.
        return step(Up, p, mode, flags);
    }
    [[nodiscard]] const Data::GeometrySubpath& subpath(std::size_t i = 0) const {
        return editor->itemAt({0, 0})->path.subpaths.at(i);
    }
};

// M (0, 0) L (100, 0) L (100, 100), with a line pending from (100, 100).
Pen threeVertexPen() {
    // The vertices are 100 apart, far beyond the hit radius of 4, so no click here lands on an
    // earlier vertex.
    Pen pen;
    EXPECT_EQ(pen.step(Down, {0.0, 0.0}), 7);
    EXPECT_EQ(pen.step(Up, {0.0, 0.0}), 8);
    EXPECT_EQ(pen.click({100.0, 0.0}), 8);
    EXPECT_EQ(pen.click({100.0, 100.0}), 8);
    return pen;
}

TEST(PenStateMachine, ActionsOutOfSequenceAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::vector<PenAction> before;
        PenAction refused;
    };
    for (const Case& c : {
             Case{"two downs", {Down}, Down},
             Case{"drag before down", {}, Drag},
             Case{"up before down", {Move}, Up},
             Case{"move after down", {Down}, Move},
             Case{"down after drag", {Down, Drag}, Down},
             Case{"unknown action", {}, static_cast<PenAction>(4)},
         }) {
        Pen pen;
        // The accepted actions happen at (5, 5) and the refused one at (50, 50), so a refusal that
        // still moved something would show up in the state.
        for (const PenAction action : c.before) {
            (void)pen.step(action, {5.0, 5.0});
        }
        const PenState state = pen.machine.state;
        const PenAction last = pen.machine.lastAction;
        const PenFeedbackResponse r = pen.machine.execute(c.refused, Free, {}, {50.0, 50.0});
        EXPECT_EQ(r.code, 12) << c.name;
        EXPECT_EQ(r.value, (Point{0.0, 0.0})) << c.name;
        EXPECT_EQ(pen.machine.state, state) << c.name;
        EXPECT_EQ(pen.machine.lastAction, last) << c.name;
    }
}

TEST(PenStateMachine, AnEmptyEditorGivesNothingToDrawInto) {
    auto editor = std::make_shared<Editor>();
    Machine machine(editor, 4.0);
    EXPECT_EQ(machine.execute(Down, Free, {}, {1.0, 1.0}).code, 0);
    EXPECT_EQ(machine.state.index(), 0u);
    // An Up without a Down is refused with 12. The 0 here shows that the Down was taken as the
    // last action even though it found nothing to draw into.
    EXPECT_EQ(machine.execute(Up, Free, {}, {1.0, 1.0}).code, 0);
    EXPECT_EQ(machine.state.index(), 0u);
}

TEST(PenStateMachine, PressingOnTheFirstPointOfAnOpenSubpathReversesItAndResumes) {
    Pen pen("M 0 0 L 10 0 L 10 10");
    // (1, 1) is about 1.4 from the first point, inside the hit radius. A subpath grows at its
    // back, so the press reverses it to bring (0, 0) there, and the release leaves a line pending
    // from that vertex to the pointer.
    EXPECT_EQ(pen.step(Move, {1.0, 1.0}), 1);
    EXPECT_EQ(pen.step(Down, {1.0, 1.0}), 0);
    EXPECT_EQ(pen.subpath().vertices.front(), (Point{10.0, 10.0}));
    EXPECT_EQ(pen.subpath().vertices.back(), (Point{0.0, 0.0}));
    EXPECT_EQ(pen.step(Up, {2.0, 3.0}), 2);
    const auto* line = std::get_if<LineToState>(&pen.machine.state);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points[0], (Point{0.0, 0.0}));
    EXPECT_EQ(line->points[1], (Point{2.0, 3.0}));
    // Vertex 2 is the last of the three, the one the new segment starts from.
    EXPECT_EQ(pen.machine.currentEndpointLocator(),
              (BezierEditorVertexLocator{{0, 0}, {0, Data::GeometryVertexIndex{2}}}));
}

TEST(PenStateMachine, ALoneMoveDrawsFreehandInEveryMode) {
    for (const PenMode mode : {PenMode::Tangent, PenMode::Extend, PenMode::Arc, static_cast<PenMode>(7)}) {
        Pen pen;
        (void)pen.step(Down, {0.0, 0.0}, mode);
        (void)pen.step(Up, {0.0, 0.0}, mode);
        EXPECT_EQ(lettersOf(pen.subpath()), "M");
        EXPECT_EQ(pen.step(Move, {30.0, 7.0}, mode), 0);
        // A single "M" has no segment and therefore no direction to follow, so whatever mode was
        // asked for, the constraint is set to freehand.
        EXPECT_EQ(pen.machine.constraint.mode, Free);
        const auto* line = std::get_if<LineToState>(&pen.machine.state);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->points[1], (Point{30.0, 7.0}));
    }
    // Once there is a segment with a direction, the mode applies; one above
    // the arc still draws freehand.
    Pen pen = threeVertexPen();
    (void)pen.step(Move, {130.0, 107.0}, PenMode::Tangent);
    EXPECT_EQ(pen.machine.state.index(), 6u);
    (void)pen.step(Move, {130.0, 107.0}, static_cast<PenMode>(9));
    EXPECT_EQ(pen.machine.state.index(), 4u);
}

TEST(PenStateMachine, ModeChangesConvertThePendingSegment) {
    const BezierEditorSubpathLocator at{{0, 0}, {1}};
    const Point a{1.0, 2.0};
    const Point b{7.0, 9.0};
    // A line turned into a four-point segment gets its controls on its anchors, {a, a, b, b}, so
    // its shape stays the same.
    const PenState arc = Detail::convertPenState(LineToState{at, {a, b}}, PenMode::Arc, false);
    EXPECT_EQ(arc, (PenState{ArcToState{at, {a, a, b, b}, {}}}));
    EXPECT_EQ(Detail::convertPenState(arc, Free, false), (PenState{CurveToState{at, {a, a, b, b}, a, std::nullopt}}));

    const CurveToState curve{at, {a, b, b, a}, Point{5.0, 5.0}, std::nullopt};
    // Going freehand, a curve takes its first control from defaultControl, or from its own start
    // when the last argument is true.
    EXPECT_EQ(std::get<CurveToState>(Detail::convertPenState(curve, Free, false)).points[1], (Point{5.0, 5.0}));
    EXPECT_EQ(std::get<CurveToState>(Detail::convertPenState(curve, Free, true)).points[1], a);
    // Only the anchors survive the change to two points. This curve starts and ends at a, hence
    // {a, a}.
    EXPECT_EQ(Detail::convertPenState(curve, PenMode::Tangent, false), (PenState{TangentToState{at, {a, a}}}));
    EXPECT_EQ(Detail::convertPenState(TangentToState{at, {a, b}}, PenMode::Extend, false),
              (PenState{ExtendToState{at, {a, a, b, b}}}));
    const ArcToState pieces{at, {a, a, b, b}, {a, a, b, b, b, b, b}};
    // Converting to the mode the state already has must not drop the pieces, and a move has no
    // segment to convert.
    EXPECT_EQ(Detail::convertPenState(pieces, PenMode::Arc, false), (PenState{pieces}));
    EXPECT_EQ(Detail::convertPenState(MoveToState{{0, 0}, a}, PenMode::Arc, false), (PenState{MoveToState{{0, 0}, a}}));
}

TEST(PenStateMachine, LeavingArcModeForgetsTheCircle) {
    Pen pen = threeVertexPen();
    (void)pen.step(Move, {110.0, 110.0}, PenMode::Arc);
    // The last segment heads along +y, and (110, 110) lies off that line, so a circle exists for
    // the later mode change to clear.
    ASSERT_TRUE(pen.machine.constraint.arcCircle.has_value());
    EXPECT_EQ(pen.machine.state.index(), 8u);
    (void)pen.step(Move, {110.0, 110.0}, PenMode::Tangent);
    EXPECT_FALSE(pen.machine.constraint.arcCircle.has_value());
}

TEST(PenStateMachine, FollowableSegmentsHaveOnePointOrTwoApart) {
    struct Case {
        std::vector<Point> points;
        bool expected;
    };
    for (const Case& c : {
             // The limit lies between 0.4 and 0.6 and applies to neighbouring points: in the last
             // case the ends are 0.9 apart but every gap is 0.3, so there is no usable direction.
             // A single point counts as followable, an empty span does not.
             Case{{{0.0, 0.0}, {0.4, 0.0}}, false},
             Case{{{0.0, 0.0}, {0.6, 0.0}}, true},
             Case{{{3.0, 3.0}}, true},
             Case{{}, false},
             Case{{{0.0, 0.0}, {0.1, 0.1}, {0.2, 0.2}, {0.8, 0.2}}, true},
             Case{{{0.0, 0.0}, {0.3, 0.0}, {0.6, 0.0}, {0.9, 0.0}}, false},
         }) {
        EXPECT_EQ(Machine::isFollowableSegment(c.points), c.expected) << c.points.size();
    }
}

TEST(PenStateMachine, HoveringOnTheStartOffersToCloseAndReleasingThereCloses) {
    Pen pen = threeVertexPen();
    EXPECT_EQ(lettersOf(pen.subpath()), "MLL");
    // (3, 2) is about 3.6 from the start, just inside the radius of 4, so the pending end jumps to
    // exactly (0, 0).
    EXPECT_EQ(pen.step(Move, {3.0, 2.0}), 5);
    const auto* line = std::get_if<LineToState>(&pen.machine.state);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points[1], (Point{0.0, 0.0}));
    EXPECT_EQ(pen.step(Down, {3.0, 2.0}), 7);
    EXPECT_EQ(pen.step(Up, {3.0, 2.0}), 6);
    EXPECT_EQ(pen.machine.state.index(), 0u);
    // Closing writes the last line out to the start and then adds Z, so the final vertex repeats
    // the first one.
    EXPECT_EQ(lettersOf(pen.subpath()), "MLLLZ");
    EXPECT_EQ(pen.subpath().vertices.back(), (Point{0.0, 0.0}));
}

TEST(PenStateMachine, APendingCurveSnapsWithItsEndControl) {
    Pen pen = threeVertexPen();
    (void)pen.step(Move, {50.0, 60.0});
    (void)pen.step(Down, {50.0, 60.0});
    (void)pen.step(Drag, {50.0, 60.0});
    // The first Drag turns the pending line into a curve; the handle is set by the next one. That
    // is why these tests drag twice.
    ASSERT_EQ(pen.machine.state.index(), 5u);
    (void)pen.step(Drag, {40.0, 80.0}); // handle: c2 = 2·(50, 60) − (40, 80)
    const Point c2 = std::get<CurveToState>(pen.machine.state).points[2];
    // The end control is the pointer mirrored through the end: 2 · 50 − 40 = 60 and 2 · 60 − 80 =
    // 40.
    EXPECT_EQ(c2, (Point{60.0, 40.0}));
    (void)pen.step(Up, {40.0, 80.0});
    ASSERT_EQ(pen.machine.state.index(), 5u);
    // The next curve's hover onto the start: the end and its control move together.
    EXPECT_EQ(pen.step(Move, {2.0, -3.0}), 5);
    const auto& next = std::get<CurveToState>(pen.machine.state);
    EXPECT_EQ(next.points[3], (Point{0.0, 0.0}));
    EXPECT_EQ(next.points[2], (Point{0.0, 0.0})); // the freehand control on the end, moved with it
}

TEST(PenStateMachine, AShortLineAppendsNothing) {
    Pen pen;
    (void)pen.step(Down, {0.0, 0.0});
    (void)pen.step(Up, {0.0, 0.0});
    // About 0.36 from the start, too short to be a segment, so nothing is written and the line
    // stays pending. The second click, about 0.67 away, is long enough. Both lie within the hit
    // radius of the start, yet neither closes a subpath that has no segment.
    EXPECT_EQ(pen.click({0.3, 0.2}), 0);
    EXPECT_EQ(lettersOf(pen.subpath()), "M");
    EXPECT_EQ(pen.machine.state.index(), 4u);
    EXPECT_EQ(pen.click({0.3, 0.6}), 8);
    EXPECT_EQ(lettersOf(pen.subpath()), "ML");
}

TEST(PenStateMachine, ACurveWithItsControlsOnItsAnchorsIsALine) {
    Pen pen;
    (void)pen.step(Down, {0.0, 0.0});
    (void)pen.step(Up, {0.0, 0.0});
    (void)pen.step(Move, {50.0, 0.0});
    EXPECT_EQ(pen.step(Down, {50.0, 0.0}), 7);
    EXPECT_EQ(pen.step(Drag, {52.0, 1.0}), 0);
    ASSERT_EQ(pen.machine.state.index(), 5u);
    (void)pen.step(Drag, {52.0, 1.0}); // c2 at (48, −1): within 1.5 · 4 of the end
    // The control is about 2.2 from the end, under the limit of 6, and the first control sits on
    // the start. The segment is written as L, and the next one is pending as a line.
    EXPECT_EQ(pen.step(Up, {52.0, 1.0}), 8);
    EXPECT_EQ(lettersOf(pen.subpath()), "ML");
    EXPECT_EQ(pen.machine.state.index(), 4u);

    // Dragged further, the handle makes a cubic and the next segment a curve
    // leaving smoothly.
    (void)pen.step(Move, {50.0, 50.0});
    (void)pen.step(Down, {50.0, 50.0});
    (void)pen.step(Drag, {50.0, 50.0});
    (void)pen.step(Drag, {70.0, 50.0});
    EXPECT_EQ(pen.step(Up, {70.0, 50.0}), 8);
    EXPECT_EQ(lettersOf(pen.subpath()), "MLC");
    const auto* curve = std::get_if<CurveToState>(&pen.machine.state);
    ASSERT_NE(curve, nullptr);
    // The end control went to (30, 50), 20 from the end and therefore kept. Its mirror image
    // through (50, 50) is where the next curve's first control starts out.
    EXPECT_EQ(curve->defaultControl, (Point{70.0, 50.0}));
}

TEST(PenStateMachine, ACurveContinuingThePreviousControlIsWrittenSmooth) {
    struct Case {
        const char* name;
        Point firstControl; // of the curve after the one ending at (50, 50)
        const char* letters;
    };
    for (const Case& c : {
             // The previous curve ends at (50, 50) with its control at (30, 50). A first control
             // at (70, 50) mirrors it exactly and gives S; (60, 50) keeps the direction but is 10
             // long instead of 20 and gives R; (50, 80) turns away and gives C.
             Case{"mirrored", {70.0, 50.0}, "MLCS"},
             Case{"own length", {60.0, 50.0}, "MLCR"},
             Case{"corner", {50.0, 80.0}, "MLCC"},
         }) {
        Pen pen;
        (void)pen.step(Down, {0.0, 0.0});
        (void)pen.step(Up, {0.0, 0.0});
        EXPECT_EQ(pen.click({0.0, 50.0}), 8);
        (void)pen.step(Move, {50.0, 50.0});
        (void)pen.step(Down, {50.0, 50.0});
        (void)pen.step(Drag, {50.0, 50.0});
        (void)pen.step(Drag, {70.0, 50.0}); // the end control at (30, 50)
        EXPECT_EQ(pen.step(Up, {70.0, 50.0}), 8) << c.name;
        ASSERT_EQ(pen.machine.state.index(), 5u) << c.name;
        EXPECT_EQ(std::get<CurveToState>(pen.machine.state).defaultControl, (Point{70.0, 50.0})) << c.name;
        (void)pen.step(Move, {100.0, 0.0});
        (void)pen.step(Down, {100.0, 0.0});
        // Written straight into the pending curve, because a smooth continuation would otherwise
        // leave the mirrored point here and the other two cases could not be reached.
        std::get<CurveToState>(pen.machine.state).defaultControl = c.firstControl;
        (void)pen.step(Drag, {110.0, 0.0});
        EXPECT_EQ(pen.step(Up, {110.0, 0.0}), 8) << c.name;
        EXPECT_EQ(lettersOf(pen.subpath()), c.letters) << c.name;
    }
}

TEST(PenStateMachine, AThreePieceArcIsOneCurveAndTwoSmoothOnes) {
    Pen pen;
    (void)pen.step(Down, {-30.0, 0.0});
    (void)pen.step(Up, {-30.0, 0.0});
    // Gives the arc a previous segment heading along +x; without one the pen would fall back to
    // freehand.
    EXPECT_EQ(pen.click({10.0, 0.0}), 8);
    const PenFlags alternate{.alternate = true};
    // Switched to arc mode, the pending line becomes an arc without pieces.
    (void)pen.machine.execute(Move, PenMode::Arc, alternate, {0.0, 10.0});
    const auto* arc = std::get_if<ArcToState>(&pen.machine.state);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->pieces.size(), 10u); // 270° the long way: three pieces
    // When an arc has pieces, the current segment is the whole piece list and not the four summary
    // points.
    EXPECT_EQ(pen.machine.currentSegment().size(), 10u);
    (void)pen.machine.execute(Down, PenMode::Arc, alternate, {0.0, 10.0});
    EXPECT_EQ(pen.machine.execute(Up, PenMode::Arc, alternate, {0.0, 10.0}).code, 8);
    // The pieces sweep equal angles of one circle, so the controls at each joint mirror each other
    // and every piece after the first can be written as S.
    EXPECT_EQ(lettersOf(pen.subpath()), "MLCSS");
    const auto* next = std::get_if<ExtendToState>(&pen.machine.state);
    ASSERT_NE(next, nullptr);
    // The next segment must start on exactly the vertex that was written, hence the comparison
    // without a tolerance. The position itself comes from trigonometry and is checked to 1e-9.
    EXPECT_EQ(next->points[0], pen.subpath().vertices.back());
    EXPECT_NEAR(next->points[0][0], 0.0, 1e-9);
    EXPECT_NEAR(next->points[0][1], 10.0, 1e-9);
}

TEST(PenStateMachine, DraggingAClosingCurveBendsTheFirstSegmentAndBackUnbendsIt) {
    Pen pen = threeVertexPen();
    (void)pen.step(Move, {1.0, 1.0});
    (void)pen.step(Down, {1.0, 1.0});
    (void)pen.step(Drag, {1.0, 1.0});
    ASSERT_EQ(pen.machine.state.index(), 5u);
    // The pending end sits on the start; the handle pulls away along −y.
    (void)pen.step(Drag, {0.0, -20.0});
    // The closing curve's end control is at (0, 20). To keep the start smooth, the subpath's first
    // line becomes a curve leaving towards (0, -20), and the original line is kept in savedStart.
    EXPECT_EQ(lettersOf(pen.subpath()), "MRL");
    const auto* curve = std::get_if<CurveToState>(&pen.machine.state);
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(curve->savedStart.has_value());
    EXPECT_EQ(curve->savedStart->letter, 'L');
    // Back within 1.5 · hitRadius of the end: the line returns.
    (void)pen.step(Drag, {0.0, -1.0});
    EXPECT_EQ(lettersOf(pen.subpath()), "MLL");
    // The vertex count shows that the added controls are gone as well as the letter.
    EXPECT_EQ(pen.subpath().vertices.size(), 3u);
}

TEST(PenStateMachine, ACurveClosingSmoothlyKeepsTheFirstSegmentBent) {
    Pen pen = threeVertexPen();
    (void)pen.step(Move, {1.0, 1.0});
    (void)pen.step(Down, {1.0, 1.0});
    (void)pen.step(Drag, {1.0, 1.0});
    (void)pen.step(Drag, {0.0, -20.0});
    EXPECT_EQ(pen.step(Up, {0.0, -20.0}), 6);
    EXPECT_EQ(pen.machine.state.index(), 0u);
    EXPECT_EQ(lettersOf(pen.subpath()), "MRLCZ");
    // The first control mirrors the closing curve's last control through the start.
    EXPECT_EQ(pen.subpath().vertices[1], (Point{0.0, -20.0}));
    EXPECT_EQ(pen.subpath().vertices[pen.subpath().vertices.size() - 2], (Point{0.0, 20.0}));
}

TEST(PenStateMachineQueries, ACurveMoveReportsItsHandleOnlyWhileDragging) {
    Pen pen;
    (void)pen.step(Down, {0.0, 0.0});
    EXPECT_EQ(pen.machine.state.index(), 2u);
    (void)pen.step(Drag, {10.0, 5.0});
    const auto* start = std::get_if<CurveMoveToState>(&pen.machine.state);
    ASSERT_NE(start, nullptr);
    // The pointers themselves are compared, since the result refers to a point inside the state.
    // The control line runs from the handle's mirror image through the start point to the handle.
    EXPECT_EQ(pen.machine.interactedNode(), &start->handle);
    EXPECT_EQ(pen.machine.currentControlSegments(), (std::vector<Point>{{-10.0, -5.0}, {10.0, 5.0}}));
    // Changes the last action alone, to show that the choice between handle and point depends on
    // it and not just on the kind of state. It is put back below, so that the Up follows the Drag
    // that really took place.
    pen.machine.lastAction = Down;
    EXPECT_EQ(pen.machine.interactedNode(), &start->point);
    pen.machine.lastAction = Drag;
    EXPECT_EQ(pen.step(Up, {10.0, 5.0}), 8);
    EXPECT_EQ(pen.machine.state.index(), 5u);
    EXPECT_EQ(pen.machine.currentControlNodes().size(), 2u);
}

TEST(PenStateMachineQueries, ANearlyStraightArcShowsItsCentreButNoRadii) {
    Pen pen;
    pen.machine.state = ArcToState{{{0, 0}, {0}}, {Point{0.0, 0.0}, Point{1.0, 0.0}, Point{2.0, 0.0}, Point{3.0, 0.0}}, {}};
    // The circle lives in the constraint and the points in the state, so both are set by hand. At
    // a radius of 20000 the radii are left out while the three vertex nodes remain.
    pen.machine.constraint.arcCircle = PenArcCircle{{0.0, 20000.0}, 20000.0};
    EXPECT_TRUE(pen.machine.currentControlSegments().empty());
    const std::vector<PenNode> nodes = pen.machine.currentVertexNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].first, Shader::BezierNodeTextureIndex::CreationPoint);
    EXPECT_EQ(nodes[2].first, Shader::BezierNodeTextureIndex::AnchorCurveSelected);
    pen.machine.constraint.arcCircle->radius = 10.0;
    // Two radii, with two points each.
    EXPECT_EQ(pen.machine.currentControlSegments().size(), 4u);
    // Without pieces the segment is the four points.
    EXPECT_EQ(pen.machine.currentSegment().size(), 4u);
}

TEST(PenStateMachineQueries, RelocatingAndTransformingTheState) {
    Pen pen;
    pen.machine.relocate({3, 4});
    // With nothing pending there is no locator to change, so relocating does nothing and the
    // queries come back empty.
    EXPECT_EQ(pen.machine.state.index(), 0u);
    EXPECT_FALSE(pen.machine.locatorPath().has_value());
    EXPECT_EQ(pen.machine.interactedNode(), nullptr);

    pen.machine.state = CurveToState{{{0, 0}, {0}},
                                     {Point{0.0, 0.0}, Point{1.0, 0.0}, Point{2.0, 0.0}, Point{3.0, 0.0}},
                                     Point{4.0, 4.0},
                                     PenSavedStart{{1.0, 2.0}, 'L'}};
    // The state refers to the item by its index path, so it has to follow when that item moves in
    // the tree.
    pen.machine.relocate({3, 4});
    EXPECT_EQ(pen.machine.locatorPath(), (IndexPath{3, 4}));
    const Data::GeometryMatrix move = Foundation::Math::Matrix::translation(Foundation::Math::Vector::vec<double, 3>{5.0, 5.0, 0.0});
    pen.machine.transformAll(move);
    const auto& curve = std::get<CurveToState>(pen.machine.state);
    // The saved start and the default control are positions too and must move with the points: (1,
    // 2) becomes (6, 7) and (4, 4) becomes (9, 9). Otherwise a later undo of the bend would
    // restore the old place.
    EXPECT_EQ(curve.savedStart->point, (Point{6.0, 7.0}));
    EXPECT_EQ(curve.defaultControl, (Point{9.0, 9.0}));
    EXPECT_EQ(curve.points[3], (Point{8.0, 5.0}));
    EXPECT_EQ(pen.machine.interactedNode(), &curve.points[3]);
}

TEST(PenStateMachine, AGoneEditorThrowsAndKeepsTheState) {
    Pen pen = threeVertexPen();
    const PenState before = pen.machine.state;
    // Drops the owning pointer, so the machine's link expires. The exception has to come before
    // any change, which leaves the state and the last action as the final click left them.
    pen.editor.reset();
    EXPECT_THROW((void)pen.machine.execute(Move, Free, {}, {3.0, 3.0}), std::bad_weak_ptr);
    EXPECT_EQ(pen.machine.state, before);
    EXPECT_EQ(pen.machine.lastAction, Up);
}

TEST(PenStateMachine, MovingTakesOverTheEditorLink) {
    Pen pen = threeVertexPen();
    Machine moved(std::move(pen.machine));
    // A moved-from weak pointer is empty, so the old machine no longer reaches the editor, while
    // the new one takes the link, the hit radius and the pending line.
    EXPECT_TRUE(pen.machine.editor.expired());
    EXPECT_FALSE(moved.editor.expired());
    EXPECT_EQ(moved.hitRadius, 4.0);
    EXPECT_EQ(moved.state.index(), 4u);
}

} // namespace
