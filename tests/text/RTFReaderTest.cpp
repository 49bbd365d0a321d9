/*
 * Passes RTF source strings to readRTF and checks the text, attribute runs or error that come
 * back. Nearly all inputs are written inline, so each expected index is counted in the decoded
 * UTF-16 text and not in the RTF source. Most tests go through a helper that reports a failed
 * parse; the tests that expect failure call readRTF themselves. Including TestFonts.hpp pins the
 * font set during static initialisation, which the face lookups for bold and italic depend on.
 */
#include "TarvoCore/text/RTFReader.hpp"

#include "text/TestFonts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Text = TarvoCore::Foundation::Text;

// Returns an empty string on failure, so the caller goes on and its own comparisons fail as well.
// The check is an EXPECT because ASSERT macros need a function returning void.
Text::AttributedString read(std::string const& rtf) {
    auto r = Text::readRTF(rtf);
    // The error is asked for only when there is no value to read.
    EXPECT_TRUE(r.has_value()) << rtf << "\n" << (r ? "" : r.error());
    return r ? *r : Text::AttributedString{};
}

TEST(RTFReaderTest, ReadsTextAndEscapes) {
    struct Case {
        std::string rtf;
        std::u16string text;
    };
    // One space after a control word ends that word and is not text, while the space after \'80 is
    // kept because a hex escape has a fixed length. Values above 32767 are written as negative
    // 16-bit numbers: -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00, the two halves of
    // U+1F600. In the \bin3 case the three skipped bytes are "{}}", so these braces must not open
    // or close a group.
    Case const cases[] = {
        {"{\\rtf1 Hello}", u"Hello"},
        {"{\\rtf1\\ansi Hello\\\nWorld}", u"Hello\nWorld"},                    // backslash line end ends a paragraph
        {"{\\rtf1 a\\par b\\line c\\tab d}", u"a\nb\u2028c\td"},
        {"{\\rtf1 \\{x\\} \\\\}", u"{x} \\"},
        {"{\\rtf1\\uc1 caf\\u233?}", u"caf\u00E9"},                              // the fallback "?" is skipped
        {"{\\rtf1\\uc0 \\u8364 5}", u"\u20AC5"},
        {"{\\rtf1\\uc1 \\u-10179?\\u-8704?}", u"\U0001F600"},                     // negative values and a surrogate pair
        {"{\\rtf1\\ansi\\ansicpg1252 \\'80 \\'e9}", u"\u20AC \u00E9"},            // code page 1252
        {"{\\rtf1 a{\\*\\unknown hidden}b{\\info{\\title T}}c}", u"abc"},
        {"{\\rtf1{\\fonttbl\\f0 Helvetica;}{\\colortbl;\\red1\\green2\\blue3;}x}", u"x"},
        {"{\\rtf1 raw\nline\rends}", u"rawlineends"},                          // raw line ends are not text
        {"{\\rtf1 \\emdash\\bullet\\~}", u"\u2014\u2022\u00A0"},
        {"{\\rtf1 x\\bin3 {}}y}", u"xy"},                                       // binary bytes are skipped
    };
    for (Case const& c : cases) {
        EXPECT_EQ(read(c.rtf).string(), c.text) << c.rtf;
    }
}

