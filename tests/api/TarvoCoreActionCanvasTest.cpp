// The client canvas: creation and copies, the colour spaces, the three
// forms of method and their threads, the log lines, the delegate bridge and
// its export-area conversion, the bounds road of the Icons example, and the
// view size and HUD scale.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "TestPaths.hpp"

namespace {

namespace Action = TarvoCore::Action;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace Message = TarvoCore::Graphics::Message;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Key = TarvoCore::Foundation::Hash::Key;
using TarvoCore::Graphics::Interaction::InteractionMode;

using TarvoTest::Canvas::First;
using TarvoTest::Canvas::iconsDocument;
using TarvoTest::Canvas::keys;
using TarvoTest::Canvas::kLimit;

// A delegate of the three required callbacks; what it hears is recorded.
struct Recorder {
    std::mutex mutex;
    std::vector<std::vector<Key>> selections;
    std::vector<std::vector<Key>> includes;

    [[nodiscard]] std::shared_ptr<TarvoCoreActionCanvasDelegate> delegate(const std::shared_ptr<Recorder>& self)
    {
        auto made = std::make_shared<TarvoCoreActionCanvasDelegate>();
        made->selectionDidChangeWithKeys = [self](TarvoCoreArray<TarvoCoreDataKey> heard, NSUInteger) {
            std::lock_guard lock(self->mutex);
            self->selections.push_back(TarvoCoreToKeyList(heard));
        };
        made->includesChangedForLayerKeys = [self](TarvoCoreArray<TarvoCoreDataKey> heard) {
            std::lock_guard lock(self->mutex);
            self->includes.push_back(TarvoCoreToKeyList(heard));
        };
        made->updatedCanvas = [](TarvoCoreTexture) {};
        return made;
    }
};

// The canvas's own bus, reached from its task queue.
void sendOnQueue(const std::shared_ptr<TarvoCoreActionCanvas>& canvas,
                 std::function<void(Message::MessageController&)> send)
{
    const auto facade = canvas->impl();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    facade->impl->queue.post([facade, send = std::move(send), done] {
        send(*facade->impl->controller.messages);
        done->set_value();
    });
    ASSERT_EQ(finished.wait_for(kLimit), std::future_status::ready);
}

TEST(TarvoCoreActionCanvasTest, TheCanvasColorSpaceNeedsNoCanvas)
{
    const TarvoCoreColorSpace first = TarvoCoreActionCanvas::canvasColorSpace();
    const TarvoCoreColorSpace second = TarvoCoreActionCanvas::canvasColorSpace();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), second->name());
    EXPECT_EQ(TarvoCoreToColorProfile(first).description(), "TarvoCore::ExtendedACEScg_D65");
}

TEST(TarvoCoreActionCanvasTest, ACopyDrivesTheSameCanvas)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const auto copy = canvas->copy();
    EXPECT_NE(copy.get(), canvas.get());
    EXPECT_EQ(copy->impl()->impl, canvas->impl()->impl);
    EXPECT_EQ(copy->delegate(), nullptr);

    const auto document = iconsDocument();
    copy->setDocument(document);
    First<Key> seen;
    canvas->impl()->document([callback = seen.callback()](const TarvoCore::Data::Document& current) {
        callback(current.key);
    });
    EXPECT_EQ(seen.get(), document->impl()->key);

    copy->setLogEvents(true);
    EXPECT_TRUE(canvas->logEvents());
    canvas->setLogEvents(false);
    EXPECT_FALSE(copy->logEvents());
}

TEST(TarvoCoreActionCanvasTest, QueriesAnswerOffTheCallersThreadAndMissingArgumentsThrow)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    canvas->setViewSize({300, 200});
    canvas->setHudScale(2.0);
    First<TarvoCoreSize> size;
    First<double> scale;
    First<TarvoCoreColorSpace> space;
    canvas->viewSizeWithCompletion(size.callback());
    canvas->hudScaleWithCompletion(scale.callback());
    canvas->colorSpaceWithCompletion(space.callback());
    EXPECT_EQ(size.get(), (TarvoCoreSize{300, 200}));
    EXPECT_EQ(scale.get(), 2.0);
    EXPECT_TRUE(space.get());
    for (const auto& thread : {*size.thread, *scale.thread, *space.thread}) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }

    EXPECT_THROW(canvas->viewSizeWithCompletion({}), std::invalid_argument);
    EXPECT_THROW(canvas->transformBoundingBoxForSelectionWithCompletion({}), std::invalid_argument);
    EXPECT_THROW(canvas->setDocument(nullptr), std::invalid_argument);
    EXPECT_THROW((void)TarvoCoreActionCanvas::initWithDocument(nullptr, {}, {1, 1}, 1.0, nullptr),
                 std::invalid_argument);
    EXPECT_THROW(TarvoCoreActionCanvas::initWithImpl(nullptr)->setHudScale(1.0), std::runtime_error);
}

