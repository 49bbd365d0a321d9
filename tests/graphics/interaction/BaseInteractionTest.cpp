// The selection base of the interaction modes: the selection frame, the
// selection info answer, and the HUD metrics its four hooks keep at a
// constant size on screen. The move tool takes all of it from its bases.

#include "TarvoCore/graphics/interaction/BaseInteraction.hpp"

#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerInactive.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction;
using Support::SelectionHandle;
using Editor = Support::BezierEditor<Backend, FakeDocumentController>;
using Inactive = Support::SelectionTrackerInactive<Backend, FakeDocumentController>;
using View = Graphics::View::ViewController<Backend, FakeDocumentController>;
using Settings = Graphics::Settings::SettingsController;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
using MoveTool = Final::MoveToolInteraction<Backend, FakeDocumentController>;

// Size on the diagonal, offset at (3, 0) and (3, 1): box(4, 2, 1, 1) is a pure move, since its
// scale is 1.
[[nodiscard]] Matrix4 box(double x, double y, double w, double h) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

class SelectionInteractionTest : public ::testing::Test {
protected:
    // The tracker and the mode are given the same editor, so a test can drive the mode and read
    // what it wrote from the tracker and the editor.
    void SetUp() override {
        controller->document = makeDocument({{makeLayer("A"), makeLayer("B")}});
        controller->rebuildNodes();
        tracker->documentController = controller;
        tracker->bezierEditor = editor;
        mode.setSelectionTracker(tracker);
        mode.setBezierEditor(editor);
        mode.setSettingsController(settings);
        mode.setViewController(view);
    }

    // The view at a zoom: its view-to-document matrix scales by 1 / zoom.
    void zoomTo(const Vector3& zoom) { view->navigationChanged(Vector3{}, zoom); }

    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<Inactive> tracker = std::make_shared<Inactive>();
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::shared_ptr<View> view = std::make_shared<View>();
    MoveTool mode;
};

TEST_F(SelectionInteractionTest, WithoutAFrameTheMatrixIsTheIdentityAndADeltaChangesNothing) {
    // No transformChanged came first, so the delta has no frame to move: handle zones stay unbuilt
    // rather than being laid out around an identity matrix.
    EXPECT_EQ(mode.selectionMatrix(), Matrix4::identity());
    mode.deltaTransformChanged(box(5, 5, 1, 1));
    EXPECT_TRUE(tracker->state.geometry.handleZones.empty());
    EXPECT_EQ(mode.selectionMatrix(), Matrix4::identity());
}

TEST_F(SelectionInteractionTest, TheFrameFollowsTransformsAndDeltas) {
    mode.transformChanged(box(16, 16, 32, 32));
    EXPECT_EQ(mode.selectionMatrix(), box(16, 16, 32, 32));
    // The view has not navigated yet, so this is the size at zoom 1. The navigation test divides
    // this same 20 by the zoom.
    EXPECT_EQ(tracker->state.geometry.handleSize, 20.0);
    // The frame first, then the delta: a move by (4, 2) after the frame.
    mode.deltaTransformChanged(box(4, 2, 1, 1));
    // In this order 16 + 4 = 20 and 16 + 2 = 18. The other way round the frame's scale would apply
    // to the move too, giving 16 + 32 · 4 = 144.
    EXPECT_EQ(mode.selectionMatrix(), box(20, 18, 32, 32));
}

TEST_F(SelectionInteractionTest, SelectionInfoAnswersTheSelectionUnchanged) {
    tracker->state.selectedPaths = IndexPathList{{0, 1}};
    // The key is read from the layer at {0, 1}. The test sets no actionable keys, just the path,
    // yet the answer must hold that layer's key.
    tracker->state.selectedKeys = {controller->document.pageLayerAt({0, 1})->key};
    tracker->state.actionablePaths = IndexPathList{{0, 1}};
    const Support::SelectionInfoResponse info = mode.selectionInfo();
    EXPECT_EQ(info.status, Support::SelectionStatus::Unchanged);
    EXPECT_EQ(info.selectedPaths, (IndexPathList{{0, 1}}));
    EXPECT_EQ(info.selectedKeys, tracker->state.selectedKeys);
    EXPECT_EQ(info.actionableKeys, tracker->state.selectedKeys);
}

