#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Locator::IndexPathList;
using TarvoCore::Graphics::Interaction::InteractionMode;

struct ControllerFixture : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};
};

// The error log's entries while the capture lives.
class ErrorCapture {
public:
    ErrorCapture() { Debug::Error.redirect(&stream).get(); }
    ~ErrorCapture() { Debug::Error.redirect(nullptr).get(); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    [[nodiscard]] std::string text() {
        Debug::Error.barrier().get();
        return stream.str();
    }

private:
    std::ostringstream stream;
};

[[nodiscard]] std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(ControllerFixture, ANewControllerQueuesOneFullDrawAndReportsFrameZero) {
    ASSERT_EQ(controller.events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<Events::DrawEvent>(controller.events[0]));
    EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[0]), (Events::DrawEvent{true, true, true, true}));
    EXPECT_EQ(controller.queue.label(), "TarvoCore::Graphics::CanvasController");
    EXPECT_EQ(controller.queue.maximumCommandBufferCount(), 16u);
    const Canvas::FrameStatistics statistics = controller.frameStatistics();
    EXPECT_EQ(statistics.frameNumber, 0u);
    EXPECT_EQ(statistics.resolutionScale, 1.0);
    EXPECT_EQ(statistics.rasterScale, 1.0);
    EXPECT_EQ(controller.interactionMode(), InteractionMode::ViewSinglePage);
    // The wiring: the controllers reach each other weakly.
    EXPECT_EQ(controller.document->messageController.lock(), controller.messages);
    EXPECT_EQ(controller.view->documentController.lock(), controller.document);
    EXPECT_EQ(controller.interaction->snappingController.lock(), controller.snapping);
}

TEST_F(ControllerFixture, EachRequestQueuesItsEventAndItsDrawRequest) {
    const Events::DrawEvent all{true, true, true, true};
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        bool draws;
    } requests[] = {
        {"document", [](Controller& c) { c.requestDocument([](const Data::Document&) {}); }, 3, false},
        {"setInteractionMode", [](Controller& c) { c.setInteractionMode(InteractionMode::EditTool); }, 4, true},
        {"showPages", [](Controller& c) { c.showPages({{0}}); }, 105, true},
        {"setDocument", [](Controller& c) { c.setDocument(Data::Document{}); }, 110, true},
        {"setDocumentURI", [](Controller& c) { c.setDocumentURI(TarvoCore::Foundation::Locator::URI{}); }, 111, true},
        {"deleteDocument", [](Controller& c) { c.deleteDocument(); }, 113, true},
        {"deletePagesWithKeys", [](Controller& c) { c.deletePagesWithKeys({}); }, 124, true},
        {"deletePageLayersWithKeys", [](Controller& c) { c.deletePageLayersWithKeys({Key{1}}); }, 125, true},
        {"includeIssues", [](Controller& c) { c.includeIssues({}); }, 128, false},
        {"colorForPageLayersAt", [](Controller& c) { c.colorForPageLayersAt({}, {}, {}); }, 136, false},
        {"imageForPageLayersAt", [](Controller& c) { c.imageForPageLayersAt({{0, 0}}, {}, {}); }, 137, false},
        {"placedImageForPageLayersAt", [](Controller& c) { c.placedImageForPageLayersAt({}, {}, {}); }, 137, false},
        {"imageForPageLayersWithKeys", [](Controller& c) { c.imageForPageLayersWithKeys({}, {}, {}); }, 141, false},
    };
    for (const auto& r : requests) {
        controller.events.clear();
        r.call(controller);
        ASSERT_EQ(controller.events.size(), r.draws ? 2u : 1u) << r.name;
        EXPECT_EQ(controller.events[0].index(), r.eventIndex) << r.name;
        if (r.draws) {
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), all) << r.name;
        }
    }
}

