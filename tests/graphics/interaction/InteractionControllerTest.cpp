/*
 * Wires an interaction controller to a message bus, settings, a snapping controller, a view and a
 * fake document, and checks what a mode switch, a recorded interaction or a document change leaves
 * behind. The tests act in three ways: by calling the controller, by editing the fake document,
 * and by emitting a signal on the shared bus. They then read the public state of the controller
 * and its parts. A mode switch can replace the selection tracker object and carry its state over,
 * so the tests fetch the tracker from the controller again after a switch. Problems arrive on two
 * channels, the bus signal collected by the fixture and the error log, and several tests compare
 * both.
 */
#include "TarvoCore/graphics/interaction/InteractionController.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction;
using Controller = InteractionController<Backend, FakeDocumentController>;
using Snapping = Graphics::Snapping::SnappingController<Backend, FakeDocumentController>;
using Graphics::Message::ChangeAction;
using Graphics::Message::MessageController;
using Graphics::Settings::SettingsController;
using TarvoCore::Tests::GPU::ErrorLogCapture;

// Binds a mode class template to the same backend and fake document as the controller under test.
// `get_as` can then be asked for a mode class without repeating the two arguments.
template <template <typename, typename> class Mode>
using ModeOf = Mode<Backend, FakeDocumentController>;

// Sends the interface log to a string while it lives.
class InterfaceLogCapture {
public:
    // Waits for the redirect to finish before returning, so that what is logged right after
    // construction already goes to the stream.
    InterfaceLogCapture() { Foundation::Debug::Log.redirect(&stream).get(); }
    // Has to wait as well: the stream member is destroyed once this body ends, and the log must
    // have let go of its address by then.
    ~InterfaceLogCapture() { Foundation::Debug::Log.redirect(nullptr).get(); }
    // Passes the log's barrier before reading, so that lines logged just before the call are in
    // the text. The stream is not cleared, so a second call returns the earlier lines again.
    [[nodiscard]] std::string text() {
        Foundation::Debug::Log.barrier().get();
        return stream.str();
    }

private:
    // The log holds the address of this stream while the capture lives, so the object must stay
    // where it is.
    std::ostringstream stream;
};

// Holds one page with the layers A, B and C at the paths {0, 0}, {0, 1} and {0, 2}, and the
// controllers wired around it. Tests that need bare defaults build their own controller instead.
class InteractionControllerTest : public ::testing::Test {
protected:
    // Fills the document and builds its nodes before the snapping and interaction controllers
    // receive it, so that they meet a finished document. The bus goes to each of them before the
    // document does.
    void SetUp() override {
        document->messageController = bus;
        document->document = makeDocument({{makeLayer("A"), makeLayer("B"), makeLayer("C")}});
        document->rebuildNodes();
        snapping->setMessageController(bus);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(document);
        controller->setMessageController(bus);
        controller->setSettingsController(settings);
        controller->setDocumentController(document);
        controller->setSnappingController(snapping);
        controller->setViewController(view);
        // Keeps the reported texts in order and without filtering. A test that compares the whole
        // list therefore also proves that no further problem was reported.
        bus->syncProblemFound.connect([this](const std::string& text) { problems.push_back(text); });
    }

    // The fixture owns the parts through shared pointers because they refer to each other through
    // handles that must be locked (`tryLock`). A part would be unreachable for the others once its
    // owner here let it go.
    std::shared_ptr<MessageController> bus = std::make_shared<MessageController>();
    std::shared_ptr<SettingsController> settings = std::make_shared<SettingsController>();
    std::shared_ptr<FakeDocumentController> document = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Snapping> snapping = std::make_shared<Snapping>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    // The selection modes read the view's zoom on HUD-scale changes.
    std::shared_ptr<Graphics::View::ViewController<Backend, FakeDocumentController>> view =
        std::make_shared<Graphics::View::ViewController<Backend, FakeDocumentController>>();
    std::vector<std::string> problems;
};

