// The pen through its events: the new path layer and its compositing, the
// press/release gate after a begin, checkpoints and restores, a begin on an
// open end, the layer a client edit moves or removes, the transform
// requests while drawing, and the answers of other modes.

#include "CreateEventsSupport.hpp"
#include "LogCapture.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace {

using TarvoTest::LogCapture;
using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Support = TarvoCore::Graphics::Interaction::Support;
using TarvoCore::Graphics::Interaction::InteractionMode;
using TarvoCore::Graphics::Interaction::RecordedInteraction;
using TarvoCore::Graphics::Interaction::Support::SelectionStatus;
using Pen = TarvoCore::Graphics::Interaction::Final::PenInteraction<Backend>;
using Point = Data::GeometryPoint;

// A full click in these tests runs Move, Down, Up, while a begin already counts as the press, so
// the first step after it is Up or Drag.
constexpr PenAction Move = PenAction::Move;
constexpr PenAction Down = PenAction::Down;
constexpr PenAction Drag = PenAction::Drag;
constexpr PenAction Up = PenAction::Up;

// Compared as a whole string with the fixture's list of problems, so both the wording and the
// number of entries matter.
const char* const lostLayer = "Stopped a pen interaction, because a client edit removed the path it was drawing.";

// Drives the pen through apply() as a canvas would, then checks the answer, the document and the
// pen's own state. The helpers copy what a completion delivers into a local and return it, so they
// rely on the completion having run by the time apply() returns. Tests that draw begin with
// begin() or drawALine(), continue with update() or click(), and finish with endPen() or
// cancelPen().
class PenEvents : public CreateEventsTest {
protected:
    // The base fixture has to be set up first, since setMode() works on the controllers it builds.
    void SetUp() override {
        CreateEventsTest::SetUp();
        setMode(InteractionMode::Pen);
    }

    // Looks into the current interaction at the time of the call. Tests fetch it afresh for each
    // check instead of keeping the pointer across a mode change.
    [[nodiscard]] Pen* pen() { return Interactions::get_as<Pen>(&interactions->interaction); }

    // Takes createAs as a plain number, so a table of cases can list 0 to 3 and the cast stays in
    // one place.
    void begin(double x, double y, std::uint32_t createAs = 0) {
        apply(PenInteractionBeginEvent{.location = {x, y, 0}, .createAs = static_cast<PenCreateShapeAs>(createAs)});
    }
    PenFeedbackResponse update(PenAction action, double x, double y, PenMode mode = PenMode::Freehand,
                               PenFlags flags = {}) {
        // The code starts at -1, which no test expects, so an answer that never came can't pass
        // for a real 0.
        PenFeedbackResponse answer{-1, {}};
        int calls = 0;
        apply(PenInteractionUpdateEvent{.location = {x, y, 0},
                                        .action = action,
                                        .mode = mode,
                                        .flags = flags,
                                        .completion = [&](const PenFeedbackResponse& r) {
                                            answer = r;
                                            ++calls;
                                        }});
        // Exactly one answer is due for an update, also when the step is refused, the layer is
        // lost or another mode is active.
        EXPECT_EQ(calls, 1);
        return answer;
    }
    // A hover, press and release at the point; the release's code.
    int click(double x, double y) {
        (void)update(Move, x, y);
        (void)update(Down, x, y);
        // Only the release's code is returned. The codes of the hover and the press are dropped,
        // so a test that cares about those calls update() itself.
        return update(Up, x, y).code;
    }
    std::uint64_t checkpoint() {
        // Starts at 99 because 0 is a real answer, given when nothing is being drawn. A completion
        // that never ran would then show up as 99.
        std::uint64_t id = 99;
        apply(PenInteractionCheckpointEvent{.completion = [&](std::uint64_t n) { id = n; }});
        return id;
    }
    bool restore(std::uint64_t id) {
        bool restored = false;
        // False is a valid answer as well as the starting value, so the count is what proves that
        // the completion ran.
        int calls = 0;
        apply(PenInteractionRestoreEvent{.checkpointID = id, .completion = [&](bool r) {
                                             restored = r;
                                             ++calls;
                                         }});
        EXPECT_EQ(calls, 1);
        return restored;
    }
    // Collects the selection and the changes from the single completion, so a test can check both
    // against the same end.
    EndAnswer endPen() {
        EndAnswer answer;
        apply(PenInteractionEndEvent{.completion = [&](const SelectionInfoResponse& s, const ChangeList& c) {
            answer.selection = s;
            answer.changes = c;
            ++answer.calls;
        }});
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }
    ChangeList cancelPen() {
        // Starts with one default entry. An empty result therefore means the completion ran and
        // delivered an empty list, not that it was never called.
        ChangeList changes{ChangeList::value_type{}};
        apply(PenInteractionCancelEvent{.completion = [&](const ChangeList& c) { changes = c; }});
        return changes;
    }

