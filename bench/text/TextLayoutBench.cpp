// Layout and outlining of 10,000 words in Liberation Sans: line breaking,
// shaping and glyph placement, then every glyph's outline as subpaths.
// Reports glyphs per second.
#include "TarvoCore/text/TextLayout.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;

Text::AttributedString tenThousandWords() {
    static char const* const words[] = {"design", "layer", "outline", "glyph", "text", "wraps", "at", "the",
                                        "width", "of", "its", "box", "quick", "brown", "fox", "jumps"};
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += words[rng() % std::size(words)];
        text += (i % 120 == 119) ? '\n' : ' ';
    }
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", 14.0};
    a.underline = Text::UnderlineStyle::single;
    return Text::AttributedString::fromUTF8(text, a);
}

void layoutOnly(benchmark::State& state) {
    Text::AttributedString const text = tenThousandWords();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        Text::TextLayout const layout = Text::makeTextLayout(text, {400.0});
        glyphs += layout.glyphs().size();
        benchmark::DoNotOptimize(layout.usedRect());
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);

void layoutAndOutline(benchmark::State& state) {
    Text::AttributedString const text = tenThousandWords();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        Text::TextLayout const layout = Text::makeTextLayout(text, {400.0});
        std::vector<Path::Subpath> paths = layout.glyphOutlines();
        for (Text::TextRect const& bar : layout.underlineRects()) {
            Text::appendRectangle(paths, bar);
        }
        glyphs += layout.glyphs().size();
        benchmark::DoNotOptimize(paths.data());
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(layoutAndOutline)->Unit(benchmark::kMillisecond);

} // namespace
