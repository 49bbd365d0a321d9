// The glyph raster cache: a shape drawn again at the same phase is painted
// from its cached spans (the same pixels), another phase is another entry,
// and entries leave by bytes, least recently used first.

#include "TarvoCore/text/GlyphRasterCache.hpp"

#include "TarvoCore/text/TextRaster.hpp"

#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;
using Type = TarvoCore::Foundation::Image::Channel::Type;
using Format = TarvoCore::Foundation::Image::Channel::Format;

struct Grey8 {
    std::vector<std::uint8_t> pixels;
    Text::RasterBuffer buffer;

    Grey8(std::int32_t width, std::int32_t height) : pixels(static_cast<std::size_t>(width * height), 0) {
        buffer.data = reinterpret_cast<std::byte*>(pixels.data());
        buffer.width = width;
        buffer.height = height;
        buffer.bytesPerRow = static_cast<std::size_t>(width);
        buffer.format = *Text::rasterFormat(Type::UInt8, Format::Y);
        buffer.type = Type::UInt8;
    }
};

// A ring of four cubics around (cx, cy), radius r, with a square hole.
[[nodiscard]] std::vector<Path::Subpath> ring(double cx, double cy, double r) {
    const double k = 0.5522847498 * r;
    Path::Subpath outer;
    outer.moveTo({cx + r, cy});
    const Path::Point quarters[4][3] = {{{cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}},
                                        {{cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}},
                                        {{cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}},
                                        {{cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}}};
    for (const auto& q : quarters)
        outer.curveTo(q, 'C');
    outer.close();
    Path::Subpath hole;
    const double h = r / 3.0;
    hole.moveTo({cx - h, cy - h});
    hole.lineTo({cx - h, cy + h});
    hole.lineTo({cx + h, cy + h});
    hole.lineTo({cx + h, cy - h});
    hole.close();
    return {outer, hole};
}

// The pixels of the shape drawn alone, without a cache.
[[nodiscard]] std::vector<std::uint8_t> uncached(const std::vector<Path::Subpath>& shape) {
    Grey8 grey(96, 96);
    EXPECT_TRUE(Text::rasteriseOutline(shape, {}, {0, 0, 96, 96}, grey.buffer));
    return grey.pixels;
}

TEST(GlyphRasterCacheTest, AShapeDrawnTwiceAtOnePhaseIsRasterisedOnce) {
    Text::GlyphRasterCache cache(1 << 20);
    Grey8 first(96, 96), second(96, 96);
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.3, 31.7, 20.0), {}, {0, 0, 96, 96}, first.buffer, &cache));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.misses(), 1u);
    // Whole pixels further on: the same phase, painted from the cache.
    ASSERT_TRUE(Text::rasteriseOutline(ring(57.3, 45.7, 20.0), {}, {0, 0, 96, 96}, second.buffer, &cache));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.hits(), 1u);
    EXPECT_EQ(first.pixels, uncached(ring(30.3, 31.7, 20.0)));
    EXPECT_EQ(second.pixels, uncached(ring(57.3, 45.7, 20.0)));
    EXPECT_GT(cache.bytes(), 0u);
}

TEST(GlyphRasterCacheTest, AnotherPhaseOrTransformIsAnotherEntry) {
    Text::GlyphRasterCache cache(1 << 20);
    Grey8 grey(96, 96);
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.3, 31.7, 20.0), {}, {0, 0, 96, 96}, grey.buffer, &cache));
    // A quarter pixel to the right.
    Grey8 shifted(96, 96);
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.55, 31.7, 20.0), {}, {0, 0, 96, 96}, shifted.buffer, &cache));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.hits(), 0u);
    EXPECT_EQ(shifted.pixels, uncached(ring(30.55, 31.7, 20.0)));
    // The same points turned a quarter: another outline in pixels.
    Grey8 turned(96, 96);
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.3, 31.7, 20.0), {0, 1, -1, 0, 62, 0}, {0, 0, 96, 96}, turned.buffer,
                                       &cache));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.hits(), 0u);
}

TEST(GlyphRasterCacheTest, SmallAndClippedShapesAreRasterisedEveryTime) {
    Text::GlyphRasterCache cache(1 << 20);
    Grey8 grey(96, 96);
    // Fewer rows than glyphCacheRows.
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.3, 31.7, 5.0), {}, {0, 0, 96, 96}, grey.buffer, &cache));
    // Cut by the clip box.
    Grey8 clipped(96, 96);
    ASSERT_TRUE(Text::rasteriseOutline(ring(30.3, 31.7, 20.0), {}, {0, 0, 40, 96}, clipped.buffer, &cache));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.hits() + cache.misses(), 0u);
}

[[nodiscard]] Text::GlyphRasterKey key(std::int32_t x) {
    return {{x, 0, x + 64, 0, x + 64, 64}, {1, 1, 1}, {2}};
}

TEST(GlyphRasterCacheTest, EntriesLeaveByBytesLeastRecentlyUsedFirst) {
    const std::vector<Text::GlyphSpan> spans(10, Text::GlyphSpan{0, 0, 4, 255});
    const std::size_t entry = Text::GlyphRasterCache::entryBytes(key(0), spans.size());
    // Room for two entries, not three.
    Text::GlyphRasterCache cache(2 * entry + entry / 2);
    cache.insert(key(1), spans);
    cache.insert(key(2), spans);
    EXPECT_EQ(cache.bytes(), 2 * entry);
    ASSERT_NE(cache.find(key(1)), nullptr); // 1 is now the most recent
    cache.insert(key(3), spans);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.bytes(), 2 * entry);
    EXPECT_EQ(cache.find(key(2)), nullptr);
    ASSERT_NE(cache.find(key(1)), nullptr);
    ASSERT_NE(cache.find(key(3)), nullptr);
    EXPECT_EQ(cache.find(key(3))->size(), 10u);
    // An entry beyond the whole limit is not kept, and leaves the others.
    cache.insert(key(4), std::vector<Text::GlyphSpan>(1000));
    EXPECT_EQ(cache.find(key(4)), nullptr);
    EXPECT_EQ(cache.size(), 2u);
    // Storing a key again replaces its spans.
    cache.insert(key(1), std::vector<Text::GlyphSpan>(3));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(key(1))->size(), 3u);
}

TEST(GlyphRasterCacheTest, TextDrawnAgainPaintsItsGlyphsFromTheThreadsCache) {
    TarvoTest::TestFonts::pin();
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", 40.0};
    const Text::AttributedString text = Text::AttributedString::fromUTF8("OOO", a);
    Text::TextRasterPlacement placement;
    placement.localMatrix = {200, 0, 0, 0, 0, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Grey8 once(200, 80), again(200, 80);
    const Text::GlyphRasterCache& cache = Text::threadGlyphRasterCache();
    const std::uint64_t hits = cache.hits();
    ASSERT_TRUE(Text::drawTextRaster(text, placement, once.buffer));
    ASSERT_TRUE(Text::drawTextRaster(text, placement, again.buffer));
    EXPECT_EQ(once.pixels, again.pixels);
    // The three glyphs of the second draw at least came from the cache.
    EXPECT_GE(cache.hits() - hits, 3u);
    int covered = 0;
    for (std::uint8_t v : again.pixels)
        covered += v > 0 ? 1 : 0;
    EXPECT_GT(covered, 300);
}

} // namespace
