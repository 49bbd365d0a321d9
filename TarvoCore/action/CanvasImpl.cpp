#include "TarvoCore/action/CanvasImpl.hpp"

#include "TarvoCore/action/CanvasThreadName.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"

#include <exception>

namespace TarvoCore::Action {

namespace {

namespace Concurrency = Foundation::Concurrency;
namespace Debug = Foundation::Debug;

// One tick of the render loop: a paced frame, waited for.
void renderLoopTick(const std::weak_ptr<CanvasImpl>& self) {
    std::shared_ptr<CanvasImpl> impl = self.lock();
    if (!impl) {
        return;
    }
    std::future<void> frame = CanvasImpl::call(impl, &CanvasImpl::Controller::drawPaced);
    try {
        Concurrency::await(frame);
    } catch (const std::exception& error) {
        Debug::Error(TARVO_DEBUG_ERROR, "A canvas frame threw, and dropped the events queued for it: ", error.what(),
                     '\n');
    } catch (...) {
        Debug::Error(TARVO_DEBUG_ERROR, "A canvas frame threw, and dropped the events queued for it: ",
                     "an unknown error", '\n');
    }
    // The last reference may go here: the host is then destroyed on the
    // render-loop queue, whose timer and source stop without waiting for
    // this tick.
    impl.reset();
}

} // namespace

CanvasImpl::CanvasImpl(const Backend::Device& device, const std::string& name, const std::string& label,
                       const Graphics::Renderer::PixelFormatOptions& options)
    : key(Foundation::Hash::MakeKey()),
      queue(Detail::makeCanvasThreadName(label, key)),
      controller(device, Graphics::Renderer::sharedContext<Backend>(device, options)) {
    logger.prefix = Detail::makeCanvasThreadName(name, key);
}

CanvasImpl::~CanvasImpl() {
    stopRenderLoop();
}

void CanvasImpl::startRenderLoop(const std::weak_ptr<CanvasImpl>& self) {
    stopRenderLoop();
    renderLoopQueue =
        Concurrency::TaskQueue(Detail::makeCanvasThreadName("TarvoCore::Action::CanvasImpl::renderLoop", key));
    renderLoopTimer = Concurrency::Timer(renderLoopQueue, frameInterval, [self] { renderLoopTick(self); });
    // The first paced frame follows at once.
    renderLoopQueue.post([self] { renderLoopTick(self); });
    try {
        memoryPressureSource =
            Concurrency::MemoryPressureSource(renderLoopQueue, [self](Concurrency::MemoryPressureSource::Level) {
                if (const std::shared_ptr<CanvasImpl> impl = self.lock()) {
                    (void)call(impl, &Controller::memoryPressure);
                }
            });
    } catch (const std::exception&) {
        // Without a pressure source the loop runs on.
        memoryPressureSource = {};
    }
}

void CanvasImpl::postFlush(const std::shared_ptr<CanvasImpl>& impl) {
    impl->queue.post([controller = controllerOf(impl)] {
        try {
            controller->flush();
        } catch (const std::exception& error) {
            Debug::Error(TARVO_DEBUG_ERROR, "A canvas frame threw, and dropped the events queued for it: ",
                         error.what(), '\n');
        }
    });
}

CanvasOwnership::~CanvasOwnership() {
    if (!impl) {
        return;
    }
    impl->stopRenderLoop();
    try {
        // The last frame applies the last edits and answers the callbacks
        // still waiting; with no client left to show it, it draws nothing.
        impl->queue.post([controller = CanvasImpl::controllerOf(impl)] {
            controller->headless = true;
            try {
                controller->flush();
            } catch (const std::exception& error) {
                Debug::Error(TARVO_DEBUG_ERROR, "A canvas frame threw, and dropped the events queued for it: ",
                             error.what(), '\n');
            }
        });
        impl->logger.debug(farewell);
    } catch (const std::exception& error) {
        Debug::Error(TARVO_DEBUG_ERROR, "Could not post a canvas's final flush: ", error.what(), '\n');
    }
}

void CanvasImpl::stopRenderLoop() noexcept {
    memoryPressureSource = {};
    renderLoopTimer = {};
    renderLoopQueue = {};
}

} // namespace TarvoCore::Action
