// The update visitor over a real document controller and interaction
// controller on the software GPU: the document answer, the mode, shown
// pages, the document's URI, the include issues, one frame's updates with a
// layer query, and the tree dumps. The client edits are in
// UpdateEventVisitorEditTest, the events whose application comes later in
// UpdateEventVisitorStubTest.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/canvas/events/BuildEventVisitor.hpp"
#include "TarvoCore/graphics/canvas/events/EventMerging.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;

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
    applyAll(categories.updates);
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

} // namespace

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;

// Each dump event writes one Log entry: the time stamp, " - ", its heading
// line and the dump, built from the document and the node trees as they
// stand after the frame's earlier updates.
TEST_F(UpdateEventVisitorTest, LogsTheLayerTreeAndTheNodeTreeAsOneEntryEach) {
    namespace Debug = TarvoCore::Foundation::Debug;
    Data::Document document;
    document.key = Key{0x51};
    document.size = {64.0, 32.0};
    document.constantList.append(Data::ConstantBool{.name = "on", .value = true});
    Data::Page& page = document.pageList.append();
    page.key = Key{0x52};
    page.name = "first";
    load(std::move(document));
    controller->pageTree.roots.at(0).flags = 0;

    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    apply(LogLayerTreeEvent{}, LogNodeTreeEvent{});
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();

    const std::string stampless = "\tdocument:[key:51, size:[64 32]]\n";
    const std::string layers = " - Logging layer tree.\n" + stampless +
                               "\t\tconstantList:\n"
                               "\t\t\tconstant:[index:0, name:\"on\", value:1]\n"
                               "\t\tpageList:\n"
                               "\t\t\tpage:[indexPath:[0], key:52, name:\"first\"]\n";
    const std::string nodes = " - Logging node tree.\n" + stampless +
                              "\t\tpageTree:\n"
                              "\t\t\tnode:[indexPath:[0], key:52, name:\"first\", rasterSize:[1 1 1], layer:Page, "
                              "content:Page]\n";
    constexpr std::size_t stamp = 26;  // "YYYY-MM-DD HH:MM:SS.uuuuuu"
    const std::string text = stream.str();
    ASSERT_EQ(text.size(), stamp + layers.size() + stamp + nodes.size()) << text;
    EXPECT_EQ(text.substr(stamp, layers.size()), layers);
    EXPECT_EQ(text.substr(2 * stamp + layers.size()), nodes);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[stamp + layers.size() + 4], '-');
    EXPECT_TRUE(problems.empty());
}

} // namespace
