#pragma once
// Shared by the tests of the client canvas: the first value a callback
// delivers (waited for with a time limit), the Icons example, key lists,
// the interface log of a stretch of calls, the canvas's own queue and event
// list, a wait until the canvas has applied every earlier call, the answers
// of changes and of ends, and a fixture of a canvas with its first page
// shown (in the edit tool, with a stand-in for the Bézier selection
// strategy, if asked).

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCoreActionTestSupport.hpp"
#include "graphics/interaction/PathSelectionStandIn.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "TestPaths.hpp"

namespace TarvoTest::Canvas {

inline constexpr auto kLimit = std::chrono::seconds(20);

// The first value a callback delivers, and the thread it came on.
template <typename T>
struct First {
    std::shared_ptr<std::promise<T>> promise = std::make_shared<std::promise<T>>();
    std::shared_future<T> future = promise->get_future().share();
    std::shared_ptr<std::thread::id> thread = std::make_shared<std::thread::id>();
    std::shared_ptr<std::once_flag> once = std::make_shared<std::once_flag>();

    [[nodiscard]] auto callback() const
    {
        return [promise = promise, thread = thread, once = once](T value) {
            std::call_once(*once, [&] {
                *thread = std::this_thread::get_id();
                promise->set_value(std::move(value));
            });
        };
    }
    // Fails rather than hangs.
    [[nodiscard]] T get() const
    {
        if (future.wait_for(kLimit) != std::future_status::ready) {
            throw std::runtime_error("The canvas did not answer in time.");
        }
        return future.get();
    }
};

[[nodiscard]] inline std::string iconsPath() { return std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo"; }

[[nodiscard]] inline std::shared_ptr<TarvoCoreDataDocument> iconsDocument()
{
    std::ifstream file(iconsPath(), std::ios::binary);
    return TarvoTest::Api::documentFromText({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

[[nodiscard]] inline TarvoCoreArray<TarvoCoreDataKey> keys(std::initializer_list<std::uint64_t> values)
{
    TarvoCoreArray<TarvoCoreDataKey> result;
    for (const std::uint64_t value : values) {
        result.push_back(TarvoCoreDataKey::initWithImpl(TarvoCore::Foundation::Hash::Key{value}));
    }
    return result;
}

// Runs the function on the canvas task queue and waits for it.
inline void onQueue(const std::shared_ptr<TarvoCoreActionCanvas>& canvas,
                    std::function<void(TarvoCore::Action::CanvasImpl::Controller&)> function)
{
    const auto facade = canvas->impl();
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    facade->impl->queue.post([facade, function = std::move(function), done] {
        function(facade->impl->controller);
        done->set_value();
    });
    if (finished.wait_for(kLimit) != std::future_status::ready) {
        throw std::runtime_error("The canvas queue did not run in time.");
    }
}

// Returns once a frame has applied every call made before: the answer of
// a document query, taken twice so that the frame that answered the first
// has ended.
inline void settle(const std::shared_ptr<TarvoCoreActionCanvas>& canvas)
{
    for (int round = 0; round < 2; ++round) {
        First<std::shared_ptr<TarvoCoreDataDocument>> answered;
        canvas->documentWithCompletion(answered.callback());
        canvas->draw();   // answers also while the render loop is stopped
        (void)answered.get();
    }
}

// The interface log written while the function runs (logging switched on
// for it), entries after the first blank of their stamp.
template <typename Function>
[[nodiscard]] std::string logOf(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, Function&& function)
{
    namespace Debug = TarvoCore::Foundation::Debug;
    std::ostringstream stream;
    Debug::Log.redirect(&stream).get();
    canvas->impl()->impl->logger.enabled = true;
    std::forward<Function>(function)();
    canvas->impl()->impl->logger.enabled = false;
    Debug::Log.barrier().get();
    Debug::Log.redirect(nullptr).get();
    return stream.str();
}

// The draw requests queued and not yet taken by a frame.
[[nodiscard]] inline std::size_t queuedDrawRequests(const std::shared_ptr<TarvoCoreActionCanvas>& canvas)
{
    std::size_t count = 0;
    onQueue(canvas, [&count](auto& controller) {
        for (const auto& event : controller.events) {
            if (const auto* draw = std::get_if<TarvoCore::Graphics::Canvas::Events::DrawEvent>(&event);
                draw != nullptr && draw->drawDocument && draw->drawCanvas && draw->drawHud && draw->drawInteractiveHud) {
                ++count;
            }
        }
    });
    return count;
}

// The callback of a changes answer, delivering how many changes it holds.
[[nodiscard]] inline auto changeCountOf(const First<std::size_t>& first)
{
    return [callback = first.callback()](TarvoCoreArray<TarvoCoreObject> changes) { callback(changes.size()); };
}

// The answer of an end: the selection's status and key counts, and the
// count of changes.
struct EndAnswer {
    NSInteger status = -1;
    std::size_t selected = 0;
    std::size_t actionable = 0;
    std::size_t changes = 0;
};

// The callback of an end's answer, delivering it as counts.
[[nodiscard]] inline auto endAnswerOf(const First<EndAnswer>& first)
{
    return [callback = first.callback()](NSInteger status, TarvoCoreArray<TarvoCoreDataKey> selected,
                                         TarvoCoreArray<TarvoCoreDataKey> actionable,
                                         TarvoCoreArray<TarvoCoreObject> changes) {
        callback(EndAnswer{status, selected.size(), actionable.size(), changes.size()});
    };
}

// The first page's layers once every earlier call is applied.
[[nodiscard]] inline std::size_t layerCount(const std::shared_ptr<TarvoCoreActionCanvas>& canvas)
{
    settle(canvas);
    std::size_t count = 0;
    onQueue(canvas, [&count](auto& controller) { count = controller.document->document.pageList[0]->layerList.size(); });
    return count;
}

// The keys a point selection at the view point answers as selected.
[[nodiscard]] inline std::vector<TarvoCore::Foundation::Hash::Key>
selectedKeysAt(const std::shared_ptr<TarvoCoreActionCanvas>& canvas, const TarvoCoreDataVector& location)
{
    First<std::vector<TarvoCore::Foundation::Hash::Key>> selected;
    canvas->selectAt(location, false,
                     [callback = selected.callback()](NSInteger, TarvoCoreArray<TarvoCoreDataKey> keys,
                                                      TarvoCoreArray<TarvoCoreDataKey>) {
                         callback(TarvoCoreToKeyList(keys));
                     });
    return selected.get();
}

// A canvas with its first page shown, settled before it goes: by default
// the Icons example at 1024 × 1024 with its file's address, or a document
// given as text at 64 × 64 without one.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() = default;
    explicit CanvasTest(const char* documentText) : documentText_(documentText) {}

    void SetUp() override
    {
        canvas = documentText_ == nullptr
                     ? TarvoCoreActionCanvas::canvasWithDocument(
                           iconsDocument(), TarvoCoreURL::fileURLWithPath(iconsPath(), false),
                           {1024, 1024}, 1.0, nullptr)
                     : TarvoCoreActionCanvas::canvasWithDocument(TarvoTest::Api::documentFromText(documentText_),
                                                                 TarvoCoreURL{}, {64, 64}, 1.0, nullptr);
        canvas->showPagesAt({TarvoCore::Foundation::Locator::IndexPath{0}});
    }
    void TearDown() override { settle(canvas); }

    // A view point in the plane z = 0.
    [[nodiscard]] static TarvoCoreDataVector at(double x, double y) { return {x, y, 0.0}; }

    // The edit tool with a stand-in for the Bézier selection strategy
    // (every selected path shape edited whole), `adjust` run on the canvas
    // queue right after the stand-in is in place, then the layer of the key
    // selected and applied.
    void editWithStandIn(TarvoCore::Foundation::Hash::Key selected,
                         const std::function<void(TarvoCore::Action::CanvasImpl::Controller&)>& adjust = {})
    {
        using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
        using DocumentController = TarvoCore::Graphics::Document::DocumentController<Backend>;
        using EditTool = TarvoCore::Graphics::Interaction::Final::EditToolInteraction<Backend>;
        using StandIn = TarvoTest::PathSelectionStandIn<Backend, DocumentController>;
        canvas->setInteractionMode(7);
        settle(canvas);
        onQueue(canvas, [&adjust](auto& controller) {
            auto& interaction = *controller.interaction;
            interaction.selectionTracker =
                std::shared_ptr<TarvoCore::Graphics::Interaction::Support::SelectionTracker<Backend>>(
                    interaction.selectionTracker->template moveAs<StandIn>());
            auto* mode = std::remove_reference_t<decltype(interaction)>::template get_as<EditTool>(
                &interaction.interaction);
            ASSERT_NE(mode, nullptr);
            mode->setSelectionTracker(interaction.selectionTracker);
            if (adjust) {
                adjust(controller);
            }
        });
        canvas->selectKeys(keys({selected.value}));
        settle(canvas);
    }

    std::shared_ptr<TarvoCoreActionCanvas> canvas;

private:
    const char* documentText_ = nullptr;
};

// A page of 20 x 20 with a vector group "Group" (C2) of material A1 holding
// one layer "Line" (C3) whose elements (transform, content) are `layer`.
[[nodiscard]] inline std::string inkPathDocument(std::string_view layer)
{
    std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>20 20</size>
    <materialList>
      <material id="A1"><name>Ink</name></material>
    </materialList>
    <pageList>
      <page id="C1"><name>Page</name>
        <layerList>
          <layer id="C2"><name>Group</name>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A1</materialKey></content>
            <layerList><layer id="C3"><name>Line</name>
)";
    text += layer;
    text += R"(            </layer></layerList>
          </layer>
        </layerList>
      </page>
    </pageList>
  </document>
</tarvo>
)";
    return text;
}

} // namespace TarvoTest::Canvas

// The names the selection tests use for the same helpers.
namespace TarvoTest::Api {
using TarvoTest::Canvas::First;
using TarvoTest::Canvas::iconsDocument;
inline constexpr auto canvasAnswerLimit = TarvoTest::Canvas::kLimit;
using TarvoTest::Canvas::iconsPath;
} // namespace TarvoTest::Api
