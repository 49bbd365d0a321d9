#include "TarvoCore/text/Font.hpp"

#include "TarvoCore/text/FontLibrary.hpp"
#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

namespace {

namespace Text = TarvoCore::Foundation::Text;

TEST(FontTest, MetricsComeFromTheFontFile) {
    auto const font = Text::FontLibrary::shared().fontNamed("LiberationSans");
    ASSERT_TRUE(font);
    Text::FontMetrics const& m = font->metrics();
    // head.unitsPerEm, hhea ascender and descender, post underline thickness;
    // the underline position is the centre of the bar: post.underlinePosition
    // (-67, the bar's top) less half the thickness (150).
    EXPECT_EQ(m.unitsPerEm, 2048.0);
    EXPECT_EQ(m.ascender, 1854.0);
    EXPECT_EQ(m.descender, -434.0);
    EXPECT_EQ(m.underlineThickness, 150.0);
    EXPECT_EQ(m.underlinePosition, -142.0);
    // OS/2 yStrikeoutPosition and yStrikeoutSize.
    EXPECT_EQ(m.strikethroughPosition, 530.0);
    EXPECT_EQ(m.strikethroughThickness, 102.0);
    // cmap: 'T' is glyph 55, the ellipsis glyph 2031.
    EXPECT_EQ(font->glyphFor(U'T'), 55u);
    EXPECT_EQ(font->glyphFor(U'\u2026'), 2031u);
    EXPECT_EQ(font->glyphFor(U'\u2654'), 0u);
}

TEST(FontTest, OutlinesAreInFontUnitsAndClosed) {
    auto const font = Text::FontLibrary::shared().fontNamed("LiberationSans");
    ASSERT_TRUE(font);
    // "o": two closed contours of quadratic curves within the em box.
    std::vector<Text::PathElement> const& o = font->glyphOutline(font->glyphFor(U'o'));
    int moves = 0;
    int closes = 0;
    int quads = 0;
    for (Text::PathElement const& e : o) {
        moves += e.kind == Text::PathElement::Kind::move;
        closes += e.kind == Text::PathElement::Kind::close;
        quads += e.kind == Text::PathElement::Kind::quad;
        for (std::size_t i = 0; i < (e.kind == Text::PathElement::Kind::close ? 0u : 1u); ++i) {
            EXPECT_GE(e.points[i][1], -434.0);
            EXPECT_LE(e.points[i][1], 1854.0);
        }
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(closes, 2);
    EXPECT_GT(quads, 4);
    EXPECT_EQ(o.front().kind, Text::PathElement::Kind::move);
    EXPECT_EQ(o.back().kind, Text::PathElement::Kind::close);
    // The space is blank; a glyph id past the font's glyphs gives nothing.
    EXPECT_TRUE(font->glyphOutline(font->glyphFor(U' ')).empty());
    EXPECT_TRUE(font->glyphOutline(0xFFFFFFu).empty());
}

} // namespace