    // The letters of the subpath the pen draws, from the editor.
    [[nodiscard]] std::string letters() {
        // Without a machine or a current subpath the result is an empty string. The pen itself is
        // dereferenced unchecked, so call this only in Pen mode.
        const Data::GeometrySubpath* subpath = pen()->machine ? pen()->machine->currentSubpath() : nullptr;
        return subpath != nullptr ? std::string(subpath->commands.begin(), subpath->commands.end()) : std::string();
    }

    // A begin at (100, 300) in a new group, the "M" placed and one line to
    // (200, 300).
    void drawALine() {
        // The release at the start point places the "M" and the click adds the "L". A failed
        // ASSERT here leaves only this helper, not the test that called it, so later failures in
        // that test may follow from this one.
        begin(100, 300);
        ASSERT_EQ(update(Up, 100, 300).code, 8);
        ASSERT_EQ(click(200, 300), 8);
        ASSERT_EQ(letters(), "ML");
    }
};

TEST_F(PenEvents, ABeginMakesAPathLayerCompositedAsAskedAndACancelRemovesIt) {
    struct Case {
        std::uint32_t createAs;
        TarvoCore::Enum::AlphaCompositing alpha;
    };
    // Cases 0 and 1 expect the same compositing. The loop runs on one page, so a cancel that left
    // something behind would break the layer count of the next round.
    for (const Case& c : {Case{0, TarvoCore::Enum::AlphaCompositing::AboveOver},
                          Case{1, TarvoCore::Enum::AlphaCompositing::AboveOver},
                          Case{2, TarvoCore::Enum::AlphaCompositing::BelowOutside},
                          Case{3, TarvoCore::Enum::AlphaCompositing::XOR}}) {
        begin(100, 300, c.createAs);
        EXPECT_EQ(interactions->recordedInteraction, RecordedInteraction::Pen);
        // The fixture's three layers plus the new group make four. The path doesn't count here,
        // because it sits inside the group at {0, 0, 0}, and the selection names the group at {0,
        // 0}.
        ASSERT_EQ(page().layerList.size(), 4u) << c.createAs;
        const Data::PageLayer* path = layerAt({0, 0, 0});
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->name, "Path");
        EXPECT_TRUE(std::holds_alternative<Data::PagePathShape>(path->content));
        EXPECT_EQ(path->compositing.alpha, c.alpha) << c.createAs;
        EXPECT_EQ(selectedKeys(), std::vector<Key>{keyOf({0, 0})});
        ASSERT_TRUE(pen()->machine.has_value());
        EXPECT_EQ(pen()->machine->state.index(), 2u); // the begin's press
        EXPECT_EQ(pen()->rememberedLayerKey, keyOf({0, 0, 0}));
        // The layers were added and taken away within one interaction, so the list of changes is
        // empty.
        EXPECT_TRUE(cancelPen().empty());
        EXPECT_EQ(page().layerList.size(), 3u) << c.createAs;
        EXPECT_FALSE(pen()->machine.has_value());
        EXPECT_FALSE(interactions->recordedInteraction.has_value());
    }
}

