#pragma once

// The render context of one GPU device and one colour surface type: the
// device, its shader library, the pixel formats, every pipeline and the
// bundle assets. Contexts
// are shared process-wide through a cache that holds each weakly, so a
// context lives while some holder keeps it.
//
//   auto context = sharedContext<Backend>(device, PixelFormatOptions{});
//   context->pipelines.resolveCanvas ...
//
// Requests for colour surface types 0 and 6 (UInt16) share one context; any
// other value keeps its own. One process-wide mutex is held for a whole
// build, so a second caller waits until it is done.

#include "TarvoCore/graphics/renderer/Assets.hpp"
#include "TarvoCore/graphics/renderer/Pipelines.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <atomic>
#include <memory>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    struct Context
    {
        typename Backend::Device device;
        /// Null when the library could not be opened (after an error report).
        typename Backend::Library library;
        PixelFormats pixelFormats;
        Pipelines<Backend> pipelines;
        Assets<Backend> assets;
        /// Makes every analytic material draw of a plan read the canvas below
        /// it (when its compositing allows) even where its material does not
        /// ask to: the draw then takes the general material pipeline and its
        /// filter stacks start from the canvas. Off unless a holder turns it
        /// on; the context is shared, so it is atomic.
        std::atomic<bool> readsCanvas = false;

        /// Builds every member in order. Fails only for exhausted memory.
        Context(const typename Backend::Device& device, const PixelFormatOptions& options);
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;
    };

    /// The live context of (device, options), or a new one. Never null;
    /// failures inside the build are logged and leave members empty. Fails
    /// only for exhausted memory (nothing is cached then).
    template <typename Backend>
    [[nodiscard]] std::shared_ptr<Context<Backend>> sharedContext(const typename Backend::Device& device,
                                                                  const PixelFormatOptions& options);

    namespace Detail
    {
        /// Test hook: while set, contexts built from then on find no shader
        /// library, as if the backend had no function registry (the library
        /// error is logged, the library is null). Never throws.
        void setShaderLibraryAbsent(bool absent) noexcept;
    } // namespace Detail

    extern template struct Context<Foundation::GPU::DefaultBackend>;
    extern template std::shared_ptr<Context<Foundation::GPU::DefaultBackend>>
    sharedContext<Foundation::GPU::DefaultBackend>(const Foundation::GPU::DefaultBackend::Device&,
                                                   const PixelFormatOptions&);
} // namespace TarvoCore::Graphics::Renderer
