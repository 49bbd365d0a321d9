#pragma once
// The core version of the library (major, minor, patch), read once from the
// version the build defines. The HTTP client reports it in its user agent.

#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

namespace TarvoCore {

/// Major, minor and patch numbers of the library. Filled before any code of the
/// library runs (constant initialisation) and only read afterwards, from any thread.
extern const std::array<std::int32_t, 3> TarvoCoreVersion;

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