TEST_F(PenEvents, AfterABeginTheFirstStepIsAReleaseOrADrag) {
    begin(100, 300);
    // The begin left the pen pressed, so a hover is out of order. It is answered with 12 and the
    // point (0, 0), and the drawing goes on: the release that follows is still accepted.
    const PenFeedbackResponse refused = update(Move, 150, 300);
    EXPECT_EQ(refused.code, 12);
    EXPECT_EQ(refused.value, (Point{0.0, 0.0}));
    EXPECT_EQ(update(Up, 100, 300).code, 8);
    EXPECT_EQ(click(200, 300), 8);
    EXPECT_EQ(update(Move, 250, 350).code, 0);
    // The same gate from the other side: after a hover the pen isn't pressed, so a release without
    // a Down gets 12 too.
    EXPECT_EQ(update(Up, 250, 350).code, 12);
    const EndAnswer kept = endPen();
    EXPECT_EQ(kept.selection.selectedKeys, std::vector<Key>{keyOf({0, 0})});
    // The end reports the group and the path inside it as inserted, the parent first.
    EXPECT_EQ(insertedLayers(kept.changes), (std::vector<Key>{keyOf({0, 0}), keyOf({0, 0, 0})}));
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
    // The path went into the document.
    const auto* shape = std::get_if<Data::PagePathShape>(&layerAt({0, 0, 0})->content);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->path.subpaths.size(), 1u);
    EXPECT_EQ(std::string(shape->path.subpaths[0].commands.begin(), shape->path.subpaths[0].commands.end()), "ML");
}

TEST_F(PenEvents, TheHitRadiusIsThePenRadiusInDocumentUnits) {
    // Both axes are scaled by 0.5, so a radius of 5 in the document covers 10 in the view. Without
    // the conversion the hit area would change with the zoom.
    view->inverseViewMatrix(0, 0) = 0.5;
    view->inverseViewMatrix(1, 1) = 0.5;
    begin(200, 600);
    ASSERT_TRUE(pen()->machine.has_value());
    EXPECT_DOUBLE_EQ(pen()->machine->hitRadius, 5.0);
}

TEST_F(PenEvents, CheckpointsCountOnAndRestoresKeepThemAll) {
    drawALine();
    // The three checkpoints hold "ML", "MLL" and "MLLL", one more line each time, so the letters
    // alone tell which one a restore brought back.
    EXPECT_EQ(checkpoint(), 1u);
    EXPECT_EQ(click(200, 400), 8);
    EXPECT_EQ(checkpoint(), 2u);
    EXPECT_EQ(click(100, 400), 8);
    EXPECT_EQ(checkpoint(), 3u);
    EXPECT_EQ(letters(), "MLLL");

    EXPECT_TRUE(restore(1));
    EXPECT_EQ(letters(), "ML");
    // A restore doesn't use up its checkpoint, and going back to 1 keeps 2 and 3, so the pen can
    // jump forward to 3 afterwards.
    EXPECT_TRUE(restore(1));
    EXPECT_EQ(letters(), "ML");
    EXPECT_EQ(update(Drag, 300, 300).code, 12); // a restore leaves the pen released
    EXPECT_NE(update(Move, 300, 300).code, 12);
    EXPECT_TRUE(restore(3));
    EXPECT_EQ(letters(), "MLLL");
    EXPECT_TRUE(restore(2));
    EXPECT_EQ(letters(), "MLL");
    // An id that was never handed out is refused and leaves the path as it was.
    EXPECT_FALSE(restore(7));
    EXPECT_EQ(letters(), "MLL");
    // The document follows the restored path.
    const auto* shape = std::get_if<Data::PagePathShape>(&layerAt({0, 0, 0})->content);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->path.subpaths.at(0).commands.size(), 3u);

    static_cast<void>(endPen());
    // After the end there is no drawing to restore into, so the answer is false, and a checkpoint
    // gets 0 instead of an id.
    EXPECT_FALSE(restore(1));
    EXPECT_EQ(checkpoint(), 0u);
    begin(300, 100);
    // The count carries on from 3 across the end and the new begin, so an old id can't name a
    // checkpoint of the new drawing.
    EXPECT_EQ(checkpoint(), 4u);
    EXPECT_FALSE(restore(1)); // a begin drops the earlier ones
}

