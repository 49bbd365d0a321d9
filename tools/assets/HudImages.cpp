/*
 * Draws the heads-up display icons from signed distance functions and returns them as RGBA8
 * images. Shapes are closures over pixel coordinates centred on the image, so they can be united,
 * turned or grown before anything is painted. A Canvas samples them and blends each colour over
 * what is already there, so the order of the chained calls decides what lies on top. finish turns
 * the float pixels into bytes and moves the image out, so it must be the last call on a canvas.
 */
#include "HudImages.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace TarvoTools::Assets {
namespace {

using Colour = std::array<float, 4>; // straight RGBA, 0 to 1

constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour kDark{0.12f, 0.12f, 0.14f, 1.0f};
constexpr Colour kAccent{0.16f, 0.47f, 0.96f, 1.0f};
constexpr Colour kError{0.90f, 0.22f, 0.20f, 1.0f};
constexpr Colour kWarning{0.98f, 0.70f, 0.16f, 1.0f};
constexpr Colour kNeutral{0.55f, 0.55f, 0.60f, 1.0f};

// Signed distance of a point from a shape's boundary, in pixels, negative
// inside. Coordinates are pixels with the origin at the image centre.
using Shape = std::function<float(float x, float y)>;

[[nodiscard]] Shape disc(float cx, float cy, float r)
{
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

[[nodiscard]] Shape ring(float cx, float cy, float r, float halfWidth)
{
    // The distance to the circle line is reduced by halfWidth: radius 7 and half width 1.5 cover
    // 5.5 to 8.5 from the centre.
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

[[nodiscard]] Shape box(float cx, float cy, float hx, float hy)
{
    // hx and hy are half extents. Outside, the hypot term measures to the nearest edge or corner;
    // inside, the min term gives the nearest edge as a negative value. For half extents of 5, the
    // point (8, 9) gives hypot(3, 4) = 5 and (0, 3) gives -2.
    return [=](float x, float y) {
        const float dx = std::abs(x - cx) - hx;
        const float dy = std::abs(y - cy) - hy;
        return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
    };
}

[[nodiscard]] Shape segment(float ax, float ay, float bx, float by, float halfWidth)
{
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // Clamping t to the segment gives the stroke round ends. The lower bound on the squared
        // length avoids a division by zero when both ends coincide, and the shape is then a disc.
        const float t = std::clamp((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        return std::hypot(px - t * dx, py - t * dy) - halfWidth;
    };
}

// A convex polygon given counter-clockwise or clockwise; the distance is
// the largest signed distance to an edge line (exact enough inside and near
// the edges, which is all the coverage needs).
[[nodiscard]] Shape polygon(std::vector<std::array<float, 2>> points)
{
    // Sums twice the signed area; only its sign is used, to learn which way round the points were
    // given.
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    const float orientation = area < 0.0f ? -1.0f : 1.0f;
    return [points = std::move(points), orientation](float x, float y) {
        float d = -1e9f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % points.size()];
            const float ex = b[0] - a[0], ey = b[1] - a[1];
            const float length = std::max(std::hypot(ex, ey), 1e-6f);
            // The cross product over the edge length is the distance to that edge's line, with
            // orientation making the inner side negative. Taking the largest means a point is
            // inside only if it is inside every edge, which is why the polygon has to be convex.
            d = std::max(d, orientation * ((x - a[0]) * ey - (y - a[1]) * ex) / length);
        }
        return d;
    };
}

[[nodiscard]] Shape rotated(Shape shape, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns the sampled point back by the angle, which turns the shape forward by it: its +x axis
    // moves towards +y, clockwise on screen since y grows downwards.
    return [shape = std::move(shape), c, s](float x, float y) { return shape(c * x + s * y, -s * x + c * y); };
}

class Canvas {
public:
    // The pixels start as zeros, which is fully transparent; rgba stays empty until finish.
    Canvas(std::string fileName, int size) : image_{std::move(fileName), size, size, {}}, pixels_(std::size_t(size) * size) {}

    // Paints `colour` over the shape with 4 x 4 supersampled coverage.
    Canvas& paint(const Shape& shape, const Colour& colour)
    {
        const float half = image_.width / 2.0f;
        for (int y = 0; y < image_.height; ++y)
            for (int x = 0; x < image_.width; ++x) {
                // Counts the 16 sample points in the shape, its boundary included. Samples sit at
                // the centres of a 4 x 4 grid: in a 32-pixel image the first lies at 0.125 - 16 =
                // -15.875.
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        covered += shape(x + (sx + 0.5f) / 4.0f - half, y + (sy + 0.5f) / 4.0f - half) <= 0.0f;
                if (covered == 0)
                    continue;
                // Coverage scales the colour's own alpha: 8 of 16 samples at alpha 0.6 give 0.3.
                const float a = colour[3] * covered / 16.0f;
                Colour& p = pixels_[std::size_t(y) * image_.width + x];
                // Source-over blending with straight alpha: each colour is weighted by its alpha
                // and the sum divided by the new alpha. Half-covered white over opaque 0.12 gives
                // 0.5 + 0.06 = 0.56. p[3] is written last because the channel loop still needs the
                // old alpha.
                const float outA = a + p[3] * (1.0f - a);
                for (int c = 0; c < 3; ++c)
                    p[c] = outA > 0.0f ? (colour[c] * a + p[c] * p[3] * (1.0f - a)) / outA : 0.0f;
                p[3] = outA;
            }
        return *this;
    }

    // A shape with a dark outline of `outline` pixels behind it.
    Canvas& outlined(const Shape& shape, const Colour& fill, float outline = 2.0f)
    {
        // Subtracting from the distance grows the shape: a disc of radius 12 gets a dark disc of
        // 14 behind it. A box grows with rounded corners and a polygon with pointed ones, as their
        // distances differ outside the corners.
        paint([&](float x, float y) { return shape(x, y) - outline; }, kDark);
        return paint(shape, fill);
    }

    [[nodiscard]] HudImage finish()
    {
        image_.rgba.resize(pixels_.size() * 4);
        // Rounds to the nearest byte, so 0.6 becomes 153 and 0.12 becomes 31.
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                image_.rgba[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(pixels_[i][c], 0.0f, 1.0f) * 255.0f));
        return std::move(image_);
    }

private:
    HudImage image_;
    std::vector<Colour> pixels_;
};

[[nodiscard]] Shape unite(Shape a, Shape b)
{
    // The smaller distance is negative wherever either shape covers the point.
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// An arrow pointing to +x from the centre: a shaft and a triangular head.
[[nodiscard]] Shape arrow(float length, float headWidth)
{
    // For length 18 and head width 10 the tip is at 9 and the head starts at 4, and the shaft has
    // a half width of 10 / 6, a third of the head's.
    const float h = length / 2, neck = length / 2 - headWidth / 2;
    return unite(segment(-h, 0, neck, 0, headWidth / 6), polygon({{neck, -headWidth / 2}, {h, 0}, {neck, headWidth / 2}}));
}

// A shaft with a head at both ends.
[[nodiscard]] Shape doubleArrow(float length, float headWidth)
{
    // Adds the mirrored head to a plain arrow. Its points run in the order that suits them, since
    // polygon works out the direction itself.
    const float h = length / 2, neck = length / 2 - headWidth / 2;
    return unite(arrow(length, headWidth), polygon({{-neck, -headWidth / 2}, {-neck, headWidth / 2}, {-h, 0}}));
}

} // namespace

std::vector<HudImage> makeHudImages()
{
    constexpr float pi = std::numbers::pi_v<float>;
    std::vector<HudImage> images;

    // Layer status badges (one array, 32 x 32).
    images.push_back(Canvas("status-error.png", 32).outlined(disc(0, 0, 12), kError)
                         .paint(segment(-5, -5, 5, 5, 1.75f), kWhite).paint(segment(-5, 5, 5, -5, 1.75f), kWhite).finish());
    images.push_back(Canvas("status-placeholder.png", 32).outlined(box(0, 0, 11, 11), kWarning)
                         .paint(box(0, -3, 1.75f, 5), kDark).paint(disc(0, 6, 2), kDark).finish());
    images.push_back(Canvas("status-unimplemented.png", 32).outlined(polygon({{0, -13}, {13, 10}, {-13, 10}}), kNeutral)
                         .paint(box(0, 0, 1.5f, 4), kWhite).paint(disc(0, 6.5f, 1.75f), kWhite).finish());

    // The hover pattern: a diagonal hatch that tiles.
    {
        Canvas hover("command-hover.png", 16);
        // Strokes at 45 degrees repeat every 8 pixels, twice in the 16-pixel width, so
        // neighbouring tiles join. The offsets run to both corners, and the strokes stay apart, so
        // the 0.6 alpha is never laid down twice.
        for (float o = -16; o <= 16; o += 8)
            hover.paint(segment(o - 10, 10, o + 10, -10, 1.5f), Colour{1, 1, 1, 0.6f});
        images.push_back(hover.finish());
    }
    images.push_back(Canvas("creation-point.png", 24).paint(segment(-9, 0, 9, 0, 1.5f), kDark)
                         .paint(segment(0, -9, 0, 9, 1.5f), kDark).outlined(disc(0, 0, 3), kAccent, 1.5f).finish());

    // Bounding-box handles (24 x 24 each).
    images.push_back(Canvas("boundingbox-resize-corner.png", 24).outlined(box(0, 0, 5, 5), kWhite).finish());
    images.push_back(Canvas("boundingbox-resize-side.png", 24).outlined(box(0, 0, 3, 5), kWhite).finish());
    images.push_back(Canvas("boundingbox-shear.png", 24).outlined(doubleArrow(18, 8), kWhite, 1.5f).finish());
    images.push_back(Canvas("boundingbox-rotate.png", 24).outlined(ring(0, 0, 7, 1.5f), kWhite, 1.5f)
                         .outlined(rotated(polygon({{4, -11}, {11, -4}, {4, 3}}), 0.0f), kWhite, 1.0f).finish());

    // Path nodes (one array, 20 x 20).
    images.push_back(Canvas("path-anchor-straight.png", 20).outlined(box(0, 0, 4, 4), kWhite).finish());
    images.push_back(Canvas("path-anchor-straight-selected.png", 20).outlined(box(0, 0, 4, 4), kAccent).finish());
    images.push_back(Canvas("path-anchor-curve.png", 20).outlined(disc(0, 0, 4.5f), kWhite).finish());
    images.push_back(Canvas("path-anchor-curve-selected.png", 20).outlined(disc(0, 0, 4.5f), kAccent).finish());
    // A quarter of a half turn stands the square on its corner; its tips reach 3 * sqrt(2), about
    // 4.24 pixels from the centre.
    images.push_back(Canvas("path-bezier-handle.png", 20).outlined(rotated(box(0, 0, 3, 3), pi / 4), kWhite).finish());
    images.push_back(Canvas("path-creation-point.png", 20).outlined(ring(0, 0, 4.5f, 1.0f), kAccent, 1.0f).finish());

    // Continuity marks (one array, 24 x 24): the pointer, then one, two and
    // three bars for the continuity orders, and two discs for coincident
    // handles.
    images.push_back(Canvas("path-continuity.png", 24).outlined(arrow(16, 10), kWhite, 1.5f).finish());
    for (int order = 0; order < 3; ++order) {
        Canvas canvas("path-continuity-" + std::to_string(order) + ".png", 24);
        canvas.outlined(box(0, 0, 9, 6), kWhite, 1.0f);
        // Centres the bars 4 pixels apart: one at 0, two at -2 and 2, three at -4, 0 and 4. The
        // float division keeps the half step for two bars.
        for (int bar = 0; bar <= order; ++bar)
            canvas.paint(box((bar - order / 2.0f) * 4.0f, 0, 1.0f, 4), kDark);
        images.push_back(canvas.finish());
    }
    // The discs touch at x = 0, so their outlines overlap and the accent disc, painted second,
    // lies on top.
    images.push_back(Canvas("path-continuity-conincedent.png", 24).outlined(disc(-4, 0, 4), kWhite, 1.5f)
                         .outlined(disc(4, 0, 4), kAccent, 1.5f).finish());

    // Hover mark of path intersections (an array of one, 20 x 20).
    images.push_back(Canvas("path-intersect.png", 20).outlined(segment(-6, -6, 6, 6, 1.5f), kAccent, 1.0f)
                         .outlined(segment(-6, 6, 6, -6, 1.5f), kAccent, 1.0f).finish());

    // Path endpoints (one array, 24 x 24).
    images.push_back(Canvas("path-direction.png", 24).outlined(arrow(18, 10), kAccent, 1.5f).finish());
    images.push_back(Canvas("path-open-end.png", 24).outlined(ring(0, 0, 6, 1.5f), kWhite, 1.5f).finish());

    // The cross comes first, so the ring and its dark outline cover the lines where they meet.
    images.push_back(Canvas("snap.png", 24).paint(segment(-10, 0, 10, 0, 1.0f), kAccent)
                         .paint(segment(0, -10, 0, 10, 1.0f), kAccent).outlined(ring(0, 0, 5, 1.25f), kAccent, 1.0f).finish());

    // Gradient handles (24 x 24 each).
    images.push_back(Canvas("gradient-point.png", 24).outlined(ring(0, 0, 6, 2.0f), kWhite, 1.5f).finish());
    // The ring covers 4 to 8 and its outline reaches inwards to 2.5, so the white disc of radius
    // 2.5 just fills the hole.
    images.push_back(Canvas("gradient-point-selected.png", 24).outlined(ring(0, 0, 6, 2.0f), kAccent, 1.5f)
                         .paint(disc(0, 0, 2.5f), kWhite).finish());
    images.push_back(Canvas("gradient-end.png", 24).outlined(rotated(box(0, 0, 5, 5), pi / 4), kWhite, 1.5f).finish());
    return images;
}

} // namespace TarvoTools::Assets
