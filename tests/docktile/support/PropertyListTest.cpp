/*
 * Checks reading and writing a JSON object as a PropertyList, through files and as plain text.
 * Texts, signed 64-bit integers, doubles, booleans and null get types of their own, while nested
 * values and larger integers are kept as JSONText. A failure comes back as a result without a
 * value, and for a file the error text is expected to name its path.
 */
#include "docktile/support/PropertyList.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gtest/gtest.h>

namespace TarvoSupport {
namespace {

using TarvoDockTileTest::TemporaryFolder;

TEST(PropertyListTest, ReadsTheMembersOfAJSONObject)
{
    TemporaryFolder folder;
    const auto file = folder.write("Info.json",
                                   R"({"s": "text", "i": -7, "u": 9223372036854775807, "d": 2.5, "b": true,
                                       "n": null, "o": {"k": [1]}, "huge": 9223372036854775808})");
    const auto list = readPropertyList(file);
    ASSERT_TRUE(list) << list.error();
    // 9223372036854775807 is the largest std::int64_t and is read as a number; one more no longer
    // fits and keeps its digits as JSONText. The nested object loses the blank after its colon, as
    // JSONText is read in compact form.
    const PropertyList expected{
        {"s", std::string("text")},
        {"i", std::int64_t{-7}},
        {"u", std::int64_t{9223372036854775807}},
        {"d", 2.5},
        {"b", true},
        {"n", nullptr},
        {"o", JSONText{R"({"k":[1]})"}},
        {"huge", JSONText{"9223372036854775808"}},
    };
    EXPECT_EQ(*list, expected);
}

TEST(PropertyListTest, RefusesWhatIsNoObjectNamingTheFile)
{
    TemporaryFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // In the last case the x characters alone reach kMaxPropertyListFileBytes, so the key, quotes
    // and braces push the file over the limit although its JSON is well formed.
    const Case cases[] = {
        {"array.json", "[1, 2]"},
        {"broken.json", "{\"a\": "},
        {"empty.json", ""},
        {"big.json", "{\"a\": \"" + std::string(kMaxPropertyListFileBytes, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        const auto file = folder.write(c.name, c.bytes);
        const auto list = readPropertyList(file);
        ASSERT_FALSE(list) << c.name;
        EXPECT_NE(list.error().find(file.string()), std::string::npos) << list.error();
    }
    const auto missing = readPropertyList(folder.path() / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("missing.json"), std::string::npos);
    // A folder is refused too and does not read as an empty list.
    const auto directory = readPropertyList(folder.path());
    EXPECT_FALSE(directory);
}

TEST(PropertyListTest, WritesAndReadsBackEveryKindOfValue)
{
    TemporaryFolder folder;
    const PropertyList list{
        {"s", std::string("caf\xc3\xa9")}, {"i", std::int64_t{-1}}, {"d", 0.25}, {"b", false},
        {"n", nullptr},                    {"o", JSONText{R"({"k":"v"})"}},
    };
    // The folder sub does not exist yet, so the write has to create it.
    const auto file = folder.path() / "sub" / "list.json";
    ASSERT_TRUE(writePropertyList(file, list));
    const auto back = readPropertyList(file);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, list);
}

TEST(PropertyListTest, RefusesANumberWithoutAJSONForm)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "list.json";
    // 1.0 / 0.0 gives infinity, which JSON cannot express. The write must fail without leaving a
    // file at the path.
    const auto written = writePropertyList(file, {{"d", 1.0 / 0.0}});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find(file.string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PropertyListTest, WritesTheObjectWithSortedKeysAndTwoSpaceIndents)
{
    const auto text = propertyListText({{"b", std::int64_t{1}}, {"a", JSONText{"[true]"}}, {"c", std::string("\"")}});
    ASSERT_TRUE(text) << text.error();
    // JSONText is laid out anew, not copied: [true] spreads over three lines. The keys come out
    // sorted although b was given first.
    EXPECT_EQ(*text, "{\n  \"a\": [\n    true\n  ],\n  \"b\": 1,\n  \"c\": \"\\\"\"\n}\n");
    EXPECT_EQ(propertyListText({}), std::string("{}\n"));
    // Embedded JSONText has to be complete JSON, or the whole text is refused; likewise nothing
    // may follow the object when parsing.
    EXPECT_FALSE(propertyListText({{"bad", JSONText{"[1,"}}}));
    EXPECT_FALSE(parsePropertyList("{\"a\": 1} trailing"));
}

TEST(PropertyListTest, WritesThroughASymbolicLinkAndKeepsTheLink)
{
    TemporaryFolder folder;
    const auto target = folder.write("dotfiles/defaults.json", "{\"Old\": 1}");
    const auto link = folder.path() / "defaults.json";
    std::filesystem::create_symlink(target, link);
    // The write must reach the link's target. Putting a new file in the link's place would fail
    // the is_symlink check. The given list replaces the old content, so Old is gone.
    ASSERT_TRUE(writePropertyList(link, {{"New", std::int64_t{2}}}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const auto back = readPropertyList(target);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, (PropertyList{{"New", std::int64_t{2}}}));
}

} // namespace
} // namespace TarvoSupport
