/*
 * Holds a version triple and a render context that a background task makes and other threads read.
 * The task does its slow work without the mutex and takes it just to swap the stored pointer, so
 * readers wait for no more than a pointer copy or swap.
 */
#include "TarvoCore/action/Core.hpp"

#include "TarvoCore/document/CoreInformation.hpp"
#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/CoreVersion.hpp"

#include <utility>

namespace TarvoCore::Action {

Core::Core() : Core(TarvoCoreVersion.numbers()) {}

Core::Core(const std::array<int, 3>& version) : version(version), build(), include() {}

void Core::logCoreInfo() const
{
    logCoreInformation(version);
}

void Core::prepareRenderer(std::function<void()> completion)
{
    // Taken before the task starts: the task then owns a share of the core, so the mutex and the
    // context outlive it even when the caller lets go at once.
    std::shared_ptr<Core> self = shared_from_this();
    static_cast<void>(Foundation::Concurrency::Async(
        [self = std::move(self), completion = std::move(completion)]
        {
            using Backend = Foundation::GPU::DefaultBackend;
            std::shared_ptr<RenderContext> prepared;
            {
                const Backend::Device device = Backend::makeDevice();
                prepared = Graphics::Renderer::sharedContext<Backend>(
                    device, Graphics::Renderer::PixelFormatOptions{Foundation::Image::Channel::Type::UInt16});
            }
            std::shared_ptr<RenderContext> previous;
            {
                const std::lock_guard lock(self->mutex);
                // A second preparation replaces the first one's context, which leaves through
                // `previous`.
                previous = std::exchange(self->context, std::move(prepared));
            }
            previous.reset(); // outside the lock: it may be the last holder
            if (completion)
                completion();
        }));
}

bool Core::isRendererPrepared() const noexcept
{
    // Reading a shared_ptr while another thread assigns it is a data race, so even the null test
    // takes the lock.
    const std::lock_guard lock(mutex);
    return context != nullptr;
}

std::shared_ptr<Core::RenderContext> Core::renderContext() const noexcept
{
    const std::lock_guard lock(mutex);
    return context;
}

void Scratchpad::Main(const std::shared_ptr<Core>& core) noexcept
{
    static_cast<void>(core);
}

} // namespace TarvoCore::Action
