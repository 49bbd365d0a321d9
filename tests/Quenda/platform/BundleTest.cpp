/*
 * Checks the two ways to get a bundle: opening a folder directly, and deriving one from an
 * installation prefix with its information file. Both work on real files in temporary folders.
 */
#include "Quenda/platform/Bundle.hpp"

#include "../TemporaryFolder.hpp"

#include <gtest/gtest.h>

using Quenda::Platform::Bundle;

TEST(Bundle, OpensFoldersOnlyAndFindsResourcesInside) {
    QuendaTest::TemporaryFolder root;
    root.write("X.bundle/Colors.json", "{}");
    root.write("plain", "text");
    const auto bundle = Bundle::open(root.path() / "X.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->resourceFolder(), root.path() / "X.bundle");
    EXPECT_EQ(bundle->pathForResource("Colors.json"), root.path() / "X.bundle" / "Colors.json");
    EXPECT_FALSE(bundle->pathForResource("Missing.json"));
    // The file "plain" does exist one level up, so this fails because the name leads out of the
    // bundle, not because nothing is there.
    EXPECT_FALSE(bundle->pathForResource("../plain"));
    EXPECT_FALSE(Bundle::open(root.path() / "plain"));
    EXPECT_FALSE(Bundle::open(root.path() / "absent"));
    // An opened bundle has no information dictionary.
    EXPECT_FALSE(bundle->name());
}

TEST(Bundle, APrefixReadsItsInformationTextsOnly) {
    QuendaTest::TemporaryFolder root;
    // A prefix keeps its resources in share/tarvo, and the information texts are read from
    // Info.json in that folder.
    root.write("share/tarvo/Info.json", R"({"CFBundleName": "Tarvo", "CFBundleVersion": 12,
        "CFBundleShortVersionString": "1.2", "CFBundleDisplayName": "Tarvo Studio", "TeamIdentifierPrefix": "ABC."})");
    const Bundle bundle = Bundle::atPrefix(root.path());
    EXPECT_EQ(bundle.resourceFolder(), root.path() / "share" / "tarvo");
    EXPECT_EQ(bundle.name(), "Tarvo");
    EXPECT_EQ(bundle.shortVersion(), "1.2");
    EXPECT_EQ(bundle.displayName(), "Tarvo Studio");
    EXPECT_EQ(bundle.teamIdentifierPrefix(), "ABC.");
    EXPECT_EQ(bundle.version(), std::nullopt);  // a number, not a text

    QuendaTest::TemporaryFolder bare;
    // A prefix without that folder still gives a bundle, whose resource folder and name are empty.
    const Bundle without = Bundle::atPrefix(bare.path());
    EXPECT_FALSE(without.resourceFolder());
    EXPECT_FALSE(without.name());
}
