/*
 * Checks the message bus: the numeric values of its enumerations, the way an emission reaches its
 * handlers, and that its signals can be connected, emitted and disconnected. Most tests connect
 * lambdas that write to local variables, emit once or twice, and then compare what was recorded.
 * Handlers have run by the time the emitting call returns, so the results are read straight after
 * it without waiting. The tests on disconnecting, connecting and throwing fix what happens when a
 * handler interferes with the emission that is calling it.
 */
#include "TarvoCore/data/MessageController.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
using Foundation::Hash::Key;
using Foundation::Locator::IndexPath;
using Graphics::Message::ChangeAction;
using Graphics::Message::MeasuredExportArea;
using Graphics::Message::MessageController;
using Graphics::Message::SelectionChangeReason;

TEST(MessageControllerTest, EnumerationsKeepTheirValues) {
    EXPECT_EQ(static_cast<std::uint32_t>(ChangeAction::Inserted), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(ChangeAction::Modified), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(ChangeAction::Deleted), 2u);
    // Each action has two spellings for one value, so code may use either in a comparison or a
    // switch, but not both as separate cases.
    EXPECT_EQ(ChangeAction::Insert, ChangeAction::Inserted);
    EXPECT_EQ(ChangeAction::Modify, ChangeAction::Modified);
    EXPECT_EQ(ChangeAction::Delete, ChangeAction::Deleted);
    EXPECT_EQ(static_cast<std::uint32_t>(SelectionChangeReason::Setup), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(SelectionChangeReason::Select), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(SelectionChangeReason::Reselect), 2u);
    // The reasons are ordered, so a comparison by less-than depends on Setup staying below
    // Reselect.
    EXPECT_LT(SelectionChangeReason::Setup, SelectionChangeReason::Reselect);
}

TEST(MessageControllerTest, HandlersRunInConnectionOrderWithThePayload) {
    MessageController bus;
    std::vector<std::string> calls;
    bus.pageLayerChanged.connect([&](Key key, const IndexPath& path, ChangeAction action) {
        calls.push_back("first " + std::to_string(key.value) + " " + std::to_string(path.size()) + " " +
                        std::to_string(static_cast<int>(action)));
    });
    bus.pageLayerChanged.connect([&](Key, const IndexPath&, ChangeAction) { calls.push_back("second"); });
    bus.pageLayerChanged.connect([&](Key, const IndexPath&, ChangeAction) { calls.push_back("third"); });
    bus.pageLayerChanged(Key{7}, IndexPath{0, 2, 1}, ChangeAction::Modified);
    // Key 7, a path of three indexes and Modified, whose value is 1, give the text "first 7 3 1".
    // The other two handlers ignore the payload and only mark their place in the order.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7 3 1", "second", "third"}));
}

TEST(MessageControllerTest, PayloadsPassByReference) {
    MessageController bus;
    const Data::Document document;
    const Data::Document* seen = nullptr;
    // Keeps the address and not the document, so the comparison below fails if the signal hands
    // over a copy anywhere on the way.
    bus.documentChanged.connect([&](const Data::Document& d) { seen = &d; });
    bus.documentChanged(document);
    EXPECT_EQ(seen, &document);

    const std::vector<MeasuredExportArea> areas{{.layerKey = Key{3}, .min = {{1, 2}}, .max = {{11, 22}}}};
    const std::vector<MeasuredExportArea>* seenAreas = nullptr;
    bus.exportAreasChanged.connect([&](const std::vector<MeasuredExportArea>& a) { seenAreas = &a; });
    bus.exportAreasChanged(areas);
    EXPECT_EQ(seenAreas, &areas);
}

TEST(MessageControllerTest, AHandlerDisconnectedByAnEarlierOneIsNotCalled) {
    MessageController bus;
    std::vector<int> calls;
    // Declared ahead of the handlers because the first one captures it by reference. It is
    // assigned at the third connect, before the emission, so the handler finds a live connection
    // to cut.
    boost::signals2::connection third;
    bus.hudScaleChanged.connect([&](double) {
        calls.push_back(1);
        third.disconnect();
    });
    bus.hudScaleChanged.connect([&](double) { calls.push_back(2); });
    third = bus.hudScaleChanged.connect([&](double) { calls.push_back(3); });
    bus.hudScaleChanged(2.0);
    // The third handler was still connected when the emission began, yet it is skipped: the
    // connection is looked at when its turn comes, not just at the start.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(MessageControllerTest, AHandlerConnectedDuringAnEmissionWaitsForTheNext) {
    MessageController bus;
    int late = 0;
    bool connected = false;
    bus.syncProblemFound.connect([&](const std::string&) {
        // Without this flag the second emission would connect another late handler, and the number
        // of handlers would grow with each emission.
        if (!connected) {
            connected = true;
            bus.syncProblemFound.connect([&](const std::string&) { ++late; });
        }
    });
    bus.syncProblemFound("first");
    // The late handler was added while "first" was being delivered, so it first runs for "second"
    // and the count goes from 0 to 1.
    EXPECT_EQ(late, 0);
    bus.syncProblemFound("second");
    EXPECT_EQ(late, 1);
}

