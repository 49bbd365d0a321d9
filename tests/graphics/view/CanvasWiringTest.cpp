// The controllers of one canvas wired together in the canvas's order, with
// the test stand-in for the document controller.

#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "graphics/view/FakeViewController.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using namespace TarvoTest;
using namespace Graphics;
using Interaction::InteractionMode;
using Interaction::RecordedInteraction;
using InteractionControllerType = Interaction::InteractionController<Backend, FakeDocumentController>;
using SnappingControllerType = Snapping::SnappingController<Backend, FakeDocumentController>;
using ViewControllerType = View::ViewController<Backend, FakeDocumentController>;
using Mode = Interaction::Base::BaseInteraction<Backend, FakeDocumentController>;
using Vector3 = View::Vector3;

// One set of controllers, all created by the member initialisers before the constructor body links
// them. Each test makes its own, so edits and settings do not carry over.
struct Canvas {
    Canvas() {
        // The order of the canvas controller's wiring.
        solver->setMessageController(messages);
        document->messageController = messages;
        view->context = context;
        // Called after each of the first four links that are assigned directly, so it runs first
        // with only the context in place and last before the snapping controller is linked. It
        // therefore has to cope with links that are still null.
        view->reshape();
        view->setMessageController(messages);
        view->documentController = document;
        view->reshape();
        view->interactionController = interaction;
        view->reshape();
        view->solverController = solver;
        view->reshape();
        view->snappingController = snapping;
        snapping->setMessageController(messages);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(document);
        interaction->setContext(context);
        interaction->setMessageController(messages);
        interaction->setSettingsController(settings);
        interaction->setDocumentController(document);
        // The view was given the interaction controller above, so these two now refer to each
        // other.
        interaction->setViewController(view);
        interaction->setSolverController(solver);
        interaction->setSnappingController(snapping);
    }

    // Gives the interaction currently held by the controller, seen as its base. The pointer is
    // dereferenced unchecked, so the held type must derive from Mode. Take the reference anew
    // after a mode change, as it points into the controller's member.
    Mode& mode() { return *InteractionControllerType::get_as<Mode>(&interaction->interaction); }

    // Must stay above the context: members are initialised in declaration order, and the context's
    // initialiser reads the device.
    Backend::Device device = Backend::makeDevice();
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(device, Renderer::PixelFormatOptions{});
    // The last test resets this pointer to end the bus's life while the other controllers still
    // exist.
    std::shared_ptr<Message::MessageController> messages = std::make_shared<Message::MessageController>();
    std::shared_ptr<Settings::SettingsController> settings = std::make_shared<Settings::SettingsController>();
    std::shared_ptr<Solver::SolverController> solver = std::make_shared<Solver::SolverController>();
    std::shared_ptr<FakeDocumentController> document = std::make_shared<FakeDocumentController>();
    std::shared_ptr<ViewControllerType> view = std::make_shared<ViewControllerType>();
    std::shared_ptr<InteractionControllerType> interaction = std::make_shared<InteractionControllerType>();
    std::shared_ptr<SnappingControllerType> snapping = std::make_shared<SnappingControllerType>();
};

TEST(CanvasWiringTest, ADocumentAndItsEditsReachEveryController) {
    Canvas canvas;
    // Wiring alone, before a document is set, already gives the view its texture and the snapping
    // controller its tolerance. The snapped mapping test relies on these 4 units.
    EXPECT_TRUE(canvas.view->canvasTexture);
    EXPECT_EQ(canvas.snapping->tolerance, 4.0);

    Data::Document document = makeDocument({{makeLayer("A"), makeLayer("B")}});
    document.size = {{640.0, 480.0}};
    canvas.document->setDocument(std::move(document));
    EXPECT_EQ(canvas.solver->documentSize(), (Foundation::Math::Vector::vec<double, 2>{{640.0, 480.0}}));
    EXPECT_EQ(canvas.snapping->canvasEdges[2].point, (Snapping::Point{{640.0, 480.0}}));
    // Two layers give 12 items, six for each.
    EXPECT_EQ(canvas.snapping->boxItems.size(), 12u);

    canvas.interaction->setInteractionMode(InteractionMode::MoveTool);
    // The selection is written straight into the tracker, bypassing any picking. Path {0, 1} is
    // layer B.
    canvas.interaction->selectionTracker->state.selectedPaths = IndexPathList{{0, 1}};
    canvas.interaction->selectionTracker->state.actionablePaths = IndexPathList{{0, 1}};
    canvas.interaction->beginInteraction(RecordedInteraction::Transform);
    // The page goes from A, B to N, A, B, which moves B from {0, 2 - 1} to {0, 2}. O is then
    // appended at index 3 and leaves B in place, so the edit of {0, 2} reaches B and the selection
    // must have followed it there.
    canvas.document->insertPageLayerAt({0, 0}, makeLayer("N"));
    canvas.document->insertPageLayerAt({0, 3}, makeLayer("O"));
    canvas.document->modifyPageLayerAt({0, 2}, "B2");
    EXPECT_EQ(canvas.interaction->selectionTracker->state.selectedPaths, (IndexPathList{{0, 2}}));
    EXPECT_TRUE(canvas.snapping->dirty);
    // The inserts only mark the index as dirty; the items are rebuilt here. Four layers at six
    // items each make 24.
    canvas.snapping->updateNodes();
    EXPECT_EQ(canvas.snapping->boxItems.size(), 24u);
    const Interaction::Support::ChangeList changes =
        canvas.interaction->endInteraction(RecordedInteraction::Transform);
    // Two inserts and one modification were made between beginInteraction() and endInteraction().
    EXPECT_EQ(changes.size(), 3u);

    // O moves down to {0, 2} when B goes. The selection has to become empty, since keeping the old
    // path would select O.
    canvas.document->deletePageLayerAt({0, 2});
    EXPECT_TRUE(canvas.interaction->selectionTracker->state.selectedPaths.empty());
}