TEST_F(PenEvents, ARemovedLayerStopsTheDrawingOnce) {
    drawALine();
    // Taken before the layer goes, so that the emptied checkpoint list and the refused restore
    // below have something to prove.
    const std::uint64_t id = checkpoint();
    problems.clear();
    // Deletes just the path and leaves its group. The pen notices at its next step, and that step
    // also removes the group, which brings the page back to three layers.
    apply(DeletePageLayersByKeyEvent{{keyOf({0, 0, 0})}});
    const PenFeedbackResponse answer = update(Move, 300, 300);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.value, (Point{0.0, 0.0}));
    EXPECT_EQ(problems, std::vector<std::string>{lostLayer});
    EXPECT_FALSE(pen()->machine.has_value());
    EXPECT_TRUE(pen()->checkpoints.empty());
    // What the pen added is gone, and later steps answer the defaults.
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_FALSE(restore(id));
    EXPECT_EQ(checkpoint(), 0u);
    EXPECT_EQ(update(Down, 300, 300).code, 0);
    EXPECT_EQ(endPen().selection.selectedKeys, std::vector<Key>{});
    // The update, restore, checkpoint and end after the loss add no second message.
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(PenEvents, AMovedLayerIsFollowed) {
    drawALine();
    // Inserting at the front of the page pushes the group from {0, 0} to {0, 1}, so the path moves
    // from {0, 0, 0} to {0, 1, 0}. A pen that kept the old index path would miss its layer.
    apply(InsertPageLayerIntoParentEvent{.layer = rectangleAt("Top", 0, 0, 8), .key = page().key, .index = 0});
    EXPECT_EQ(click(200, 400), 8);
    ASSERT_TRUE(pen()->machine.has_value());
    EXPECT_EQ(pen()->machine->locatorPath(), (IndexPath{0, 1, 0}));
    EXPECT_EQ(letters(), "MLL");
    EXPECT_TRUE(problems.empty());
}

TEST_F(PenEvents, TransformCommandsWaitUntilThePenEnds) {
    drawALine();
    const Matrix before = modelAt({0, 0, 0});
    apply(TransformFlipEvent{.direction = TransformDirection{}, .origin = TransformOrigin{}, .applyForEach = false});
    EXPECT_EQ(modelAt({0, 0, 0}), before);
    static_cast<void>(endPen());
    apply(TransformFlipEvent{.direction = TransformDirection{}, .origin = TransformOrigin{}, .applyForEach = false});
    // The same flip does change the matrix once the pen has ended, which shows that the unchanged
    // matrix above came from the drawing and not from a flip without effect.
    EXPECT_NE(modelAt({0, 0, 0}), before);
}

TEST_F(PenEvents, TranslatingMovesTheDrawingByThePointBeingMoved) {
    drawALine();
    (void)update(Move, 250, 320);
    // The hover left the pending point at (250, 320). Translating to (260, 330) is a step of (10,
    // 10), which the whole drawing follows: the first vertex goes from (100, 300) to (110, 310).
    TransformTranslateResponse moved{};
    apply(TransformInteractionTranslateEvent{
        .location = {260, 330, 0}, .flags = {}, .completion = [&](const TransformTranslateResponse& r) { moved = r; }});
    EXPECT_EQ(moved.position, (Vector3{260, 330, 0}));
    const Data::GeometrySubpath* subpath = pen()->machine->currentSubpath();
    ASSERT_NE(subpath, nullptr);
    EXPECT_EQ(subpath->vertices.front(), (Point{110.0, 310.0}));
    EXPECT_EQ(*pen()->machine->interactedNode(), (Point{260.0, 330.0}));

    // Nothing pending to move: nothing moves.
    static_cast<void>(endPen());
    const Matrix before = modelAt({0, 0, 0});
    apply(TransformInteractionTranslateEvent{
        .location = {10, 10, 0}, .flags = {}, .completion = [&](const TransformTranslateResponse& r) { moved = r; }});
    // The answer still repeats the requested location, though the layer's matrix stays the same.
    EXPECT_EQ(moved.position, (Vector3{10, 10, 0}));
    EXPECT_EQ(modelAt({0, 0, 0}), before);
}

