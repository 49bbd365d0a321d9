// The live canvas facade: calls run in posting order on the canvas task
// queue, value queries answer through futures, callbacks through the frame,
// connections by waiting; the log shows each call and the tree dumps; copies
// share one canvas and the last one's final flush answers what is still
// queued; deletions by key reach the document of an example.

#include "TarvoCore/action/Canvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.hpp"

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Graphics::Interaction::InteractionMode;

constexpr auto kLimit = std::chrono::seconds(10);

// Fails rather than hangs.
template <typename T>
[[nodiscard]] T within(std::future<T>& future) {
    // Throws instead of using a fatal assertion, which cannot be used in a function that returns a
    // value. GoogleTest reports the exception as a failure of the running test.
    if (future.wait_for(kLimit) != std::future_status::ready) {
        throw std::runtime_error("The canvas did not answer in time.");
    }
    return future.get();
}

// A promise kept by a callback call's first answer.
struct Answer {
    // Must stay above the future, which is initialised from it: members are initialised in the
    // order of their declaration. The pointer is shared so that a callback answered late does not
    // depend on this object.
    std::shared_ptr<std::promise<Key>> promise = std::make_shared<std::promise<Key>>();
    std::future<Key> future = promise->get_future();
    [[nodiscard]] auto completion() const {
        // Takes the key out of the document during the call, so no reference to the canvas's
        // document is kept. Use one completion per answer: setting the promise a second time
        // throws.
        return [promise = promise](const Data::Document& document) { promise->set_value(document.key); };
    }
};

TEST(CanvasTest, CallsRunInOrderAndValueQueriesAnswerThroughFutures) {
    const Action::Canvas canvas;
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // a prefix.
    EXPECT_EQ(canvas.impl->logger.prefix.rfind("Canvas[", 0), 0u);
    EXPECT_EQ(canvas.impl->queue.label().rfind("TarvoCore::Action::Canvas[", 0), 0u);
    canvas.setForceRedraw(true);
    // The query is posted after the setter, so the answer true shows that the two ran in that
    // order.
    std::future<bool> redraw = canvas.forceRedraw();
    EXPECT_TRUE(within(redraw));
    canvas.setInteractionMode(InteractionMode::EditTool);
    canvas.draw();  // the frame applies the mode
    std::future<InteractionMode> mode = canvas.interactionMode();
    EXPECT_EQ(within(mode), InteractionMode::EditTool);
    std::future<std::string> information = canvas.information();
    EXPECT_FALSE(within(information).empty());

    Data::Document document;
    const Key key = document.key;
    canvas.setDocument(document);
    document.key = Key{1};  // the canvas has its own copy
    Answer answer;
    canvas.document(answer.completion());
    EXPECT_EQ(within(answer.future), key);
}

TEST(CanvasTest, ConnectionsWaitForTheQueueAndWorkFromItToo) {
    const Action::Canvas canvas;
    std::vector<std::string> heard;
    // The call returns once the queue has made the connection, so it can be checked and used on
    // the next line.
    boost::signals2::connection sync =
        canvas.connectSyncProblemFound([&](const std::string& text) { heard.push_back(text); });
    EXPECT_TRUE(sync.connected());
    // From inside the canvas task queue the connection is made at once.
    auto made = std::make_shared<std::promise<bool>>();
    auto madeFuture = made->get_future();
    // Waiting for the queue from one of its own tasks would never end, so the canvas has to notice
    // this case and connect directly. The reference to the canvas stays valid because the test
    // waits for the task below.
    canvas.impl->queue.post([&canvas, made] {
        made->set_value(canvas.connectIncludesChanged([](const std::vector<Key>&) {}).connected());
    });
    EXPECT_TRUE(within(madeFuture));
    // The signal is raised on the test's own thread and a signals2 signal calls its slots before
    // it returns. The list therefore needs neither a lock nor a wait, and the second text, sent
    // after disconnecting, must be missing from it.
    canvas.impl->controller.messages->syncProblemFound("lost");
    sync.disconnect();
    canvas.impl->controller.messages->syncProblemFound("unheard");
    EXPECT_EQ(heard, std::vector<std::string>{"lost"});
}

TEST(CanvasTest, TheLastCopysFinalFlushAnswersWhatIsQueued) {
    Answer answer;
    {
        const Action::Canvas canvas;
        const Action::Canvas copy = canvas;  // copies share one canvas
        EXPECT_EQ(copy.impl, canvas.impl);
        // Without the render loop no frame comes to answer the query. Leaving the block destroys
        // both copies, and the shared canvas flushes when the last one goes. The answer is
        // declared outside the block so that it can be read afterwards.
        canvas.impl->stopRenderLoop();       // only the flush can answer now
        copy.document(answer.completion());
    }
    EXPECT_EQ(answer.future.wait_for(kLimit), std::future_status::ready);
}

