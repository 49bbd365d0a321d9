#include "TarvoCore/text/TextLayout.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/text/RTFReader.hpp"

#include "text/AllocationCounter.hpp"
#include "text/GeneratedText.hpp"
#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <random>

namespace {

namespace Text = TarvoCore::Foundation::Text;
namespace Path = TarvoCore::Foundation::Path;

// Liberation Sans at 12 points: 2048 units per em, ascender 1854, descender
// -434, so a line is (1854 + 434) · 12 / 2048 = 13.40625 points high with the
// baseline 10.86328125 below its top. Advances (font units): T 1251, h 1139,
// e 1139, space 569, q 1139, u 1139, i 455, c 1024, k 1024, b 1139, r 682,
// o 1139, w 1479, n 1139, f 569, x 1024.
constexpr double lineHeight = 13.40625;
constexpr double ascent = 10.86328125;
constexpr double unit = 12.0 / 2048.0;

Text::TextAttributes sans(double size = 12.0) {
    Text::TextAttributes a;
    a.font = Text::FontSpec{"LiberationSans", size};
    return a;
}

TEST(TextLayoutTest, WrapsAtTheExpectedWord) {
    // "The quick brown" is 15026 units (88.04 pt) wide; adding " fox" makes
    // 18327 units (107.39 pt): at a width of 100 the line breaks before "fox".
    Text::AttributedString const s = Text::AttributedString::fromUTF8("The quick brown fox", sans());
    Text::TextLayout const layout = Text::makeTextLayout(s, {100.0, Text::unboundedHeight});
    ASSERT_EQ(layout.lineFragments().size(), 2u);
    Text::LineFragment const& first = layout.lineFragments()[0];
    Text::LineFragment const& second = layout.lineFragments()[1];
    EXPECT_EQ(first.characterRange, (Text::TextRange{0, 16}));
    EXPECT_EQ(second.characterRange, (Text::TextRange{16, 3}));
    EXPECT_EQ(first.rect, (Text::TextRect{0.0, 0.0, 100.0, lineHeight}));
    EXPECT_EQ(first.baseline, ascent);
    EXPECT_EQ(second.rect.y, lineHeight);
    EXPECT_NEAR(first.usedRect.width, 15026 * unit, 0.5); // kerning may move it slightly
    EXPECT_EQ(layout.usedRect().height, 2 * lineHeight);
    // The second line starts with "f" at the left edge on the second baseline.
    Text::LaidOutGlyph const& f = layout.glyphs()[second.glyphRange.location];
    EXPECT_EQ(f.character, 16u);
    EXPECT_EQ(f.position, (Path::Point{0.0, lineHeight + ascent}));
    // Without a width limit it is one line.
    EXPECT_EQ(Text::makeTextLayout(s, {1000.0}).lineFragments().size(), 1u);
}

TEST(TextLayoutTest, BreaksLongWordsAndParagraphs) {
    // "quick" is 4781 units (28.01 pt): at 20 pt it breaks inside the word.
    Text::TextLayout const narrow = Text::makeTextLayout(Text::AttributedString::fromUTF8("quick", sans()), {20.0});
    ASSERT_EQ(narrow.lineFragments().size(), 2u);
    EXPECT_EQ(narrow.lineFragments()[0].characterRange, (Text::TextRange{0, 3})); // q u i = 2733 units = 16.0 pt
    // Paragraphs, a forced line break and the empty line after a final line feed.
    Text::TextLayout const lines = Text::makeTextLayout(Text::AttributedString::fromUTF8("a\nb\u2028c\n", sans()), {500.0});
    ASSERT_EQ(lines.lineFragments().size(), 4u);
    EXPECT_EQ(lines.usedRect().height, 4 * lineHeight);
    EXPECT_EQ(lines.lineFragments()[3].glyphRange.length, 0u);
    // The empty text has no lines.
    EXPECT_TRUE(Text::makeTextLayout(Text::AttributedString{}, {100.0}).lineFragments().empty());
}

TEST(TextLayoutTest, AlignsLinesAndAppliesSpacing) {
    Text::TextAttributes a = sans();
    Text::ParagraphStyle p;
    p.alignment = Text::TextAlignment::right;
    p.lineSpacing = 2.0;
    p.paragraphSpacing = 5.0;
    p.paragraphSpacingBefore = 3.0;
    a.paragraph = p;
    // "The" is 3529 units wide.
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("The\nThe", a), {100.0});
    ASSERT_EQ(layout.lineFragments().size(), 2u);
    Text::LaidOutGlyph const& t = layout.glyphs()[0];
    EXPECT_NEAR(t.position[0], 100.0 - 3529 * unit, 0.3);
    // First paragraph: no space before it; line spacing and space after it.
    EXPECT_EQ(layout.lineFragments()[0].rect.height, lineHeight + 2.0 + 5.0);
    // Second: space before, the baseline lower by it.
    Text::LineFragment const& second = layout.lineFragments()[1];
    EXPECT_EQ(second.rect.y, lineHeight + 7.0);
    EXPECT_EQ(second.baseline, second.rect.y + 3.0 + ascent);
}

