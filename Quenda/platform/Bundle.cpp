/*
 * Finds a program's resource files and its descriptive values. atPrefix looks for a fixed
 * subfolder and attaches the information, while open takes the folder itself and leaves info_
 * null. The lookups answer none when the field they need was not set.
 */
#include "Quenda/platform/Bundle.hpp"

#include "TarvoCore/foundation/Bundle.hpp"

#include <system_error>

namespace Quenda::Platform {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] bool isFolder(const fs::path& path) {
    // The error_code overload makes an unreadable path count as no folder instead of throwing.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

} // namespace

const Bundle& Bundle::main() {
    static const Bundle bundle = atPrefix(TarvoCore::Foundation::Bundle::main().bundleFolder());
    return bundle;
}

Bundle Bundle::atPrefix(const fs::path& prefix) {
    Bundle bundle;
    bundle.folder_ = prefix;
    const fs::path resources = prefix / "share" / "tarvo";
    if (isFolder(resources))
        bundle.resources_ = resources;
    // With an empty prefix info_ stays null, and the information getters then answer none.
    if (!prefix.empty())
        bundle.info_ = std::make_shared<const TarvoSupport::BundleInformation>(prefix);
    return bundle;
}

std::optional<Bundle> Bundle::open(const fs::path& folder) {
    if (!isFolder(folder))
        return std::nullopt;
    Bundle bundle;
    bundle.folder_ = folder;
    bundle.resources_ = folder;
    return bundle;
}

std::optional<fs::path> Bundle::pathForResource(const std::string& relative) const {
    // Tested before the join, because operator/ lets an absolute path replace the folder and ".."
    // can climb out of it.
    if (!resources_ || TarvoCore::Foundation::Detail::escapesFolder(relative))
        return std::nullopt;
    fs::path path = *resources_ / relative;
    std::error_code error;
    // Folders are refused like missing files.
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::teamIdentifierPrefix() const {
    return info_ ? info_->teamIdentifierPrefix() : std::nullopt;
}

std::optional<std::string> Bundle::displayName() const {
    return info_ ? info_->displayName() : std::nullopt;
}

std::optional<std::string> Bundle::name() const {
    return info_ ? info_->name() : std::nullopt;
}

std::optional<std::string> Bundle::shortVersion() const {
    return info_ ? info_->shortVersion() : std::nullopt;
}

std::optional<std::string> Bundle::version() const {
    return info_ ? info_->version() : std::nullopt;
}

} // namespace Quenda::Platform
