// The Bezier path stages: the object stage decodes one segment per thread
// into raster pixels, the mesh stage flattens a few consecutive segments
// into line pieces and emits quads from the pieces to the right edge of the
// viewport (up to four fill pieces a quad), and the fragment XORs the
// samples right of each piece into the 128-sample coverage attachment
// (RGBA32Uint, even-odd; stored as differences along each row).
// The resolve counts the set samples into the target; the outline-seed fragment writes the nearest outline point of
// each pixel near the outline instead. ShaderMaths.md, "Path coverage".
//
// Constants of the object and mesh functions: int at index 0 (0 path
// shapes, 1 canvas paths and outline seeds), bool at index 1 (outline
// seeds). Path shapes fill, so an open subpath is closed by a line back to
// its first point; outline seeds draw the segments only. Canvas paths (the
// heads-up display's curves) stroke instead of filling: no closing line,
// each piece's quad is its box grown by the outer half width (mesh bytes
// 1, in pixels) and carries the pixel's place and the piece, and the
// canvas path fragment (CanvasBezierKernels.cpp) covers the pixels within
// the half width of the piece.

#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"
#include "TarvoCore/shader/BezierPathRoute.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

struct Matrix {
    float m[16];
};

struct Range {
    std::uint32_t first;
    std::uint32_t count;
};

// The int constant at index 0 and the bool at index 1 of the function.
[[nodiscard]] bool isOutlineSeed(const Software::ThreadgroupCall& call) noexcept {
    const auto& constants = call.function().constants;
    if (!constants)
        return false;
    for (const Software::FunctionConstant& constant : *constants)
        if (constant.index == 1 && constant.size >= 1)
            return constant.bytes[0] != std::byte{0};
    return false;
}

// The int constant at index 0 is the canvas path mode (1) and the function
// draws no outline seeds: the pieces are stroked.
[[nodiscard]] bool isCanvasStroke(const Software::ThreadgroupCall& call) noexcept {
    const auto& constants = call.function().constants;
    if (!constants || isOutlineSeed(call))
        return false;
    for (const Software::FunctionConstant& constant : *constants)
        if (constant.index == 0 && constant.size >= 4) {
            std::int32_t mode = 0;
            std::memcpy(&mode, constant.bytes.data(), sizeof mode);
            return mode == 1;
        }
    return false;
}

[[nodiscard]] bool finite(float x, float y) noexcept { return std::isfinite(x) && std::isfinite(y); }

// std::fmax and std::fmin for operands that are never NaN, without the
// library call. Of two zeros either may come out; every use below adds to
// the result or compares it, which cannot tell them apart.
[[nodiscard]] inline float larger(float a, float b) noexcept { return a < b ? b : a; }
[[nodiscard]] inline float smaller(float a, float b) noexcept { return b < a ? b : a; }

// The viewport in raster pixels, from the projection (axis-aligned), grown
// by a margin.
struct Window {
    float left, top, right, bottom;
};

[[nodiscard]] Window viewportWindow(const Matrix& p, float margin) noexcept {
    const float xa = (-1.0f - p.m[12]) / p.m[0], xb = (1.0f - p.m[12]) / p.m[0];
    const float ya = (-1.0f - p.m[13]) / p.m[5], yb = (1.0f - p.m[13]) / p.m[5];
    return {std::fmin(xa, xb) - margin, std::fmin(ya, yb) - margin, std::fmax(xa, xb) + margin,
            std::fmax(ya, yb) + margin};
}

// The column edge of a fill segment's run: the first multiple of
// bezierRunColumn at least one pixel right of all its points (closing line
// included); infinity for a segment kept out of runs.
[[nodiscard]] float runEdgeOf(const BezierCurve& curve) noexcept {
    constexpr float none = std::numeric_limits<float>::infinity();
    // Its pieces and the run's two quads fit one mesh group.
    if (curve.pieces + curve.closing + 2 > bezierMaximumPieces + 1)
        return none;
    float largest = -std::numeric_limits<float>::infinity();
    const auto take = [&](const float* p) {
        largest = larger(largest, p[0]); // finite points
        return std::fabs(p[0]) <= bezierRunReach && std::fabs(p[1]) <= bezierRunReach;
    };
    bool near = true;
    for (std::uint32_t k = 0; k <= curve.degree; ++k)
        near = take(curve.points[k]) && near;
    if (curve.closing != 0)
        near = take(curve.closeFrom) && take(curve.closeTo) && near;
    if (!near)
        return none;
    return std::ceil((largest + 1.0f) / bezierRunColumn) * bezierRunColumn;
}

