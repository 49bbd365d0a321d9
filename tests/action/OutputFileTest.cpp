#include "TarvoCore/action/OutputFile.hpp"

#include "ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>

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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(confineToFolder(c.path, out), c.expected) << c.path;
    }
    // The folder itself may be reached through a link.
    fs::create_directory_symlink(out, root / "outlink");
    EXPECT_EQ(confineToFolder(out + "/a.png", root / "outlink"), "");
    EXPECT_EQ(confineToFolder("/anything", ""), "");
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
