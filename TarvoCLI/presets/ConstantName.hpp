#pragma once
// The rules for the names of document constants, which equations use as
// variables: the pattern a name matches, the names the expression engine
// already gives a meaning, a maker that turns free text into a valid name,
// and a comparison without regard to case.
//
//   ConstantName::isValid("padding.left");                 // true; "2col", "a..b", "a." are not
//   ConstantName::reservedName("PI");                      // "pi"
//   ConstantName::make(std::vector<std::string>{"drop shadow"});   // "dropShadow"
//   ConstantName::make("panel. inner size");               // "panel.innerSize"
//   ConstantName::equalIgnoringCase("gap", "GAP");         // true
//
// Failure contract: nothing throws but std::bad_alloc.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::Presets::ConstantName {

// The 108 reserved names, lower case, in their fixed order.
[[nodiscard]] std::span<const std::string_view> reservedNames() noexcept;

// Dot-separated segments of ASCII letters, digits and "_", the first
// starting with a letter, none empty.
[[nodiscard]] bool isValid(std::string_view name);
// The lower-cased name when it is reserved, else none.
[[nodiscard]] std::optional<std::string> reservedName(std::string_view name);
// A valid, unreserved name made from the texts, one dot-separated segment each.
[[nodiscard]] std::string make(const std::vector<std::string>& words);
// The same, with the texts split at every ".".
[[nodiscard]] std::string make(std::string_view path);
[[nodiscard]] bool equalIgnoringCase(std::string_view a, std::string_view b);

} // namespace TarvoCLI::Presets::ConstantName
