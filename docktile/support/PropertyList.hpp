#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace TarvoSupport {

// An array, an object or an integer outside the signed 64-bit range, kept as
// its JSON text so that rewriting a file keeps it unchanged.
struct JSONText {
    std::string text;
    friend bool operator==(const JSONText&, const JSONText&) = default;
};

// One value of a property list: what a JSON value of a settings or bundle
// information file holds.
using PropertyValue = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, JSONText>;

// A property list: the members of one JSON object.
using PropertyList = std::map<std::string, PropertyValue, std::less<>>;

// The largest property-list file read: bigger files are refused unread.
inline constexpr std::uintmax_t kMaxPropertyListFileBytes = 4U << 20;

// The members of the JSON object in the text. Fails when the text is no
// JSON or holds no object at its top.
[[nodiscard]] std::expected<PropertyList, std::string> parsePropertyList(std::string_view text);

// The list as the text of a JSON object (two-space indents, a final line
// break). Fails for a number that is not finite, a text that is no UTF-8 or a
// JSONText that is no JSON.
[[nodiscard]] std::expected<std::string, std::string> propertyListText(const PropertyList& list);

// The members of the JSON object in the file. Fails, naming the file, when it
// cannot be read, is larger than kMaxPropertyListFileBytes, is no JSON or
// holds no object at its top.
[[nodiscard]] std::expected<PropertyList, std::string> readPropertyList(const std::filesystem::path& file);

// The path in double quotes, as messages name files.
[[nodiscard]] std::string quoted(const std::filesystem::path& file);

// Writes the list as a JSON object into the file atomically (a temporary file
// beside it, renamed over it), making its folder when needed; a file that is
// a symbolic link is written where the link points. A failure names the file
// and leaves what was there.
[[nodiscard]] std::expected<void, std::string> writePropertyList(const std::filesystem::path& file,
                                                                 const PropertyList& list);

} // namespace TarvoSupport
