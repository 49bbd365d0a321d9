/*
 * Checks the typed key that keeps a DockIcon choice as its raw text in a UserDefaults store. The
 * tests on the shared key first point XDG_CONFIG_HOME at a fresh folder, because the standard
 * store finds its file through that variable; the last test gives the key a store of its own
 * instead.
 */
#include "docktile/support/DockIconKey.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gtest/gtest.h>

namespace TarvoSupport {
namespace {

using TarvoDockTileTest::contents;
using TarvoDockTileTest::ScopedEnvironment;
using TarvoDockTileTest::TemporaryFolder;

TEST(DockIconKeyTest, ReadsAndWritesTheChoiceInTheStandardDefaults)
{
    TemporaryFolder folder;
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.path().string());
    const DockIconKey& key = dockIcon();
    EXPECT_EQ(&key, &dockIcon());
    EXPECT_EQ(key.name(), "DockIcon");
    EXPECT_EQ(&key.store(), &UserDefaults::standard());

    // The fresh folder holds no settings file yet, so the default answers.
    EXPECT_EQ(key.value(), DockIcon::dynamic);
    ASSERT_TRUE(key.setValue(DockIcon::supporter));
    EXPECT_EQ(key.value(), DockIcon::supporter);
    const std::filesystem::path file = folder.path() / "tarvo" / "defaults.json";
    EXPECT_NE(contents(file).find("\"DockIcon\": \"supporter\""), std::string::npos) << contents(file);
}

TEST(DockIconKeyTest, ReadsTheDefaultForAStoredValueThatNamesNoChoice)
{
    TemporaryFolder folder;
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.path().string());
    struct Case {
        PropertyValue stored;
        DockIcon expected;
    };
    // A stored value counts only as text that matches exactly: "Supporter" differs in case, and an
    // integer, a boolean or a JSON array, even one holding "dark", is no text, so all of these
    // read as dynamic.
    const Case cases[] = {
        {std::string("Supporter"), DockIcon::dynamic}, {std::int64_t{5}, DockIcon::dynamic},
        {std::string(""), DockIcon::dynamic},          {true, DockIcon::dynamic},
        {std::string("dark"), DockIcon::dark},         {JSONText{"[\"dark\"]"}, DockIcon::dynamic},
        {std::string("standard"), DockIcon::standard},
    };
    for (const Case& c : cases) {
        // Written through the store and not the key, as most of these values are no DockIcon.
        ASSERT_TRUE(UserDefaults::standard().set("DockIcon", c.stored));
        EXPECT_EQ(dockIcon().value(), c.expected) << c.stored.index();
    }
}

TEST(DockIconKeyTest, RegistersTheDefaultAsItsRawText)
{
    TemporaryFolder folder;
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.path().string());
    (void)dockIcon();
    // The dockIcon() call has to come before this read: the store then answers with the default
    // although nothing was set.
    EXPECT_EQ(UserDefaults::standard().object("DockIcon"), PropertyValue(std::string("dynamic")));
    // The registered value is not written to the file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "tarvo" / "defaults.json"));
}

TEST(DockIconKeyTest, AKeyOverAnotherStoreUsesIt)
{
    TemporaryFolder folder;
    UserDefaults store(folder.path() / "settings.json");
    const DockIconKey key(store);
    EXPECT_EQ(key.value(), DockIcon::dynamic);
    ASSERT_TRUE(key.setValue(DockIcon::acidHouse));
    // The whole file is compared, so the indent and the final newline matter here as well as the
    // raw text.
    EXPECT_EQ(contents(folder.path() / "settings.json"), "{\n  \"DockIcon\": \"acidHouse\"\n}\n");
    EXPECT_EQ(key.value(), DockIcon::acidHouse);
}

} // namespace
} // namespace TarvoSupport
