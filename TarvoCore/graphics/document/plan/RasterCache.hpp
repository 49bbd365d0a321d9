// The raster cache: scratch coverage textures for drawing paths, one per
// size, memoryless (they cost no memory outside a render pass).
//
//   Plan::RasterCache<Backend> cache;
//   auto texture = cache.coverageFor(context, {512, 256});   // "Path Coverage"
//
// A size whose texture cannot be made is remembered as an empty texture
// until the map is emptied. Asking for a new size while 512 or more are
// held empties the map first. `storedCoverage` is kept by the plan
// executor. Runs on the canvas queue; fails only for exhausted memory.
#pragma once

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace TarvoCore::Graphics::Document::Plan {

// The most sizes `coverage` holds before it is emptied.
inline constexpr std::size_t coverageSizeLimit = 512;

template <typename Backend>
class RasterCache {
public:
    using Texture = typename Backend::Texture;

    // Keyed by (width << 32) | height.
    std::unordered_map<std::uint64_t, Texture> coverage{};
    std::unordered_map<std::uint64_t, Texture> storedCoverage{};

    // The remembered coverage texture of the size, made on a miss.
    [[nodiscard]] Texture coverageFor(Renderer::Context<Backend> const& context, Foundation::Math::int2 size);
};

// (width << 32) | height of the size's 32-bit patterns.
[[nodiscard]] constexpr std::uint64_t sizeKey(Foundation::Math::int2 size) noexcept {
    return (std::uint64_t{static_cast<std::uint32_t>(size[0])} << 32) | static_cast<std::uint32_t>(size[1]);
}

extern template class RasterCache<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
