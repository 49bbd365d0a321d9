// 10,000 words laid out (as far as they fit) and rasterised into a 2048 x 2048 16-bit grey
// buffer (glyph outlines through FreeType's anti-aliasing renderer), side by
// side with the same layout's glyphs rendered by FreeType's own glyph loader
// and copied in (after the first iteration both take the layout this thread
// made for the text then, so what differs is the rasterising). Reports
// glyphs per second of ours and the share of this thread's glyph raster
// cache lookups that hit. Then a megabyte of text
// in a 32 x 32 box beside its first 1,000 characters alone (drawn again, its
// layout is the one made before; "first_us" is its first draw).
#include "TarvoCore/text/TextRaster.hpp"

#include "TarvoCore/text/FontDetail.hpp"
#include "TarvoCore/text/GlyphRasterCache.hpp"

#include "bench/common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Text = TarvoCore::Foundation::Text;
using Type = TarvoCore::Foundation::Image::Channel::Type;
using Format = TarvoCore::Foundation::Image::Channel::Format;

constexpr std::int32_t side = 2048;

Text::AttributedString words(double size) {
    static char const* const list[] = {"design", "layer", "outline", "glyph", "text", "wraps", "at", "the",
                                       "width", "of", "its", "box", "quick", "brown", "fox", "jumps"};
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += list[rng() % std::size(list)];
        text += ' ';
    }
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", size};
    return Text::AttributedString::fromUTF8(text, a);
}

void BM_TextRaster(benchmark::State& state) {
    const Text::AttributedString text = words(static_cast<double>(state.range(0)));
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(side) * side);
    Text::RasterBuffer buffer;
    buffer.data = reinterpret_cast<std::byte*>(pixels.data());
    buffer.width = side;
    buffer.height = side;
    buffer.bytesPerRow = static_cast<std::size_t>(side) * 2;
    buffer.format = *Text::rasterFormat(Type::UInt16, Format::Y);
    buffer.type = Type::UInt16;
    Text::TextRasterPlacement placement;
    placement.localMatrix = {side, 0, 0, 0, 0, side, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto laid = Text::layOutTextRaster(text, placement);
    const std::size_t glyphs = laid ? laid->layout.glyphs().size() : 0;
    TarvoBench::alternate(
        state, [&] { benchmark::DoNotOptimize(Text::drawTextRaster(text, placement, buffer)); },
        [&] {
            // The peer: the same layout, each glyph rendered by FreeType's
            // loader at its size and composed in.
            const auto again = Text::layOutTextRaster(text, placement);
            Text::clearRaster(buffer);
            for (const Text::LaidOutGlyph& g : again->layout.glyphs()) {
                Text::Font::Impl* font = again->layout.fonts()[g.font]->impl();
                const std::lock_guard lock(font->mutex);
                FT_Set_Char_Size(font->face, 0, static_cast<FT_F26Dot6>(g.size * 64.0), 72, 72);
                if (FT_Load_Glyph(font->face, g.glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
                    continue;
                const FT_Bitmap& bitmap = font->face->glyph->bitmap;
                const int x0 = static_cast<int>(std::floor(g.position[0])) + font->face->glyph->bitmap_left;
                const int y0 = static_cast<int>(std::floor(g.position[1])) - font->face->glyph->bitmap_top;
                for (unsigned r = 0; r < bitmap.rows; ++r)
                    for (unsigned c = 0; c < bitmap.width; ++c) {
                        const int x = x0 + static_cast<int>(c), y = y0 + static_cast<int>(r);
                        if (x < 0 || y < 0 || x >= side || y >= side)
                            continue;
                        std::uint16_t& v = pixels[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
                        v = std::max<std::uint16_t>(v, static_cast<std::uint16_t>(bitmap.buffer[r * bitmap.pitch + c] * 257));
                    }
            }
            benchmark::DoNotOptimize(pixels.data());
        });
    const double seconds = state.counters["ours_us"] * 1e-6;
    if (seconds > 0.0)
        state.counters["glyphs_per_s"] = double(glyphs) / seconds;
    const Text::GlyphRasterCache& cache = Text::threadGlyphRasterCache();
    const double lookups = double(cache.hits() + cache.misses());
    state.counters["glyph_cache_hits"] = lookups > 0.0 ? double(cache.hits()) / lookups : 0.0;
    state.counters["glyph_cache_entries"] = double(cache.size());
}
// The point size: 9 (some 33,000 glyphs) and 48 (the 1,200 or so that fit).
BENCHMARK(BM_TextRaster)->ArgName("points")->Arg(9)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// A megabyte of words drawn into a 32 x 32 buffer, side by side with its
// first 1,000 characters alone: what fits in the box is the same, so the
// ratio shows what the rest of the text costs.
// state.range(0): the point size (12: two lines fit and the rest is cut;
// 40: not even one line fits, so the text is drawn whole, clipped);
// state.range(1): the vertical alignment (1 centres, which measures the
// whole text first).
void BM_TextRasterLargeTextSmallBox(benchmark::State& state) {
    static char const* const list[] = {"design", "layer", "outline", "glyph", "text", "wraps", "at", "the",
                                       "width", "of", "its", "box", "quick", "brown", "fox", "jumps"};
    std::mt19937 rng(5);
    std::string text;
    while (text.size() < (std::size_t{1} << 20)) {
        text += list[rng() % std::size(list)];
        text += rng() % 40 == 0 ? '\n' : ' ';
    }
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", static_cast<double>(state.range(0))};
    const Text::AttributedString large = Text::AttributedString::fromUTF8(text, a);
    const Text::AttributedString small = large.substring({0, 1000});
    std::vector<std::uint16_t> pixels(32 * 32);
    Text::RasterBuffer buffer;
    buffer.data = reinterpret_cast<std::byte*>(pixels.data());
    buffer.width = 32;
    buffer.height = 32;
    buffer.bytesPerRow = 64;
    buffer.format = *Text::rasterFormat(Type::UInt16, Format::Y);
    buffer.type = Type::UInt16;
    Text::TextRasterPlacement placement;
    placement.localMatrix = {32, 0, 0, 0, 0, 32, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    placement.verticalAlignment = static_cast<std::uint32_t>(state.range(1));
    // The first draw of the text, apart: a string of its own characters,
    // which no layout of this thread was made for.
    Text::AttributedString first;
    first.append(large);
    benchmark::DoNotOptimize(Text::drawTextRaster(small, placement, buffer)); // fonts and glyphs loaded
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Text::drawTextRaster(first, placement, buffer));
    const double firstUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    TarvoBench::alternate(
        state, [&] { benchmark::DoNotOptimize(Text::drawTextRaster(large, placement, buffer)); },
        [&] { benchmark::DoNotOptimize(Text::drawTextRaster(small, placement, buffer)); });
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["first_us"] = firstUs;
    if (state.counters["peer_us"] > 0.0)
        state.counters["first_ratio"] = firstUs / state.counters["peer_us"];
}
BENCHMARK(BM_TextRasterLargeTextSmallBox)
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