TEST_F(SelectionInteractionTest, NavigationWritesTheMetricsAtTheHorizontalZoom) {
    // Expected sizes are 20, 3, 10 and 10 divided by zoom[0]; at 4 they are 5, 0.75, 2.5 and 2.5.
    // The split level steps from 0 to 8 just above 2.
    const struct {
        Vector3 zoom;
        double handle, tolerance, point, segment;
        std::uint64_t level;
    } cases[] = {
        {{2, 2, 1}, 10.0, 1.5, 5.0, 5.0, 0},           // exactly 2: level 0
        {{2.0000001, 2, 1}, 20.0 / 2.0000001, 3.0 / 2.0000001, 10.0 / 2.0000001, 10.0 / 2.0000001, 8},
        {{4, 1, 1}, 5.0, 0.75, 2.5, 2.5, 8},           // the vertical zoom is not read
        {{0.5, 8, 1}, 40.0, 6.0, 20.0, 20.0, 0},
    };
    for (const auto& c : cases) {
        // Put off 4 before each round, or the 4 left by the round before would satisfy the check
        // at the end.
        tracker->state.geometry.hoverZoneScale = 1.0;
        zoomTo(c.zoom);
        mode.navigationChanged(Vector3{7, 7, 0}, c.zoom);
        EXPECT_DOUBLE_EQ(tracker->state.geometry.handleSize, c.handle) << c.zoom[0];
        EXPECT_DOUBLE_EQ(tracker->state.hitTolerance, c.tolerance) << c.zoom[0];
        EXPECT_DOUBLE_EQ(editor->pointRadius, c.point) << c.zoom[0];
        EXPECT_DOUBLE_EQ(editor->segmentRadius, c.segment) << c.zoom[0];
        EXPECT_EQ(editor->segmentSplitCount, c.level) << c.zoom[0];
        EXPECT_EQ(tracker->state.geometry.hoverZoneScale, 4.0);
    }
}

TEST_F(SelectionInteractionTest, AHudScaleChangeFollowsTheSettingsAndReshapesTheFrame) {
    mode.transformChanged(box(0, 0, 100, 100));
    // Just the ratio is checked later, so the test does not depend on how a handle size turns into
    // a zone's matrix.
    const double cornerBefore = tracker->state.geometry.zone(SelectionHandle::Corner0)->matrix(0, 0);
    // The sizes expected below are the products of these pairs, such as 3 · 2 = 6. The segment
    // radius gets 12 rather than 10 so that mixing it up with the point radius shows: 24 against
    // 20.
    settings->selectionHandleSize = {20.0, 2.0};
    settings->selectionStrokeTolerance = {3.0, 2.0};
    settings->pathPointSearchRadius = {10.0, 2.0};
    settings->pathSegmentSearchRadius = {12.0, 2.0};
    // A value other than 4, to prove that the call writes the scale.
    tracker->state.geometry.hoverZoneScale = 9.0;
    // hudScaleChanged is given no zoom; with the view at 1 the products need no division.
    zoomTo(Vector3{1, 1, 1});
    mode.hudScaleChanged(2.0);
    EXPECT_EQ(tracker->state.geometry.handleSize, 40.0);
    EXPECT_EQ(tracker->state.hitTolerance, 6.0);
    EXPECT_EQ(tracker->state.geometry.hoverZoneScale, 4.0);
    EXPECT_EQ(editor->pointRadius, 20.0);
    EXPECT_EQ(editor->segmentRadius, 24.0);
    // The frame is kept and its corner handles take the doubled size.
    EXPECT_EQ(mode.selectionMatrix(), box(0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(tracker->state.geometry.zone(SelectionHandle::Corner0)->matrix(0, 0), 2.0 * cornerBefore);
}

} // namespace