void drawBezierPathObject(Software::ObjectCall& call) {
    const Range vertexRange = call.bytes<Range>(bezierVertexRangeBytes);
    const Range segmentRange = call.bytes<Range>(bezierSegmentRangeBytes);
    const Matrix& local = call.bytes<Matrix>(bezierLocalMatrixBytes);
    const Matrix& second = call.bytes<Matrix>(bezierSecondMatrixBytes);
    const bool seeds = isOutlineSeed(call);
    const bool strokes = isCanvasStroke(call);
    const bool fills = !seeds && !strokes;
    const float radius = seeds && call.hasBuffer(bezierSeedRadiusBytes)
                             ? std::fmax(0.0f, call.bytes<float>(bezierSeedRadiusBytes))
                             : 0.0f;
    const std::uint32_t vertexCount = vertexRange.count;
    const std::uint32_t segmentCount = segmentRange.count;
    if (vertexCount == 0 || segmentCount == 0)
        return;
    const auto* vertices = call.bufferAs<const double>(bezierVerticesBuffer, std::size_t{2} * vertexCount);
    const auto* segments = call.bufferAs<const std::uint32_t>(bezierSegmentsBuffer, std::size_t{2} * segmentCount);
    const auto* commands = call.bufferAs<const char>(bezierCommandsBuffer, segmentCount);
    if (call.payload.size() < bezierPathPayloadLength)
        throw Software::KernelFault("The Bezier path payload is shorter than " +
                                    std::to_string(bezierPathPayloadLength) + " bytes.");

    const auto point = [&](std::uint32_t index) {
        const std::array<float, 2> a = transformPoint(local.m, vertices[2 * index], vertices[2 * index + 1]);
        return transformPoint(second.m, a[0], a[1]);
    };

    // The right edge of the whole batch (its control points bound it).
    float rightEdge = std::numeric_limits<float>::infinity();
    if (fills && vertexCount <= bezierMeasuredPoints) {
        float largest = -std::numeric_limits<float>::infinity();
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            const std::array<float, 2> p = point(v);
            if (std::isfinite(p[0]))
                largest = larger(largest, p[0]);
        }
        rightEdge = largest;
    }

    // Decodes segment s into `curve`; false when it draws nothing. `firstPoint`
    // and `lastPoint` are the indices of the points its pieces start and end
    // at (the closing line aside).
    struct Decoded {
        BezierCurve curve;
        std::uint32_t firstPoint = 0;
        std::uint32_t lastPoint = 0;
    };
    const auto decode = [&](std::uint32_t s, Decoded& out) {
        const std::uint32_t begin = segments[2 * s], end = segments[2 * s + 1];
        const char letter = commands[s];
        if (begin > end || end > vertexCount || letter == 'M')
            return false;
        BezierCurve& curve = out.curve;
        curve = BezierCurve{};
        const std::uint32_t size = end - begin;
        std::uint32_t indices[4] = {};
        if (letter == 'Z' || size < 2) {
            // A close: from the last point back to the first.
            const std::uint32_t last = end > 0 ? end - 1 : 0;
            if (letter != 'Z' || last == 0)
                return false;
            indices[0] = last;
            indices[1] = 0;
            curve.degree = 1;
        } else if (size <= 4) {
            curve.degree = size - 1;
            for (std::uint32_t k = 0; k < size; ++k)
                indices[k] = begin + k;
        } else {
            curve.degree = 1; // five or more points: a line from the first to the last
            indices[0] = begin;
            indices[1] = end - 1;
        }
        for (std::uint32_t k = 0; k <= curve.degree; ++k) {
            const std::array<float, 2> p = point(indices[k]);
            if (!finite(p[0], p[1]))
                return false; // not finite: dropped
            curve.points[k][0] = p[0];
            curve.points[k][1] = p[1];
        }
        out.firstPoint = indices[0];
        out.lastPoint = indices[curve.degree];
        curve.pieces = flatteningPieces(curve);
        curve.extent = seeds ? radius : rightEdge;
        // The last element of an open subpath closes it when filling.
        if (fills && s + 1 == segmentCount && letter != 'Z') {
            const std::array<float, 2> from = point(vertexCount - 1);
            const std::array<float, 2> to = point(0);
            if (finite(from[0], from[1]) && finite(to[0], to[1]) && vertexCount > 1) {
                curve.closing = 1;
                std::memcpy(curve.closeFrom, from.data(), 8);
                std::memcpy(curve.closeTo, to.data(), 8);
            }
        }
        if (fills)
            curve.runEdge = runEdgeOf(curve);
        return true;
    };
    // The segment before the current one, decoded (the loop keeps the
    // last one it decoded).
    Decoded before;
    std::uint32_t beforeIndex = UINT32_MAX;
    bool beforeDraws = false;
    // Whether segment t continues the run of the segment before it.
    const auto continues = [&](std::uint32_t t, const Decoded& d) {
        if (t == 0)
            return false;
        if (beforeIndex != t - 1) {
            beforeDraws = decode(t - 1, before);
            beforeIndex = t - 1;
        }
        return beforeDraws && before.curve.runEdge == d.curve.runEdge && before.lastPoint == d.firstPoint;
    };

    std::uint32_t slots = 0;
    const std::uint32_t first = call.origin().x;
    Decoded decoded, next;
    for (std::uint32_t i = 0; i < call.groupSize.x; ++i) {
        const std::uint32_t s = first + i;
        if (s >= segmentCount)
            break;
        const bool draws = decode(s, decoded);
        // What the next segment's check of its predecessor reads.
        const auto remember = [&] {
            before = decoded;
            beforeIndex = s;
            beforeDraws = draws;
        };
        if (!draws) {
            remember();
            continue;
        }
        BezierCurve& curve = decoded.curve;
        // The first segment of a run walks the run and carries its rows.
        if (std::isfinite(curve.runEdge) && !continues(s, decoded)) {
            float firstY = curve.points[0][1];
            float lastY = curve.points[curve.degree][1];
            std::uint32_t lastPoint = decoded.lastPoint;
            bool closes = curve.closing != 0;
            float closeFromY = curve.closeFrom[1], closeToY = curve.closeTo[1];
            for (std::uint32_t t = s + 1; t < segmentCount; ++t) {
                if (!decode(t, next) || next.curve.runEdge != curve.runEdge || next.firstPoint != lastPoint)
                    break;
                lastY = next.curve.points[next.curve.degree][1];
                lastPoint = next.lastPoint;
                if (next.curve.closing != 0) {
                    closes = true;
                    closeFromY = next.curve.closeFrom[1];
                    closeToY = next.curve.closeTo[1];
                }
            }
            curve.carry[0] = firstY;
            curve.carry[1] = lastY;
            curve.carryCount = 2;
            if (closes) {
                curve.carry[2] = closeFromY;
                curve.carry[3] = closeToY;
                curve.carryCount = 4;
            }
        }
        std::memcpy(call.payload.data() + std::size_t{slots} * sizeof(BezierCurve), &curve, sizeof(BezierCurve));
        ++slots;
        remember();
    }
    // Consecutive slots share a mesh group while their quads fit it.
    std::uint32_t starts[bezierSegmentsPerObjectGroup + 1] = {};
    std::uint32_t groups = 0;
    std::uint32_t quads = bezierMeshQuads;
    for (std::uint32_t k = 0; k < slots; ++k) {
        BezierCurve curve;
        std::memcpy(&curve, call.payload.data() + std::size_t{k} * sizeof(BezierCurve), sizeof(BezierCurve));
        const std::uint32_t needed = std::min(curve.pieces, bezierMaximumPieces) + curve.closing + curve.carryCount / 2;
        if (quads + needed > bezierMeshQuads) {
            starts[groups++] = k;
            quads = 0;
        }
        quads += needed;
    }
    starts[groups] = slots;
    std::memcpy(call.payload.data() + bezierMeshSlotsOffset, starts, sizeof(starts));
    call.setMeshThreadgroups({groups, groups == 0 ? 0u : 1u, groups == 0 ? 0u : 1u});
}