TEST(TextLayoutTest, JustifiesAllButTheLastLineAndStopsAtTabs) {
    Text::TextAttributes a = sans();
    Text::ParagraphStyle p;
    p.alignment = Text::TextAlignment::justified;
    a.paragraph = p;
    Text::TextLayout const layout =
        Text::makeTextLayout(Text::AttributedString::fromUTF8("The quick brown fox", a), {100.0});
    ASSERT_EQ(layout.lineFragments().size(), 2u);
    // The first line's last letter ("n" of "brown", glyph 14) ends at the right edge.
    Text::LaidOutGlyph const& n = layout.glyphs()[14];
    EXPECT_EQ(n.character, 14u);
    EXPECT_NEAR(n.position[0] + n.advance, 100.0, 1e-9);
    // The last line keeps its natural spacing: "fox" starts at 0, "o" after "f" (569 units).
    Text::LaidOutGlyph const& o = layout.glyphs()[17];
    EXPECT_NEAR(o.position[0], 569 * unit, 0.3);
    // Tabs advance to the next multiple of 28 points: "a" is 1139 units (6.67 pt).
    Text::TextLayout const tabs = Text::makeTextLayout(Text::AttributedString::fromUTF8("a\tb\tc", sans()), {500.0});
    ASSERT_EQ(tabs.glyphs().size(), 5u);
    EXPECT_FALSE(tabs.glyphs()[1].shown);
    EXPECT_DOUBLE_EQ(tabs.glyphs()[2].position[0], 28.0);
    EXPECT_DOUBLE_EQ(tabs.glyphs()[4].position[0], 56.0);
}

TEST(TextLayoutTest, OutlinesLieInsideTheLineBoxes) {
    Text::AttributedString const s = Text::AttributedString::fromUTF8("Hamburgefonstiv quick brown fox", sans(24.0));
    Text::TextLayout const layout = Text::makeTextLayout(s, {150.0});
    ASSERT_GE(layout.lineFragments().size(), 2u);
    std::size_t outlined = 0;
    for (std::size_t g = 0; g < layout.glyphs().size(); ++g) {
        std::vector<Path::Subpath> paths;
        layout.appendGlyphOutline(g, paths, {0.0, 0.0});
        Text::LaidOutGlyph const& glyph = layout.glyphs()[g];
        Text::LineFragment const& line = layout.lineFragments()[glyph.line];
        if (!paths.empty()) ++outlined;
        for (Path::Subpath const& p : paths) {
            EXPECT_EQ(p.commands.front(), 'M');
            EXPECT_EQ(p.commands.back(), 'Z');
            for (Path::Point const& q : p.points) {
                EXPECT_GE(q[1], line.rect.y - 1e-9);
                EXPECT_LE(q[1], line.rect.maxY() + 1e-9);
                EXPECT_GE(q[0], -1e-9);
                EXPECT_LE(q[0], 150.0);
            }
        }
    }
    EXPECT_EQ(outlined, 28u); // every letter, no space
    // An offset moves every point.
    auto const moved = layout.glyphOutlines({10.0, 20.0});
    auto const still = layout.glyphOutlines();
    ASSERT_EQ(moved.size(), still.size());
    EXPECT_EQ(moved[0].points[0], (Path::Point{still[0].points[0][0] + 10.0, still[0].points[0][1] + 20.0}));
}

TEST(TextLayoutTest, UnderlineStylesGiveTheirBars) {
    // Thickness 150 units = 0.87890625 pt; the bar's centre lies 142 units
    // (0.83203125 pt) below the baseline, so its top is at baseline + 0.392578125.
    constexpr double t = 150 * unit;
    constexpr double top = ascent + 142 * unit - 75 * unit;
    struct Case {
        std::int32_t style;
        std::vector<Text::TextRect> bars; // x and width checked separately
    };
    Case const cases[] = {
        {Text::UnderlineStyle::single, {{0, top, 0, t}}},
        {Text::UnderlineStyle::thick, {{0, top, 0, 2 * t}}},
        {Text::UnderlineStyle::doubleLine, {{0, top, 0, t}, {0, top + 2 * t, 0, t}}},
    };
    for (Case const& c : cases) {
        Text::TextAttributes a = sans();
        a.underline = c.style;
        Text::AttributedString s = Text::AttributedString::fromUTF8("fox ", a);
        s.append(u"plain", sans());
        Text::TextLayout const layout = Text::makeTextLayout(s, {500.0});
        ASSERT_EQ(layout.underlineRuns().size(), 1u) << c.style;
        EXPECT_EQ(layout.underlineRuns()[0].glyphRange, (Text::GlyphRange{0, 4}));
        std::vector<Text::TextRect> const bars = layout.underlineRects();
        ASSERT_EQ(bars.size(), c.bars.size()) << c.style;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_DOUBLE_EQ(bars[i].y, c.bars[i].y) << c.style;
            EXPECT_DOUBLE_EQ(bars[i].height, c.bars[i].height) << c.style;
            EXPECT_EQ(bars[i].x, 0.0);
            EXPECT_NEAR(bars[i].width, (569 + 1139 + 1024 + 569) * unit, 0.3); // "fox " including the space
        }
    }
    // Trailing white space at a line end is not underlined; no underline, no runs.
    Text::TextAttributes u = sans();
    u.underline = Text::UnderlineStyle::single;
    Text::TextLayout const trailing = Text::makeTextLayout(Text::AttributedString::fromUTF8("fox  ", u), {500.0});
    ASSERT_EQ(trailing.underlineRuns().size(), 1u);
    EXPECT_EQ(trailing.underlineRuns()[0].glyphRange.length, 3u);
    EXPECT_TRUE(Text::makeTextLayout(Text::AttributedString::fromUTF8("fox", sans()), {500.0}).underlineRuns().empty());
}

TEST(TextLayoutTest, StrikethroughIsNoUnderline) {
    Text::TextAttributes a = sans();
    a.strikethrough = Text::UnderlineStyle::single;
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("fox", a), {500.0});
    EXPECT_TRUE(layout.underlineRuns().empty());
    EXPECT_TRUE(layout.underlineRects().empty());
    std::vector<Text::TextRect> const bars = layout.strikethroughRects();
    ASSERT_EQ(bars.size(), 1u);
    // OS/2 strikeout: top 530 units above the baseline, 102 units thick.
    EXPECT_DOUBLE_EQ(bars[0].y, ascent - 530 * unit);
    EXPECT_DOUBLE_EQ(bars[0].height, 102 * unit);
}

