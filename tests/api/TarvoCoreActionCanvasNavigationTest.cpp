// The client canvas's navigation group and divider drag: the zoom levels in
// HUD-scale units, zooms about a point, the log of a zoom without a point,
// merged pan-drag steps and the divider outside and inside the split view.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace Debug = TarvoCore::Foundation::Debug;

constexpr auto kLimit = std::chrono::seconds(20);

// The four values of one navigation answer.
struct Navigation {
    double x = 0.0;
    double y = 0.0;
    double zoom = 0.0;
    TarvoCoreRect visible{};
};

// Waits, with a time limit, for the answer of one call.
template <typename Call>
[[nodiscard]] Navigation answerOf(Call call) {
    auto promise = std::make_shared<std::promise<Navigation>>();
    std::future<Navigation> future = promise->get_future();
    call([promise](double x, double y, double zoom, TarvoCoreRect visible) {
        promise->set_value({x, y, zoom, visible});
    });
    if (future.wait_for(kLimit) != std::future_status::ready) {
        throw std::runtime_error("The canvas did not answer in time.");
    }
    return future.get();
}

// Runs the work on the canvas task queue and waits for it.
template <typename Work>
void onQueue(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, Work work) {
    const auto facade = canvas->impl();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    facade->impl->queue.post([facade, work, done] {
        work(facade->impl->controller);
        done->set_value();
    });
    ASSERT_EQ(finished.wait_for(kLimit), std::future_status::ready);
}

// A canvas whose queue has applied the view size, so that no test ends (and
// no process exits) with that work still running on a worker.
[[nodiscard]] std::shared_ptr<TarvoCoreActionCanvas> viewCanvas() {
    auto canvas = TarvoCoreActionCanvas::init();
    canvas->setViewSize({400.0, 200.0});
    onQueue(canvas, [](auto&) {});
    return canvas;
}

TEST(TarvoCoreActionCanvasNavigationTest, ZoomInAndOutWalkTheLevels) {
    const auto canvas = viewCanvas();
    const std::vector<double> in = {1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64, 128, 128};
    for (const double expected : in) {
        EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewInWithCompletion(done); }).zoom, expected);
    }
    EXPECT_EQ(answerOf([&](auto done) { canvas->resetNavigationWithCompletion(done); }).zoom, 1.0);
    const std::vector<double> out = {0.75, 0.5, 0.375, 0.25, 0.1875, 0.125, 0.125};
    for (const double expected : out) {
        EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewOutWithCompletion(done); }).zoom, expected);
    }
}

TEST(TarvoCoreActionCanvasNavigationTest, NearestToAndDeltaAnswerInHudScaleUnits) {
    const auto canvas = viewCanvas();
    const struct {
        double start, nearest;
    } nearest[] = {{0.7, 0.75}, {2.9, 3.0}};
    for (const auto& c : nearest) {
        (void)answerOf([&](auto done) { canvas->zoomViewTo(c.start, done); });
        EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewNearestWithCompletion(done); }).zoom, c.nearest);
    }
    EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewTo(1000.0, done); }).zoom, 128.0);
    EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewTo(0.01, done); }).zoom, 0.125);
    (void)answerOf([&](auto done) { canvas->zoomViewTo(3.0, done); });
    EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewDelta(1.0, done); }).zoom, 6.0);
    EXPECT_EQ(answerOf([&](auto done) { canvas->zoomViewDelta(-2.0, done); }).zoom, 1.5);

    // At HUD scale 2 a client zoom of 2 is a device zoom of 4.
    const auto hud = viewCanvas();
    hud->setHudScale(2.0);
    EXPECT_EQ(answerOf([&](auto done) { hud->zoomViewTo(2.0, done); }).zoom, 2.0);
    double device = 0.0;
    onQueue(hud, [&](auto& controller) { device = controller.settings->viewZoom[0]; });
    EXPECT_EQ(device, 4.0);
}

TEST(TarvoCoreActionCanvasNavigationTest, AZoomAtAPointKeepsItsDocumentPoint) {
    const auto canvas = viewCanvas();
    const Navigation zoomed =
        answerOf([&](auto done) { canvas->zoomViewInAt(TarvoCoreDataVector{100.0, 50.0, 0.0}, done); });
    EXPECT_EQ(zoomed.zoom, 1.5);
    EXPECT_NEAR(zoomed.x + 100.0 / 1.5, 100.0, 1e-9);
    EXPECT_NEAR(zoomed.y + 50.0 / 1.5, 50.0, 1e-9);
    // The visible area starts at the origin and spans the view in document units.
    EXPECT_NEAR(zoomed.visible.origin.x, zoomed.x, 1e-9);
    EXPECT_NEAR(zoomed.visible.size.width, 400.0 / 1.5, 1e-9);
    EXPECT_NEAR(zoomed.visible.size.height, 200.0 / 1.5, 1e-9);
    // Without a point the view's centre keeps its document point, within
    // the half device pixel by which the answered origin is rounded.
    const double centreX = zoomed.x + 200.0 / 1.5;
    const Navigation centred = answerOf([&](auto done) { canvas->zoomViewInWithCompletion(done); });
    EXPECT_EQ(centred.zoom, 2.0);
    EXPECT_NEAR(centred.x + 200.0 / 2.0, centreX, 0.25);
    EXPECT_EQ(centred.x * 2.0, 133.0);
}