TEST_F(InteractionControllerTest, StartsInTheSinglePageViewWithItsComponents) {
    // Built apart from the fixture's wiring, so what is checked here comes from the constructor
    // alone, before a setter has run.
    const Controller fresh;
    EXPECT_EQ(fresh.interactionMode(), InteractionMode::ViewSinglePage);
    ASSERT_TRUE(fresh.bezierEditor && fresh.selectionTracker && fresh.layerChangeTracker);
    using Inactive = Support::SelectionTrackerInactive<Backend, FakeDocumentController>;
    EXPECT_NE(dynamic_cast<const Inactive*>(fresh.selectionTracker.get()), nullptr);
    // The tracker and the mode must refer to the controller's own editor and tracker, not to
    // separate ones, or an edit through one would be invisible to the other.
    EXPECT_EQ(fresh.selectionTracker->bezierEditor.tryLock(), fresh.bezierEditor);
    const auto* mode = Controller::get_as<ModeOf<Base::BaseInteraction>>(&fresh.interaction);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->bezierEditor.tryLock(), fresh.bezierEditor);
    EXPECT_EQ(mode->selectionTracker.tryLock(), fresh.selectionTracker);
    EXPECT_FALSE(fresh.recordedInteraction.has_value());
}

TEST_F(InteractionControllerTest, EachModeSelectsThroughItsStrategy) {
    using Groups = Support::SelectionTrackerGroups<Backend, FakeDocumentController>;
    using Inactive = Support::SelectionTrackerInactive<Backend, FakeDocumentController>;
    using Shapes = Support::SelectionTrackerShapes<Backend, FakeDocumentController>;
    using Bezier = Support::SelectionTrackerBezier<Backend, FakeDocumentController>;
    // The four tracker classes a mode can select through, named here so that the table below reads
    // as one expected class per mode.
    enum class Strategy { inactive, groups, shapes, bezier };
    const struct {
        InteractionMode mode;
        Strategy strategy;
    } cases[] = {
        {InteractionMode::MoveTool, Strategy::groups},
        {InteractionMode::ViewSplitPages, Strategy::inactive},
        {InteractionMode::NavigationPan, Strategy::groups},
        {InteractionMode::NavigationZoom, Strategy::groups},
        {InteractionMode::EditTool, Strategy::bezier},
        {InteractionMode::Eyedropper, Strategy::groups},
        {InteractionMode::ViewSinglePage, Strategy::inactive},
        {InteractionMode::EditText, Strategy::shapes},
        {InteractionMode::ViewStackedPages, Strategy::inactive},
        {InteractionMode::CreateShapeStar, Strategy::shapes},
        {InteractionMode::ViewAdjacentPages, Strategy::inactive},
        {InteractionMode::CreateGuideLine, Strategy::shapes},
        {InteractionMode::Pen, Strategy::bezier},
    };
    // One controller runs through the whole table, so the trackers are also checked when switching
    // from one strategy to another, not just from a fresh start.
    for (const auto& c : cases) {
        controller->setInteractionMode(c.mode);
        const auto* tracker = controller->selectionTracker.get();
        // The four casts are compared with the expected strategy one by one, so exactly one may
        // succeed. For `EditTool` the cast to the Bezier tracker must work and the other three
        // must give null; a tracker class derived from another strategy's class would fail here.
        EXPECT_EQ(dynamic_cast<const Groups*>(tracker) != nullptr, c.strategy == Strategy::groups) << modeLogName(c.mode);
        EXPECT_EQ(dynamic_cast<const Inactive*>(tracker) != nullptr, c.strategy == Strategy::inactive)
            << modeLogName(c.mode);
        EXPECT_EQ(dynamic_cast<const Shapes*>(tracker) != nullptr, c.strategy == Strategy::shapes)
            << modeLogName(c.mode);
        EXPECT_EQ(dynamic_cast<const Bezier*>(tracker) != nullptr, c.strategy == Strategy::bezier)
            << modeLogName(c.mode);
        // The two predicates must agree with the tracker actually installed. For the shapes and
        // Bezier modes both answer false.
        EXPECT_EQ(usesGroupsStrategy(c.mode), c.strategy == Strategy::groups);
        EXPECT_EQ(usesInactiveStrategy(c.mode), c.strategy == Strategy::inactive);
    }
}