TEST(TextLayoutTest, UsesFallbackAndSystemFonts) {
    // Plain text has no font: the system font at 12 points.
    Text::TextLayout const plain = Text::makeTextLayout(Text::AttributedString::fromUTF8("A\u2654"), {500.0});
    ASSERT_EQ(plain.glyphs().size(), 2u);
    EXPECT_EQ(plain.fonts()[plain.glyphs()[0].font]->postScriptName(), "LiberationSans");
    EXPECT_EQ(plain.glyphs()[0].size, 12.0);
    EXPECT_EQ(plain.fonts()[plain.glyphs()[1].font]->postScriptName(), "DejaVuSans");
    EXPECT_EQ(plain.glyphs()[1].glyph, 3884u);
    // The line is as high as the taller DejaVu Sans: (1901 + 483) · 12 / 2048.
    EXPECT_EQ(plain.lineFragments()[0].rect.height, 2384 * unit);
}

TEST(TextLayoutTest, KernAndBaselineOffsetMoveGlyphs) {
    Text::TextAttributes a = sans();
    a.kern = 5.0;
    a.baselineOffset = 4.0;
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("ii", a), {500.0});
    ASSERT_EQ(layout.glyphs().size(), 2u);
    EXPECT_DOUBLE_EQ(layout.glyphs()[1].position[0], 455 * unit + 5.0);
    EXPECT_DOUBLE_EQ(layout.glyphs()[0].position[1], ascent - 4.0);
}

TEST(TextLayoutTest, TruncatesTheTailWithAnEllipsis) {
    Text::AttributedString const s = Text::AttributedString::fromUTF8("The quick brown fox jumps over the lazy dog", sans());
    // Room for one line of 100 points.
    Text::TextLayout const layout = Text::makeTextLayout(s, {100.0, 20.0}, Text::LineBreakMode::truncateTail);
    ASSERT_EQ(layout.lineFragments().size(), 1u);
    Text::LaidOutGlyph const& last = layout.glyphs().back();
    EXPECT_EQ(last.glyph, 2031u); // the ellipsis
    EXPECT_LE(last.position[0] + last.advance, 100.0 + 1e-9);
    // When everything fits nothing changes.
    Text::TextLayout const fits = Text::makeTextLayout(s, {1000.0, 20.0}, Text::LineBreakMode::truncateTail);
    EXPECT_NE(fits.glyphs().back().glyph, 2031u);
}

// The same lines of the same glyphs, in the same fonts and places.
void expectSameLines(Text::TextLayout const& a, Text::TextLayout const& b, std::string const& what) {
    ASSERT_EQ(a.lineFragments().size(), b.lineFragments().size()) << what;
    for (std::size_t l = 0; l < a.lineFragments().size(); ++l) {
        Text::LineFragment const& x = a.lineFragments()[l];
        Text::LineFragment const& y = b.lineFragments()[l];
        EXPECT_EQ(x.rect, y.rect) << what << " line " << l;
        EXPECT_EQ(x.usedRect, y.usedRect) << what << " line " << l;
        EXPECT_EQ(x.baseline, y.baseline) << what << " line " << l;
        EXPECT_EQ(x.glyphRange, y.glyphRange) << what << " line " << l;
        EXPECT_EQ(x.characterRange, y.characterRange) << what << " line " << l;
    }
    ASSERT_EQ(a.glyphs().size(), b.glyphs().size()) << what;
    for (std::size_t g = 0; g < a.glyphs().size(); ++g) {
        Text::LaidOutGlyph const& x = a.glyphs()[g];
        Text::LaidOutGlyph const& y = b.glyphs()[g];
        EXPECT_EQ(x.glyph, y.glyph) << what << " glyph " << g;
        EXPECT_EQ(a.fonts()[x.font], b.fonts()[y.font]) << what << " glyph " << g;
        EXPECT_EQ(x.size, y.size) << what << " glyph " << g;
        EXPECT_EQ(x.position, y.position) << what << " glyph " << g;
        EXPECT_EQ(x.advance, y.advance) << what << " glyph " << g;
        EXPECT_EQ(x.character, y.character) << what << " glyph " << g;
        EXPECT_EQ(x.line, y.line) << what << " glyph " << g;
        EXPECT_EQ(x.shown, y.shown) << what << " glyph " << g;
    }
    EXPECT_EQ(a.usedRect(), b.usedRect()) << what;
}

