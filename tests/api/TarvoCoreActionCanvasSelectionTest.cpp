// The client canvas's selection, marquee and hover groups on the Icons
// example in the move tool, view 1024 x 1024: selecting at a point and the
// topmost layer, the context, the hover highlight, hover answers merged
// within one frame, marquee updates merged within one frame, the cursor
// angles of the handles, the anchor shown over the frame, and the log lines;
// and the eyedropper on an 8 x 8 red square, in and out of its mode.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "../graphics/canvas/RedSquareDocument.hpp"
#include "TarvoCoreActionCanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace Debug = TarvoCore::Foundation::Debug;
using Key = TarvoCore::Foundation::Hash::Key;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using TarvoTest::Api::canvasAnswerLimit;
using TarvoTest::Api::First;

constexpr Key square{0xC101};
constexpr Key dot{0xC103};

// The view shows the document at zoom 1 from its origin: document point
// (x, y) is view point (x, y); the z component is never read.
[[nodiscard]] TarvoCoreDataVector at(double x, double y) { return {x, y, 7.0}; }

using Selection = std::tuple<NSInteger, std::vector<Key>, std::vector<Key>>;

class CanvasSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = TarvoCoreActionCanvas::canvasWithDocument(
            TarvoTest::Api::iconsDocument(), TarvoCoreURL::fileURLWithPath(TarvoTest::Api::iconsPath(), false),
            {1024, 1024}, 1.0, nullptr);
        canvas->setInteractionMode(6);
        canvas->showPagesAt({IndexPath{0}});
    }

    [[nodiscard]] static auto selectionCallback(const First<Selection>& first)
    {
        return [callback = first.callback()](NSInteger status, TarvoCoreArray<TarvoCoreDataKey> selected,
                                             TarvoCoreArray<TarvoCoreDataKey> actionable) {
            callback(Selection{status, TarvoCoreToKeyList(selected), TarvoCoreToKeyList(actionable)});
        };
    }

    [[nodiscard]] Selection selectAt(double x, double y, bool modify = false)
    {
        First<Selection> answer;
        canvas->selectAt(at(x, y), modify, selectionCallback(answer));
        return answer.get();
    }

    [[nodiscard]] Selection selectTopmostAt(double x, double y, bool modify = false)
    {
        First<Selection> answer;
        canvas->selectTopmostAt(at(x, y), modify, selectionCallback(answer));
        return answer.get();
    }

    [[nodiscard]] std::pair<NSInteger, double> hoverAt(double x, double y)
    {
        First<std::pair<NSInteger, double>> answer;
        canvas->hoverInfoAt(at(x, y), [callback = answer.callback()](NSInteger kind, double value) {
            callback({kind, value});
        });
        return answer.get();
    }

    // Holds the canvas task queue until the returned promise is kept, so
    // that the calls made meanwhile reach one frame.
    [[nodiscard]] std::shared_ptr<std::promise<void>> holdQueue()
    {
        auto release = std::make_shared<std::promise<void>>();
        auto held = std::make_shared<std::promise<void>>();
        std::future<void> holding = held->get_future();
        canvas->impl()->impl->queue.post([release, held] {
            held->set_value();
            static_cast<void>(release->get_future().wait_for(canvasAnswerLimit));
        });
        EXPECT_EQ(holding.wait_for(canvasAnswerLimit), std::future_status::ready);
        return release;
    }

    // The snapping controller's hovered anchor, read on the canvas task queue.
    [[nodiscard]] std::optional<Point> hoverAnchor()
    {
        const auto facade = canvas->impl();
        auto read = std::make_shared<std::promise<std::optional<Point>>>();
        std::future<std::optional<Point>> anchor = read->get_future();
        facade->impl->queue.post([facade, read] {
            auto& snapping = *facade->impl->controller.snapping;
            std::scoped_lock lock(snapping.indicatorMutex);
            read->set_value(snapping.hoverAnchor);
        });
        if (anchor.wait_for(canvasAnswerLimit) != std::future_status::ready) {
            throw std::runtime_error("The canvas did not answer in time.");
        }
        return anchor.get();
    }

    std::shared_ptr<TarvoCoreActionCanvas> canvas;
};