TEST(CanvasTest, LogsEachCallAndBothLoggingSwitches) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const Action::Canvas canvas;
        prefix = canvas.impl->logger.prefix;
        canvas.setForceRedraw(true);  // logging off: nothing
        canvas.setLogEvents(false);   // off while off: nothing
        canvas.setLogEvents(true);
        canvas.setFlattenLayers(false);
        (void)canvas.debugGPU();
        canvas.deletePagesWithKeys({Key{1}});
        canvas.imageForPageLayersWithKeys({}, {}, {});
        (void)canvas.connectSyncProblemFound([](const std::string&) {});
        // Turning logging off is itself logged, because logging is still on when the call is made.
        // The same call further up, made while logging was off, leaves no line.
        canvas.setLogEvents(false);
        canvas.draw();
        // The frame has run before the canvas goes.
        auto after = canvas.debugGPU();
        (void)within(after);
    }
    // The canvas is destroyed before the barrier, so anything logged while it was taken down would
    // be in the text as well. The last check below relies on this.
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    // The entry for the image call spans several lines and its pattern stops after "imageFit=", so
    // the value itself is not checked.
    for (const std::string line : {
             " setLogEvents logEvents=true\n",
             " setFlattenLayers flattenLayers=false\n",
             " debugGPU\n",
             " deletePagesWithKeys\n",
             " imageForPageLayersWithKeys\n\toptions.size=none\n\toptions.imageFit=",
             " connectSyncProblemFound connection.connected()=true\n",
             " setLogEvents logEvents=false\n",
         }) {
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("setForceRedraw"), std::string::npos) << text;
    // Searched as a whole line, because the bare word would also be found inside names such as
    // setForceRedraw.
    EXPECT_EQ(text.find(prefix + " draw\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("~Canvas"), std::string::npos) << text;
}

TEST(CanvasTest, CreationDefaultsAngleStepsAndIncludeAnswersPassThroughTheQueue) {
    const Action::Canvas canvas;
    // 0.25 is exact in binary, so the value can be compared with == after its way through the
    // queue.
    canvas.setTransformShearAngleStep(0.25);
    std::future<double> step = canvas.transformShearAngleStep();
    EXPECT_EQ(within(step), 0.25);
    // An empty list is a real value here: it replaces the default colours instead of being
    // ignored. The default texts are left alone and still number four.
    canvas.setDefaultMaterialColors({});
    std::future<std::vector<Data::Color>> colors = canvas.defaultMaterialColors();
    EXPECT_TRUE(within(colors).empty());
    std::future<std::vector<Data::CDATA>> texts = canvas.defaultAttributedStrings();
    EXPECT_EQ(within(texts).size(), 4u);

    auto status = std::make_shared<std::promise<TarvoCore::Graphics::Document::IncludeStatus>>();
    auto statusFuture = status->get_future();
    // No include has this key. The callback is still called and reports the status unset, so a
    // caller need not handle a missing answer. The status is copied out during the call.
    canvas.includeInfo(Key{5}, [status](const TarvoCore::Graphics::Document::IncludeInfo& info) {
        status->set_value(info.status);
    });
    auto uris = std::make_shared<std::promise<std::size_t>>();
    auto urisFuture = uris->get_future();
    canvas.includedURIs([uris](const std::vector<TarvoCore::Foundation::Locator::URI>& found) {
        uris->set_value(found.size());
    });
    // Both callback queries are queued before the flush, so one flush serves the two of them.
    canvas.flush();
    EXPECT_EQ(within(statusFuture), TarvoCore::Graphics::Document::IncludeStatus::unset);
    EXPECT_EQ(within(urisFuture), 0u);
}

TEST(CanvasTest, DeletionsByKeyLeaveTheOtherLayersAlone) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The span only views the text, so the string must stay alive while the document is loaded.
    auto loaded = TarvoCore::Action::File::Tarvo::Unserialiser::Load<Data::Document>(
        std::as_bytes(std::span(text.data(), text.size())));
    // Stops the test before the result is dereferenced below, which is valid only if loading
    // succeeded.
    ASSERT_TRUE(loaded) << loaded.error();

    const Action::Canvas canvas;
    canvas.setDocument(*loaded);
    // The square's group and, with it, its shape; the material stays.
    canvas.deletePageLayersWithKeys({Key{0xC101}});
    auto promise = std::make_shared<std::promise<std::vector<std::string>>>();
    std::future<std::vector<std::string>> future = promise->get_future();
    // Turns two levels of the first page into strings, each layer followed by its children, and
    // then adds the number of materials. Keys are written in hexadecimal, so a layer with key
    // 0xC103 named Dot gives "Dot C103".
    canvas.document([promise](const Data::Document& document) {
        std::vector<std::string> found;
        for (const auto& layer : document.pageList[0]->layerList) {
            found.push_back(layer->name + " " + TarvoCore::Foundation::Hash::SerialiseKey(layer->key));
            for (const auto& child : layer->layerList) {
                found.push_back(child->name + " " + TarvoCore::Foundation::Hash::SerialiseKey(child->key));
            }
        }
        found.push_back(std::to_string(document.materialList.size()) + " materials");
        promise->set_value(std::move(found));
    });
    // Deleting C101 also removed its child C102. Both materials remain, although the deleted
    // square used one of them.
    EXPECT_EQ(within(future), (std::vector<std::string>{"Dot C103", "Dot Shape C104", "2 materials"}));
}