TEST(TarvoCoreActionCanvasTest, AQueryWhoseMemberThrowsNeverAnswersAndTheNextOneDoes)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    auto called = std::make_shared<std::atomic<bool>>(false);
    TarvoCoreAwaitWithCompletion(
        Action::CanvasImpl::call(canvas->impl()->impl,
                                 [](const std::shared_ptr<Action::CanvasImpl::Controller>&) -> double {
                                     throw std::runtime_error("a failing member");
                                 }),
        [](double value) { return value; }, [called](double) { *called = true; });
    First<double> scale;
    canvas->hudScaleWithCompletion(scale.callback());
    EXPECT_EQ(scale.get(), 1.0);
    EXPECT_FALSE(*called);
}

TEST(TarvoCoreActionCanvasTest, LogsTheControllerMembersNamesOnlyWhileLoggingIsOn)
{
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const auto canvas = TarvoCoreActionCanvas::init();
        prefix = canvas->impl()->impl->logger.prefix;
        canvas->selectKeys(keys({1}));  // logging off: nothing
        canvas->setLogEvents(true);
        First<TarvoCoreColorSpace> space;
        canvas->colorSpaceWithCompletion(space.callback());
        canvas->selectKeys(keys({1, 2}));
        First<TarvoCoreRect> box;
        canvas->transformBoundingBoxForSelectionWithCompletion(box.callback());
        canvas->setInteractionMode(6);
        (void)space.get();
        (void)box.get();
        canvas->setLogEvents(false);
        canvas->setHudScale(3.0);
    }
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    for (const std::string line : {" colorProfile\n", " select keys.size()=2\n", " transformBoundingBoxForSelection\n",
                                   " setInteractionMode interactionMode="}) {
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("keys.size()=1"), std::string::npos) << text;
    EXPECT_EQ(text.find("setHudScale"), std::string::npos) << text;
}

TEST(TarvoCoreActionCanvasTest, TheRequiredCallbacksGiveThreeConnections)
{
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const auto canvas = TarvoCoreActionCanvas::init();
        prefix = canvas->impl()->impl->logger.prefix;
        canvas->setLogEvents(true);
        auto recorder = std::make_shared<Recorder>();
        canvas->setDelegate(recorder->delegate(recorder));
        canvas->setLogEvents(false);
    }
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    for (const std::string name : {"connectIncludesChanged", "connectSelectionChanged", "connectCanvasUpdated"}) {
        EXPECT_NE(text.find(prefix + " " + name + " connection.connected()=true\n"), std::string::npos) << text;
    }
    for (const std::string name : {"connectBadMaterialLayersFound", "connectBadPageLayersFound",
                                   "connectSyncProblemFound", "connectExpressionOverridesChanged",
                                   "connectExportAreasChanged", "connectGradientSelectionChanged"}) {
        EXPECT_EQ(text.find(name), std::string::npos) << text;
    }
}

TEST(TarvoCoreActionCanvasTest, ClearingTheDelegateStopsItsCallbacksAndFreesIt)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    auto recorder = std::make_shared<Recorder>();
    auto delegate = recorder->delegate(recorder);
    const std::weak_ptr<TarvoCoreActionCanvasDelegate> watched = delegate;
    canvas->setDelegate(delegate);
    EXPECT_EQ(canvas->delegate(), delegate);
    delegate.reset();
    EXPECT_FALSE(watched.expired());  // the connections hold it
    sendOnQueue(canvas, [](Message::MessageController& bus) { bus.includesChanged({Key{5}}); });
    canvas->setDelegate(nullptr);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(canvas->delegate(), nullptr);
    sendOnQueue(canvas, [](Message::MessageController& bus) { bus.includesChanged({Key{6}}); });
    std::lock_guard lock(recorder->mutex);
    EXPECT_EQ(recorder->includes, (std::vector<std::vector<Key>>{{Key{5}}}));
}

