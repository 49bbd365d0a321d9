#include "TarvoCore/action/OutputFile.hpp"

#include "TarvoCore/foundation/FileStreambuf.hpp"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace TarvoCore::Action {

namespace {

namespace fs = std::filesystem;
namespace Stream = Foundation::Stream;

// The path with every existing part resolved (links included) and the rest
// appended as written, normalised.
[[nodiscard]] fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path result = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : result;
}

// Follows the links at the path itself, even one whose target does not
// exist yet (a write would create it there).
[[nodiscard]] fs::path followed(fs::path path) {
    std::error_code error;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

[[nodiscard]] bool startsWith(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) {
            return true;  // a folder written with a trailing separator
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

// The name FolderConfinement::confine last found plain or missing on this
// thread, and what it found, for the open that follows: that open takes
// the look instead of making it again. The next open on the thread
// clears it, whatever its path.
struct LastLook {
    std::string path;
    Stream::TargetSeen seen;
};
thread_local LastLook lastLook;

[[nodiscard]] Stream::ExpectedFilteringOutStreambuf openFile(const Foundation::Locator::URI& uri) {
    const LastLook look = std::exchange(lastLook, LastLook{});
    const bool seen = !look.path.empty() && look.path == uri.fileSystemPath();
    errno = 0;
    // Build products are made again by the next build: no sync per file.
    auto out = seen ? Stream::MakeFileOutStreambuf(uri, Stream::FileSync::Unsynced, look.seen)
                    : Stream::MakeFileOutStreambuf(uri, Stream::FileSync::Unsynced);
    if (!out && errno != 0) {
        const int error = errno;
        std::string reason = reasonOf(out.error());
        if (reason.ends_with('.')) {
            reason.pop_back();
        }
        return std::unexpected(reason + " (" + std::strerror(error) + ").");
    }
    return out;
}

std::atomic<Detail::OutputOpen> outputOpen{&openFile};

[[nodiscard]] bool isStamp(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS.uuuuuu - "
    constexpr std::string_view shape = "0000-00-00 00:00:00.000000 - ";
    if (text.size() < shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string confineToFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    const fs::path root = resolved(folder);
    const fs::path target = resolved(followed(resolved(path)));
    return startsWith(target, root) && target != root ? std::string() : std::string(kOutsideFolderReason);
}

std::string FolderConfinement::confine(const std::string& path, const std::string& folder) {
    lastLook = LastLook{};  // a look only lasts until the next confinement
    if (folder.empty()) {
        return {};
    }
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        return confineToFolder(path, folder);
    }
    const fs::path name = absolute.filename();
    // Only a plain last name is joined to its folder as written; ".", ".."
    // and a trailing separator take the whole walk.
    if (name.empty() || name == "." || name == "..") {
        return confineToFolder(path, folder);
    }
    const fs::path parent = absolute.parent_path();
    fs::path root;
    fs::path resolvedParent;
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = roots_.find(folder); found != roots_.end()) {
            root = found->second;
        }
        if (const auto found = parents_.find(parent.native()); found != parents_.end()) {
            resolvedParent = found->second;
        }
    }
    if (root.empty()) {
        root = resolved(folder);
        const std::lock_guard lock(mutex_);
        roots_.try_emplace(folder, root);
    }
    if (resolvedParent.empty()) {
        // A folder that does not exist yet is resolved anew each time: it
        // may be made, or made a link, before the next file.
        resolvedParent = fs::canonical(parent, error);
        if (error || resolvedParent.empty()) {
            return confineToFolder(path, folder);
        }
        const std::lock_guard lock(mutex_);
        parents_.try_emplace(parent.native(), resolvedParent);
    }
    // The name itself: a link (or anything unreadable) is followed the long way.
    struct stat status {};
    const bool exists = ::lstat(absolute.c_str(), &status) == 0;
    if (exists ? S_ISLNK(status.st_mode) : errno != ENOENT && errno != ENOTDIR) {
        return confineToFolder(path, folder);
    }
    // A plain name in a folder inside the root lies inside it (and is not
    // the root: it is one part longer); only other folders need the name
    // joined to them to tell.
    if (!startsWith(resolvedParent, root)) {
        const fs::path target = resolvedParent / name;
        if (!startsWith(target, root) || target == root) {
            return std::string(kOutsideFolderReason);
        }
    }
    lastLook = LastLook{path, Stream::TargetSeen{exists, static_cast<std::uint32_t>(status.st_mode)}};
    return {};
}

std::string reasonOf(std::string_view text) {
    if (isStamp(text)) {
        text.remove_prefix(29);
    }
    for (std::string_view level : {"error: ", "warning: ", "critical: "}) {
        if (text.starts_with(level)) {
            text.remove_prefix(level.size());
            break;
        }
    }
    if (const auto end = text.find_first_of("\r\n"); end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

namespace Detail {

Stream::ExpectedFilteringOutStreambuf openOutput(const Foundation::Locator::URI& uri) {
    return outputOpen.load()(uri);
}

OutputOpen setOutputOpen(OutputOpen open) noexcept {
    return outputOpen.exchange(open != nullptr ? open : &openFile);
}

} // namespace Detail

} // namespace TarvoCore::Action
