/*
 * Computes points, sizes and rectangles by value; the operations return new ones and leave their
 * operands alone. A rectangle may have a negative size, and the edge accessors go through
 * standardized so that minX is the lower edge either way. The alignment methods centre first, snap
 * to the pixel grid of a scale, and then round outwards through integral.
 */
#include "Quenda/Geometry.hpp"

#include "Quenda/FatalError.hpp"

#include <cmath>
#include <limits>

namespace Quenda {

namespace {

// round(k·v)/k with halves away from zero.
double snap(double v, double k) noexcept {
    return std::round(k * v) / k;
}

} // namespace

// Each coordinate is chosen by itself, so the result can be neither input: (1, 5) and (3, 2) give
// (1, 2).
Point Point::minimum(Point a, Point b) noexcept {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}

Point Point::maximum(Point a, Point b) noexcept {
    return {b.x <= a.x ? a.x : b.x, b.y <= a.y ? a.y : b.y};
}

// The result is not clamped, so insets larger than the size make it negative.
Size Size::inset(EdgeInsets const& insets) const noexcept {
    return {(width - insets.left) - insets.right, (height - insets.top) - insets.bottom};
}

Rect Rect::null() noexcept {
    double const inf = std::numeric_limits<double>::infinity();
    return {{inf, inf}, {0, 0}};
}

// One infinite coordinate of either sign is enough, whatever the size.
bool Rect::isNull() const noexcept {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

// The covered area stays the same: x 10 with width -4 becomes x 6 with width 4.
Rect Rect::standardized() const noexcept {
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const noexcept { return standardized().origin.x; }
double Rect::minY() const noexcept { return standardized().origin.y; }
double Rect::width() const noexcept { return std::fabs(size.width); }
double Rect::height() const noexcept { return std::fabs(size.height); }
double Rect::midX() const noexcept { return minX() + 0.5 * width(); }
double Rect::midY() const noexcept { return minY() + 0.5 * height(); }
double Rect::maxX() const noexcept { return minX() + width(); }
double Rect::maxY() const noexcept { return minY() + height(); }

Rect Rect::integral() const noexcept {
    // Infinite edges would subtract to NaN in the size below, so a null rectangle leaves early.
    if (isNull()) {
        return null();
    }
    Rect const s = standardized();
    double const x0 = std::floor(s.origin.x);
    double const y0 = std::floor(s.origin.y);
    // The far edge is rounded and not the width, so the result covers the whole rectangle: x 0.5
    // with width 1 gives 0 to 2.
    double const x1 = std::ceil(s.origin.x + s.size.width);
    double const y1 = std::ceil(s.origin.y + s.size.height);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

Rect Rect::integral(double scale) const noexcept {
    // Written as a negation so that a NaN scale is caught along with zero and negative ones.
    if (!(scale > 0)) {
        return *this;
    }
    return scaled(scale).integral().scaled(1.0 / scale);
}

Rect Rect::pixelAlignedCenteredRect(Size s, double scale) const noexcept {
    // Snapping the origin first keeps a size that is whole in pixels from growing: at scale 2, x
    // 25.25 with width 50 would cover 101 pixels, but from 25.5 it covers exactly 100.
    Rect const r{{snap(midX() - 0.5 * s.width, scale), snap(midY() - 0.5 * s.height, scale)}, s};
    return r.integral(scale);
}

Rect Rect::pixelAlignedHorizontallyCenteredRect(Rect rect, double scale, std::optional<ClosedRange> range) const noexcept {
    double x = snap(midX() - 0.5 * rect.width(), scale);
    if (range) {
        // A reversed or NaN range stops the program; equal bounds are allowed and pin x. The range
        // limits the left edge, not the whole width.
        if (std::isnan(range->lo) || std::isnan(range->hi) || !(range->lo <= range->hi)) {
            fatalError("Range requires lowerBound <= upperBound");
        }
        if (x < range->lo) {
            x = range->lo;
        }
        if (x > range->hi) {
            x = range->hi;
        }
    }
    return Rect{{x, rect.origin.y}, rect.size}.integral();
}

Rect Rect::pixelAlignedVerticallyCenteredRect(Rect rect, double scale) const noexcept {
    double const y = snap(midY() - 0.5 * rect.height(), scale);
    return Rect{{rect.origin.x, y}, rect.size}.integral();
}

Rect Rect::inset(EdgeInsets const& e, bool flipped) const noexcept {
    // In a flipped view the origin is the top left, so the top inset moves it; otherwise the
    // bottom one does. With top 2 and bottom 5, y grows by 2 or by 5, and the height shrinks by 7
    // in both cases.
    return Rect{{origin.x + e.left, origin.y + (flipped ? e.top : e.bottom)},
                {size.width - (e.left + e.right), size.height - (e.top + e.bottom)}}
        .integral();
}

Rect Rect::outset(EdgeInsets const& e, bool flipped) const noexcept {
    return Rect{{origin.x - e.left, origin.y - (flipped ? e.top : e.bottom)},
                {size.width + (e.left + e.right), size.height + (e.top + e.bottom)}}
        .integral();
}

Rect Rect::constrained(Rect const& bounds) const noexcept {
    // Pulls one axis back inside the bounds. With bounds 0 to 100, a span from 90 to 120 ends at
    // 100 and starts at 70; a span of 150 would start below 0, so it starts at `lo` and runs past
    // the far end.
    auto place = [](double lo, double boundsMax, double ownMax, double extent) {
        double const end = boundsMax < ownMax ? boundsMax : ownMax;
        double const candidate = end - extent;
        return candidate <= lo ? lo : candidate;
    };
    return {{place(bounds.origin.x, bounds.maxX(), maxX(), width()),
             place(bounds.origin.y, bounds.maxY(), maxY(), height())},
            size};
}

} // namespace Quenda
