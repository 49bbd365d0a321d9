// The overlay kernels of the canvas heads-up display: lines, segments, quad
// outlines, grids and rings drawn from their records (CanvasRecords.hpp),
// one mesh group per record, and the textured sprites of the selection and
// gradient handles.
//
// Sections: matrices and emitting; segments and lines; quads; grids; rings;
// sprites; registrations.
//
// Mesh bindings of the record kernels: buffer 0 the records (a group past
// the last whole record draws nothing), bytes 1 the view matrix, bytes 2 the
// projection, and for lines bytes 3 the inverse projection; 4 x 4 float
// matrices, row after row, points as rows multiplied from the left. A
// record's transform maps its geometry to document space and the view
// matrix maps that to view space, whose units are the target's pixels.
//
// The pixel rule, the same for every record kind: a record covers the
// pixels whose centres lie within half its width (in pixels) of its
// geometry, bounds included (to a thousandth of a pixel, for the rounding
// of interpolated values):
// - a segment: the points from `start` to `end` (a zero-length segment is
//   a dot of that diameter);
// - a line (`CanvasLine`): the whole straight line through `point` along
//   `direction`, across the whole view;
// - a quad: the four edges from corner i to corner i + 1 (mod 4); a pixel
//   near two edges is covered once;
// - a grid: the lines through M·(k, 0) along M's second column and through
//   M·(0, k) along its first column, k whole, M the record's transform; the
//   record's alpha is multiplied by (1 - ix)(1 - iy) with ix = min(1, 2w /
//   Lx) and iy = min(1, 2w / Ly), where w is the width and Lx, Ly the
//   on-screen lengths of M's two axes, so that lines fade out as the cells
//   shrink towards the line width (a grid whose factor is negligible draws
//   nothing);
// - a ring: the circle of `radius` about `center` under the transform,
//   distances measured to first order (exact under rotations and uniform
//   scales).
// A record whose geometry or transform is not finite, or that cannot be
// placed in the view, draws nothing.
//
// Fragments return the record's colour at a covered pixel and discard the
// others; the pipelines' fixed blending composes that colour over the
// target, so the colour HUD holds premultiplied colour and the monochrome
// HUD the intensities (colour records carry one intensity in all four
// channels there).
//
// Sprites ("Canvas Selection"): the vertex function reads the quad vertex
// buffer 0 (pairs of signed bytes, a triangle strip over the unit square),
// bytes 1 the projection, 2 the model matrix (unit quad to view space) and
// 3 the texture matrix (unit quad to texture coordinates). The fragment
// samples texture 0, the HUD image, at the nearest texel, the image's first
// row at the top (texture v = 1, the view's y axis points up); coordinates
// outside 0 .. 1 show nothing. The texel times bytes 1, the opacity, in all
// four channels, is the fragment's colour.

#include "TarvoCore/shader/CanvasKernelMatrices.hpp"
#include "TarvoCore/shader/CanvasRecords.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

// ---- Matrices and emitting ---------------------------------------------------

using CanvasKernelMatrices::Matrix;
using CanvasKernelMatrices::matrixOf;
using CanvasKernelMatrices::times;
using CanvasKernelMatrices::product;

// Coverage at exactly half the width counts, with this much room for the
// rounding of interpolated varyings.
constexpr float coverageSlack = 1.0e-3f;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

