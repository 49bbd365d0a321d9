/*
 * Exercises the life of an offscreen canvas: construction, queries from other threads, sharing by
 * copies, and destruction at awkward moments. Work reaches the controller through the canvas
 * queue, while a render loop on a queue of its own produces frames without a window. The tests
 * therefore synchronise through promises and empty queue items, with time limits on most waits.
 * Some of them build CanvasImpl directly to set hooks or stop the timer, which they do around
 * startRenderLoop.
 */
#include "TarvoCore/action/OffscreenCanvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

namespace Action = TarvoCore::Action;
namespace Data = TarvoCore::Data;
namespace Debug = TarvoCore::Foundation::Debug;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using Backend = Action::CanvasImpl::Backend;
using Controller = Action::CanvasImpl::Controller;
using TarvoCore::Foundation::Hash::Key;
using TarvoCore::Foundation::Locator::IndexPathList;
using Images = std::vector<TarvoCore::Foundation::Image::Container::StorageVariant>;
using Origins = std::vector<Events::ImageOrigin>;

// Upper bound for a single wait; a result that is already there returns at once, so a passing run
// doesn't spend this time.
constexpr auto kLimit = std::chrono::seconds(10);

[[nodiscard]] Action::OffscreenCanvas makeCanvas() {
    return Action::OffscreenCanvas(Backend::makeDevice(), {});
}

// A promise fulfilled by the first answer of a placed-image query.
struct Answer {
    // Must stay declared before the future, whose initializer reads it.
    std::shared_ptr<std::promise<std::size_t>> promise = std::make_shared<std::promise<std::size_t>>();
    std::future<std::size_t> future = promise->get_future();
    [[nodiscard]] Events::PlacedImagesCompletion completion() const {
        // The closure owns a share of the promise, so an answer arriving after the Answer object
        // has gone still has a valid target. A second call would throw, as a promise takes one
        // value.
        return [promise = promise](const auto&, Images&& images, Origins&&) { promise->set_value(images.size()); };
    }
    // Fails rather than hangs.
    [[nodiscard]] bool arrives() { return future.wait_for(kLimit) == std::future_status::ready; }
};

TEST(OffscreenCanvasTest, AnEmptyDeviceFailsTheConstructor) {
    EXPECT_THROW(Action::OffscreenCanvas(Backend::Device{}, {}), std::runtime_error);
}

// The test never calls flush, so the answer can only come from a frame that the canvas makes by
// itself.
TEST(OffscreenCanvasTest, AQueryFromAnotherThreadIsAnsweredByItsOwnFrame) {
    const Action::OffscreenCanvas canvas = makeCanvas();
    Data::Document document;
    document.size = {8.0, 8.0};
    canvas.setDocument(document);
    // Declared outside the thread, and the join comes before the wait, so the reference captured
    // by the client stays valid.
    Answer answer;
    std::thread client([&] { canvas.placedImageForPageLayersAt({{0, 0}}, {}, answer.completion()); });
    client.join();
    ASSERT_TRUE(answer.arrives());
}

TEST(OffscreenCanvasTest, AQueryRightBeforeDestructionIsAnsweredByTheFinalFlush) {
    // Lives outside the block, because the answer is delivered while the canvas is being destroyed
    // at its end.
    Answer answer;
    {
        const Action::OffscreenCanvas canvas = makeCanvas();
        // Keep the loop away: the queue holds the query until the last owner goes.
        canvas.impl->stopRenderLoop();
        (void)Action::CanvasImpl::call(canvas.impl, &Controller::placedImageForPageLayersAt, IndexPathList{{0, 0}},
                                       Events::ImageForPageLayersOptions{}, answer.completion());
    }
    ASSERT_TRUE(answer.arrives());
}

TEST(OffscreenCanvasTest, CopiesShareOneCanvasUntilTheLastGoes) {
    // Held by pointer so that the first owner can be destroyed in the middle of the test.
    auto first = std::make_unique<Action::OffscreenCanvas>(makeCanvas());
    const Action::OffscreenCanvas second = *first;
    EXPECT_EQ(first->impl, second.impl);
    first.reset();
    Answer answer;
    second.placedImageForPageLayersAt({{0, 0}}, {}, answer.completion());
    ASSERT_TRUE(answer.arrives());
    // The loop of the shared canvas still runs.
    EXPECT_TRUE(second.impl->renderLoopTimer.active());
}

