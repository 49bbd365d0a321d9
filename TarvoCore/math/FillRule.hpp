// How a winding number around a face is read as inside or outside.
//
//   Path::insideUnder(Path::FillRule::EvenOdd, 2)    // false: 2 is even
//   Path::insideUnder(Path::FillRule::NonZero, -1)   // true
//   Path::insideUnder(Path::FillRule::Positive, -1)  // false
//
// The rule is stored as a 32-bit integer; any value other than the three
// named ones makes nothing inside.
#pragma once

#include <cstdint>

namespace TarvoCore::Foundation::Path {

enum class FillRule : std::int32_t {
    EvenOdd = 0,  // inside when the winding number is odd
    NonZero = 1,  // inside when it is not 0
    Positive = 2, // inside when it is greater than 0
};

[[nodiscard]] constexpr bool insideUnder(FillRule rule, std::int32_t winding) noexcept {
    switch (rule) {
    case FillRule::EvenOdd:
        return (winding & 1) != 0;
    case FillRule::NonZero:
        return winding != 0;
    case FillRule::Positive:
        return winding > 0;
    }
    return false;
}

} // namespace TarvoCore::Foundation::Path
