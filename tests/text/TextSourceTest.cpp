/*
 * Checks that makeAttributedString reads text by the format it is given and rejects plain text
 * passed as RTF.
 */
#include "TarvoCore/text/TextSource.hpp"

#include <gtest/gtest.h>

namespace {

namespace Text = TarvoCore::Foundation::Text;

TEST(TextSourceTest, MakesTextByFormat) {
    auto rtf = Text::makeAttributedString("{\\rtf1 {\\b x}y}", Text::TextFormat::rtf);
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string(), u"xy");
    EXPECT_FALSE(Text::makeAttributedString("plain", Text::TextFormat::rtf));
    // 0xFF never occurs in valid UTF-8 and becomes U+FFFD.
    auto plain = Text::makeAttributedString("caf\xC3\xA9\xFF", Text::TextFormat::plainUTF8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->string(), u"caf\u00E9\uFFFD");
    EXPECT_FALSE(plain->attributesAt(0).font);
}

} // namespace
