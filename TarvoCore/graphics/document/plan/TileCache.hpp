// The tile cache: rendered 258 x 258 pieces of pages kept between frames in
// the slots of shared atlas pages (2064 x 2064 textures of 8 x 8 slots).
//
//   Plan::TileCache<Backend> cache;
//   cache.budget = 64 << 20;
//   Plan::Tile<Backend>* tile = cache.acquire(context, {page, 0, {0, 0}}, {});
//   // render into tile->texture at tile->origin when it was not cached before
//   cache.enforceBudget(page, 0, {});
//   cache.invalidate(page, [](std::int32_t) { return Plan::TargetRect{0, 0, 10, 10}; });
//
// The tile (i, j) of a level covers the level-space pixels 256 i - 1 up to
// 256 i + 257 (exclusive) across and 256 j - 1 up to 256 j + 257 down, so
// neighbours overlap by one pixel on each side. Slots are reused last in,
// first out; a page lives while it holds a tile or is the only page. Used
// from the canvas queue only; fails only for exhausted memory.
#pragma once

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Plan {

// Tile geometry: the tile edge, the step between tiles, slots per atlas row
// and the atlas page edge.
inline constexpr std::int32_t tileEdge = 258;
inline constexpr std::int32_t tileStep = 256;
inline constexpr std::int32_t atlasSlotsPerRow = 8;
inline constexpr std::int32_t atlasSlotCount = atlasSlotsPerRow * atlasSlotsPerRow;
inline constexpr std::int32_t atlasEdge = tileEdge * atlasSlotsPerRow;

struct TileKey {
    Foundation::Hash::Key key{};
    // The power-of-two zoom level the tile was rendered at.
    std::int32_t level = 0;
    // Column, then row, in units of 256 level-space pixels.
    Foundation::Math::int2 index{0, 0};

    [[nodiscard]] friend bool operator==(TileKey const& a, TileKey const& b) noexcept {
        return a.key == b.key && a.level == b.level && a.index[0] == b.index[0] && a.index[1] == b.index[1];
    }
};

// The key value as seed, then the level, column and row combined in order,
// each sign-extended to 64 bits. Never throws.
struct TileKeyHash {
    [[nodiscard]] std::size_t operator()(TileKey const& key) const noexcept;
};

template <typename Backend>
struct Tile {
    TileKey key{};
    // The atlas page texture holding the tile.
    typename Backend::Texture texture{};
    // The slot's pixel offset inside the atlas page.
    Foundation::Math::int2 origin{0, 0};
    // The clock value of the latest acquire that returned the tile.
    std::uint64_t lastUse = 0;
};

// Slot s sits at ((s mod 8) x 258, (s div 8) x 258).
[[nodiscard]] constexpr Foundation::Math::int2 slotOrigin(std::int32_t slot) noexcept {
    return Foundation::Math::int2{(slot % atlasSlotsPerRow) * tileEdge, (slot / atlasSlotsPerRow) * tileEdge};
}
[[nodiscard]] constexpr std::int32_t slotOfOrigin(Foundation::Math::int2 origin) noexcept {
    return origin[0] / tileEdge + (origin[1] / tileEdge) * atlasSlotsPerRow;
}

// One tile slot that a plan's root surface is drawn into.
template <typename Backend>
struct TileTarget {
    // The atlas page texture of the tile.
    typename Backend::Texture texture{};
    // The slot's pixel position in the page.
    Foundation::Math::int2 origin{0, 0};
    // In the root surface's pixel space at the plan's scale: origin
    // (256 i - 1, 256 j - 1) for tile (i, j), size 258 x 258.
    TargetRect rect{};
};

template <typename Backend>
class TileCache {
public:
    using Texture = typename Backend::Texture;

    struct AtlasPage {
        Texture texture{};
        // Slot numbers 0 to 63 holding no tile; the last one is taken next.
        std::vector<std::int32_t> freeSlots{};
    };

    std::vector<AtlasPage> pages{};
    std::unordered_map<TileKey, Tile<Backend>, TileKeyHash> tiles{};
    // Incremented by every acquire that returns a tile.
    std::uint64_t clock = 0;
    // Incremented by every acquire: the tile it returns may be drawn into.
    std::uint64_t writes = 0;
    // The bytes of one tile; 0 until the first atlas page is made.
    std::uint64_t tileByteSize = 0;
    // The byte budget of all tiles, set by the owner.
    std::uint64_t budget = 0;
    // Per page, the level the owner last rendered it at (kept by the owner).
    std::vector<std::pair<Foundation::Hash::Key, std::int32_t>> currentLevels{};

    // The bytes of one tile in the colour format of the formats: 258 x 258 x
    // element bytes x channels; 0 for an unknown type or format. Uses only its
    // argument.
    [[nodiscard]] std::uint64_t tileBytes(Renderer::PixelFormats const& formats) const noexcept;

    // The cached tile of the key, or a new one in a free slot (evicting
    // unprotected tiles first when a new page would pass the budget). Null
    // when no atlas page can be made (device limit below 2064 or the texture
    // cannot be made); the cache is unchanged then. The pointer stays valid
    // until the tile is erased.
    [[nodiscard]] Tile<Backend>* acquire(Renderer::Context<Backend> const& context, TileKey const& key,
                                         std::vector<TileKey> const& protectedKeys);

    // Evicts unprotected tiles until the tiles fit the budget: first those of
    // pages at a level not current, then those not of (page, level), then
    // the least recently used. Protected tiles may stay over the budget.
    void enforceBudget(Foundation::Hash::Key page, std::int32_t level, std::vector<TileKey> const& protectedKeys);

    // Returns the tile's slot to its page and drops pages that became empty
    // (never the only page). Leaves the map entry.
    void releaseSlot(Tile<Backend> const& tile);

    // Drops every tile of the page whose area the rectangle of its level
    // overlaps; rectangles under one pixel wide or high drop nothing. The
    // function is called once per distinct level.
    void invalidate(Foundation::Hash::Key page, std::function<TargetRect(std::int32_t)> const& rectOfLevel);

    // Drops every tile and page and empties currentLevels; the clock, tile
    // size and budget stay.
    void clear() noexcept;

private:
    [[nodiscard]] AtlasPage* pageWithFreeSlot() noexcept;
    [[nodiscard]] Tile<Backend>* insertInto(AtlasPage& page, TileKey const& key);
    void erase(typename std::unordered_map<TileKey, Tile<Backend>, TileKeyHash>::iterator found);
};

extern template class TileCache<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