TEST_F(InteractionControllerTest, TheSameModeTwiceDoesNothing) {
    controller->setInteractionMode(InteractionMode::EditTool);
    controller->beginInteraction(RecordedInteraction::Transform);
    controller->isHoverHighlightOn = true;
    controller->hoverHighlightPath = IndexPath{0, 1};
    // Serves as a marker: a real switch empties the hosts, so finding two of them afterwards shows
    // that the repeated call returned without doing the switch's work.
    controller->gradientHandles.hosts.resize(2);
    controller->setInteractionMode(InteractionMode::EditTool);
    EXPECT_EQ(controller->recordedInteraction, RecordedInteraction::Transform);
    EXPECT_TRUE(controller->isHoverHighlightOn);
    EXPECT_EQ(controller->gradientHandles.hosts.size(), 2u);
    EXPECT_TRUE(problems.empty());
}

TEST_F(InteractionControllerTest, AModeValueOutsideTheEnumerationChangesNothing) {
    ErrorLogCapture log;
    controller->setInteractionMode(InteractionMode::MoveTool);
    controller->beginInteraction(RecordedInteraction::Transform);
    controller->isHoverHighlightOn = true;
    // Passes a plain number instead of an enumerator. The expected text counts 22 modes, so a
    // range check that is off by one would let exactly this value through.
    controller->setInteractionMode(22u);
    EXPECT_EQ(controller->interactionMode(), InteractionMode::MoveTool);
    EXPECT_EQ(controller->recordedInteraction, RecordedInteraction::Transform);
    EXPECT_TRUE(controller->isHoverHighlightOn);
    // The refusal goes to the error log and not to the bus, unlike an abandoned interaction, which
    // is reported on both.
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"warning: Kept the current interaction mode, because the "
                                                       "requested mode 22 is not one of the 22 interaction modes."}));
}

TEST_F(InteractionControllerTest, ASwitchAbandonsTheRunningInteraction) {
    ErrorLogCapture log;
    controller->setInteractionMode(InteractionMode::EditTool);
    controller->beginInteraction(RecordedInteraction::Transform);
    // Gives the recording something to lose; without a pending change the empty list at the end
    // would prove nothing.
    document->modifyPageLayerAt({0, 0}, "A1");
    controller->setInteractionMode(InteractionMode::MoveTool);
    const std::string warning =
        "Ended a transform interaction without reporting its changes, because the interaction mode changed.";
    // The same sentence goes out twice: bare on the bus, and with the prefix "warning: " in the
    // error log.
    EXPECT_EQ(problems, (std::vector<std::string>{warning}));
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"warning: " + warning}));
    EXPECT_EQ(document->clearMovingCalls, 1);
    // Ending the abandoned interaction later is harmless and returns an empty list, so the change
    // of A1 is not reported by a late call.
    EXPECT_TRUE(controller->endInteraction(RecordedInteraction::Transform).empty());
}

TEST_F(InteractionControllerTest, OverlappingInteractionsShareOneChangeList) {
    controller->setInteractionMode(InteractionMode::EditTool);
    controller->beginInteraction(RecordedInteraction::Transform);
    document->modifyPageLayerAt({0, 0}, "A1");
    // The second begin does not restart the recording. It takes over as the recorded interaction
    // and keeps the change of A1 that is already in the list.
    controller->beginInteraction(RecordedInteraction::Gradient);
    EXPECT_EQ(problems, (std::vector<std::string>{"A gradient interaction began before the transform interaction "
                                                  "ended, so one change list reports both."}));
    document->modifyPageLayerAt({0, 1}, "B1");
    // The gradient interaction is the recorded one now, so ending the transform returns nothing
    // and leaves the recording running. The gradient's end then returns both changes, A1 and B1.
    EXPECT_TRUE(controller->endInteraction(RecordedInteraction::Transform).empty());
    EXPECT_EQ(controller->endInteraction(RecordedInteraction::Gradient).size(), 2u);
    EXPECT_FALSE(controller->recordedInteraction.has_value());
}