TEST(RTFReaderTest, ReadsCharacterAttributes) {
    // Each letter from a to k stands at the index checked below, right after the control words
    // that take effect on it. \plain comes between groups of checks so that earlier settings do
    // not leak into later ones.
    std::string const rtf =
        "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fnil LiberationSerif-Bold;}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\*\\expandedcolortbl;;\\cssrgb\\c0\\c0\\c100000\\c50000;}"
        "\\f0\\fs24 \\cf1 a\\f1\\fs31 b\\plain c"
        "\\expnd8\\expndtw40\\kerning0 d\\plain\\ul e\\ulth f\\uldb g\\ulnone\\strike h\\strike0\\up6 i\\dn3 j\\plain\\cf2 k}";
    Text::AttributedString const s = read(rtf);
    ASSERT_EQ(s.string(), u"abcdefghijk");
    // The font size is in half points, so \fs24 is 12.0 here and \fs31 is 15.5 for the next
    // letter.
    Text::TextAttributes const& a = s.attributesAt(0);
    ASSERT_TRUE(a.font);
    EXPECT_EQ(a.font->postScriptName, "Helvetica");
    EXPECT_EQ(a.font->size, 12.0);
    // Entry 1 of the expanded table is empty, so the 8-bit red is used for it, with full alpha.
    EXPECT_EQ(a.foreground, (Text::TextColor{1.0, 0.0, 0.0, 1.0}));
    ASSERT_TRUE(s.attributesAt(1).font);
    EXPECT_EQ(s.attributesAt(1).font->postScriptName, "LiberationSerif-Bold");
    EXPECT_EQ(s.attributesAt(1).font->size, 15.5);
    EXPECT_FALSE(s.attributesAt(2).font);            // \plain clears the font
    EXPECT_FALSE(s.attributesAt(2).foreground);
    // \expnd8 counts quarter points and \expndtw40 twentieths, so both words mean 2.0 points.
    EXPECT_EQ(s.attributesAt(3).kern, 2.0);           // 40 twips
    EXPECT_EQ(s.attributesAt(4).underline, Text::UnderlineStyle::single);
    EXPECT_EQ(s.attributesAt(5).underline, Text::UnderlineStyle::thick);
    EXPECT_EQ(s.attributesAt(6).underline, Text::UnderlineStyle::doubleLine);
    EXPECT_FALSE(s.attributesAt(7).underline);
    EXPECT_EQ(s.attributesAt(7).strikethrough, Text::UnderlineStyle::single);
    EXPECT_FALSE(s.attributesAt(8).strikethrough);
    EXPECT_EQ(s.attributesAt(8).baselineOffset, 3.0);
    EXPECT_EQ(s.attributesAt(9).baselineOffset, -1.5);
    // The expanded table wins over the 8-bit one and keeps alpha.
    EXPECT_EQ(s.attributesAt(10).foreground, (Text::TextColor{0.0, 0.0, 1.0, 0.5}));
}

TEST(RTFReaderTest, BoldAndItalicPickFacesOfTheFamily) {
    // Where two spaces follow a control word, the first ends the word and the second is text. The
    // runs are therefore "one ", "two", " three ", "four", " five" and " six".
    Text::AttributedString const s = read(
        "{\\rtf1{\\fonttbl\\f0 LiberationSerif;\\f1 Helvetica;}\\f0\\fs24 one \\b two\\b0  three "
        "\\b\\i four\\plain\\f1\\i  five\\plain\\b  six}");
    // This must stop the test on a mismatch, because the loop below indexes six runs.
    ASSERT_EQ(s.runs().size(), 6u);
    std::string_view const expected[] = {"LiberationSerif", "LiberationSerif-Bold", "LiberationSerif",
                                         "LiberationSerif-BoldItalic",
                                         "Helvetica-Italic",      // not installed: named by convention
                                         "LiberationSans-Bold"};  // no font given: the system font's bold face
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(s.runs()[i].attributes.font) << i;
        EXPECT_EQ(s.runs()[i].attributes.font->postScriptName, expected[i]) << i;
    }
    // "one " takes indices 0 to 3, so the bold word starts at 4 and is 3 long; the space after it
    // belongs to the next run.
    EXPECT_EQ(s.runs()[1].range, (Text::TextRange{4, 3}));
}

