// The edit tool's drag state over a canvas's controllers: a client edit that
// moves or removes an edited layer stops the drag once, the end of a drag
// that never moved tidies and writes back, and a drag on the frame moves the
// whole layers and reads the editor again.

#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include "graphics/interaction/EditToolCanvas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using TarvoTest::EditToolCanvas;
namespace Data = TarvoCore::Data;
namespace Interaction = TarvoCore::Graphics::Interaction;
using Interaction::RecordedInteraction;

const std::string stopped = "Stopped an Edit tool drag, because a client edit moved or removed a path it was editing.";

class EditToolDragState : public EditToolCanvas {
protected:
    // Two path layers, both edited; the corner (100, 0) of the first selected.
    void setUp() {
        setPage({keyed(pathLayer("M 0 0 L 100 0 L 100 100")), keyed(pathLayer("M 200 0 L 300 0"))}, {{0, 0}, {0, 1}});
        selectVertices({0, 0}, {{100, 0}});
    }
    [[nodiscard]] static Data::PageLayer keyed(Data::PageLayer layer) {
        layer.key = TarvoCore::Foundation::Hash::MakeKey();
        return layer;
    }
    // Begins a recorded drag on the corner and moves it to (110, 0).
    void dragCorner() {
        interactions->beginInteraction(RecordedInteraction::Transform);
        mode().transformInteractionBegin({100, 0, 0}, {});
        ASSERT_TRUE(mode().editTool);
        ASSERT_TRUE(mode().editTool->interaction);
        static_cast<void>(mode().transformInteractionTranslate({110, 0, 0}, {}));
        expectPoints(written({0, 0}), {{0, 0}, {110, 0}, {100, 100}});
    }
    // Two later steps: both answer zeros and move nothing.
    void expectStoppedSteps(const IndexPath& dragged) {
        for (const Vector3& step : {Vector3{150, 0, 0}, Vector3{170, 5, 0}}) {
            const auto response = mode().transformInteractionTranslate(step, {});
            EXPECT_EQ(response.hint, 0);
            EXPECT_EQ(response.position, (Vector3{}));
            EXPECT_EQ(response.size, (Vector3{}));
        }
        EXPECT_EQ(reported, (std::vector<std::string>{stopped}));
        ASSERT_TRUE(mode().editTool);
        EXPECT_FALSE(mode().editTool->interaction);
        expectPoints(edited(dragged), {{0, 0}, {110, 0}, {100, 100}});
    }
};

TEST_F(EditToolDragState, AClientEditMovingTheDraggedLayerStopsTheDragOnceAndTheEndWritesTheMovedLayer) {
    setUp();
    dragCorner();
    Data::PageLayer inserted = keyed(pathLayer("M 500 500 L 600 500"));
    controller->insertPageLayerAt({0, 0}, std::move(inserted));
    expectStoppedSteps({0, 1});

    mode().transformInteractionEnd({});
    EXPECT_FALSE(mode().editTool);
    static_cast<void>(interactions->endInteraction(RecordedInteraction::Transform));
    expectPoints(written({0, 1}), {{0, 0}, {110, 0}, {100, 100}});
    expectPoints(written({0, 0}), {{500, 500}, {600, 500}});
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(EditToolDragState, DeletingAnotherEditedLayerAlsoStopsTheDrag) {
    setUp();
    dragCorner();
    controller->deletePageLayersAt(IndexPathList{{0, 1}});
    expectStoppedSteps({0, 0});
    mode().transformInteractionEnd({});
    EXPECT_FALSE(mode().editTool);
    static_cast<void>(interactions->endInteraction(RecordedInteraction::Transform));
    expectPoints(written({0, 0}), {{0, 0}, {110, 0}, {100, 100}});
}

TEST_F(EditToolDragState, TheEndOfADragThatNeverMovedTidiesWritesBackAndListsTheWrite) {
    // A zero-length line, and a closed subpath whose ends lie apart: the
    // edit tool's tidy keeps the first and closes the gap with a line.
    setPage({keyed(pathLayer("M 0 0 L 40 0 L 40 0 L 40 40 Z"))}, {{0, 0}});
    selectVertices({0, 0}, {{0, 0}, {40, 0}});
    interactions->beginInteraction(RecordedInteraction::Transform);
    mode().transformInteractionBegin({40, 40, 0}, {});
    ASSERT_TRUE(mode().editTool && mode().editTool->interaction);
    // The press turned the hover sprite off; the end turns it back on.
    EXPECT_FALSE(interactions->selectionTracker->showsHoverSprite);
    mode().transformInteractionEnd({});
    EXPECT_TRUE(interactions->selectionTracker->showsHoverSprite);
    const auto changes = interactions->endInteraction(RecordedInteraction::Transform);

    const std::vector<Point> tidied{{0, 0}, {40, 0}, {40, 0}, {40, 40}, {0, 0}};
    expectPoints(edited({0, 0}), tidied);
    expectPoints(written({0, 0}), tidied);
    // The click selected only the pressed vertex.
    const auto& attributes = editor().itemAt({0, 0})->path.subpaths.at(0).attributes;
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i].isSelected() && attributes[i].isVertex()) {
            selected.push_back(i);
        }
    }
    EXPECT_EQ(selected, (std::vector<std::size_t>{3}));
    ASSERT_EQ(changes.size(), 1u);
    const auto* change = std::get_if<Interaction::Support::PageLayerChange>(&changes.front());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->index, (IndexPath{0, 0}));
    EXPECT_EQ(change->action, TarvoCore::Graphics::Message::ChangeAction::Modify);
    EXPECT_TRUE(reported.empty());
}

TEST_F(EditToolDragState, ADragOnTheFrameMovesTheWholeLayersAndReadsTheEditorAgain) {
    setUp();
    interactions->beginInteraction(RecordedInteraction::Transform);
    mode().transformInteractionBegin({30, 60, 0}, {});
    EXPECT_FALSE(mode().editTool);
    ASSERT_TRUE(mode().transform);
    static_cast<void>(mode().transformInteractionTranslate({40, 65, 0}, {}));
    mode().transformInteractionEnd({});
    static_cast<void>(interactions->endInteraction(RecordedInteraction::Transform));
    expectPoints(written({0, 0}), {{10, 5}, {110, 5}, {110, 105}});
    expectPoints(edited({0, 0}), {{10, 5}, {110, 5}, {110, 105}});
    expectPoints(edited({0, 1}), {{210, 5}, {310, 5}});
}

TEST_F(EditToolDragState, AModeWhoseLinksHaveGoneRaisesBadWeakPtr) {
    Mode lone;
    EXPECT_THROW(lone.transformInteractionBegin({0, 0, 0}, {}), std::bad_weak_ptr);
    EXPECT_THROW(lone.transformInteractionEnd({}), std::bad_weak_ptr);
    EXPECT_THROW(lone.transformNudge({1, 0, 0}), std::bad_weak_ptr);
    EXPECT_THROW(lone.transformDistribute(TarvoCore::Graphics::Interaction::Base::TransformDirection::Horizontal,
                                          TarvoCore::Graphics::Interaction::Base::TransformOrigin::TopLeft),
                 std::bad_weak_ptr);
}

} // namespace
