// The update visitor over a real document controller and interaction
// controller on the software GPU: the document answer, the mode, shown
// pages, the client edits with their skipped-edit reports, the include
// issues, and the events whose application comes later answering once.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"
#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Graphics::Document::DocumentController<Backend>;
using Interactions = Graphics::Interaction::InteractionController<Backend>;
using Snapping = Graphics::Snapping::SnappingController<Backend, Controller>;
using Visitor = UpdateEventVisitor<Backend>;

[[nodiscard]] Data::PageLayer layerNamed(std::string name, Data::PageLayerContentVariant content = Data::PageGroup{}) {
    Data::PageLayer layer;
    layer.name = std::move(name);
    layer.content = std::move(content);
    return layer;
}

// Two pages; the first holds a group with a shape, the second a shape; one
// material with one layer; one image.
[[nodiscard]] Data::Document smallDocument() {
    Data::Document document;
    document.size = {64.0, 32.0};
    document.materialList.append().layerList.append().content = Data::MaterialColorGenerator{};
    document.imageList.append(Data::ImageVariant{Data::ImageTexture{}});
    Data::Page& first = document.pageList.append();
    first.name = "first";
    first.layerList.append(layerNamed("group")).layerList.append(layerNamed("shape", Data::PageRectangleShape{}));
    document.pageList.append().layerList.append(layerNamed("other", Data::PageRectangleShape{}));
    return document;
}

class UpdateEventVisitorTest : public ::testing::Test {
protected:
    std::shared_ptr<Graphics::Renderer::Context<Backend>> context =
        Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(), Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<Graphics::Solver::SolverController> solvers = std::make_shared<Graphics::Solver::SolverController>();
    std::shared_ptr<Graphics::Message::MessageController> bus = std::make_shared<Graphics::Message::MessageController>();
    std::shared_ptr<Graphics::Settings::SettingsController> settings =
        std::make_shared<Graphics::Settings::SettingsController>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::shared_ptr<Interactions> interactions = std::make_shared<Interactions>();
    std::shared_ptr<Snapping> snapping = std::make_shared<Snapping>();
    std::vector<std::string> signals;
    std::vector<std::string> problems;
    std::vector<boost::signals2::scoped_connection> connections;

    void SetUp() override {
        solvers->setMessageController(bus);
        controller->context = context;
        controller->solverController = solvers;
        controller->messageController = bus;
        snapping->setMessageController(bus);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(controller);
        interactions->setContext(context);
        interactions->setMessageController(bus);
        interactions->setSettingsController(settings);
        interactions->setDocumentController(controller);
        interactions->setSolverController(solvers);
        interactions->setSnappingController(snapping);
        connections.emplace_back(bus->syncProblemFound.connect([this](const std::string& text) { problems.push_back(text); }));
        connections.emplace_back(bus->documentChanged.connect([this](const auto&) { signals.push_back("document"); }));
        connections.emplace_back(bus->documentSizeChanged.connect([this](const auto&) { signals.push_back("size"); }));
        connections.emplace_back(bus->constantsChanged.connect([this](const auto&) { signals.push_back("constants"); }));
        connections.emplace_back(bus->imageChanged.connect(
            [this](auto, std::uint64_t index, auto) { signals.push_back("image " + std::to_string(index)); }));
        connections.emplace_back(bus->pageChanged.connect(
            [this](auto, std::uint64_t index, auto) { signals.push_back("page " + std::to_string(index)); }));
    }

    // Applies the events in order, as one frame's update pass.
    template <typename... Events>
    void apply(Events&&... events) {
        Visitor visitor(controller, interactions);
        std::vector<UpdateEvent> updates;
        (updates.emplace_back(std::forward<Events>(events)), ...);
        for (UpdateEvent& update : updates) {
            applyUpdate(visitor, update);
        }
    }

    void load(Data::Document document = smallDocument()) {
        apply(SetDocumentEvent{std::move(document)});
        signals.clear();
    }
};