// A piece's varyings: its two end points.
struct Piece {
    float x0, y0, x1, y1;
};

// Emits one quad over [left, right] x [top, bottom], in the target's pixels,
// carrying `count` pieces (at most bezierPiecesPerQuad) as its varyings; the
// slots after them hold a level piece, which flips nothing (and keeps every
// varying non-zero).
std::uint32_t emitQuad(Software::MeshCall& call, const Matrix& p, float left, float right, float top, float bottom,
                       const Piece* pieces, std::uint32_t count, std::uint32_t vertex, std::uint32_t& triangle) {
    const float xs[2] = {left, right};
    const float ys[2] = {top, bottom};
    // Asking for the last vertex checks the group's room for all four.
    float* const positions = call.position(vertex + 3) - 12;
    float* const varyings = call.varyings(vertex + 3) - 3 * std::size_t{call.varyingCount};
    for (std::uint32_t k = 0; k < 4; ++k) {
        float* position = positions + 4 * k;
        const float x = xs[k & 1u], y = ys[k >> 1];
        position[0] = p.m[0] * x + p.m[4] * y + p.m[12];
        position[1] = p.m[1] * x + p.m[5] * y + p.m[13];
        position[2] = 0.0f;
        position[3] = 1.0f;
        float* v = varyings + std::size_t{call.varyingCount} * k;
        for (std::uint32_t i = 0; i < bezierPiecesPerQuad; ++i) {
            const Piece piece = i < count ? pieces[i] : Piece{1.0f, 1.0f, 1.0f, 1.0f};
            v[4 * i] = piece.x0;
            v[4 * i + 1] = piece.y0;
            v[4 * i + 2] = piece.x1;
            v[4 * i + 3] = piece.y1;
        }
    }
    call.setTriangle(triangle++, vertex, vertex + 1, vertex + 2);
    call.setTriangle(triangle++, vertex + 1, vertex + 3, vertex + 2);
    return 4;
}

// The quad of one fill piece: from the piece's left end (less the margin)
// to `right` (the right edge of the window, or its run's column edge before
// it), over its clipped height; false when it flips nothing there.
struct FillBox {
    Piece piece;
    float left, top, bottom;
};