[[nodiscard]] bool finite(const Point& p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point of the plane (z = 0) through the matrix.
[[nodiscard]] Point mapPoint(const Point& p, const Matrix& m) noexcept {
    const std::array<float, 4> q = times({p.x, p.y, 0.0f, 1.0f}, m);
    return {q[0], q[1]};
}

[[nodiscard]] Point mapDirection(const Point& d, const Matrix& m) noexcept {
    const std::array<float, 4> q = times({d.x, d.y, 0.0f, 0.0f}, m);
    return {q[0], q[1]};
}

// The view box: the clip square through the inverse projection.
struct ViewBox {
    Point min{};
    Point max{};
};

[[nodiscard]] ViewBox viewBoxOf(const Matrix& inverseProjection) noexcept {
    ViewBox box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const float cx : {-1.0f, 1.0f}) {
        for (const float cy : {-1.0f, 1.0f}) {
            const std::array<float, 4> q = times({cx, cy, 0.0f, 1.0f}, inverseProjection);
            const float w = q[3] != 0.0f ? q[3] : 1.0f;
            box.min = {std::min(box.min.x, q[0] / w), std::min(box.min.y, q[1] / w)};
            box.max = {std::max(box.max.x, q[0] / w), std::max(box.max.y, q[1] / w)};
        }
    }
    return box;
}

// The view box of an orthographic projection from its own scale and
// offset (for the kernels that get no inverse).
[[nodiscard]] ViewBox viewBoxOfOrthographic(const Matrix& projection) noexcept {
    ViewBox box{};
    const float sx = projection[0], sy = projection[5];
    if (sx == 0.0f || sy == 0.0f) {
        return {{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    }
    const float x0 = (-1.0f - projection[12]) / sx, x1 = (1.0f - projection[12]) / sx;
    const float y0 = (-1.0f - projection[13]) / sy, y1 = (1.0f - projection[13]) / sy;
    box.min = {std::min(x0, x1), std::min(y0, y1)};
    box.max = {std::max(x0, x1), std::max(y0, y1)};
    return box;
}

// The mesh group's record, or null past the last whole record.
template <typename Record>
[[nodiscard]] const Record* recordOf(const Software::MeshCall& call) {
    if (!call.hasBuffer(0) || !call.hasBuffer(1) || !call.hasBuffer(2)) {
        return nullptr;
    }
    const std::span<const Record> records = recordSpan<Record>(call, 0);
    const std::uint32_t index = call.groupPosition.x;
    return index < records.size() ? &records[index] : nullptr;
}

// Emits the quad with corners a, b, c, d (a triangle strip order: a b c,
// b d c) as vertices first .. first + 3 and two triangles; `fill` writes
// the varyings of a corner.
template <typename Fill>
void emitQuad(Software::MeshCall& call, std::uint32_t first, const std::array<Point, 4>& corners,
              const Matrix& projection, Fill&& fill) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::array<float, 4> clip = times({corners[i].x, corners[i].y, 0.0f, 1.0f}, projection);
        std::copy(clip.begin(), clip.end(), call.position(first + i));
        fill(corners[i], call.varyings(first + i));
    }
    const std::uint32_t triangle = call.primitiveCount;
    call.setTriangle(triangle, first, first + 1, first + 2);
    call.setTriangle(triangle + 1, first + 1, first + 3, first + 2);
    call.setPrimitiveCount(triangle + 2);
}

// The rectangle about the segment from s to e grown by `margin` on every
// side, in strip order.
[[nodiscard]] std::array<Point, 4> strip(const Point& s, const Point& e, float margin) noexcept {
    const float dx = e.x - s.x, dy = e.y - s.y;
    const float length = std::hypot(dx, dy);
    const Point t = length > 0.0f ? Point{dx / length, dy / length} : Point{1.0f, 0.0f};
    const Point n{-t.y, t.x};
    const Point back{s.x - margin * t.x, s.y - margin * t.y};
    const Point ahead{e.x + margin * t.x, e.y + margin * t.y};
    return {Point{back.x - margin * n.x, back.y - margin * n.y}, Point{ahead.x - margin * n.x, ahead.y - margin * n.y},
            Point{back.x + margin * n.x, back.y + margin * n.y}, Point{ahead.x + margin * n.x, ahead.y + margin * n.y}};
}

[[nodiscard]] bool usableWidth(float width) noexcept { return std::isfinite(width) && width >= 0.0f; }

