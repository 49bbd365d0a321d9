#include "TarvoCore/foundation/FileStreambuf.hpp"

#include "TarvoCore/foundation/URI.hpp"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/device/file_descriptor.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoCore::Foundation::Stream {

namespace {

// File devices move 64 KiB a call: reading and writing documents and
// resources costs one system call per 64 KiB rather than per 4 KiB.
constexpr std::streamsize kBufferSize = 65536;

constexpr const char* kInFunction = "ExpectedFilteringInStreambuf TarvoCore::Foundation::Stream::MakeFileInStreambuf(const Locator::URI &, const std::ios_base::openmode)";
constexpr const char* kOutFunction = "ExpectedFilteringOutStreambuf TarvoCore::Foundation::Stream::MakeFileOutStreambuf(const Locator::URI &, const std::ios_base::openmode)";
constexpr const char* kCommitFunction = "CommitResult TarvoCore::Foundation::Stream::FilteringOutStreambuf::commit()";

[[nodiscard]] std::string openFailure(const char* function, const Locator::URI& uri)
{
    return Detail::errorMessage(function, "Failed to open file.", uri);
}

[[nodiscard]] std::string systemError(int error) { return std::strerror(error); }

[[nodiscard]] std::string parenthesised(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('(');
    result.append(text);
    result.push_back(')');
    return result;
}

// Sets `path` to `prefix` followed by six random letters. The random state
// is each thread's own, seeded once.
void appendRandomName(std::string& path, const std::string& prefix)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::uint64_t letterCount = sizeof letters - 1;
    thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (std::uint64_t{device()} << 32 | device()) ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }()};
    path.assign(prefix);
    std::uint64_t bits = random();
    for (int i = 0; i < 6; ++i) {
        path.push_back(letters[bits % letterCount]);
        bits /= letterCount;
    }
}

