// The description of a painted stroke: width, caps, joins, dash pattern and
// width profile.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   Offset::StrokeStyle style;
//   style.width = 4.0;
//   style.cap = Offset::Cap::Round;
//   style.join = Offset::Join::Round;
//   style.dashes = {10.0, 5.0};                       // dash, gap, dash, gap, ...
//   style.profile.stops = {{0.0, {1.0, 1.0}}, {1.0, {0.0, 0.0}}}; // taper to the end
//   Path::Point m = style.profile.at(0.5);            // (0.5, 0.5)
//
// Profile multipliers: x scales half the width on the positive side
// (T.y, −T.x) of the path, y on the negative side.
#pragma once

#include "TarvoCore/math/Offset.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Offset {

// How the open ends of a stroke are closed; the reach beyond the end is the
// mean of the offset distances on the two sides.
enum class Cap : std::int32_t {
    Butt = 0,     // straight across the end; values above 3 behave the same
    Round = 1,    // two quarter-arc cubics through a tip at the reach
    Square = 2,   // a rectangle extended by the reach
    Triangle = 3, // a point at the reach
};

// One stop of a width profile.
struct WidthStop {
    // Fraction (0 to 1) of the length of the source contour.
    double position = 0.0;
    // Multipliers of half the width: x on the positive side, y on the negative.
    Path::Point width{1.0, 1.0};
};

struct WidthProfile {
    // In any order.
    std::vector<WidthStop> stops;
    // 1 smooth (smoothstep); every other value linear.
    std::int32_t interpolation = 0;

    // The multipliers at profile position t: (1, 1) without stops; the first
    // or last stop's outside their range; interpolated between neighbours.
    [[nodiscard]] Path::Point at(double t) const;
};

struct StrokeStyle {
    // The full stroke width; not greater than 0 strokes nothing.
    double width = 1.0;
    Cap cap = Cap::Butt;
    Join join = Join::Miter;
    // Largest distance from the corner to the miter point, in multiples of
    // the offset distance at that corner.
    double miterLimit = 10.0;
    // Dash, gap, dash, gap, ... in path units; an odd list repeats twice.
    std::vector<double> dashes;
    // The phase of the pattern.
    double dashOffset = 0.0;
    // 0 runs the pattern from each contour's start; any other value aligns it
    // to corners.
    std::int32_t dashAlignment = 0;
    // Degrees; the turn above which a vertex counts as a corner for aligned dashes.
    double cornerAngle = 30.0;
    WidthProfile profile;
};

namespace Detail {

// Sorts stops by position ascending (NaN positions last).
void sortStops(std::vector<WidthStop>& stops);
// WidthProfile::at on stops already sorted by sortStops.
[[nodiscard]] Path::Point profileAt(std::span<WidthStop const> sorted, std::int32_t interpolation, double t) noexcept;

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