// The squared distance from the offset r (from a segment's start) to the
// segment of vector e.
[[nodiscard]] float segmentDistanceSquared(float rx, float ry, float ex, float ey) noexcept {
    const float lengthSquared = ex * ex + ey * ey;
    float t = lengthSquared > 0.0f ? (rx * ex + ry * ey) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = rx - t * ex, dy = ry - t * ey;
    return dx * dx + dy * dy;
}

[[nodiscard]] bool within(float distanceSquared, float halfWidth) noexcept {
    const float limit = halfWidth + coverageSlack;
    return distanceSquared <= limit * limit;
}

// ---- Segments and lines ------------------------------------------------------
//
// Varyings of the segment fragment: 0, 1 the pixel's offset from the
// segment's start and 2, 3 the segment's vector (view pixels); 4 to 7 the
// colour; 8 the half width.

constexpr std::uint32_t segmentVaryings = 9;

void emitSegment(Software::MeshCall& call, const Point& s, const Point& e, const Float4& color, float width,
                 const Matrix& projection) {
    const float half = width / 2.0f;
    emitQuad(call, 0, strip(s, e, half + 1.0f), projection, [&](const Point& corner, float* v) {
        v[0] = corner.x - s.x;
        v[1] = corner.y - s.y;
        v[2] = e.x - s.x;
        v[3] = e.y - s.y;
        v[4] = color.x;
        v[5] = color.y;
        v[6] = color.z;
        v[7] = color.w;
        v[8] = half;
    });
}

void drawCanvasSegmentsMesh(Software::MeshCall& call) {
    const CanvasSegment* record = recordOf<CanvasSegment>(call);
    if (record == nullptr || !usableWidth(record->width)) {
        return;
    }
    const Matrix toView = product(matrixOf(record->transform), call.bytes<Matrix>(1));
    const Point s = mapPoint({record->start.x, record->start.y}, toView);
    const Point e = mapPoint({record->end.x, record->end.y}, toView);
    if (!finite(s) || !finite(e)) {
        return;
    }
    emitSegment(call, s, e, record->color, record->width, call.bytes<Matrix>(2));
}

// A line is drawn as the segment of it that crosses the view box, grown
// past the box by its half width and a pixel at both ends.
void drawCanvasLinesMesh(Software::MeshCall& call) {
    const CanvasLine* record = recordOf<CanvasLine>(call);
    if (record == nullptr || !call.hasBuffer(3) || !usableWidth(record->width)) {
        return;
    }
    const Matrix toView = product(matrixOf(record->transform), call.bytes<Matrix>(1));
    const Point p = mapPoint({record->point.x, record->point.y}, toView);
    const Point d = mapDirection({record->direction.x, record->direction.y}, toView);
    const float length = std::hypot(d.x, d.y);
    if (!finite(p) || !std::isfinite(length) || !(length > 0.0f)) {
        return;
    }
    const Point u{d.x / length, d.y / length};
    const ViewBox box = viewBoxOf(call.bytes<Matrix>(3));
    if (!finite(box.min) || !finite(box.max)) {
        return;
    }
    const float margin = record->width / 2.0f + 1.0f;
    // The box's corners along and across the line.
    float lo = INFINITY, hi = -INFINITY, nearest = INFINITY, farthest = -INFINITY;
    for (const Point& corner : {box.min, Point{box.max.x, box.min.y}, Point{box.min.x, box.max.y}, box.max}) {
        const float rx = corner.x - p.x, ry = corner.y - p.y;
        const float along = rx * u.x + ry * u.y;
        const float across = -rx * u.y + ry * u.x;
        lo = std::min(lo, along);
        hi = std::max(hi, along);
        nearest = std::min(nearest, across);
        farthest = std::max(farthest, across);
    }
    // The whole box on one side, farther than the margin: nothing shows.
    if (nearest > margin || farthest < -margin) {
        return;
    }
    const Point s{p.x + (lo - margin) * u.x, p.y + (lo - margin) * u.y};
    const Point e{p.x + (hi + margin) * u.x, p.y + (hi + margin) * u.y};
    emitSegment(call, s, e, record->color, record->width, call.bytes<Matrix>(2));
}