// Makes the temporary file `prefix` followed by six random letters, new
// (O_EXCL), with `mode` less the process's file-creation mask, as the
// system makes any new file; a name taken is drawn again.
[[nodiscard]] int createTemporary(std::string& path, const std::string& prefix, mode_t mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        appendRandomName(path, prefix);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The folder of paths through which an open file can be linked into a
// folder; null when the process has none (no /proc), where unnamed
// temporary files are not made at all. Looked for once.
[[nodiscard]] const char* openFilesFolder()
{
    static const bool present = ::access("/proc/self/fd", X_OK) == 0;
    return present ? "/proc/self/fd/" : nullptr;
}

// Makes an unnamed temporary file in `folder` (O_TMPFILE) with `mode` less
// the file-creation mask, as for any new file; -1 where the folder's file
// system has none, or the file could not be linked later. Nothing appears
// in the folder until it is linked.
[[nodiscard]] int createUnnamedTemporary(const std::string& folder, mode_t mode)
{
#ifdef O_TMPFILE
    if (openFilesFolder() == nullptr)
        return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
#else
    static_cast<void>(folder);
    static_cast<void>(mode);
    return -1;
#endif
}

// Whether the open file itself may be linked (AT_EMPTY_PATH, which takes a
// capability): cleared by the first such link refused, after which files
// are linked through their path in openFilesFolder().
std::atomic<bool> linksOpenFiles{true};

// Gives the unnamed file open at `fd` the name `path`; fails with EEXIST
// when the name is taken (it is never replaced).
[[nodiscard]] bool linkUnnamed(int fd, const std::string& path)
{
    if (linksOpenFiles.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        linksOpenFiles.store(false, std::memory_order_relaxed);
    }
    const std::string self = std::string(openFilesFolder()) + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The state of one file being written: the temporary file, where it goes,
// and the first failure of a write. An unsynced new target is written to
// an unnamed file that is linked at the target's name on commit, where the
// file system allows (one name made, none renamed or removed); otherwise,
// and to replace a file, to a named temporary file renamed over the target.
struct PendingFile {
    int fd = -1;
    std::string temporaryPath;
    std::string temporaryPrefix; ///< of a named temporary file in the target's folder
    std::string targetPath;
    Locator::URI uri;
    int writeError = 0;
    bool finished = false;
    bool durable = true;
    bool unnamed = false; ///< fd is an unnamed file, linked at the target on commit

    ~PendingFile() { discard(); }

    void discard() noexcept
    {
        if (finished)
            return;
        finished = true;
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!temporaryPath.empty())
            ::unlink(temporaryPath.c_str());
    }

    [[nodiscard]] CommitResult commit()
    {
        auto fail = [this](const char* what, int error) -> CommitResult {
            std::string message(what);
            message.push_back(' ');
            message.append(parenthesised(systemError(error)));
            message.push_back('.');
            discard();
            return std::unexpected(Detail::errorMessage(kCommitFunction, message, uri));
        };
        if (finished)
            return std::unexpected(Detail::errorMessage(kCommitFunction, "File was already closed.", uri));
        if (writeError != 0)
            return fail("Failed to write file", writeError);
        if (durable && ::fsync(fd) != 0)
            return fail("Failed to write file", errno);
        if (unnamed) {
            if (const int error = publishUnnamed(); error != 0)
                return fail(error > 0 ? "Failed to replace file" : "Failed to write file", error > 0 ? error : -error);
        } else {
            const int fdToClose = fd;
            fd = -1;
            if (::close(fdToClose) != 0)
                return fail("Failed to write file", errno);
            if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
                return fail("Failed to replace file", errno);
        }
        finished = true;
        if (!durable)
            return {};
        // Make the rename itself durable; a failure here loses nothing.
        const std::string::size_type slash = targetPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : targetPath.substr(0, slash));
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            static_cast<void>(::fsync(folderFd));
            ::close(folderFd);
        }
        return {};
    }

    // Links the unnamed file at the target and closes it: 0, or the
    // errno of a failed link (or of the rename over a name taken since the
    // open), or minus that of a failed close (the name is then taken back).
    [[nodiscard]] int publishUnnamed()
    {
        if (!linkUnnamed(fd, targetPath)) {
            if (errno != EEXIST)
                return errno;
            // Something took the name since the open: it is replaced, as a
            // named temporary file would replace it.
            if (!linkAtTemporaryName())
                return errno;
            if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
                return errno;
            temporaryPath.clear();
        }
        const int fdToClose = fd;
        fd = -1;
        if (::close(fdToClose) != 0) {
            const int error = errno;
            if (temporaryPath.empty())
                ::unlink(targetPath.c_str());
            return -error;
        }
        return 0;
    }

    // Links the unnamed file at a new random name beside the target, kept
    // in temporaryPath (removed by discard() unless renamed).
    [[nodiscard]] bool linkAtTemporaryName()
    {
        std::string path;
        for (int attempt = 0; attempt < 100; ++attempt) {
            appendRandomName(path, temporaryPrefix);
            if (linkUnnamed(fd, path)) {
                temporaryPath = std::move(path);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        errno = EEXIST;
        return false;
    }
};

// The sink device: writes straight to the temporary file. Once discarded,
// writes are dropped (the chain may still flush into it while it is torn
// down).
class PendingFileSink
{
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    explicit PendingFileSink(std::shared_ptr<PendingFile> file) noexcept : file_(std::move(file)) {}

    std::streamsize write(const char* data, std::streamsize size)
    {
        PendingFile& file = *file_;
        if (file.finished || file.fd < 0)
            return size;
        if (file.writeError != 0)
            throw std::ios_base::failure("write to file failed");
        std::streamsize done = 0;
        while (done < size) {
            const ssize_t written = ::write(file.fd, data + done, static_cast<std::size_t>(size - done));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                file.writeError = errno;
                throw std::ios_base::failure("write to file failed");
            }
            done += written;
        }
        return size;
    }

private:
    std::shared_ptr<PendingFile> file_;
};

[[nodiscard]] std::string folderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[nodiscard]] std::string baseOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ExpectedFilteringInStreambuf MakeFileInStreambuf(const Locator::URI& uri, std::ios_base::openmode)
{
    return MakeFileInStreambuf(uri, FileKind::Any);
}

