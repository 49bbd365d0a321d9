#include "TarvoCore/graphics/renderer/Context.hpp"

#include "TarvoCore/foundation/Logging.hpp"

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
            std::map<Key, std::weak_ptr<Context<Backend>>> contexts;
        };

        template <typename Backend>
        [[nodiscard]] ContextCache<Backend>& contextCache()
        {
            static ContextCache<Backend> cache;
            return cache;
        }

        template <typename Backend>
        [[nodiscard]] typename Backend::Library openLibrary(const typename Backend::Device& device) noexcept
        {
            typename Backend::Library library = device.makeDefaultLibrary();
            if (!library)
            {
                try
                {
                    Foundation::Debug::Error(TARVO_DEBUG_ERROR, "Failed to create metal library: ",
                                             "the shader library could not be opened");
                }
                catch (...)
                {
                    // Exhausted memory drops the report; the library stays null.
                }
            }
            return library;
        }
    } // namespace

    template <typename Backend>
    Context<Backend>::Context(const typename Backend::Device& device, const PixelFormatOptions& options)
        : device(device), library(openLibrary<Backend>(device)), pixelFormats(options),
          pipelines(this->device, library, pixelFormats)
    {
    }

    template <typename Backend>
    std::shared_ptr<Context<Backend>> sharedContext(const typename Backend::Device& device,
                                                    const PixelFormatOptions& options)
    {
        ContextCache<Backend>& cache = contextCache<Backend>();
        const std::lock_guard lock(cache.mutex);
        std::uint32_t type = static_cast<std::uint32_t>(options.colorSurfaceType);
        if (type == 0)
            type = static_cast<std::uint32_t>(Foundation::Image::Channel::Type::UInt16);
        const Key key{static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(device.object())), type};
        if (const auto found = cache.contexts.find(key); found != cache.contexts.end())
            if (std::shared_ptr<Context<Backend>> live = found->second.lock())
                return live;

        auto built = std::make_shared<Context<Backend>>(device, options);
        cache.contexts[key] = built;
        std::erase_if(cache.contexts, [](const auto& entry) { return entry.second.expired(); });
        return built;
    }

    template struct Context<Foundation::GPU::DefaultBackend>;
    template std::shared_ptr<Context<Foundation::GPU::DefaultBackend>>
    sharedContext<Foundation::GPU::DefaultBackend>(const Foundation::GPU::DefaultBackend::Device&,
                                                   const PixelFormatOptions&);
} // namespace TarvoCore::Graphics::Renderer
