/*
 * Finds or builds the shared context for a device and colour surface type. sharedContext locks a
 * per-backend cache, reduces its arguments to a key and returns the context still alive under that
 * key. Failing that, it runs the constructor, which opens the shader library first because the
 * pipelines are built from it.
 */
#include "TarvoCore/graphics/renderer/Context.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        using Key = std::pair<std::uint64_t, std::uint32_t>;

        template <typename Backend>
        struct ContextCache
        {
            std::mutex mutex;
            // An expired entry can linger until the next build sweeps the map, so finding a key
            // does not prove its context is alive.
            std::map<Key, std::weak_ptr<Context<Backend>>> contexts;
        };

        template <typename Backend>
        [[nodiscard]] ContextCache<Backend>& contextCache()
        {
            static ContextCache<Backend> cache;
            return cache;
        }

        std::atomic<bool> shaderLibraryAbsent{false};

        template <typename Backend>
        [[nodiscard]] typename Backend::Library openLibrary(const typename Backend::Device& device) noexcept
        {
            // Read once, so the choice of library and the wording of the error agree even if the
            // flag changes in between.
            const bool absent = shaderLibraryAbsent.load();
            typename Backend::Library library = absent ? typename Backend::Library() : device.makeDefaultLibrary();
            if (!library)
            {
                // The function is noexcept, so an exception escaping from the report would end the
                // process.
                try
                {
                    Foundation::Debug::Error(TARVO_DEBUG_ERROR, "Failed to create metal library: ",
                                             absent ? "The shader function registry is absent."
                                                    : "the shader library could not be opened");
                }
                catch (...)
                {
                    // Exhausted memory drops the report; the library stays null.
                }
            }
            return library;
        }
    } // namespace

    void Detail::setShaderLibraryAbsent(bool absent) noexcept
    {
        shaderLibraryAbsent.store(absent);
    }

    // Members initialise in their declared order, so device, library and pixelFormats must stay
    // declared ahead of pipelines and assets. The parameter hides the member device; this->device
    // passes the context's own copy.
    template <typename Backend>
    Context<Backend>::Context(const typename Backend::Device& device, const PixelFormatOptions& options)
        : device(device), library(openLibrary<Backend>(device)), pixelFormats(options),
          pipelines(this->device, library, pixelFormats), assets(this->device, pixelFormats)
    {
    }

    template <typename Backend>
    std::shared_ptr<Context<Backend>> sharedContext(const typename Backend::Device& device,
                                                    const PixelFormatOptions& options)
    {
        ContextCache<Backend>& cache = contextCache<Backend>();
        // The mutex is not recursive: nothing run by the constructor may call sharedContext for
        // the same backend.
        const std::lock_guard lock(cache.mutex);
        std::uint32_t type = static_cast<std::uint32_t>(options.colorSurfaceType);
        // Only the key is normalised. The build gets the options as passed, so the first caller's
        // options shape the context that types 0 and 6 share.
        if (type == 0)
            type = static_cast<std::uint32_t>(Foundation::Image::Channel::Type::UInt16);
        const Key key{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(device.object())), type};
        // lock() tests and takes ownership in one step, so the context cannot die between the
        // check and the return.
        if (const auto found = cache.contexts.find(key); found != cache.contexts.end())
            if (std::shared_ptr<Context<Backend>> live = found->second.lock())
                return live;

        auto built = std::make_shared<Context<Backend>>(device, options);
        // Stored only after construction succeeded; this also overwrites an expired entry under
        // the same key.
        cache.contexts[key] = built;
        // The new entry survives the sweep because built still owns its context.
        std::erase_if(cache.contexts, [](const auto& entry) { return entry.second.expired(); });
        return built;
    }

    template struct Context<Foundation::GPU::DefaultBackend>;
    template std::shared_ptr<Context<Foundation::GPU::DefaultBackend>>
    sharedContext<Foundation::GPU::DefaultBackend>(const Foundation::GPU::DefaultBackend::Device&,
                                                   const PixelFormatOptions&);
} // namespace TarvoCore::Graphics::Renderer