TEST_F(ControllerFixture, AFrameAppliesTheUpdatesInOrderAndCountsItself) {
    controller.setHeadless(true);
    Data::Document first;
    first.size = {8.0, 8.0};
    const Key firstKey = first.key;
    Data::Document second;
    const Key secondKey = second.key;
    std::vector<Key> seen;
    controller.setDocument(std::move(first));
    controller.requestDocument([&](const Data::Document& document) { seen.push_back(document.key); });
    controller.setDocument(std::move(second));
    controller.requestDocument([&](const Data::Document& document) { seen.push_back(document.key); });
    controller.setInteractionMode(InteractionMode::EditTool);
    EXPECT_EQ(controller.interactionMode(), InteractionMode::ViewSinglePage);  // only the frame switches

    controller.draw();
    EXPECT_EQ(seen, (std::vector<Key>{firstKey, secondKey}));
    EXPECT_EQ(controller.interactionMode(), InteractionMode::EditTool);
    EXPECT_EQ(controller.frameNumber(), 1u);
    EXPECT_TRUE(controller.events.empty());  // a headless frame drops its draw request

    controller.flush();  // nothing queued: no frame
    EXPECT_EQ(controller.frameNumber(), 1u);
    controller.draw();  // an empty frame still counts
    EXPECT_EQ(controller.frameNumber(), 2u);
}

TEST_F(ControllerFixture, AnUpdateThatThrowsIsSkippedAndTheFrameGoesOn) {
    ErrorCapture errors;
    controller.setHeadless(true);
    bool thrown = false;
    controller.hooks.applyingUpdate = [&](const Events::UpdateEvent& update) {
        if (!thrown && std::holds_alternative<Events::ShowPagesEvent>(update)) {
            thrown = true;
            throw std::runtime_error("boom");
        }
    };
    Data::Document document;
    const Key key = document.key;
    int answers = 0;
    Key seen{};
    controller.showPages({{0}});
    controller.setDocument(std::move(document));
    controller.requestDocument([&](const Data::Document& current) {
        ++answers;
        seen = current.key;
    });
    // The image answer comes from a worker once the query's buffer is done.
    auto images = std::make_shared<std::promise<std::size_t>>();
    auto imagesAnswered = images->get_future();
    controller.placedImageForPageLayersAt({{0, 0}}, {}, [images](const auto&, auto&& answered, auto&&) {
        images->set_value(answered.size());
    });
    controller.draw();
    EXPECT_EQ(seen, key);
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(imagesAnswered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_LE(imagesAnswered.get(), 1u);
    const std::string text = errors.text();
    EXPECT_EQ(count(text, "Skipped a canvas event, because it threw: boom"), 1u) << text;
}

TEST_F(ControllerFixture, AFrameThatAbortsAnswersEveryCallbackItTook) {
    controller.setHeadless(true);
    controller.hooks.frameStarted = [] {};
    int documentAnswers = 0;
    int queryAnswers = 0;
    // The update hook throws something that is no standard exception: it
    // leaves the frame, which still answers what it took.
    controller.hooks.applyingUpdate = [](const Events::UpdateEvent&) { throw 7; };
    controller.requestDocument([&](const Data::Document&) { ++documentAnswers; });
    controller.placedImageForPageLayersAt({{0, 0}}, {}, [&](const auto&, auto&&, auto&&) { ++queryAnswers; });
    EXPECT_THROW(controller.draw(), int);
    EXPECT_EQ(documentAnswers, 1);
    EXPECT_EQ(queryAnswers, 1);
}

} // namespace

