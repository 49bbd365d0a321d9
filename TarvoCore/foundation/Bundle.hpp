#pragma once

// Where the library and the program find their installed resources.
//
// A bundle is an installation prefix laid out as
//   <prefix>/bin/            programs
//   <prefix>/lib/            the TarvoCore library
//   <prefix>/share/tarvo/    resources (read through `bundle` URIs)
//   <prefix>/lib/tarvo/      shared support files
// The build tree has the same layout, so resources are found the same way
// before and after installing.
//
// The main bundle is the prefix of the running program (/proc/self/exe: the
// folder holding it, or that folder's parent when it is named "bin"). The
// framework bundles are the prefixes of the loaded TarvoCore library when it
// is a file of its own (found with dladdr: the folder holding it, or the
// prefix above "lib", "lib64" or a multiarch folder "lib/<triplet>"); a
// program that links the library statically has none.
//
// Failure contract: nothing throws except std::bad_alloc; a bundle whose
// prefix cannot be found is the empty bundle, which finds nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation {

class Bundle
{
public:
    Bundle() = default;
    explicit Bundle(std::filesystem::path folder);

    // The bundle of the running program, found once.
    [[nodiscard]] static const Bundle& main();
    // The bundles of the loaded libraries, in load order; found once.
    [[nodiscard]] static const std::vector<Bundle>& frameworks();
    // The main bundle followed by the framework bundles (without repeats).
    [[nodiscard]] static std::vector<Bundle> searchList();

    [[nodiscard]] bool empty() const noexcept { return folder_.empty(); }
    // The prefix folder itself.
    [[nodiscard]] const std::filesystem::path& bundleFolder() const noexcept { return folder_; }
    // <prefix>/share/tarvo
    [[nodiscard]] std::filesystem::path resourcesFolder() const;
    // <prefix>/lib/tarvo when that folder exists.
    [[nodiscard]] std::optional<std::filesystem::path> sharedSupportFolder() const;

    // The resource `name` + `extension` (the extension with its leading ".",
    // or empty) in `subdirectory` (relative to the resources folder; leading
    // and trailing "/" are ignored) when such a file or folder exists. Names
    // with ".." segments find nothing.
    [[nodiscard]] std::optional<std::filesystem::path> resourcePath(std::string_view name, std::string_view extension,
                                                                    std::string_view subdirectory) const;

    friend bool operator==(const Bundle&, const Bundle&) = default;

private:
    std::filesystem::path folder_;
};

namespace Detail {
// The prefix above a program or library file.
[[nodiscard]] std::filesystem::path prefixOf(const std::filesystem::path& file);
// True when a relative path has a ".." segment (either separator form).
[[nodiscard]] bool escapesFolder(std::string_view relative) noexcept;
// True when `relative` names an existing file or folder inside `root` with
// every symbolic link on the way resolving inside `root` too: opened with
// openat2 and RESOLVE_BENEATH where the kernel has it, otherwise resolved
// with realpath and checked against the resolved root.
[[nodiscard]] bool existsBeneath(const std::filesystem::path& root, const std::filesystem::path& relative) noexcept;
} // namespace Detail

} // namespace TarvoCore::Foundation