TEST(TextLayoutTest, AnExtentLaysOutOnlyTheLinesItAsksFor) {
    // Ten lines of 13.40625 points: line l spans [13.40625 l, 13.40625 (l + 1)].
    Text::AttributedString const s = Text::AttributedString::fromUTF8("zero\none\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine", sans());
    Text::TextLayout const whole = Text::makeTextLayout(s, {200.0});
    ASSERT_EQ(whole.lineFragments().size(), 10u);
    const struct {
        double keepFrom;
        double stopBelow;
        std::size_t first; // of the whole layout's lines
        std::size_t count;
        bool complete;
        double usedHeight;
    } cases[] = {
        {-Text::unboundedHeight, 30.0, 0, 3, false, 3 * lineHeight},  // stops after the line that ends below 30
        {-Text::unboundedHeight, 3 * lineHeight, 0, 4, false, 4 * lineHeight}, // a line ending on the stop is not below it
        {20.0, 30.0, 1, 2, false, 3 * lineHeight},                    // line 0 ends above 20: laid out, let go
        {-Text::unboundedHeight, 1000.0, 0, 10, true, 10 * lineHeight},
        {Text::unboundedHeight, Text::unboundedHeight, 0, 0, true, 10 * lineHeight}, // measured only
        {50.0, 10.0, 0, 1, false, lineHeight},                        // the line below the stop is always kept
    };
    for (const auto& c : cases) {
        Text::TextLayout const part = Text::makeTextLayout(s, {200.0}, Text::LineBreakMode::wordWrap, {c.keepFrom, c.stopBelow});
        std::string const what = std::to_string(c.keepFrom) + " " + std::to_string(c.stopBelow);
        ASSERT_EQ(part.lineFragments().size(), c.count) << what;
        EXPECT_EQ(part.complete(), c.complete) << what;
        EXPECT_EQ(part.usedRect().height, c.usedHeight) << what;
        std::uint32_t glyph = 0;
        for (std::size_t l = 0; l < c.count; ++l) {
            Text::LineFragment const& line = part.lineFragments()[l];
            Text::LineFragment const& expected = whole.lineFragments()[c.first + l];
            EXPECT_EQ(line.rect, expected.rect) << what;
            EXPECT_EQ(line.characterRange, expected.characterRange) << what;
            ASSERT_EQ(line.glyphRange, (Text::GlyphRange{glyph, expected.glyphRange.length})) << what;
            for (std::uint32_t g = 0; g < expected.glyphRange.length; ++g) {
                EXPECT_EQ(part.glyphs()[glyph + g].position, whole.glyphs()[expected.glyphRange.location + g].position) << what;
                EXPECT_EQ(part.glyphs()[glyph + g].line, l) << what;
            }
            glyph += expected.glyphRange.length;
        }
        EXPECT_EQ(part.glyphs().size(), glyph) << what;
    }
}

TEST(TextLayoutTest, ALongParagraphIsShapedInPiecesThatKeepEveryMarkOnItsBase) {
    // 30,000 characters of one font and script are shaped in pieces; a piece
    // is cut only where the shaper allows it, never between a letter and its
    // combining mark, so every acute lies where it does on a lone "q\u0301":
    // 775 units right of the q, 12.85546875 points below the line's top.
    std::u16string text;
    for (int i = 0; i < 10000; ++i) text += u"xq\u0301";
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString(text, sans()), {1e9});
    ASSERT_EQ(layout.lineFragments().size(), 1u);
    ASSERT_EQ(layout.glyphs().size(), 30000u);
    for (std::size_t g = 2; g < layout.glyphs().size(); g += 3) {
        Text::LaidOutGlyph const& mark = layout.glyphs()[g];
        ASSERT_EQ(mark.character, g) << g;
        ASSERT_EQ(mark.position[0] - layout.glyphs()[g - 1].position[0], 775 * unit) << g;
        ASSERT_EQ(mark.position[1], 12.85546875) << g;
    }
}

TEST(TextLayoutTest, TextThatNeverMayBeBrokenKeepsItsKerningInPieces) {
    // Liberation Sans kerns A before V and V before A (1214 units each
    // instead of 1366), so no place in 300,000 such letters may be broken:
    // the pieces are cut anyway, and every advance keeps its kerning.
    std::string text;
    for (int i = 0; i < 150000; ++i) text += "AV";
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8(text, sans()), {1e9});
    ASSERT_EQ(layout.glyphs().size(), 300000u);
    double x = 0.0;
    for (std::size_t g = 0; g < layout.glyphs().size(); ++g) {
        Text::LaidOutGlyph const& glyph = layout.glyphs()[g];
        ASSERT_EQ(glyph.position[0], x) << g;
        ASSERT_EQ(glyph.advance, (g + 1 < layout.glyphs().size() ? 1214 : 1366) * unit) << g;
        x += glyph.advance;
    }
}

TEST(TextLayoutTest, ATruncatedTextFarTallerThanItsBoxCostsWhatFits) {
    // Words, and letters that each kern with the next so that the shaper
    // never says the text may be broken.
    const struct {
        std::size_t bytes;
        bool kerned;
    } cases[] = {{std::size_t{1} << 20, false}, {std::size_t{100} << 20, false}, {std::size_t{10} << 20, true}};
    for (const auto& c : cases) {
        std::string const what = std::to_string(c.bytes) + (c.kerned ? " bytes of AV" : " bytes of words");
        std::string source;
        if (c.kerned) {
            for (std::size_t i = 0; i < c.bytes / 2; ++i) source += "AV";
        } else {
            source = TarvoTest::generatedWords(c.bytes);
        }
        Text::AttributedString const large = Text::AttributedString::fromUTF8(source, sans());
        source = std::string();
        Text::AttributedString const first = large.substring({0, 1000});
        Text::TextLayout const expected = Text::makeTextLayout(first, {32.0, 32.0}, Text::LineBreakMode::truncateTail);
        ASSERT_EQ(expected.lineFragments().size(), 2u);
        ASSERT_EQ(expected.glyphs().back().glyph, 2031u) << "the ellipsis";
        TarvoTest::AllocationScope scope;
        Text::TextLayout const layout = Text::makeTextLayout(large, {32.0, 32.0}, Text::LineBreakMode::truncateTail);
        // The layout holds a copy of the text, and little more.
        EXPECT_LT(scope.peakBytes(), static_cast<std::int64_t>(large.length()) * 2 + (std::int64_t{8} << 20)) << what;
        EXPECT_LT(scope.allocations(), 200) << what;
        EXPECT_FALSE(layout.complete());
        expectSameLines(layout, expected, what);
    }
}