TEST(TarvoCoreActionCanvasNavigationTest, AZoomWithoutAPointLogsNone) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    std::string prefix;
    {
        const auto canvas = viewCanvas();
        prefix = canvas->impl()->impl->logger.prefix;
        canvas->setLogEvents(true);
        (void)answerOf([&](auto done) { canvas->zoomViewInWithCompletion(done); });
        (void)answerOf([&](auto done) { canvas->zoomViewAtToScale(TarvoCoreDataVector{1.0, 2.0, 0.0}, 4.0, done); });
        (void)answerOf([&](auto done) { canvas->zoomViewAtByDelta(TarvoCoreDataVector{1.0, 2.0, 0.0}, 0.5, done); });
        canvas->setLogEvents(false);
    }
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    for (const std::string line : {" zoomViewIn location=none\n", " zoomViewTo location=[1 2 0] scale=4\n",
                                   " zoomViewDelta location=[1 2 0] delta=0.5\n"}) {
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
}

TEST(TarvoCoreActionCanvasNavigationTest, PanDragStepsBeforeOneFrameAnswerTheSameValues) {
    const auto canvas = viewCanvas();
    (void)answerOf([&](auto done) { canvas->navigationInfoWithCompletion(done); });
    // Hold the render loop, so that no frame runs between the calls.
    const auto facade = canvas->impl();
    auto held = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    std::future<void> holding = held->get_future();
    std::shared_future<void> released = release->get_future().share();
    facade->impl->renderLoopQueue.post([held, released] {
        held->set_value();
        (void)released.wait_for(kLimit);
    });
    ASSERT_EQ(holding.wait_for(kLimit), std::future_status::ready);

    std::mutex mutex;
    std::vector<Navigation> answers;
    auto both = std::make_shared<std::promise<void>>();
    std::future<void> answered = both->get_future();
    const auto record = [&mutex, &answers, both](double x, double y, double zoom, TarvoCoreRect visible) {
        std::lock_guard lock(mutex);
        answers.push_back({x, y, zoom, visible});
        if (answers.size() == 2) {
            both->set_value();
        }
    };
    canvas->navigationInteractionBeginAt({100.0, 100.0, 0.0});
    canvas->navigationInteractionPanViewTo({90.0, 100.0, 0.0}, record);
    canvas->navigationInteractionPanViewTo({70.0, 96.0, 0.0}, record);
    canvas->navigationInteractionEnd();
    release->set_value();
    ASSERT_EQ(answered.wait_for(kLimit), std::future_status::ready);
    std::lock_guard lock(mutex);
    // One pan by the whole move: the content follows by (-30, -4).
    EXPECT_EQ(answers[0].x, 30.0);
    EXPECT_EQ(answers[0].y, 4.0);
    EXPECT_EQ(answers[1].x, answers[0].x);
    EXPECT_EQ(answers[1].y, answers[0].y);
    EXPECT_EQ(answers[1].zoom, answers[0].zoom);
    EXPECT_EQ(answers[1].visible, answers[0].visible);
}

TEST(TarvoCoreActionCanvasNavigationTest, TheDividerMovesOnlyInTheSplitViewAndStaysInTheDocument) {
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    const auto canvas = viewCanvas();
    canvas->setInteractionMode(6);
    canvas->dividerInteractionBeginAt({10.0, 10.0, 0.0});
    canvas->dividerInteractionMoveAt({10.0, 20.0, 0.0});
    canvas->dividerInteractionEnd();
    (void)answerOf([&](auto done) { canvas->navigationInfoWithCompletion(done); });
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    EXPECT_NE(stream.str().find("Action 'dividerInteractionMove' is not available for 'MoveTool' interaction mode."),
              std::string::npos)
        << stream.str();

    // The default divider is vertical: it follows the pointer's x.
    const struct {
        double x;
        double position;
    } drags[] = {{1.0e6, 1.0}, {-1.0e6, 0.0}};
    canvas->setInteractionMode(1);
    for (const auto& drag : drags) {
        canvas->dividerInteractionBeginAt({10.0, 10.0, 0.0});
        canvas->dividerInteractionMoveAt({drag.x, 10.0, 0.0});
        canvas->dividerInteractionEnd();
        (void)answerOf([&](auto done) { canvas->navigationInfoWithCompletion(done); });
        std::future<double> position = canvas->impl()->dividerPosition();
        ASSERT_EQ(position.wait_for(kLimit), std::future_status::ready);
        EXPECT_EQ(position.get(), drag.position) << drag.x;
    }
}

TEST(TarvoCoreActionCanvasNavigationTest, AMissingCompletionIsRefused) {
    const auto canvas = viewCanvas();
    EXPECT_THROW(canvas->fitDocumentWithCompletion({}), std::invalid_argument);
    EXPECT_THROW(canvas->zoomViewAtByDelta({1.0, 1.0, 0.0}, 1.0, {}), std::invalid_argument);
    // No frame may still be drawing when the process ends: the second answer
    // comes after the frame of the first has finished.
    for (int round = 0; round < 2; ++round) {
        (void)answerOf([&](auto done) { canvas->navigationInfoWithCompletion(done); });
    }
}

} // namespace