// Without a render context no node is built: a by-key material query
// still answers one entry per key the document has, each blank, and the
// keys the document lacks are dropped.
TEST(CanvasControllerTest, ByKeyMaterialQueriesAnswerAnEntryPerKeyFoundAlsoWithoutNodes) {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, nullptr};
    controller.setHeadless(true);
    Data::Document document;
    Data::Material& material = document.materialList.append();
    const Key materialKey = material.key;
    const Key layerKey = material.layerList.append().key;
    controller.setDocument(std::move(document));
    using Image = Events::Image;
    auto gradients = std::make_shared<std::promise<std::pair<std::vector<Key>, std::vector<Image>>>>();
    auto gradientsAnswered = gradients->get_future();
    controller.gradientForMaterialLayersWithKeys(
        {layerKey, Key{0x5eed}, materialKey}, {.size = {3.0, 2.0}},
        [gradients](const std::vector<Key>& keys, const auto&, std::vector<Image>&& images) {
            gradients->set_value({keys, std::move(images)});
        });
    auto colors = std::make_shared<std::promise<std::pair<std::vector<Key>, std::vector<Data::Color>>>>();
    auto colorsAnswered = colors->get_future();
    controller.colorForMaterialLayersWithKeys({materialKey}, {},
                                              [colors](const std::vector<Key>& keys, std::vector<Data::Color>&& found) {
                                                  colors->set_value({keys, std::move(found)});
                                              });
    controller.flush();
    ASSERT_EQ(gradientsAnswered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [keys, images] = gradientsAnswered.get();
    EXPECT_EQ(keys, (std::vector<Key>{layerKey, materialKey}));
    ASSERT_EQ(images.size(), 2u);
    for (const Image& image : images) {
        EXPECT_EQ(image.size()[0], 3);
        EXPECT_EQ(image.size()[1], 2);
    }
    ASSERT_EQ(colorsAnswered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [colorKeys, found] = colorsAnswered.get();
    EXPECT_EQ(colorKeys, std::vector<Key>{materialKey});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].components[3], 0.0);
}

TEST_F(ControllerFixture, SelectionAndIncludeRequestsQueueTheirEventAndTheirDrawFlags) {
    const Events::DrawEvent all{true, true, true, true};
    const Events::DrawEvent hud{false, false, true, true};
    const TarvoCore::Foundation::Locator::URI uri = TarvoCore::Foundation::Locator::URIFromEscapedString("a.tarvo");
    const struct {
        const char* name;
        std::function<void(Controller&)> call;
        std::size_t eventIndex;
        std::optional<Events::DrawEvent> draw;
    } requests[] = {
        {"showSelectionHandles", [](Controller& c) { c.showSelectionHandles(true, false, true, false, 0.5); }, 10, hud},
        {"select", [](Controller& c) { c.select({Key{1}}); }, 13, hud},
        {"deselect", [](Controller& c) { c.deselect(); }, 14, hud},
        {"setSelectedMaterialLayerKeys", [](Controller& c) { c.setSelectedMaterialLayerKeys({Key{1}}); }, 24, hud},
        {"setSelectedGradientVertexKeys", [](Controller& c) { c.setSelectedGradientVertexKeys({}); }, 25, hud},
        {"includeInfo", [](Controller& c) { c.includeInfo(Key{1}, {}); }, 126, std::nullopt},
        {"checkInclude", [&](Controller& c) { c.checkInclude(uri, Key{1}, {}); }, 127, std::nullopt},
        {"includedURIs", [](Controller& c) { c.includedURIs({}); }, 129, std::nullopt},
        {"expressionOverrides", [](Controller& c) { c.expressionOverrides({}); }, 130, std::nullopt},
        {"reloadIncludedResource", [&](Controller& c) { c.reloadIncludedResource(uri); }, 131, all},
        {"reloadIncludedResources", [](Controller& c) { c.reloadIncludedResources(); }, 132, all},
    };
    for (const auto& r : requests) {
        controller.events.clear();
        r.call(controller);
        ASSERT_EQ(controller.events.size(), r.draw ? 2u : 1u) << r.name;
        EXPECT_EQ(controller.events[0].index(), r.eventIndex) << r.name;
        if (r.draw) {
            EXPECT_EQ(std::get<Events::DrawEvent>(controller.events[1]), *r.draw) << r.name;
        }
    }
    // The keys in the event are a copy.
    controller.events.clear();
    std::vector<Key> keys{Key{1}, Key{2}};
    controller.select(keys);
    keys.clear();
    EXPECT_EQ(std::get<Events::SelectEvent>(controller.events[0]).keys, (std::vector<Key>{Key{1}, Key{2}}));
}

