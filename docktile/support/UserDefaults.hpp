#pragma once

#include "docktile/support/PropertyList.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace TarvoSupport {

// The user's settings: a JSON object in a file, over an in-memory registration
// domain of defaults. The file is read on every lookup, so what another
// process wrote is seen at once. Safe to use from any thread.
class UserDefaults {
public:
    // The user's own settings: "$XDG_CONFIG_HOME/tarvo/defaults.json", or
    // "~/.config/tarvo/defaults.json" when that variable names no absolute
    // folder. The folder is looked up again on every access.
    [[nodiscard]] static UserDefaults& standard();

    // Settings stored in the given file.
    explicit UserDefaults(std::filesystem::path file);

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The file the settings are stored in now.
    [[nodiscard]] std::filesystem::path file() const;

    // Adds the values to the registration domain, replacing registered values
    // of the same keys. Registered values are never written to the file.
    void registerDefaults(const PropertyList& defaults);

    // The stored value of the key, else its registered value, else none. A
    // file that is missing or cannot be read as a JSON object reads as empty.
    [[nodiscard]] std::optional<PropertyValue> object(std::string_view key) const;

    // Stores the value under the key, keeping every other member of the file.
    // Fails, naming the file, when the file exists but is no JSON object (its
    // content is kept) or cannot be written.
    [[nodiscard]] std::expected<void, std::string> set(std::string_view key, const PropertyValue& value);

    // Removes the stored value of the key, so the registered one answers again.
    [[nodiscard]] std::expected<void, std::string> remove(std::string_view key);

private:
    UserDefaults() = default;

    [[nodiscard]] std::expected<PropertyList, std::string> storedForWriting(const std::filesystem::path& file) const;
    // Reads the stored settings, lets the change edit them and writes them
    // back when it answers true.
    [[nodiscard]] std::expected<void, std::string> update(const std::function<bool(PropertyList&)>& change);

    std::optional<std::filesystem::path> file_; // none: the standard location
    mutable std::mutex mutex_;
    PropertyList registered_;
};

// The standard location of the settings file, as described for standard().
[[nodiscard]] std::filesystem::path standardUserDefaultsFile();

} // namespace TarvoSupport
