// The mask store: coverage masks and distance-field seeds of selected nodes,
// kept between frames so that a node whose raster did not change is not
// drawn again.
//
//   Plan::MaskStore<Backend> store;
//   store.keptKeys = {node.key()};
//   store.store(node.key(), 2.0, MaskStoreKind::Coverage, {hash, matrix, origin, size, texture});
//   auto found = store.find(node.key(), 2.0, MaskStoreKind::Coverage, hash, matrix, origin, size);
//
// `find` hits only when the raster hash, all sixteen matrix elements, the
// origin and the size equal the entry's exactly; a miss leaves the entry in
// place. The frame loop sets `keptKeys` and removes entries of other keys.
// Runs on the canvas queue; never throws except for exhausted memory.
#pragma once

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace TarvoCore::Graphics::Document::Plan {

namespace Hash = TarvoCore::Foundation::Hash;

enum class MaskStoreKind : std::uint8_t {
    Coverage = 0,
    BoundarySeeds = 1,
    OutlineSeeds = 2,
};

template <typename Backend>
class MaskStore {
public:
    using Texture = typename Backend::Texture;

    struct Key {
        Hash::Key key{};
        double scale = 0.0;
        MaskStoreKind kind = MaskStoreKind::Coverage;

        // Scales compare exactly, so 0 and −0 are equal.
        [[nodiscard]] friend bool operator==(Key const& a, Key const& b) noexcept {
            return a.key == b.key && a.scale == b.scale && a.kind == b.kind;
        }
    };

    // Seed the key's value, then the scale, then the kind.
    struct KeyHash {
        [[nodiscard]] std::size_t operator()(Key const& key) const noexcept;
    };

    struct Entry {
        std::uint64_t hash = 0;
        Foundation::Math::double4x4 matrix = Foundation::Math::double4x4::identity();
        Foundation::Math::int2 origin{};
        Foundation::Math::int2 size{};
        Texture texture{};
    };

    std::unordered_map<Key, Entry, KeyHash> entries{};
    std::unordered_set<Hash::Key> keptKeys{};

    // The texture of the entry of (key, scale, kind) when every other field
    // matches exactly, else nothing.
    [[nodiscard]] std::optional<Texture> find(Hash::Key key, double scale, MaskStoreKind kind, std::uint64_t hash,
                                              Foundation::Math::double4x4 const& matrix, Foundation::Math::int2 origin,
                                              Foundation::Math::int2 size) const;
    // Inserts or replaces the entry of (key, scale, kind).
    void store(Hash::Key key, double scale, MaskStoreKind kind, Entry entry);
};

extern template class MaskStore<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