TEST(TarvoCoreActionCanvasTest, EveryOfferedCallbackHearsItsMessageConverted)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    auto heard = std::make_shared<std::vector<std::string>>();
    auto areas = std::make_shared<TarvoCoreArray<TarvoCoreActionExportArea>>();
    auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
    const auto record = [heard](std::string what) {
        return [heard, what](TarvoCoreArray<TarvoCoreDataKey> keys) {
            heard->push_back(what + " " + std::to_string(keys.size()));
        };
    };
    delegate->badMaterialLayersWithKeys = record("badMaterial");
    delegate->badPageLayersWithKeys = record("badPage");
    delegate->syncProblemFound = [heard](TarvoCoreString text) { heard->push_back("sync " + text.value_or("nil")); };
    delegate->includesChangedForLayerKeys = record("includes");
    delegate->expressionOverridesChanged = [heard](std::shared_ptr<TarvoCoreActionExpressionOverrides> overrides) {
        heard->push_back(overrides ? "overrides" : "no overrides");
    };
    delegate->selectionDidChangeWithKeys = [heard](TarvoCoreArray<TarvoCoreDataKey> keys, NSUInteger reason) {
        heard->push_back("selection " + std::to_string(keys.size()) + " " + std::to_string(reason));
    };
    delegate->exportAreasDidChange = [heard, areas](TarvoCoreArray<TarvoCoreActionExportArea> list) {
        heard->push_back("areas " + std::to_string(list.size()));
        if (!list.empty()) {
            *areas = std::move(list);
        }
    };
    delegate->gradientSelectionDidChangeWithKeys = record("gradient");
    delegate->updatedCanvas = [](TarvoCoreTexture) {};
    canvas->setDelegate(delegate);

    sendOnQueue(canvas, [](Message::MessageController& bus) {
        bus.badMaterialLayersFound({Key{1}});
        bus.badPageLayersFound({Key{1}, Key{2}});
        bus.syncProblemFound("lost");
        bus.syncProblemFound("\xff");
        bus.includesChanged({});
        bus.expressionOverridesChanged({});
        bus.selectionChanged({Key{3}}, Message::SelectionChangeReason{});
        bus.exportAreasChanged({});
        bus.exportAreasChanged({Message::MeasuredExportArea{Key{9}, {10, 20}, {110, 70}}});
        bus.gradientSelectionChanged({});
    });
    EXPECT_EQ(*heard, (std::vector<std::string>{"badMaterial 1", "badPage 2", "sync lost", "sync nil", "includes 0",
                                                "overrides", "selection 1 0", "areas 0", "areas 1", "gradient 0"}));
    ASSERT_EQ(areas->size(), 1u);
    EXPECT_EQ(areas->front()->layerKey()->impl(), Key{9});
    EXPECT_EQ(areas->front()->box(), (TarvoCoreRect{{10, 20}, {100, 50}}));
}

TEST(TarvoCoreActionCanvasTest, ExportAreaSizesAreThirtyTwoBitDifferences)
{
    const struct {
        Message::MeasuredExportArea area;
        TarvoCoreRect box;
    } cases[] = {
        {{Key{1}, {10, 20}, {110, 70}}, {{10, 20}, {100, 50}}},
        {{Key{2}, {5, 5}, {5, 5}}, {{5, 5}, {0, 0}}},
        {{Key{3}, {-2147483647 - 1, 0}, {2147483647, 1}}, {{-2147483648.0, 0}, {-1, 1}}},  // wraps
    };
    for (const auto& c : cases) {
        const auto converted = TarvoCoreToExportAreas({c.area});
        ASSERT_EQ(converted.size(), 1u);
        EXPECT_EQ(converted[0]->box(), c.box);
    }
    EXPECT_TRUE(TarvoCoreToExportAreas({}).empty());
}

TEST(TarvoCoreActionCanvasTest, TwoCopiesDelegatesBothHearASelection)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    const auto copy = canvas->copy();
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    canvas->setDelegate(first->delegate(first));
    copy->setDelegate(second->delegate(second));
    sendOnQueue(canvas, [](Message::MessageController& bus) { bus.selectionChanged({Key{4}}, {}); });
    for (const auto& recorder : {first, second}) {
        std::lock_guard lock(recorder->mutex);
        EXPECT_EQ(recorder->selections, (std::vector<std::vector<Key>>{{Key{4}}}));
    }
}

