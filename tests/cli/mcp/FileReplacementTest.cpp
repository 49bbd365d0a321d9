/*
 * Checks replaceFile against a real folder: which bytes it writes, which permission bits and links
 * survive, and what is left after a failure. Each test starts with an empty folder from the
 * fixture and reads results back through contents, while entryCount shows whether anything was
 * left beside the target.
 */
#include "TarvoCLI/mcp/FileReplacement.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TarvoCLI::MCP::replaceFile;
namespace fs = std::filesystem;

[[nodiscard]] std::string contents(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}

[[nodiscard]] std::size_t entryCount(const fs::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

class FileReplacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Removing the folder
        // first drops what an interrupted run left, so entryCount starts from 0.
        folder = fs::temp_directory_path() / ("tarvo-file-replacement-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(FileReplacement, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
    // The length 3 keeps the zero byte. Made from the literal alone, the string would end after
    // the first letter.
    ASSERT_TRUE(replaceFile(folder / "new", std::string("a\0b", 3)));
    EXPECT_EQ(contents(folder / "new"), std::string("a\0b", 3));
    // The old text is longer than "short", so a write that did not shorten the file would leave a
    // tail. The temporary stream closes at the end of the statement, before the replacement.
    std::ofstream(folder / "old") << "a longer old text";
    fs::permissions(folder / "old", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(replaceFile(folder / "old", "short"));
    EXPECT_EQ(contents(folder / "old"), "short");
    EXPECT_EQ(fs::status(folder / "old").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only "new" and "old" may be here; a temporary file left behind would make it 3.
    EXPECT_EQ(entryCount(folder), 2U);
}

TEST_F(FileReplacement, WritesThroughASymbolicLinkToItsFile) {
    std::ofstream(folder / "target") << "old";
    fs::create_symlink(folder / "target", folder / "link");
    ASSERT_TRUE(replaceFile(folder / "link", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(contents(folder / "target"), "new");
}

TEST_F(FileReplacement, AFailureLeavesWhatWasThere) {
    fs::create_directories(folder / "busy" / "inside");
    const auto onFolder = replaceFile(folder / "busy", "x");
    ASSERT_FALSE(onFolder);
    EXPECT_EQ(onFolder.error(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(folder / "busy" / "inside"));
    EXPECT_EQ(entryCount(folder), 1U);
    const auto missingFolder = replaceFile(folder / "missing" / "file", "x");
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.error(), "No such file or directory");
}

} // namespace
