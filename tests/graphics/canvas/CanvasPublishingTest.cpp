// What a frame publishes (the selection, the export areas of the
// selection), the plan switches, GPU workload captures and the client
// notifications of the canvas controller.

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "CanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Message = TarvoCore::Graphics::Message;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Locator::IndexPathList;
using Reason = Message::SelectionChangeReason;

// An 8 x 8 document: a vector group "Red" (0, 0) of build group B1,
// padded by 1 on the left, holding a 4 x 4 red rectangle at (2, 2) and an
// empty path shape.
constexpr const char* kFixture = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>8 8</size>
    <materialList>
      <material id="A1"><name>Red</name><layerList><layer id="A2">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>1 0 0 1</components></color>
          <noiseType>Uniform</noiseType>
        </content>
      </layer></layerList></material>
    </materialList>
    <buildGroupList><group id="B1"><name>Shots</name></group></buildGroupList>
    <pageList>
      <page id="C1"><name>Page</name>
        <layerList>
          <layer id="C2"><name>Red</name><building><buildGroupKey>B1</buildGroupKey></building>
            <clipping><type>Crop</type><padding><left>1</left></padding></clipping>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
            <layerList>
              <layer id="C3"><name>Red Shape</name>
                <transform><scale><x>4</x><y>4</y><z>1</z></scale><translate><x>2</x><y>2</y></translate></transform>
                <content xsi:type="Data.PageRectangleShape"/>
              </layer>
              <layer id="C4"><name>Path</name><content xsi:type="Data.PagePathShape"/></layer>
            </layerList>
          </layer>
        </layerList>
      </page>
    </pageList>
  </document>
</tarvo>
)";

[[nodiscard]] Data::Document fixture() {
    return TarvoTest::Graphics::documentFromText(kFixture);
}

struct PublishingFixture : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
    Key groupKey{};
    Key pathKey{};

    void SetUp() override {
        controller.setHeadless(true);
        Data::Document document = fixture();
        groupKey = document.pageList[0]->layerList[0]->key;
        pathKey = document.pageList[0]->layerList[0]->layerList[1]->key;
        controller.setDocument(std::move(document));
        controller.showPages({{0}});
        controller.draw();
    }

    auto& selection() { return controller.interaction->selectionTracker->state; }
};

TEST_F(PublishingFixture, ASelectionChangeIsPublishedOnceWithItsReason) {
    std::vector<std::pair<std::vector<Key>, Reason>> published;
    const auto connection = controller.connectSelectionChanged(
        [&](const std::vector<Key>& keys, Reason reason) { published.emplace_back(keys, reason); });

    selection().selectedKeys = {groupKey};
    selection().pendingChangeReason = Reason::Select;
    controller.draw();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].first, std::vector<Key>{groupKey});
    EXPECT_EQ(published[0].second, Reason::Select);
    EXPECT_FALSE(selection().pendingChangeReason);
    // The path shapes right below the selected layers.
    EXPECT_EQ(controller.document->selectedPathShapeKeys, (std::unordered_set<Key>{pathKey}));

    controller.draw();  // nothing pending
    selection().pendingChangeReason = Reason::Reselect;
    controller.draw();  // the same keys: nothing to publish
    EXPECT_EQ(published.size(), 1u);

    selection().pendingChangeReason = Reason::Setup;
    selection().forceSelectionReport = true;  // the changed mark publishes the same keys again
    controller.draw();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[1].second, Reason::Setup);
    EXPECT_FALSE(selection().forceSelectionReport);

    selection().forceSelectionReport = true;  // a mark without a reason is cleared unpublished
    controller.draw();
    EXPECT_EQ(published.size(), 2u);
    EXPECT_FALSE(selection().forceSelectionReport);

    selection().selectedKeys.clear();
    selection().pendingChangeReason = Reason::Select;
    controller.draw();
    ASSERT_EQ(published.size(), 3u);
    EXPECT_TRUE(published[2].first.empty());
    EXPECT_TRUE(controller.document->selectedPathShapeKeys.empty());
}

TEST_F(PublishingFixture, TheExportInspectorMeasuresTheSelectedHolders) {
    std::vector<std::vector<Message::MeasuredExportArea>> published;
    const auto connection = controller.connectExportAreasChanged(
        [&](const std::vector<Message::MeasuredExportArea>& areas) { published.push_back(areas); });
    controller.draw();  // the inspector is not shown: nothing to clear
    EXPECT_TRUE(published.empty());

    controller.view->activeInspector = 1;
    selection().selectedPaths = {{0, 0, 0}};  // the rectangle stands for its vector group
    controller.draw();
    ASSERT_EQ(published.size(), 1u);
    ASSERT_EQ(published[0].size(), 1u);
    EXPECT_EQ(published[0][0], (Message::MeasuredExportArea{groupKey, {1, 2}, {6, 6}}));
    ASSERT_EQ(controller.view->exportAreas.size(), 1u);
    EXPECT_EQ(controller.exportAreaHolders, (IndexPathList{{0, 0}}));
    EXPECT_EQ(controller.frameStatistics().assetsSubmitted, 0u);  // measured on a buffer of its own

    controller.draw();  // nothing changed, nothing applied
    EXPECT_EQ(published.size(), 1u);
    controller.deletePagesWithKeys({});  // any applied update measures again
    controller.draw();
    EXPECT_EQ(published.size(), 2u);

    controller.view->activeInspector = 0;
    controller.draw();
    ASSERT_EQ(published.size(), 3u);
    EXPECT_TRUE(published[2].empty());
    EXPECT_TRUE(controller.view->exportAreas.empty());
    EXPECT_TRUE(controller.exportAreaHolders.empty());
    controller.draw();
    EXPECT_EQ(published.size(), 3u);
}

