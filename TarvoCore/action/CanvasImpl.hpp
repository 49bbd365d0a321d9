#pragma once
// The host of one canvas, live or offscreen: its key, its serial canvas task
// queue, the canvas controller with every controller beneath it, the
// interface logger, and the render loop (a serial queue with a 60 Hz timer
// that asks for a paced frame, and a memory-pressure source that asks the
// controller to shed its caches).
//
//   auto impl = std::make_shared<Action::CanvasImpl>(device, "OffscreenCanvas",
//                                                    "TarvoCore::Action::OffscreenCanvas", options);
//   impl->startRenderLoop(impl);
//   impl->post(&Controller::setHeadless, true);                  // runs on impl->queue; future dropped
//   std::future<Statistics> s = impl->call(&Controller::frameStatistics);
//
// Posted calls hold an aliasing reference to the controller that shares
// ownership of the whole host, so the host lives until every posted call
// has run. The render-loop handlers hold only a weak reference; the last
// reference may go inside a handler, which then tears the loop down from
// its own queue without waiting for itself.
//
// Render loop: the timer first fires at once and then every 16,666,666 ns;
// each tick posts `drawPaced` and waits for that frame, so ticks that fall
// due meanwhile coalesce into one (never a backlog). A frame's exception is
// logged as an error ("A canvas frame threw, and dropped the events queued
// for it: " and its text) and the loop goes on. Memory pressure (warning or
// critical, from the kernel's pressure-stall triggers where it offers them,
// or `Concurrency::MemoryPressureSource::notify`) posts `memoryPressure`
// without waiting.
//
// Failure contract: the constructor fails only for exhausted memory (or
// std::bad_weak_ptr from the wiring); an empty device gives a host whose
// command buffers are empty. `post` and `call` fail only for exhausted memory.

#include "TarvoCore/action/InterfaceLogger.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/MemoryPressureSource.hpp"
#include "TarvoCore/foundation/TaskQueue.hpp"
#include "TarvoCore/foundation/Timer.hpp"
#include "TarvoCore/graphics/canvas/CanvasController.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <future>
#include <memory>
#include <string>
#include <utility>

namespace TarvoCore::Action {

class CanvasImpl {
public:
    using Backend = Foundation::GPU::DefaultBackend;
    using Controller = Graphics::Canvas::CanvasController<Backend>;

    // The render loop's tick interval: 60 Hz.
    static constexpr std::chrono::nanoseconds frameInterval{16'666'666};

    CanvasImpl(const Backend::Device& device, const std::string& name, const std::string& label,
               const Graphics::Renderer::PixelFormatOptions& options);
    CanvasImpl(const CanvasImpl&) = delete;
    CanvasImpl& operator=(const CanvasImpl&) = delete;
    ~CanvasImpl();

    Foundation::Hash::Key key;
    Foundation::Concurrency::TaskQueue queue;
    Controller controller;
    InterfaceLogger logger;
    Foundation::Concurrency::TaskQueue renderLoopQueue{};
    Foundation::Concurrency::Timer renderLoopTimer{};
    Foundation::Concurrency::MemoryPressureSource memoryPressureSource{};

    // (Re)starts the render loop; `self` is this very host.
    void startRenderLoop(const std::weak_ptr<CanvasImpl>& self);
    // Releases the memory-pressure source, the timer and the render-loop
    // queue, in this order: no tick starts afterwards. Waits for a tick in
    // progress unless called from the render-loop queue itself.
    void stopRenderLoop() noexcept;

    // The controller, sharing ownership of the host that holds it.
    [[nodiscard]] static std::shared_ptr<Controller> controllerOf(const std::shared_ptr<CanvasImpl>& impl) noexcept {
        return std::shared_ptr<Controller>(impl, &impl->controller);
    }

    // Posts a controller member with owned copies of the arguments onto the
    // canvas task queue and returns its future without waiting.
    template <typename Member, typename... Arguments>
    static auto call(const std::shared_ptr<CanvasImpl>& impl, Member member, Arguments&&... arguments) {
        return impl->queue(member, controllerOf(impl), std::forward<Arguments>(arguments)...);
    }

    // Posts `flush`; what it throws is logged as a failed frame.
    static void postFlush(const std::shared_ptr<CanvasImpl>& impl);
};

// What the copies of one owner of a host (a live canvas facade, an offscreen
// canvas) share. When the last copy goes, the render loop stops, the final
// flush is posted (it answers what is still queued) and `farewell` is
// logged ("~Canvas", "~OffscreenCanvas"); the host then ends where its
// last posted call lets go of it.
class CanvasOwnership {
public:
    CanvasOwnership(std::shared_ptr<CanvasImpl> impl, const char* farewell) noexcept
        : impl(std::move(impl)), farewell(farewell) {}
    CanvasOwnership(const CanvasOwnership&) = delete;
    CanvasOwnership& operator=(const CanvasOwnership&) = delete;
    ~CanvasOwnership();

private:
    std::shared_ptr<CanvasImpl> impl;
    const char* farewell;
};

} // namespace TarvoCore::Action
