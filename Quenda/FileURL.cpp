/*
 * Compares and trims paths as text; only modificationDate asks the file system. relativePath
 * splits both paths into standardized components, drops the shared beginning and climbs out of
 * what is left of the base, and relativeURL wraps that result in a URI. The name functions work on
 * the unescaped path alone.
 */
#include "Quenda/FileURL.hpp"

#include <sys/stat.h>

#include <string_view>
#include <vector>

namespace Quenda::FileURL {

namespace {

// The components of the standardized path: the root "/" first for an
// absolute path, then the names, "." dropped and ".." resolved (".." at the
// root stays at the root; leading ".." of a relative path are kept).
std::vector<std::string> standardizedComponents(std::string const& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    bool const absolute = !path.empty() && path.front() == '/';
    if (absolute) {
        components.emplace_back("/");
    }
    // Index of the first component that ".." may remove, which protects the root: "/../a" gives
    // "/" and "a".
    std::size_t const first = absolute ? 1 : 0;
    // The bound includes the size, so the piece after the last slash is read too; for "a/" that
    // piece is empty and is skipped. At the end, `start` becomes size + 1 and the loop stops.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string_view const name(path.data() + start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // A kept ".." cannot be cancelled by the next one: "a/../b" gives "b", but "../../a"
            // keeps both steps up.
            if (components.size() > first && components.back() != "..") {
                components.pop_back();
                continue;
            }
            if (absolute) {
                continue;
            }
        }
        components.emplace_back(name);
    }
    return components;
}

// Trailing slashes do not count, so "/x/a/" gives "a". The root keeps its one slash in the loop
// and then gives the empty text.
std::string lastComponent(std::string const& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    std::size_t const slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

bool isFileURL(URI const& url) noexcept {
    return url && (url.hasScheme("file") || url.isPlainPath());
}

std::optional<std::string> relativePath(URI const& url, URI const& base) {
    if (!isFileURL(url) || !isFileURL(base)) {
        return std::nullopt;
    }
    std::vector<std::string> const to = standardizedComponents(url.path());
    std::vector<std::string> const from = standardizedComponents(base.path());
    std::size_t n = 0;
    while (n < to.size() && n < from.size() && to[n] == from[n]) {
        ++n;
    }
    // One step up for each component of the base past the shared beginning. For "/a/c/img.png"
    // against "/a/b/doc" two components are shared, which gives "..", "..", "c", "img.png".
    std::vector<std::string> parts(from.size() - n, "..");
    parts.insert(parts.end(), to.begin() + static_cast<std::ptrdiff_t>(n), to.end());
    if (!parts.empty()) {
        // The last component of the base names a file and not a folder, so one step up is too
        // many; the example becomes "../c/img.png". Equal paths leave no parts, hence the test
        // before erasing.
        parts.erase(parts.begin());
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += '/';
        }
        joined += parts[i];
    }
    return joined;
}

std::optional<URI> relativeURL(URI const& url, URI const& base) {
    std::optional<std::string> const path = relativePath(url, base);
    if (!path) {
        return std::nullopt;
    }
    return TarvoCore::Foundation::Locator::URIFromFileSystemPath(*path);
}

std::string nameWithoutExtension(URI const& url) {
    std::string name = lastComponent(url.path());
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos) {
        return name;
    }
    // "." and the extension; a name ending in "." has none, and the pattern
    // is then the lone ".".
    std::string_view const pattern = std::string_view(name).substr(dot);
    // Built apart from `name`, because the pattern is a view into it. The pattern holds at least
    // the ".", so every match moves `at` forward and the loop ends: "a.gz.b.gz" gives "a.b".
    std::string result;
    std::size_t at = 0;
    while (true) {
        std::size_t const found = name.find(pattern, at);
        if (found == std::string::npos) {
            result.append(name, at, std::string::npos);
            break;
        }
        result.append(name, at, found - at);
        at = found + pattern.size();
    }
    return result;
}

std::string pathWithoutLeadingSlash(URI const& url) {
    std::string path = url.path();
    if (!path.empty() && path.front() == '/') {
        path.erase(0, 1);
    }
    return path;
}

std::optional<std::chrono::system_clock::time_point> modificationDate(URI const& url) {
    std::string const path = url.path();
    if (path.empty()) {
        return std::nullopt;
    }
    struct stat info {};
    // stat follows symbolic links, so a link reports the time of its target.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    auto const since = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    // The cast drops any part of the time finer than the system clock's own tick.
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

} // namespace Quenda::FileURL
