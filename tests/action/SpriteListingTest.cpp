/*
 * Tests the text that describes packed sprite sheets, from single numbers and escaped names up to
 * whole listings and the file they are written to. Listings are compared as complete strings, so
 * spacing, field order and the final newline are part of the format. writeTextFile reports through
 * its return value, where an empty string means success, and a failed write must leave the folder
 * as it was.
 */
#include "TarvoCore/action/SpriteListing.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Listing = Enum::BuildExportSpriteSheetListing;

TEST(SpriteListing, FormatsNumbers) {
    struct Case {
        double value;
        std::string expected;
    };
    // Numbers print in their shortest form, without a sign on zero. Whole numbers stay in full up
    // to 15 digits, and 1e15 switches to an exponent. Values that are not finite become 0, since
    // JSON has no notation for them.
    const Case cases[] = {
        {2.0, "2"},
        {0.5, "0.5"},
        {1.25, "1.25"},
        {-3.0, "-3"},
        {-0.0, "0"},
        {1e15, "1e+15"},
        {1e15 - 1, "999999999999999"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.expected) << c.value;
    }
}

TEST(SpriteListing, Escapes) {
    // The slash and the byte 0x7F pass unchanged, as JSON does not require escapes for them.
    EXPECT_EQ(escapeJSON("a\tb\"c\\d/e\x01\x7F\b\f\n\r"), "a\\tb\\\"c\\\\d/e\\u0001\x7F\\b\\f\\n\\r");
    // Tab and line breaks become character references because an XML parser turns raw ones in
    // attributes into spaces. The byte 0x01 is dropped, as XML 1.0 cannot hold it even as a
    // reference.
    EXPECT_EQ(escapeXML("a\tb\n\r\"&'<>\x01z"), "a&#9;b&#10;&#13;&quot;&amp;&apos;&lt;&gt;z");
}

const std::vector<ListedSheet> kOneSheet{{"s.png", {64, 32}, {{"a", 0, 0, 16, 16}}}};

TEST(SpriteListing, XMLListing) {
    EXPECT_EQ(makeListing(Listing::XML, kOneSheet, 1.0),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<sprites version=\"1\" scale=\"1\">\n"
              "   <sheet image=\"s.png\" width=\"64\" height=\"32\">\n"
              "      <sprite name=\"a\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>\n"
              "   </sheet>\n"
              "</sprites>\n");
}

TEST(SpriteListing, JSONListing) {
    // The second sheet has no sprites and must still be listed, with an empty array on one line.
    const std::vector<ListedSheet> sheets{
        {"G-sprites-1.png", {40, 20}, {{"a", 2, 2, 16, 16}, {"b\t", 20, 2, 8, 8}}},
        {"G-sprites-2.png", {10, 10}, {}},
    };
    EXPECT_EQ(makeListing(Listing::JSON, sheets, 0.5),
              "{\n"
              "   \"version\": 1,\n"
              "   \"scale\": 0.5,\n"
              "   \"sheets\": [\n"
              "      {\n"
              "         \"image\": \"G-sprites-1.png\",\n"
              "         \"size\": { \"width\": 40, \"height\": 20 },\n"
              "         \"sprites\": [\n"
              "            { \"name\": \"a\", \"x\": 2, \"y\": 2, \"width\": 16, \"height\": 16 },\n"
              "            { \"name\": \"b\\t\", \"x\": 20, \"y\": 2, \"width\": 8, \"height\": 8 }\n"
              "         ]\n"
              "      },\n"
              "      {\n"
              "         \"image\": \"G-sprites-2.png\",\n"
              "         \"size\": { \"width\": 10, \"height\": 10 },\n"
              "         \"sprites\": []\n"
              "      }\n"
              "   ]\n"
              "}\n");
    EXPECT_EQ(makeListing(Listing::JSON, {}, 2.0), "{\n   \"version\": 1,\n   \"scale\": 2,\n   \"sheets\": []\n}\n");
}

TEST(SpriteListing, CSSListing) {
    const std::vector<ListedSheet> sheets{{"a\"b.png", {64, 64}, {{"2x icon", 0, 40, 8, 4}, {"", 3, 0, 1, 1}}}};
    // A class name cannot start with a digit, so "2x icon" gets an underscore and its space a
    // hyphen, and an empty name becomes a lone underscore. Offsets are negated to move the sprite
    // into view, but 0 must not print as -0.
    EXPECT_EQ(makeListing(Listing::CSS, sheets, 2.0),
              "/* Sprite sheet listing, version 1. The scale is 2. The values are sheet pixels. */\n"
              "._2x-icon { background: url(\"a\\\"b.png\") 0px -40px no-repeat; width: 8px; height: 4px; }\n"
              "._ { background: url(\"a\\\"b.png\") -3px 0px no-repeat; width: 1px; height: 1px; }\n");
}

TEST(SpriteListing, TextListingAndOtherKinds) {
    const std::vector<ListedSheet> sheets{{"s\t.png", {8, 8}, {{"a\tb", 1, 2, 3, 4}}}, {"e.png", {1, 1}, {}}};
    // Tabs separate the fields, so those inside names turn into spaces. A sheet without sprites
    // gives no line.
    EXPECT_EQ(makeListing(Listing::Text, sheets, 3.0), "s .png\ta b\t1\t2\t3\t4\n");
    const std::string xml = makeListing(Listing::XML, {{"x", {1, 1}, {{"\x01n\t", 0, 0, 1, 1}}}}, 1.0);
    EXPECT_NE(xml.find("<sprite name=\"n&#9;\" x=\"0\""), std::string::npos) << xml;
    EXPECT_EQ(makeListing(Listing::None, kOneSheet, 1.0), "");
    // A kind outside the known ones gives no text, like None.
    EXPECT_EQ(makeListing(static_cast<Listing>(5), kOneSheet, 1.0), "");
}

TEST(SpriteListing, WritesWholeFilesOrNothing) {
    TarvoTest::TemporaryFolder folder;
    // The folder "out" does not exist yet and has to be created by the write.
    const std::string target = folder / "out/s.json";
    EXPECT_EQ(writeTextFile(target, "first"), "");
    EXPECT_EQ(TarvoTest::readFile(target), "first");
    EXPECT_EQ(writeTextFile(target, "second\r\n"), "");
    EXPECT_EQ(TarvoTest::readFile(target), "second\r\n");

    // A regular file stands where the folder would have to be, so creating the folder fails.
    const std::string file = folder.write("file", "keep");
    const std::string error = writeTextFile(file + "/s.json", "x");
    EXPECT_TRUE(error.starts_with("Could not create the folder \"")) << error;
    EXPECT_EQ(TarvoTest::readFile(file), "keep");

    // A folder where the file should be cannot be replaced; nothing is left.
    std::filesystem::create_directory(folder / "taken");
    EXPECT_NE(writeTextFile(folder / "taken", "x"), "");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    // A temporary file left beside the target would raise the count to 4.
    EXPECT_EQ(entries, 3u); // out, file, taken
}

} // namespace