TEST(TextLayoutTest, DegenerateContainersDoNotFail) {
    Text::AttributedString const s = Text::AttributedString::fromUTF8("ab cd", sans());
    for (double w : {0.0, -5.0, std::nan("")}) {
        Text::TextLayout const layout = Text::makeTextLayout(s, {w});
        EXPECT_EQ(layout.lineFragments().size(), 4u) << w; // "a", "b ", "c", "d"
    }
    Text::TextAttributes bad = sans(std::nan(""));
    bad.kern = std::numeric_limits<double>::infinity();
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("x", bad), {100.0});
    ASSERT_EQ(layout.glyphs().size(), 1u);
    EXPECT_EQ(layout.glyphs()[0].size, 12.0);
}

} // namespace

namespace {

TEST(TextLayoutTest, RandomTextKeepsTheLayoutConsistent) {
    // Mixed scripts, marks, controls, lone surrogates and odd attributes.
    char16_t const pool[] = {u'a', u'W', u' ', u' ', u'\t', u'\n', u'\r', u'\u2028', u'\u2029', u'\u0301',
                             u'\u05D0', u'\u0627', u'\u4E2D', u'\u2654', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xDC00),
                             u'\u200D', u'\uFE0F', u'-', u'\u00AD', u'\u0000', u'\u001F', u'\uFFFD'};
    std::mt19937 rng(2026);
    for (int round = 0; round < 200; ++round) {
        Text::AttributedString s;
        int const pieces = 1 + static_cast<int>(rng() % 6);
        for (int p = 0; p < pieces; ++p) {
            std::u16string piece;
            int const n = static_cast<int>(rng() % 30);
            for (int i = 0; i < n; ++i) piece.push_back(pool[rng() % std::size(pool)]);
            Text::TextAttributes a = sans(1.0 + static_cast<double>(rng() % 40));
            if (rng() % 3 == 0) a.font->postScriptName = (rng() % 2) ? "NoSuch-Bold" : "";
            if (rng() % 4 == 0) a.kern = static_cast<double>(rng() % 7) - 3.0;
            if (rng() % 4 == 0) a.underline = static_cast<std::int32_t>(rng() % 12);
            if (rng() % 5 == 0) a.baselineOffset = static_cast<double>(rng() % 9) - 4.0;
            if (rng() % 3 == 0) {
                Text::ParagraphStyle ps;
                ps.alignment = static_cast<Text::TextAlignment>(rng() % 5);
                ps.lineSpacing = static_cast<double>(rng() % 4);
                a.paragraph = ps;
            }
            s.append(piece, a);
        }
        double const width = static_cast<double>(rng() % 200);
        Text::LineBreakMode const mode = rng() % 2 ? Text::LineBreakMode::truncateTail : Text::LineBreakMode::wordWrap;
        Text::TextLayout const layout = Text::makeTextLayout(s, {width, static_cast<double>(rng() % 100)}, mode);
        std::uint32_t next = 0;
        double previousBottom = 0.0;
        for (Text::LineFragment const& line : layout.lineFragments()) {
            ASSERT_EQ(line.glyphRange.location, next) << "round " << round;
            ASSERT_GE(line.rect.y, previousBottom - 1e-9) << "round " << round;
            next = line.glyphRange.end();
            previousBottom = line.rect.maxY();
        }
        ASSERT_EQ(next, layout.glyphs().size()) << "round " << round;
        for (Text::LaidOutGlyph const& g : layout.glyphs()) {
            ASSERT_LT(g.character, std::max<std::uint32_t>(s.length(), 1u)) << "round " << round;
            ASSERT_TRUE(std::isfinite(g.position[0]) && std::isfinite(g.position[1])) << "round " << round;
        }
        for (Path::Subpath const& p : layout.glyphOutlines()) {
            for (Path::Point const& q : p.points) {
                ASSERT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1])) << "round " << round;
            }
        }
        for (Text::UnderlineRun const& run : layout.underlineRuns()) {
            ASSERT_LE(run.glyphRange.end(), layout.glyphs().size()) << "round " << round;
        }
    }
}

} // namespace

namespace {

TEST(TextLayoutTest, LayoutsOnSeveralThreadsAgree) {
    // Fonts, fallbacks and outline caches are shared: layouts running at once
    // must give what one layout alone gives.
    auto const layoutOf = [](int variant) {
        Text::TextAttributes a;
        a.font = Text::FontSpec{variant % 2 ? "Helvetica-Bold" : "LiberationSerif-Italic", 11.0 + variant % 3};
        std::string text;
        for (int i = 0; i < 40; ++i) text += "word\u00E9 \u2654\u2655 \u0416x ";
        Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8(text, a), {180.0});
        return layout.glyphOutlines();
    };
    std::vector<std::future<std::vector<Path::Subpath>>> futures;
    for (int i = 0; i < 24; ++i) futures.push_back(TarvoCore::Foundation::Concurrency::Async(layoutOf, i % 6));
    std::vector<std::vector<Path::Subpath>> expected;
    for (int v = 0; v < 6; ++v) expected.push_back(layoutOf(v));
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(futures[static_cast<std::size_t>(i)].get(), expected[static_cast<std::size_t>(i % 6)]) << i;
    }
}

} // namespace

