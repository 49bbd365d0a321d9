/*
 * Lays out folders in a temporary place to pin down the order in which the resource bundle is
 * looked for: main resources, then the library's, then the main bundle. Further tests cover the
 * fatal stop when nothing is found and the bundle of the build itself.
 */
#include "Quenda/resource_bundle_accessor.hpp"

#include "TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using Quenda::ResourceBundleCandidates;

namespace {

// root stands first because members are initialized in declaration order and the three paths are
// built from it.
struct Places {
    QuendaTest::TemporaryFolder root;
    fs::path mainResources = root.path() / "main" / "share" / "tarvo";
    fs::path libraryResources = root.path() / "lib" / "share" / "tarvo";
    fs::path mainBundle = root.path() / "main";

    // An empty folder of the right name is enough to be found.
    void makeBundleIn(const fs::path& folder) const { fs::create_directories(folder / "Quenda_Quenda.bundle"); }
    [[nodiscard]] ResourceBundleCandidates all() const { return {mainResources, libraryResources, mainBundle}; }
};

} // namespace

TEST(ResourceBundle, TheMainResourcesCopyBeatsTheOneBesideTheLibrary) {
    Places places;
    places.makeBundleIn(places.mainResources);
    places.makeBundleIn(places.libraryResources);
    places.makeBundleIn(places.mainBundle);
    const auto found = Quenda::findResourceBundle(places.all());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleFolder(), places.mainResources / "Quenda_Quenda.bundle");
}

TEST(ResourceBundle, WithoutTheMainResourcesTheLibrarysIsFirstThenTheMainBundle) {
    Places places;
    places.makeBundleIn(places.libraryResources);
    places.makeBundleIn(places.mainBundle);
    ResourceBundleCandidates candidates = places.all();
    candidates.mainResources.reset();
    EXPECT_EQ(Quenda::findResourceBundle(candidates)->bundleFolder(), places.libraryResources / "Quenda_Quenda.bundle");
    // The library's copy is still on disk; resetting the candidate alone takes it out of the
    // search.
    candidates.libraryResources.reset();
    EXPECT_EQ(Quenda::findResourceBundle(candidates)->bundleFolder(), places.mainBundle / "Quenda_Quenda.bundle");
}

TEST(ResourceBundle, AFileOfTheBundlesNameDoesNotOpenAndNoneIsNone) {
    Places places;
    places.root.write("main/share/tarvo/Quenda_Quenda.bundle", "not a folder");
    EXPECT_FALSE(Quenda::findResourceBundle(places.all()));
    EXPECT_FALSE(Quenda::findResourceBundle({}));
}

TEST(ResourceBundleDeathTest, NoBundleStopsWithTheFatalText) {
    Places places;
    // Anchored at both ends, so the error output must hold this line and nothing else.
    EXPECT_DEATH((void)Quenda::requireResourceBundle(places.all()), "^unable to find bundle named Quenda_Quenda\n$");
}

TEST(ResourceBundle, TheBuildTreesBundleIsFoundOnceAndKept) {
    const auto& bundle = Quenda::resourceBundle();
    // Comparing addresses shows that the second call returns the same object, not just an equal
    // one.
    EXPECT_EQ(&bundle, &Quenda::resourceBundle());
    EXPECT_EQ(bundle.bundleFolder().filename(), "Quenda_Quenda.bundle");
    EXPECT_TRUE(bundle.pathForResource("Colors.json"));
    // The program links the kit statically: the kit's code lies in the main bundle.
    EXPECT_EQ(Quenda::BundleFinder::resourceFolder(), ResourceBundleCandidates::current().mainResources);
}
