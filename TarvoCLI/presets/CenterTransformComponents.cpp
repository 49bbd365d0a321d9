/*
 * Builds an affine matrix from centre-based components and recovers components from a matrix. Both
 * directions share one order of steps (scale, shear, vertical shear, rotation), and the
 * decomposing constructor calls transform() to find its translation, so a change to that order
 * must be made in both.
 */
#include "TarvoCLI/presets/CenterTransformComponents.hpp"

#include <cmath>
#include <numbers>

namespace TarvoCLI::Presets {

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;

struct Vector {
    double x, y;
};

} // namespace

// The matrix product with the other transform on the left: this one's columns and offset go
// through the other's linear part, and the other's offset is added last.
AffineTransform AffineTransform::then(const AffineTransform& o) const noexcept
{
    return {o.a * a + o.c * b,       o.b * a + o.d * b,       o.a * c + o.c * d,
            o.b * c + o.d * d,       o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

AffineTransform CenterTransformComponents::transform() const noexcept
{
    const double w = scale.width;
    const double h = scale.height;
    const double shearTangent = std::tan(shear * radiansPerDegree);
    const double verticalTangent = std::tan(verticalShear * radiansPerDegree);
    const double cosine = std::cos(rotation * radiansPerDegree);
    const double sine = std::sin(rotation * radiansPerDegree);
    // Scale, horizontal shear, vertical shear, rotation, in this order.
    const auto linear = [&](double x, double y) {
        const double sx = w * x;
        const double sy = h * y;
        const double hx = sx + shearTangent * sy;
        const double vy = sy + verticalTangent * hx;
        return Vector{cosine * hx - sine * vy, sine * hx + cosine * vy};
    };
    const Vector column1 = linear(1, 0);
    const Vector column2 = linear(0, 1);
    const Vector centre = linear(0.5, 0.5);
    // The offset puts the image of (0.5, 0.5) at half the scale plus translate. For scale 2 by 1
    // turned 90 degrees, the linear part takes the centre to (-0.5, 1), so the offset is (1.5,
    // -0.5) and the centre lands at (1, 0.5).
    return {column1.x, column1.y, column2.x, column2.y, w / 2 + translate.x - centre.x, h / 2 + translate.y - centre.y};
}

CenterTransformComponents::CenterTransformComponents(const AffineTransform& t) noexcept
{
    const double theta = std::atan2(t.b, t.a);
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    scale.width = std::hypot(t.a, t.b);
    // Turning the second column back by theta leaves (tangent of shear × height, height). The
    // height comes out negative for a mirrored transform.
    scale.height = cosine * t.d - sine * t.c;
    const double shearRadians = scale.height == 0 ? 0.0 : std::atan((cosine * t.c + sine * t.d) / scale.height);
    verticalShear = 0;
    rotation = theta / radiansPerDegree;
    shear = shearRadians / radiansPerDegree;
    // transform() reads these fields, so translate must be zero and the others final before the
    // call; the difference in offsets is then the translation.
    translate = {0, 0};
    const AffineTransform placed = transform();
    translate = {t.tx - placed.tx, t.ty - placed.ty};
}

} // namespace TarvoCLI::Presets
