/*
 * Keeps rasterised spans in a list ordered by use, with an index from key hash to list node. A
 * caller hashes a key, asks find, and on a miss rasterises and calls insert with the same hash.
 * The list, the index and the byte count must change together, which erase and insert see to.
 */
#include "TarvoCore/text/GlyphRasterCache.hpp"

#include <iterator>
#include <utility>

namespace TarvoCore::Foundation::Text {

namespace {

// The list node, the index node and the vectors' own records.
constexpr std::size_t entryOverhead = 160;

constexpr std::size_t threadCacheBytes = std::size_t{8} << 20;

// One step of a 64-bit multiplicative hash (splitmix64's finaliser over
// the running value and the next word).
[[nodiscard]] std::size_t mix(std::size_t h, std::uint64_t v) noexcept {
    std::uint64_t z = (static_cast<std::uint64_t>(h) ^ v) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

} // namespace

std::size_t GlyphRasterCache::entryBytes(GlyphRasterKey const& key, std::size_t spans) noexcept {
    // Four points, one contour and ten spans count 160 + 32 + 4 + 2 + 120 = 318 bytes, with
    // 12-byte spans.
    return entryOverhead + key.points.size() * sizeof(std::int32_t) + key.tags.size() +
           key.contours.size() * sizeof(short) + spans * sizeof(GlyphSpan);
}

std::size_t GlyphRasterCache::hashOf(GlyphRasterKey const& key) noexcept {
    std::size_t h = key.points.size();
    for (std::int32_t p : key.points)
        h = mix(h, static_cast<std::uint32_t>(p));
    for (char t : key.tags)
        h = mix(h, static_cast<unsigned char>(t));
    for (short c : key.contours)
        h = mix(h, static_cast<std::uint16_t>(c));
    return h;
}

void GlyphRasterCache::erase(Order::iterator entry) {
    // The hash is read before the list node that holds it is destroyed.
    index_.erase(entry->hash);
    bytes_ -= entry->bytes;
    entries_.erase(entry);
}

std::vector<GlyphSpan> const* GlyphRasterCache::find(GlyphRasterKey const& key, std::size_t hash) {
    auto const found = index_.find(hash);
    // The index holds one entry per hash, so the full key is compared; a collision is a miss, not
    // another outline's spans.
    if (found == index_.end() || !(found->second->key == key)) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    // Splicing relinks the node without invalidating the iterator that the index holds.
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->spans;
}

void GlyphRasterCache::insert(GlyphRasterKey key, std::size_t hash, std::vector<GlyphSpan> spans) {
    if (auto const old = index_.find(hash); old != index_.end())
        erase(old->second);
    std::size_t const size = entryBytes(key, spans.size());
    if (size > limit_)
        return;
    // Ends with enough room, since an entry above the limit has already been turned away.
    while (!entries_.empty() && bytes_ + size > limit_)
        erase(std::prev(entries_.end()));
    entries_.push_front(Entry{std::move(key), std::move(spans), hash, size});
    index_.emplace(hash, entries_.begin());
    bytes_ += size;
}

GlyphRasterCache& threadGlyphRasterCache() noexcept {
    thread_local GlyphRasterCache cache(threadCacheBytes);
    return cache;
}

} // namespace TarvoCore::Foundation::Text
