// The edit tool's commands on the selected vertices through their canvas
// events (66 to 70), over a real document controller and interaction
// controller, with a stand-in for the Bézier strategy in the edit tool: an
// event answers exactly the changes of its command, none during a recorded
// interaction (whose list then holds them), and in another mode logs the
// action as not available and answers an empty list.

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
namespace Enum = TarvoCore::Enum;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Graphics::Interaction::InteractionMode;
using Key = TarvoCore::Foundation::Hash::Key;
using EditTool = Graphics::Interaction::Final::EditToolInteraction<Backend>;
using StandIn = TarvoTest::PathSelectionStandIn<Backend, Controller>;

// Adds to the edited path fixture a start state in which the commands have a vertex to work on.
// The tests for another mode and for an empty selection leave that helper out.
class VertexCommandEvents : public EditedPathTest {
protected:
    // The edit tool with the stand-in strategy, the path selected and its
    // middle vertex too.
    void editTheMiddleVertex() {
        editWithStandIn();
        auto guard = interactions->bezierEditor->editPath({0, 0}, Support::BezierEditorScope::Selection);
        // Returns from this helper only; a calling test goes on after a failure here. The helper
        // must return void for ASSERT to compile.
        ASSERT_TRUE(guard);
        // Sets the bit and keeps the vertex's other flags. The change goes through the guard,
        // which is released on return, before a test sends its first command.
        guard->subpaths.at(0).attributes.at(1).flags |= Data::GeometryVertexAttribute::selected;
    }
};

// The path is selected first, so the empty answers come from the mode and not from a missing
// selection.
TEST_F(VertexCommandEvents, AnotherModeLogsEachCommandAsNotAvailableAndAnswersNothing) {
    apply(InteractionModeEvent{InteractionMode::MoveTool});
    apply(SelectEvent{{pathKey}});
    const std::string before = pathText();
    // Starts after the mode change and the selection, so the text holds the messages of the
    // commands alone.
    LogCapture log;
    EXPECT_TRUE(changesOf(EditSelectedVerticesConvertEvent{.action = Enum::GeometryVertexConvertAction::Symmetrical})
                    .empty());
    EXPECT_TRUE(changesOf(EditSelectedVerticesSplitEvent{.action = Enum::GeometryVertexSplitAction::Cut}).empty());
    EXPECT_TRUE(changesOf(EditSelectedVerticesSubdivideEvent{.action = Enum::GeometryVertexSubdivideAction::Bisect})
                    .empty());
    EXPECT_TRUE(changesOf(EditSelectedVerticesAlignEvent{.action = Enum::GeometryVertexAlignAction::Snap}).empty());
    EXPECT_TRUE(changesOf(EditSelectedVerticesDuplicateEvent{.action = Enum::GeometryVertexDuplicateAction::Layers})
                    .empty());
    const std::string text = log.text();
    for (const std::string action : {"editSelectedVerticesConvert", "editSelectedVerticesSplit",
                                     "editSelectedVerticesSubdivide", "editSelectedVerticesAlign",
                                     "editSelectedVerticesDuplicate"}) {
        EXPECT_NE(text.find(" - Action '" + action + "' is not available for 'MoveTool' interaction mode.\n"),
                  std::string::npos)
            << text;
    }
    // An empty change list does not prove that nothing happened; comparing the path's text does.
    EXPECT_EQ(pathText(), before);
}

TEST_F(VertexCommandEvents, TheEditToolAnswersExactlyTheChangesOfItsCommand) {
    editTheMiddleVertex();
    const ChangeList changes = changesOf(EditSelectedVerticesSplitEvent{.action = Enum::GeometryVertexSplitAction::Cut});
    // The whole list is compared, so a further key, or the path listed twice, would fail as well.
    EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{pathKey});
    // The cut at 0.5 doubles that vertex, so both halves have an end of their own. The half after
    // the cut comes first in the text.
    EXPECT_EQ(pathText(), "M 0.5 0 L 1 0 M 0 0 L 0.5 0");
}

TEST_F(VertexCommandEvents, WithNothingSelectedTheEditToolAnswersAnEmptyList) {
    apply(InteractionModeEvent{InteractionMode::EditTool});
    EXPECT_TRUE(changesOf(EditSelectedVerticesAlignEvent{.action = Enum::GeometryVertexAlignAction::Snap}).empty());
    EXPECT_TRUE(changesOf(EditSelectedVerticesDuplicateEvent{.action = Enum::GeometryVertexDuplicateAction::Layers})
                    .empty());
    // Duplicating to layers would add a layer, so the count shows that the command left the
    // document alone.
    EXPECT_EQ(controller->document.pageList[0]->layerList.size(), 1u);
}

// While an interaction is recorded, changes gather in its list rather than in the answers of
// single commands. The edit itself still takes effect at once, and its change is handed out when
// the drag ends.
TEST_F(VertexCommandEvents, DuringATransformDragAnEditAnswersNothingAndItsChangeJoinsTheDrag) {
    editTheMiddleVertex();
    apply(TransformInteractionBeginEvent{.location = {10, 0, 0}});
    // Without a recorded interaction the checks below would test the plain command, so the test
    // stops here.
    ASSERT_EQ(interactions->recordedInteraction, Graphics::Interaction::RecordedInteraction::Transform);
    EXPECT_TRUE(changesOf(EditSelectedVerticesSubdivideEvent{.action = Enum::GeometryVertexSubdivideAction::Bisect})
                    .empty());
    // Both segments at the middle vertex are halved, which adds 0.25 and 0.75.
    EXPECT_EQ(pathText(), "M 0 0 L 0.25 0 0.5 0 0.75 0 1 0");
    std::vector<Key> ended;
    // The completion fills a local by reference and the list is read right after apply(), so it
    // has to run within that call.
    apply(TransformInteractionEndEvent{.completion = [&](const SelectionInfoResponse&, const ChangeList& changes) {
        ended = modifiedKeys(changes);
    }});
    // The path is listed once, and nothing else is reported for the drag.
    EXPECT_EQ(ended, std::vector<Key>{pathKey});
}

} // namespace