TEST_F(CanvasSelection, SelectingAtAPointAndTheTopmostLayer)
{
    EXPECT_EQ(selectAt(20, 20), (Selection{1, {square}, {square}}));
    First<Selection> info;
    canvas->selectionInfoWithCompletion(selectionCallback(info));
    EXPECT_EQ(info.get(), (Selection{0, {square}, {square}}));
    EXPECT_NE(*info.thread, std::this_thread::get_id());

    EXPECT_EQ(selectTopmostAt(300, 300), (Selection{1, {}, {}}));
    EXPECT_EQ(selectTopmostAt(300, 300), (Selection{0, {}, {}}));
    EXPECT_EQ(selectTopmostAt(88, 32), (Selection{1, {dot}, {dot}}));
    // Toggled in after Dot; the actionable paths are sorted.
    EXPECT_EQ(selectAt(20, 20, true), (Selection{1, {dot, square}, {square, dot}}));
    canvas->deselect();
    First<Selection> none;
    canvas->selectionInfoWithCompletion(selectionCallback(none));
    EXPECT_EQ(none.get(), (Selection{0, {}, {}}));
}

TEST_F(CanvasSelection, TheContextNamesTheHandleAndTheLayersUnderThePoint)
{
    ASSERT_EQ(std::get<0>(selectAt(20, 20)), 1);
    First<std::tuple<NSInteger, std::vector<Key>, bool>> context;
    canvas->selectionContextInfoAt(at(20, 20), [callback = context.callback()](
                                                   NSInteger kind, TarvoCoreArray<TarvoCoreDataKey> keys,
                                                   std::shared_ptr<TarvoCoreDataSelectionContextFlags> flags) {
        callback(std::make_tuple(kind, TarvoCoreToKeyList(keys), flags != nullptr && !flags->canDeleteSelectedVertices()));
    });
    EXPECT_EQ(context.get(), (std::tuple<NSInteger, std::vector<Key>, bool>{1, {square, Key{0xC102}}, true}));
}

TEST_F(CanvasSelection, TheHoverHighlightNamesTheLayerUnderThePoint)
{
    using Highlight = std::pair<std::optional<Key>, TarvoCoreDataVector>;
    const auto highlightAt = [&](double x, double y) {
        First<Highlight> answer;
        canvas->hoverHighlightAt(at(x, y), [callback = answer.callback()](std::shared_ptr<TarvoCoreDataKey> key,
                                                                          TarvoCoreDataVector scale) {
            callback({key ? std::optional<Key>(key->impl()) : std::nullopt, scale});
        });
        return answer.get();
    };
    EXPECT_EQ(highlightAt(88, 32), (Highlight{dot, {16, 16, 0}}));
    EXPECT_EQ(highlightAt(300, 300), (Highlight{std::nullopt, {0, 0, 0}}));
    EXPECT_EQ(highlightAt(20, 20), (Highlight{square, {32, 32, 0}}));
    canvas->clearHoverHighlight();
    EXPECT_EQ(std::get<0>(selectAt(300, 300)), 0);  // after the frame that clears it
}

TEST_F(CanvasSelection, HoverAnswersWithinOneFrameAreTheLast)
{
    std::vector<First<std::pair<NSInteger, double>>> answers(3);
    ASSERT_EQ(std::get<0>(selectAt(20, 20)), 1);
    {
        const auto release = holdQueue();
        const Point points[3] = {{{300, 300}}, {{70, 70}}, {{55, 55}}};  // the last one: corner 2
        for (std::size_t i = 0; i < 3; ++i) {
            canvas->hoverInfoAt(at(points[i][0], points[i][1]),
                                [callback = answers[i].callback()](NSInteger kind, double value) {
                                    callback({kind, value});
                                });
        }
        release->set_value();
    }
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.get(), (std::pair<NSInteger, double>{8, 45.0}));
    }
}

