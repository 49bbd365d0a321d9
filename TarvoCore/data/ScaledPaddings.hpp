#pragma once

// Paddings of an export or a clipping in output pixels: each inset times the
// output scale, rounded half up and limited to -1,000,000 .. 1,000,000, so no
// expression's value can overflow the integer boxes built from them; a product
// that is not finite (NaN, infinite inset or scale) gives 0. The four insets
// are scaled one by one, so their order is the caller's.

#include <array>
#include <cstdint>

namespace TarvoCore::Data {

[[nodiscard]] std::array<std::int32_t, 4> scalePaddings(const std::array<double, 4>& insets, double scale) noexcept;

} // namespace TarvoCore::Data
