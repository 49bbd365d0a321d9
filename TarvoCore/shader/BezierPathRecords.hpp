// The Bezier path stages: what the object stage hands the mesh stage, and
// the CPU arithmetic both share (segment decoding, flattening counts and the
// per-row sample masks of the even-odd coverage). ShaderMaths.md, "Path
// coverage", states the rules; the stages live in BezierPathKernels.cpp.
//
//   Shader::BezierCurve curve;
//   if (Shader::decodeBezierSegment(points, {begin, end}, 'C', curve)) { ... }
//   std::uint32_t pieces = Shader::flatteningPieces(curve);
//
// Failure contract: nothing here throws; segments whose ranges do not fit or
// whose points are not finite decode to nothing.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace TarvoCore::Shader {

// Bindings of the path stages.
inline constexpr std::size_t bezierVerticesBuffer = 0;    // double2 per point
inline constexpr std::size_t bezierSegmentsBuffer = 1;    // uint2 [begin, end) per element
inline constexpr std::size_t bezierCommandsBuffer = 2;    // one letter per element
inline constexpr std::size_t bezierVertexRangeBytes = 3;  // uint2 (0, vertex count)
inline constexpr std::size_t bezierSegmentRangeBytes = 4; // uint2 (0, segment count)
inline constexpr std::size_t bezierLocalMatrixBytes = 5;  // float4x4
inline constexpr std::size_t bezierSecondMatrixBytes = 6; // float4x4
inline constexpr std::size_t bezierSeedRadiusBytes = 7;   // float (outline seeds)
inline constexpr std::size_t bezierProjectionBytes = 0;   // mesh: float4x4
inline constexpr std::size_t bezierMarginBytes = 1;       // mesh: float, half a pixel diagonal

// Limits of the stages.
inline constexpr std::uint32_t bezierSegmentsPerObjectGroup = 8;
// Pieces one segment flattens into at most (a mesh group emits 4 vertices
// and 2 triangles per piece, the closing line of an open subpath included).
inline constexpr std::uint32_t bezierMaximumPieces = 63;
// Flattening tolerance in pixels.
inline constexpr float bezierFlatness = 1.0f / 16.0f;
// Batches of at most this many points have their right edge measured by
// every object group (larger ones fill to the viewport's right edge).
inline constexpr std::uint32_t bezierMeasuredPoints = 4096;

// Fills group their segments into runs: consecutive segments, each starting
// at the point where the one before ended, whose points all lie left of the
// same column edge (a multiple of bezierRunColumn, at least one pixel right
// of every point). Right of that edge every piece of a run flips whole
// sample rows, and the XOR of those rows over the run is the rows between
// the run's first and last points: one quad per run carries them to the
// right edge, and each piece's own quad stops at the column edge.
inline constexpr float bezierRunColumn = 64.0f;
// Segments with a coordinate beyond this many pixels, or that flatten into
// more pieces than leave room for the run's quads, stay out of runs.
inline constexpr float bezierRunReach = 4194304.0f;

// One curve in raster pixels: degree 1 to 3 (points 0 .. degree used), its
// piece count, and for the last element of an open subpath the closing line
// back to the first point.
struct BezierCurve {
    float points[4][2] = {};
    std::uint32_t degree = 0;
    std::uint32_t pieces = 0;
    std::uint32_t closing = 0;   // 1: the closing line below follows
    // Outline seeds: the seed radius. Fills: the largest x of the batch's
    // points (infinity when not measured): every sample right of it is
    // crossed an even number of times, so the quads stop there.
    float extent = 0.0f;
    float closeFrom[2] = {};
    float closeTo[2] = {};
    // Fills: the column edge of the segment's run (infinity outside runs).
    float runEdge = std::numeric_limits<float>::infinity();
    // The first segment of a run: the heights whose sample rows the run's
    // carry flips right of the edge, by parity (the rows at or below an odd
    // number of them): its first and last point, and the closing line's
    // ends when the run holds it. 0, 2 or 4.
    std::uint32_t carryCount = 0;
    float carry[4] = {};
};
static_assert(sizeof(BezierCurve) == 88);

// The object group's payload: its drawable curves, packed from slot 0, then
// the first slot of each mesh group it launches and one past the last (a
// uint32 each, bezierSegmentsPerObjectGroup + 1 of them). A mesh group
// takes consecutive slots whose quads fit it: at most bezierMeshQuads of
// pieces, closing lines and run carries.
inline constexpr std::uint32_t bezierMeshQuads = 64;
inline constexpr std::uint32_t bezierMeshSlotsOffset = sizeof(BezierCurve) * bezierSegmentsPerObjectGroup;
inline constexpr std::uint32_t bezierPathPayloadLength =
    bezierMeshSlotsOffset + sizeof(std::uint32_t) * (bezierSegmentsPerObjectGroup + 1);
