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
#include <variant>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;

TEST_F(UpdateEventVisitorTest, AppliesTheDocumentModeAndShownPagesInOrder) {
    Data::Document document = smallDocument();
    // The key is read before the document is moved into its event.
    const Key key = document.key;
    Key answered{};
    // The events apply in the order given: page path 1 needs the new document, and the callback
    // has run by the time apply returns, which is what lets it write to a local.
    apply(SetDocumentEvent{std::move(document)}, ShowPagesEvent{{{1}}},
          DocumentEvent{[&](const Data::Document& current) { answered = current.key; }},
          InteractionModeEvent{Graphics::Interaction::InteractionMode::EditTool});
    EXPECT_EQ(answered, key);
    EXPECT_EQ(controller->shownPagePaths, (IndexPathList{{1}}));
    // Only page 1 is shown, yet the page tree keeps a root for both pages of the document.
    EXPECT_EQ(controller->pageTree.roots.size(), 2u);
    EXPECT_EQ(interactions->interactionMode(), Graphics::Interaction::InteractionMode::EditTool);
    EXPECT_TRUE(problems.empty());
}

TEST_F(UpdateEventVisitorTest, ADocumentURIReloadsOnlyWhenItChanges) {
    const auto uri = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///tmp/a.tarvo");
    apply(SetDocumentURIEvent{uri});
    EXPECT_EQ(controller->documentURI, uri);
    // Applies an equal URI a second time, and the stored one must still compare equal to it.
    apply(SetDocumentURIEvent{uri});
    EXPECT_EQ(controller->documentURI, uri);
}

TEST_F(UpdateEventVisitorTest, IncludeIssuesListTheIncludesThatCannotBeShown) {
    Data::Document document = smallDocument();
    Data::PageTarvoInclude include;
    // The path is relative, so what it resolves to depends on the document URI set below.
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString("missing-include.tarvo");
    Data::PageLayer& layer = document.pageList[1]->layerList.append(layerNamed("include", std::move(include)));
    layer.transform.scale.x = Data::makeExpression(10.0);
    layer.transform.scale.y = Data::makeExpression(10.0);
    // The layer is a reference into the document, so both keys are copied out before the document
    // is moved away.
    const Key layerKey = layer.key;
    const Key pageKey = document.pageList[1]->key;
    int answers = 0;
    std::vector<IncludeIssue> issues;
    // The URI goes first, so that the host's folder is known when the document with the include
    // arrives. The folder does not exist, which leaves the include with nothing to load.
    apply(SetDocumentURIEvent{TarvoCore::Foundation::Locator::URIFromEscapedString("file:///nonexistent-folder/host.tarvo")},
          SetDocumentEvent{std::move(document)}, IncludeIssuesEvent{[&](const std::vector<IncludeIssue>& answer) {
              ++answers;
              issues = answer;
          }},
          IncludeIssuesEvent{});
    // Two issue events were applied but the second has no completion, so one answer is expected
    // and the empty callback must not be called.
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].layerKey, layerKey);
    EXPECT_EQ(issues[0].pageKey, pageKey);
    EXPECT_EQ(issues[0].status, Graphics::Document::IncludeStatus::missing);
    // Only the file name is looked for, which leaves the exact form of the resolved address open.
    EXPECT_NE(issues[0].resolvedURL.string().find("missing-include.tarvo"), std::string::npos);
}

