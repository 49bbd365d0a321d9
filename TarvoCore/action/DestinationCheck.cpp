/*
 * Decides for one task which folder its files go to and which profile they carry, or records an
 * issue and answers nothing. The call operator resolves the task's path, looks the folder up among
 * those that failed or passed, runs checkFolder on one it has not met, and then loads the task's
 * profile. Folders are remembered by resolved path, profiles by the task's address, so the tasks
 * must stay in place while one check is in use. An empty path or an unsaved document is not
 * remembered and goes to the issue recorder on each call.
 */
#include "TarvoCore/action/DestinationCheck.hpp"

#include "TarvoCore/foundation/BundleStreambuf.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

namespace TarvoCore::Action {

namespace {

namespace fs = std::filesystem;
namespace Colorimetry = Foundation::Colorimetry;

constexpr const char* kProbeName = ".tarvo-build-probe";
constexpr const char* kNoFolderMessage = "The build task has no destination folder set.";

// open(2) takes variable arguments and so does not match ProbeOpen; this wrapper gives it the
// fixed three parameters.
int openProbe(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

// Atomic, so that setProbeOpen may swap the function while another thread probes; each probe loads
// it once.
std::atomic<Detail::ProbeOpen> probeOpen{&openProbe};

[[nodiscard]] bool pathExists(const fs::path& path) {
    std::error_code error;
    // The overload with an error code does not throw; a status that fails outright has the type
    // none and counts as missing.
    return fs::exists(fs::status(path, error));
}

// Creates the probe exclusively and removes exactly the file it made. When a
// file of the probe's name is there already (a user's file or a link), it is
// left alone and the folder's own write permission answers.
[[nodiscard]] bool probeWritable(const std::string& folder) {
    const std::string probe = (fs::path(folder) / kProbeName).string();
    const int fd = probeOpen.load()(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    // errno is read straight after the failed open, before another call can overwrite it.
    if (errno == EEXIST) {
        // AT_EACCESS asks with the effective user and group, the ones open itself goes by; plain
        // access would ask with the real ones.
        return ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
    }
    // Every other error, such as a denied permission or a read-only file system, means not
    // writable.
    return false;
}

// Closes a descriptor when the read is done.
struct ClosedAtEnd {
    int descriptor = -1;
    explicit ClosedAtEnd(int opened) noexcept : descriptor(opened) {}
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
    ~ClosedAtEnd() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
};

// Reads exactly bytes.size() bytes from the descriptor's current position.
[[nodiscard]] bool readFully(int descriptor, std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // One read may return fewer bytes than asked for, so the loop continues behind what has
        // arrived.
        const ::ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        // A signal came before any byte was read; nothing is lost and the same read is repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file: it holds fewer bytes than the caller counted on, so the
        // partly filled buffer is refused.
        if (got <= 0) {
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

// An unreadable file and bytes that loadProfile rejects give the same empty answer, which lets the
// caller use one message for both.
[[nodiscard]] std::optional<Colorimetry::Profile> loadProfileFile(const Locator::URI& uri) {
    const Locator::URI resolved = uri.hasScheme("bundle") ? Foundation::Stream::ResolveBundleURI(uri) : uri;
    auto bytes = Detail::readProfileFile(resolved.fileSystemPath());
    if (!bytes) {
        return std::nullopt;
    }
    auto profile = Colorimetry::loadProfile(*bytes);
    if (!profile) {
        return std::nullopt;
    }
    return std::move(*profile);
}

} // namespace

Locator::URI colorProfileURIFor(const Data::BuildFormatVariant& format) {
    return std::visit(
        [](const auto& record) -> Locator::URI {
            // Decided at compile time: for TGA the other branch is dropped, so that record needs
            // no colorProfile member.
            if constexpr (std::is_same_v<std::decay_t<decltype(record)>, Data::BuildFormatTGA>) {
                return {};
            } else {
                return record.colorProfile;
            }
        },
        format);
}

DestinationCheck::DestinationCheck(Locator::URI documentURI, bool dryRun, PlanningIssues& issues)
    : documentURI_(std::move(documentURI)), dryRun_(dryRun), issues_(issues) {}

// Changes no member; the caller records the failure and remembers the result. The order matters:
// the folder is created first if missing, because the probe needs an existing one.
std::optional<DestinationCheck::Failure> DestinationCheck::checkFolder(const std::string& key) const {
    // The caller has already refused an empty task path, so this catches a URI that is set but
    // yields no file-system path.
    if (key.empty()) {
        return Failure{BuildIssueCode::emptyOutputPath, kNoFolderMessage};
    }
    fs::path folder = key;
    std::error_code error;
    if (dryRun_ && !pathExists(folder)) {
        // Walk up to the topmost missing folder, the one whose parent exists.
        while (true) {
            // With /a present and /a/b/c/d asked for, the parents /a/b/c and /a/b are missing, so
            // folder climbs to /a/b; its parent /a exists and the loop stops. Only /a/b is then
            // created and probed.
            const fs::path parent = folder.parent_path();
            // An empty parent ends a relative path such as "out", and a parent equal to the folder
            // is the root; without these two tests the walk would never end there.
            if (parent.empty() || parent == folder || pathExists(parent)) {
                break;
            }
            folder = parent;
        }
    }
    const std::string shown = folder.string();
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        return Failure{BuildIssueCode::directoryNotWritable, "The destination \"" + shown + "\" is not a folder."};
    }
    // A folder whose status could not be read comes here too, and a failing create_directories
    // then supplies the reason for the message.
    if (!fs::exists(status)) {
        error.clear();
        fs::create_directories(folder, error);
        // The error code decides, not the return value, which is also false when the folder
        // already exists by now.
        if (error) {
            return Failure{BuildIssueCode::directoryNotWritable,
                           "Could not create the folder \"" + shown + "\": " + error.message()};
        }
    }
    if (!probeWritable(shown)) {
        return Failure{BuildIssueCode::directoryNotWritable, "The folder \"" + shown + "\" is not writable."};
    }
    return std::nullopt;
}

std::optional<Destination> DestinationCheck::operator()(const Data::BuildGroup& group, std::size_t t,
                                                        const BuildItem* item) {
    const Data::BuildTask* task = taskAt(group, t);
    if (task == nullptr) {
        return std::nullopt;
    }
    if (task->path.empty()) {
        issues_.record(BuildIssueCode::emptyOutputPath, BuildIssueSeverity::error, kNoFolderMessage, item, &group, t,
                       task->path);
        return std::nullopt;
    }
    Locator::URI resolved = task->path;
    if (task->path.isPlainPath()) {
        if (documentURI_.empty()) {
            issues_.record(BuildIssueCode::documentNotSaved, BuildIssueSeverity::error,
                           "Save the document somewhere before building.", item, &group, t, task->path);
            return std::nullopt;
        }
        resolved = documentURI_ + task->path;
    }

    const std::string key = resolved.fileSystemPath();
    // The issue was recorded when the folder failed. If two tasks resolve to the same unwritable
    // folder, the first call reports it and the second ends here without a word.
    if (failedFolders_.contains(key)) {
        return std::nullopt;
    }
    if (!passedFolders_.contains(key)) {
        if (auto failure = checkFolder(key)) {
            issues_.record(failure->code, BuildIssueSeverity::error, std::move(failure->message), item, &group, t,
                           resolved);
            failedFolders_.insert(key);
            return std::nullopt;
        }
        passedFolders_.insert(key);
    }

    // Three states: no entry means not tried yet, an entry with a profile means loaded, and an
    // empty entry means tried and failed.
    auto cached = profiles_.find(task);
    if (cached == profiles_.end()) {
        const Locator::URI uri = colorProfileURIFor(task->formatOptions);
        std::optional<Colorimetry::Profile> profile;
        // A format that names no profile gets sRGB; TGA always takes this way.
        if (uri.empty()) {
            profile = Colorimetry::Profile::sRGB();
        } else {
            profile = loadProfileFile(uri);
            if (!profile) {
                const std::string shown = uri.hasScheme("file") ? uri.fileSystemPath() : uri.redactedString();
                issues_.record(BuildIssueCode::colorProfileNotFound, BuildIssueSeverity::error,
                               "The color profile \"" + shown + "\" could not be read.", item, &group, t, uri);
            }
        }
        // A failure is stored as well, so the task's next item neither reads the file again nor
        // repeats the issue.
        cached = profiles_.emplace(task, std::move(profile)).first;
    }
    if (!cached->second) {
        return std::nullopt;
    }
    // The profile is copied, which leaves the cached one in place for the task's next item.
    return Destination{.folder = key, .profile = *cached->second};
}

namespace Detail {

std::optional<std::vector<std::uint8_t>> readProfileFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Non-blocking, so that a named pipe at the path cannot hold the open;
    // only a regular file is read.
    const ClosedAtEnd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    struct stat info {};
    // fstat asks about the descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile. The descriptor is tested first because fstat needs an open
    // one.
    if (file.descriptor < 0 || ::fstat(file.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // off_t is signed; a negative size would turn into a huge number in the cast.
    const auto fileBytes = static_cast<std::uint64_t>(std::max<::off_t>(info.st_size, 0));
    if (fileBytes < kProfileHeaderBytes || fileBytes > kMaximumProfileBytes) {
        return std::nullopt;
    }
    // The header states the profile's size: big-endian, in its first four bytes.
    std::vector<std::uint8_t> bytes(kProfileHeaderBytes);
    if (!readFully(file.descriptor, bytes)) {
        return std::nullopt;
    }
    // The bytes 0, 0, 2, 12 give 2 * 256 + 12 = 524. Each byte is widened before its shift, since
    // a first byte of 128 or more shifted by 24 would not fit a 32-bit int.
    const std::uint64_t declared = (std::uint64_t{bytes[0]} << 24) | (std::uint64_t{bytes[1]} << 16) |
                                   (std::uint64_t{bytes[2]} << 8) | std::uint64_t{bytes[3]};
    // A size below 128 would put the start of the second read past the end of the resized buffer.
    // A smaller size than the file's is accepted: 524 declared in a file of 600 leaves the last 76
    // bytes unread.
    if (declared < kProfileHeaderBytes || declared > fileBytes) {
        return std::nullopt;
    }
    // resize keeps the 128 header bytes, and the descriptor already stands behind them, so the
    // next read fills just the rest.
    bytes.resize(static_cast<std::size_t>(declared));
    if (!readFully(file.descriptor, std::span<std::uint8_t>(bytes).subspan(kProfileHeaderBytes))) {
        return std::nullopt;
    }
    return bytes;
}

// Null brings the default back; the returned function can be passed in again to undo a
// replacement.
ProbeOpen setProbeOpen(ProbeOpen open) noexcept {
    return probeOpen.exchange(open == nullptr ? &openProbe : open);
}

} // namespace Detail

} // namespace TarvoCore::Action
