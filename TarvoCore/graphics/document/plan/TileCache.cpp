/*
 * Hands out slots of shared atlas textures to tiles and takes them back under a byte budget. To
 * place a tile, acquire tries the cheapest source first: the tile already held, then a free slot,
 * then a slot won by eviction, and last a new atlas page. Eviction and invalidation both go
 * through erase, which returns the slot to its page before the map entry disappears. A clock that
 * advances with each acquire that returns a tile orders the tiles by last use.
 */
#include "TarvoCore/graphics/document/plan/TileCache.hpp"

#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"
#include "TarvoCore/graphics/document/plan/StoreHash.hpp"
#include "TarvoCore/image/Channel.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Plan {

namespace Common = Foundation::GPU::Common;
namespace Channel = Foundation::Image::Channel;

std::size_t TileKeyHash::operator()(TileKey const& key) const noexcept {
    // Widening through a signed 64-bit value gives negative indices a defined pattern: -1 becomes
    // 64 set bits.
    auto const extended = [](std::int32_t value) { return static_cast<std::uint64_t>(std::int64_t{value}); };
    std::uint64_t seed = key.key.value;
    seed = Detail::hashCombine(seed, extended(key.level));
    seed = Detail::hashCombine(seed, extended(key.index[0]));
    seed = Detail::hashCombine(seed, extended(key.index[1]));
    return static_cast<std::size_t>(seed);
}

template <typename Backend>
std::uint64_t TileCache<Backend>::tileBytes(Renderer::PixelFormats const& formats) const noexcept {
    auto const format = Detail::colorFormat(formats);
    constexpr std::uint64_t tilePixels = std::uint64_t{tileEdge} * tileEdge;
    // With an edge of 258, a tile has 66564 pixels; four channels of two bytes each would make
    // that 532512 bytes.
    return tilePixels * Channel::bytesOf(format.type) * Channel::countOf(format.format);
}

template <typename Backend>
auto TileCache<Backend>::pageWithFreeSlot() noexcept -> AtlasPage* {
    auto const found =
        std::find_if(pages.begin(), pages.end(), [](AtlasPage const& page) { return !page.freeSlots.empty(); });
    return found == pages.end() ? nullptr : &*found;
}

template <typename Backend>
Tile<Backend>* TileCache<Backend>::insertInto(AtlasPage& page, TileKey const& key) {
    // The caller must pass a page with at least one free slot, as back() on an empty list is
    // undefined.
    std::int32_t const slot = page.freeSlots.back();
    Tile<Backend> tile{key, page.texture, slotOrigin(slot), clock + 1};
    auto const inserted = tiles.insert_or_assign(key, std::move(tile)).first;
    // The slot is taken and the clock advanced only after the insertion, so an allocation failure
    // there leaves the slot free. The returned pointer survives rehashing of the map, but not the
    // erasure of its tile.
    page.freeSlots.pop_back();
    ++clock;
    return &inserted->second;
}

template <typename Backend>
Tile<Backend>* TileCache<Backend>::acquire(Renderer::Context<Backend> const& context, TileKey const& key,
                                           std::vector<TileKey> const& protectedKeys) {
    ++writes;
    if (auto const found = tiles.find(key); found != tiles.end()) {
        found->second.lastUse = ++clock;
        return &found->second;
    }
    if (AtlasPage* page = pageWithFreeSlot()) {
        return insertInto(*page, key);
    }
    // Until the first page has been made, tileByteSize is 0 and the size is worked out from the
    // context's formats.
    std::uint64_t const tileSize = tileByteSize != 0 ? tileByteSize : tileBytes(context.pixelFormats);
    if (!tiles.empty() && (tiles.size() + 1) * tileSize > budget) {
        enforceBudget(key.key, key.level, protectedKeys);
        // The pages must be searched again, since eviction can remove whole pages. It may also
        // free nothing, for instance when every tile is protected; a new page is then made in
        // spite of the budget.
        if (AtlasPage* page = pageWithFreeSlot()) {
            return insertInto(*page, key);
        }
    }
    if (Detail::texture2DLimit(context.device) < atlasEdge) {
        return nullptr;
    }
    Common::TextureDescriptor descriptor;
    descriptor.label = "Tile Atlas Page";
    descriptor.textureType = Common::TextureType::TwoDimensional;
    descriptor.pixelFormat = Detail::colorFormat(context.pixelFormats);
    descriptor.size = {atlasEdge, atlasEdge, 1};
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
    descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead};
    Texture texture = context.device.makeTexture(descriptor);
    // A null result leaves the cache without a new tile or page, though tiles evicted above stay
    // evicted.
    if (!texture) {
        return nullptr;
    }
    AtlasPage page{std::move(texture), {}};
    page.freeSlots.reserve(atlasSlotCount);
    // Slots are pushed from the highest down because insertInto takes them from the back, so a new
    // page fills from slot 0 upwards.
    for (std::int32_t slot = atlasSlotCount - 1; slot >= 0; --slot) {
        page.freeSlots.push_back(slot);
    }
    // Growing the vector may relocate its elements, which invalidates earlier AtlasPage pointers;
    // the new page is therefore reached through back().
    pages.push_back(std::move(page));
    tileByteSize = tileBytes(context.pixelFormats);
    return insertInto(pages.back(), key);
}

