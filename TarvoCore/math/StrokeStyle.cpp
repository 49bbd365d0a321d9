#include "TarvoCore/math/StrokeStyle.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Foundation::Offset {

namespace Detail {

void sortStops(std::vector<WidthStop>& stops) {
    // NaN positions sort last, as +∞, so the order stays a strict weak one.
    auto const key = [](WidthStop const& s) {
        return std::isnan(s.position) ? std::numeric_limits<double>::infinity() : s.position;
    };
    std::sort(stops.begin(), stops.end(), [&](WidthStop const& a, WidthStop const& b) { return key(a) < key(b); });
}

Path::Point profileAt(std::span<WidthStop const> sorted, std::int32_t interpolation, double t) noexcept {
    if (sorted.empty()) {
        return Path::Point{1.0, 1.0};
    }
    if (sorted.front().position >= t) {
        return sorted.front().width;
    }
    if (t >= sorted.back().position) {
        return sorted.back().width;
    }
    // The first stop from index 1 on at or after t, by bisection over the
    // stops with a number for a position (NaN positions sort last).
    auto const numbered = std::partition_point(sorted.begin(), sorted.end(),
                                               [](WidthStop const& s) { return !std::isnan(s.position); });
    auto const found = std::partition_point(sorted.begin() + 1, numbered < sorted.begin() + 1 ? sorted.begin() + 1 : numbered,
                                            [t](WidthStop const& s) { return !(s.position >= t); });
    if (found >= numbered) {
        return sorted.back().width;
    }
    std::size_t const i = static_cast<std::size_t>(found - sorted.begin());
    double const p0 = sorted[i - 1].position;
    double const p1 = sorted[i].position;
    Path::Point const& w0 = sorted[i - 1].width;
    Path::Point const& w1 = sorted[i].width;
    double g = p1 - p0 > 0.0 ? (t - p0) / (p1 - p0) : 1.0;
    if (interpolation == 1) {
        g = g * g * (3.0 - 2.0 * g);
    }
    return w0 + (w1 - w0) * g;
}

} // namespace Detail

Path::Point WidthProfile::at(double t) const {
    if (stops.empty()) {
        return Path::Point{1.0, 1.0};
    }
    std::vector<WidthStop> sorted = stops;
    Detail::sortStops(sorted);
    return Detail::profileAt(sorted, interpolation, t);
}

} // namespace TarvoCore::Foundation::Offset