TEST(TarvoCoreActionCanvasTest, ADelegateReplacedFromItsOwnCallbackHearsTheNextChange)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    auto second = std::make_shared<Recorder>();
    auto replaced = std::make_shared<std::atomic<bool>>(false);
    auto first = std::make_shared<TarvoCoreActionCanvasDelegate>();
    std::weak_ptr<TarvoCoreActionCanvas> weak = canvas;
    first->includesChangedForLayerKeys = [weak, second, replaced](TarvoCoreArray<TarvoCoreDataKey>) {
        if (const auto self = weak.lock(); self && !replaced->exchange(true)) {
            self->setDelegate(second->delegate(second));
        }
    };
    canvas->setDelegate(first);
    sendOnQueue(canvas, [](Message::MessageController& bus) {
        bus.includesChanged({Key{1}});
        bus.includesChanged({Key{2}});
    });
    EXPECT_TRUE(*replaced);
    std::lock_guard lock(second->mutex);
    EXPECT_EQ(second->includes, (std::vector<std::vector<Key>>{{Key{2}}}));
}

// The agent server's road: the box of each selected layer of the example.
TEST(TarvoCoreActionCanvasTest, TheBoundsRoadOfTheIconsExample)
{
    auto recorder = std::make_shared<Recorder>();
    const auto canvas = TarvoCoreActionCanvas::canvasWithDocument(
        iconsDocument(), TarvoCoreURL::fileURLWithPath(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo", false),
        {1024, 1024}, 1.0, recorder->delegate(recorder));
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});

    const auto boxOf = [&](const TarvoCoreArray<TarvoCoreDataKey>& selected) {
        canvas->selectKeys(selected);
        First<TarvoCoreRect> box;
        canvas->transformBoundingBoxForSelectionWithCompletion(box.callback());
        const TarvoCoreRect answer = box.get();
        EXPECT_NE(*box.thread, std::this_thread::get_id());
        return answer;
    };
    EXPECT_EQ(boxOf(keys({0xC101})), (TarvoCoreRect{{16, 16}, {32, 32}}));  // Square
    EXPECT_EQ(boxOf(keys({0xC103})), (TarvoCoreRect{{80, 24}, {16, 16}}));  // Dot
    EXPECT_EQ(boxOf({}), (TarvoCoreRect{{0, 0}, {1, 1}}));                  // nothing: the unit square
    {
        std::lock_guard lock(recorder->mutex);
        ASSERT_FALSE(recorder->selections.empty());
        EXPECT_EQ(recorder->selections.front(), (std::vector<Key>{Key{0xC101}}));
    }

    // 2^32 + 4 is the pan mode, which selects whole layers too; 22 names no
    // mode and keeps it.
    canvas->setInteractionMode((std::uint64_t{1} << 32) + 4);
    canvas->setInteractionMode(22);
    EXPECT_EQ(boxOf(keys({0xC103})), (TarvoCoreRect{{80, 24}, {16, 16}}));  // after the frame that applies them
    First<InteractionMode> mode;
    TarvoCoreAwaitWithCompletion(canvas->impl()->interactionMode(), [](InteractionMode m) { return m; },
                                 mode.callback());
    EXPECT_EQ(mode.get(), InteractionMode::NavigationPan);
}

TEST(TarvoCoreActionCanvasTest, AHudScaleOfZeroQueuesNoDisplayScaleChange)
{
    const auto canvas = TarvoCoreActionCanvas::init();
    auto changes = std::make_shared<std::atomic<int>>(0);
    {
        const auto facade = canvas->impl();
        auto hooked = std::make_shared<std::promise<void>>();
        std::future<void> done = hooked->get_future();
        facade->impl->queue.post([facade, changes, hooked] {
            facade->impl->controller.hooks.applyingUpdate = [changes](const Events::UpdateEvent& update) {
                if (std::holds_alternative<Events::DisplayScaleChangedEvent>(update)) {
                    ++*changes;
                }
            };
            hooked->set_value();
        });
        ASSERT_EQ(done.wait_for(kLimit), std::future_status::ready);
    }
    canvas->setHudScale(2.0);  // from 1: one change
    canvas->setHudScale(0.0);  // none
    First<TarvoCoreRect> box;  // waits for the frame that applies them
    canvas->transformBoundingBoxForSelectionWithCompletion(box.callback());
    (void)box.get();
    First<double> scale;
    canvas->hudScaleWithCompletion(scale.callback());
    EXPECT_EQ(scale.get(), 0.0);
    EXPECT_EQ(*changes, 1);
}

