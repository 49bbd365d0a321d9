#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>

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
