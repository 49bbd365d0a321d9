#pragma once
// Shared by the tests of the client canvas: the first value a callback
// delivers (waited for with a time limit), the Icons example, key lists,
// the interface log of a stretch of calls, the canvas's own queue and event
// list, and a wait until the canvas has applied every earlier call.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCoreActionTestSupport.hpp"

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
#include <thread>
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

[[nodiscard]] inline std::shared_ptr<TarvoCoreDataDocument> iconsDocument()
{
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo", std::ios::binary);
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

} // namespace TarvoTest::Canvas

// The names the selection tests use for the same helpers.
namespace TarvoTest::Api {
using TarvoTest::Canvas::First;
using TarvoTest::Canvas::iconsDocument;
inline constexpr auto canvasAnswerLimit = TarvoTest::Canvas::kLimit;
[[nodiscard]] inline std::string iconsPath() { return std::string(TARVO_SOURCE_DIR) + "/examples/Icons.tarvo"; }
} // namespace TarvoTest::Api
