#pragma once

#include "docktile/support/PropertyList.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoSupport {

// A bundle's information dictionary: the JSON object "Info.json" in its
// resources folder ("<prefix>/share/tarvo"), read once when made.
class BundleInformation {
public:
    static constexpr std::string_view kInfoFileName = "Info.json";

    // The bundle of the running program: the prefix above its "bin" folder.
    [[nodiscard]] static const BundleInformation& main();

    // The bundle installed under the prefix. No readable "Info.json" there
    // (missing, damaged, or no object) gives no information dictionary.
    explicit BundleInformation(std::filesystem::path prefix);

    [[nodiscard]] const std::filesystem::path& prefix() const { return prefix_; }
    [[nodiscard]] std::filesystem::path resourcesFolder() const;
    [[nodiscard]] const std::optional<PropertyList>& infoDictionary() const { return info_; }

    // Each gives the value of its key when it is a text, else none; none
    // falls back to another key.
    [[nodiscard]] std::optional<std::string> teamIdentifierPrefix() const; // "TeamIdentifierPrefix"
    [[nodiscard]] std::optional<std::string> displayName() const;          // "CFBundleDisplayName"
    [[nodiscard]] std::optional<std::string> name() const;                 // "CFBundleName"
    [[nodiscard]] std::optional<std::string> shortVersion() const;         // "CFBundleShortVersionString"
    [[nodiscard]] std::optional<std::string> version() const;              // "CFBundleVersion"

    // The text under the key, or none.
    [[nodiscard]] std::optional<std::string> text(std::string_view key) const;

private:
    std::filesystem::path prefix_;
    std::optional<PropertyList> info_;
};

} // namespace TarvoSupport
