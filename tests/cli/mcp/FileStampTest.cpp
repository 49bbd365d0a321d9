#include "TarvoCLI/mcp/FileStamp.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using TarvoCLI::MCP::FileStamp;
namespace fs = std::filesystem;

TEST(FileStamp, TellsAChangedFileFromTheOneItStamped) {
    const fs::path folder = fs::temp_directory_path() / ("tarvo-file-stamp-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "f";
    EXPECT_EQ(FileStamp::read(file), std::nullopt);
    // Nothing there: nothing changed, whatever was kept.
    EXPECT_FALSE(FileStamp::changedOnDisk(std::nullopt, file));
    std::ofstream(file) << "abc";
    const std::optional<FileStamp> stamp = FileStamp::read(file);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 3);
    EXPECT_FALSE(FileStamp::changedOnDisk(stamp, file));
    // A file that no stamp describes has changed.
    EXPECT_TRUE(FileStamp::changedOnDisk(std::nullopt, file));
    // The same size with another date, then another size with the same date.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::nanoseconds(1));
    EXPECT_TRUE(FileStamp::changedOnDisk(stamp, file));
    const auto date = fs::last_write_time(file);
    std::ofstream(file) << "abcd";
    fs::last_write_time(file, date);
    EXPECT_TRUE(FileStamp::changedOnDisk(FileStamp{FileStamp::read(file)->modificationDate, 3}, file));
    EXPECT_TRUE(FileStamp::read(folder).has_value());
    fs::remove_all(folder);
}

} // namespace
