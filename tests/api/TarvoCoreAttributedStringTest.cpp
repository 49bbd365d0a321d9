// Attributed strings to and from the RTF texts of the model.

#include "TarvoCore/api/TarvoCoreAttributedString.hpp"

#include "TarvoCore/text/RTFReader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Text = TarvoCore::Foundation::Text;

TEST(TarvoCoreAttributedString, RichTextGoesInAsRTFAndComesBackTheSame)
{
    Text::TextAttributes verdana;
    verdana.font = Text::FontSpec{"Verdana", 24.0};
    // A colour other than black with half opacity, so that a round trip that drops colour or alpha
    // can show up in the comparison.
    verdana.foreground = Text::TextColor{0.0, 0.0, 1.0, 0.5};
    verdana.paragraph = Text::ParagraphStyle{};
    // A line break and braces both mean something else in raw RTF, so the text comes back
    // unchanged only if they are escaped on the way out and restored on the way in.
    const TarvoCoreAttributedString text = TarvoCoreAttributedStringWithString("Text 1\nline {2}", verdana);
    const Data::CDATA rtf = TarvoCoreToRTF(text);
    EXPECT_TRUE(Text::isRTF(rtf)) << rtf;
    const TarvoCoreAttributedString back = TarvoCoreToAttributedString(rtf);
    ASSERT_TRUE(back) << rtf;
    EXPECT_EQ(*back, *text) << rtf;

    // The stored form of the canvas's default texts reads as Verdana at 24 points.
    const auto stored = TarvoCoreToAttributedString(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs48 Text 4}");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->utf8(), "Text 4");
    // RTF gives font sizes in half points: fs48 is 48 / 2 = 24 points.
    EXPECT_EQ(stored->attributesAt(0).font, (Text::FontSpec{"Verdana", 24.0}));
}

TEST(TarvoCoreAttributedString, NilGoesInEmptyAndTextsThatDoNotReadAreLeftOut)
{
    EXPECT_TRUE(TarvoCoreToRTF(nullptr).empty());
    // An empty text reads as null, not as an empty string; only a real RTF document without text
    // gives the latter, as shown below.
    EXPECT_FALSE(TarvoCoreToAttributedString(""));
    // Plain text is not accepted in place of RTF.
    EXPECT_FALSE(TarvoCoreToAttributedString("Text 1"));
    // The empty text is a document without text, which reads back empty.
    const auto empty = TarvoCoreToAttributedString(TarvoCoreToRTF(TarvoCoreAttributedStringWithString("")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    const std::vector<TarvoCoreAttributedString> given = {TarvoCoreAttributedStringWithString("a"), nullptr,
                                                          TarvoCoreAttributedStringWithString("b")};
    // Writing a list keeps its positions: the null in the middle becomes an empty text, so three
    // entries give three.
    const std::vector<Data::CDATA> list = TarvoCoreToRTFList(given);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[1].empty());
    // Reading a list does not keep positions. Of these four, the cut-off RTF and the empty text
    // are dropped, which leaves "b" and "a" in the order given.
    const std::vector<Data::CDATA> mixed = {list[2], Data::CDATA("{\\rt"), list[1], list[0]};
    const auto read = TarvoCoreToAttributedStrings(mixed);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->utf8(), "b");
    EXPECT_EQ(read[1]->utf8(), "a");
}

} // namespace
