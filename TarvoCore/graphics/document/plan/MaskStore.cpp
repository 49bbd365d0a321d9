/*
 * Looks up and replaces cached textures by node key, scale and kind. The map finds the slot, then
 * find compares what the texture was drawn from, so a stale entry counts as a miss until store
 * overwrites it.
 */
#include "TarvoCore/graphics/document/plan/MaskStore.hpp"

#include "TarvoCore/graphics/document/plan/StoreHash.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
std::size_t MaskStore<Backend>::KeyHash::operator()(Key const& key) const noexcept {
    // Mixes in the same three fields that operator== compares; a field added to the hash must be
    // compared there too.
    std::uint64_t seed = key.key.value;
    seed = Detail::hashCombine(seed, Detail::hashOf(key.scale));
    seed = Detail::hashCombine(seed, Detail::hashOf(key.kind));
    return static_cast<std::size_t>(seed);
}

template <typename Backend>
auto MaskStore<Backend>::find(Hash::Key key, double scale, MaskStoreKind kind, std::uint64_t hash,
                              Foundation::Math::double4x4 const& matrix, Foundation::Math::int2 origin,
                              Foundation::Math::int2 size) const -> std::optional<Texture> {
    auto const found = entries.find(Key{key, scale, kind});
    if (found == entries.end()) {
        return std::nullopt;
    }
    Entry const& entry = found->second;
    if (entry.hash != hash || entry.origin != origin || entry.size != size) {
        return std::nullopt;
    }
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            // Exact comparison: any change of the local matrix is a miss.
            if (!(entry.matrix(row, column) == matrix(row, column))) {
                // NaN equals nothing, itself included, so a matrix holding one misses every time.
                return std::nullopt;
            }
        }
    }
    return entry.texture;
}

template <typename Backend>
void MaskStore<Backend>::store(Hash::Key key, double scale, MaskStoreKind kind, Entry entry) {
    entries.insert_or_assign(Key{key, scale, kind}, std::move(entry));
}

// The header declares this instantiation extern, so users of the store link against the code
// produced here.
template class MaskStore<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
