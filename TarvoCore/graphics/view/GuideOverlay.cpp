/*
 * Cuts lines and box outlines down to the part inside a set of half-planes, working in the
 * parameter t of point + t · direction. The box routine runs each edge through the line clipper,
 * then limits the result to 0..1, since the clipper treats its input as endless in both
 * directions. Without planes the range stays infinite, so whole edges come out.
 */
#include "TarvoCore/graphics/view/GuideOverlay.hpp"

namespace TarvoCore::Graphics::View::Detail {

namespace {

// |a| < 8.881784197001252e-16·|a| + 2.220446049250313e-16.
[[nodiscard]] bool isParallel(double a) noexcept {
    return std::abs(a) < 8.881784197001252e-16 * std::abs(a) + 2.220446049250313e-16;
}

} // namespace

std::optional<ParameterRange> clipLineToPlanes(const Vector2& point, const Vector2& direction,
                                               GuidePlanes planes) noexcept {
    ParameterRange range;
    for (const Document::GuideHalfPlane& plane : planes) {
        const double t = plane.normal[0] * direction[0] + plane.normal[1] * direction[1];
        const double s = plane.normal[0] * (point[0] - plane.point[0]) + plane.normal[1] * (point[1] - plane.point[1]);
        if (isParallel(t)) {
            // Along the boundary: wholly outside or not restricted. A side
            // that is not a number is outside.
            if (!(s >= 0.0)) {
                return std::nullopt;
            }
            continue;
        }
        // The signed distance along the line is s + u · t, zero at the boundary. From (0, 0) along
        // (10, 0), a plane at (4, 0) with normal (1, 0) has t = 10, s = -4, so u = 0.4 raises
        // `low`.
        const double u = -s / t;
        if (t > 0.0) {
            range.low = std::max(range.low, u);
        } else {
            range.high = std::min(range.high, u);
        }
        // Planes only ever narrow the range, so an empty one is final; equal ends survive as a
        // single point.
        if (!(range.low <= range.high)) {
            return std::nullopt;
        }
    }
    return range;
}

void addClippedQuad(const Matrix4& box, GuidePlanes planes, float width, const Shader::Float4& color,
                    GuideArguments& arguments) {
    for (std::uint64_t i = 0; i < 4; ++i) {
        const auto c0 = Foundation::Math::Matrix::cornerOBB(box, i);
        // The wrap to corner 0 closes the outline; consecutive indices must be neighbouring
        // corners.
        const auto c1 = Foundation::Math::Matrix::cornerOBB(box, (i + 1) % 4);
        const Vector2 p0{{c0[0], c0[1]}};
        const Vector2 d{{c1[0] - c0[0], c1[1] - c0[1]}};
        const std::optional<ParameterRange> range = clipLineToPlanes(p0, d, planes);
        if (!range) {
            continue;
        }
        // With the range 0.4 to infinity this keeps 0.4..1, drawn from x = 4 to x = 10.
        const double t0 = std::max(range->low, 0.0);
        const double t1 = std::min(range->high, 1.0);
        if (!(t0 <= t1)) {
            continue;
        }
        arguments.segments.push_back(makeSegment(Vector2{{p0[0] + t0 * d[0], p0[1] + t0 * d[1]}},
                                                 Vector2{{p0[0] + t1 * d[0], p0[1] + t1 * d[1]}}, Matrix4::identity(),
                                                 color, width));
    }
}

} // namespace TarvoCore::Graphics::View::Detail
