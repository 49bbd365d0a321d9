/*
 * Settles where the write lands, creates a new file in that same directory, fills it and renames
 * it into place. The target is resolved first because the temporary name and the rename both
 * derive from it, and a rename works only within one file system. Each failure after the open
 * closes and unlinks the temporary file, with the error number saved before that cleanup can
 * overwrite errno.
 */
#include "TarvoCLI/mcp/FileReplacement.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoCLI::MCP {

namespace {

[[nodiscard]] std::unexpected<std::string> systemFailure(int error)
{
    return std::unexpected(std::string(std::strerror(error)));
}

// The file a write lands in: the target, or the file its link names.
[[nodiscard]] std::filesystem::path landingPath(const std::filesystem::path& file)
{
    std::error_code error;
    // Renaming over a link would replace the link itself, so the path it leads to is used instead.
    // If the link cannot be examined or resolved, the given path stands.
    if (!std::filesystem::is_symlink(file, error)) return file;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, error);
    return error ? file : resolved;
}

} // namespace

std::expected<void, std::string> replaceFile(const std::filesystem::path& file, std::string_view bytes)
{
    const std::filesystem::path target = landingPath(file);
    // A new file gets what the umask leaves of 0666, as any created file.
    static std::atomic<std::uint64_t> counter{0};
    std::string pattern;
    int descriptor = -1;
    // O_EXCL refuses a name that exists, and the counter gives each round a new one. The process
    // id keeps processes apart: for notes.txt in process 41 the first name is
    // ".notes.txt.41.0.tmp".
    while (descriptor < 0) {
        std::string name(1, '.');
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(counter.fetch_add(1));
        name += ".tmp";
        pattern = (target.parent_path() / name).string();
        descriptor = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST && errno != EINTR) return systemFailure(errno);
    }
    const auto fail = [&](int error) {
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return systemFailure(error);
    };
    // A replaced file keeps its mode.
    struct stat old {};
    // fchmod is not subject to the umask, so the old permission bits are carried over exactly; the
    // mask drops the file type bits.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
        return fail(errno);
    }
    std::size_t done = 0;
    // One write may take only part of the bytes, so the loop goes on from done.
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(count);
    }
    // Synced before the rename, so the target's name does not come to stand for bytes that are
    // still unwritten.
    if (::fsync(descriptor) != 0) return fail(errno);
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(descriptor) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        return systemFailure(error);
    }
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        return systemFailure(error);
    }
    return {};
}

} // namespace TarvoCLI::MCP
