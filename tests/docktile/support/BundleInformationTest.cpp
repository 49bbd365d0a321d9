/*
 * Checks how a bundle object built on a prefix folder reads share/tarvo/Info.json beneath it and
 * hands out its members as optional texts. The first two tests use a temporary folder as the
 * prefix; the last one looks at the single main bundle of the process and compares it with a path
 * and a version compiled in as macros.
 */
#include "docktile/support/BundleInformation.hpp"

#include "docktile/DockTileTestSupport.hpp"

#include <gtest/gtest.h>

namespace TarvoSupport {
namespace {

using TarvoDockTileTest::TemporaryFolder;

TEST(BundleInformationTest, GivesTextValuesWithoutFallingBackToOtherKeys)
{
    TemporaryFolder prefix;
    (void)prefix.write("share/tarvo/Info.json", R"json({"CFBundleName": "Tarvo", "CFBundleShortVersionString": 2,
        "CFBundleVersion": "1.0.1 (abc)", "TeamIdentifierPrefix": "TEAM1.", "CFBundleDisplayName": null})json");
    const BundleInformation bundle(prefix.path());
    EXPECT_EQ(bundle.resourcesFolder(), prefix.path() / "share" / "tarvo");
    ASSERT_TRUE(bundle.infoDictionary());
    EXPECT_EQ(bundle.name(), "Tarvo");
    // The null display name and the number 2 both read as nullopt: a value of another type is not
    // turned into text, and the display name does not fall back to CFBundleName.
    EXPECT_EQ(bundle.displayName(), std::nullopt);
    EXPECT_EQ(bundle.shortVersion(), std::nullopt);
    EXPECT_EQ(bundle.version(), "1.0.1 (abc)");
    EXPECT_EQ(bundle.teamIdentifierPrefix(), "TEAM1.");
}

TEST(BundleInformationTest, ABundleWithoutAReadableDictionaryHasNoInformation)
{
    // No file, a JSON array and a truncated object must all end in the same state: no dictionary,
    // and nullopt from the getters.
    const char* contents[] = {nullptr, "[\"CFBundleName\"]", "{\"CFBundleName\": "};
    for (const char* text : contents) {
        TemporaryFolder prefix;
        if (text != nullptr)
            (void)prefix.write("share/tarvo/Info.json", text);
        const BundleInformation bundle(prefix.path());
        EXPECT_FALSE(bundle.infoDictionary());
        EXPECT_EQ(bundle.teamIdentifierPrefix(), std::nullopt);
        EXPECT_EQ(bundle.displayName(), std::nullopt);
        EXPECT_EQ(bundle.name(), std::nullopt);
        EXPECT_EQ(bundle.shortVersion(), std::nullopt);
        EXPECT_EQ(bundle.version(), std::nullopt);
    }
}

TEST(BundleInformationTest, TheMainBundleIsTheBuildTreeWithTheProgramsDictionary)
{
    const BundleInformation& bundle = BundleInformation::main();
    EXPECT_EQ(&bundle, &BundleInformation::main());
    EXPECT_EQ(bundle.resourcesFolder() / "Info.json",
              std::filesystem::canonical(std::filesystem::path(TARVO_DOCKTILE_INFO_FILE)));
    EXPECT_EQ(bundle.name(), "Tarvo");
    EXPECT_EQ(bundle.shortVersion(), TARVO_DOCKTILE_VERSION);
    ASSERT_TRUE(bundle.version());
    // rfind with position 0 can match only at the start, so this is a prefix test: the build
    // version may carry more text after the version number.
    EXPECT_EQ(bundle.version()->rfind(TARVO_DOCKTILE_VERSION, 0), 0U) << *bundle.version();
    EXPECT_EQ(bundle.displayName(), std::nullopt);
}

} // namespace
} // namespace TarvoSupport
