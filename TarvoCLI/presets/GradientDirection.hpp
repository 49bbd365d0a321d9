#pragma once
// Places a gradient in the unit box of a layer, (0, 0) top left to (1, 1)
// bottom right, by writing the transform that maps the generator's own
// unit box: along a line, on a circle, or for any affine transform. The
// target is the JSON of a transform with scale, centerShear, centerRotate
// and translate; members a placement does not name stay as they are, and
// every value written is a plain number.
//
//   auto [x1, y1, x2, y2] = GradientDirection::points(90);    // (0.5, 0) to (0.5, 1)
//   JSONObject transform;
//   GradientDirection::applyLine({0.5, 0}, {0.5, 1}, transform);   // scale (1, 1), angle 90, translate (0, 0)
//   GradientDirection::applyRadial({0.5, 0.5}, 0.25, transform);  // scale 0.5, translate (0.25, 0.25)
//
// Failure contract: nothing throws but std::bad_alloc.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/presets/CenterTransformComponents.hpp"

namespace TarvoCLI::Presets::GradientDirection {

struct Line {
    double startX, startY, endX, endY;
};

// The line through the box's centre at the angle, in degrees: 0 runs left
// to right, 90 top to bottom.
[[nodiscard]] Line points(double angle) noexcept;

// The box's horizontal mid-line runs from start to end.
void applyLine(CenterTransformComponents::Point start, CenterTransformComponents::Point end, JSON::JSONObject& transform);
// The box becomes the square around the circle.
void applyRadial(CenterTransformComponents::Point centre, double radius, JSON::JSONObject& transform);
// The components of the transform; a mirroring transform is flipped first.
void applyAffine(const AffineTransform& affine, JSON::JSONObject& transform);

} // namespace TarvoCLI::Presets::GradientDirection
