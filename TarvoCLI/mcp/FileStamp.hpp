#pragma once
// Which version of a file a session last read or wrote: its modification
// date and size. The save tools refuse to replace a file that changed since.
//
//   std::optional<FileStamp> stamp = FileStamp::read(path);     // none when nothing is there
//   if (FileStamp::changedOnDisk(stamp, path)) refuse();

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace TarvoCLI::MCP {

struct FileStamp {
    std::chrono::sys_time<std::chrono::nanoseconds> modificationDate;
    std::int64_t size = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    // The stamp of whatever is at the path (a folder too), or none.
    [[nodiscard]] static std::optional<FileStamp> read(const std::filesystem::path& file);
    // False when nothing can be stamped at the path now; else true when no
    // stamp was kept or the kept one differs (dates compared exactly).
    [[nodiscard]] static bool changedOnDisk(const std::optional<FileStamp>& stamp, const std::filesystem::path& file);
};

} // namespace TarvoCLI::MCP
