/*
 * Compares the collection writer's output with literal XML, so indentation, element order and the
 * final newline all count. Expected texts are a fixed header joined by withHeader to the lines a
 * test gives, and the items come from the helpers in CollectionItems.hpp. Whole collections go
 * through text and data, single strings through escaped and trimmed. The last test returns to
 * whole output to show where trimming applies: to group names, but not to document locations.
 */
#include "TarvoCLI/collection/CollectionWriter.hpp"

#include "CollectionItems.hpp"

#include <gtest/gtest.h>

namespace {

constexpr auto document = TarvoTest::documentItem;
constexpr auto group = TarvoTest::groupItem;

using namespace TarvoCLI::Collection;

// Ends inside the open collection element, so the lines a test adds have to close both collection
// and tarvo.
constexpr const char* header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<tarvo xmlns=\"https://dravik.com/tarvo\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:schemaLocation=\"https://dravik.com/tarvo/schema/tarvo.xsd\">\n"
                               "  <collection>\n"
                               "    <header>\n"
                               "      <version>1.0</version>\n"
                               "    </header>\n";

// The header lines, then the given ones.
[[nodiscard]] std::string withHeader(const char* lines)
{
    std::string text(header);
    text += lines;
    return text;
}

TEST(CollectionWriter, AnEmptyCollectionHasAnEmptyDocumentsElement) {
    EXPECT_EQ(CollectionWriter::text(CollectionFile{}), withHeader("    <documents/>\n"
                                                                       "  </collection>\n"
                                                                       "</tarvo>\n"));
}

TEST(CollectionWriter, ItemsAreIndentedTwoBlanksALevel) {
    // The outer group shows that its name is trimmed, that true becomes an expanded element and
    // that children sit one level deeper. The inner group is neither expanded nor filled, so a
    // name line is all it gets.
    const CollectionFile file{{
        group("  Icons\n", true, {document("icons/Board.tarvo"), group("Empty", false, {})}),
        document("../Poster.tarvo"),
    }};
    EXPECT_EQ(CollectionWriter::data(file), withHeader(
                                                "    <documents>\n"
                                                "      <group>\n"
                                                "        <name>Icons</name>\n"
                                                "        <expanded>true</expanded>\n"
                                                "        <document location=\"icons/Board.tarvo\"/>\n"
                                                "        <group>\n"
                                                "          <name>Empty</name>\n"
                                                "        </group>\n"
                                                "      </group>\n"
                                                "      <document location=\"../Poster.tarvo\"/>\n"
                                                "    </documents>\n"
                                                "  </collection>\n"
                                                "</tarvo>\n"));
}

TEST(CollectionWriter, EscapesTheFiveCharactersAndTrimsNames) {
    // Input counts as plain text: an ampersand that already starts an entity is escaped once more.
    // Letters outside ASCII pass through unchanged.
    const struct {
        const char* given;
        const char* escaped;
    } escapes[]{
        {"a&b", "a&amp;b"},
        {"&amp;", "&amp;amp;"},
        {"\"'<>", "&quot;&apos;&lt;&gt;"},
        {"plain é", "plain é"},
    };
    for (const auto& item : escapes) EXPECT_EQ(CollectionWriter::escaped(item.given), item.escaped) << item.given;
    // Unicode blanks such as U+00A0 and U+3000 go as well as tabs and line breaks, but at the ends
    // only. A name of nothing but blanks becomes empty.
    const struct {
        const char* given;
        const char* trimmed;
    } trims[]{
        {"  name \t", "name"},
        {"\u00a0\u2028name\u3000\n", "name"},
        {"in side", "in side"},
        {" \n ", ""},
        {"", ""},
    };
    for (const auto& item : trims) EXPECT_EQ(CollectionWriter::trimmed(item.given), item.trimmed) << item.given;
    // An empty name still gets its element, while a location keeps its outer blanks, which are
    // significant in a path.
    const std::string text = CollectionWriter::text(CollectionFile{{group("", false, {}), document(" a ")}});
    EXPECT_NE(text.find("        <name></name>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      <document location=\" a \"/>\n"), std::string::npos) << text;
}

} // namespace