TEST_F(CanvasSelection, MarqueeUpdatesWithinOneFrameAnswerTheLast)
{
    canvas->marqueeInteractionBeginAt(at(0, 0), false, true, false, false, false, 1.0);
    std::vector<First<Selection>> answers(3);
    {
        const auto release = holdQueue();
        const Point points[3] = {{{20, 20}}, {{1, 1}}, {{120, 60}}};
        for (std::size_t i = 0; i < 3; ++i) {
            canvas->marqueeInteractionUpdateAt(at(points[i][0], points[i][1]), false, selectionCallback(answers[i]));
        }
        release->set_value();
    }
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.get(), (Selection{1, {square, dot}, {square, dot}}));
    }
    First<Selection> end;
    canvas->marqueeInteractionEndWithCompletion(selectionCallback(end));
    EXPECT_EQ(end.get(), (Selection{1, {square, dot}, {square, dot}}));
}

TEST_F(CanvasSelection, TheHandlesCursorAnglesAndTheAnchorOverTheFrame)
{
    canvas->showSelectionCornerHandles(true, true, false, false, 1.0);
    ASSERT_EQ(std::get<0>(selectAt(20, 20)), 1);  // the frame (16, 16) 32 x 32, handles 20 wide
    EXPECT_EQ(hoverAt(55, 55), (std::pair<NSInteger, double>{8, 45.0}));    // corner 2
    EXPECT_EQ(hoverAt(32, 10), (std::pair<NSInteger, double>{2, 270.0}));   // edge 0
    EXPECT_EQ(hoverAt(5, 5), (std::pair<NSInteger, double>{6, 225.0}));     // corner 0
    EXPECT_EQ(hoverAnchor(), std::nullopt);
    const struct {
        Point point;
        Point anchor;
    } cases[] = {
        {{{31, 30}}, {{32, 32}}},  // the centre
        {{{18, 30}}, {{16, 32}}},  // the middle of the left edge
        {{{46, 46}}, {{48, 48}}},  // corner 2
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hoverAt(c.point[0], c.point[1]), (std::pair<NSInteger, double>{1, 0.0}));
        EXPECT_EQ(hoverAnchor(), std::optional<Point>(c.anchor)) << c.point[0] << ", " << c.point[1];
    }
    EXPECT_EQ(hoverAt(300, 300), (std::pair<NSInteger, double>{0, 0.0}));
    EXPECT_EQ(hoverAnchor(), std::nullopt);
}

