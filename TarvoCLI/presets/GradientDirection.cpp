/*
 * Expresses gradient geometry as the scale, rotation, shear and translation members of a JSON
 * transform. The apply functions work out their numbers for a unit box placed by its centre and
 * store them through setMember, which changes the given object in place. Members that a function
 * does not set keep their earlier values.
 */
#include "TarvoCLI/presets/GradientDirection.hpp"

#include <cmath>
#include <numbers>

namespace TarvoCLI::Presets::GradientDirection {

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;

void setMember(JSON::JSONObject& transform, const char* group, const char* member, double value)
{
    JSON::JSONValue& holder = transform[group];
    // A group that is not an object is replaced by an empty one; an existing object keeps its
    // other members.
    if (holder.objectValue() == nullptr) holder = JSON::JSONValue(JSON::JSONObject());
    (*holder.objectValue())[member] = JSON::JSONValue(value);
}

} // namespace

Line points(double angle) noexcept
{
    const double theta = angle * radiansPerDegree;
    const double halfCos = std::cos(theta) / 2;
    const double halfSin = std::sin(theta) / 2;
    // A line of length 1 through the centre of the unit box: 0 degrees runs from (0, 0.5) to (1,
    // 0.5), 90 degrees from (0.5, 0) to (0.5, 1).
    return {0.5 - halfCos, 0.5 - halfSin, 0.5 + halfCos, 0.5 + halfSin};
}

void applyLine(CenterTransformComponents::Point start, CenterTransformComponents::Point end, JSON::JSONObject& transform)
{
    const double length = std::hypot(end.x - start.x, end.y - start.y);
    const double angle = std::atan2(end.y - start.y, end.x - start.x) / radiansPerDegree;
    setMember(transform, "scale", "x", length);
    setMember(transform, "scale", "y", 1);
    setMember(transform, "centerRotate", "angle", angle);
    // The box's centre ends at half the scale plus translate, so half the scale is taken off the
    // midpoint. From (0, 0) to (0, 1), the length is 1, the angle 90 and the translation (-0.5,
    // 0).
    setMember(transform, "translate", "x", (start.x + end.x) / 2 - length / 2);
    setMember(transform, "translate", "y", (start.y + end.y) / 2 - 0.5);
}

void applyRadial(CenterTransformComponents::Point centre, double radius, JSON::JSONObject& transform)
{
    setMember(transform, "scale", "x", 2 * radius);
    setMember(transform, "scale", "y", 2 * radius);
    setMember(transform, "translate", "x", centre.x - radius);
    setMember(transform, "translate", "y", centre.y - radius);
}

void applyAffine(const AffineTransform& affine, JSON::JSONObject& transform)
{
    AffineTransform t = affine;
    // A negative determinant means a mirrored transform, which would decompose to a negative scale
    // height. Flipping the unit box first (y becomes 1 - y) covers the same area with a positive
    // height.
    if (t.b * t.c > t.a * t.d) t = AffineTransform{1, 0, 0, -1, 0, 1}.then(t);
    const CenterTransformComponents parts(t);
    setMember(transform, "scale", "x", parts.scale.width);
    setMember(transform, "scale", "y", parts.scale.height);
    setMember(transform, "centerShear", "xy", parts.shear);
    setMember(transform, "centerShear", "yx", 0);
    setMember(transform, "centerRotate", "angle", parts.rotation);
    setMember(transform, "translate", "x", parts.translate.x);
    setMember(transform, "translate", "y", parts.translate.y);
}

} // namespace TarvoCLI::Presets::GradientDirection
