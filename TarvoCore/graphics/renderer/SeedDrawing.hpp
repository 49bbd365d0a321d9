#pragma once

// Seed drawing of the distance fields: what a seed drawer is given and its
// signature. A field batch calls the drawer of a job with the render job
// inserter of the texture the seeds go into, the rectangle of the job (or of
// its seed cache) in the draw's pixels and the job's parameters; the render
// plan's drawers let shape nodes encode their outline seeds
// (`Node::encodeOutlineSeeds`), whose options are these parameters.
//
//   SeedDrawer<Backend> drawer = [](const RenderJobInserter<Backend>& inserter, int2 origin, int2 size,
//                                   const SeedDrawParameters<Backend>& parameters) { ... };
//
// Drawers add render jobs only; they never throw except for exhausted memory.

#include "TarvoCore/graphics/renderer/RenderPass.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace TarvoCore::Graphics::Renderer
{
    using int2 = Foundation::Math::int2;

    /// A job's seed drawing: the flag byte (1: closed subpaths seed too),
    /// the seed texture (may be null), 24 bytes of values (an 8-byte and a
    /// 16-byte value), the texel of the target at which the drawn
    /// rectangle's first pixel lands, and 8 bytes of tail (a radius as a
    /// float and a 32-bit integer).
    template <typename Backend>
    struct SeedDrawParameters
    {
        std::uint8_t seedMode = 0;
        typename Backend::Texture seedTexture;
        std::array<std::byte, 24> values{};
        int2 position{};
        std::array<std::byte, 8> tail{};
    };

    /// The options of an outline-seed drawing (`Node::encodeOutlineSeeds`).
    template <typename Backend>
    using OutlineSeedOptions = SeedDrawParameters<Backend>;

    template <typename Backend>
    using SeedDrawer = std::function<void(const RenderJobInserter<Backend>&, int2 origin, int2 size,
                                          const SeedDrawParameters<Backend>&)>;
} // namespace TarvoCore::Graphics::Renderer
