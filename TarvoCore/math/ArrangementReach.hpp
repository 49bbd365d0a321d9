// Whether two points lie within a distance, exactly as the arrangement's
// point merging decides it; the polygon path asks it the same way, so that
// both join the same points.
//
//   Arrangement::Detail::Reach const reach(tolerance);
//   reach.within(a, b);   // as std::hypot(a - b) <= tolerance
//   reach.beyond(a, b);   // as std::hypot(a - b) > tolerance
#pragma once

#include "TarvoCore/math/Subpath.hpp"

#include <cmath>
#include <limits>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

// Whether two points lie within a distance, as `distance(a, b) <= reach`:
// squared distances decide every pair but those within a few units in the
// last place of the reach, which take the square root; a reach whose square
// would leave the normal range always does.
class Reach {
public:
    explicit Reach(double reach) noexcept : reach_(reach) {
        if (reach >= 0x1p-500 && reach <= 0x1p500) {
            double const square = reach * reach;
            below_ = square * (1.0 - 0x1p-40);
            above_ = square * (1.0 + 0x1p-40);
        }
    }
    [[nodiscard]] bool within(Point const& a, Point const& b) const noexcept {
        double const dx = a[0] - b[0];
        double const dy = a[1] - b[1];
        double const square = dx * dx + dy * dy;
        if (square < below_) {
            return true;
        }
        if (square > above_) {
            return false;
        }
        return std::hypot(dx, dy) <= reach_;
    }
    // Whether the points lie farther apart than the reach, as
    // `distance(a, b) > reach`: false where the distance is not a number,
    // as that comparison is.
    [[nodiscard]] bool beyond(Point const& a, Point const& b) const noexcept {
        double const dx = a[0] - b[0];
        double const dy = a[1] - b[1];
        double const square = dx * dx + dy * dy;
        if (square > above_) {
            return true;
        }
        if (square < below_) {
            return false;
        }
        return std::hypot(dx, dy) > reach_;
    }

private:
    double reach_;
    double below_ = -1.0;
    double above_ = std::numeric_limits<double>::infinity();
};

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