void drawCanvasSegmentsFragment(Software::FragmentCall& call) {
    const float* rx = call.varying(0);
    const float* ry = call.varying(1);
    const float* ex = call.varying(2);
    const float* ey = call.varying(3);
    const float* half = call.varying(8);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        if (!within(segmentDistanceSquared(rx[k], ry[k], ex[k], ey[k]), half[k])) {
            call.discarded |= 1u << k;
            continue;
        }
        for (std::uint32_t c = 0; c < 4; ++c) {
            call.color(0, c)[k] = call.varying(4 + c)[k];
        }
    }
}

// ---- Quads -------------------------------------------------------------------
//
// Each edge is drawn as its own strip. Varyings of the quad fragment: 0, 1
// the pixel (view pixels); 2 to 9 the four corners; 10 to 13 the colour; 14
// the half width; 15 the strip's edge. A strip draws the pixels covered by
// the outline whose first covering edge is its own.

constexpr std::uint32_t quadVaryings = 16;

void drawCanvasQuadsMesh(Software::MeshCall& call) {
    const CanvasQuad* record = recordOf<CanvasQuad>(call);
    if (record == nullptr || !usableWidth(record->width)) {
        return;
    }
    const Matrix toView = product(matrixOf(record->transform), call.bytes<Matrix>(1));
    std::array<Point, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = mapPoint({record->corners[i].x, record->corners[i].y}, toView);
        if (!finite(corners[i])) {
            return;
        }
    }
    const Matrix& projection = call.bytes<Matrix>(2);
    const float half = record->width / 2.0f;
    for (std::uint32_t edge = 0; edge < 4; ++edge) {
        const Point& s = corners[edge];
        const Point& e = corners[(edge + 1) % 4];
        emitQuad(call, 4 * edge, strip(s, e, half + 1.0f), projection, [&](const Point& corner, float* v) {
            v[0] = corner.x;
            v[1] = corner.y;
            for (std::size_t i = 0; i < 4; ++i) {
                v[2 + 2 * i] = corners[i].x;
                v[3 + 2 * i] = corners[i].y;
            }
            v[10] = record->color.x;
            v[11] = record->color.y;
            v[12] = record->color.z;
            v[13] = record->color.w;
            v[14] = half;
            v[15] = static_cast<float>(edge);
        });
    }
}

void drawCanvasQuadsFragment(Software::FragmentCall& call) {
    const float* px = call.varying(0);
    const float* py = call.varying(1);
    const float* half = call.varying(14);
    const float* edges = call.varying(15);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const int own = static_cast<int>(std::lround(edges[k]));
        int first = -1;
        for (int edge = 0; edge < 4 && first < 0; ++edge) {
            const int next = (edge + 1) % 4;
            const float sx = call.varying(2 + 2 * edge)[k], sy = call.varying(3 + 2 * edge)[k];
            const float ex = call.varying(2 + 2 * next)[k], ey = call.varying(3 + 2 * next)[k];
            if (within(segmentDistanceSquared(px[k] - sx, py[k] - sy, ex - sx, ey - sy), half[k])) {
                first = edge;
            }
        }
        if (first < 0 || first != own) {
            call.discarded |= 1u << k;
            continue;
        }
        for (std::uint32_t c = 0; c < 4; ++c) {
            call.color(0, c)[k] = call.varying(10 + c)[k];
        }
    }
}

// ---- Grids -------------------------------------------------------------------
//
// One quad over the whole view. Varyings of the grid fragment: 0, 1 the
// pixel in grid coordinates; 2 to 5 the colour (alpha already times the
// line factor); 6, 7 the pixels per grid unit across the lines of constant
// x and of constant y; 8 the half width.

constexpr std::uint32_t gridVaryings = 9;

[[nodiscard]] bool negligible(double a) noexcept {
    constexpr double epsilon = 2.220446049250313e-16;
    return std::abs(a) < 4.0 * epsilon * std::abs(a) + epsilon;
}

