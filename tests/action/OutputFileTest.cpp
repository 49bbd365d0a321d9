#include "TarvoCore/action/OutputFile.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

using namespace TarvoCore::Action;
namespace fs = std::filesystem;

TEST(OutputFile, TargetsMustStayInsideTheirFolder) {
    TarvoTest::TemporaryFolder root;
    TarvoTest::TemporaryFolder elsewhere;
    const std::string out = root / "out";
    fs::create_directories(out + "/real");
    fs::create_directory_symlink(elsewhere.path(), out + "/away");
    fs::create_directory_symlink(out + "/real", out + "/alias");
    fs::create_symlink(elsewhere / "f.png", out + "/link.png");
    fs::create_symlink(out + "/real/f.png", out + "/inner.png");
    const std::string outside(kOutsideFolderReason);
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {out + "/a.png", ""},
        {out + "/new/deeper/a.png", ""},
        {out + "/real/a.png", ""},
        {out + "/alias/a.png", ""},
        {out + "/inner.png", ""},
        {out + "/away/a.png", outside},
        {out + "/link.png", outside},
        {out + "/../b.png", outside},
        {out + "/new/../../b.png", outside},
        {out, outside},
        {root / "out.png", outside},
        {out + "/real/../a.png", ""},
    };
    // A build's confinement answers the same, on first sight of a folder
    // and from what it kept, with the folder written as given or with a
    // trailing separator.
    FolderConfinement folders;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(confineToFolder(c.path, out), c.expected) << c.path;
            EXPECT_EQ(folders.confine(c.path, out), c.expected) << c.path << " pass " << pass;
            EXPECT_EQ(folders.confine(c.path, out + "/"), c.expected) << c.path << " pass " << pass;
        }
    }
    // The folder itself may be reached through a link.
    fs::create_directory_symlink(out, root / "outlink");
    EXPECT_EQ(confineToFolder(out + "/a.png", root / "outlink"), "");
    EXPECT_EQ(confineToFolder("/anything", ""), "");
    EXPECT_EQ(folders.confine(out + "/a.png", root / "outlink"), "");
    EXPECT_EQ(folders.confine("/anything", ""), "");
}

// What a build kept must not let a later file out: a name that turns into
// a link, and a folder that did not exist and then appears as a link, are
// looked at again.
TEST(OutputFile, ConfinementSeesLinksMadeDuringABuild) {
    TarvoTest::TemporaryFolder root;
    TarvoTest::TemporaryFolder elsewhere;
    const std::string out = root / "out";
    fs::create_directories(out + "/real");
    const std::string outside(kOutsideFolderReason);
    FolderConfinement folders;
    EXPECT_EQ(folders.confine(out + "/real/a.png", out), "");
    EXPECT_EQ(folders.confine(out + "/later/a.png", out), "");
    fs::create_symlink(elsewhere / "a.png", out + "/real/a.png");
    fs::create_directory_symlink(elsewhere.path(), out + "/later");
    EXPECT_EQ(folders.confine(out + "/real/a.png", out), outside);
    EXPECT_EQ(folders.confine(out + "/later/a.png", out), outside);
    EXPECT_EQ(folders.confine(out + "/real/b.png", out), "");
}

// The open after a confinement takes the confinement's look at the name: a
// link made there in between is replaced by the new file, not followed out
// of the folder. An open of another name looks for itself.
TEST(OutputFile, OpenAfterConfinementFollowsNoNewLink) {
    TarvoTest::TemporaryFolder root;
    TarvoTest::TemporaryFolder elsewhere;
    const std::string out = root / "out";
    fs::create_directories(out);
    const std::string away = elsewhere / "a.png";
    { std::ofstream(away) << "precious"; }
    FolderConfinement folders;
    ASSERT_EQ(folders.confine(out + "/a.png", out), "");
    fs::create_symlink(away, out + "/a.png");
    auto buffer = Detail::openOutput(TarvoCore::Foundation::Locator::URIFromFileSystemPath(out + "/a.png"));
    ASSERT_TRUE(buffer) << buffer.error();
    std::ostream(buffer->get()) << "new";
    ASSERT_TRUE((*buffer)->commit());
    EXPECT_FALSE(fs::is_symlink(out + "/a.png"));
    std::string text;
    std::ifstream(away) >> text;
    EXPECT_EQ(text, "precious");

    // Confined one name, opened another: the link at the other is followed.
    const std::string inside = out + "/real.png";
    { std::ofstream(inside) << "old"; }
    fs::create_symlink(inside, out + "/b.png");
    ASSERT_EQ(folders.confine(out + "/c.png", out), "");
    buffer = Detail::openOutput(TarvoCore::Foundation::Locator::URIFromFileSystemPath(out + "/b.png"));
    ASSERT_TRUE(buffer) << buffer.error();
    std::ostream(buffer->get()) << "through";
    ASSERT_TRUE((*buffer)->commit());
    EXPECT_TRUE(fs::is_symlink(out + "/b.png"));
    std::ifstream(inside) >> text;
    EXPECT_EQ(text, "through");
}

TEST(OutputFile, ReasonsAreOneLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"2026-12-19 09:31:03.123456 - error: Failed to write file (No space left on device).\n\tURI: file:///a\n"
         "\tFunction: f\n",
         "Failed to write file (No space left on device)."},
        {"critical: Bad size\n", "Bad size"},
        {"  plain text  ", "plain text"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reasonOf(c.text), c.expected) << c.text;
    }
}

} // namespace
