/*
 * Writes attributed strings with writeRTF, reads them back with readRTF and expects the same text
 * and attributes. The comparisons are exact, so values are chosen that RTF units can hold without
 * rounding. A failure can lie in either the writer or the reader, which is why most checks print
 * the RTF in between.
 */
#include "TarvoCore/text/RTFWriter.hpp"

#include "TarvoCore/text/RTFReader.hpp"

#include <gtest/gtest.h>

namespace {

namespace Text = TarvoCore::Foundation::Text;

// The default paragraph style is set because the reader gives text a paragraph style even where
// the source had none. Without it the attributes read back could not equal the originals.
Text::TextAttributes styled(std::string font, double size) {
    Text::TextAttributes a;
    a.font = Text::FontSpec{std::move(font), size};
    a.paragraph = Text::ParagraphStyle{};
    return a;
}

TEST(RTFWriterTest, SubsetSurvivesARoundTrip) {
    Text::TextAttributes a = styled("LiberationSans", 12.0);
    // 0.5 and 0.25 have no exact 8-bit value (0.5 × 255 is 127.5), so this colour survives only
    // through a finer table, such as one counting in parts of 100000.
    a.foreground = Text::TextColor{1.0, 0.5, 0.25, 1.0};
    Text::TextAttributes b = styled("LiberationSerif-Bold", 15.5);
    b.foreground = Text::TextColor{0.0, 0.0, 1.0, 0.5};
    b.background = Text::TextColor{1.0, 1.0, 1.0, 1.0};
    // 1.5 points is exactly 30 twips; likewise 15.5 points is 31 half points and the offset of
    // -2.5 is 5 half points down.
    b.kern = 1.5;
    b.underline = Text::UnderlineStyle::doubleLine;
    Text::TextAttributes c = styled("LiberationSans", 12.0);
    c.underline = Text::UnderlineStyle::thick;
    c.strikethrough = Text::UnderlineStyle::single;
    c.baselineOffset = -2.5;
    Text::TextAttributes d = styled("", 20.0); // the system font at 20 points
    d.underline = Text::UnderlineStyle::single;
    d.baselineOffset = 3.0;
    Text::ParagraphStyle centred;
    centred.alignment = Text::TextAlignment::center;
    centred.lineSpacing = 2.0;
    centred.paragraphSpacing = 6.0;
    centred.paragraphSpacingBefore = 1.5;
    Text::ParagraphStyle justified;
    justified.alignment = Text::TextAlignment::justified;
    justified.minimumLineHeight = 18.0;

    Text::AttributedString s;
    s.append(u"Plain {braces} \\ caf\u00E9 \U0001F600\t", a);
    s.append(u"blue", b);
    s.append(u"\n", b);
    s.append(u"struck\u2028low", c);
    s.append(u"\n", c);
    s.append(u"system", d);
    // The first paragraph is 30 UTF-16 units long: 25 up to the tab, with the emoji counting as
    // two, then "blue" and the line feed. Both ranges must meet at this paragraph boundary, since
    // RTF holds one style per paragraph.
    s.update({0, 30}, [&](Text::TextAttributes& x) { x.paragraph = centred; });
    // The text is 47 units long, so this range runs past the end and relies on update accepting
    // that.
    s.update({30, 100}, [&](Text::TextAttributes& x) { x.paragraph = justified; });

    std::string const rtf = Text::writeRTF(s);
    ASSERT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\uc0"));
    auto back = Text::readRTF(rtf);
    ASSERT_TRUE(back.has_value()) << rtf;
    EXPECT_EQ(back->string(), s.string()) << rtf;
    // Equal run counts are required before the loop indexes both lists.
    ASSERT_EQ(back->runs().size(), s.runs().size()) << rtf;
    for (std::size_t i = 0; i < s.runs().size(); ++i) {
        EXPECT_EQ(back->runs()[i], s.runs()[i]) << "run " << i << "\n" << rtf;
    }
}

TEST(RTFWriterTest, PlainTextWithoutAttributesStaysWithoutThem) {
    Text::AttributedString const s = Text::AttributedString::fromUTF8("a\nb");
    std::string const rtf = Text::writeRTF(s);
    auto back = Text::readRTF(rtf);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->string(), u"a\nb");
    Text::TextAttributes const& a = back->attributesAt(0);
    EXPECT_FALSE(a.font);
    EXPECT_FALSE(a.foreground);
    EXPECT_FALSE(a.underline);
    // The paragraph style does not come back absent like the others, but as the default one.
    EXPECT_EQ(a.paragraph, Text::ParagraphStyle{});
    // Even the empty text must give output that ends by closing a group.
    EXPECT_EQ(Text::writeRTF(Text::AttributedString{}).back(), '}');
}

TEST(RTFWriterTest, WritingDirectionAndLanguageSurviveARoundTrip) {
    Text::TextAttributes hebrew = styled("LiberationSans", 12.0);
    // Writing through the optional works because the helper has already set a paragraph style.
    hebrew.paragraph->baseWritingDirection = Text::WritingDirection::rightToLeft;
    hebrew.language = "he-IL";
    Text::TextAttributes latin = styled("LiberationSans", 12.0);
    latin.paragraph->baseWritingDirection = Text::WritingDirection::leftToRight;
    // A language without a region must come back as it was, with no region added.
    latin.language = "en";
    Text::AttributedString s;
    s.append(u"\u05D0\u05D1 (1)\n", hebrew);
    s.append(u"abc", latin);
    std::string const rtf = Text::writeRTF(s);
    EXPECT_NE(rtf.find("\\rtlpar"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\lang1037"), std::string::npos) << rtf;
    auto back = Text::readRTF(rtf);
    ASSERT_TRUE(back.has_value()) << rtf;
    // Compares the whole strings, so the direction and language must change at exactly the same
    // index as before.
    EXPECT_EQ(*back, s) << rtf;
    // A language without a Windows identifier is left out.
    Text::TextAttributes unknown = styled("LiberationSans", 12.0);
    unknown.language = "x-none";
    EXPECT_EQ(Text::writeRTF(Text::AttributedString(u"x", unknown)).find("\\lang"), std::string::npos);
}

} // namespace
