// The surface store: the textures of the plans' non-transient surfaces,
// kept between frames by the surface node's element key, the surface kind
// and the scale. The plan builder looks entries up, marks them used and
// kept, and prunes the entries of a root and scale that its last plan did
// not use (see RenderPlan.hpp).
//
//   Plan::SurfaceStore<Backend> store;
//   auto plan = Plan::buildRenderPlan(context, page, options, store);
//   store.entries.size()      // the surfaces kept for the next frame
//
// Runs on the canvas queue; never throws except for exhausted memory.
#pragma once

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/graphics/document/plan/PlanTypes.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <unordered_map>

namespace TarvoCore::Graphics::Document::Plan {

template <typename Backend>
class SurfaceStore {
public:
    using Texture = typename Backend::Texture;

    struct Key {
        Foundation::Hash::Key key{};
        SurfaceKind kind = SurfaceKind::Coverage;
        double scale = 0.0;

        [[nodiscard]] friend bool operator==(Key const& a, Key const& b) noexcept {
            return a.key == b.key && a.kind == b.kind && a.scale == b.scale;
        }
    };

    // Seed the key's value, then the kind, then the scale.
    struct KeyHash {
        [[nodiscard]] std::size_t operator()(Key const& key) const noexcept;
    };

    struct Entry {
        Texture texture{};
        // The root whose plan last used the entry.
        Foundation::Hash::Key owner{};
        Foundation::Math::int2 origin{};
        Foundation::Math::int2 size{};
        bool mipmapped = false;
        bool kept = false;
        bool used = false;
    };

    std::unordered_map<Key, Entry, KeyHash> entries{};
};

extern template class SurfaceStore<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