TEST_F(PenEvents, OpenEndsAreContinuedWithoutANewLayerAndACheckedRestoreChangesNothing) {
    // Two open paths: "P" from (0, 0) to (100, 0) and "Q" from (0, 200) to (100, 200).
    Data::Document document;
    document.size = {512.0, 512.0};
    Data::Page& page = document.pageList.append();
    for (const auto& [name, text] : {std::pair{"P", "M 0 0 L 100 0"}, std::pair{"Q", "M 0 200 L 100 200"}}) {
        Data::PagePathShape shape;
        shape.path.unserialise(text);
        page.layerList.append(layerNamed(name, std::move(shape)));
    }
    load(std::move(document));
    apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
    select({{0, 0}, {0, 1}});
    // Both paths must be in the editor before the begin, as the later steps continue one and take
    // the other away.
    ASSERT_EQ(interactions->bezierEditor->items.size(), 2u);

    // One unit from the end of "P" at (100, 0), close enough to pick up that end. No group or path
    // layer is added, and the page keeps its two layers.
    begin(100, 1);
    EXPECT_EQ(this->page().layerList.size(), 2u);
    ASSERT_TRUE(pen()->revert.has_value());
    // Both selected layers are saved, not just the one being continued, so that a cancel can put
    // them back.
    EXPECT_EQ(pen()->revert->savedLayers.size(), 2u);
    EXPECT_EQ(update(Up, 150, 50).code, 2);
    EXPECT_EQ(click(150, 50), 8);
    EXPECT_EQ(letters(), "MLL");
    const std::uint64_t id = checkpoint();
    EXPECT_EQ(click(250, 50), 8);

    // The other path's item leaves the editor: the restore is refused whole.
    auto& editor = *interactions->bezierEditor;
    ASSERT_EQ(editor.itemPaths.back(), (IndexPath{0, 1}));
    // The editor's items and their paths are parallel lists, so both lose their last entry
    // together.
    editor.itemPaths.pop_back();
    editor.items.pop_back();
    EXPECT_FALSE(restore(id));
    // The line added after the checkpoint is still there: a refused restore doesn't go back even
    // for the path whose item remains.
    EXPECT_EQ(letters(), "MLLL");

    // A cancel puts the saved layers back.
    EXPECT_TRUE(cancelPen().empty());
    const auto* p = std::get_if<Data::PagePathShape>(&layerAt({0, 0})->content);
    ASSERT_NE(p, nullptr);
    // Two commands are the original "M" and "L"; the lines drawn since the begin are gone.
    EXPECT_EQ(p->path.subpaths.at(0).commands.size(), 2u);
}

TEST_F(PenEvents, MovingTheModeTakesOverTheDrawingAndTheCheckpoints) {
    drawALine();
    EXPECT_EQ(checkpoint(), 1u);
    Pen& source = *pen();
    // Moving must carry the editor link, the state, the checkpoints, their counter and the
    // remembered layer key together, or the new object couldn't go on with the drawing.
    Pen moved(std::move(source));
    ASSERT_TRUE(moved.machine.has_value());
    EXPECT_FALSE(moved.machine->editor.expired());
    EXPECT_EQ(moved.machine->state.index(), 4u);
    EXPECT_EQ(moved.checkpoints.size(), 1u);
    EXPECT_EQ(moved.checkpointCounter, 1u);
    EXPECT_EQ(moved.rememberedLayerKey, keyOf({0, 0, 0}));
    // The moved-from optional still holds a machine, so has_value() alone doesn't tell who owns
    // the drawing. The source's expired editor link does.
    ASSERT_TRUE(source.machine.has_value());
    EXPECT_TRUE(source.machine->editor.expired());
    EXPECT_TRUE(source.checkpoints.empty());
}

TEST_F(PenEvents, OtherModesLogAndAnswerTheDefaults) {
    setMode(InteractionMode::MoveTool);
    // Created after the mode change, so it captures just the lines from the calls below.
    LogCapture log;
    begin(100, 300);
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
    const PenFeedbackResponse feedback = update(Up, 100, 300);
    EXPECT_EQ(feedback.code, 0);
    EXPECT_EQ(feedback.value, (Point{0.0, 0.0}));
    EXPECT_EQ(checkpoint(), 0u);
    EXPECT_FALSE(restore(1));
    // The end still calls its completion in another mode, with an unchanged status and empty
    // lists, so a caller waiting for the answer isn't left hanging.
    const EndAnswer end = endPen();
    EXPECT_EQ(end.selection.status, SelectionStatus::Unchanged);
    EXPECT_TRUE(end.selection.selectedKeys.empty());
    EXPECT_TRUE(end.selection.actionableKeys.empty());
    EXPECT_TRUE(end.changes.empty());
    EXPECT_TRUE(cancelPen().empty());
    const std::string text = log.text();
    // The loop variable is a std::string, because the message is joined with + and two plain
    // literals couldn't be added that way.
    for (const std::string action : {"penInteractionBegin", "penInteractionUpdate", "penInteractionEnd",
                                     "penInteractionCancel", "penInteractionCheckpoint", "penInteractionRestore"}) {
        EXPECT_NE(text.find(" - Action '" + action + "' is not available for 'MoveTool' interaction mode.\n"),
                  std::string::npos)
            << text;
    }
}

} // namespace