TEST(MessageControllerTest, AThrowingHandlerEndsTheEmissionAndReachesTheEmitter) {
    MessageController bus;
    std::vector<int> calls;
    bus.includesChanged.connect([&](const std::vector<Key>&) { calls.push_back(1); });
    bus.includesChanged.connect([&](const std::vector<Key>&) -> void { throw std::runtime_error("handler failed"); });
    bus.includesChanged.connect([&](const std::vector<Key>&) { calls.push_back(3); });
    EXPECT_THROW(bus.includesChanged(std::vector<Key>{Key{1}}), std::runtime_error);
    // The first handler's work stands, and the third never runs: the exception passes through the
    // signal to the caller, and the emission is not resumed.
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(MessageControllerTest, EverySignalTakesHandlersAndAnEmissionWithoutThemDoesNothing) {
    MessageController bus;
    int calls = 0;
    // Takes any payload, so one lambda fits every signature below. The signal stores a copy of it,
    // but the copies hold a reference to the same counter.
    auto count = [&](auto&&...) { ++calls; };
    std::vector<boost::signals2::connection> connections;
    connections.push_back(bus.shownPagesChanged.connect(count));
    connections.push_back(bus.imageChanged.connect(count));
    connections.push_back(bus.materialChanged.connect(count));
    connections.push_back(bus.materialLayerChanged.connect(count));
    connections.push_back(bus.pageChanged.connect(count));
    connections.push_back(bus.pageLayerChanged.connect(count));
    connections.push_back(bus.constantsChanged.connect(count));
    connections.push_back(bus.documentChanged.connect(count));
    connections.push_back(bus.documentSizeChanged.connect(count));
    connections.push_back(bus.badMaterialLayersFound.connect(count));
    connections.push_back(bus.badPageLayersFound.connect(count));
    connections.push_back(bus.syncProblemFound.connect(count));
    connections.push_back(bus.includesChanged.connect(count));
    connections.push_back(bus.expressionOverridesChanged.connect(count));
    connections.push_back(bus.selectionChanged.connect(count));
    connections.push_back(bus.exportAreasChanged.connect(count));
    connections.push_back(bus.gradientSelectionChanged.connect(count));
    connections.push_back(bus.transformChanged.connect(count));
    connections.push_back(bus.deltaTransformChanged.connect(count));
    connections.push_back(bus.navigationChanged.connect(count));
    connections.push_back(bus.hudScaleChanged.connect(count));
    connections.push_back(bus.canvasUpdated.connect(count));
    // One connection for each signal connected above. A signal added to the bus needs a connect
    // line, an emission and a higher number here and in the two counts below.
    ASSERT_EQ(connections.size(), 22u);

    // Supplies the constant list and the size that two of the emissions below take from it.
    const Data::Document document;
    bus.shownPagesChanged(Foundation::Locator::IndexPathList{{0}});
    bus.imageChanged(Key{1}, 0, ChangeAction::Deleted);
    bus.materialChanged(Key{1}, 0, ChangeAction::Inserted);
    bus.materialLayerChanged(Key{1}, IndexPath{0, 0}, ChangeAction::Inserted);
    bus.pageChanged(Key{1}, 0, ChangeAction::Modified);
    bus.pageLayerChanged(Key{1}, IndexPath{0, 0}, ChangeAction::Deleted);
    bus.constantsChanged(document.constantList);
    bus.documentChanged(document);
    bus.documentSizeChanged(document.size);
    bus.badMaterialLayersFound({});
    bus.badPageLayersFound({});
    bus.syncProblemFound("sentence");
    bus.includesChanged({Key{2}});
    bus.expressionOverridesChanged({});
    bus.selectionChanged({Key{3}}, SelectionChangeReason::Select);
    bus.exportAreasChanged({});
    bus.gradientSelectionChanged({});
    bus.transformChanged(MessageController::Matrix4::identity());
    bus.deltaTransformChanged(MessageController::Matrix4::identity());
    bus.navigationChanged({{0.0, 0.0, 0.0}}, {{1.0, 1.0, 1.0}});
    bus.hudScaleChanged(2.0);
    bus.canvasUpdated(Foundation::GPU::Common::DeviceBackend::Metal, 42);
    // Each signal was emitted once and has one handler, so 22 calls mean that none was missed or
    // delivered twice.
    EXPECT_EQ(calls, 22);

    for (auto& connection : connections) {
        connection.disconnect();
        connection.disconnect(); // twice does nothing
    }
    // Two of the signals are emitted again with no handler left, and the counter stays at 22.
    bus.hudScaleChanged(1.0);
    bus.canvasUpdated(Foundation::GPU::Common::DeviceBackend::Metal, 42);
    EXPECT_EQ(calls, 22);
}

} // namespace
