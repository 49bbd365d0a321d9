/*
 * Checks the settings store: where its standard file lies, how registered defaults back up stored
 * values, and what a write does to a file that exists, is damaged or cannot be made. A lookup
 * takes the file's member first and the registered value second. A set merges one member into what
 * the file holds and writes it out again; when that fails, the result carries an error text that
 * names the file.
 */
#include "docktile/support/UserDefaults.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gtest/gtest.h>

namespace TarvoSupport {
namespace {

using TarvoDockTileTest::contents;
using TarvoDockTileTest::ScopedEnvironment;
using TarvoDockTileTest::TemporaryFolder;

TEST(UserDefaultsTest, FindsTheStandardFileUnderTheConfigurationFolder)
{
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // XDG_CONFIG_HOME counts only as an absolute path; when it is unset, empty or relative, the
    // file lies in .config under HOME.
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config/tarvo/defaults.json"},
        {std::nullopt, "/home/u", "/home/u/.config/tarvo/defaults.json"},
        {"", "/home/u", "/home/u/.config/tarvo/defaults.json"},
        // Relative folders are not configuration folders.
        {"relative/config", "/home/u", "/home/u/.config/tarvo/defaults.json"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(standardUserDefaultsFile(), std::filesystem::path(c.expected));
        // The environment changes from case to case within one process, so the standard store must
        // follow it and not hold on to the first path.
        EXPECT_EQ(UserDefaults::standard().file(), std::filesystem::path(c.expected));
    }
}

TEST(UserDefaultsTest, StoredValuesAnswerBeforeRegisteredOnes)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder.path() / "tarvo" / "defaults.json");
    EXPECT_EQ(defaults.object("Key"), std::nullopt);
    defaults.registerDefaults({{"Key", std::string("registered")}, {"Other", std::int64_t{3}}});
    EXPECT_EQ(defaults.object("Key"), PropertyValue(std::string("registered")));
    ASSERT_TRUE(defaults.set("Key", std::string("stored")));
    EXPECT_EQ(defaults.object("Key"), PropertyValue(std::string("stored")));
    EXPECT_EQ(defaults.object("Other"), PropertyValue(std::int64_t{3}));
    // Removing the stored value uncovers the registered one again. Registered members are not
    // written, so the file ends as an empty object.
    ASSERT_TRUE(defaults.remove("Key"));
    EXPECT_EQ(defaults.object("Key"), PropertyValue(std::string("registered")));
    EXPECT_EQ(contents(folder.path() / "tarvo" / "defaults.json"), "{}\n");
}

TEST(UserDefaultsTest, WritingKeepsTheOtherMembersOfTheFile)
{
    TemporaryFolder folder;
    const auto file = folder.write("defaults.json", R"({"List": [1, {"a": null}], "Big": 18446744073709551615,
        "Flag": false, "Ratio": 0.5, "Name": "x"})");
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("DockIcon", std::string("dark")));
    // Big is 2^64 - 1, beyond std::int64_t, and must come through the rewrite with its digits
    // unchanged. Keys are sorted, so DockIcon lands between Big and Flag.
    EXPECT_EQ(contents(file), R"({
  "Big": 18446744073709551615,
  "DockIcon": "dark",
  "Flag": false,
  "List": [
    1,
    {
      "a": null
    }
  ],
  "Name": "x",
  "Ratio": 0.5
}
)");
    EXPECT_EQ(defaults.object("Flag"), PropertyValue(false));
    EXPECT_EQ(defaults.object("Ratio"), PropertyValue(0.5));
    // Read back, a nested value is compact text although the file holds it indented.
    EXPECT_EQ(defaults.object("List"), PropertyValue(JSONText{R"([1,{"a":null}])"}));
}

TEST(UserDefaultsTest, ADamagedFileReadsAsEmptyAndIsNotOverwritten)
{
    const char* damaged[] = {"{\"DockIcon\": \"dark\"", "[\"DockIcon\"]", "not json", "\"text\""};
    for (const char* text : damaged) {
        TemporaryFolder folder;
        const auto file = folder.write("defaults.json", text);
        UserDefaults defaults(file);
        defaults.registerDefaults({{"DockIcon", std::string("dynamic")}});
        // The registered value answers even for the first text, where dark can be seen but the
        // closing brace is missing: nothing is taken from a file that does not parse as an object.
        EXPECT_EQ(defaults.object("DockIcon"), PropertyValue(std::string("dynamic"))) << text;
        // Reading treats the file as empty, but writing must not: a new object with just this
        // member would wipe out the damaged text, so set fails and the bytes stay as they were.
        const auto written = defaults.set("DockIcon", std::string("dark"));
        ASSERT_FALSE(written) << text;
        EXPECT_NE(written.error().find(file.string()), std::string::npos) << written.error();
        EXPECT_EQ(contents(file), text);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "a temporary file was left";
    }
}

TEST(UserDefaultsTest, AFailedWriteNamesTheFileAndLeavesNothingBehind)
{
    TemporaryFolder folder;
    // The settings file's folder is a file: the folder cannot be made.
    const auto blocker = folder.write("tarvo", "");
    UserDefaults defaults(blocker / "defaults.json");
    const auto written = defaults.set("Key", std::string("value"));
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find((blocker / "defaults.json").string()), std::string::npos) << written.error();
    EXPECT_EQ(contents(blocker), "");

    // A text that is no UTF-8 has no JSON form.
    UserDefaults other(folder.path() / "other.json");
    // The bytes FF and FE occur in no UTF-8 sequence. The set has to fail before any file is made.
    EXPECT_FALSE(other.set("Key", std::string("\xff\xfe")));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "other.json"));
}

} // namespace
} // namespace TarvoSupport
