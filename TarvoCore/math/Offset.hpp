// The vocabulary shared by contour offsetting, stroking and region offsets:
// corner joins, the common options, the width function and the end direction
// of a curve.
//
//   namespace Offset = TarvoCore::Foundation::Offset;
//   Offset::Options options;                     // tolerance 0 (automatic), tag 1
//   Offset::WidthFunction width = [](double s) { return 2.0 + 0.1 * s; };
//   Path::Point e = Offset::Detail::endDirection(curve); // unit vector into the end
//
// Sides: a curve with unit tangent T has its positive side in the direction
// (T.y, −T.x); an offset by a positive distance moves points that way.
// Curves made by offsets, strokes, caps and joins carry no source.
#pragma once

#include "TarvoCore/math/Contour.hpp"

#include <cstdint>
#include <functional>

namespace TarvoCore::Foundation::Offset {

// How two offset pieces meet at an outer corner.
enum class Join : std::int32_t {
    Miter = 0, // the extended pieces meet in a point within the miter limit, else Bevel
    Round = 1, // an arc around the corner
    Bevel = 2, // a straight line between the two offset ends; any other value behaves the same
};

// Settings shared by stroking and region offsets.
struct Options {
    // A value greater than 0 is the geometric tolerance; otherwise it is
    // derived from the input (2^-14 times the largest of 1e-300, the width or
    // distance and the input's extent).
    double tolerance = 0.0;
    // Passed unchanged as the tag of every boolean operation performed.
    std::int32_t tag = 1;
};

// The offset distance as a function of arc length along a contour.
using WidthFunction = std::function<double(double)>;

namespace Detail {

// The unit direction in which a curve arrives at its end point: from the last
// control point before the end that lies farther than 1e-12 × the larger side
// of the control box; (0, 0) when there is none.
[[nodiscard]] Path::Point endDirection(Path::Curve const& curve) noexcept;

// The curve as an edge without a source (origin input 0xFFFFFFFF, range (0, 1)).
[[nodiscard]] inline Path::Edge sourceless(Path::Curve const& curve) noexcept {
    return Path::Edge{curve, Path::Origin{}, Path::Point{0.0, 1.0}};
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