TEST(OffscreenCanvasTest, SetDocumentCopiesTheCallersDocument) {
    const Action::OffscreenCanvas canvas = makeCanvas();
    Data::Document document;
    document.size = {8.0, 8.0};
    canvas.setDocument(document);
    // Changed after the call: the canvas must go on reporting 8, so it can't be reading the
    // caller's object.
    document.size = {99.0, 99.0};
    // Shared with the completion, which holds its own reference and may run on another thread.
    auto seen = std::make_shared<std::promise<double>>();
    auto future = seen->get_future();
    (void)Action::CanvasImpl::call(
        canvas.impl, &Controller::requestDocument,
        Events::Completion<Data::Document>([seen](const Data::Document& current) { seen->set_value(current.size[0]); }));
    canvas.flush();
    ASSERT_EQ(future.wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(future.get(), 8.0);
}

// Destroying the canvas from inside its own render loop must neither deadlock nor leak. The hook
// blocks the first frame, the test gives up its reference, and only then is the frame let go.
TEST(OffscreenCanvasTest, TheLastOwnerMayGoInsideARenderLoopTick) {
    auto impl = std::make_shared<Action::CanvasImpl>(Backend::makeDevice(), "OffscreenCanvas",
                                                     "TarvoCore::Action::OffscreenCanvas",
                                                     TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    impl->controller.setHeadless(true);
    // The first paced frame holds until the test lets go of the canvas.
    auto entered = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    // A shared future can be copied into the hook and waited on through a const capture.
    std::shared_future<void> released = release->get_future().share();
    // The hook runs for each frame, but a second set_value would throw, so only the first frame
    // signals and waits.
    auto once = std::make_shared<std::once_flag>();
    impl->controller.hooks.frameStarted = [entered, released, once] {
        std::call_once(*once, [&] {
            entered->set_value();
            (void)released.wait_for(kLimit);
        });
    };
    // Observes the lifetime without extending it.
    const std::weak_ptr<Action::CanvasImpl> weak = impl;
    // The comma makes the loop start before its queue is read. Both queues are copied out because
    // impl is given up below and they are needed afterwards.
    const auto loopQueue = (impl->startRenderLoop(impl), impl->renderLoopQueue);
    const auto canvasQueue = impl->queue;
    // Ensures that a frame is really in progress before the owner goes.
    ASSERT_EQ(entered->get_future().wait_for(kLimit), std::future_status::ready);
    impl.reset();  // the tick in progress now holds the last owning reference
    release->set_value();
    // Items behind the tick and behind the frame run once both are done.
    auto afterTick = loopQueue([] {});
    ASSERT_EQ(afterTick.wait_for(kLimit), std::future_status::ready);
    auto afterFrame = canvasQueue([] {});
    ASSERT_EQ(afterFrame.wait_for(kLimit), std::future_status::ready);
    EXPECT_TRUE(weak.expired());
}

TEST(OffscreenCanvasTest, EachMemoryPressureEventPostsOneCacheDrop) {
    // Only the events below count: the kernel's own pressure triggers, which
    // fire on a machine short of memory, stay closed for this process.
    using Pressure = TarvoCore::Foundation::Concurrency::MemoryPressureSource;
    Pressure::delayKernelTriggers(std::chrono::hours{24});
    auto impl = std::make_shared<Action::CanvasImpl>(Backend::makeDevice(), "OffscreenCanvas",
                                                     "TarvoCore::Action::OffscreenCanvas",
                                                     TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    impl->controller.setHeadless(true);
    impl->startRenderLoop(impl);
    impl->renderLoopTimer = {};  // no further ticks; the pressure source stays
    const auto loopQueue = impl->renderLoopQueue;
    ASSERT_EQ(loopQueue([] {}).wait_for(kLimit), std::future_status::ready);  // the first tick is done
    // Counts on the canvas queue, where the count runs in order with other queued work and doesn't
    // race with it. A timeout gives -1, which matches no expected count.
    const auto draws = [&] {
        auto count = impl->queue([&] {
            return std::count_if(impl->controller.events.begin(), impl->controller.events.end(),
                                 [](const auto& event) { return std::holds_alternative<Events::DrawEvent>(event); });
        });
        return count.wait_for(kLimit) == std::future_status::ready ? count.get() : -1;
    };
    EXPECT_EQ(draws(), 0);
    Pressure::notify(Pressure::Level::Warning);
    // Waits for work ahead of this empty item on the loop queue, so the pressure event has been
    // handled before the draws are counted.
    ASSERT_EQ(loopQueue([] {}).wait_for(kLimit), std::future_status::ready);
    EXPECT_EQ(draws(), 1);
    Pressure::notify(Pressure::Level::Critical);
    ASSERT_EQ(loopQueue([] {}).wait_for(kLimit), std::future_status::ready);
    // With the timer gone no tick empties the event list, so the count adds up: one after Warning,
    // two after Critical.
    EXPECT_EQ(draws(), 2);
}

TEST(OffscreenCanvasTest, LogsItsCallsAndItsDestructionWhileLoggingIsOn) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const Action::OffscreenCanvas canvas = makeCanvas();
        // Kept as a copy, because the canvas is gone by the time the text is searched.
        prefix = canvas.impl->logger.prefix;
        canvas.setDocumentURI(TarvoCore::Foundation::Locator::URI{});  // off: nothing
        canvas.impl->logger.enabled = true;
        Data::Document document;
        document.key = Key{0x51B7};
        // The closing brace below destroys the last owner while logging is on, which produces the
        // destructor entry.
        canvas.setDocument(document);
    }
    // Pending entries are written first, then the log is detached, and only then is the local
    // stream read.
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    // Finding the text at position 0 with rfind is a test for how the prefix starts; the key after
    // the bracket isn't fixed here.
    EXPECT_EQ(prefix.rfind("OffscreenCanvas[", 0), 0u);
    EXPECT_NE(text.find(prefix + " setDocument document=[key:51B7]\n"), std::string::npos) << text;
    EXPECT_NE(text.find(prefix + " ~OffscreenCanvas\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("setDocumentURI"), std::string::npos) << text;
}

} // namespace