TEST(CanvasTest, LogsSelectionsHandlesStepsAndReloadsWithTheirArguments) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const Action::Canvas canvas;
        prefix = canvas.impl->logger.prefix;
        canvas.setLogEvents(true);
        // The log shows how many keys were passed, not the keys: two keys give keys.size()=2.
        canvas.setSelectedGradientVertexKeys({Key{1}, Key{2}});
        canvas.select({Key{3}});
        canvas.deselect();
        canvas.showSelectionHandles(true, false, false, true, 0.5);
        canvas.setTransformShearAngleStep(0.25);
        canvas.setCreateNames({});
        canvas.reloadIncludedResource(TarvoCore::Foundation::Locator::URIFromEscapedString("file:///art/a.png"));
        // No answer is awaited in this test. The end of the canvas and the barrier after it stand
        // between these calls and the reading of the text.
        canvas.setLogEvents(false);
    }
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    for (const std::string line : {
             " setSelectedGradientVertexKeys keys.size()=2\n",
             " select keys.size()=1\n",
             " deselect\n",
             " showSelectionHandles showCornerHandles=true showEdgeHandles=false showShearHandles=false "
             "showRotateHandles=true opacity=0.5\n",
             " setTransformShearAngleStep transformShearAngleStep=0.25\n",
             " setCreateNames\n",
             " reloadIncludedResource uri=file:///art/a.png\n",
         }) {
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
}

} // namespace

namespace {

namespace Debug = TarvoCore::Foundation::Debug;

// Reads and parses the example on each call, so a test may change its document without affecting
// another.
[[nodiscard]] Data::Document iconsExample() {
    return TarvoTest::documentFromText(TarvoTest::readFile(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo"));
}

// The dump requests of the example board: the next frame writes the layer
// tree and the node tree, each as one entry headed by its line.
TEST(CanvasTest, LogsTheLayerTreeAndTheNodeTreeOfTheIconsExample) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    Key key{};
    {
        const Action::Canvas canvas;
        canvas.setDocument(iconsExample());
        // The layer tree has to be requested first, because the text is later cut in two on the
        // assumption that it comes before the node tree.
        canvas.logLayerTree();
        canvas.logNodeTree();
        // Answered in the same frame, after both dumps were posted.
        Answer answer;
        canvas.document(answer.completion());
        canvas.flush();
        // Read inside the block, where the answer lives, and kept outside it: the expected
        // document line is built from this key once the log is complete.
        key = within(answer.future);
    }
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    const std::size_t layers = text.find(" - Logging layer tree.\n");
    const std::size_t nodes = text.find(" - Logging node tree.\n");
    ASSERT_NE(layers, std::string::npos) << text;
    ASSERT_NE(nodes, std::string::npos) << text;
    // Needed before the cut below: the positions are unsigned, so in the wrong order the
    // difference would wrap round to a huge length.
    ASSERT_LT(layers, nodes) << text;
    // The two dumps share the document line and many keys. Searching each in its own part keeps a
    // line of one tree from standing in for a missing line of the other.
    const std::string layerTree = text.substr(layers, nodes - layers);
    const std::string nodeTree = text.substr(nodes);
    const std::string document =
        "\n\tdocument:[key:" + TarvoCore::Foundation::Hash::SerialiseKey(key) + ", size:[128 64]]\n";
    EXPECT_NE(nodeTree.find(document), std::string::npos) << nodeTree;
    // Depth shows twice, in the tabs and in the index path. Square is at [0 0], the first layer of
    // the first page, with four tabs; its shape is at [0 0 0] with five. The two are searched as
    // one string, so the child must follow its parent directly.
    for (const std::string& line : std::vector<std::string>{
             document,
             "\t\tmaterialList:\n\t\t\tmaterial:[indexPath:[0], key:A100, name:\"Red\"]\n",
             "\t\tpageList:\n\t\t\tpage:[indexPath:[0], key:C100, name:\"Board\"]\n",
             "\n\t\t\t\tlayer:[indexPath:[0 0], key:C101, name:\"Square\", content:PageVectorGroup, materialKey:A100]\n"
             "\t\t\t\t\tlayer:[indexPath:[0 0 0], key:C102, name:\"Square Shape\", content:PageRectangleShape]\n",
         }) {
        EXPECT_NE(layerTree.find(line), std::string::npos) << line << layerTree;
    }
    // These patterns end after a comma, so whatever a node line lists after the checked fields may
    // change without breaking the test.
    for (const std::string line : {
             "\t\tmaterialTree:\n\t\t\tnode:[indexPath:[0], key:A100, name:\"Red\", ",
             "\t\tpageTree:\n\t\t\tnode:[indexPath:[0], key:C100, name:\"Board\", ",
             "\n\t\t\t\tnode:[indexPath:[0 0], key:C101, name:\"Square\", rasterSize:[32 32 1], ",
         }) {
        EXPECT_NE(nodeTree.find(line), std::string::npos) << line << nodeTree;
    }
}

} // namespace