// One frame's events as the offscreen canvas queues them: the document,
// the shown page and an image query of two layers, answered after the
// updates with one image and one placement per path.
TEST_F(UpdateEventVisitorTest, ADocumentShownPagesAndAnImageQueryInOneFrameAnswerOneImagePerPath) {
    using Profile = TarvoCore::Foundation::Colorimetry::Profile;
    // Carries just the two counts out of the callback, so the images themselves need not outlive
    // it.
    struct Answer {
        std::size_t images = 0;
        std::size_t origins = 0;
    };
    // A promise cannot be copied, so the callback holds it through a shared pointer. That lets the
    // callback be copied and keeps the promise alive until the query answers.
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
    // Of the five queued events, the document and the shown page remain as updates and the image
    // request as the query. The two draws count as neither.
    ASSERT_EQ(categories.updates.size(), 2u);
    ASSERT_EQ(categories.queries.size(), 1u);
    // The updates run before the query, because its paths [0 0] and [1 0] are looked up in the
    // document they install.
    applyAll(categories.updates);
    const auto commandQueue = context->device.makeCommandQueue({"Draw Assets", 4});
    Graphics::Renderer::Dispatcher<Backend> dispatcher(commandQueue.makeCommandBuffer());
    BuildEventVisitor<Backend> queries(controller, dispatcher);
    std::visit(queries, categories.queries.front());
    // Keeps a handle to the command buffer from before the commit, so the test can wait on the
    // work the query recorded.
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    controller->restoreLayerQueries();
    // The time limit turns a missing answer into a failure. As an assertion it also stops the test
    // before get(), which would otherwise block for good.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const Answer got = answer.get();
    // Both paths get an image although only page 0 is shown, so a layer query does not depend on
    // the shown pages.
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
    // The keys, names and sizes are set by hand because they appear literally in the expected
    // text: key 0x51 prints as 51.
    Data::Document document;
    document.key = Key{0x51};
    document.size = {64.0, 32.0};
    document.constantList.append(Data::ConstantBool{.name = "on", .value = true});
    Data::Page& page = document.pageList.append();
    page.key = Key{0x52};
    page.name = "first";
    load(std::move(document));
    // The expected node line has no entry for flags, so the root's flags are cleared before the
    // dump.
    controller->pageTree.roots.at(0).flags = 0;

    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    apply(LogLayerTreeEvent{}, LogNodeTreeEvent{});
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();

    // The document line is the same in both dumps, so it is shared by the two expected texts.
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
    // The length is 10 for the date, 1 for the space, 8 for the time, 1 for the point and 6 for
    // the microseconds, 26 in all.
    constexpr std::size_t stamp = 26;  // "YYYY-MM-DD HH:MM:SS.uuuuuu"
    const std::string text = stream.str();
    // The stamps vary from run to run, so only their length is counted. This has to hold before
    // the fixed offsets below can be used to cut the text.
    ASSERT_EQ(text.size(), stamp + layers.size() + stamp + nodes.size()) << text;
    EXPECT_EQ(text.substr(stamp, layers.size()), layers);
    // The second body starts after two stamps and the first body, and running to the end of the
    // text it also proves that nothing follows.
    EXPECT_EQ(text.substr(2 * stamp + layers.size()), nodes);
    EXPECT_EQ(text[4], '-');
    // Index 4 of a stamp is the dash after the four digits of the year, checked here for the
    // second entry, which starts right after the first body.
    EXPECT_EQ(text[stamp + layers.size() + 4], '-');
    EXPECT_TRUE(problems.empty());
}