template <typename Backend>
void TileCache<Backend>::enforceBudget(Foundation::Hash::Key page, std::int32_t level,
                                       std::vector<TileKey> const& protectedKeys) {
    auto const overBudget = [&] { return tiles.size() * tileByteSize > budget; };
    if (tileByteSize == 0 || !overBudget()) {
        return;
    }
    struct Candidate {
        TileKey key;
        bool current;
        bool ofPage;
        std::uint64_t lastUse;
    };
    auto const isCurrent = [&](TileKey const& key) {
        return std::any_of(currentLevels.begin(), currentLevels.end(),
                           [&](auto const& entry) { return entry.first == key.key && entry.second == key.level; });
    };
    // Candidates hold copies of the keys, so erasing tiles later cannot disturb the list.
    // Protected tiles never enter it, even if the total then stays over budget.
    std::vector<Candidate> candidates;
    candidates.reserve(tiles.size());
    for (auto const& [key, tile] : tiles) {
        if (std::find(protectedKeys.begin(), protectedKeys.end(), key) != protectedKeys.end()) {
            continue;
        }
        candidates.push_back({key, !currentLevels.empty() && isCurrent(key), key.key == page && key.level == level,
                              tile.lastUse});
    }
    // Evicts tiles outside the current levels first, then those not of the given page and level,
    // then the least recently used. A current tile last used at 1, a non-current one of the page
    // at 9 and a non-current one of another page at 5 go in the order 5, 9, 1.
    std::sort(candidates.begin(), candidates.end(), [](Candidate const& a, Candidate const& b) {
        if (a.current != b.current) {
            return !a.current;
        }
        if (a.ofPage != b.ofPage) {
            return !a.ofPage;
        }
        return a.lastUse < b.lastUse;
    });
    for (Candidate const& candidate : candidates) {
        if (!overBudget()) {
            break;
        }
        if (auto const found = tiles.find(candidate.key); found != tiles.end()) {
            erase(found);
        }
    }
}

template <typename Backend>
void TileCache<Backend>::releaseSlot(Tile<Backend> const& tile) {
    // The tile does not store its page, so the owner is found by comparing textures.
    auto const owner = std::find_if(pages.begin(), pages.end(),
                                    [&](AtlasPage const& page) { return page.texture == tile.texture; });
    if (owner == pages.end()) {
        return;
    }
    owner->freeSlots.push_back(slotOfOrigin(tile.origin));
    // A page whose slots are all free is dropped together with its texture, but the last page
    // stays, so the next acquire can use it without making a texture.
    if (pages.size() > 1) {
        std::erase_if(pages, [](AtlasPage const& page) {
            return page.freeSlots.size() >= static_cast<std::size_t>(atlasSlotCount);
        });
    }
}

template <typename Backend>
void TileCache<Backend>::erase(typename std::unordered_map<TileKey, Tile<Backend>, TileKeyHash>::iterator found) {
    // The slot has to be released first, because it is read from the tile that the next step
    // destroys.
    releaseSlot(found->second);
    tiles.erase(found);
}

template <typename Backend>
void TileCache<Backend>::invalidate(Foundation::Hash::Key page,
                                    std::function<TargetRect(std::int32_t)> const& rectOfLevel) {
    std::vector<std::pair<std::int32_t, TargetRect>> rects;
    // Remembers the rectangle of each level, so the callback runs once per level however many
    // tiles share it. Without a callback the rectangle is empty and nothing is dropped.
    auto const rectOf = [&](std::int32_t level) {
        auto const known = std::find_if(rects.begin(), rects.end(), [&](auto const& entry) { return entry.first == level; });
        if (known != rects.end()) {
            return known->second;
        }
        TargetRect const rect = rectOfLevel ? rectOfLevel(level) : TargetRect{};
        rects.emplace_back(level, rect);
        return rect;
    };
    // The overlap of [256 i - 1, 256 i + 257) and [origin, origin + size) on one axis, in 64 bits.
    auto const overlaps = [](std::int32_t index, std::int32_t origin, std::int32_t size) {
        // Neighbouring tiles share two pixels, so a change there drops both: tile 0 covers -1 to
        // 257 and tile 1 covers 255 to 513, and a rectangle starting at 256 overlaps each.
        std::int64_t const low = std::int64_t{tileStep} * index - 1;
        std::int64_t const high = std::int64_t{tileStep} * index + (tileEdge - 1);
        return std::max(low, std::int64_t{origin}) < std::min(high, std::int64_t{origin} + size);
    };
    // Keys are gathered first and erased afterwards, since erasing inside the loop would
    // invalidate the iterator it stands on.
    std::vector<TileKey> dropped;
    for (auto const& [key, tile] : tiles) {
        if (key.key != page) {
            continue;
        }
        TargetRect const rect = rectOf(key.level);
        if (rect.width < 1 || rect.height < 1) {
            continue;
        }
        if (overlaps(key.index[0], rect.x, rect.width) && overlaps(key.index[1], rect.y, rect.height)) {
            dropped.push_back(key);
        }
    }
    for (TileKey const& key : dropped) {
        if (auto const found = tiles.find(key); found != tiles.end()) {
            erase(found);
        }
    }
}

template <typename Backend>
void TileCache<Backend>::clear() noexcept {
    // Tiles and pages go together, so no slot needs to be released one by one. The clock, the
    // write count and the tile byte size keep their values.
    tiles.clear();
    pages.clear();
    currentLevels.clear();
}

template class TileCache<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Plan
