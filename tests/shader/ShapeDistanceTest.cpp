// The distances of the edge layers: analytic shapes against distances
// sampled along their curves, and the shaping at joins and caps.

#include "TarvoCore/shader/ShapeDistance.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TarvoCore::Tests::Shader {
namespace {

namespace S = TarvoCore::Shader;
namespace D = TarvoCore::Shader::Distance;

// The distance from (x, y) to the quarter curve, by dense sampling.
[[nodiscard]] float sampledQuarter(float x, float y, float a, float b, float n) {
    float best = std::numeric_limits<float>::infinity();
    constexpr int steps = 20000;
    for (int i = 0; i <= steps; ++i) {
        double const t = (std::numbers::pi / 2.0) * i / steps;
        double const cx = a * std::pow(std::cos(t), 2.0 / n);
        double const cy = b * std::pow(std::sin(t), 2.0 / n);
        best = std::min(best, static_cast<float>(std::hypot(x - cx, y - cy)));
    }
    return best;
}

TEST(ShapeDistanceTest, SuperellipseQuartersMatchTheirSampledCurves) {
    struct Case {
        float a, b, n;
    };
    Case const curves[] = {{10.0f, 10.0f, 2.0f}, {12.0f, 6.0f, 2.0f}, {10.0f, 10.0f, 4.0f}, {8.0f, 14.0f, 3.0f},
                           {10.0f, 10.0f, 1.5f}};
    float const points[][2] = {{14.0f, 0.5f}, {9.0f, 9.0f}, {3.0f, 2.0f}, {0.5f, 12.0f}, {11.0f, 4.0f}, {5.0f, 5.0f}};
    for (Case const& c : curves) {
        for (auto const& p : points) {
            float const got = D::quarterCurve(p[0], p[1], c.a, c.b, c.n);
            float const want = sampledQuarter(p[0], p[1], c.a, c.b, c.n);
            bool const inside = std::pow(p[0] / c.a, c.n) + std::pow(p[1] / c.b, c.n) < 1.0f;
            // Within a tenth of a pixel out to a few pixels, where the bands lie.
            float const tolerance = std::max(0.1f, 0.05f * want);
            EXPECT_NEAR(std::abs(got), want, tolerance) << c.a << " " << c.b << " " << c.n << " at " << p[0] << ", " << p[1];
            EXPECT_EQ(got < 0.0f, inside) << c.a << " " << c.b << " " << c.n << " at " << p[0] << ", " << p[1];
        }
    }
}

// A record mapping pixels to unit space for the box [0, w] x [0, h].
[[nodiscard]] S::RectangleShape rectangleOf(float w, float h) {
    S::RectangleShape r;
    r.unitMatrix = S::Float4x4::identity();
    r.unitMatrix.columns[0].x = 2.0f / w;
    r.unitMatrix.columns[1].y = 2.0f / h;
    r.unitMatrix.columns[3].x = -1.0f;
    r.unitMatrix.columns[3].y = -1.0f;
    return r;
}

TEST(ShapeDistanceTest, RectanglesFollowTheirCornerArcsAndPie) {
    // A 20 x 10 box whose four corners are circular arcs of radius 4 pixels.
    S::RectangleShape r = rectangleOf(20.0f, 10.0f);
    constexpr float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    for (int k = 0; k < 4; ++k) {
        r.corners[k].radius = {0.4f, 0.8f};
        r.corners[k].centre = {signs[k][0] * 0.6f, signs[k][1] * 0.2f};
        r.corners[k].exponent = 2.0f;
    }
    struct Case {
        float x, y, expected;
    };
    Case const cases[] = {
        {10.0f, -3.0f, 3.0f},                               // above the straight edge
        {10.0f, 5.0f, -5.0f},                               // the centre
        {-2.0f, -2.0f, std::hypot(6.0f, 6.0f) - 4.0f},      // off the top-left arc
        {1.0f, 1.0f, std::hypot(3.0f, 3.0f) - 4.0f},        // inside the corner, outside the box's
        {23.0f, 13.0f, std::hypot(7.0f, 7.0f) - 4.0f},      // off the bottom-right arc
        {2.0f, 5.0f, -2.0f},                                 // beside the left edge
    };
    for (Case const& c : cases) {
        float d = 0.0f;
        ASSERT_TRUE(D::rectangle(r, {c.x, c.y}, d));
        EXPECT_NEAR(d, c.expected, 1e-4f) << c.x << ", " << c.y;
    }
    // Without corners the box's own distance.
    float box = 0.0f;
    ASSERT_TRUE(D::rectangle(r.unitMatrix, {-1.0f, -1.0f, 1.0f, 1.0f}, nullptr, {-2.0f, -2.0f}, box));
    EXPECT_NEAR(box, std::hypot(2.0f, 2.0f), 1e-4f);

    // A half pie (the right half, start up, end down, clockwise in y-down
    // space) keeps the distance to its cut through the centre.
    S::RectangleShape half = rectangleOf(20.0f, 10.0f);
    half.pie.kind = S::ShapePieKind::Convex;
    half.pie.start = {0.0f, -1.0f};
    half.pie.end = {0.0f, 1.0f};
    float d = 0.0f;
    ASSERT_TRUE(D::rectangle(half, {4.0f, 5.0f}, d));
    EXPECT_NEAR(std::abs(d), 6.0f, 1e-4f);
    ASSERT_TRUE(D::rectangle(half, {16.0f, 5.0f}, d));
    EXPECT_NEAR(d, -4.0f, 1e-4f);
    half.pie.kind = S::ShapePieKind::Empty;
    ASSERT_TRUE(D::rectangle(half, {16.0f, 5.0f}, d));
    EXPECT_GT(d, 1000.0f);
}

TEST(ShapeDistanceTest, JoinsAndCapsShapeDistancesOnlyWhereTheirFeatureIsNearest) {
    // The corner of a square at the origin turning from +x to +y (y down):
    // its outer fan is x > 0, y < 0.
    S::MaterialCorner corner;
    corner.incoming = {1.0f, 0.0f};
    corner.outgoing = {0.0f, 1.0f};
    S::Float2 const diagonal{3.0f, -3.0f};
    float const r = std::hypot(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(D::joined(r, corner, diagonal, D::roundJoin), r);
    EXPECT_FLOAT_EQ(D::joined(r, corner, diagonal, D::miterJoin), 3.0f);
    EXPECT_FLOAT_EQ(D::joined(r, corner, diagonal, D::bevelJoin), 6.0f);
    EXPECT_FLOAT_EQ(D::joined(-r, corner, diagonal, D::miterJoin), -3.0f); // inside a concave corner
    // Beside an edge, or nearer another part of the outline: unchanged.
    EXPECT_FLOAT_EQ(D::joined(3.0f, corner, {-2.0f, -3.0f}, D::miterJoin), 3.0f);
    EXPECT_FLOAT_EQ(D::joined(2.0f, corner, diagonal, D::miterJoin), 2.0f);
    // A turn sharper than the mitre limit is bevelled.
    S::MaterialCorner sharp;
    sharp.incoming = {1.0f, 0.0f};
    float const back = std::numbers::pi_v<float> - 0.1f;
    sharp.outgoing = {std::cos(back), std::sin(back)};
    S::Float2 const tip{2.0f, -0.05f};
    float const at = std::hypot(tip.x, tip.y);
    float const bevel = D::joined(at, sharp, tip, D::bevelJoin);
    EXPECT_FLOAT_EQ(D::joined(at, sharp, tip, D::miterJoin), bevel);

    // An end at the origin pointing +x, half width 2.
    S::Float2 const end{0.0f, 0.0f}, out{1.0f, 0.0f};
    struct Case {
        std::uint32_t cap;
        float x, y, expected;
    };
    Case const cases[] = {
        {D::roundCap, 1.0f, 1.0f, std::hypot(1.0f, 1.0f)},
        {D::buttCap, 1.0f, 1.0f, 3.0f},
        {D::buttCap, -1.0f, 1.0f, 1.0f}, // behind the end: the path's own distance
        {D::squareCap, 1.5f, 1.0f, 1.5f},
        {D::triangleCap, 1.0f, 1.0f, 2.0f},
        {D::triangleCap, 0.5f, 0.5f, 2.0f - std::numbers::sqrt2_v<float> / 2.0f},
    };
    for (Case const& c : cases) {
        float const distance = c.x > 0.0f ? std::hypot(c.x, c.y) : std::abs(c.y);
        EXPECT_NEAR(D::capped(distance, end, out, {c.x, c.y}, 2.0f, c.cap), c.expected, 1e-5f)
            << c.cap << " at " << c.x << ", " << c.y;
    }
    // A position nearer another part of the outline than the end keeps its distance.
    EXPECT_FLOAT_EQ(D::capped(0.5f, end, out, {3.0f, 0.0f}, 2.0f, D::buttCap), 0.5f);
}

TEST(ShapeDistanceTest, PolygramsScaleTheirDistancesToPixels) {
    // A square's half sector (corner (sqrt 2, 0), edge midpoint (1, 1) after
    // folding) whose polygram space has 2 units per pixel along both axes,
    // then 2 along x and 1 along y.
    float const k = std::numbers::sqrt2_v<float>;
    S::PolygramShape record;
    record.sectorAngle = std::numbers::pi_v<float> / 2.0f;
    record.outer = record.cornerCentre = record.cornerStart = record.cornerEnd = {k, 0.0f};
    record.inner = record.wedgeCentre = record.wedgeStart = record.wedgeEnd = {k / 2.0f, k / 2.0f};
    record.outerConvex = true;
    struct Case {
        float sx, sy;
        S::Float2 position;
        float low, high; // the distance in units over the larger and the smaller axis
    };
    Case const cases[] = {{2.0f, 2.0f, {3.0f, 0.0f}, 2.0f, 2.0f}, {2.0f, 1.0f, {3.0f, 0.0f}, 2.0f, 1.0f},
                          {2.0f, 2.0f, {0.0f, 0.0f}, 2.0f, 2.0f}};
    for (Case const& c : cases) {
        record.matrix = S::Float4x4::identity();
        record.matrix.columns[0].x = c.sx;
        record.matrix.columns[1].y = c.sy;
        float const units =
            TarvoCore::Shader::Coverage::PolygramCoverage(record).distance({c.position.x * c.sx, c.position.y * c.sy});
        float d = 0.0f;
        ASSERT_TRUE(D::polygram(record, c.position, d));
        EXPECT_GE(std::abs(d), std::abs(units) / c.low - 1e-4f) << c.sx << " " << c.sy;
        EXPECT_LE(std::abs(d), std::abs(units) / c.high + 1e-4f) << c.sx << " " << c.sy;
        EXPECT_EQ(d < 0.0f, units < 0.0f);
    }
}

} // namespace
} // namespace TarvoCore::Tests::Shader