namespace {

// The glyphs of a one-line layout from left to right, with the characters they show.
struct Shown {
    std::uint32_t character;
    std::uint32_t glyph;
    std::string font;
    double x;
};

std::vector<Shown> shownGlyphs(Text::TextLayout const& layout) {
    std::vector<Shown> out;
    for (Text::LaidOutGlyph const& g : layout.glyphs()) {
        if (g.shown) out.push_back(Shown{g.character, g.glyph, layout.fonts()[g.font]->postScriptName(), g.position[0]});
    }
    return out;
}

TEST(TextLayoutTest, ArabicRunsRightToLeftAndJoins) {
    // "بيت" (house): beh, yeh and teh join into one word.
    Text::AttributedString const s = Text::AttributedString::fromUTF8("\u0628\u064A\u062A", sans());
    Text::TextLayout const layout = Text::makeTextLayout(s, {500.0});
    std::vector<Shown> const glyphs = shownGlyphs(layout);
    ASSERT_EQ(glyphs.size(), 3u);
    ASSERT_TRUE(layout.lineFragments()[0].rightToLeft); // the first strong character is Arabic
    // Left to right on the line: the last letter first, the first letter last (right-most).
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(glyphs[i].character, 2 - i) << i;
        if (i > 0) {
            EXPECT_GT(glyphs[i].x, glyphs[i - 1].x) << i;
        }
    }
    // Liberation Sans has no Arabic: a fallback font draws it, in joined forms.
    std::shared_ptr<Text::Font const> const arabic = layout.fonts()[layout.glyphs()[0].font];
    EXPECT_NE(arabic->postScriptName(), "LiberationSans");
    EXPECT_NE(glyphs[2].glyph, arabic->glyphFor(U'\u0628')); // initial beh
    EXPECT_NE(glyphs[1].glyph, arabic->glyphFor(U'\u064A')); // medial yeh
    EXPECT_NE(glyphs[0].glyph, arabic->glyphFor(U'\u062A')); // final teh
    // Natural alignment of a right-to-left paragraph is right.
    EXPECT_NEAR(layout.lineFragments()[0].usedRect.maxX(), 500.0, 1e-9);
    EXPECT_FALSE(layout.glyphOutlines().empty());
}

TEST(TextLayoutTest, MixedDirectionsKeepTheirOrder) {
    // "abc אבג def": a left-to-right paragraph with a Hebrew word inside.
    Text::AttributedString const s = Text::AttributedString::fromUTF8("abc \u05D0\u05D1\u05D2 def", sans());
    Text::TextLayout const layout = Text::makeTextLayout(s, {500.0});
    std::vector<Shown> const glyphs = shownGlyphs(layout);
    std::vector<std::uint32_t> characters;
    for (Shown const& g : glyphs) characters.push_back(g.character);
    EXPECT_EQ(characters, (std::vector<std::uint32_t>{0, 1, 2, 3, 6, 5, 4, 7, 8, 9, 10}));
    for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].x, glyphs[i - 1].x) << i;
    EXPECT_FALSE(layout.lineFragments()[0].rightToLeft);
    EXPECT_EQ(layout.glyphs()[0].position[0], 0.0);
    // An explicit right-to-left paragraph puts "def" left and "abc" right.
    Text::TextAttributes rtl = sans();
    Text::ParagraphStyle p;
    p.baseWritingDirection = Text::WritingDirection::rightToLeft;
    rtl.paragraph = p;
    Text::TextLayout const reversed =
        Text::makeTextLayout(Text::AttributedString::fromUTF8("abc \u05D0\u05D1\u05D2 def", rtl), {500.0});
    characters.clear();
    for (Shown const& g : shownGlyphs(reversed)) characters.push_back(g.character);
    EXPECT_EQ(characters, (std::vector<std::uint32_t>{8, 9, 10, 7, 6, 5, 4, 3, 0, 1, 2}));
}

TEST(TextLayoutTest, BracketsInRightToLeftRunsAreMirrored) {
    // "אבג (דה)": the brackets belong to the Hebrew run and swap their shapes.
    Text::AttributedString const s = Text::AttributedString::fromUTF8("\u05D0\u05D1\u05D2 (\u05D3\u05D4)", sans());
    Text::TextLayout const layout = Text::makeTextLayout(s, {500.0});
    std::shared_ptr<Text::Font const> const font = layout.fonts()[0];
    int brackets = 0;
    for (Text::LaidOutGlyph const& g : layout.glyphs()) {
        char16_t const c = s.string()[g.character];
        if (c == u')') {
            EXPECT_EQ(g.glyph, font->glyphFor(U'('));
            ++brackets;
        } else if (c == u'(') {
            EXPECT_EQ(g.glyph, font->glyphFor(U')'));
            ++brackets;
        }
    }
    EXPECT_EQ(brackets, 2);
    // Left-to-right text keeps them.
    Text::TextLayout const latin = Text::makeTextLayout(Text::AttributedString::fromUTF8("(a)", sans()), {500.0});
    EXPECT_EQ(latin.glyphs()[0].glyph, latin.fonts()[0]->glyphFor(U'('));
}

TEST(TextLayoutTest, DevanagariConjunctsShape) {
    // "क्ष" (ka, virama, ssa): one conjunct, fewer glyphs than characters.
    Text::AttributedString const s = Text::AttributedString::fromUTF8("\u0915\u094D\u0937", sans());
    Text::TextLayout const layout = Text::makeTextLayout(s, {500.0});
    ASSERT_FALSE(layout.glyphs().empty());
    EXPECT_LT(layout.glyphs().size(), 3u);
    EXPECT_EQ(layout.fonts()[layout.glyphs()[0].font]->postScriptName(), "NotoSansDevanagari-Regular");
    EXPECT_FALSE(layout.glyphOutlines().empty());
}

} // namespace

