#pragma once

// Distances for the edge layers of material draws: signed pixel distances
// to the analytic shapes (rectangles with their corner arcs and pie,
// superellipses, polygons and stars), and the shaping of distances at the
// joins and caps of an outline.
//
//   float d = 0.0f;
//   if (Distance::superellipse(record, {x + 0.5f, y + 0.5f}, d)) ...   // shape pixel (x, y)
//   float joined = Distance::joined(d, corner, {x + 0.5f, y + 0.5f}, join);
//
// Distances are negative inside. Shape positions are the pixels the shape
// record's matrix maps (its raster). The shapes that can be evaluated are
// those whose axes are perpendicular; with unequal axes the polygram's
// distance is scaled by its local gradient. Pure; never throws; degenerate
// records (NaN, singular matrices) report false.

#include "TarvoCore/shader/MaterialRecords.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <cstdint>

namespace TarvoCore::Shader::Distance {

// The signed distance to the quarter superellipse |x/a|^n + |y/b|^n = 1 of
// the first quadrant from (x, y), x, y >= 0; a, b > 0.
[[nodiscard]] float quarterCurve(float x, float y, float a, float b, float n) noexcept;

// The rectangle of a record, its box [-1, 1]^2 in unit space, with its corner
// arcs and its pie.
[[nodiscard]] bool rectangle(const RectangleShape& record, Float2 position, float& distance) noexcept;
// The signed distance to the rectangle box of unit space `box` under `unitMatrix`,
// with the record's corners and pie when `record` is given.
[[nodiscard]] bool rectangle(const Float4x4& unitMatrix, const Float4& box, const RectangleShape* record,
                             Float2 position, float& distance) noexcept;
[[nodiscard]] bool superellipse(const SuperellipseShape& record, Float2 position, float& distance) noexcept;
[[nodiscard]] bool polygram(const PolygramShape& record, Float2 position, float& distance) noexcept;
// The same with the record's coverage made once (for many positions).
[[nodiscard]] bool polygram(const Coverage::PolygramCoverage& shape, const PolygramShape& record, Float2 position,
                            float& distance) noexcept;

// Stroke joins (MaterialLayer::strokeJoin) and caps (MaterialLayer::strokeCap).
inline constexpr std::uint32_t roundJoin = 0, miterJoin = 1, bevelJoin = 2;
inline constexpr std::uint32_t roundCap = 0, buttCap = 1, squareCap = 2, triangleCap = 3;
// Mitred joins longer than this many half widths are bevelled.
inline constexpr float miterLimit = 10.0f;

// The distance from `position` to an outline whose nearest feature is the
// corner: under a miter or bevel join, the distance by which the join's
// offset edges reach the position (so a band of width w holds the mitred or
// bevelled corner); `distance` unchanged when the position is not in the
// corner's outer fan or a nearer part of the outline decides it (its
// distance more than a pixel below the corner's).
[[nodiscard]] float joined(float distance, const MaterialCorner& corner, Float2 position,
                           std::uint32_t join) noexcept;

// The distance from `position` that a stroke of half width `halfWidth`
// compares with at an open end (point and outward unit direction) under a
// cap: beyond the end the cap's shape, elsewhere `distance`.
[[nodiscard]] float capped(float distance, Float2 point, Float2 direction, Float2 position, float halfWidth,
                           std::uint32_t cap) noexcept;

} // namespace TarvoCore::Shader::Distance
