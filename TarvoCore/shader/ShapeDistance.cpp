/*
 * Works out signed distances in pixels, negative inside, from a position to the edge of a
 * rectangle, superellipse or polygram, and reshapes stroke distances at joins and caps. The shape
 * functions first take the matrix's gradients, then map the position into shape space and divide
 * by those gradients to come back to pixels. They answer false when the gradients or the result
 * are unusable, and the distance then must not be relied on. Rounded corners and superellipses
 * share one iterative curve solver. The join and cap functions take a distance already measured
 * and change it only near the given point.
 */
#include "TarvoCore/shader/ShapeDistance.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TarvoCore::Shader::Distance {

namespace {

[[nodiscard]] bool finite(float v) noexcept { return std::isfinite(v); }

// Takes p with z = 0 and w = 1 and drops the result's w, so the matrix must be affine in x and y.
[[nodiscard]] Float2 apply(const Float4x4& m, Float2 p) noexcept {
    return {p.x * m.columns[0].x + p.y * m.columns[1].x + m.columns[3].x,
            p.x * m.columns[0].y + p.y * m.columns[1].y + m.columns[3].y};
}

// Unit coordinates per pixel across each pair of edges: the lengths of the
// gradients of the two unit coordinates.
struct Gradients {
    float x = 0.0f;
    float y = 0.0f;
    // A zero gradient would be divided by later; NaN fails the comparisons too.
    [[nodiscard]] bool usable() const noexcept { return x > 0.0f && y > 0.0f && finite(x) && finite(y); }
};

// For example, a column 0 x of 0.02 with no shear means 0.5 units is 25 pixels.
[[nodiscard]] Gradients gradientsOf(const Float4x4& m) noexcept {
    return {std::hypot(m.columns[0].x, m.columns[1].x), std::hypot(m.columns[0].y, m.columns[1].y)};
}

[[nodiscard]] float cross(Float2 a, Float2 b) noexcept { return a.x * b.y - a.y * b.x; }
[[nodiscard]] float dot(Float2 a, Float2 b) noexcept { return a.x * b.x + a.y * b.y; }

// The gauge of the superellipse (1 on the curve, growing linearly along rays).
[[nodiscard]] float gauge(float x, float y, float a, float b, float n) noexcept {
    // x and y must not be negative, as a negative base breaks the powers; quarterCurve clamps
    // them.
    const float u = x / a;
    const float v = y / b;
    if (n == 2.0f)
        return std::hypot(u, v);
    const float m = std::max(u, v);
    // At the centre the divisions by m below would be 0 / 0.
    if (!(m > 0.0f))
        return 0.0f;
    // Scaled by the larger term so the powers neither overflow nor vanish.
    return m * std::pow(std::pow(u / m, n) + std::pow(v / m, n), 1.0f / n);
}

} // namespace

// Signed distance to the curve with half axes a and b in the first quadrant. Both half axes and n
// must be positive. Except for circles the result is approached step by step.
float quarterCurve(float x, float y, float a, float b, float n) noexcept {
    x = std::max(x, 0.0f);
    y = std::max(y, 0.0f);
    if (n == 2.0f && a == b)
        return std::hypot(x, y) - a;
    // Above 1 the position is outside. This value gives both the starting point and the final
    // sign.
    const float g0 = gauge(x, y, a, b, n);
    // The centre has no ray to follow, so the shorter half axis is taken.
    if (!(g0 > 0.0f))
        return -std::min(a, b);
    // From the ray's point on the curve, a few steps towards the point whose
    // normal passes through the position.
    float qx = x / g0;
    float qy = y / g0;
    for (int i = 0; i < 6; ++i) {
        const float h = 1e-3f * std::max(a, b);
        // The lower sample stops at 0 to stay in the quadrant, and the divisor uses the step
        // really taken: h rather than 2h when qx is 0.
        const float gx = (gauge(qx + h, qy, a, b, n) - gauge(std::max(qx - h, 0.0f), qy, a, b, n)) /
                         (qx + h - std::max(qx - h, 0.0f));
        const float gy = (gauge(qx, qy + h, a, b, n) - gauge(qx, std::max(qy - h, 0.0f), a, b, n)) /
                         (qy + h - std::max(qy - h, 0.0f));
        const float length = std::hypot(gx, gy);
        if (!(length > 0.0f) || !finite(length))
            break;
        // The position's foot on the tangent there, taken back onto the curve.
        const float tx = -gy / length;
        const float ty = gx / length;
        const float s = (x - qx) * tx + (y - qy) * ty;
        float px = std::max(qx + s * tx, 0.0f);
        float py = std::max(qy + s * ty, 0.0f);
        const float g = gauge(px, py, a, b, n);
        if (!(g > 0.0f))
            break;
        px /= g;
        py /= g;
        // Compared before q is overwritten; with a larger half axis of 100 pixels, a move under
        // 0.01 pixels ends the loop.
        const bool settled = std::abs(px - qx) + std::abs(py - qy) < 1e-4f * std::max(a, b);
        qx = px;
        qy = py;
        if (settled)
            break;
    }
    const float d = std::hypot(x - qx, y - qy);
    return g0 > 1.0f ? d : -d;
}

