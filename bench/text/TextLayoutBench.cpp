// Layout and outlining of 10,000 words in Liberation Sans: line breaking,
// shaping and glyph placement, then every glyph's outline as subpaths.
// Then 10,000 words of mixed Arabic and Latin text laid out, side by side
// with the same text shaped by HarfBuzz directly. Reports glyphs per second.
// Last, layout against shaping alone, alternating in one run on the Latin
// and the mixed text: ours, the peer's, their ratio and the machine's load.
#include "TarvoCore/text/TextLayout.hpp"

#include "TarvoCore/text/BidiLevels.hpp"
#include "TarvoCore/text/FontDetail.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/ScriptRuns.hpp"

#include "bench/common/AlternatingRatio.hpp"

#include <benchmark/benchmark.h>

#include <fstream>

#include <random>
#include <string>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;

// The seed is fixed and the generator's raw output is reduced with %, so each call builds the same
// text. Benchmarks that call this separately therefore measure identical input.
Text::AttributedString tenThousandWords() {
    static char const* const words[] = {"design", "layer", "outline", "glyph", "text", "wraps", "at", "the",
                                        "width", "of", "its", "box", "quick", "brown", "fox", "jumps"};
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += words[rng() % std::size(words)];
        // A newline follows every 120th word (i = 119, 239, up to 9959), which gives 83 full
        // paragraphs and a last one of 40 words that ends in a space.
        text += (i % 120 == 119) ? '\n' : ' ';
    }
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", 14.0};
    // The underline gives layoutAndOutline bars to append. The mixed text carries none.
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
    // A rate counter is divided by the measured time of the whole run, so glyphs has to be the sum
    // over all iterations, not the count of one layout.
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);