TEST(RTFReaderTest, ParagraphStyleIsTheOneAtTheParagraphEnd) {
    // \qc and \sa240 stand after the word "one" and still apply to its whole paragraph. The last
    // paragraph has no \par, so the end of the document has to close it. Distances are in twips,
    // 20 to the point: 240 gives 12.0, 40 gives 2.0, 60 gives 3.0 and 300 gives 15.0.
    Text::AttributedString const s = read(
        "{\\rtf1\\pard one\\qc\\sa240\\par\\pard\\qr\\slleading40\\sb60\\sl300 two\\par\\pard\\qj three}");
    ASSERT_EQ(s.string(), u"one\ntwo\nthree");
    Text::ParagraphStyle const first = s.attributesAt(0).paragraph.value();
    EXPECT_EQ(first.alignment, Text::TextAlignment::center);
    EXPECT_EQ(first.paragraphSpacing, 12.0);
    // Index 3 is the line feed, which carries the style of the paragraph it ends.
    EXPECT_EQ(s.attributesAt(3).paragraph, first);
    Text::ParagraphStyle const second = s.attributesAt(4).paragraph.value();
    EXPECT_EQ(second.alignment, Text::TextAlignment::right);
    EXPECT_EQ(second.lineSpacing, 2.0);
    EXPECT_EQ(second.paragraphSpacingBefore, 3.0);
    EXPECT_EQ(second.minimumLineHeight, 15.0);
    // Index 9 is the "h" of "three", inside the paragraph that starts at 8.
    EXPECT_EQ(s.attributesAt(9).paragraph->alignment, Text::TextAlignment::justified);
}

TEST(RTFReaderTest, MalformedInputGivesSaneResults) {
    struct Case {
        std::string rtf;
        bool ok;
        std::u16string text;
    };
    Case const cases[] = {
        {"not rtf", false, u""},
        {"", false, u""},
        {"{\\rtf1 open {group", true, u"open group"},                     // braces never closed
        {"{\\rtf1 a}b}c}", true, u"a"},                                    // text after the root group
        {"{\\rtf1 x}}}}}}", true, u"x"},
        {"{\\rtf1 \\u99999999999999?y}", true, u"\uFFFDy"},                // a huge value saturates
        {"{\\rtf1 \\u70000?y}", true, u"\uFFFDy"},
        {"{\\rtf1 \\u-99999?y}", true, u"\uFFFDy"},
        {"{\\rtf1\\uc0 \\u55296 z}", true, u"\uFFFDz"},                     // an unpaired surrogate
        {"{\\rtf1 ab\\'4", true, u"ab"},                                   // truncated \'h
        {"{\\rtf1 ab\\'", true, u"ab"},
        {"{\\rtf1 ab\\'zz}", true, u"abzz"},
        {"{\\rtf1 ab\\", true, u"ab"},
        {"{\\rtf1 \\fs-5 \\f99999999 \\cf999 q}", true, u"q"},
        {"{\\rtf1 \\bin999999 abc}", true, u""},                           // binary length past the end
        {"{\\rtf1 \\uc99 \\u65 abcdefghijklmnopqrst}", true, u"Aqrst"},     // the fallback count is capped at 16
    };
    for (Case const& c : cases) {
        auto r = Text::readRTF(c.rtf);
        EXPECT_EQ(r.has_value(), c.ok) << c.rtf;
        // The text is compared only after a parse that was both expected and successful, since a
        // failed result holds no text.
        if (r && c.ok) {
            EXPECT_EQ(r->string(), c.text) << c.rtf;
        }
    }
}

TEST(RTFReaderTest, NestingIsBounded) {
    // With the root group this makes 301 open levels. Unclosed groups alone are accepted, so the
    // error can come only from the depth.
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 300; ++i) deep += "{";
    deep += "x";
    auto r = Text::readRTF(deep);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "The RTF groups are nested deeper than 256 levels");

    // 201 levels stay within the limit, and text in the innermost group still reaches the result.
    std::string fine = "{\\rtf1 ";
    for (int i = 0; i < 200; ++i) fine += "{";
    fine += "x";
    for (int i = 0; i < 200; ++i) fine += "}";
    fine += "}";
    auto ok = Text::readRTF(fine);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->string(), u"x");
}

