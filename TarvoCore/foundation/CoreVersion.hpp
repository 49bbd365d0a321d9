#pragma once
// The core version of the library, read once from the version the build
// defines: major, minor and patch numbers and the build text.
//
//   TarvoCore::TarvoCoreVersion.numbers()   // {1, 0, 1}: documents, the file reader, the user agent
//   TarvoCore::TarvoCoreVersion.build       // "1.0.1 (v1.0-12-g0123abc)" or "1.0.1"

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

namespace TarvoCore {

/// The version record of the library.
struct TarvoCoreSemanticVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
    /// The build text (UTF-8): the version, plus `git describe` of the sources
    /// when they were a git checkout. Static storage.
    std::string_view build{};

    /// The core version of the whole system: major, minor, patch.
    [[nodiscard]] constexpr std::array<int, 3> numbers() const noexcept { return {major, minor, patch}; }
};

/// The one process-wide version record. Filled before any code of the library
/// runs (constant initialisation) and only read afterwards, from any thread.
extern const TarvoCoreSemanticVersion TarvoCoreVersion;

namespace Foundation::Version {

/// Reads a dotted version text such as "1.0.1": the text is split at "." and each
/// of the first three pieces is read as a decimal integer (an optional leading
/// minus sign, then digits; reading stops at the first other character). Missing
/// pieces, pieces that are not numbers and numbers outside the 32-bit range give 0.
/// Never fails.
[[nodiscard]] constexpr std::array<std::int32_t, 3> parseVersionText(std::string_view text) noexcept
{
    // Plain index loops: this runs during constant initialisation, also in
    // sanitised builds where library searches are not constant expressions.
    std::array<std::int32_t, 3> result{0, 0, 0};
    std::size_t at = 0;
    for (std::size_t index = 0; index < result.size(); ++index) {
        bool negative = false;
        if (at < text.size() && text[at] == '-') {
            negative = true;
            ++at;
        }
        std::int64_t value = 0;
        bool digits = false;
        bool inRange = true;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            digits = true;
            if (inRange) {
                value = value * 10 + (text[at] - '0');
                inRange = value <= (std::int64_t{1} << 31);
            }
        }
        if (digits && inRange) {
            value = negative ? -value : value;
            if (value >= INT32_MIN && value <= INT32_MAX) {
                result[index] = static_cast<std::int32_t>(value);
            }
        }
        // Skip the rest of this piece and its dot.
        while (at < text.size() && text[at] != '.') {
            ++at;
        }
        if (at >= text.size()) {
            break;
        }
        ++at;
    }
    return result;
}

} // namespace Foundation::Version
} // namespace TarvoCore
