// The client canvas's gradient handle group over a vector group whose
// material holds an axial gradient: selecting a vertex by a click, a drag
// whose steps answer detached copies of the layer and whose end answers the
// change array, the log lines, and the answers with no handles shown.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using TarvoTest::Canvas::First;

constexpr Key materialKey{0x6A01};
constexpr Key layerKey{0x6A02};
constexpr Key nearKey{0x6A03};
constexpr Key farKey{0x6A04};
constexpr Key groupKey{0x6A05};

// A vector group over a 200 x 100 rectangle; its material's axial gradient
// has vertices at 0.3 and 0.9 of its width.
[[nodiscard]] std::shared_ptr<TarvoCoreDataDocument> gradientDocument()
{
    auto document = std::make_shared<Data::Document>();
    document->size = {400.0, 400.0};
    Data::Material& material = document->materialList.append();
    material.key = materialKey;
    Data::MaterialGradientGenerator gradient;
    for (const auto& [key, x] : {std::pair{nearKey, 0.3}, std::pair{farKey, 0.9}}) {
        Data::GeometryVertex vertex;
        vertex.key = key;
        vertex.position.x = Data::makeExpression(x);
        gradient.vertexList.append(std::move(vertex));
    }
    Data::MaterialLayer& layer = material.layerList.append();
    layer.key = layerKey;
    layer.name = "ramp";
    layer.content = std::move(gradient);
    Data::PageLayer& group = document->pageList.append().layerList.append();
    group.key = groupKey;
    group.content = Data::PageVectorGroup{.materialKey = materialKey};
    Data::PageLayer& shape = group.layerList.append();
    shape.content = Data::PageRectangleShape{};
    shape.transform.scale.x = Data::makeExpression(200.0);
    shape.transform.scale.y = Data::makeExpression(100.0);
    return TarvoCoreDataDocument::initWithImpl(document);
}

struct Selected {
    NSInteger status = -1;
    std::vector<std::uint64_t> keys;
};

class TarvoCoreActionCanvasGradient : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = TarvoCoreActionCanvas::canvasWithDocument(
            gradientDocument(), TarvoCoreURL::fileURLWithPath("/tmp/gradient.tarvo", false), {400, 200}, 1.0, nullptr);
        canvas->setInteractionMode(7);
        canvas->setActiveInspector(TarvoCoreEnumActiveInspectorGradient);
        canvas->showPagesAt({IndexPath{0}});
        canvas->selectKeys(TarvoTest::Canvas::keys({groupKey.value}));
        canvas->setSelectedMaterialLayerKeys(TarvoTest::Canvas::keys({layerKey.value}));
        TarvoTest::Canvas::settle(canvas);
    }

    void TearDown() override { TarvoTest::Canvas::settle(canvas); }

    // The view point of a canvas point.
    [[nodiscard]] TarvoCoreDataVector viewPointOf(Point point)
    {
        TarvoCoreDataVector result{};
        TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
            const Point view = TarvoCore::Foundation::Math::Matrix::transformPoint(point, controller.view->viewMatrix);
            result = {view[0], view[1], 0.0};
        });
        return result;
    }

    [[nodiscard]] std::size_t hostCount()
    {
        std::size_t count = 0;
        TarvoTest::Canvas::onQueue(
            canvas, [&count](auto& controller) { count = controller.interaction->gradientHandles.hosts.size(); });
        return count;
    }

    [[nodiscard]] Selected selectAt(Point point, bool modify)
    {
        First<Selected> selected;
        canvas->gradientSelectAt(viewPointOf(point), modify,
                                 [callback = selected.callback()](NSInteger status, TarvoCoreArray<TarvoCoreDataKey> keys) {
                                     Selected answer{status, {}};
                                     for (const auto& key : keys) {
                                         answer.keys.push_back(key->impl().value);
                                     }
                                     callback(std::move(answer));
                                 });
        return selected.get();
    }

    [[nodiscard]] double documentPosition(std::size_t vertex)
    {
        double x = -1.0;
        TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
            const Data::MaterialLayer* layer = controller.document->document.materialLayerAt({0, 0});
            const auto& gradient = std::get<Data::MaterialGradientGenerator>(layer->content);
            x = std::get<Data::ExpressionValue>(gradient.vertexList[vertex]->position.x).value;
        });
        return x;
    }

    std::shared_ptr<TarvoCoreActionCanvas> canvas;
};

