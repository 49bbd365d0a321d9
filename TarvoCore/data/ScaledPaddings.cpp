/*
 * Turns four insets into whole output pixels; the zero-filled result supplies the value wherever a
 * product is skipped as not finite.
 */
#include "TarvoCore/data/ScaledPaddings.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Data {

std::array<std::int32_t, 4> scalePaddings(const std::array<double, 4>& insets, double scale) noexcept {
    constexpr double kLimit = 1'000'000.0;
    std::array<std::int32_t, 4> result{};
    for (std::size_t i = 0; i < insets.size(); ++i) {
        const double product = insets[i] * scale;
        if (std::isfinite(product)) {
            // The clamp must precede the cast, because converting an out-of-range double to an
            // integer is undefined. A product of -2.5 gives -2.
            result[i] = static_cast<std::int32_t>(std::clamp(std::floor(product + 0.5), -kLimit, kLimit));
        }
    }
    return result;
}

} // namespace TarvoCore::Data