TEST(CanvasWiringTest, ModesMapViewPointsThroughTheView) {
    Canvas canvas;
    // Navigation: origin (100, 50), zoom 2.
    canvas.messages->navigationChanged({{100.0, 50.0, 0.0}}, {{2.0, 2.0, 1.0}});
    // The view point is divided by the zoom and added to the origin: 100 + 20 / 2 = 110 and 50 +
    // 10 / 2 = 55. With a z zoom of 1 and a z origin of 0, z stays 3.
    EXPECT_EQ(canvas.mode().affineTransformViewToDocumentSpace({{20.0, 10.0, 3.0}}), (Vector3{{110.0, 55.0, 3.0}}));

    // With an identity view a point comes back unchanged.
    canvas.messages->navigationChanged({{0.0, 0.0, 0.0}}, {{1.0, 1.0, 1.0}});
    EXPECT_EQ(canvas.mode().affineTransformViewToDocumentSpace({{7.0, 8.0, 9.0}}), (Vector3{{7.0, 8.0, 9.0}}));

    // A mode whose links were never set throws from its first mapping.
    const Interaction::Final::MoveToolInteraction<Backend, FakeDocumentController> unlinked;
    EXPECT_THROW(static_cast<void>(unlinked.affineTransformViewToDocumentSpace({{0.0, 0.0, 0.0}})), std::bad_weak_ptr);

    // A setter called twice keeps the second link.
    Interaction::Final::EyedropperInteraction<Backend, FakeDocumentController> mode;
    // Held in a local so that the mode's link can still be locked when it is compared below.
    auto other = std::make_shared<ViewControllerType>();
    mode.setViewController(canvas.view);
    mode.setViewController(other);
    EXPECT_EQ(mode.viewController.tryLock(), other);
}

TEST(CanvasWiringTest, SnappedMappingSnapsTheDocumentPoint) {
    Canvas canvas;
    // The indicator's velocity check would read the wall clock between the
    // calls below; it has its own tests.
    canvas.settings->snappingIndicatorVelocityLimit = 0.0;
    canvas.snapping->updateMetrics();
    Data::Document document = makeDocument({{makeLayer("A"), makeLayer("B")}});
    document.size = {{640.0, 480.0}};
    canvas.document->setDocument(std::move(document));
    // Writes the node's matrix in place, past the document's edit calls, so updateNodes() has to
    // be called by hand afterwards. The path must name an existing node, as the result is
    // dereferenced unchecked. Matrices are in row-vector form: the scale is on the diagonal and
    // the translation in row 3.
    const auto place = [&](const IndexPath& path, double x, double y, double side) {
        auto& node = *const_cast<FakeNode*>(Interaction::nodeAt(*canvas.document, path));
        node.modelMatrix = Matrix4::identity();
        node.modelMatrix(0, 0) = node.modelMatrix(1, 1) = side;
        node.modelMatrix(3, 0) = x;
        node.modelMatrix(3, 1) = y;
    };
    // A now covers 100 to 150 on both axes, with its centre lines at 125 and its far corner at
    // (150, 150). B covers 400 to 420 in x and 300 to 320 in y.
    place({0, 0}, 100.0, 100.0, 50.0);
    place({0, 1}, 400.0, 300.0, 20.0);
    canvas.snapping->updateNodes();
    using Vector2 = Snapping::Point;
    const Mode& mode = canvas.mode();

    // Identity view, no line or point within 4 units (the nearest is A's
    // centre line y = 125): the point comes back unchanged.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{300.0, 120.0}}, {}, {}), (Vector2{{300.0, 120.0}}));
    EXPECT_FALSE(canvas.snapping->indicatorResult);

    // No exclusions and no stationary points: everything the index holds.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{2.0, 300.0}}, {}, {}), (Vector2{{0.0, 300.0}}));
    // x = 2 is within 4 units of the canvas edge at x = 0 and moves onto it, while y keeps its
    // value. The assertion guards the dereference that follows.
    ASSERT_TRUE(canvas.snapping->indicatorResult);
    EXPECT_EQ(canvas.snapping->indicatorResult->priority, Snapping::SnappingPriority::CanvasEdge);
    // The point is 1 and 2 units from A's far corner, so both axes snap.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{151.0, 152.0}}, {}, {}), (Vector2{{150.0, 150.0}}));

    // The excluded layer's corner is gone; a stationary point is a target.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{151.0, 152.0}}, IndexPathList{{0, 0}}, {}),
              (Vector2{{151.0, 152.0}}));
    // One unit from the tested point on each axis. A stays excluded below, so its corner cannot
    // compete with this target.
    const std::array<Vector2, 1> stationary{Vector2{{152.0, 153.0}}};
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{151.0, 152.0}}, IndexPathList{{0, 0}}, stationary),
              (Vector2{{152.0, 153.0}}));
    EXPECT_EQ(canvas.snapping->indicatorResult->priority, Snapping::SnappingPriority::PathPoint);

    // A z row that is not zero: x and y as for z = 0, unlike the plain mapping of z = 3.
    Matrix4 m = Matrix4::identity();
    // In row-vector form, row 2 adds multiples of z to x and y, so a z of 3 shifts the result by 3
    // * 5 = 15 and 3 * 7 = 21.
    m(0, 0) = m(1, 1) = 0.5;
    m(2, 0) = 5.0;
    m(2, 1) = 7.0;
    m(3, 0) = 10.0;
    m(3, 1) = 20.0;
    canvas.view->inverseViewMatrix = m;
    // 100 * 0.5 + 10 = 60 and 50 * 0.5 + 20 = 45. A's edge at x = 100 is 40 units away, so no
    // snapping hides the mapping.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpaceAndSnap({{100.0, 50.0}}, {}, {}), (Vector2{{60.0, 45.0}}));
    // The same point with z = 3: 60 + 15 = 75 and 45 + 21 = 66.
    EXPECT_EQ(mode.affineTransformViewToDocumentSpace({{100.0, 50.0, 3.0}}), (Vector3{{75.0, 66.0, 3.0}}));
}