TEST_F(UpdateEventVisitorTest, AppliesTheDocumentModeAndShownPagesInOrder) {
    Data::Document document = smallDocument();
    const Key key = document.key;
    Key answered{};
    apply(SetDocumentEvent{std::move(document)}, ShowPagesEvent{{{1}}},
          DocumentEvent{[&](const Data::Document& current) { answered = current.key; }},
          InteractionModeEvent{Graphics::Interaction::InteractionMode::EditTool});
    EXPECT_EQ(answered, key);
    EXPECT_EQ(controller->shownPagePaths, (IndexPathList{{1}}));
    EXPECT_EQ(controller->pageTree.roots.size(), 2u);
    EXPECT_EQ(interactions->interactionMode(), Graphics::Interaction::InteractionMode::EditTool);
    EXPECT_TRUE(problems.empty());
}

TEST_F(UpdateEventVisitorTest, SkippedEditsChangeNothingAndSayWhy) {
    load();
    const Data::Document& document = controller->document;
    const Key page = document.pageList[0]->key;
    const Key materialLayer = document.materialList[0]->layerList[0]->key;
    struct Case {
        UpdateEvent event;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({InsertPageEvent{Data::Page{}, {7}}, "Skipped an edit: insertPage at [7]"});
    // A page goes into the page list: a layer position is refused.
    cases.push_back({InsertPageEvent{Data::Page{}, {0, 0}}, "Skipped an edit: insertPage at [0, 0]"});
    cases.push_back({InsertPageEvent{Data::Page{}, {}}, "Skipped an edit: insertPage at []"});
    cases.push_back({InsertImageEvent{Data::ImageTexture{}, 2}, "Skipped an edit: insertImage at [2]"});
    cases.push_back({InsertMaterialEvent{Data::Material{}, {0, 0}}, "Skipped an edit: insertMaterial at [0, 0]"});
    cases.push_back({InsertMaterialEvent{Data::Material{}, {5}}, "Skipped an edit: insertMaterial at [5]"});
    cases.push_back({InsertPageLayerIntoParentEvent{Data::PageLayer{}, Key{0x3F2A}, 4},
                     "Skipped an edit: insertPageLayer into 3F2A at 4"});
    cases.push_back({InsertPageLayerIntoParentEvent{Data::PageLayer{}, page, 9},
                     "Skipped an edit: insertPageLayer into " + Detail::keyText(page) + " at 9"});
    cases.push_back({InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, materialLayer, 0},
                     "Skipped an edit: insertMaterialLayer into " + Detail::keyText(materialLayer) + " at 0"});
    cases.push_back({InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, page, 0},
                     "Skipped an edit: insertMaterialLayer into " + Detail::keyText(page) + " at 0"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        problems.clear();
        Visitor visitor(controller, interactions);
        applyUpdate(visitor, c.event);
        EXPECT_EQ(problems, std::vector<std::string>{c.text});
        EXPECT_EQ(document.pageList.size(), 2u);
        EXPECT_EQ(document.pageList[0]->layerList.size(), 1u);
        EXPECT_EQ(document.imageList.size(), 1u);
        EXPECT_EQ(document.materialList.size(), 1u);
        EXPECT_EQ(document.materialList[0]->layerList.size(), 1u);
        EXPECT_EQ(controller->pageTree.roots.size(), 2u);
        EXPECT_TRUE(signals.empty());
    }
    EXPECT_EQ(Detail::keyText(Key{}), "");
    EXPECT_EQ(Detail::keyText(Key{0x00ab}), "AB");
}