TEST_F(CanvasSelection, TheLogNamesTheCallsButNotTheHovers)
{
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    const std::string prefix = canvas->impl()->impl->logger.prefix;
    canvas->setLogEvents(true);
    static_cast<void>(selectAt(20, 20));
    static_cast<void>(hoverAt(20, 20));
    First<std::pair<std::shared_ptr<TarvoCoreDataKey>, TarvoCoreDataVector>> highlight;
    canvas->hoverHighlightAt(at(20, 20), [callback = highlight.callback()](std::shared_ptr<TarvoCoreDataKey> key,
                                                                            TarvoCoreDataVector scale) {
        callback({std::move(key), scale});
    });
    static_cast<void>(highlight.get());
    canvas->clearHoverHighlight();
    canvas->marqueeInteractionBeginAt({1, 2, 3}, true, true, false, true, false, 0.25);
    First<Selection> end;
    canvas->marqueeInteractionEndWithCompletion(selectionCallback(end));
    static_cast<void>(end.get());
    canvas->setLogEvents(false);
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    const std::string text = stream.str();
    for (const std::string line :
         {" select location=[20 20 7] modifySelection=false\n", " clearHoverHighlight\n",
          " marqueeInteractionBegin location=[1 2 3] modifySelection=true showCornerHandles=true "
          "showEdgeHandles=false showShearHandles=true showRotateHandles=false opacity=0.25\n",
          " marqueeInteractionEnd\n"}) {
        EXPECT_NE(text.find(prefix + line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("hoverInfo"), std::string::npos) << text;
    EXPECT_EQ(text.find("hoverHighlight"), std::string::npos) << text;
}

TEST_F(CanvasSelection, RequiredCompletionsAreChecked)
{
    EXPECT_THROW(canvas->selectAt(at(0, 0), false, nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->hoverInfoAt(at(0, 0), nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->marqueeInteractionEndWithCompletion(nullptr), std::invalid_argument);
    EXPECT_THROW(canvas->eyedropperAt(at(0, 0), nullptr), std::invalid_argument);
}

// ---- The eyedropper ------------------------------------------------------------------------


using Picked = std::pair<TarvoCoreColor, std::shared_ptr<TarvoCoreDataKey>>;

[[nodiscard]] Picked pickAt(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, double x, double y)
{
    First<Picked> answer;
    canvas->eyedropperAt(at(x, y), [callback = answer.callback()](TarvoCoreColor color,
                                                                  std::shared_ptr<TarvoCoreDataKey> key) {
        callback({std::move(color), std::move(key)});
    });
    canvas->draw();
    return answer.get();
}

TEST(CanvasEyedropper, OutsideItsModeItAnswersOpaqueBlackInExtendedSRGB)
{
    const auto canvas = TarvoCoreActionCanvas::canvasWithDocument(
        TarvoTest::Api::documentFromText(TarvoTest::Graphics::kRedSquareDocument), TarvoCoreURL{}, {64, 64}, 1.0,
        nullptr);
    canvas->setInteractionMode(6);
    canvas->showPagesAt({IndexPath{0}});
    TarvoTest::Canvas::settle(canvas);
    Picked picked;
    const std::string log = TarvoTest::Canvas::logOf(canvas, [&] { picked = pickAt(canvas, 4, 4); });
    ASSERT_TRUE(picked.first);
    const std::vector<double> components(picked.first->components().begin(), picked.first->components().end());
    EXPECT_EQ(components, (std::vector<double>{0, 0, 0, 1}));
    EXPECT_TRUE(TarvoCoreColorSpaceEqualToColorSpace(
        picked.first->colorSpace(), TarvoCoreToCGColorSpace(TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB())));
    ASSERT_TRUE(picked.second);
    EXPECT_EQ(picked.second->impl(), Key{});
    EXPECT_NE(log.find(" eyedropper location=[4 4 7]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Action 'eyedropper' is not available for 'MoveTool' interaction mode.\n"), std::string::npos)
        << log;
    TarvoTest::Canvas::settle(canvas);
}

TEST(CanvasEyedropper, InItsModeItAnswersTheDrawnColourAndTheMaterial)
{
    const auto canvas = TarvoCoreActionCanvas::canvasWithDocument(
        TarvoTest::Api::documentFromText(TarvoTest::Graphics::kRedSquareDocument), TarvoCoreURL{}, {64, 64}, 1.0,
        nullptr);
    canvas->setInteractionMode(21);
    canvas->showPagesAt({IndexPath{0}});
    TarvoTest::Canvas::settle(canvas);
    TarvoCore::Data::Color red;
    TarvoCore::Foundation::Colorimetry::Profile working;
    TarvoTest::Canvas::onQueue(canvas, [&](auto& controller) {
        red = controller.solver->colorSolver(TarvoCore::Data::makeColor(1, 0, 0, 1));
        working = controller.context->pixelFormats.profile;
    });

    const Picked square = pickAt(canvas, 3.5, 3.5);
    ASSERT_TRUE(square.first);
    EXPECT_TRUE(TarvoCoreColorSpaceEqualToColorSpace(square.first->colorSpace(), TarvoCoreToCGColorSpace(working)));
    ASSERT_EQ(square.first->components().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(square.first->components()[i], red.components[i], 2e-3) << i;
    }
    ASSERT_TRUE(square.second);
    EXPECT_EQ(square.second->impl(), Key{0xA1});

    const Picked corner = pickAt(canvas, 0, 0);
    ASSERT_TRUE(corner.first);
    const std::vector<double> clear(corner.first->components().begin(), corner.first->components().end());
    EXPECT_EQ(clear, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(corner.second->impl(), Key{});
    TarvoTest::Canvas::settle(canvas);
}

} // namespace
