/*
 * Wraps angles into a single turn around zero and converts degrees to radians.
 */
#include "Quenda/DegreeUtil.hpp"

#include <cmath>
#include <numbers>

namespace Quenda::DegreeUtil {

double normalizedDegrees(double degrees) noexcept {
    // fmod keeps the sign, so r lies strictly between −360 and 360 and one correction is enough:
    // −190 becomes 170.
    double const r = std::fmod(degrees, 360.0);
    if (r > 180) {
        return r - 360;
    }
    if (r <= -180) {
        return r + 360;
    }
    return r;
}

double radians(double degrees) noexcept {
    return degrees * std::numbers::pi / 180;
}

} // namespace Quenda::DegreeUtil