TEST_F(InteractionControllerTest, CancellingAndAbandoning) {
    controller->beginInteraction(RecordedInteraction::Create);
    // A cancel that names another interaction than the recorded one is ignored, and the recording
    // goes on.
    controller->cancelInteraction(RecordedInteraction::Pen);
    EXPECT_EQ(controller->recordedInteraction, RecordedInteraction::Create);
    EXPECT_TRUE(controller->layerChangeTracker->isRecording());
    controller->cancelInteraction(RecordedInteraction::Create);
    EXPECT_FALSE(controller->recordedInteraction.has_value());
    EXPECT_FALSE(controller->layerChangeTracker->isRecording());
    // Two cancels were sent but the document was told once, by the one that matched.
    EXPECT_EQ(document->clearMovingCalls, 1);

    // Starts after the cancels, so the empty log below speaks for the abandon call alone. With
    // nothing running, that call reports nothing on either channel.
    ErrorLogCapture log;
    controller->abandonInteraction("nothing runs");
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(InteractionControllerTest, EditingOperationsJoinARunningRecording) {
    // Run three times in all, twice through `runEditingOperation`'s outside and inside cases.
    auto edit = [&] { document->modifyPageLayerAt({0, 2}, "C1"); };
    // With no recording running, the operation records for itself and returns its one change.
    // Inside a recording it returns an empty list, and the change comes out of `endInteraction`
    // instead, so a caller must not read an empty result as "nothing changed".
    EXPECT_EQ(controller->runEditingOperation(edit).size(), 1u);
    controller->beginInteraction(RecordedInteraction::Transform);
    EXPECT_TRUE(controller->runEditingOperation(edit).empty());
    EXPECT_EQ(controller->endInteraction(RecordedInteraction::Transform).size(), 1u);
}

TEST_F(InteractionControllerTest, ADocumentReplacement) {
    ErrorLogCapture log;
    controller->isHoverHighlightOn = true;
    controller->hoverHighlightPath = IndexPath{0, 0};
    // With no interaction running, a replaced document clears the highlight without a word. The
    // second replacement below finds a pen interaction and must report it.
    document->setDocument(makeDocument({{makeLayer("X")}}));
    EXPECT_FALSE(controller->isHoverHighlightOn);
    EXPECT_FALSE(controller->hoverHighlightPath.has_value());
    EXPECT_TRUE(problems.empty());

    controller->beginInteraction(RecordedInteraction::Pen);
    {
        // The mutex guards the snapping indicators. The braces release it before the document is
        // replaced, because handling the replacement resets this very anchor.
        std::scoped_lock lock(snapping->indicatorMutex);
        snapping->hoverAnchor = Graphics::Snapping::Point{{1.0, 2.0}};
    }
    document->setDocument(makeDocument({{makeLayer("Y")}}));
    EXPECT_EQ(problems, (std::vector<std::string>{"Ended a pen interaction without reporting its changes, because the "
                                                  "document was replaced."}));
    EXPECT_FALSE(controller->recordedInteraction.has_value());
    EXPECT_FALSE(snapping->hoverAnchor.has_value());
}

TEST_F(InteractionControllerTest, ModeSwitchesSetTheEditorAndTrackerSwitches) {
    struct Case {
        InteractionMode mode;
        bool selectOnSync;
        bool hoverSprites;
    };
    for (const Case& c : {Case{InteractionMode::EditTool, true, true}, Case{InteractionMode::Pen, true, false},
                          Case{InteractionMode::MoveTool, false, false}, Case{InteractionMode::CreateShapeStar, false, false},
                          Case{InteractionMode::ViewSplitPages, false, false}}) {
        // Planted before each switch to see whether it survives. `EditTool` shows hover sprites
        // and keeps it, although the tracker object is replaced by one of another class; the other
        // four modes drop it, `Pen` included, though it shares the Bezier strategy.
        controller->selectionTracker->state.hoverSprite = Support::HoverSprite{};
        controller->setInteractionMode(c.mode);
        EXPECT_EQ(controller->interactionMode(), c.mode);
        EXPECT_EQ(controller->bezierEditor->selectOnSync, c.selectOnSync);
        EXPECT_EQ(controller->selectionTracker->showsHoverSprite, c.hoverSprites);
        EXPECT_EQ(controller->selectionTracker->state.hoverSprite.has_value(), c.hoverSprites);
        const auto* mode = Controller::get_as<ModeOf<Base::BaseInteraction>>(&controller->interaction);
        // Checked after each switch because the tracker may just have been replaced: the new mode
        // must refer to the current one and still reach the snapping and document controllers.
        EXPECT_EQ(mode->selectionTracker.tryLock(), controller->selectionTracker);
        EXPECT_EQ(mode->snappingController.tryLock(), snapping);
        EXPECT_EQ(mode->documentController.tryLock(), document);
    }
}

TEST_F(InteractionControllerTest, TheSelectionSurvivesSwitchesWhileHighlightsAndHostsGo) {
    // Sets the selected paths but not the actionable ones. The check after the switch thus shows
    // that the new strategy works those out from the selection.
    controller->selectionTracker->state.selectedPaths = IndexPathList{{0, 1}};
    controller->selectionTracker->state.selectedKeys = {document->document.pageLayerAt({0, 1})->key};
    controller->gradientHandles.materialLayerKeys = {Key{5}};
    controller->gradientHandles.hosts.resize(3);
    controller->isHoverHighlightOn = true;
    {
        std::scoped_lock lock(snapping->indicatorMutex);
        snapping->indicatorResult = Graphics::Snapping::SnappingResult{};
    }
    // Keeps the old tracker alive through the switch. Otherwise the new one could be placed at the
    // same address, and the comparison below would mean nothing.
    const auto before = controller->selectionTracker;
    controller->setInteractionMode(InteractionMode::NavigationPan);
    EXPECT_NE(controller->selectionTracker, before);
    EXPECT_EQ(controller->selectionTracker->state.selectedPaths, (IndexPathList{{0, 1}}));
    EXPECT_EQ(controller->selectionTracker->state.actionablePaths, (IndexPathList{{0, 1}}));
    EXPECT_FALSE(controller->isHoverHighlightOn);
    EXPECT_TRUE(controller->gradientHandles.hosts.empty());
    // The switch empties the hosts but keeps the keys of the chosen material layers.
    EXPECT_EQ(controller->gradientHandles.materialLayerKeys, (std::vector<Key>{Key{5}}));
    EXPECT_FALSE(snapping->indicatorResult.has_value());
}

TEST_F(InteractionControllerTest, PageChangesRebaseTheEditorAndTheSelection) {
    // The view modes' strategy selects nothing itself: the selection made in
    // another mode stays.
    controller->selectionTracker->state.selectedPaths = IndexPathList{{0, 1}};
    controller->selectionTracker->state.actionablePaths = IndexPathList{{0, 1}};
    controller->bezierEditor->setItem({0, 2}, Support::BezierEditorItem{});
    controller->hoverHighlightPath = IndexPath{0, 0};
    controller->isHoverHighlightOn = true;
    // The new layer at index 0 pushes the later ones back by one: the selection moves from {0, 1}
    // to {0, 2}, the editor's item from {0, 2} to {0, 3}. The hover path is dropped rather than
    // moved, while its on switch stays.
    document->insertPageLayerAt({0, 0}, makeLayer("N"));
    EXPECT_EQ(controller->selectionTracker->state.selectedPaths, (IndexPathList{{0, 2}}));
    EXPECT_EQ(controller->bezierEditor->itemPaths, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_FALSE(controller->hoverHighlightPath.has_value());
    EXPECT_TRUE(controller->isHoverHighlightOn);

    // While the editor writes its own paths only the selection follows.
    controller->bezierEditor->syncing = true;
    // The selection moves on to {0, 3}, but the editor's path stays at {0, 3} instead of becoming
    // {0, 4}, because the syncing flag marks the paths as being written by the editor itself.
    document->insertPageLayerAt({0, 0}, makeLayer("M"));
    EXPECT_EQ(controller->selectionTracker->state.selectedPaths, (IndexPathList{{0, 3}}));
    EXPECT_EQ(controller->bezierEditor->itemPaths, (std::vector<IndexPath>{{0, 3}}));

    // Showing other pages deselects.
    bus->shownPagesChanged(IndexPathList{{0}});
    EXPECT_TRUE(controller->selectionTracker->state.selectedPaths.empty());
    EXPECT_FALSE(controller->isHoverHighlightOn);
}

TEST_F(InteractionControllerTest, TheHudScaleReachesTheSettings) {
    // A scale of zero reaches the handle sizes as it is, but the display scale reads 1.0 instead
    // of 0.
    bus->hudScaleChanged(0.0);
    EXPECT_EQ(settings->displayScale, 1.0);
    EXPECT_EQ(settings->selectionHandleSize.factor, 0.0);
    bus->hudScaleChanged(2.0);
    EXPECT_EQ(settings->displayScale, 2.0);
    EXPECT_EQ(settings->create.penRadius.factor, 2.0);
}

TEST_F(InteractionControllerTest, RoutingOffersTheInterfacesOfTheModeClass) {
    InterfaceLogCapture log;
    controller->setInteractionMode(InteractionMode::MoveTool);
    // `get_as` gives null when the current mode is not of the class asked for, and a pointer when
    // it is that class or derives from it. That is how an action finds out whether the mode offers
    // it.
    EXPECT_EQ(Controller::get_as<ModeOf<Final::EyedropperInteraction>>(&controller->interaction), nullptr);
    EXPECT_NE(Controller::get_as<ModeOf<Base::NavigationInteraction>>(&controller->interaction), nullptr);
    Controller::log(&controller->interaction, "eyedropper");
    controller->setInteractionMode(InteractionMode::Pen);
    EXPECT_NE(Controller::get_as<ModeOf<Base::CreateInteraction>>(&controller->interaction), nullptr);
    EXPECT_NE(Controller::get_as<ModeOf<Final::PenInteraction>>(&controller->interaction), nullptr);
    EXPECT_EQ(Controller::get_as<ModeOf<Final::CreateShapeStarInteraction>>(&controller->interaction), nullptr);
    // Repeats the lookup and the log call through a const reference, so that the const forms are
    // covered too.
    const auto& constant = controller->interaction;
    EXPECT_NE(Controller::get_as<ModeOf<Base::TransformInteraction>>(&constant), nullptr);
    Controller::log(&constant, "createShapeStarInteractionBegin");
    const std::string text = log.text();
    EXPECT_NE(text.find(" - Action 'eyedropper' is not available for 'MoveTool' interaction mode.\n"), std::string::npos);
    EXPECT_NE(text.find(" - Action 'createShapeStarInteractionBegin' is not available for 'Pen' interaction mode.\n"),
              std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    struct Case {
        InteractionMode mode;
        const char* name;
    };
    // The names in the log differ from the enumerators for some modes, such as `CreateGuideLine`,
    // which logs as "CreateLineGuide". They cannot be derived from the enumerator's spelling.
    for (const Case& c : {Case{InteractionMode::CreateGuideLine, "CreateLineGuide"},
                          Case{InteractionMode::CreateIncludeHtml, "CreateHTMLInclude"},
                          Case{InteractionMode::CreateShapeText, "CreateTextShape"},
                          Case{InteractionMode::Eyedropper, "Eyedropper"}}) {
        EXPECT_EQ(modeLogName(c.mode), c.name);
    }
    // A value that is no enumerator gives an empty name rather than a failure.
    EXPECT_TRUE(modeLogName(static_cast<InteractionMode>(40)).empty());
}

} // namespace
