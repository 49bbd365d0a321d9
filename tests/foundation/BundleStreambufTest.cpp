#include "TarvoCore/foundation/BundleStreambuf.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Stream = TarvoCore::Foundation::Stream;
using TarvoCore::Foundation::Bundle;
using TarvoCore::Foundation::Locator::URI;
using TarvoCore::Foundation::Locator::URIFromEscapedString;

class BundleStreambufTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-resolve-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // An application prefix and a library prefix.
        app_ = root_ / "app";
        lib_ = root_ / "lib";
        fs::create_directories(app_ / "share/tarvo");
        fs::create_directories(lib_ / "share/tarvo");
        bundles_ = {Bundle(app_), Bundle(lib_)};
    }
    void TearDown() override { fs::remove_all(root_); }

    static void touch(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "data";
    }
    [[nodiscard]] std::string resolve(const char* text) const
    {
        return Stream::Detail::resolveBundleURI(URIFromEscapedString(text), bundles_).fileSystemPath();
    }

    fs::path root_, app_, lib_;
    std::vector<Bundle> bundles_;
};

TEST_F(BundleStreambufTest, ResourcesOfEveryBundleComeFirstAndIgnoreTheHost)
{
    touch(lib_ / "share/tarvo/Tables/X.xz");
    touch(app_ / "lib/tarvo/Assets/Tables/X.xz"); // shared support, found later
    EXPECT_EQ(resolve("bundle://Assets/Tables/X.xz"), (lib_ / "share/tarvo/Tables/X.xz").string());
    touch(app_ / "share/tarvo/Tables/X.xz");
    EXPECT_EQ(resolve("bundle://Assets/Tables/X.xz"), (app_ / "share/tarvo/Tables/X.xz").string());
    const URI resolved = Stream::Detail::resolveBundleURI(URIFromEscapedString("bundle://Assets/Tables/X.xz"), bundles_);
    EXPECT_EQ(resolved.scheme(), "file");
}

TEST_F(BundleStreambufTest, ThenSharedSupportFoldersThenTheApplicationFolder)
{
    touch(app_ / "Assets/Tables/X.xz");
    EXPECT_EQ(resolve("bundle://Assets/Tables/X.xz"), (app_ / "Assets/Tables/X.xz").string());
    touch(lib_ / "lib/tarvo/Assets/Tables/X.xz");
    EXPECT_EQ(resolve("bundle://Assets/Tables/X.xz"), (lib_ / "lib/tarvo/Assets/Tables/X.xz").string());
    touch(app_ / "lib/tarvo/Assets/Tables/X.xz");
    EXPECT_EQ(resolve("bundle://Assets/Tables/X.xz"), (app_ / "lib/tarvo/Assets/Tables/X.xz").string());
    // Only the main bundle's own folder is searched, not the library's.
    touch(lib_ / "Other/y.txt");
    EXPECT_EQ(resolve("bundle://Other/y.txt"), "");
}

TEST_F(BundleStreambufTest, NamesWithSpecialCharacters)
{
    touch(app_ / "share/tarvo/Images/a b#1.png");
    EXPECT_EQ(resolve("bundle:///Images/a%20b%231.png"), (app_ / "share/tarvo/Images/a b#1.png").string());
}

TEST_F(BundleStreambufTest, UnresolvedAndForeignURIsAreEmpty)
{
    EXPECT_EQ(resolve("bundle://Assets/Tables/Missing.xz"), "");
    EXPECT_TRUE(Stream::Detail::resolveBundleURI(URIFromEscapedString("http://h/x.png"), bundles_).empty());
    EXPECT_TRUE(Stream::Detail::resolveBundleURI(URI(), bundles_).empty());
    EXPECT_TRUE(Stream::ResolveBundleURI(URIFromEscapedString("https://h/x.png")).empty());
}

TEST_F(BundleStreambufTest, PlainPathsAndFileURIsAreCopied)
{
    const URI relative = URIFromEscapedString("docs/readme.txt");
    EXPECT_TRUE(Stream::ResolveBundleURI(relative) == relative);
    const URI file = URIFromEscapedString("file:///tmp/x.tarvo");
    EXPECT_TRUE(Stream::ResolveBundleURI(file) == file);
}

TEST_F(BundleStreambufTest, CannotEscapeTheBundleFolders)
{
    touch(root_ / "secret.txt");
    touch(app_ / "share/tarvo/ok.txt");
    // Each would reach root_/secret.txt if ".." were followed.
    const char* attempts[] = {
        "bundle://../secret.txt",
        "bundle:../../secret.txt",
        "bundle://../../share/tarvo/ok.txt",
        "bundle:///%2E%2E/secret.txt",
    };
    for (const char* text : attempts)
        EXPECT_EQ(resolve(text), "") << text;
    EXPECT_EQ(resolve("bundle:///ok.txt"), (app_ / "share/tarvo/ok.txt").string());
}

TEST_F(BundleStreambufTest, SymbolicLinksStayInsideTheBundleFolders)
{
    touch(root_ / "outside/secret.txt");
    touch(app_ / "share/tarvo/Inside/ok.txt");
    // Links out of the resource folder, of the shared-support folder and of
    // the application folder, as a folder and as a file.
    fs::create_directory_symlink(root_ / "outside", app_ / "share/tarvo/x");
    fs::create_symlink(root_ / "outside/secret.txt", app_ / "share/tarvo/leak.txt");
    fs::create_directories(app_ / "lib/tarvo");
    fs::create_directory_symlink(root_ / "outside", app_ / "lib/tarvo/y");
    fs::create_directory_symlink("../outside", app_ / "z");
    for (const char* text : {"bundle:///x/secret.txt", "bundle:///leak.txt", "bundle://x/secret.txt",
                             "bundle://y/secret.txt", "bundle:///y/secret.txt", "bundle://z/secret.txt"})
        EXPECT_EQ(resolve(text), "") << text;
    // A link that stays inside still works, relative or absolute.
    fs::create_directory_symlink("Inside", app_ / "share/tarvo/Alias");
    fs::create_symlink(app_ / "share/tarvo/Inside/ok.txt", app_ / "share/tarvo/same.txt");
    EXPECT_EQ(resolve("bundle:///Alias/ok.txt"), (app_ / "share/tarvo/Alias/ok.txt").string());
    EXPECT_EQ(resolve("bundle:///same.txt"), (app_ / "share/tarvo/same.txt").string());
    EXPECT_TRUE(TarvoCore::Foundation::Detail::existsBeneath(app_, "share/tarvo/Alias/ok.txt"));
    EXPECT_FALSE(TarvoCore::Foundation::Detail::existsBeneath(app_, "z/secret.txt"));
    EXPECT_FALSE(TarvoCore::Foundation::Detail::existsBeneath(app_, "share/tarvo/missing.txt"));
}

TEST(BundleStreambufMainTest, ResolvesTheBuiltResources)
{
    // resources/schema/tarvo.xsd is copied into the build tree's share/tarvo.
    const URI resolved = Stream::ResolveBundleURI(URIFromEscapedString("bundle:///schema/tarvo.xsd"));
    ASSERT_FALSE(resolved.empty());
    const fs::path path = resolved.fileSystemPath();
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(path.parent_path().parent_path().filename(), "tarvo");
    EXPECT_EQ(path.parent_path().parent_path().parent_path().filename(), "share");
}

} // namespace
