/*
 * Picks zoom levels by scanning the factor table, each factor multiplied by the unit, and limits
 * free zooms to the table's two ends. The scans rely on the table being in ascending order: the
 * first match from the front is the closest level above, the first from the back the closest
 * below.
 */
#include "TarvoCore/graphics/canvas/events/ZoomSteps.hpp"

#include <cmath>

namespace TarvoCore::Graphics::Canvas::Events {

namespace {

[[nodiscard]] bool isNearly(double a, double b) noexcept {
    const double d = std::abs(a - b);
    return d < d * 0x1p-50 + 0x1p-52;
}

} // namespace

double zoomStepIn(double zoom, double unit) noexcept {
    for (const double factor : zoomStepFactors) {
        if (factor * unit > zoom) {
            return factor * unit;
        }
    }
    return zoomStepFactors.back() * unit;
}

double zoomStepOut(double zoom, double unit) noexcept {
    for (auto it = zoomStepFactors.rbegin(); it != zoomStepFactors.rend(); ++it) {
        if (*it * unit < zoom) {
            return *it * unit;
        }
    }
    return zoomStepFactors.front() * unit;
}

double zoomStepNearest(double zoom, double unit) noexcept {
    // The ends of the table are the starting values, so a zoom outside the range, or NaN, still
    // has both candidates.
    double lower = zoomStepFactors.front() * unit;
    double upper = zoomStepFactors.back() * unit;
    bool lowerFound = false;
    for (auto it = zoomStepFactors.rbegin(); it != zoomStepFactors.rend() && !lowerFound; ++it) {
        const double step = *it * unit;
        if (step < zoom || isNearly(step, zoom)) {
            lower = step;
            lowerFound = true;
        }
    }
    bool upperFound = false;
    for (auto it = zoomStepFactors.begin(); it != zoomStepFactors.end() && !upperFound; ++it) {
        const double step = *it * unit;
        if (step > zoom || isNearly(step, zoom)) {
            upper = step;
            upperFound = true;
        }
    }
    const double v = std::log2(zoom);
    // The strict comparison gives ties to the upper level; NaN also fails it and so takes the
    // upper.
    return std::abs(std::log2(lower) - v) < std::abs(std::log2(upper) - v) ? lower : upper;
}

double clampZoom(double zoom, double unit) noexcept {
    const double low = zoomStepFactors.front() * unit;
    const double high = zoomStepFactors.back() * unit;
    // NaN fails both comparisons and is returned unchanged.
    if (zoom < low) {
        return low;
    }
    return zoom > high ? high : zoom;
}

} // namespace TarvoCore::Graphics::Canvas::Events