// Fills carry up to this many pieces in one quad (four varyings each): the
// union of their quads, which flips in every pixel what each piece's own
// quad would (its samples are clear outside its own quad, and the pieces
// share the quad's right edge).
inline constexpr std::uint32_t bezierPiecesPerQuad = 4;

// p × M for a column-major float4x4 (translation in elements 12 and 13).
[[nodiscard]] inline std::array<float, 2> transformPoint(const float* m, double x, double y) noexcept {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    return {m[0] * fx + m[4] * fy + m[12], m[1] * fx + m[5] * fy + m[13]};
}

// How many line pieces keep a curve within bezierFlatness of its chords:
// n = ceil(sqrt(M / (8 tolerance))) with M the bound of the second
// derivative, at least 1 and at most bezierMaximumPieces (clamped in float,
// so huge coordinates cost no more than the cap).
[[nodiscard]] inline std::uint32_t flatteningPieces(const BezierCurve& curve) noexcept {
    if (curve.degree < 2)
        return 1;
    float bound = 0.0f;
    for (std::uint32_t i = 0; i + 2 <= curve.degree; ++i) {
        const float dx = curve.points[i][0] - 2.0f * curve.points[i + 1][0] + curve.points[i + 2][0];
        const float dy = curve.points[i][1] - 2.0f * curve.points[i + 1][1] + curve.points[i + 2][1];
        bound = std::fmax(bound, std::sqrt(dx * dx + dy * dy));
    }
    bound *= curve.degree == 3 ? 6.0f : 2.0f;
    const float n = std::ceil(std::sqrt(bound / (8.0f * bezierFlatness)));
    if (!(n >= 1.0f))
        return 1;
    if (n >= static_cast<float>(bezierMaximumPieces))
        return bezierMaximumPieces;
    return static_cast<std::uint32_t>(n);
}

// The curve at t; exactly the end points at t = 0 and t = 1, so pieces of
// neighbouring segments meet bit for bit.
[[nodiscard]] inline std::array<float, 2> evaluateCurve(const BezierCurve& curve, std::uint32_t piece,
                                                         std::uint32_t pieces) noexcept {
    const std::uint32_t d = curve.degree;
    if (piece == 0)
        return {curve.points[0][0], curve.points[0][1]};
    if (piece >= pieces)
        return {curve.points[d][0], curve.points[d][1]};
    const float t = static_cast<float>(piece) / static_cast<float>(pieces);
    const float s = 1.0f - t;
    std::array<float, 2> p{};
    for (int k = 0; k < 2; ++k) {
        const float a = curve.points[0][k], b = curve.points[1][k];
        if (d == 1)
            p[k] = s * a + t * b;
        else if (d == 2)
            p[k] = s * s * a + 2.0f * s * t * b + t * t * curve.points[2][k];
        else
            p[k] = s * s * s * a + 3.0f * s * s * t * b + 3.0f * s * t * t * curve.points[2][k] +
                   t * t * t * curve.points[3][k];
    }
    return p;
}

// The 16 samples of one sample row of a pixel that lie strictly right of
// x = crossing, given the pixel's left edge: bit i is the sample at
// left + (i + 1/2) / 16.
[[nodiscard]] inline std::uint32_t samplesRightOf(float crossing, float left) noexcept {
    const float f = (crossing - left) * 16.0f - 0.5f;
    if (!(f < 16.0f))
        return 0u; // also NaN
    if (f < 0.0f)
        return 0xFFFFu;
    const auto first = static_cast<std::uint32_t>(std::floor(f)) + 1u;
    return first >= 16u ? 0u : (0xFFFFu << first) & 0xFFFFu;
}

// The 128-sample mask (rows 0 to 7 of 16 samples, row j in bits 16 (j % 2)
// of word j / 2) that the line piece (x0, y0)-(x1, y1) flips in the pixel
// with top-left corner (left, top): the samples right of the piece in rows
// whose sample height lies in [min y, max y).
inline void pieceSampleMask(const float* piece, float left, float top, std::uint32_t mask[4]) noexcept {
    const float x0 = piece[0], y0 = piece[1], x1 = piece[2], y1 = piece[3];
    const float yMin = std::fmin(y0, y1), yMax = std::fmax(y0, y1);
    mask[0] = mask[1] = mask[2] = mask[3] = 0u;
    if (!(yMax > yMin))
        return;
    const float slope = (x1 - x0) / (y1 - y0);
    for (std::uint32_t j = 0; j < 8; ++j) {
        const float y = top + (static_cast<float>(j) + 0.5f) * 0.125f;
        if (y < yMin || y >= yMax)
            continue;
        const float crossing = x0 + (y - y0) * slope;
        mask[j >> 1] |= samplesRightOf(crossing, left) << ((j & 1u) * 16u);
    }
}

} // namespace TarvoCore::Shader