// A null record means a plain box. Unusable gradients leave distance untouched, while a result
// that is not finite is still written before false is returned.
bool rectangle(const Float4x4& unitMatrix, const Float4& box, const RectangleShape* record, Float2 position,
               float& distance) noexcept {
    const Gradients g = gradientsOf(unitMatrix);
    if (!g.usable())
        return false;
    const Float2 u = apply(unitMatrix, position);
    const float dx = std::max(box.x - u.x, u.x - box.z) / g.x;
    const float dy = std::max(box.y - u.y, u.y - box.w) / g.y;
    // Inside, the nearer edge counts; outside, only positive parts do: 3 and 4 give 5, but 3 and
    // -10 give 3.
    float d = dx <= 0.0f && dy <= 0.0f ? std::max(dx, dy) : std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    if (record != nullptr) {
        // The corner of the quadrant, in the order of the records: bottom-right,
        // bottom-left, top-left, top-right.
        constexpr float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
        const std::size_t k = u.y >= 0.0f ? (u.x >= 0.0f ? 0 : 1) : (u.x < 0.0f ? 2 : 3);
        const RectangleShapeCorner& c = record->corners[k];
        // Without usable radii and exponent the corner stays square.
        if (c.radius.x > 0.0f && c.radius.y > 0.0f && c.exponent > 0.0f && finite(c.exponent)) {
            // The signs mirror each corner so that a and b grow outwards from its centre; the
            // curve replaces the straight edges only where both are positive.
            const float a = (u.x - c.centre.x) * signs[k][0] / g.x;
            const float b = (u.y - c.centre.y) * signs[k][1] / g.y;
            if (a > 0.0f && b > 0.0f)
                d = quarterCurve(a, b, c.radius.x / g.x, c.radius.y / g.y, c.exponent);
        }
        const ShapePie& pie = record->pie;
        if (pie.kind == ShapePieKind::Empty)
            d = 1.0e6f;
        else if (pie.kind == ShapePieKind::Convex || pie.kind == ShapePieKind::Reflex) {
            // The pie's two lines through the centre, measured in pixels.
            const auto scaled = [&](Float2 v) {
                // Directions are scaled like the position, then normalised, so that the cross
                // products below are pixel distances.
                const Float2 s{v.x / g.x, v.y / g.y};
                const float length = std::hypot(s.x, s.y);
                return length > 0.0f ? Float2{s.x / length, s.y / length} : Float2{};
            };
            const Float2 p{u.x / g.x, u.y / g.y};
            const float a = cross(scaled(pie.start), p);
            const float b = cross(p, scaled(pie.end));
            // A convex pie needs both sides to hold, a reflex one either. With start (1, 0), end
            // (0, 1) and p (3, 4), a is 4 and b is 3, so convex gives -3.
            const float wedge = pie.kind == ShapePieKind::Convex ? std::max(-a, -b) : std::min(-a, -b);
            d = std::max(d, wedge);
        }
    }
    distance = d;
    return finite(distance);
}

bool rectangle(const RectangleShape& record, Float2 position, float& distance) noexcept {
    return rectangle(record.unitMatrix, {-1.0f, -1.0f, 1.0f, 1.0f}, &record, position, distance);
}

bool superellipse(const SuperellipseShape& record, Float2 position, float& distance) noexcept {
    const Gradients g = gradientsOf(record.unitMatrix);
    const float n = record.exponent;
    if (!g.usable() || !(n > 0.0f) || !finite(n))
        return false;
    const Float2 u = apply(record.unitMatrix, position);
    // Symmetry folds the position into one quadrant; one unit along an axis is 1 / g pixels.
    distance = quarterCurve(std::abs(u.x) / g.x, std::abs(u.y) / g.y, 1.0f / g.x, 1.0f / g.y, n);
    return finite(distance);
}