void drawCanvasGridsMesh(Software::MeshCall& call) {
    const CanvasGrid* record = recordOf<CanvasGrid>(call);
    if (record == nullptr || !usableWidth(record->width)) {
        return;
    }
    const Matrix toView = product(matrixOf(record->transform), call.bytes<Matrix>(1));
    // The grid's axes and origin in view pixels, in double.
    const double ax = toView[0], ay = toView[1], bx = toView[4], by = toView[5];
    const double tx = toView[12], ty = toView[13];
    const double det = ax * by - ay * bx;
    if (!std::isfinite(det) || negligible(det) || !std::isfinite(tx) || !std::isfinite(ty)) {
        return;
    }
    const double w = record->width;
    const auto factorOf = [w](double length) { return std::min(1.0, 2.0 * w * (negligible(length) ? 1.0 : 1.0 / length)); };
    const double ix = factorOf(std::hypot(ax, ay));
    const double iy = factorOf(std::hypot(bx, by));
    const double lineFactor = (1.0 - ix) * (1.0 - iy);
    const double alpha = record->color.w * lineFactor;
    if (negligible(alpha)) {
        return;
    }
    // Grid coordinates of a view point: g = (p - t)·inverse(axes).
    const double i00 = by / det, i01 = -ay / det, i10 = -bx / det, i11 = ax / det;
    const float scaleX = static_cast<float>(1.0 / std::hypot(i00, i10));
    const float scaleY = static_cast<float>(1.0 / std::hypot(i01, i11));
    const ViewBox box = viewBoxOfOrthographic(call.bytes<Matrix>(2));
    if (!finite(box.min) || !finite(box.max)) {
        return;
    }
    const std::array<Point, 4> corners{box.min, Point{box.max.x, box.min.y}, Point{box.min.x, box.max.y}, box.max};
    emitQuad(call, 0, corners, call.bytes<Matrix>(2), [&](const Point& corner, float* v) {
        const double rx = corner.x - tx, ry = corner.y - ty;
        v[0] = static_cast<float>(rx * i00 + ry * i10);
        v[1] = static_cast<float>(rx * i01 + ry * i11);
        v[2] = record->color.x;
        v[3] = record->color.y;
        v[4] = record->color.z;
        v[5] = static_cast<float>(alpha);
        v[6] = scaleX;
        v[7] = scaleY;
        v[8] = record->width / 2.0f;
    });
}

void drawCanvasGridsFragment(Software::FragmentCall& call) {
    const float* gx = call.varying(0);
    const float* gy = call.varying(1);
    const float* scaleX = call.varying(6);
    const float* scaleY = call.varying(7);
    const float* half = call.varying(8);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float dx = std::abs(gx[k] - std::nearbyint(gx[k])) * scaleX[k];
        const float dy = std::abs(gy[k] - std::nearbyint(gy[k])) * scaleY[k];
        const float limit = half[k] + coverageSlack;
        if (!(std::min(dx, dy) <= limit)) {
            call.discarded |= 1u << k;
            continue;
        }
        for (std::uint32_t c = 0; c < 4; ++c) {
            call.color(0, c)[k] = call.varying(2 + c)[k];
        }
    }
}

// ---- Rings -------------------------------------------------------------------
//
// One quad about the ring's box in the view. Varyings of the ring
// fragment: 0, 1 the pixel's offset from the centre in local units; 2 the
// radius; 3 to 6 the local units per view pixel (row x, row y); 7 to 10 the
// colour; 11 the half width.

constexpr std::uint32_t ringVaryings = 12;

