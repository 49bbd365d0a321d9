#include "TarvoCore/foundation/Bundle.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using TarvoCore::Foundation::Bundle;

struct PrefixCase {
    const char* file;
    const char* prefix;
};

TEST(BundleTest, PrefixOfProgramsAndLibraries)
{
    const PrefixCase cases[] = {
        {"/usr/local/bin/TarvoCLI", "/usr/local"},
        {"/usr/lib/libTarvoCore.so.1", "/usr"},
        {"/opt/t/lib64/libTarvoCore.so", "/opt/t"},
        {"/usr/lib/x86_64-linux-gnu/libTarvoCore.so.1", "/usr"},
        {"/home/me/tools/TarvoCLI", "/home/me/tools"},
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(TarvoCore::Foundation::Detail::prefixOf(c.file), fs::path(c.prefix)) << c.file;
}

struct EscapeCase {
    const char* path;
    bool escapes;
};

TEST(BundleTest, DotDotSegmentsEscape)
{
    const EscapeCase cases[] = {
        {"Assets/Tables/X.xz", false}, {"../x", true}, {"a/../b", true}, {"a/..", true},
        {"..\\x", true},               {"..x/y", false}, {"a/x..", false}, {"", false},
        {"/..", true},                 {"./a", false},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(TarvoCore::Foundation::Detail::escapesFolder(c.path), c.escapes) << c.path;
}

class BundleFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bundle-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        prefix_ = pattern;
        fs::create_directories(prefix_ / "share/tarvo/Tables");
        std::ofstream(prefix_ / "share/tarvo/Tables/X.xz") << "x";
    }
    void TearDown() override { fs::remove_all(prefix_); }
    fs::path prefix_;
};

TEST_F(BundleFolderTest, FindsResourcesByNameExtensionAndSubdirectory)
{
    const Bundle bundle(prefix_);
    EXPECT_EQ(bundle.resourcesFolder(), prefix_ / "share/tarvo");
    EXPECT_EQ(bundle.resourcePath("X", ".xz", "/Tables/"), prefix_ / "share/tarvo/Tables/X.xz");
    EXPECT_EQ(bundle.resourcePath("X", ".xz", "Tables"), prefix_ / "share/tarvo/Tables/X.xz");
    EXPECT_EQ(bundle.resourcePath("Tables", "", ""), prefix_ / "share/tarvo/Tables");
    EXPECT_FALSE(bundle.resourcePath("X", ".gz", "/Tables/"));
    EXPECT_FALSE(bundle.resourcePath("X", ".xz", ""));
    EXPECT_FALSE(bundle.resourcePath("X", ".xz", "/Tables/../Tables/"));
    EXPECT_FALSE(bundle.resourcePath("", "", "/Tables/"));
    EXPECT_FALSE(Bundle().resourcePath("X", ".xz", "/Tables/"));
}

TEST_F(BundleFolderTest, SharedSupportFolderOnlyWhenPresent)
{
    const Bundle bundle(prefix_);
    EXPECT_FALSE(bundle.sharedSupportFolder());
    fs::create_directories(prefix_ / "lib/tarvo");
    EXPECT_EQ(bundle.sharedSupportFolder(), prefix_ / "lib/tarvo");
}

TEST(BundleTest, MainBundleHoldsTheBuiltResources)
{
    // The test program runs from the build tree, which has the installed layout.
    const Bundle& bundle = Bundle::main();
    ASSERT_FALSE(bundle.empty());
    EXPECT_TRUE(fs::is_directory(bundle.resourcesFolder())) << bundle.resourcesFolder();
    EXPECT_EQ(Bundle::searchList().front(), bundle);
}

} // namespace
