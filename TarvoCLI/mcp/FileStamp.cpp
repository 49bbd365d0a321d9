/*
 * Takes a stamp from the file system and compares it with one kept earlier, so a change shows
 * without reading the file's contents.
 */
#include "TarvoCLI/mcp/FileStamp.hpp"

#include <sys/stat.h>

namespace TarvoCLI::MCP {

std::optional<FileStamp> FileStamp::read(const std::filesystem::path& file)
{
    struct stat status {};
    // stat follows symbolic links, so the stamp is that of the file a link leads to.
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    const auto since = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    return FileStamp{std::chrono::sys_time<std::chrono::nanoseconds>(since), static_cast<std::int64_t>(status.st_size)};
}

bool FileStamp::changedOnDisk(const std::optional<FileStamp>& stamp, const std::filesystem::path& file)
{
    const std::optional<FileStamp> now = read(file);
    if (!now) return false;
    if (!stamp) return true;
    return *now != *stamp;
}

} // namespace TarvoCLI::MCP