TEST_F(ControllerFixture, CreationDefaultsAndAngleStepsActAtOnceAndQueueNothing) {
    namespace Settings = TarvoCore::Graphics::Settings;
    controller.events.clear();
    controller.setTransformRotateAngleStep(-0.5);
    controller.setTransformShearAngleStep(0.0);
    EXPECT_EQ(controller.transformRotateAngleStep(), -0.5);
    EXPECT_EQ(controller.transformShearAngleStep(), 0.0);
    controller.setCreateNames({{Settings::CreateName::Star, "Spike"}});
    const auto& names = controller.settings->create.createNames;
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(names.at(Settings::CreateName::Star), "Spike");
    EXPECT_EQ(names.at(Settings::CreateName::Polygon), "Polygon");
    controller.setCreateShapeDefaults({.rectangleCornerRadius = 2.0, .polygonPoints = 40, .starPoints = 2});
    EXPECT_EQ(controller.settings->create.createShapeDefaults.polygonPoints, 40);
    controller.setDefaultColorFormat("#RRGGBB");
    EXPECT_EQ(controller.settings->create.defaultColorFormat, "#RRGGBB");
    EXPECT_EQ(controller.defaultMaterialColors().size(), 12u);
    controller.setDefaultMaterialColors({});
    EXPECT_TRUE(controller.defaultMaterialColors().empty());
    EXPECT_EQ(controller.settings->create.pickMaterialColor().components[2], 1.0);
    const std::vector<Data::CDATA> texts = controller.defaultAttributedStrings();
    ASSERT_EQ(texts.size(), 4u);
    controller.setDefaultAttributedStrings({texts[2]});
    EXPECT_EQ(controller.defaultAttributedStrings(), std::vector<Data::CDATA>{texts[2]});
    EXPECT_TRUE(controller.events.empty());
}

// A strategy that selects what it is given, as the working modes' do.
class SelectingTracker final : public TarvoCore::Graphics::Interaction::Support::SelectionTracker<Backend> {
public:
    using Tracker = TarvoCore::Graphics::Interaction::Support::SelectionTracker<Backend>;
    using Response = TarvoCore::Graphics::Interaction::Support::SelectionInfoResponse;
    using Tracker::select;

    [[nodiscard]] std::unique_ptr<Tracker> clone() const override { return std::make_unique<SelectingTracker>(*this); }
    [[nodiscard]] IndexPathList deriveActionablePaths() const override { return state.selectedPaths; }
    [[nodiscard]] IndexPathList findIndexPaths(const Point&) const override { return {}; }
    [[nodiscard]] IndexPathList findIndexPaths(const Box&) const override { return {}; }
    [[nodiscard]] TarvoCore::Graphics::Interaction::Base::HoverInfoResponse hoverInfo(const Point&) override {
        return {};
    }
    [[nodiscard]] TarvoCore::Graphics::Interaction::Support::SelectionContextInfoResponse contextInfo(
        const Point&) const override {
        return {};
    }
    Response select(const Point&, bool) override { return {}; }
    void marqueeBegin(const Point&, bool) override {}
    Response marqueeSelect(const Point&, bool) override { return {}; }
    Response marqueeEnd() override { return {}; }
    [[nodiscard]] const TarvoCore::Graphics::Interaction::Support::SelectionGeometry* visibleHandleZones()
        const override {
        return nullptr;
    }
    [[nodiscard]] std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const override {
        return {};
    }
    [[nodiscard]] const TarvoCore::Graphics::Interaction::Support::HoverSprite* visibleHoverSprite() const override {
        return nullptr;
    }
    [[nodiscard]] const Marquee* visibleMarqueeRect() const override { return nullptr; }
};

