#pragma once
// The core version of the library (major, minor, patch), read once from the
// version the build defines. The HTTP client reports it in its user agent.

#include <array>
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
    std::array<std::int32_t, 3> result{0, 0, 0};
    std::size_t position = 0;
    for (std::size_t index = 0; index < result.size() && position <= text.size(); ++index) {
        const std::size_t end = text.find('.', position);
        const std::string_view piece =
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        bool negative = false;
        std::size_t digit = 0;
        if (!piece.empty() && piece.front() == '-') {
            negative = true;
            digit = 1;
        }
        std::int64_t value = 0;
        bool valid = digit < piece.size() && piece[digit] >= '0' && piece[digit] <= '9';
        for (; valid && digit < piece.size() && piece[digit] >= '0' && piece[digit] <= '9'; ++digit) {
            value = value * 10 + (piece[digit] - '0');
            if (value > (std::int64_t{1} << 31)) {
                valid = false;
            }
        }
        if (valid) {
            value = negative ? -value : value;
            if (value >= INT32_MIN && value <= INT32_MAX) {
                result[index] = static_cast<std::int32_t>(value);
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        position = end + 1;
    }
    return result;
}

} // namespace Foundation::Version
} // namespace TarvoCore