TEST(CanvasWiringTest, SnappedMappingNeedsItsSnappingAndViewLinks) {
    Canvas canvas;
    // Planted so that a snap made before the exception would show as a changed indicator.
    canvas.snapping->indicatorResult = Snapping::SnappingResult{.priority = Snapping::SnappingPriority::Guide};
    const Interaction::Final::MoveToolInteraction<Backend, FakeDocumentController> unlinked;
    EXPECT_THROW(static_cast<void>(unlinked.affineTransformViewToDocumentSpaceAndSnap({{0.0, 0.0}}, {}, {})),
                 std::bad_weak_ptr);

    // Without the view nothing is snapped: the indicator and the speed record stay.
    Interaction::Final::EyedropperInteraction<Backend, FakeDocumentController> snappingOnly;
    snappingOnly.setSnappingController(canvas.snapping);
    EXPECT_THROW(static_cast<void>(snappingOnly.affineTransformViewToDocumentSpaceAndSnap({{0.0, 0.0}}, {}, {})),
                 std::bad_weak_ptr);
    EXPECT_TRUE(canvas.snapping->indicatorResult);
    // Together with the kept indicator this pins the order: the view link is resolved before the
    // snapping controller is asked for anything.
    EXPECT_FALSE(canvas.snapping->velocityState);

    // The opposite case: the view is linked and the missing snapping link alone must throw.
    Interaction::Final::EyedropperInteraction<Backend, FakeDocumentController> viewOnly;
    viewOnly.setViewController(canvas.view);
    EXPECT_THROW(static_cast<void>(viewOnly.affineTransformViewToDocumentSpaceAndSnap({{0.0, 0.0}}, {}, {})),
                 std::bad_weak_ptr);
}

TEST(CanvasWiringTest, SyncProblemsAreLoggedAndSentWhileTheBusLives) {
    Canvas canvas;
    std::vector<std::string> received;
    canvas.messages->syncProblemFound.connect([&](const std::string& text) { received.push_back(text); });
    // Opened after the wiring, so the exact count of entries below covers just the two reports.
    TarvoCore::Tests::GPU::ErrorLogCapture log;
    canvas.mode().reportSyncProblem("Stopped a drag, because its layer was removed.");
    EXPECT_EQ(received, (std::vector<std::string>{"Stopped a drag, because its layer was removed."}));

    // Drops the canvas's reference to the bus. The mode must then still log its report without
    // throwing, and the listener hears nothing more.
    canvas.messages.reset();
    EXPECT_NO_THROW(canvas.mode().reportSyncProblem("Lost the layer."));
    EXPECT_EQ(received.size(), 1u);
    const auto entries = log.entries();
    // Both reports are logged, whether or not the bus was there to pass them on. The assertion
    // also guards the index below.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], "warning: Lost the layer.");
    // The function line is looked for in the full text, because the entry compared above holds
    // only the level and the message.
    EXPECT_NE(log.text().find("\tFunction: "), std::string::npos);
}

} // namespace