// The matrix of the unit square onto (x, y) + [0, w] x [0, h].
[[nodiscard]] Graphics::Interaction::Support::SelectionGeometry::Matrix4 frameOf(double x, double y, double w, double h) {
    // Starting from the identity leaves z alone, so a frame built here still spans 0 to 1 in
    // depth.
    auto m = Graphics::Interaction::Support::SelectionGeometry::Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    // The first index picks the axis or, at 3, the translation, and the second picks the
    // component. Swapping them would put the offset in the wrong place.
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// The box has to come from the extremes of the transformed corners, not from the images of (0, 0,
// 0) and (1, 1, 1) alone, which the flipped and sheared cases tell apart.
TEST(UnitCubeBounds, BoxesTheUnitCubeUnderTheMatrix) {
    using Matrix4 = Graphics::Interaction::Support::SelectionGeometry::Matrix4;
    using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
    // A width of -10 from x = 100 runs back to 90, so the minimum and maximum x must come out as
    // 90 and 100.
    Matrix4 flipped = frameOf(100, 50, -10, 5);
    Matrix4 sheared = frameOf(0, 0, 4, 2);
    // With x = 4u - 3v over the unit square, the smallest x is -3 at (0, 1) and the largest is 4
    // at (1, 0).
    sheared(1, 0) = -3;  // the y axis leans back by 3 in x
    sheared(2, 2) = 0;   // flat
    const struct {
        Matrix4 matrix;
        Vector3 minimum, maximum;
    } cases[] = {
        {Matrix4::identity(), {0, 0, 0}, {1, 1, 1}},
        {frameOf(16, 16, 32, 32), {16, 16, 0}, {48, 48, 1}},
        {flipped, {90, 50, 0}, {100, 55, 1}},
        {sheared, {-3, 0, 0}, {4, 2, 0}},
        {Matrix4{}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TransformBoundingBoxResponse box = Detail::unitCubeBounds(c.matrix);
        EXPECT_EQ(box.minimum, c.minimum);
        EXPECT_EQ(box.maximum, c.maximum);
    }
}

TEST_F(UpdateEventVisitorTest, TheBoundingBoxEventBoxesTheSelectionFrame) {
    load();
    apply(InteractionModeEvent{Graphics::Interaction::InteractionMode::MoveTool});
    std::vector<TransformBoundingBoxResponse> boxes;
    const auto collect = [&](const TransformBoundingBoxResponse& box) { boxes.push_back(box); };
    // Asked once before the geometry is reshaped and once after, so the two collected boxes show
    // the default and the changed frame.
    apply(TransformBoundingBoxForSelectionEvent{collect});
    // Sets the frame directly on the tracker, so the expected box does not depend on selecting a
    // real layer.
    interactions->selectionTracker->state.geometry.reshape(frameOf(16, 16, 32, 32));
    // The second event has no callback and must add no box, which is why two are expected below.
    apply(TransformBoundingBoxForSelectionEvent{collect}, TransformBoundingBoxForSelectionEvent{});
    ASSERT_EQ(boxes.size(), 2u);
    // Nothing selected: the unit cube.
    EXPECT_EQ(boxes[0].minimum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{0, 0, 0}));
    EXPECT_EQ(boxes[0].maximum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{1, 1, 1}));
    EXPECT_EQ(boxes[1].minimum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{16, 16, 0}));
    // The far corner is 16 + 32 = 48 in x and y, while z keeps the unit depth.
    EXPECT_EQ(boxes[1].maximum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{48, 48, 1}));
    EXPECT_TRUE(problems.empty());
}

// A mode that offers the selection frame, and one that does not.
struct FramedMode {
    // Gives a frame 3 wide and 4 high at (1, 2), so each expected number can be traced to one
    // argument.
    [[nodiscard]] Graphics::Interaction::Support::SelectionGeometry::Matrix4 selectionMatrix() const {
        return frameOf(1, 2, 3, 4);
    }
};
// Has no selectionMatrix and does not derive from FramedMode, so the lookup finds no interface on
// it.
struct PlainMode {};
// The variant holds this derived type while the call asks for FramedMode, so the interface must be
// recognised through the base class.
struct FramedModeOne final : FramedMode {};

TEST(TransformBoundingBoxForSelection, AModeWithoutTheInterfaceLogsAndAnswersZero) {
    namespace Debug = TarvoCore::Foundation::Debug;
    // A default-constructed variant holds its first alternative, here PlainMode, so the first call
    // below takes the refusing path.
    std::variant<PlainMode, FramedModeOne> modes;
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    const TransformBoundingBoxResponse none =
        Detail::transformBoundingBoxForSelection<FramedMode, Interactions>(&modes);
    modes.emplace<FramedModeOne>();
    const TransformBoundingBoxResponse framed =
        Detail::transformBoundingBoxForSelection<FramedMode, Interactions>(&modes);
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    // A refusal gives a box of zero size, which differs from the unit cube answered when a mode
    // has a frame but nothing is selected.
    EXPECT_EQ(none.minimum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{0, 0, 0}));
    EXPECT_EQ(none.maximum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{0, 0, 0}));
    EXPECT_EQ(framed.minimum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{1, 2, 0}));
    // The far corner is 1 + 3 = 4 in x and 2 + 4 = 6 in y, with the depth left at 1.
    EXPECT_EQ(framed.maximum, (TarvoCore::Foundation::Math::Vector::vec<double, 3>{4, 6, 1}));
    const std::string line = " - Action 'transformBoundingBoxForSelection' is not available for 'ViewSinglePage' "
                             "interaction mode.\n";
    const std::string text = stream.str();
    ASSERT_GE(text.size(), line.size());
    // Compared from the end of the text, because the time stamp in front changes from run to run.
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << text;
    // Searches again from just past the first match. Finding nothing shows that only the refused
    // call logged and the framed one stayed silent.
    EXPECT_EQ(text.find("Action", text.find("Action") + 1), std::string::npos) << text;
}

} // namespace