[[nodiscard]] bool fillPieceBox(const Window& w, float margin, float right, float x0, float y0, float x1, float y1,
                                FillBox& box) {
    // Clip to the window's rows (in float, before anything else).
    // The piece and the window are finite.
    if (y0 == y1 || larger(y0, y1) <= w.top || smaller(y0, y1) >= w.bottom)
        return false;
    const auto clipY = [&](float& ax, float& ay, float bx, float by, float limit) {
        const float t = (limit - ay) / (by - ay);
        ax = ax + (bx - ax) * t;
        ay = limit;
    };
    if (y0 < w.top)
        clipY(x0, y0, x1, y1, w.top);
    else if (y0 > w.bottom)
        clipY(x0, y0, x1, y1, w.bottom);
    if (y1 < w.top)
        clipY(x1, y1, x0, y0, w.top);
    else if (y1 > w.bottom)
        clipY(x1, y1, x0, y0, w.bottom);
    const float xMin = smaller(x0, x1);
    if (!(xMin < w.right))
        return false; // right of every sample: flips nothing
    const float left = larger(xMin - margin, w.left);
    if (!(left < right))
        return false; // the run's carry covers it all
    box = {{x0, y0, x1, y1}, left, smaller(y0, y1) - margin, larger(y0, y1) + margin};
    return true;
}

// Emits the quad of a run's carry from its column edge to the right edge of
// the window: a vertical piece one pixel left of the edge over the rows
// between two heights, so every pixel of the quad flips those whole rows.
std::uint32_t emitCarry(Software::MeshCall& call, const Matrix& p, const Window& w, float margin, float edge,
                        float ya, float yb, std::uint32_t vertex, std::uint32_t& triangle) {
    // Rows beyond the window's are no pixel's: clamping the heights keeps
    // the rows within it.
    ya = std::clamp(ya, w.top, w.bottom);
    yb = std::clamp(yb, w.top, w.bottom);
    const float left = std::fmax(edge, w.left);
    if (ya == yb || !(left < w.right))
        return 0;
    const float x = edge - 1.0f;
    const Piece piece{x, ya, x, yb};
    return emitQuad(call, p, left, w.right, std::fmin(ya, yb) - margin, std::fmax(ya, yb) + margin, &piece, 1,
                    vertex, triangle);
}

// Emits the quad of one seed piece: its box grown by the seed reach.
std::uint32_t emitSeedPiece(Software::MeshCall& call, const Matrix& p, const Window& w, float reach, float x0,
                            float y0, float x1, float y1, std::uint32_t vertex, std::uint32_t& triangle) {
    const float left = std::fmax(std::fmin(x0, x1) - reach, w.left);
    const float right = std::fmin(std::fmax(x0, x1) + reach, w.right);
    const float top = std::fmax(std::fmin(y0, y1) - reach, w.top);
    const float bottom = std::fmin(std::fmax(y0, y1) + reach, w.bottom);
    if (!(left < right && top < bottom))
        return 0;
    const Piece piece{x0, y0, x1, y1};
    return emitQuad(call, p, left, right, top, bottom, &piece, 1, vertex, triangle);
}

// Emits the quad of one stroked piece: its box grown by the reach (the
// outer half width) and clipped to the window, carrying at each corner its
// place (varyings 0, 1, interpolated to each pixel's centre) and the piece
// (2 to 5, the same at every corner).
std::uint32_t emitStrokePiece(Software::MeshCall& call, const Matrix& p, const Window& w, float reach, float x0,
                              float y0, float x1, float y1, std::uint32_t vertex, std::uint32_t& triangle) {
    const float left = std::fmax(std::fmin(x0, x1) - reach, w.left);
    const float right = std::fmin(std::fmax(x0, x1) + reach, w.right);
    const float top = std::fmax(std::fmin(y0, y1) - reach, w.top);
    const float bottom = std::fmin(std::fmax(y0, y1) + reach, w.bottom);
    if (!(left < right && top < bottom))
        return 0;
    const float xs[2] = {left, right};
    const float ys[2] = {top, bottom};
    float* const positions = call.position(vertex + 3) - 12;
    float* const varyings = call.varyings(vertex + 3) - 3 * std::size_t{call.varyingCount};
    for (std::uint32_t k = 0; k < 4; ++k) {
        float* position = positions + 4 * k;
        const float x = xs[k & 1u], y = ys[k >> 1];
        position[0] = p.m[0] * x + p.m[4] * y + p.m[12];
        position[1] = p.m[1] * x + p.m[5] * y + p.m[13];
        position[2] = 0.0f;
        position[3] = 1.0f;
        float* v = varyings + std::size_t{call.varyingCount} * k;
        const float values[6] = {x, y, x0, y0, x1, y1};
        for (std::uint32_t i = 0; i < call.varyingCount; ++i)
            v[i] = i < 6 ? values[i] : 0.0f;
    }
    call.setTriangle(triangle++, vertex, vertex + 1, vertex + 2);
    call.setTriangle(triangle++, vertex + 1, vertex + 3, vertex + 2);
    return 4;
}