namespace {

TEST(TextLayoutTest, PathologicalBidirectionalTextLaysOut) {
    // 100,000 combining marks on one letter (shaped in pieces, so in linear
    // time), and explicit embeddings nested far deeper than 125 levels.
    struct Case {
        char const* name;
        std::u16string text;
    };
    std::u16string marks = u"\u0628";
    marks.append(100000, u'\u064E');
    std::u16string latinMarks = u"a";
    latinMarks.append(100000, u'\u0301');
    std::u16string embeddings;
    for (int i = 0; i < 300; ++i) embeddings += (i % 2) ? u'\u202B' : u'\u2067';
    embeddings += u"abc \u05D0\u05D1 (1)";
    for (int i = 0; i < 300; ++i) embeddings += (i % 2) ? u'\u202C' : u'\u2069';
    Case const cases[] = {{"Arabic marks", marks}, {"Latin marks", latinMarks}, {"embeddings", embeddings}};
    for (Case const& c : cases) {
        Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString(c.text, sans()), {200.0});
        ASSERT_FALSE(layout.lineFragments().empty()) << c.name;
        std::uint32_t next = 0;
        for (Text::LineFragment const& line : layout.lineFragments()) {
            EXPECT_EQ(line.glyphRange.location, next) << c.name;
            next = line.glyphRange.end();
        }
        EXPECT_EQ(next, layout.glyphs().size()) << c.name;
        for (Text::LaidOutGlyph const& g : layout.glyphs()) {
            ASSERT_TRUE(std::isfinite(g.position[0]) && g.character < c.text.size()) << c.name;
        }
    }
}

} // namespace

namespace {

// Hebrew words in Liberation Sans, which has Hebrew.
std::string const hebrewWords = "\u05D0\u05D1\u05D2 \u05D3\u05D4\u05D5 \u05D6\u05D7\u05D8 \u05D9\u05DB\u05DC";

TEST(TextLayoutTest, RightToLeftParagraphsWrapInLogicalOrder) {
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8(hebrewWords, sans()), {40.0});
    ASSERT_GE(layout.lineFragments().size(), 2u);
    std::uint32_t expectedStart = 0;
    for (Text::LineFragment const& line : layout.lineFragments()) {
        EXPECT_TRUE(line.rightToLeft);
        EXPECT_EQ(line.characterRange.location, expectedStart);
        expectedStart = line.characterRange.end();
        // Right-aligned: the line's first character is its right-most glyph, at the right edge.
        Text::LaidOutGlyph const* rightMost = nullptr;
        for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end(); ++g) {
            Text::LaidOutGlyph const& glyph = layout.glyphs()[g];
            if (glyph.shown && layout.text().string()[glyph.character] != u' ') rightMost = &glyph;
        }
        ASSERT_NE(rightMost, nullptr);
        EXPECT_EQ(rightMost->character, line.characterRange.location);
        EXPECT_NEAR(rightMost->position[0] + rightMost->advance, 40.0, 0.5); // kerning may move it slightly
        EXPECT_NEAR(line.usedRect.maxX(), 40.0, 1e-9);
    }
    EXPECT_EQ(expectedStart, layout.text().length());
    // Tab stops count from the line's start on the right: "ב" after a tab ends 28 points left of it.
    Text::TextLayout const tabs = Text::makeTextLayout(Text::AttributedString::fromUTF8("\u05D0\t\u05D1", sans()), {100.0});
    ASSERT_EQ(tabs.glyphs().size(), 3u);
    Text::LaidOutGlyph const& bet = tabs.glyphs()[0];
    EXPECT_EQ(bet.character, 2u);
    EXPECT_NEAR(bet.position[0] + bet.advance, 72.0, 0.5);
}

TEST(TextLayoutTest, RightToLeftTailTruncationEndsOnTheLeft) {
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8(hebrewWords, sans()), {40.0, 14.0},
                                                         Text::LineBreakMode::truncateTail);
    ASSERT_EQ(layout.lineFragments().size(), 1u);
    std::vector<Shown> const glyphs = shownGlyphs(layout);
    ASSERT_GE(glyphs.size(), 2u);
    EXPECT_EQ(glyphs.front().glyph, layout.fonts()[0]->glyphFor(U'\u2026')); // the ellipsis, left-most
    EXPECT_EQ(glyphs.back().character, 0u);                                   // the first letter, right-most
    for (Shown const& g : glyphs) EXPECT_GE(g.x, -1e-9);
    Text::LaidOutGlyph const& last = layout.glyphs()[layout.lineFragments()[0].glyphRange.end() - 1];
    EXPECT_LE(last.position[0] + last.advance, 40.0 + 1e-9);
}

TEST(TextLayoutTest, RightToLeftUnderlinesLeaveTrailingSpaceOut) {
    Text::TextAttributes a = sans();
    a.underline = Text::UnderlineStyle::single;
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("\u05D0\u05D1  ", a), {100.0});
    ASSERT_EQ(layout.underlineRuns().size(), 1u);
    EXPECT_EQ(layout.underlineRuns()[0].glyphRange.length, 2u);
    std::vector<Text::TextRect> const bars = layout.underlineRects();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].maxX(), 100.0, 1e-9); // from the left letter to the right edge
}

TEST(TextLayoutTest, TheLanguageSelectsLocalForms) {
    // Devanagari "ल" has a Marathi form; RTF \lang1102 is Marathi.
    auto const glyphOf = [](std::string const& rtf) {
        auto text = Text::readRTF(rtf);
        EXPECT_TRUE(text.has_value());
        Text::TextLayout const layout = Text::makeTextLayout(*text, {100.0});
        return layout.glyphs().empty() ? 0u : layout.glyphs()[0].glyph;
    };
    std::uint32_t const plain = glyphOf("{\\rtf1\\uc0 \\u2354}");
    std::uint32_t const marathi = glyphOf("{\\rtf1\\uc0\\lang1102 \\u2354}");
    EXPECT_NE(plain, 0u);
    EXPECT_NE(marathi, plain);
    EXPECT_EQ(glyphOf("{\\rtf1\\uc0\\lang1081 \\u2354}"), plain); // Hindi: the common form
}

} // namespace

