/*
 * Checks how keys, plain values and text turn into XML and what comes back when that XML is
 * loaded. Some tests drive the serialiser state directly or write one value into a named element,
 * and compare the exact output. The others save a whole document to text, load it again and
 * compare the fields, so they depend on writer and reader agreeing. For ids, that agreement
 * includes using the same salt on both sides.
 */
#include "TarvoCore/file/SerialiserState.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;

TEST(SerialiserState, WritesIdsXoredWithTheSalt) {
    Data::SerialiserOptions options;
    options.salt = Hash::Key{0xFF};
    Tarvo::SerialiserState state(options);
    Tarvo::XMLElementNodePtr element = state.makeElement("a");
    // 0x3A ^ 0xFF = 0xC5, written as uppercase hex with no prefix.
    state.setAttributeID(Hash::Key{0x3A}, element.get());
    EXPECT_EQ(dump(element), R"(<a id="C5"/>)");

    Tarvo::XMLElementNodePtr same = state.makeElement("a");
    // A key equal to the salt XORs to zero, which is written as an empty attribute rather than
    // "0".
    state.setAttributeID(Hash::Key{0xFF}, same.get());
    EXPECT_EQ(dump(same), R"(<a id=""/>)");
}

TEST(SerialiserState, AKeyEqualToTheSaltReadsBackAsAFreshKey) {
    Data::Document document;
    document.buildGroupList.append().key = Hash::Key{0xFF};
    Data::SerialiserOptions save;
    save.salt = Hash::Key{0xFF};
    const std::string text = saveText(document, save);
    EXPECT_NE(text.find(R"(<group id=""/>)"), std::string::npos) << text;

    Data::UnserialiserOptions load;
    load.salt = Hash::Key{0xFF};
    auto result = loadText(text, load);
    ASSERT_TRUE(result) << result.error();
    const auto& groups = std::get<Data::Document>(*result).buildGroupList;
    ASSERT_EQ(groups.size(), 1u);
    // The empty id has lost the original key, so the loaded group must get a key that is neither
    // the salt nor zero.
    EXPECT_NE(groups[0]->key, Hash::Key{0xFF});
    EXPECT_NE(groups[0]->key, Hash::Key{});
}

TEST(SerialiserState, WritesPlainValues) {
    using Vec2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
    EXPECT_EQ(writeAs(true, "hidden"), "<hidden>1</hidden>");
    EXPECT_EQ(writeAs(false, "hidden"), "<hidden>0</hidden>");
    EXPECT_EQ(writeAs(std::int32_t{-85}, "quality"), "<quality>-85</quality>");
    EXPECT_EQ(writeAs(0.1, "scale"), "<scale>0.1</scale>");
    EXPECT_EQ(writeAs(1e21, "scale"), "<scale>1e21</scale>");
    EXPECT_EQ(writeAs(std::array<int, 3>{1, 0, 1}, "version"), "<version>1.0.1</version>");
    EXPECT_EQ(writeAs(Vec2{1920.0, 1080.5}, "size"), "<size>1920 1080.5</size>");
    // Quotes stay as they are because element text only needs < and & escaped here.
    EXPECT_EQ(writeAs(std::string("a < b & \"c\""), "name"), "<name>a &lt; b &amp; \"c\"</name>");
    EXPECT_EQ(writeAs(Hash::Key{0xABCDEF}, "imageKey"), "<imageKey>ABCDEF</imageKey>");
    EXPECT_EQ(writeAs(TarvoCore::Enum::ImageFit::Cover, "imageFit"), "<imageFit>Cover</imageFit>");
}

TEST(SerialiserState, EscapedTextsReadBackExactly) {
    // "&amp; stays" catches a missing ampersand escape: written raw, it would read back as "&
    // stays".
    const std::string texts[] = {"a < b & c > d", "&amp; stays", "quote \" and ' apostrophe", "tab\tand\nline",
                                 "unicode \xC3\xA9\xE2\x82\xAC"};
    for (const std::string& text : texts) {
        Data::Document document;
        document.buildGroupList.append().name = text;
        auto result = loadText(saveText(document));
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(std::get<Data::Document>(*result).buildGroupList[0]->name, text);
    }
}

} // namespace

namespace {

using namespace TarvoTest::File;

TEST(SerialiserState, WritesTextsThatXMLCannotCarryAsReplacementCharacters) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Replacement is per byte, not per character: the surrogate's three bytes give three U+FFFD,
    // while a lone trailing \xC3 gives one. The explicit length 3 keeps the embedded NUL, where a
    // plain literal would end after "a". In the last row, \r must survive even though XML parsing
    // normalises a literal CR LF to LF.
    const Case cases[] = {
        {"a\x01z", "a\xEF\xBF\xBDz"},
        {"a\xFFz", "a\xEF\xBF\xBDz"},
        {"a\xC3", "a\xEF\xBF\xBD"},
        {std::string("a\0z", 3), "a\xEF\xBF\xBDz"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong form
        {"\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFF
        {"ok \t\r\n \xC3\xA9 \xF0\x9F\x98\x80", "ok \t\r\n \xC3\xA9 \xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        Data::Document document;
        document.buildGroupList.append().name = c.text;
        document.userNoteList.append(Data::UserNote{.content = c.text});
        auto result = loadText(saveText(document));
        ASSERT_TRUE(result) << result.error();
        const auto& read = std::get<Data::Document>(*result);
        EXPECT_EQ(read.buildGroupList[0]->name, c.expected);
        EXPECT_EQ(read.userNoteList[0]->content, c.expected);
    }
}

} // namespace
