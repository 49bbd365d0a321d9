#pragma once

// Angle arithmetic in degrees.

namespace Quenda::DegreeUtil {

// The same angle in (−180, 180]: 540 → 180, 181 → −179, −180 → 180.
[[nodiscard]] double normalizedDegrees(double degrees) noexcept;
// degrees × π / 180, π as 3.141592653589793.
[[nodiscard]] double radians(double degrees) noexcept;

} // namespace Quenda::DegreeUtil