void drawCanvasRingsMesh(Software::MeshCall& call) {
    const CanvasRing* record = recordOf<CanvasRing>(call);
    if (record == nullptr || !usableWidth(record->width) || !std::isfinite(record->radius) ||
        !(record->radius >= 0.0f)) {
        return;
    }
    const Matrix toView = product(matrixOf(record->transform), call.bytes<Matrix>(1));
    const Point centre = mapPoint({record->center.x, record->center.y}, toView);
    const double ax = toView[0], ay = toView[1], bx = toView[4], by = toView[5];
    const double det = ax * by - ay * bx;
    if (!finite(centre) || !std::isfinite(det) || negligible(det)) {
        return;
    }
    const double i00 = by / det, i01 = -ay / det, i10 = -bx / det, i11 = ax / det;
    const double r = record->radius;
    const float margin = record->width / 2.0f + 1.0f;
    const float extentX = static_cast<float>(std::hypot(r * ax, r * bx)) + margin;
    const float extentY = static_cast<float>(std::hypot(r * ay, r * by)) + margin;
    const std::array<Point, 4> corners{
        Point{centre.x - extentX, centre.y - extentY}, Point{centre.x + extentX, centre.y - extentY},
        Point{centre.x - extentX, centre.y + extentY}, Point{centre.x + extentX, centre.y + extentY}};
    emitQuad(call, 0, corners, call.bytes<Matrix>(2), [&](const Point& corner, float* v) {
        const double rx = corner.x - centre.x, ry = corner.y - centre.y;
        v[0] = static_cast<float>(rx * i00 + ry * i10);
        v[1] = static_cast<float>(rx * i01 + ry * i11);
        v[2] = record->radius;
        v[3] = static_cast<float>(i00);
        v[4] = static_cast<float>(i01);
        v[5] = static_cast<float>(i10);
        v[6] = static_cast<float>(i11);
        v[7] = record->color.x;
        v[8] = record->color.y;
        v[9] = record->color.z;
        v[10] = record->color.w;
        v[11] = record->width / 2.0f;
    });
}

void drawCanvasRingsFragment(Software::FragmentCall& call) {
    const float* qx = call.varying(0);
    const float* qy = call.varying(1);
    const float* radius = call.varying(2);
    const float* half = call.varying(11);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float rho = std::hypot(qx[k], qy[k]);
        const float nx = rho > 0.0f ? qx[k] / rho : 1.0f;
        const float ny = rho > 0.0f ? qy[k] / rho : 0.0f;
        // The change of the distance from the centre per view pixel.
        const float gx = nx * call.varying(3)[k] + ny * call.varying(4)[k];
        const float gy = nx * call.varying(5)[k] + ny * call.varying(6)[k];
        const float gradient = std::hypot(gx, gy);
        const float distance = gradient > 0.0f ? std::abs(rho - radius[k]) / gradient : INFINITY;
        if (!(distance <= half[k] + coverageSlack)) {
            call.discarded |= 1u << k;
            continue;
        }
        for (std::uint32_t c = 0; c < 4; ++c) {
            call.color(0, c)[k] = call.varying(7 + c)[k];
        }
    }
}

// ---- Sprites -----------------------------------------------------------------

constexpr std::uint32_t spriteVaryings = 2;

void drawCanvasSelectionVertex(Software::VertexCall& call) {
    if (!call.hasBuffer(0) || !call.hasBuffer(1) || !call.hasBuffer(2) || !call.hasBuffer(3)) {
        return;
    }
    const std::span<const std::byte> vertices = call.buffer(0);
    const Matrix& projection = call.bytes<Matrix>(1);
    const Matrix& model = call.bytes<Matrix>(2);
    const Matrix& texture = call.bytes<Matrix>(3);
    for (std::uint32_t i = 0; i < call.groupSize.x; ++i) {
        const std::uint64_t id = std::uint64_t{call.first()} + i;
        float qx = 0.0f, qy = 0.0f;
        if (2 * id + 1 < vertices.size()) {
            qx = static_cast<float>(static_cast<std::int8_t>(vertices[2 * id]));
            qy = static_cast<float>(static_cast<std::int8_t>(vertices[2 * id + 1]));
        }
        const std::array<float, 4> clip = times(times({qx, qy, 0.0f, 1.0f}, model), projection);
        std::copy(clip.begin(), clip.end(), call.position(i));
        const std::array<float, 4> uv = times({qx, qy, 0.0f, 1.0f}, texture);
        float* v = call.varyings(i);
        v[0] = uv[0];
        v[1] = uv[1];
    }
}

