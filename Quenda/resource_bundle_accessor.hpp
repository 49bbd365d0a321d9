#pragma once

// The kit's resource bundle, "Quenda_Quenda.bundle", which holds its asset
// catalogue. It is looked up once, on first use, in the main bundle's
// resources folder, then in the resources folder of the bundle that holds
// the kit's code, then in the main bundle's own folder; the first candidate
// that opens is kept for the life of the process. When none opens the
// program stops with "unable to find bundle named Quenda_Quenda".
//
//   const Quenda::Platform::Bundle& bundle = Quenda::resourceBundle();

#include "Quenda/platform/Bundle.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Quenda {

inline constexpr std::string_view kResourceBundleName = "Quenda_Quenda.bundle";

// Finds the bundle that contains the kit's code: the installation prefix of
// the program or library the kit is linked into.
class BundleFinder {
public:
    // That bundle's resources folder, when it exists.
    [[nodiscard]] static std::optional<std::filesystem::path> resourceFolder();
};

// The three places searched, in order; an absent one is skipped.
struct ResourceBundleCandidates {
    std::optional<std::filesystem::path> mainResources;
    std::optional<std::filesystem::path> libraryResources;
    std::optional<std::filesystem::path> mainBundle;

    // The places of this process.
    [[nodiscard]] static ResourceBundleCandidates current();
};

// The first candidate + "Quenda_Quenda.bundle" that opens; none when none
// does.
[[nodiscard]] std::optional<Platform::Bundle> findResourceBundle(const ResourceBundleCandidates& candidates);

// The bundle findResourceBundle finds; the fatal stop "unable to find bundle
// named Quenda_Quenda" when none.
[[nodiscard]] Platform::Bundle requireResourceBundle(const ResourceBundleCandidates& candidates);

// The kit's resource bundle (see above).
[[nodiscard]] const Platform::Bundle& resourceBundle();

} // namespace Quenda