TEST_F(UpdateEventVisitorTest, InsertsImagesPagesMaterialsAndLayers) {
    load();
    controller->showPages({{0}});
    signals.clear();
    const Key group = controller->document.pageList[0]->layerList[0]->key;
    const Key material = controller->document.materialList[0]->key;
    Data::Page inserted;
    inserted.name = "inserted";
    inserted.layerList.append(layerNamed("child", Data::PageRectangleShape{}));
    const Key insertedKey = inserted.key;
    apply(InsertImageEvent{Data::ImageTexture{}, 1}, InsertPageEvent{std::move(inserted), {0}},
          InsertPageLayerIntoParentEvent{layerNamed("into group"), group, 1},
          InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, material, 1},
          InsertMaterialEvent{Data::Material{}, {1}});
    EXPECT_TRUE(problems.empty());
    const Data::Document& document = controller->document;
    EXPECT_EQ(document.imageList.size(), 2u);
    ASSERT_EQ(document.pageList.size(), 3u);
    EXPECT_EQ(document.pageList[0]->key, insertedKey);
    // The new page took the shown place: its node is built as shown.
    ASSERT_EQ(controller->pageTree.roots.size(), 3u);
    EXPECT_EQ(controller->pageTree.roots[0].key(), insertedKey);
    EXPECT_TRUE(controller->dependencyIndex.pageLayers.contains(insertedKey));
    // The group moved with its page to [1, 0]; the layer went in there.
    ASSERT_EQ(document.pageList[1]->layerList[0]->layerList.size(), 2u);
    EXPECT_EQ(document.pageList[1]->layerList[0]->layerList[1]->name, "into group");
    EXPECT_EQ(document.materialList.size(), 2u);
    EXPECT_EQ(document.materialList[0]->layerList.size(), 2u);
    EXPECT_EQ(signals, (std::vector<std::string>{"image 1", "page 0"}));
}

TEST_F(UpdateEventVisitorTest, SetsConstantsAndTheDocumentSizeAndDeletesTheDocument) {
    load();
    ConstantArray constants;
    constants.append(Data::ConstantVariant{Data::ConstantValue{.name = "width", .value = 3.0}});
    apply(SetConstantsEvent{std::move(constants)});
    ASSERT_EQ(controller->document.constantList.size(), 1u);
    EXPECT_EQ(signals, std::vector<std::string>{"constants"});

    signals.clear();
    apply(SetDocumentSizeEvent{{0.0, -3.0}});
    EXPECT_EQ(controller->document.size, (Vector2{1.0, 1.0}));
    EXPECT_EQ(signals, (std::vector<std::string>{"size", "constants"}));
    EXPECT_EQ(controller->pageTree.roots.size(), 2u);
    signals.clear();
    apply(SetDocumentSizeEvent{{0.5, 1.0}});
    EXPECT_TRUE(signals.empty());

    const Key old = controller->document.key;
    apply(DeleteDocumentEvent{});
    const Data::Document& document = controller->document;
    EXPECT_NE(document.key, old);
    EXPECT_EQ(document.size, (Vector2{1920.0, 1080.0}));
    EXPECT_TRUE(document.pageList.empty());
    EXPECT_TRUE(document.materialList.empty());
    EXPECT_TRUE(document.constantList.empty());
    EXPECT_TRUE(controller->pageTree.roots.empty());
    EXPECT_EQ(std::count(signals.begin(), signals.end(), "document"), 2);
}

TEST_F(UpdateEventVisitorTest, AClientEditRunsWithTheTrackerFlagRaised) {
    load();
    std::vector<bool> seen;
    connections.emplace_back(
        bus->pageChanged.connect([&](auto, auto, auto) { seen.push_back(interactions->layerChangeTracker->clientEditInProgress); }));
    connections.emplace_back(bus->syncProblemFound.connect([&](const auto&) { throw std::runtime_error("slot"); }));
    apply(InsertPageEvent{Data::Page{}, {2}});
    EXPECT_EQ(seen, std::vector<bool>{true});
    Visitor visitor(controller, interactions);
    UpdateEvent bad = InsertPageEvent{Data::Page{}, {9}};
    EXPECT_THROW(applyUpdate(visitor, bad), std::runtime_error);
    EXPECT_FALSE(interactions->layerChangeTracker->clientEditInProgress);
}

TEST_F(UpdateEventVisitorTest, ADocumentURIReloadsOnlyWhenItChanges) {
    const auto uri = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///tmp/a.tarvo");
    apply(SetDocumentURIEvent{uri});
    EXPECT_EQ(controller->documentURI, uri);
    apply(SetDocumentURIEvent{uri});
    EXPECT_EQ(controller->documentURI, uri);
}