bool polygram(const PolygramShape& record, Float2 position, float& distance) noexcept {
    return polygram(Coverage::PolygramCoverage(record), record, position, distance);
}

// The shape must be built from this same record, whose matrix maps the positions. Building it once
// serves many positions.
bool polygram(const Coverage::PolygramCoverage& shape, const PolygramShape& record, Float2 position,
              float& distance) noexcept {
    const Gradients g = gradientsOf(record.matrix);
    if (!g.usable())
        return false;
    const auto at = [&](Float2 p) { return shape.distance(apply(record.matrix, p)); };
    const float d = at(position);
    if (!finite(d))
        return false;
    // Polygram units per pixel: equal axes scale by their length; unequal
    // ones by the distance's own gradient, kept between the two axes'.
    const float low = std::min(g.x, g.y);
    const float high = std::max(g.x, g.y);
    float scale = low;
    // Axes within 0.01% of each other skip the four extra distance evaluations.
    if (high - low > 1e-4f * high) {
        constexpr float h = 0.5f;
        const float ddx = (at({position.x + h, position.y}) - at({position.x - h, position.y})) / (2.0f * h);
        const float ddy = (at({position.x, position.y + h}) - at({position.x, position.y - h})) / (2.0f * h);
        const float length = std::hypot(ddx, ddy);
        // Clamping keeps a flattened gradient, as at a crease, from inflating the distance.
        scale = finite(length) ? std::clamp(length, low, high) : low;
    }
    distance = d / scale;
    return finite(distance);
}

// Incoming and outgoing must be unit vectors, since their products are used as a cosine and as
// distances.
float joined(float distance, const MaterialCorner& corner, Float2 position, std::uint32_t join) noexcept {
    if (join != miterJoin && join != bevelJoin)
        return distance;
    const Float2 v{position.x - corner.point.x, position.y - corner.point.y};
    const float magnitude = std::abs(distance);
    const float r = std::hypot(v.x, v.y);
    // Only in the corner's outer fan, where the corner is the nearest feature.
    if (!(magnitude > 1.0f) || !(r <= magnitude + 1.0f) || !(dot(v, corner.incoming) > 0.0f) ||
        !(dot(v, corner.outgoing) < 0.0f))
        return distance;
    const float cosine = dot(corner.incoming, corner.outgoing);
    // A nearly straight corner needs no join, and a near reversal would bring 1 + cosine close to
    // 0.
    if (!(cosine < 0.9999f) || !(cosine > -0.9999f))
        return distance;
    const float d1 = std::abs(cross(corner.incoming, v));
    const float d2 = std::abs(cross(corner.outgoing, v));
    const float halfCosine = std::sqrt(0.5f * (1.0f + cosine));
    float reach = 0.0f;
    // A miter too long for the limit falls to the bevel. At a right angle with d1 = 4 and d2 = 3,
    // the miter gives 4 and the bevel 7; the bevel's divisor makes it meet the straight edges'
    // distance without a jump.
    if (join == miterJoin && halfCosine * miterLimit >= 1.0f)
        reach = std::max(d1, d2);
    else
        reach = (d1 + d2) / (1.0f + cosine);
    if (!finite(reach))
        return distance;
    return distance < 0.0f ? -reach : reach;
}

// The direction is a unit vector pointing out of the stroke's end, and the stroke's outline lies
// where the result equals halfWidth.
float capped(float distance, Float2 point, Float2 direction, Float2 position, float halfWidth,
             std::uint32_t cap) noexcept {
    if (cap != buttCap && cap != squareCap && cap != triangleCap)
        return distance;
    const Float2 v{position.x - point.x, position.y - point.y};
    const float along = dot(v, direction);
    // Behind the end, or where another part of the stroke is nearer by over a pixel, the distance
    // stands.
    if (!(along > 0.0f) || !(std::hypot(v.x, v.y) <= distance + 1.0f))
        return distance;
    const float across = std::abs(cross(direction, v));
    // With halfWidth 10, along 4 and across 3, butt gives 14 (outside), square 4 and triangle
    // about 7.9. The triangle's factor, about 0.707, turns along + across into distance from its
    // 45 degree side.
    switch (cap) {
    case buttCap:
        return std::max(across, halfWidth + along);
    case squareCap:
        return std::max(across, along);
    default:
        return std::max(across, halfWidth + (along + across - halfWidth) * std::numbers::sqrt2_v<float> * 0.5f);
    }
}

} // namespace TarvoCore::Shader::Distance