ExpectedFilteringInStreambuf MakeFileInStreambuf(const Locator::URI& uri, FileKind kind)
{
    const std::string path = uri.fileSystemPath();
    if (path.empty())
        return std::unexpected(openFailure(kInFunction, uri));
    // Only regular files: opened without waiting (a named pipe put at the
    // path would hold a blocking open), then read as usual.
    const int flags = kind == FileKind::Regular ? O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK : O_RDONLY | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return std::unexpected(openFailure(kInFunction, uri));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || (kind == FileKind::Regular && !S_ISREG(info.st_mode))) {
        ::close(fd);
        return std::unexpected(openFailure(kInFunction, uri));
    }
    if (kind == FileKind::Regular)
        static_cast<void>(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK));
    auto buffer = std::make_unique<FilteringInStreambuf>();
    buffer->push(boost::iostreams::file_descriptor_source(fd, boost::iostreams::close_handle), kBufferSize);
    return buffer;
}

ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri, std::ios_base::openmode)
{
    return MakeFileOutStreambuf(uri, FileSync::Durable);
}

namespace {

ExpectedFilteringOutStreambuf makeFileOut(const Locator::URI& uri, FileSync sync, const TargetSeen* seen)
{
    std::string target = uri.fileSystemPath();
    if (target.empty() || target.back() == '/')
        return std::unexpected(openFailure(kOutFunction, uri));

    // The folder is fixed now: a later change of the working folder must not
    // move the temporary file or the target.
    if (target.front() != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return std::unexpected(openFailure(kOutFunction, uri));
        target = std::string(cwd) + "/" + target;
    }

    // Write through a symbolic link to the file it names. A name that is
    // no link was looked at already: its lstat is what stat would give (and
    // a missing name is missing to both), so only a link is looked at again.
    struct stat info {};
    bool exists = false;
    if (seen != nullptr) {
        exists = seen->exists;
        info.st_mode = static_cast<mode_t>(seen->mode);
    } else {
        exists = ::lstat(target.c_str(), &info) == 0;
    }
    if (seen == nullptr && exists && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved) != nullptr)
            target = resolved;
        exists = ::stat(target.c_str(), &info) == 0;
    }

    // A new file gets the mode of any new file; a replaced one keeps its
    // own, set on the temporary file (made private until then).
    if (exists && (!S_ISREG(info.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return std::unexpected(openFailure(kOutFunction, uri));

    auto file = std::make_shared<PendingFile>();
    file->uri = uri;
    file->targetPath = target;
    file->durable = sync == FileSync::Durable;
    file->temporaryPrefix = folderOf(target) + "/." + baseOf(target) + ".tmp-";
    // An unsynced new file goes unnamed where its named temporary file
    // could be made too (a name too long for one fails as it always has).
    const bool unnamed = !exists && !file->durable && baseOf(target).size() + 12 <= NAME_MAX;
    int fd = unnamed ? createUnnamedTemporary(folderOf(target), 0666) : -1;
    file->unnamed = fd >= 0;
    if (fd < 0) {
        std::string temporary;
        fd = createTemporary(temporary, file->temporaryPrefix, exists ? 0600 : 0666);
        if (fd < 0)
            return std::unexpected(openFailure(kOutFunction, uri));
        file->temporaryPath = std::move(temporary);
    }
    file->fd = fd;
    if (exists)
        static_cast<void>(::fchmod(fd, info.st_mode & 07777));

    auto buffer = std::make_unique<FilteringOutStreambuf>();
    buffer->push(PendingFileSink(file), kBufferSize);
    buffer->setCommitSteps({
        .commit = [file] { return file->commit(); },
        .discard = [file] { file->discard(); },
        .failure =
            [file] {
                std::string text;
                if (file->writeError != 0)
                    text = parenthesised(systemError(file->writeError));
                text.append("\n\tURI: ");
                text.append(file->uri.redactedString());
                return text;
            },
    });
    return buffer;
}

} // namespace

ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri, FileSync sync)
{
    return makeFileOut(uri, sync, nullptr);
}

ExpectedFilteringOutStreambuf MakeFileOutStreambuf(const Locator::URI& uri, FileSync sync, const TargetSeen& seen)
{
    return makeFileOut(uri, sync, &seen);
}

} // namespace TarvoCore::Foundation::Stream
