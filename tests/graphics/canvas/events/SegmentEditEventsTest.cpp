// The edit tool's edits of whole segments and subpaths through their canvas
// events (71 to 79), over a real document controller and interaction
// controller, with a stand-in for the Bézier strategy in the edit tool: an
// event answers exactly the changes of its edit, none for a selection
// change or during a recorded interaction (whose list then holds them), and
// in another mode logs the edit as not available and answers an empty list.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "EditedPathFixture.hpp"
#include "LogCapture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoTest::LogCapture;
using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Enum = TarvoCore::Enum;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Graphics::Interaction::InteractionMode;
using Key = TarvoCore::Foundation::Hash::Key;
using EditTool = Graphics::Interaction::Final::EditToolInteraction<Backend>;
using StandIn = TarvoTest::PathSelectionStandIn<Backend, Controller>;

// Turns a raw number into the action type of an event, for cases where the test gives the number
// instead of a named enumerator.
template <typename Action>
[[nodiscard]] Action value(std::uint32_t raw) {
    return static_cast<Action>(raw);
}

// Adds the edit tool's setup to the path fixture. The path runs over 20 units of the view while
// its text counts from 0 to 1, so a view point at x = 5 lies at 0.25 in the text and one at x = 15
// at 0.75.
class SegmentEditEvents : public EditedPathTest {
protected:
    // The edit tool with the stand-in strategy and the path selected; the
    // editor's radii small enough to hit the segments between the vertices.
    void editThePath() {
        // Comes first, because the radii below are set on the editor that is in place once the
        // edit tool is active.
        editWithStandIn();
        // The vertices lie at 0, 10 and 20 in the view, so the points at 5 and 15 are 5 away from
        // the nearest vertex and hit the segment instead.
        interactions->bezierEditor->pointRadius = 1.0;
        interactions->bezierEditor->segmentRadius = 2.0;
    }
};

TEST_F(SegmentEditEvents, AnotherModeLogsEachEditAsNotAvailableAndAnswersNothing) {
    apply(InteractionModeEvent{InteractionMode::MoveTool});
    // The path is selected in this mode too, so the empty answers can't be put down to an empty
    // selection.
    apply(SelectEvent{{pathKey}});
    const std::string before = pathText();
    const Vector3 middle{{5, 0, 0}};
    LogCapture log;
    EXPECT_TRUE(changesOf(EditSelectedVerticesDeleteEvent{.action = value<Enum::GeometryVertexDeleteAction>(0)}).empty());
    EXPECT_TRUE(changesOf(EditNearestSegmentConvertEvent{.action = Enum::GeometrySegmentConvertAction::Cubic,
                                                         .location = middle})
                    .empty());
    EXPECT_TRUE(
        changesOf(EditNearestSegmentSplitEvent{.action = value<Enum::GeometrySegmentSplitAction>(1), .location = middle})
            .empty());
    EXPECT_TRUE(changesOf(EditNearestSegmentSubdivideEvent{.action = Enum::GeometrySegmentSubdivideAction::Bisect,
                                                           .location = middle})
                    .empty());
    EXPECT_TRUE(
        changesOf(EditNearestSegmentAlignEvent{.action = value<Enum::GeometrySegmentAlignAction>(0), .location = middle})
            .empty());
    EXPECT_TRUE(changesOf(EditNearestSegmentDeleteEvent{.action = Enum::GeometrySegmentDeleteAction::Remove,
                                                        .location = middle})
                    .empty());
    EXPECT_TRUE(changesOf(EditSelectedSubpathsJoinEvent{.action = Enum::GeometrySubpathJoinAction::Line}).empty());
    EXPECT_TRUE(changesOf(EditAllSubpathsSelectEvent{.action = Enum::GeometrySubpathSelectAction::All}).empty());
    EXPECT_TRUE(changesOf(EditNearestSubpathSelectEvent{.action = Enum::GeometrySubpathSelectAction::All,
                                                        .location = middle})
                    .empty());
    // Read after the last event, since text() waits until the log has written what was sent to it.
    const std::string text = log.text();
    for (const std::string action :
         {"editSelectedVerticesDelete", "editNearestSegmentConvert", "editNearestSegmentSplit",
          "editNearestSegmentSubdivide", "editNearestSegmentAlign", "editNearestSegmentDelete",
          "editSelectedSubpathsJoin", "editAllSubpathsSelect", "editNearestSubpathSelect"}) {
        EXPECT_NE(text.find(" - Action '" + action + "' is not available for 'MoveTool' interaction mode.\n"),
                  std::string::npos)
            << text;
    }
    // The refused edits must not reach the document either; an empty list of changes alone
    // wouldn't show that.
    EXPECT_EQ(pathText(), before);
}

TEST_F(SegmentEditEvents, TheEditToolAnswersExactlyTheChangesOfItsEditAtTheViewPoint) {
    editThePath();
    // The point at 15 falls on the second segment, from 0.5 to 1, and splits it at 0.75. With this
    // action the path comes apart there: the first subpath ends at 0.75 and a new one starts at
    // the same point.
    const ChangeList changes = changesOf(
        EditNearestSegmentSplitEvent{.action = value<Enum::GeometrySegmentSplitAction>(1), .location = {{15, 0, 0}}});
    // One key, though the edit changed a segment and added a subpath: both belong to the same
    // layer.
    EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{pathKey});
    EXPECT_EQ(pathText(), "M 0 0 L 0.5 0 0.75 0 M 0.75 0 L 1 0");
}

TEST_F(SegmentEditEvents, ASelectionChangeAnswersAnEmptyListAndLeavesTheDocument) {
    editThePath();
    // Kept to compare with afterwards, as the empty answers say nothing about whether the path's
    // text changed.
    const std::string before = pathText();
    EXPECT_TRUE(changesOf(EditAllSubpathsSelectEvent{.action = Enum::GeometrySubpathSelectAction::All}).empty());
    EXPECT_TRUE(changesOf(EditNearestSubpathSelectEvent{.action = Enum::GeometrySubpathSelectAction::None,
                                                        .location = {{5, 0, 0}}})
                    .empty());
    EXPECT_EQ(pathText(), before);
}

TEST_F(SegmentEditEvents, DuringATransformDragAnEditAnswersNothingAndItsChangeJoinsTheDrag) {
    editThePath();
    // Begun before the edit, so that a recorded interaction is running when the edit arrives. The
    // ASSERT below makes sure of it, since without one the edit would answer its own changes.
    apply(TransformInteractionBeginEvent{.location = {40, 40, 0}});
    ASSERT_EQ(interactions->recordedInteraction, Graphics::Interaction::RecordedInteraction::Transform);
    EXPECT_TRUE(changesOf(EditNearestSegmentSubdivideEvent{.action = Enum::GeometrySegmentSubdivideAction::Bisect,
                                                           .location = {{5, 0, 0}}})
                    .empty());
    // The edit takes effect in the document at once, with the first segment halved at 0.25. Only
    // the report of it waits for the end of the drag.
    EXPECT_EQ(pathText(), "M 0 0 L 0.25 0 0.5 0 1 0");
    std::vector<Key> ended;
    apply(TransformInteractionEndEvent{.completion = [&](const SelectionInfoResponse&, const ChangeList& changes) {
        // The list stays empty if the completion never runs, so the comparison below also catches
        // a missing answer.
        ended = modifiedKeys(changes);
    }});
    EXPECT_EQ(ended, std::vector<Key>{pathKey});
}

} // namespace