TEST_F(ControllerFixture, TheNextFrameAppliesSelectionsHandlesAndGradientKeys) {
    controller.setHeadless(true);
    Data::Document document;
    document.size = {8.0, 8.0};
    Data::PageLayer layer;
    layer.content = Data::PageRectangleShape{};
    layer.transform.scale.x = Data::makeExpression(4.0);
    layer.transform.scale.y = Data::makeExpression(4.0);
    const Key shape = layer.key;
    document.pageList.append().layerList.append(std::move(layer));
    controller.setDocument(std::move(document));
    controller.showPages({{0}});
    controller.draw();
    auto tracker = std::make_shared<SelectingTracker>();
    tracker->documentController = controller.interaction->selectionTracker->documentController;
    tracker->bezierEditor = controller.interaction->selectionTracker->bezierEditor;
    controller.interaction->selectionTracker = tracker;
    controller.select({shape, Key{0x5eed}});
    controller.draw();
    EXPECT_EQ(tracker->state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(tracker->state.selectedKeys, std::vector<Key>{shape});

    controller.showSelectionHandles(false, true, true, false, 0.5);
    controller.draw();
    const auto& geometry = controller.interaction->selectionTracker->state.geometry;
    EXPECT_FALSE(geometry.isCornerHandlesEnabled);
    EXPECT_TRUE(geometry.isEdgeHandlesEnabled);
    EXPECT_TRUE(geometry.isShearHandlesEnabled);
    EXPECT_EQ(geometry.handleOpacity, 0.5);

    controller.deselect();
    controller.draw();
    EXPECT_TRUE(tracker->state.selectedKeys.empty());
    EXPECT_TRUE(tracker->state.selectedPaths.empty());

    auto& handles = controller.interaction->gradientHandles;
    controller.setSelectedMaterialLayerKeys({Key{1}});
    controller.setSelectedGradientVertexKeys({Key{7}, Key{8}});
    controller.setSelectedMaterialLayerKeys({Key{1}});  // the same list keeps the vertices
    controller.draw();
    EXPECT_EQ(handles.materialLayerKeys, std::vector<Key>{Key{1}});
    EXPECT_EQ(handles.selectedVertexKeys, (std::vector<Key>{Key{7}, Key{8}}));
    EXPECT_EQ(controller.interaction->announcedVertexKeys, (std::vector<Key>{Key{7}, Key{8}}));
    controller.setSelectedMaterialLayerKeys({Key{2}});
    controller.draw();
    EXPECT_EQ(handles.materialLayerKeys, std::vector<Key>{Key{2}});
    EXPECT_TRUE(handles.selectedVertexKeys.empty());
}

TEST_F(ControllerFixture, IncludeAnswersComeInTheUpdateStepOfTheNextFrame) {
    controller.setHeadless(true);
    std::vector<std::string> calls;
    controller.includeInfo(Key{0x5eed}, [&](const Events::IncludeInfo& info) {
        calls.push_back("info " + std::to_string(static_cast<int>(info.status)) + " " +
                        std::to_string(info.documentSize[0]));
    });
    controller.checkInclude({}, Key{}, [&](const Events::IncludeInfo& info) {
        calls.push_back("check " + std::to_string(static_cast<int>(info.status)));
    });
    controller.includedURIs([&](const std::vector<TarvoCore::Foundation::Locator::URI>& uris) {
        calls.push_back("uris " + std::to_string(uris.size()));
    });
    controller.expressionOverrides([&](const Events::ExpressionOverrides& overrides) {
        calls.push_back("overrides " + std::to_string(overrides.size()));
    });
    controller.reloadIncludedResource(TarvoCore::Foundation::Locator::URIFromEscapedString("nothing.png"));
    controller.reloadIncludedResources();
    EXPECT_TRUE(calls.empty());
    controller.draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"info 1 1.000000", "check 1", "uris 0", "overrides 0"}));
}