void drawCanvasSelectionFragment(Software::FragmentCall& call) {
    if (!call.hasTexture(0) || !call.hasBuffer(1)) {
        call.discarded = ~0u;
        return;
    }
    const Software::TextureView image = call.textureView(0);
    const float opacity = call.bytes<float>(1);
    const float* u = call.varying(0);
    const float* v = call.varying(1);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float x = std::floor(u[k] * static_cast<float>(image.width));
        const float y = std::floor((1.0f - v[k]) * static_cast<float>(image.height));
        if (!image || !(x >= 0.0f && x < static_cast<float>(image.width)) ||
            !(y >= 0.0f && y < static_cast<float>(image.height))) {
            call.discarded |= 1u << k;
            continue;
        }
        const Software::Float4 texel = image.read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        call.color(0, 0)[k] = texel.r * opacity;
        call.color(0, 1)[k] = texel.g * opacity;
        call.color(0, 2)[k] = texel.b * opacity;
        call.color(0, 3)[k] = texel.a * opacity;
    }
}

// ---- Registrations -----------------------------------------------------------

using Software::FunctionStage;
using Software::renderFactory;
using Software::ShaderRegistration;

const ShaderRegistration linesMesh("TarvoCore::Shader::drawCanvasLinesMesh", FunctionStage::Mesh,
                                   renderFactory(&drawCanvasLinesMesh, {segmentVaryings, false}));
const ShaderRegistration segmentsMesh("TarvoCore::Shader::drawCanvasSegmentsMesh", FunctionStage::Mesh,
                                      renderFactory(&drawCanvasSegmentsMesh, {segmentVaryings, false}));
const ShaderRegistration segmentsFragment("TarvoCore::Shader::drawCanvasSegmentsFragment", FunctionStage::Fragment,
                                          renderFactory(&drawCanvasSegmentsFragment, {segmentVaryings, false}));
const ShaderRegistration quadsMesh("TarvoCore::Shader::drawCanvasQuadsMesh", FunctionStage::Mesh,
                                   renderFactory(&drawCanvasQuadsMesh, {quadVaryings, false}));
const ShaderRegistration quadsFragment("TarvoCore::Shader::drawCanvasQuadsFragment", FunctionStage::Fragment,
                                       renderFactory(&drawCanvasQuadsFragment, {quadVaryings, false}));
const ShaderRegistration gridsMesh("TarvoCore::Shader::drawCanvasGridsMesh", FunctionStage::Mesh,
                                   renderFactory(&drawCanvasGridsMesh, {gridVaryings, false}));
const ShaderRegistration gridsFragment("TarvoCore::Shader::drawCanvasGridsFragment", FunctionStage::Fragment,
                                       renderFactory(&drawCanvasGridsFragment, {gridVaryings, false}));
const ShaderRegistration ringsMesh("TarvoCore::Shader::drawCanvasRingsMesh", FunctionStage::Mesh,
                                   renderFactory(&drawCanvasRingsMesh, {ringVaryings, false}));
const ShaderRegistration ringsFragment("TarvoCore::Shader::drawCanvasRingsFragment", FunctionStage::Fragment,
                                       renderFactory(&drawCanvasRingsFragment, {ringVaryings, false}));
const ShaderRegistration selectionVertex("TarvoCore::Shader::drawCanvasSelectionVertex", FunctionStage::Vertex,
                                         renderFactory(&drawCanvasSelectionVertex, {spriteVaryings, false}));
const ShaderRegistration selectionFragment("TarvoCore::Shader::drawCanvasSelectionFragment", FunctionStage::Fragment,
                                           renderFactory(&drawCanvasSelectionFragment, {spriteVaryings, false}));

} // namespace

} // namespace TarvoCore::Shader
