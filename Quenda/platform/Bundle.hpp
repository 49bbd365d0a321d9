#pragma once

// The platform's bundle: a folder that holds resources. The main bundle is
// the running program's installation prefix, its resources in
// "<prefix>/share/tarvo" (absent when that folder does not exist), with the
// information dictionary of the support module (TarvoSupport's
// BundleInformation, "Info.json" in that folder). A bundle opened at a
// folder (a resource bundle such as "Quenda_Quenda.bundle") is its own
// resources folder and has no information dictionary.
//
//   std::optional<Bundle> b = Bundle::open(folder);     // none unless a folder
//   Bundle::main().resourceFolder();                    // "<prefix>/share/tarvo"
//   Bundle::main().shortVersion();                      // "CFBundleShortVersionString"

#include "docktile/support/BundleInformation.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Quenda::Platform {

class Bundle {
public:
    // The bundle of the running program, found once.
    [[nodiscard]] static const Bundle& main();
    // The bundle installed under a prefix.
    [[nodiscard]] static Bundle atPrefix(const std::filesystem::path& prefix);
    // The bundle at the folder when it exists and is a folder.
    [[nodiscard]] static std::optional<Bundle> open(const std::filesystem::path& folder);

    [[nodiscard]] const std::filesystem::path& bundleFolder() const noexcept { return folder_; }
    [[nodiscard]] const std::optional<std::filesystem::path>& resourceFolder() const noexcept { return resources_; }
    // The path of the resource file in the resources folder when it exists.
    [[nodiscard]] std::optional<std::filesystem::path> pathForResource(const std::string& relative) const;

    // The information values, each the text under its key or none.
    [[nodiscard]] std::optional<std::string> teamIdentifierPrefix() const;
    [[nodiscard]] std::optional<std::string> displayName() const;
    [[nodiscard]] std::optional<std::string> name() const;
    [[nodiscard]] std::optional<std::string> shortVersion() const;
    [[nodiscard]] std::optional<std::string> version() const;

    friend bool operator==(const Bundle& a, const Bundle& b) { return a.folder_ == b.folder_; }

private:
    Bundle() = default;
    std::filesystem::path folder_;
    std::optional<std::filesystem::path> resources_;
    std::shared_ptr<const TarvoSupport::BundleInformation> info_;
};

} // namespace Quenda::Platform