TEST(TarvoCoreActionCanvasTest, TheViewSizeAndHudScaleAreKeptInRange)
{
    const auto canvas = TarvoCoreActionCanvas::canvasWithViewSize({0, 5}, 1.0, nullptr);
    EXPECT_EQ(canvas->delegate(), nullptr);
    First<TarvoCoreSize> small;
    canvas->viewSizeWithCompletion(small.callback());
    EXPECT_EQ(small.get(), (TarvoCoreSize{1, 5}));
    canvas->setViewSize({100000, 100});
    First<TarvoCoreSize> large;
    canvas->viewSizeWithCompletion(large.callback());
    EXPECT_EQ(large.get(), (TarvoCoreSize{16384, 100}));
}

// A host with one include of "guest.tarvo" beside it, in a fresh folder.
class CanvasIncludes : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarvo-canvas-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        writeGuest(40, 20);
        write("host.tarvo", R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>64 64</size>
    <pageList><page id="C1"><name>Host</name><layerList>
      <layer id="C2"><name>Guest</name><content xsi:type="Data.PageTarvoInclude"><path>guest.tarvo</path></content></layer>
    </layerList></page></pageList>
  </document>
</tarvo>
)");
        std::ifstream file(folder + "/host.tarvo", std::ios::binary);
        host = TarvoTest::Api::documentFromText({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
        hostURL = TarvoCoreURL::fileURLWithPath(folder + "/host.tarvo", false);
        canvas = TarvoCoreActionCanvas::canvasWithDocument(host, hostURL, {256, 256}, 1.0, nullptr);
        canvas->showPagesAt({IndexPath{0}});
    }
    void TearDown() override
    {
        canvas.reset();
        std::filesystem::remove_all(folder);
    }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    void writeGuest(int width, int height) const
    {
        write("guest.tarvo", R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><version>1.0.0</version><size>)" + std::to_string(width) + " " + std::to_string(height) +
                                 R"(</size>
    <pageList><page id="D1"><name>Guest Page</name></page></pageList>
  </document>
</tarvo>
)");
    }

    [[nodiscard]] std::shared_ptr<TarvoCoreActionIncludeInfo> infoOf(const std::shared_ptr<TarvoCoreDataKey>& key)
    {
        First<std::shared_ptr<TarvoCoreActionIncludeInfo>> info;
        canvas->includeInfoForLayerKey(key, info.callback());
        return info.get();
    }

    std::string folder;
    std::shared_ptr<TarvoCoreDataDocument> host;
    TarvoCoreURL hostURL;
    std::shared_ptr<TarvoCoreActionCanvas> canvas;
};

TEST_F(CanvasIncludes, ANilKeyAnswersUnsetAndAHostItsGuest)
{
    const auto none = infoOf(nullptr);
    EXPECT_EQ(none->status(), 1u);  // unset
    EXPECT_EQ(none->documentSize(), (TarvoCoreSize{1, 1}));
    EXPECT_TRUE(none->pages().empty());

    const auto guest = infoOf(TarvoCoreDataKey::initWithImpl(Key{0xC2}));
    EXPECT_EQ(guest->status(), 0u);  // ok
    EXPECT_EQ(guest->documentSize(), (TarvoCoreSize{40, 20}));
    ASSERT_EQ(guest->pages().size(), 1u);
    EXPECT_EQ(guest->pages()[0]->name(), "Guest Page");

    First<TarvoCoreArray<TarvoCoreActionIncludeIssue>> issues;
    canvas->includeIssuesWithCompletion(issues.callback());
    EXPECT_TRUE(issues.get().empty());
}

TEST_F(CanvasIncludes, CheckingTheHostItselfAnswersACycleAndChangesNothing)
{
    const auto key = TarvoCoreDataKey::initWithImpl(Key{0xC2});
    First<std::shared_ptr<TarvoCoreActionIncludeInfo>> checked;
    canvas->checkIncludeURL(hostURL, key, checked.callback());
    EXPECT_EQ(checked.get()->status(), 6u);  // cycle
    const auto after = infoOf(key);
    EXPECT_EQ(after->status(), 0u);
    EXPECT_EQ(after->documentSize(), (TarvoCoreSize{40, 20}));
}

TEST_F(CanvasIncludes, ReloadingReadsTheChangedGuest)
{
    const auto key = TarvoCoreDataKey::initWithImpl(Key{0xC2});
    EXPECT_EQ(infoOf(key)->documentSize(), (TarvoCoreSize{40, 20}));
    writeGuest(50, 30);
    canvas->reloadIncludedResources();
    EXPECT_EQ(infoOf(key)->documentSize(), (TarvoCoreSize{50, 30}));
    EXPECT_THROW(canvas->includeIssuesWithCompletion({}), std::invalid_argument);
}

} // namespace
