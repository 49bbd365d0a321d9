// The coverage spans of glyph outlines already rasterised, so a glyph drawn
// again at the same size, transform, subpixel phase and variation is painted
// from them instead of being rasterised once more.
//
//   Text::GlyphRasterCache cache(4 << 20);               // at most 4 MB
//   Text::rasteriseOutline(glyph, toPixels, clip, buffer, &cache);
//
// The key is the outline as the rasteriser receives it: its points in 26.6
// fixed-point pixels relative to the whole pixel at the corner of its box,
// with their tags and contour ends. Font, size, transform and variation
// shape those points, and the glyph's phase (its position within a pixel)
// moves them, so equal keys are exactly the outlines that rasterise to the
// same spans, shifted by whole pixels; anything else is another entry. (A
// key of font, size and phase alone would not do: two positions of one
// phase can round to points one 1/64 pixel apart.)
//
// Bounded in bytes (each entry counts its key, its spans and a fixed
// overhead); the least recently used entries go first. Not thread-safe:
// each thread draws through its own cache (threadGlyphRasterCache).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Text {

// One run of pixels of one coverage, relative to the outline's corner pixel.
struct GlyphSpan {
    std::int32_t row = 0; // rows downwards
    std::int32_t x = 0;
    std::uint16_t length = 0;
    std::uint8_t coverage = 0; // of 255
};

struct GlyphRasterKey {
    std::vector<std::int32_t> points; // x, y in turn (26.6, y upwards)
    std::vector<char> tags;
    std::vector<short> contours;

    [[nodiscard]] friend bool operator==(GlyphRasterKey const&, GlyphRasterKey const&) = default;
};

class GlyphRasterCache {
public:
    explicit GlyphRasterCache(std::size_t byteLimit) noexcept : limit_(byteLimit) {}

    // The spans of the key, marked most recently used; null when absent.
    // `hash` is hashOf(key).
    [[nodiscard]] std::vector<GlyphSpan> const* find(GlyphRasterKey const& key, std::size_t hash);
    [[nodiscard]] std::vector<GlyphSpan> const* find(GlyphRasterKey const& key) { return find(key, hashOf(key)); }
    // Stores the spans under the key (replacing what it held, or what a key
    // of the same hash held) and evicts the least recently used entries
    // beyond the limit; an entry larger than the limit alone is not kept.
    void insert(GlyphRasterKey key, std::size_t hash, std::vector<GlyphSpan> spans);
    void insert(GlyphRasterKey key, std::vector<GlyphSpan> spans) {
        std::size_t const hash = hashOf(key);
        insert(std::move(key), hash, std::move(spans));
    }

    [[nodiscard]] static std::size_t hashOf(GlyphRasterKey const& key) noexcept;

    [[nodiscard]] std::size_t bytes() const noexcept { return bytes_; }
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] std::size_t byteLimit() const noexcept { return limit_; }
    // Lookups answered and missed since construction.
    [[nodiscard]] std::uint64_t hits() const noexcept { return hits_; }
    [[nodiscard]] std::uint64_t misses() const noexcept { return misses_; }

    // What an entry of this key and this many spans counts.
    [[nodiscard]] static std::size_t entryBytes(GlyphRasterKey const& key, std::size_t spans) noexcept;

private:
    struct Entry {
        GlyphRasterKey key;
        std::vector<GlyphSpan> spans;
        std::size_t hash = 0;
        std::size_t bytes = 0;
    };
    using Order = std::list<Entry>; // most recently used first

    void erase(Order::iterator entry);

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
    Order entries_;
    std::unordered_map<std::size_t, Order::iterator> index_;
};

// This thread's cache of glyph rasters (8 MB), which text rasters draw
// their glyphs through.
[[nodiscard]] GlyphRasterCache& threadGlyphRasterCache() noexcept;

} // namespace TarvoCore::Foundation::Text
