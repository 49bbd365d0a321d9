#pragma once
// Where the pen's pending segment really ends, and what shape it takes, for
// the pen mode and flags of the current step: free segments follow the
// pointer, tangent segments leave the previous segment at multiples of 45°
// of its end direction, extended segments continue the previous curve, and
// arcs are circular arcs tangent to the previous segment.
//
//   PenModeConstraint constraint;
//   constraint.mode = PenMode::Arc;
//   std::array<Data::GeometryPoint, 4> out{end, end, end, end};
//   PenFeedbackResponse r = constraint(previousSpan, pointer, out);  // {11, (0, radius)}
//   constraint.arcPieces                                              // 3k + 1 points for k ≥ 2 pieces
//   Data::GeometryPoint p = constraint(previousSpan, pointer);        // the constrained end point
//
// `points` is the span of the last segment of the subpath that has a
// direction (2 to 4 points of a line, quadratic or cubic); it may be empty.
// Angles are radians from atan2(y, x); two points coincide here when their
// squared distance is below 1/8; angles snap to the nearest multiple of a
// step by the IEEE remainder (an exact half to the even multiple).
//
// Failure contract: nothing throws except for exhausted memory; every
// degenerate case falls back to a simpler rule (arc to tangent or freehand,
// extend to tangent or freehand, tangent to axis snapping or the pointer).

#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"

#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

// The circle of the arc being drawn, kept between steps.
struct PenArcCircle {
    Data::GeometryPoint centre{};
    double radius = 0.0;

    [[nodiscard]] friend bool operator==(const PenArcCircle&, const PenArcCircle&) = default;
};

class PenModeConstraint {
public:
    using Point = Data::GeometryPoint;
    using Points = std::span<const Point>;

    PenMode mode = PenMode::Freehand;
    PenFlags flags{};
    std::optional<PenArcCircle> arcCircle{};
    // The control points of a multi-piece arc made by the last call of the
    // three-argument form; emptied at the start of every such call.
    std::vector<Point> arcPieces{};

    // The constrained end point for the pointer.
    [[nodiscard]] Point operator()(Points points, Point position) const;
    // Fills the new segment: out[0] is its start (the caller's, rewritten in
    // arc mode only), 2 points for a line, 4 for a cubic.
    PenFeedbackResponse operator()(Points points, Point position, std::span<Point> out);

    // The pointer snapped to 45° steps from the span's end direction (and,
    // with `constrain`, to quarters of its arc length).
    [[nodiscard]] Point tangent(Points points, Point position) const;
    // The pointer (axis-snapped with `constrain`) as the segment's end.
    PenFeedbackResponse freehand(Points points, Point position, std::span<Point> out) const;

private:
    [[nodiscard]] PenFeedbackResponse tangentSegment(Points points, Point position, std::span<Point> out) const;
    [[nodiscard]] PenFeedbackResponse extendSegment(Points points, Point position, std::span<Point> out) const;
    [[nodiscard]] PenFeedbackResponse arcSegment(Points points, Point position, std::span<Point> out);
};

namespace Detail {

// The direction nearest to `direction` whose angle lies a multiple of `step`
// from the angle of `reference`, as a unit vector.
[[nodiscard]] Data::GeometryPoint quantiseDirection(Data::GeometryPoint reference, Data::GeometryPoint direction,
                                                    double step) noexcept;

// Splits the arc from `start` to `end` about `centre`, turning by `turn`
// (+1 counter-clockwise, −1 clockwise) through `sweep`, into cubic pieces of
// at most a quarter circle: out[1] and out[2] get the outer controls of the
// whole chain, and `pieces` the chain (start, then two controls and an end
// per piece) when there are two pieces or more, else nothing.
void makeArcPieces(Data::GeometryPoint centre, double radius, Data::GeometryPoint start, Data::GeometryPoint end,
                   double turn, double sweep, std::span<Data::GeometryPoint> out,
                   std::vector<Data::GeometryPoint>& pieces);

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