TEST_F(TarvoCoreActionCanvasGradient, AClickTogglesAVertexAndADragAnswersDetachedCopies)
{
    ASSERT_EQ(hostCount(), 1u);
    canvas->setSelectedGradientVertexKeys(TarvoTest::Canvas::keys({nearKey.value, farKey.value}));
    Selected selected = selectAt({60.0, 50.0}, true);
    EXPECT_EQ(selected.status, 1);
    EXPECT_EQ(selected.keys, std::vector<std::uint64_t>{farKey.value});
    selected = selectAt({180.0, 50.0}, false);
    EXPECT_EQ(selected.status, 10);
    EXPECT_EQ(selected.keys, std::vector<std::uint64_t>{farKey.value});

    canvas->gradientInteractionBeginAt(viewPointOf({180.0, 50.0}));
    First<std::shared_ptr<TarvoCoreDataMaterialLayer>> stepped;
    canvas->gradientInteractionTranslateAt(viewPointOf({190.0, 50.0}), stepped.callback());
    const std::shared_ptr<TarvoCoreDataMaterialLayer> layer = stepped.get();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), TarvoCoreString("ramp"));
    EXPECT_NEAR(documentPosition(1), 0.95, 1e-12);
    // The copy is the client's own: its changes do not reach the document.
    layer->setName(std::string("renamed"));
    First<std::shared_ptr<TarvoCoreDataMaterialLayer>> again;
    canvas->gradientInteractionTranslateAt(viewPointOf({190.0, 50.0}), again.callback());
    const std::shared_ptr<TarvoCoreDataMaterialLayer> second = again.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, layer);
    EXPECT_EQ(second->name(), TarvoCoreString("ramp"));
    canvas->gradientInteractionTranslateAt(viewPointOf({185.0, 50.0}));

    First<std::size_t> ended;
    canvas->gradientInteractionEndWithCompletion(
        [callback = ended.callback()](TarvoCoreArray<TarvoCoreObject> changes) { callback(changes.size()); });
    EXPECT_EQ(ended.get(), 1u);
    EXPECT_NEAR(documentPosition(1), 0.925, 1e-12);
    EXPECT_EQ(documentPosition(0), 0.3);
}

TEST_F(TarvoCoreActionCanvasGradient, WithoutHandlesTheAnswersAreEmpty)
{
    canvas->setActiveInspector(TarvoCoreEnumActiveInspectorNone);
    TarvoTest::Canvas::settle(canvas);
    EXPECT_EQ(hostCount(), 0u);
    const Selected selected = selectAt({60.0, 50.0}, false);
    EXPECT_EQ(selected.status, 0);
    EXPECT_TRUE(selected.keys.empty());
    canvas->gradientInteractionBeginAt(viewPointOf({60.0, 50.0}));
    First<bool> stepped;
    canvas->gradientInteractionTranslateAt(
        viewPointOf({70.0, 50.0}),
        [callback = stepped.callback()](std::shared_ptr<TarvoCoreDataMaterialLayer> layer) { callback(layer == nullptr); });
    EXPECT_TRUE(stepped.get());
    First<std::size_t> ended;
    canvas->gradientInteractionEndWithCompletion(
        [callback = ended.callback()](TarvoCoreArray<TarvoCoreObject> changes) { callback(changes.size()); });
    EXPECT_EQ(ended.get(), 0u);
}

TEST_F(TarvoCoreActionCanvasGradient, TheLogLinesAndTheRequiredCallbacks)
{
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] {
        canvas->setSelectedMaterialLayerKeys(TarvoTest::Canvas::keys({layerKey.value, 7}));
        canvas->setSelectedGradientVertexKeys(TarvoTest::Canvas::keys({nearKey.value}));
        canvas->gradientSelectAt({1, 2, 0}, true, [](NSInteger, TarvoCoreArray<TarvoCoreDataKey>) {});
        canvas->gradientInteractionBeginAt({1, 2, 0});
        canvas->gradientInteractionTranslateAt({3, 4, 0});
        canvas->gradientInteractionEndWithCompletion([](TarvoCoreArray<TarvoCoreObject>) {});
        EXPECT_THROW(canvas->gradientSelectAt({1, 2, 0}, false, {}), std::invalid_argument);
        EXPECT_THROW(canvas->gradientInteractionTranslateAt({1, 2, 0}, {}), std::invalid_argument);
        EXPECT_THROW(canvas->gradientInteractionEndWithCompletion({}), std::invalid_argument);
    });
    EXPECT_NE(log.find(" setSelectedMaterialLayerKeys keys.size()=2\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" setSelectedGradientVertexKeys keys.size()=1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" gradientSelect location="), std::string::npos) << log;
    EXPECT_NE(log.find(" modifySelection=true\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" gradientInteractionBegin\n\tlocation="), std::string::npos) << log;
    EXPECT_NE(log.find(" gradientInteractionTranslate\n\tlocation="), std::string::npos) << log;
    EXPECT_NE(log.find(" gradientInteractionEnd\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("modifySelection=false"), std::string::npos) << log;
}

} // namespace