void layoutAndOutline(benchmark::State& state) {
    Text::AttributedString const text = tenThousandWords();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        Text::TextLayout const layout = Text::makeTextLayout(text, {400.0});
        std::vector<Path::Subpath> paths = layout.glyphOutlines();
        // The bars go into the same vector as the glyph outlines, so their cost is timed too,
        // while the counter below still counts glyphs alone.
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

// Mixed Arabic and Latin: 10,000 words laid out by makeTextLayout, side by
// side with the same text shaped by calling HarfBuzz directly per run, the
// runs itemised the same way (paragraphs, bidirectional levels, scripts,
// fonts by fallback) but neither broken into lines nor placed.

namespace {

// Five of the twelve words are Arabic and "(1)" adds digits and brackets, which take their
// direction from their surroundings, so paragraphs split into many short runs. The fixed seed
// gives mixedLayout and mixedShapingPeer the same text.
Text::AttributedString tenThousandMixedWords() {
    static char const* const words[] = {"design", "layer", "\u0646\u0635",   "\u0643\u0644\u0645\u0629", "outline",
                                        "glyph",  "\u0633\u0637\u0631", "\u062A\u0635\u0645\u064A\u0645", "text", "(1)",
                                        "\u0628\u064A\u062A", "box"};
    std::mt19937 rng(7);
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += words[rng() % std::size(words)];
        text += (i % 120 == 119) ? '\n' : ' ';
    }
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", 14.0};
    return Text::AttributedString::fromUTF8(text, a);
}

// Shapes every run of the text directly; returns the number of glyphs.
std::size_t shapeRunsDirectly(Text::AttributedString const& text, hb_buffer_t* buffer) {
    Text::FontLibrary& library = Text::FontLibrary::shared();
    std::shared_ptr<Text::Font const> const base = library.resolve("LiberationSans");
    std::u16string const& t = text.string();
    hb_language_t const language = hb_language_from_string("en", 2);
    std::size_t glyphs = 0;
    // The advances are summed only so that the glyph positions are really read. The total is in
    // the shaper's own units and is not reported.
    double width = 0.0;
    std::size_t p = 0;
    // One paragraph per turn, without its newline. For "ab\ncd", p and e are 0 and 2, then 3 and
    // 5, and p = 6 ends the loop. An empty paragraph has no runs and is passed over.
    while (p < t.size()) {
        std::size_t e = t.find(u'\n', p);
        if (e == std::u16string::npos) e = t.size();
        std::u16string_view const paragraph = std::u16string_view(t).substr(p, e - p);
        Text::BidiLevels const bidi = Text::resolveBidiLevels(paragraph, Text::WritingDirection::natural);
        std::vector<Text::CharacterScript> const scripts = Text::resolveScripts(paragraph);
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::uint8_t const level = bidi.levelAt(i);
            std::uint32_t const script = scripts[i].resolved;
            std::shared_ptr<Text::Font const> font;
            bool real = false;
            std::size_t j = i;
            // Extends the run from i while level, resolved script and font stay the same. The
            // first character cannot break out, since the first test needs j > i and font is still
            // null, so j ends beyond i and the outer loop always advances.
            for (; j < paragraph.size(); ++j) {
                if (j > i && (bidi.levelAt(j) != level || scripts[j].resolved != script)) break;
                bool const foreign = script != HB_SCRIPT_LATIN && script != HB_SCRIPT_COMMON;
                // Inside a run of another script that already uses a fallback font, a character
                // not marked real, such as a space, stays with that font if the font has it.
                // Asking the library from the base font instead could return the base font and cut
                // the run at each such character.
                std::shared_ptr<Text::Font const> f =
                    font && font != base && !scripts[j].real && foreign && font->hasCharacter(paragraph[j])
                        ? font
                        : library.fallback(base, paragraph[j]);
                if (!font) font = f;
                else if (f != font) break;
                // Reached only by characters that joined the run, so the one that starts the next
                // run has no say in this one's script.
                real = real || scripts[j].real;
            }
            // Clearing also drops the language, script and direction of the previous run, so they
            // are set again below for each run.
            hb_buffer_clear_contents(buffer);
            // The whole paragraph is passed, with i and j - i marking the part to shape. HarfBuzz
            // sees the neighbouring characters as context, which Arabic letters need to join
            // correctly across a run boundary.
            hb_buffer_add_utf16(buffer, reinterpret_cast<uint16_t const*>(paragraph.data()), static_cast<int>(paragraph.size()),
                                static_cast<unsigned>(i), static_cast<int>(j - i));
            hb_buffer_set_language(buffer, language);
            // A run with no real script character is left unset here, and the guess on the next
            // line fills it in from the content.
            if (real) hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
            hb_buffer_guess_segment_properties(buffer);
            // Set after the guess, because the guess derives a direction from the script and the
            // bidirectional level must win. Odd levels run right to left; level 2, as for digits
            // within right-to-left text, runs left to right.
            hb_buffer_set_direction(buffer, (level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
            hb_shape(font->impl()->shaper, buffer, nullptr, 0);
            unsigned count = 0;
            hb_glyph_position_t const* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned k = 0; k < count; ++k) width += pos[k].x_advance;
            glyphs += count;
            i = j;
        }
        p = e + 1;
    }
    benchmark::DoNotOptimize(width);
    return glyphs;
}

void mixedLayout(benchmark::State& state) {
    Text::AttributedString const text = tenThousandMixedWords();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        Text::TextLayout const layout = Text::makeTextLayout(text, {400.0});
        glyphs += layout.glyphs().size();
        benchmark::DoNotOptimize(layout.usedRect());
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(mixedLayout)->Unit(benchmark::kMillisecond);

void mixedShapingPeer(benchmark::State& state) {
    Text::AttributedString const text = tenThousandMixedWords();
    // One buffer serves all iterations, so its creation stays outside the timing and its storage
    // can be reused from run to run.
    hb_buffer_t* buffer = hb_buffer_create();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        // The time includes finding the paragraphs, levels, scripts and fonts, not just the calls
        // to hb_shape.
        glyphs += shapeRunsDirectly(text, buffer);
    }
    hb_buffer_destroy(buffer);
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(mixedShapingPeer)->Unit(benchmark::kMillisecond);

} // namespace

// Layout against shaping alone, each iteration running both on the same
// text: argument 0 the Latin text, 1 the mixed.

namespace {

// Reads the first field of /proc/loadavg, the one-minute average. The result is 0 where the file
// cannot be opened, so a load of 0 may also mean unknown.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0.0;
    in >> one;
    return one;
}

Text::AttributedString benchText(std::int64_t which) {
    return which == 0 ? tenThousandWords() : tenThousandMixedWords();
}

void layoutBesideShaping(benchmark::State& state) {
    Text::AttributedString const text = benchText(state.range(0));
    hb_buffer_t* buffer = hb_buffer_create();
    TarvoBench::alternate(
        state,
        [&] {
            Text::TextLayout const layout = Text::makeTextLayout(text, {400.0});
            benchmark::DoNotOptimize(layout.usedRect());
        },
        [&] { benchmark::DoNotOptimize(shapeRunsDirectly(text, buffer)); });
    hb_buffer_destroy(buffer);
    // Read after the alternation, so the figure includes the load this benchmark itself caused.
    state.counters["load"] = loadAverage();
}
// The argument reaches benchText through state.range(0): 0 picks the Latin text, and any other
// value would pick the mixed one.
BENCHMARK(layoutBesideShaping)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
