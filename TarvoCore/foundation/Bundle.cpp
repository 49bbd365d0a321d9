/*
 * Derives installation prefixes from the files of the running program and the loaded library, then
 * looks for resources beneath them. main() and frameworks() each compute their answer once, and
 * searchList() joins them with the program's bundle in front. Lookups build on the stored prefix;
 * resourcePath() also passes through Detail::existsBeneath, which turns away names or links that
 * lead out of the folder. An empty prefix makes the lookups come back empty instead of searching
 * relative to the working directory.
 */
#include "TarvoCore/foundation/Bundle.hpp"

#include <algorithm>
#include <system_error>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#ifndef TARVO_RESOURCE_SUBDIR
#define TARVO_RESOURCE_SUBDIR "share/tarvo"
#endif

namespace TarvoCore::Foundation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSharedSupportSubdir = "lib/tarvo";

[[nodiscard]] fs::path canonicalOrEmpty(const fs::path& path)
{
    // The error_code overload turns a missing or unreachable file into an empty path instead of a
    // filesystem exception.
    std::error_code error;
    fs::path result = fs::canonical(path, error);
    return error ? fs::path() : result;
}

// A symbol of this library, to ask the dynamic loader which file holds it.
void anchor() {}

} // namespace

Bundle::Bundle(fs::path folder) : folder_(std::move(folder)) {}

const Bundle& Bundle::main()
{
    // An empty result is kept as well: a failed look-up is not tried again later in the process.
    static const Bundle bundle = [] {
        const fs::path program = canonicalOrEmpty("/proc/self/exe");
        return program.empty() ? Bundle() : Bundle(Detail::prefixOf(program));
    }();
    return bundle;
}

const std::vector<Bundle>& Bundle::frameworks()
{
    static const std::vector<Bundle> bundles = [] {
        std::vector<Bundle> result;
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&anchor), &info) == 0 || info.dli_fname == nullptr)
            return result;
        // The loader may report a relative path or one through links, so both sides are made
        // canonical before they are compared.
        const fs::path library = canonicalOrEmpty(info.dli_fname);
        const fs::path program = canonicalOrEmpty("/proc/self/exe");
        if (library.empty() || library == program)
            return result; // linked into the program itself
        result.emplace_back(Detail::prefixOf(library));
        return result;
    }();
    return bundles;
}

std::vector<Bundle> Bundle::searchList()
{
    std::vector<Bundle> result;
    result.push_back(main());
    for (const Bundle& bundle : frameworks()) {
        // The main bundle goes in even when empty, so the front entry is the program's. A program
        // in /usr/bin and a library in /usr/lib both give /usr, which is listed once.
        if (!bundle.empty() && std::find(result.begin(), result.end(), bundle) == result.end())
            result.push_back(bundle);
    }
    return result;
}

fs::path Bundle::resourcesFolder() const
{
    return folder_.empty() ? fs::path() : folder_ / TARVO_RESOURCE_SUBDIR;
}

std::optional<fs::path> Bundle::sharedSupportFolder() const
{
    if (folder_.empty())
        return std::nullopt;
    fs::path folder = folder_ / kSharedSupportSubdir;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

std::optional<fs::path> Bundle::resourcePath(std::string_view name, std::string_view extension,
                                             std::string_view subdirectory) const
{
    if (folder_.empty() || (name.empty() && extension.empty()))
        return std::nullopt;
    // A leading "/" must go, because appending an absolute path with /= would replace the
    // resources folder. "/Tables/" becomes "Tables".
    while (!subdirectory.empty() && subdirectory.front() == '/')
        subdirectory.remove_prefix(1);
    while (!subdirectory.empty() && subdirectory.back() == '/')
        subdirectory.remove_suffix(1);
    std::string file(name);
    file.append(extension);
    // The test runs on the joined name, since a name "." with an extension "." would only together
    // form "..".
    if (file.find('/') != std::string::npos || file == "." || file == ".." || Detail::escapesFolder(subdirectory))
        return std::nullopt;
    fs::path candidate = resourcesFolder();
    if (!subdirectory.empty())
        candidate /= std::string(subdirectory);
    candidate /= file;
    fs::path relative = subdirectory.empty() ? fs::path() : fs::path(std::string(subdirectory));
    relative /= file;
    // The root and the relative part go in separately so that links are checked against the root;
    // the path returned is the unresolved one.
    if (!Detail::existsBeneath(resourcesFolder(), relative))
        return std::nullopt;
    return candidate;
}

namespace Detail {

// Works on the text of the path alone. /usr/bin/app and /usr/lib/x86_64-linux-gnu/libx.so both
// give /usr, while /opt/app/prog gives /opt/app.
fs::path prefixOf(const fs::path& file)
{
    const fs::path folder = file.parent_path();
    const std::string name = folder.filename().string();
    if (name == "bin" || name == "lib" || name == "lib64")
        return folder.parent_path();
    if (folder.parent_path().filename() == "lib")
        return folder.parent_path().parent_path(); // lib/<multiarch triplet>
    return folder;
}

namespace {

// realpath with a null buffer returns memory from malloc, which must be released with free.
struct FreeText {
    void operator()(char* text) const noexcept { std::free(text); }
};

// The fallback of kernels without openat2: both resolved, then compared.
[[nodiscard]] bool resolvesBeneath(const fs::path& root, const fs::path& relative) noexcept
{
    // Joining the paths can allocate and throw; inside a noexcept function that would end the
    // program, so it counts as not found.
    try {
        const std::unique_ptr<char, FreeText> resolvedRoot(::realpath(root.c_str(), nullptr));
        const std::unique_ptr<char, FreeText> resolved(::realpath((root / relative).c_str(), nullptr));
        if (!resolvedRoot || !resolved)
            return false;
        const std::string_view base(resolvedRoot.get());
        const std::string_view path(resolved.get());
        if (path == base)
            return true;
        // The root folder already ends in its separator, so the test below would look one
        // character too far: in "/usr", index 1 is "u".
        if (base == "/")
            return true;
        // The separator test keeps siblings out: "/opt/app2/x" starts with "/opt/app", but the
        // character at index 8 is "2".
        return path.size() > base.size() && path.starts_with(base) && path[base.size()] == '/';
    } catch (...) {
        return false;
    }
}

} // namespace

bool existsBeneath(const fs::path& root, const fs::path& relative) noexcept
{
    if (root.empty() || relative.is_absolute())
        return false;
    // O_PATH gives a handle for starting the lookup without needing read permission on the folder.
    const int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // An empty name would fail with ENOENT, so the root itself is asked for as ".".
    const char* name = relative.empty() ? "." : relative.c_str();
    const long opened = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(folder);
    if (opened >= 0) {
        ::close(static_cast<int>(opened));
        return true;
    }
    // ENOSYS: no openat2; EPERM: a filter refused the call; EXDEV: a way
    // out or an absolute link, which may still lead back inside. Anything
    // else (ENOENT, ELOOP) is the answer.
    if (error == ENOSYS || error == EPERM || error == EXDEV)
        return resolvesBeneath(root, relative);
    return false;
}

// Compares whole segments, so "a/..b" passes and "a\..\b" does not.
bool escapesFolder(std::string_view relative) noexcept
{
    std::size_t start = 0;
    // start may equal the size after a trailing separator, where substr gives an empty segment;
    // the next step moves past the size and ends the loop.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        if (relative.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace Detail

} // namespace TarvoCore::Foundation
