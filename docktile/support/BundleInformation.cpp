/*
 * Finds the installation prefix from the running executable and answers text lookups from the
 * Info.json below it. The constructor reads the file once; the named getters go through text,
 * which gives none for a lacking dictionary, a lacking key or a value of another type.
 */
#include "docktile/support/BundleInformation.hpp"

#include <system_error>

namespace TarvoSupport {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] fs::path programPrefix()
{
    std::error_code error;
    // canonical resolves the link to the real executable, so starting the program through a
    // symlink still finds its own prefix.
    const fs::path program = fs::canonical("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path folder = program.parent_path();
    const std::string name = folder.filename().string();
    // /opt/tarvo/bin/app gives /opt/tarvo, while /opt/build/app keeps its own folder, /opt/build.
    if (name == "bin" || name == "lib" || name == "lib64")
        return folder.parent_path();
    return folder;
}

} // namespace

const BundleInformation& BundleInformation::main()
{
    static const BundleInformation bundle(programPrefix());
    return bundle;
}

BundleInformation::BundleInformation(fs::path prefix) : prefix_(std::move(prefix))
{
    // Without this return, an empty prefix would look for Info.json relative to the working
    // directory.
    if (prefix_.empty())
        return;
    // The reason for a failed read is dropped; info_ just stays empty.
    if (auto info = readPropertyList(resourcesFolder() / kInfoFileName))
        info_ = std::move(*info);
}

fs::path BundleInformation::resourcesFolder() const
{
    return prefix_.empty() ? fs::path() : prefix_ / "share" / "tarvo";
}

std::optional<std::string> BundleInformation::text(std::string_view key) const
{
    if (!info_)
        return std::nullopt;
    const auto found = info_->find(key);
    if (found == info_->end())
        return std::nullopt;
    if (const auto* value = std::get_if<std::string>(&found->second))
        return *value;
    return std::nullopt;
}

std::optional<std::string> BundleInformation::teamIdentifierPrefix() const
{
    // The platform prefers a localised value here; bundles of this system
    // carry no localised information tables, so the dictionary answers.
    return text("TeamIdentifierPrefix");
}

std::optional<std::string> BundleInformation::displayName() const
{
    return text("CFBundleDisplayName");
}

std::optional<std::string> BundleInformation::name() const
{
    return text("CFBundleName");
}

std::optional<std::string> BundleInformation::shortVersion() const
{
    return text("CFBundleShortVersionString");
}

std::optional<std::string> BundleInformation::version() const
{
    return text("CFBundleVersion");
}

} // namespace TarvoSupport