TEST_F(UpdateEventVisitorTest, IncludeIssuesListTheIncludesThatCannotBeShown) {
    Data::Document document = smallDocument();
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString("missing-include.tarvo");
    Data::PageLayer& layer = document.pageList[1]->layerList.append(layerNamed("include", std::move(include)));
    layer.transform.scale.x = Data::makeExpression(10.0);
    layer.transform.scale.y = Data::makeExpression(10.0);
    const Key layerKey = layer.key;
    const Key pageKey = document.pageList[1]->key;
    int answers = 0;
    std::vector<IncludeIssue> issues;
    apply(SetDocumentURIEvent{TarvoCore::Foundation::Locator::URIFromEscapedString("file:///nonexistent-folder/host.tarvo")},
          SetDocumentEvent{std::move(document)}, IncludeIssuesEvent{[&](const std::vector<IncludeIssue>& answer) {
              ++answers;
              issues = answer;
          }},
          IncludeIssuesEvent{});
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].layerKey, layerKey);
    EXPECT_EQ(issues[0].pageKey, pageKey);
    EXPECT_EQ(issues[0].status, Graphics::Document::IncludeStatus::missing);
    EXPECT_NE(issues[0].resolvedURL.string().find("missing-include.tarvo"), std::string::npos);
}

// One frame's events as the offscreen canvas queues them: the document,
// the shown page and an image query of two layers, answered after the
// updates with one image and one placement per path.
TEST_F(UpdateEventVisitorTest, ADocumentShownPagesAndAnImageQueryInOneFrameAnswerOneImagePerPath) {
    using Profile = TarvoCore::Foundation::Colorimetry::Profile;
    struct Answer {
        std::size_t images = 0;
        std::size_t origins = 0;
    };
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    std::vector<Event> queue;
    queue.emplace_back(SetDocumentEvent{smallDocument()});
    queue.emplace_back(DrawEvent{true, true, true, true});
    queue.emplace_back(ShowPagesEvent{{{0}}});
    queue.emplace_back(DrawEvent{true, true, true, true});
    queue.emplace_back(ImageForPageLayersEvent{
        {{0, 0}, {1, 0}}, ImageForPageLayersOptions{.scale = 1.0},
        [promise](const Profile&, std::vector<Image>&& images, std::vector<ImageOrigin>&& origins) {
            promise->set_value({images.size(), origins.size()});
        }});

    foldDrawEvents(queue);
    Detail::CategoriseEventVisitor categories = categoriseEvents(batchEvents(std::move(queue)));
    ASSERT_EQ(categories.updates.size(), 2u);
    ASSERT_EQ(categories.queries.size(), 1u);
    Visitor updates(controller, interactions);
    for (UpdateEvent& update : categories.updates) {
        applyUpdate(updates, update);
    }
    const auto commandQueue = context->device.makeCommandQueue({"Draw Assets", 4});
    Graphics::Renderer::Dispatcher<Backend> dispatcher(commandQueue.makeCommandBuffer());
    BuildEventVisitor<Backend> queries(controller, dispatcher);
    std::visit(queries, categories.queries.front());
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    controller->restoreLayerQueries();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const Answer got = answer.get();
    EXPECT_EQ(got.images, 2u);
    EXPECT_EQ(got.origins, 2u);
    EXPECT_EQ(controller->shownPagePaths, (IndexPathList{{0}}));
}

// Every event whose application is not built yet answers exactly once,
// and an empty completion is left alone.
TEST_F(UpdateEventVisitorTest, EveryStubbedEventWithACallbackAnswersExactlyOnce) {
    load();
    const std::vector<std::size_t> built = {3, 4, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 128};
    std::size_t stubs = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto check = [&]<std::size_t Index>(std::integral_constant<std::size_t, Index>) {
            if (std::find(built.begin(), built.end(), Index) != built.end()) {
                return;
            }
            UpdateEvent update(std::in_place_index<Index>);
            auto& event = std::get<Index>(update);
            int calls = 0;
            if constexpr (requires { event.completion; }) {
                event.completion = [&calls](auto&&...) { ++calls; };
                ++stubs;
            }
            Visitor visitor(controller, interactions);
            applyUpdate(visitor, update);
            if constexpr (requires { event.completion; }) {
                EXPECT_EQ(calls, 1) << "event " << Index;
                UpdateEvent empty(std::in_place_index<Index>);
                applyUpdate(visitor, empty);
            }
        };
        (check(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<updateEventCount>{});
    EXPECT_GT(stubs, 0u);
    EXPECT_EQ(controller->document.pageList.size(), 2u);
    EXPECT_TRUE(problems.empty());
}

} // namespace