TEST_F(PublishingFixture, PlanSwitchesQueueAFullDrawAndReplanOnChange) {
    const Events::DrawEvent all{true, true, true, true};
    const struct {
        const char* name;
        std::function<bool(const Controller&)> get;
        std::function<void(Controller&, bool)> set;
    } switches[] = {
        {"flattenLayers", &Controller::flattenLayers, &Controller::setFlattenLayers},
        {"forceCanvasCapture", &Controller::forceCanvasCapture, &Controller::setForceCanvasCapture},
        {"forceDistanceTransform", &Controller::forceDistanceTransform, &Controller::setForceDistanceTransform},
        {"forceRedraw", &Controller::forceRedraw, &Controller::setForceRedraw},
        {"debugGPU", &Controller::debugGPUEnabled, &Controller::setDebugGPU},
        {"cacheInstances", &Controller::cacheInstances, &Controller::setCacheInstances},
    };
    for (const auto& s : switches) {
        const bool before = s.get(controller);
        for (const bool value : {!before, !before}) {  // the second call changes nothing but still draws
            controller.events.clear();
            s.set(controller, value);
            EXPECT_EQ(s.get(controller), value) << s.name;
            ASSERT_EQ(controller.events.size(), 1u) << s.name;
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[0]), all) << s.name;
        }
    }
    EXPECT_EQ(controller.commandBufferErrorOptions, 1u);
    EXPECT_TRUE(controller.document->surfaceStore.entries.empty());
}

TEST_F(PublishingFixture, CachingInstancesIsTheNegationOfDrawingInPlace) {
    ASSERT_TRUE(controller.document->instancePool);
    EXPECT_TRUE(controller.cacheInstances());
    EXPECT_FALSE(controller.document->instancePool->drawInPlace);
    controller.setCacheInstances(false);
    EXPECT_FALSE(controller.cacheInstances());
    EXPECT_TRUE(controller.document->instancePool->drawInPlace);
    controller.setCacheInstances(true);
    EXPECT_TRUE(controller.cacheInstances());
    EXPECT_FALSE(controller.document->instancePool->drawInPlace);
}

TEST_F(PublishingFixture, ACaptureTakesTheNextPassOfItsKind) {
    controller.captureDrawAssetsWorkload();
    controller.captureDrawCanvasWorkload();
    ASSERT_TRUE(controller.assetsCapture);
    EXPECT_EQ(controller.assetsCapture.label(), "Draw Assets Capture Scope");
    EXPECT_EQ(controller.canvasCapture.label(), "Draw Canvas Capture Scope");
    EXPECT_TRUE(controller.events.empty());  // no event, no draw

    controller.draw();  // no queries: the capture waits
    EXPECT_TRUE(controller.assetsCapture);
    controller.colorForPageLayersAt({{0, 0}}, {}, {});
    controller.draw();
    EXPECT_FALSE(controller.assetsCapture);
    EXPECT_FALSE(Backend::CaptureManager::shared().isCapturing());
    EXPECT_TRUE(controller.canvasCapture);  // headless frames draw no canvas pass
}

TEST_F(PublishingFixture, NotificationsReachTheirCallbacksUntilDisconnected) {
    std::vector<std::string> heard;
    const auto sync = controller.connectSyncProblemFound([&](const std::string& text) { heard.push_back(text); });
    const auto bad = controller.connectBadPageLayersFound([&](const std::vector<Key>&) { heard.push_back("bad"); });
    const auto includes =
        controller.connectIncludesChanged([&](const std::vector<Key>& keys) { heard.push_back(std::to_string(keys.size())); });
    controller.events.clear();
    const auto updated = controller.connectCanvasUpdated([](auto, std::uint64_t) {});
    ASSERT_EQ(controller.events.size(), 1u);  // a first update soon after connecting
    EXPECT_TRUE(std::holds_alternative<Events::DrawEvent>(controller.events[0]));

    controller.messages->syncProblemFound("lost");
    controller.messages->includesChanged({Key{1}, Key{2}});
    sync.disconnect();
    controller.messages->syncProblemFound("unheard");
    EXPECT_EQ(heard, (std::vector<std::string>{"lost", "2"}));
    EXPECT_TRUE(bad.connected());
}

} // namespace
