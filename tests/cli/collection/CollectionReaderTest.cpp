/*
 * Tests reading collection XML into items: round trips through the writer, tables of accepted and
 * refused text, the flag rule, and files on disk. Most tests parse strings directly, and only the
 * last one goes through the file system. Failures come back as a value with a description, and the
 * tests compare that text exactly, so a change in wording or in a reported line number shows up
 * here.
 */
#include "TarvoCLI/collection/CollectionReader.hpp"

#include "TarvoCLI/collection/CollectionWriter.hpp"

#include "CollectionItems.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

constexpr auto document = TarvoTest::documentItem;
constexpr auto group = TarvoTest::groupItem;

using namespace TarvoCLI::Collection;
namespace fs = std::filesystem;

[[nodiscard]] std::string inCollection(const std::string& documents)
{
    return "<?xml version=\"1.0\"?>\n<tarvo><collection>" + documents + "</collection></tarvo>\n";
}

[[nodiscard]] std::string errorOf(std::string_view bytes)
{
    const auto read = CollectionReader::parse(bytes);
    // The placeholder equals none of the expected messages, so input that is wrongly accepted
    // fails with a readable difference.
    return read ? std::string("(read)") : read.error().description;
}

TEST(CollectionReader, WhatTheWriterWroteReadsBackToTheSameBytes) {
    // The names and locations hold characters that XML has to escape. One location already
    // contains the text "&amp;" literally: its ampersand must be escaped again, or it would read
    // back as a plain "&".
    const CollectionFile file{{
        group("Icons & \"Marks\" <'1'>", true,
              {document("icons/a&amp;b.tarvo"), group("Inner", false, {document("x <y>.tarvo")})}),
        document("../Poster.tarvo"),
        group("Empty", false, {}),
    }};
    const std::string bytes = CollectionWriter::data(file);
    const auto read = CollectionReader::parse(bytes);
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(*read, file);
    // Equal items alone would not show that writing is stable, so the second output is compared
    // with the first byte for byte.
    EXPECT_EQ(CollectionWriter::data(*read), bytes);
    const auto empty = CollectionReader::parse(CollectionWriter::data(CollectionFile{}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.empty());
}

TEST(CollectionReader, ReadsWhatTheTableSays) {
    const struct {
        std::string text;
        CollectionFile expected;
    } cases[]{
        // Entities and character references in names and locations.
        {inCollection("<documents><document location=\"a&amp;b&#x20;&lt;c&gt;&quot;&apos;\"/>"
                      "<group><name> x &amp; y </name></group></documents>"),
         {{document("a&b <c>\"'"), group(" x & y ", false, {})}}},
        // A group in a group is its child; a missing location is empty.
        {inCollection("<documents><group><name>A</name><group><name>B</name><document/></group></group></documents>"),
         {{group("A", false, {group("B", false, {document("")})})}}},
        // Items outside documents, or in an element of another name in it, are ignored.
        {inCollection("<document location=\"out\"/><documents><other><document location=\"deep\"/>"
                      "<group><name>G</name></group></other><document location=\"in\"/></documents>"),
         {{document("in")}}},
        // A name keeps the character data after its last inner element; CDATA is not collected.
        {inCollection("<documents><group><name>lost<b>bold</b> kept</name></group>"
                      "<group><name><![CDATA[cdata]]></name></group></documents>"),
         {{group(" kept", false, {}), group("", false, {})}}},
        // Expanded flags.
        {inCollection("<documents><group><expanded> YES </expanded></group><group><expanded>no</expanded></group>"
                      "<group><expanded/></group><group><expanded>+0001</expanded></group>"
                      "<group><expanded>-0</expanded></group><group><expanded>true</expanded></group></documents>"),
         {{group("", true, {}), group("", false, {}), group("", false, {}), group("", true, {}),
           group("", false, {}), group("", true, {})}}},
        // Without a documents element the collection has no items; header and namespaces are not looked at.
        {"<tarvo xmlns=\"urn:other\"><collection><header><version>9</version></header></collection></tarvo>", {}},
    };
    for (const auto& item : cases) {
        const auto read = CollectionReader::parse(item.text);
        ASSERT_TRUE(read) << item.text << "\n" << read.error().description;
        EXPECT_EQ(*read, item.expected) << item.text;
    }
}

TEST(CollectionReader, RefusesWhatIsNotACollection) {
    const struct {
        std::string text;
        std::string error;
    } cases[]{
        {"<other><collection><documents/></collection></other>", "The file is not a Tarvo collection"},
        {"<tarvo><inner><collection><documents><document location=\"a\"/></documents></collection></inner></tarvo>",
         "The file is not a Tarvo collection"},
        {"<t:tarvo xmlns:t=\"urn:t\"><collection/></t:tarvo>", "The file is not a Tarvo collection"},
        {"<?xml version=\"1.0\"?>\n<tarvo>\n<collection>\n",
         "The file is not valid XML (line 4): Premature end of data in tag collection line 3"},
        {"", "The file is not valid XML (line 1): Document is empty"},
        // A document type is refused before its entities are read.
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE tarvo [<!ENTITY big \"bigbigbig\">]>\n"
         "<tarvo><collection><documents><document location=\"&big;\"/></documents></collection></tarvo>",
         "The file is not valid XML (line 2): A collection file has no document type declaration"},
        {"<!DOCTYPE tarvo SYSTEM \"http://127.0.0.1:9/x.dtd\"><tarvo><collection/></tarvo>",
         "The file is not valid XML (line 1): A collection file has no document type declaration"},
        // The first fatal error is the one reported, and the parse stops there.
        {inCollection("<documents><document location=\"&undefined;\"/></documents>"),
         "The file is not valid XML (line 2): Entity 'undefined' not defined"},
        {"<?xml version=\"1.0\"X?>\n<!DOCTYPE t [<!ENTITY e \"x\">]><tarvo/>",
         "The file is not valid XML (line 1): Blank needed here"},
    };
    for (const auto& item : cases) {
        const std::string error = errorOf(item.text);
        EXPECT_EQ(error, item.error) << item.text;
    }
}

// The cases fit a rule that looks only at the start of the text. Blanks, a sign and leading zeros
// are passed over, then a digit from 1 to 9 or the letter T or Y in either case means true. So "
// -9" is true, while "000" and "+" run out of characters and are false.
TEST(CollectionReader, FlagValues) {
    const struct {
        const char* text;
        bool value;
    } cases[]{{"true", true}, {"yes", true}, {"1", true}, {"YES", true}, {"Tru", true}, {"  -9", true},
              {"false", false}, {"no", false}, {"0", false}, {"", false}, {"000", false}, {"+", false}};
    for (const auto& item : cases) EXPECT_EQ(CollectionReader::flagValue(item.text), item.value) << item.text;
}

TEST(CollectionReader, ReadsFilesAndRefusesLargeOnes) {
    // The process id keeps parallel runs apart, and the removal that follows clears what an
    // earlier run with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("tarvo-collection-reader-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const CollectionFile file{{document("a.tarvo")}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(folder / "c.tarvocollection", std::ios::binary) << CollectionWriter::data(file);
    const auto read = CollectionReader::read(folder / "c.tarvocollection");
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(*read, file);
    // Failures to open or read are described with the system's own error text. A folder counts as
    // such a failure too.
    EXPECT_EQ(CollectionReader::read(folder / "missing.tarvocollection").error().description,
              "No such file or directory");
    EXPECT_EQ(CollectionReader::read(folder).error().description, "Is a directory");
    {
        std::ofstream large(folder / "large.tarvocollection", std::ios::binary);
        // Seeking to the limit and writing one byte gives a file of 67108864 + 1 = 67108865 bytes,
        // the smallest size that is refused, without writing all of its content. The enclosing
        // block closes the stream before the read.
        large.seekp(static_cast<std::streamoff>(CollectionReader::byteLimit));
        large.put('x');
    }
    EXPECT_EQ(CollectionReader::read(folder / "large.tarvocollection").error().description,
              "The file has 67108865 bytes, more than the 67108864 bytes a collection can have");
    fs::remove_all(folder);
}

} // namespace