TEST(RTFReaderTest, ReadsTheCodePagesOfDocumentAndFonts) {
    struct Case {
        std::string rtf;
        std::u16string text;
    };
    // Bytes are decoded by the current font's code page if it names one, otherwise by the
    // document's. The same byte e0 thus gives three different letters, depending on the font or
    // document in force. A double-byte character may be split by a raw line end, but a lead byte
    // with nothing after it becomes U+FFFD.
    Case const cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'e0}", u"\u0430"},                        // Cyrillic a
        {"{\\rtf1\\ansi\\ansicpg1251 \xE0\xE1}", u"\u0430\u0431"},                 // raw 8-bit text
        {"{\\rtf1\\ansi\\ansicpg1256 \\'c7}", u"\u0627"},                        // Arabic alef
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0x}", u"\u3042x"},                  // a double-byte character
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\n\\'a0}", u"\u3042"},                  // split by a line end
        {"{\\rtf1\\ansi\\ansicpg932 \\'82}", u"\uFFFD"},                         // a lead byte alone
        {"{\\rtf1\\ansi\\ansicpg932\\uc2 \\u12354\\'82\\'a0z}", u"\u3042z"},     // the fallback counts bytes
        {"{\\rtf1\\ansi\\ansicpg99999 \\'e9}", u"\u00E9"},                       // unknown: read as 1252
        {"{\\rtf1\\ansi\\ansicpg0 \\'80}", u"\u20AC"},
        {"{\\rtf1\\ansi\\ansicpg37 \\'c1}", u"\u00C1"},                         // EBCDIC cannot be meant
        {"{\\rtf1\\mac \\'8e}", u"\u00E9"},                                      // Mac Roman
        {"{\\rtf1\\ansi\\ansicpg1252 \\'81\\'e9}", u"\uFFFD\u00E9"},              // undefined in 1252
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fnil\\fcharset0 A;\\f1\\fnil\\fcharset177 B;\\f2\\cpg1253 C;}"
         "\\f0 \\'e0\\f1 \\'e0\\f2 \\'e1\\plain\\'e0}",
         u"\u00E0\u05D0\u03B1\u00E0"},                                           // per font; \\plain goes back
        {"{\\rtf1\\ansi\\deff1{\\fonttbl\\f1\\fcharset204 X;}\\'e0}", u"\u0430"},   // the default font's
    };
    for (Case const& c : cases) {
        EXPECT_EQ(read(c.rtf).string(), c.text) << c.rtf;
    }
    // Font names are in their font's code page too.
    Text::AttributedString const named = read("{\\rtf1{\\fonttbl\\f0\\fcharset204 \\'d2\\'e5\\'f1\\'f2;}\\f0 x}");
    // The font must exist before its name is read through the optional.
    ASSERT_TRUE(named.attributesAt(0).font);
    EXPECT_EQ(named.attributesAt(0).font->postScriptName, "\u0422\u0435\u0441\u0442");
}

TEST(RTFReaderTest, ReadsWritingDirectionAndLanguage) {
    Text::AttributedString const s =
        read("{\\rtf1\\deflang1033 \\rtlpar\\lang1037 abc\\par\\pard\\ltrpar def\\par\\pard\\plain\\lang1024 g}");
    // The second paragraph starts at index 4 and the third at 8, because each line feed takes one
    // index.
    ASSERT_EQ(s.string(), u"abc\ndef\ng");
    EXPECT_EQ(s.attributesAt(0).paragraph->baseWritingDirection, Text::WritingDirection::rightToLeft);
    EXPECT_EQ(s.attributesAt(0).language, "he-IL");
    EXPECT_EQ(s.attributesAt(4).paragraph->baseWritingDirection, Text::WritingDirection::leftToRight);
    EXPECT_EQ(s.attributesAt(4).language, "he-IL");            // \\pard keeps the character format
    EXPECT_EQ(s.attributesAt(8).paragraph->baseWritingDirection, Text::WritingDirection::natural);
    // \lang1024 also overrides the document's default of 1033, so the result is no language rather
    // than English.
    EXPECT_FALSE(s.attributesAt(8).language);                  // 1024: no language
    // Text without a \lang of its own takes the language from \deflang.
    EXPECT_EQ(read("{\\rtf1\\deflang1025 x}").attributesAt(0).language, "ar-SA");
    // An identifier with no known language gives none, and the text is still read.
    EXPECT_FALSE(read("{\\rtf1\\lang99999999 x}").attributesAt(0).language);
    // The later direction word wins over \rtlpar within the same paragraph.
    EXPECT_EQ(read("{\\rtf1\\rtlpar\\pardirnatural x}").attributesAt(0).paragraph->baseWritingDirection,
              Text::WritingDirection::natural);
}

} // namespace