namespace {

TEST(TextLayoutTest, CaretsFollowTheDirectionOfTheirRun) {
    // "ab אב c": carets stand at the leading edge of their character.
    Text::TextLayout const layout = Text::makeTextLayout(Text::AttributedString::fromUTF8("ab \u05D0\u05D1 c", sans()), {500.0});
    auto glyphOf = [&](std::uint32_t character) {
        for (Text::LaidOutGlyph const& g : layout.glyphs()) {
            if (g.character == character) return g;
        }
        return Text::LaidOutGlyph{};
    };
    struct Case {
        std::uint32_t index;
        double x;
    };
    Case const cases[] = {
        {0, 0.0},                                                      // before "a"
        {1, glyphOf(1).position[0]},                                   // before "b"
        {3, glyphOf(3).position[0] + glyphOf(3).advance},              // before "א": its right edge
        {4, glyphOf(4).position[0] + glyphOf(4).advance},              // before "ב", left of "א"
        {6, glyphOf(6).position[0]},                                   // before "c"
        {7, glyphOf(6).position[0] + glyphOf(6).advance},              // the end: after "c"
        {99, glyphOf(6).position[0] + glyphOf(6).advance},
    };
    for (Case const& c : cases) {
        std::optional<Text::Caret> const caret = layout.caretAt(c.index);
        ASSERT_TRUE(caret) << c.index;
        EXPECT_DOUBLE_EQ(caret->x, c.x) << c.index;
        EXPECT_EQ(caret->line, 0u) << c.index;
    }
    EXPECT_TRUE(glyphOf(3).rightToLeft);
    EXPECT_FALSE(glyphOf(0).rightToLeft);
    // A right-to-left paragraph: its start is on the right, its end on the left.
    Text::TextLayout const hebrew = Text::makeTextLayout(Text::AttributedString::fromUTF8("\u05D0\u05D1", sans()), {100.0});
    EXPECT_NEAR(hebrew.caretAt(0)->x, 100.0, 0.5);
    EXPECT_NEAR(hebrew.caretAt(2)->x, hebrew.lineFragments()[0].usedRect.x, 0.5);
    // Lines: after a line feed the caret is on the next line; no lines, no caret.
    Text::TextLayout const lines = Text::makeTextLayout(Text::AttributedString::fromUTF8("a\n", sans()), {100.0});
    EXPECT_EQ(lines.caretAt(1)->line, 0u);
    EXPECT_EQ(lines.caretAt(2), (Text::Caret{0.0, 1u}));
    EXPECT_FALSE(Text::TextLayout{}.caretAt(0));
}

} // namespace

namespace {

TEST(TextLayoutTest, RandomBidirectionalTextKeepsLinesAndCaretsConsistent) {
    char16_t const pool[] = {u'a', u'b', u' ', u' ', u'1', u'(', u')', u'[', u']', u'\t', u'\n', u'\u05D0', u'\u05D1',
                             u'\u0628', u'\u064A', u'\u064E', u'\u0661', u'\u0915', u'\u094D', u'\u202B', u'\u202C',
                             u'\u2067', u'\u2069', u'\u200F', u'\u200E', u'.', u'\u2028'};
    std::mt19937 rng(23);
    for (int round = 0; round < 150; ++round) {
        Text::AttributedString s;
        int const pieces = 1 + static_cast<int>(rng() % 4);
        for (int p = 0; p < pieces; ++p) {
            std::u16string piece;
            int const n = static_cast<int>(rng() % 40);
            for (int i = 0; i < n; ++i) piece.push_back(pool[rng() % std::size(pool)]);
            Text::TextAttributes a = sans(6.0 + static_cast<double>(rng() % 20));
            Text::ParagraphStyle ps;
            ps.baseWritingDirection = static_cast<Text::WritingDirection>(static_cast<int>(rng() % 4) - 1); // 2 is invalid
            ps.alignment = static_cast<Text::TextAlignment>(rng() % 5);
            a.paragraph = ps;
            if (rng() % 3 == 0) a.underline = Text::UnderlineStyle::single;
            if (rng() % 4 == 0) a.language = (rng() % 2) ? "ar" : "not a language tag";
            s.append(piece, a);
        }
        double const width = 10.0 + static_cast<double>(rng() % 150);
        Text::LineBreakMode const mode = rng() % 2 ? Text::LineBreakMode::truncateTail : Text::LineBreakMode::wordWrap;
        Text::TextLayout const layout = Text::makeTextLayout(s, {width, 10.0 + static_cast<double>(rng() % 60)}, mode);
        std::uint32_t next = 0;
        for (Text::LineFragment const& line : layout.lineFragments()) {
            ASSERT_EQ(line.glyphRange.location, next) << "round " << round;
            next = line.glyphRange.end();
            for (std::uint32_t g = line.glyphRange.location; g < line.glyphRange.end(); ++g) {
                Text::LaidOutGlyph const& glyph = layout.glyphs()[g];
                ASSERT_TRUE(std::isfinite(glyph.position[0]) && std::isfinite(glyph.position[1])) << "round " << round;
                ASSERT_LT(glyph.character, std::max<std::uint32_t>(s.length(), 1u)) << "round " << round;
            }
        }
        ASSERT_EQ(next, layout.glyphs().size()) << "round " << round;
        for (std::uint32_t i = 0; i <= s.length(); ++i) {
            std::optional<Text::Caret> const caret = layout.caretAt(i);
            ASSERT_EQ(caret.has_value(), !layout.lineFragments().empty()) << "round " << round;
            if (caret) {
                ASSERT_LT(std::fabs(caret->x), 1e4) << "round " << round << " index " << i;
                ASSERT_LT(caret->line, layout.lineFragments().size()) << "round " << round;
            }
        }
        for (Text::TextRect const& bar : layout.underlineRects()) {
            ASSERT_TRUE(std::isfinite(bar.x) && std::isfinite(bar.width)) << "round " << round;
        }
    }
}

} // namespace