// How far a fill quad reaches beyond its piece: every pixel whose centre
// lies within half a pixel of the piece's samples, and a little more so no
// edge rule drops one.
constexpr float fillMargin = 0.5f + 1.0f / 256.0f;

// Fill pieces waiting for a quad: up to bezierPiecesPerQuad with one right
// edge, under the union of their quads.
struct PendingPieces {
    Piece pieces[bezierPiecesPerQuad];
    std::uint32_t count = 0;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// The mesh group's slots, [first, end), from the object group's table.
[[nodiscard]] std::array<std::uint32_t, 2> meshSlots(const Software::MeshCall& call) noexcept {
    if (call.payload.size() < bezierPathPayloadLength || call.groupPosition.x >= bezierSegmentsPerObjectGroup)
        return {0, 0};
    std::uint32_t range[2];
    std::memcpy(range, call.payload.data() + bezierMeshSlotsOffset + sizeof(std::uint32_t) * call.groupPosition.x,
                sizeof(range));
    return {range[0], std::min(range[1], bezierSegmentsPerObjectGroup)};
}

void drawBezierPathMesh(Software::MeshCall& call) {
    const Matrix& projection = call.bytes<Matrix>(bezierProjectionBytes);
    const float halfDiagonal = call.hasBuffer(bezierMarginBytes) ? call.bytes<float>(bezierMarginBytes) : 0.70710677f;
    const std::array<std::uint32_t, 2> slots = meshSlots(call);
    const bool seeds = isOutlineSeed(call);
    const bool strokes = isCanvasStroke(call);
    std::uint32_t vertex = 0, triangle = 0;
    PendingPieces pending;
    const auto flush = [&] {
        if (pending.count == 0)
            return;
        vertex += emitQuad(call, projection, pending.left, pending.right, pending.top, pending.bottom, pending.pieces,
                           pending.count, vertex, triangle);
        pending.count = 0;
    };
    for (std::uint32_t slot = slots[0]; slot < slots[1]; ++slot) {
        BezierCurve curve;
        std::memcpy(&curve, call.payload.data() + std::size_t{slot} * sizeof(BezierCurve), sizeof(BezierCurve));
        if (strokes) {
            // Mesh bytes 1 hold the outer half width here.
            const float outer = std::isfinite(halfDiagonal) ? std::fmax(halfDiagonal, 0.0f) : 0.0f;
            const Window window = viewportWindow(projection, outer + 1.0f);
            if (!(std::isfinite(window.left) && std::isfinite(window.top) && std::isfinite(window.right) &&
                  std::isfinite(window.bottom)))
                continue;
            const std::uint32_t pieces = std::min(curve.pieces, bezierMaximumPieces);
            std::array<float, 2> a = evaluateCurve(curve, 0, pieces);
            for (std::uint32_t k = 1; k <= pieces; ++k) {
                const std::array<float, 2> b = evaluateCurve(curve, k, pieces);
                if (finite(a[0], a[1]) && finite(b[0], b[1]))
                    vertex += emitStrokePiece(call, projection, window, outer, a[0], a[1], b[0], b[1], vertex,
                                              triangle);
                a = b;
            }
            continue;
        }
        const float reach = std::fmax(seeds ? curve.extent : 0.0f, halfDiagonal) + halfDiagonal;
        const Window window = viewportWindow(projection, seeds ? reach + 1.0f : 1.0f + halfDiagonal);
        if (!(std::isfinite(window.left) && std::isfinite(window.top) && std::isfinite(window.right) &&
              std::isfinite(window.bottom)))
            continue;

        Window fillWindow = window;
        if (!seeds && curve.extent + fillMargin < fillWindow.right)
            fillWindow.right = curve.extent + fillMargin;
        const float right = std::fmin(curve.runEdge, fillWindow.right);
        const auto emit = [&](float x0, float y0, float x1, float y1) {
            if (!finite(x0, y0) || !finite(x1, y1))
                return;
            if (seeds) {
                vertex += emitSeedPiece(call, projection, window, reach, x0, y0, x1, y1, vertex, triangle);
                return;
            }
            FillBox box;
            if (!fillPieceBox(fillWindow, fillMargin, right, x0, y0, x1, y1, box))
                return;
            if (pending.count == bezierPiecesPerQuad || (pending.count != 0 && pending.right != right))
                flush();
            if (pending.count == 0) {
                pending.left = box.left;
                pending.right = right;
                pending.top = box.top;
                pending.bottom = box.bottom;
            } else {
                pending.left = smaller(pending.left, box.left);
                pending.top = smaller(pending.top, box.top);
                pending.bottom = larger(pending.bottom, box.bottom);
            }
            pending.pieces[pending.count++] = box.piece;
        };
        const std::uint32_t pieces = std::min(curve.pieces, bezierMaximumPieces);
        std::array<float, 2> a = evaluateCurve(curve, 0, pieces);
        for (std::uint32_t k = 1; k <= pieces; ++k) {
            const std::array<float, 2> b = evaluateCurve(curve, k, pieces);
            emit(a[0], a[1], b[0], b[1]);
            a = b;
        }
        if (curve.closing != 0)
            emit(curve.closeFrom[0], curve.closeFrom[1], curve.closeTo[0], curve.closeTo[1]);
        if (!seeds && (curve.carryCount == 2 || curve.carryCount == 4)) {
            // The rows flipped an odd number of times: between the first and
            // second smallest height, and the third and fourth.
            float heights[4];
            std::copy_n(curve.carry, curve.carryCount, heights);
            std::sort(heights, heights + curve.carryCount);
            for (std::uint32_t k = 0; k < curve.carryCount; k += 2)
                if (finite(heights[k], heights[k + 1]))
                    vertex += emitCarry(call, projection, fillWindow, fillMargin, curve.runEdge, heights[k],
                                        heights[k + 1], vertex, triangle);
        }
    }
    flush();
    call.setPrimitiveCount(triangle);
}

// The coverage attachment holds, per pixel, the XOR of the sample masks of
// the pixel and of its left neighbour along the row (the first pixel of a
// row of a tile, within the draw's clip, holds its own mask): a piece's
// fill changes only the pixels where its mask changes, and the resolve
// XORs the row back together from its first pixel. The attachment is
// memoryless and only these stages read it, so nothing else sees the
// difference; the resolved coverage is that of XORing the masks
// themselves.

using Mask = std::array<std::uint32_t, 4>;

inline void xorInto(std::byte* texel, const Mask& mask) noexcept {
    std::uint32_t words[4];
    std::memcpy(words, texel, 16);
    for (std::uint32_t w = 0; w < 4; ++w)
        words[w] ^= mask[w];
    std::memcpy(texel, words, 16);
}

// Set bits of a word without the library call (no popcount instruction is
// assumed).
[[nodiscard]] inline std::uint32_t setBits(std::uint32_t v) noexcept {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Flips the samples right of the piece in each pixel of the span: the masks
// of pieceSampleMask, with the crossing of each sample row computed once per
// span. Along a row the samples right of a crossing only grow with the pixel
// (every step of samplesRightOf is monotone in float), so once every row of
// the piece is full the rest of the span keeps one mask and changes nothing
// until the span's end.
void drawBezierPathFragment(Software::FragmentCall& call) {
    const Software::AttachmentSpan coverage = call.attachment(0);
    if (coverage.data == nullptr || coverage.format->bytesPerTexel < 16 || call.count == 0)
        return;
    const auto offset = call.bytes<std::array<float, 2>>(0);
    const float top = static_cast<float>(call.y) + offset[1];
    // Each piece of the quad flips its own samples; the XOR of their
    // changes is the quad's.
    for (std::uint32_t piece = 0; piece < bezierPiecesPerQuad; ++piece) {
        const float x0 = call.varying(4 * piece)[0], y0 = call.varying(4 * piece + 1)[0];
        const float x1 = call.varying(4 * piece + 2)[0], y1 = call.varying(4 * piece + 3)[0];
        const float yMin = std::fmin(y0, y1), yMax = std::fmax(y0, y1);
        if (!(yMax > yMin))
            continue; // flips nothing
        // The sample heights grow with j: none lies in [yMin, yMax) when
        // the last is below yMin or the first at or past yMax.
        if (top + (7.0f + 0.5f) * 0.125f < yMin || top + (0.0f + 0.5f) * 0.125f >= yMax)
            continue;
        const float slope = (x1 - x0) / (y1 - y0);
        float crossings[8];
        std::uint32_t rows[8];
        std::uint32_t rowCount = 0;
        for (std::uint32_t j = 0; j < 8; ++j) {
            const float y = top + (static_cast<float>(j) + 0.5f) * 0.125f;
            if (y < yMin || y >= yMax)
                continue;
            crossings[rowCount] = x0 + (y - y0) * slope;
            rows[rowCount++] = j;
        }
        if (rowCount == 0)
            continue;
        // The pixels left of the piece flip nothing: samplesRightOf only
        // grows along the row and with a smaller crossing, so every pixel
        // before the first where the smallest crossing flips a sample is
        // clear, and the walk starts there.
        float lowest = crossings[0];
        bool finiteCrossings = std::isfinite(lowest);
        for (std::uint32_t r = 1; r < rowCount; ++r) {
            finiteCrossings = finiteCrossings && std::isfinite(crossings[r]);
            lowest = crossings[r] < lowest ? crossings[r] : lowest;
        }
        std::uint32_t start = 0;
        if (finiteCrossings) {
            const auto clear = [&](std::uint32_t k) {
                return samplesRightOf(lowest, static_cast<float>(call.x + k) + offset[0]) == 0u;
            };
            const float guess = std::floor(lowest - offset[0] - static_cast<float>(call.x)) - 1.0f;
            if (guess > 0.0f)
                start = guess >= static_cast<float>(call.count) ? call.count : static_cast<std::uint32_t>(guess);
            while (start > 0 && !clear(start - 1))
                --start;
            while (start < call.count && clear(start))
                ++start;
        }
        Mask previous{};
        for (std::uint32_t k = start; k < call.count; ++k) {
            const float left = static_cast<float>(call.x + k) + offset[0];
            Mask mask{};
            bool saturated = true;
            for (std::uint32_t r = 0; r < rowCount; ++r) {
                const std::uint32_t bits = samplesRightOf(crossings[r], left);
                saturated = saturated && bits == 0xFFFFu;
                mask[rows[r] >> 1] |= bits << ((rows[r] & 1u) * 16u);
            }
            const Mask change{mask[0] ^ previous[0], mask[1] ^ previous[1], mask[2] ^ previous[2],
                              mask[3] ^ previous[3]};
            xorInto(coverage.texel(k), change);
            previous = mask;
            if (saturated)
                break;
        }
        // The mask ends with the span.
        if (call.x + call.count < call.rowEnd)
            xorInto(coverage.texel(call.count), previous);
    }
}

// Two triangles over the whole viewport.
void resolveMultisampleTextureMesh(Software::MeshCall& call) {
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        float* p = call.position(i);
        p[0] = corners[i][0];
        p[1] = corners[i][1];
        p[2] = 0.0f;
        p[3] = 1.0f;
    }
    call.setTriangle(0, 0, 1, 2);
    call.setTriangle(1, 1, 3, 2);
    call.setPrimitiveCount(2);
}

// Copies texel k - 1 of the span (bytes long, at most 16) over texels k to
// k + n - 1.
inline void repeatTexel(const Software::AttachmentSpan& span, std::uint32_t k, std::uint32_t n,
                        std::uint32_t bytes) noexcept {
    std::byte* out = span.texel(k);
    const std::byte* from = out - bytes;
    const auto repeat = [&]<std::size_t size>(std::integral_constant<std::size_t, size>) {
        std::byte texel[size];
        std::memcpy(texel, from, size);
        for (std::uint32_t i = 0; i < n; ++i)
            std::memcpy(out + std::size_t{i} * size, texel, size);
    };
    switch (bytes) {
    case 4:
        repeat(std::integral_constant<std::size_t, 4>{});
        return;
    case 8:
        repeat(std::integral_constant<std::size_t, 8>{});
        return;
    case 16:
        repeat(std::integral_constant<std::size_t, 16>{});
        return;
    default:
        for (std::uint32_t i = 0; i < n; ++i)
            std::memmove(out + std::size_t{i} * bytes, from, bytes);
    }
}

// Attachment 1 = the set samples of the pixel's mask over 128, the mask
// XORed together along the row from its first pixel.
void resolveMultisampleTextureFragment(Software::FragmentCall& call) {
    const Software::AttachmentSpan coverage = call.attachment(0);
    const Software::AttachmentSpan target = call.attachment(1);
    if (coverage.data == nullptr || target.data == nullptr || coverage.format->bytesPerTexel < 16)
        return;
    Mask mask{};
    for (std::int64_t i = static_cast<std::int64_t>(call.rowFirst) - call.x; i < 0; ++i) {
        std::uint32_t words[4];
        std::memcpy(words, coverage.texelAt(i), 16);
        for (std::uint32_t w = 0; w < 4; ++w)
            mask[w] ^= words[w];
    }
    // Along a row the differences are mostly zero: a run of pixels whose
    // mask did not change takes the texel written just before it.
    const std::uint32_t targetBytes = target.format->bytesPerTexel;
    const bool copies = targetBytes <= 16;
    bool known = false;
    const auto unchanged = [&](std::uint32_t k) {
        std::uint64_t halves[2];
        std::memcpy(halves, coverage.texel(k), 16);
        return (halves[0] | halves[1]) == 0u;
    };
    // Four texels at a time, then one.
    const auto unchangedFour = [&](std::uint32_t k) {
        std::uint64_t words[8];
        std::memcpy(words, coverage.texel(k), 64);
        return ((words[0] | words[1]) | (words[2] | words[3]) | (words[4] | words[5]) | (words[6] | words[7])) == 0u;
    };
    for (std::uint32_t k = 0; k < call.count; ++k) {
        if (known && unchanged(k)) {
            std::uint32_t end = k + 1;
            while (coverage.format->bytesPerTexel == 16 && end + 4 <= call.count && unchangedFour(end))
                end += 4;
            while (end < call.count && unchanged(end))
                ++end;
            repeatTexel(target, k, end - k, targetBytes);
            k = end - 1;
            continue;
        }
        std::uint32_t words[4];
        std::memcpy(words, coverage.texel(k), 16);
        for (std::uint32_t w = 0; w < 4; ++w)
            mask[w] ^= words[w];
        const std::uint32_t set = setBits(mask[0]) + setBits(mask[1]) + setBits(mask[2]) + setBits(mask[3]);
        const float value = static_cast<float>(set) / 128.0f;
        target.write(k, {value, value, value, value});
        known = copies;
    }
}

// Clears the coverage attachment; the target is left as it is.
void clearMultisampleTextureFragment(Software::FragmentCall& call) {
    const Software::AttachmentSpan coverage = call.attachment(0);
    if (coverage.data == nullptr)
        return;
    std::memset(coverage.data, 0, std::size_t{call.count} * coverage.format->bytesPerTexel);
}

// Outline seeds (attachment 0, four floats): for each pixel whose centre
// lies within the seed reach of the piece, the nearest point of the piece
// relative to the region's first pixel (red, green), its distance (blue)
// and 1 (alpha), kept only when nearer than the seed already there.
void drawPathOutlineSeedFragment(Software::FragmentCall& call) {
    const Software::AttachmentSpan seeds = call.attachment(0);
    if (seeds.data == nullptr)
        return;
    const auto d = call.bytes<std::array<float, 2>>(0);
    std::int32_t textureOrigin[2] = {0, 0};
    float radius = 0.0f;
    if (call.hasBuffer(1)) {
        const std::span<std::byte> block = call.buffer(1);
        if (block.size() >= 48) {
            std::memcpy(&radius, block.data() + 12, 4);
            std::memcpy(textureOrigin, block.data() + 40, 8);
        }
    }
    const float reach = std::fmax(std::isfinite(radius) ? radius : 0.0f, 0.70710677f);
    const float x0 = call.varying(0)[0], y0 = call.varying(1)[0];
    const float x1 = call.varying(2)[0], y1 = call.varying(3)[0];
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    const float cy = static_cast<float>(call.y) - static_cast<float>(textureOrigin[1]) + d[1] + 0.5f;
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float cx = static_cast<float>(call.x + k) - static_cast<float>(textureOrigin[0]) + d[0] + 0.5f;
        float t = length2 > 0.0f ? ((cx - x0) * dx + (cy - y0) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float nx = x0 + dx * t, ny = y0 + dy * t;
        const float distance = std::hypot(cx - nx, cy - ny);
        if (!(distance <= reach))
            continue;
        const Software::Float4 old = seeds.read(k);
        if (old[3] > 0.0f && old[2] <= distance)
            continue;
        seeds.write(k, {nx - d[0], ny - d[1], distance, 1.0f});
    }
}

const Software::ShaderRegistration objectRegistration("TarvoCore::Shader::drawBezierPathObject",
                                                      Software::FunctionStage::Object,
                                                      Software::renderFactory(&drawBezierPathObject, {}));
const Software::ShaderRegistration meshRegistration("TarvoCore::Shader::drawBezierPathMesh",
                                                    Software::FunctionStage::Mesh,
                                                    Software::renderFactory(&drawBezierPathMesh, {4 * bezierPiecesPerQuad, false}));
const Software::ShaderRegistration fragmentRegistration("TarvoCore::Shader::drawBezierPathFragment",
                                                        Software::FunctionStage::Fragment,
                                                        Software::renderFactory(&drawBezierPathFragment, {4 * bezierPiecesPerQuad, true, true}));
const Software::ShaderRegistration resolveMeshRegistration(
    "TarvoCore::Shader::resolveMultisampleTextureMesh", Software::FunctionStage::Mesh,
    Software::renderFactory(&resolveMultisampleTextureMesh, {0, false}));
const Software::ShaderRegistration resolveFragmentRegistration(
    "TarvoCore::Shader::resolveMultisampleTextureFragment", Software::FunctionStage::Fragment,
    Software::renderFactory(&resolveMultisampleTextureFragment, {0, true, true}));
const Software::ShaderRegistration clearFragmentRegistration(
    "TarvoCore::Shader::clearMultisampleTextureFragment", Software::FunctionStage::Fragment,
    Software::renderFactory(&clearMultisampleTextureFragment, {0, true, true}));
const Software::ShaderRegistration seedFragmentRegistration(
    "TarvoCore::Shader::drawPathOutlineSeedFragment", Software::FunctionStage::Fragment,
    Software::renderFactory(&drawPathOutlineSeedFragment, {4, true, true}));

} // namespace

Detail::BezierPathEntries Detail::bezierPathEntries() noexcept {
    const auto entry = [](auto function) { return reinterpret_cast<void (*)()>(function); };
    return {entry(&drawBezierPathObject), entry(&drawBezierPathMesh), entry(&drawBezierPathFragment),
            entry(&resolveMultisampleTextureMesh), entry(&resolveMultisampleTextureFragment),
            entry(&clearMultisampleTextureFragment)};
}

} // namespace TarvoCore::Shader
