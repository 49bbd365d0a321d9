/*
 * Hashes the same three fields that the key's equality compares, folding each into a running seed,
 * and instantiates the store for the default backend, which the header declares extern.
 */
#include "TarvoCore/graphics/document/plan/SurfaceStore.hpp"

#include "TarvoCore/graphics/document/plan/StoreHash.hpp"

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
std::size_t SurfaceStore<Backend>::KeyHash::operator()(Key const& key) const noexcept {
    std::uint64_t seed = key.key.value;
    seed = Detail::hashCombine(seed, Detail::hashOf(key.kind));
    seed = Detail::hashCombine(seed, Detail::hashOf(key.scale));
    return static_cast<std::size_t>(seed);
}

template class SurfaceStore<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
