// The path coverage route's direct gathering of fill draws
// (BezierPathDirect.hpp says when it is taken and why it draws the same):
// each segment is decoded as the object stage decodes it and flattened as
// the mesh stage flattens it, and each piece's changes along the rows of
// the clip are those the fragment's masks make, found from the sample rows
// it crosses without visiting any other.

#include "TarvoCore/shader/BezierPathDirect.hpp"

#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
namespace Backend = Foundation::GPU::Software::Detail;
using Detail::Change;
using Detail::DirectDraw;
using Detail::DirectEnds;
using Detail::directReach;
using Detail::Mask;
using Detail::Pixels;
using Detail::RowCrossings;
using Detail::samplesRight;
using Detail::bandRows;
using Matrix = DirectDraw::Matrix;
using Window = DirectDraw::Window;

struct Range {
    std::uint32_t first;
    std::uint32_t count;
};

// The mesh stage's window, as it computes it.
[[nodiscard]] Window viewportWindow(const Matrix& p, float margin) noexcept {
    const float xa = (-1.0f - p.m[12]) / p.m[0], xb = (1.0f - p.m[12]) / p.m[0];
    const float ya = (-1.0f - p.m[13]) / p.m[5], yb = (1.0f - p.m[13]) / p.m[5];
    return {std::fmin(xa, xb) - margin, std::fmin(ya, yb) - margin, std::fmax(xa, xb) + margin,
            std::fmax(ya, yb) + margin};
}

// The sample rows of the clip's pixel rows, by number: sample row n is row
// n % 8 of pixel row n / 8, at the fragment's height. The heights only grow
// with n, within and across pixel rows (directReach keeps a pixel row's last
// sample below the next one's first), so the sample rows whose heights lie
// in [yMin, yMax), those a piece crosses, are the numbers from the first at
// or below yMin to the first at or below yMax.
class SampleRows {
public:
    SampleRows(const Pixels& q, float offsetY) noexcept
        : first(std::int64_t{q.y0} * 8), end((std::int64_t{q.y1} + 1) * 8), offset(offsetY) {}

    [[nodiscard]] float top(std::int64_t row) const noexcept {
        return static_cast<float>(static_cast<std::uint32_t>(row)) + offset;
    }
    [[nodiscard]] float height(std::int64_t n) const noexcept {
        return top(n >> 3) + (static_cast<float>(n & 7) + 0.5f) * 0.125f;
    }

    // The first sample row at or below y (or end), searched from `from`,
    // or from an estimate when that is not near.
    [[nodiscard]] std::int64_t locate(float y, std::int64_t from) const noexcept {
        std::int64_t n = from;
        if (!(n >= first && n <= end && std::fabs(height(std::min(n, end - 1)) - y) < 1.0f)) {
            const float estimate = (y - offset) * 8.0f - 0.5f;
            n = !(estimate > static_cast<float>(first)) ? first
                : estimate < static_cast<float>(end)    ? static_cast<std::int64_t>(estimate)
                                                        : end;
        }
        while (n > first && height(n - 1) >= y)
            --n;
        while (n < end && height(n) < y)
            ++n;
        return n;
    }

    std::int64_t first, end;
    float offset;
};

// Adds a change of a direct draw, XORed into one of the last two of its
// band when they are at the same pixel: consecutive short pieces mostly
// change the same one or two pixels of a row.
inline void addChange(std::vector<Change>& out, std::int32_t row, std::int32_t x, const Mask& m) {
    const std::size_t n = out.size();
    if (n != 0 && out[n - 1].x == x && out[n - 1].y == row) {
        out[n - 1].m ^= m;
        return;
    }
    if (n > 1 && out[n - 2].x == x && out[n - 2].y == row) {
        out[n - 2].m ^= m;
        return;
    }
    out.push_back({row, x, m});
}

// The changes of one piece along each pixel row of the clip, with nothing
// ending them (pieceChanges for a quad over the whole clip): the piece
// crosses sample rows [low, high). A pixel row crossed in one or two sample
// rows takes each crossing alone (its samples change in one pixel, or two);
// others take the eight together.
void directPieceChanges(const Pixels& q, const SampleRows& rows, std::int64_t low, std::int64_t high, float x0,
                        float y0, float x1, float y1, const std::array<float, 2>& offset,
                        std::vector<Change>* bands) {
    const auto leftOf = [&](std::int32_t x) { return static_cast<float>(static_cast<std::uint32_t>(x)) + offset[0]; };
    const float yMin = y1 < y0 ? y1 : y0, yMax = y0 < y1 ? y1 : y0;
    const float slope = (x1 - x0) / (y1 - y0);
    for (std::int64_t n = low; n < high;) {
        const std::int64_t row = n >> 3;
        const std::int64_t last = std::min(high, (row + 1) * 8) - 1;
        const auto r = static_cast<std::int32_t>(row);
        std::vector<Change>& out = bands[static_cast<std::uint32_t>(r) / bandRows];
        bool alone = last - n < 2;
        float at[2] = {};
        if (alone)
            for (std::int64_t k = n; k <= last; ++k) {
                at[k - n] = x0 + (rows.height(k) - y0) * slope;
                alone = alone && std::isfinite(at[k - n]);
            }
        if (alone) {
            for (std::int64_t k = n; k <= last; ++k) {
                const float c = at[k - n];
                const auto j = static_cast<std::uint32_t>(k & 7);
                const auto place = [&](std::uint32_t bits) {
                    Mask m;
                    const std::uint64_t placed = std::uint64_t{bits} << ((j & 3u) * 16u);
                    if (j < 4)
                        m.low = placed;
                    else
                        m.high = placed;
                    return m;
                };
                // The first pixel where a sample flips, then each pixel
                // until the row is whole.
                std::int32_t x = q.x0;
                const float guess = c - offset[0];
                if (guess > static_cast<float>(q.x0))
                    x = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                while (x > q.x0 && samplesRight(c, leftOf(x - 1)) != 0u)
                    --x;
                std::uint32_t previous = 0;
                for (; x <= q.x1; ++x) {
                    const std::uint32_t bits = samplesRight(c, leftOf(x));
                    if (bits != previous)
                        addChange(out, r, x, place(bits ^ previous));
                    previous = bits;
                    if (bits == 0xFFFFu)
                        break;
                }
            }
        } else {
            RowCrossings crossings;
            float lowest = 0.0f;
            bool finiteCrossings = true;
            if (crossings.cross(rows.top(row), yMin, yMax, x0, y0, slope, lowest, finiteCrossings)) {
                std::int32_t start = q.x0;
                if (finiteCrossings) {
                    const auto clear = [&](std::int32_t x) { return samplesRight(lowest, leftOf(x)) == 0u; };
                    const float guess = lowest - offset[0];
                    if (guess > static_cast<float>(q.x0))
                        start = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                    while (start > q.x0 && !clear(start - 1))
                        --start;
                    while (start <= q.x1 && clear(start))
                        ++start;
                }
                Mask previous{};
                for (std::int32_t x = start; x <= q.x1; ++x) {
                    bool saturated = true;
                    const Mask mask = crossings.mask(leftOf(x), saturated);
                    const Mask change = mask ^ previous;
                    if (change.any())
                        addChange(out, r, x, change);
                    previous = mask;
                    if (saturated)
                        break;
                }
            }
        }
        n = last + 1;
    }
}

// The changes of segments [first, end) of a direct draw, decoded and
// flattened as the stages do, and how they ended.
void gather(const DirectDraw& d, std::uint32_t first, std::uint32_t end, const Pixels& clip,
                   const std::array<float, 2>& offset, std::vector<Change>* bands, DirectEnds& ends) {
    // The point last transformed (a segment mostly starts at the point the
    // one before ended at).
    std::uint32_t known = UINT32_MAX;
    std::array<float, 2> knownPoint{};
    const auto point = [&](std::uint32_t index) {
        if (index == known)
            return knownPoint;
        const std::array<float, 2> a = transformPoint(d.local.m, d.vertices[2 * index], d.vertices[2 * index + 1]);
        knownPoint = transformPoint(d.second.m, a[0], a[1]);
        known = index;
        return knownPoint;
    };
    const Window& w = d.window;
    const SampleRows rows(clip, offset[1]);
    // The first sample row at or below the last piece's end, and the
    // heights either side of it (a piece that stays between them crosses
    // none).
    std::int64_t lastRow = rows.first - 1;
    float below = 0.0f, above = 0.0f;
    const auto moveTo = [&](std::int64_t n) {
        lastRow = n;
        below = n > rows.first ? rows.height(n - 1) : -std::numeric_limits<float>::infinity();
        above = n < rows.end ? rows.height(n) : std::numeric_limits<float>::infinity();
    };
    const auto piece = [&](float x0, float y0, float x1, float y1) {
        const auto near = [&](float x, float y) {
            return std::fabs(x) <= directReach && y >= w.top && y <= w.bottom && std::fabs(y) <= directReach;
        };
        if (!near(x0, y0) || !near(x1, y1)) {
            ends.sound = false; // also not finite
            return;
        }
        if (!ends.any) {
            ends.any = true;
            ends.first[0] = x0;
            ends.first[1] = y0;
            moveTo(rows.locate(y0, rows.first - 1));
        } else if (ends.last[0] != x0 || ends.last[1] != y0) {
            ends.sound = false;
            return;
        }
        ends.last[0] = x1;
        ends.last[1] = y1;
        if (below < y1 && y1 <= above)
            return; // between the same two sample rows: crosses none
        const std::int64_t from = lastRow;
        const std::int64_t to = rows.locate(y1, from);
        moveTo(to);
        if (from != to)
            directPieceChanges(clip, rows, std::min(from, to), std::max(from, to), x0, y0, x1, y1, offset, bands);
    };
    for (std::uint32_t s = first; s < end && ends.sound; ++s) {
        // The object stage's decoding.
        const std::uint32_t begin = d.segments[2 * s], stop = d.segments[2 * s + 1];
        const char letter = d.commands[s];
        if (begin > stop || stop > d.vertexCount || letter == 'M')
            continue;
        const std::uint32_t size = stop - begin;
        std::uint32_t indices[4] = {};
        std::uint32_t degree = 0;
        if (letter == 'Z' || size < 2) {
            // A close: from the last point back to the first.
            const std::uint32_t last = stop > 0 ? stop - 1 : 0;
            if (letter != 'Z' || last == 0)
                continue;
            indices[0] = last;
            indices[1] = 0;
            degree = 1;
        } else if (size <= 4) {
            degree = size - 1;
            for (std::uint32_t k = 0; k < size; ++k)
                indices[k] = begin + k;
        } else {
            degree = 1; // five or more points: a line from the first to the last
            indices[0] = begin;
            indices[1] = stop - 1;
        }
        std::array<float, 2> points[4];
        bool finitePoints = true;
        for (std::uint32_t k = 0; k <= degree; ++k) {
            points[k] = point(indices[k]);
            finitePoints = finitePoints && std::isfinite(points[k][0]) && std::isfinite(points[k][1]);
        }
        if (!finitePoints) {
            ends.sound = false; // dropped by the object stage: the loop breaks
            return;
        }
        // The mesh stage's pieces: a line is its one piece.
        if (degree == 1) {
            piece(points[0][0], points[0][1], points[1][0], points[1][1]);
        } else {
            BezierCurve curve;
            curve.degree = degree;
            for (std::uint32_t k = 0; k <= degree; ++k) {
                curve.points[k][0] = points[k][0];
                curve.points[k][1] = points[k][1];
            }
            const std::uint32_t pieces = std::min(flatteningPieces(curve), bezierMaximumPieces);
            std::array<float, 2> a = evaluateCurve(curve, 0, pieces);
            for (std::uint32_t k = 1; k <= pieces; ++k) {
                const std::array<float, 2> b = evaluateCurve(curve, k, pieces);
                piece(a[0], a[1], b[0], b[1]);
                a = b;
            }
        }
        // The last element of an open subpath closes it.
        if (d.lastCloses && s + 1 == d.segmentCount && letter != 'Z' && d.vertexCount > 1) {
            const std::array<float, 2> from = point(d.vertexCount - 1);
            const std::array<float, 2> to = point(0);
            if (std::isfinite(from[0]) && std::isfinite(from[1]) && std::isfinite(to[0]) && std::isfinite(to[1]))
                piece(from[0], from[1], to[0], to[1]);
        }
    }
}

} // namespace

bool Detail::directDraw(const Backend::RenderDraw& draw, const Backend::ClipRect& clip,
                        const std::array<float, 2>& offset, DirectDraw& out) {
    const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
    const Software::UInt3 grid = draw.threadsPerGrid;
    const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
    // One row of groups of at most bezierSegmentsPerObjectGroup segments,
    // each launching at most that many mesh groups.
    if (pipeline.payloadMemoryLength < bezierPathPayloadLength || grid.y != 1 || grid.z != 1 || group.y != 1 ||
        group.z != 1 || group.x == 0 || group.x > bezierSegmentsPerObjectGroup ||
        (pipeline.maximumTotalThreadgroupsPerMeshGrid != 0 &&
         pipeline.maximumTotalThreadgroupsPerMeshGrid < bezierSegmentsPerObjectGroup))
        return false;
    Matrix projection{};
    float halfDiagonal = 0.70710677f;
    try {
        const Software::ThreadgroupCall object(*pipeline.objectFunction, draw.bindings.object, {});
        const Range vertexRange = object.bytes<Range>(bezierVertexRangeBytes);
        const Range segmentRange = object.bytes<Range>(bezierSegmentRangeBytes);
        out.local = object.bytes<Matrix>(bezierLocalMatrixBytes);
        out.second = object.bytes<Matrix>(bezierSecondMatrixBytes);
        out.vertexCount = vertexRange.count;
        out.segmentCount = std::min(segmentRange.count, grid.x);
        out.lastCloses = grid.x >= segmentRange.count;
        if (vertexRange.count == 0 || segmentRange.count == 0) {
            out.segmentCount = 0; // the object stage draws nothing
        } else {
            out.vertices = object.bufferAs<const double>(bezierVerticesBuffer, std::size_t{2} * vertexRange.count);
            out.segments =
                object.bufferAs<const std::uint32_t>(bezierSegmentsBuffer, std::size_t{2} * segmentRange.count);
            out.commands = object.bufferAs<const char>(bezierCommandsBuffer, segmentRange.count);
        }
        const Software::ThreadgroupCall mesh(*pipeline.meshFunction, draw.bindings.mesh, {});
        projection = mesh.bytes<Matrix>(bezierProjectionBytes);
        if (mesh.hasBuffer(bezierMarginBytes))
            halfDiagonal = mesh.bytes<float>(bezierMarginBytes);
    } catch (const Software::KernelFault&) {
        return false; // the stages' faults are theirs to raise
    }
    const auto within = [](double v, double reach) { return std::fabs(v) <= reach; };
    const float* m = projection.m;
    // Axis-aligned; each pixel of the quads is the pixel whose samples the
    // fragment places there, to a thousandth of a pixel.
    if (m[1] != 0.0f || m[4] != 0.0f || !std::isfinite(m[0]) || !std::isfinite(m[5]) || !std::isfinite(m[12]) ||
        !std::isfinite(m[13]))
        return false;
    const Software::Viewport& v = draw.viewport;
    const double scaleX = static_cast<double>(m[0]) * 0.5 * v.width;
    const double scaleY = -static_cast<double>(m[5]) * 0.5 * v.height;
    const double shiftX = v.originX + (static_cast<double>(m[12]) + 1.0) * 0.5 * v.width;
    const double shiftY = v.originY + (1.0 - static_cast<double>(m[13])) * 0.5 * v.height;
    constexpr double scaleSlack = 1.0 / 8388608.0, shiftSlack = 1.0 / 1024.0;
    if (!(within(scaleX - 1.0, scaleSlack) && within(scaleY - 1.0, scaleSlack) &&
          within(shiftX + offset[0], shiftSlack) && within(shiftY + offset[1], shiftSlack)))
        return false;
    out.window = viewportWindow(projection, 1.0f + halfDiagonal);
    const Window& w = out.window;
    // The clip's pixels, in the fragment's coordinates, a pixel inside the
    // window; everything near the origin.
    const double left = static_cast<double>(clip.x0) + offset[0], right = static_cast<double>(clip.x1) + offset[0];
    const double top = static_cast<double>(clip.y0) + offset[1], bottom = static_cast<double>(clip.y1) + offset[1];
    if (!(left >= static_cast<double>(w.left) + 1.0 && right <= static_cast<double>(w.right) - 1.0 &&
          top >= static_cast<double>(w.top) + 1.0 && bottom <= static_cast<double>(w.bottom) - 1.0))
        return false; // also NaN
    return within(w.left, directReach) && within(w.right, directReach) && within(w.top, directReach) &&
           within(w.bottom, directReach) && within(offset[0], directReach) && within(offset[1], directReach) &&
           within(static_cast<double>(clip.x1), directReach) && within(static_cast<double>(clip.y1), directReach);
}

void Detail::directChanges(const DirectDraw& d, std::uint32_t first, std::uint32_t end, const Pixels& clip,
                           const std::array<float, 2>& offset, std::vector<Change>* bands, DirectEnds* out) {
    // Kept here until the end: neighbouring runs' ends share a cache line.
    DirectEnds ends;
    gather(d, first, end, clip, offset, bands, ends);
    *out = ends;
}

bool Detail::directLoopsClose(std::span<const DirectEnds> runs) noexcept {
    const DirectEnds* first = nullptr;
    const DirectEnds* last = nullptr;
    for (const DirectEnds& run : runs) {
        if (!run.sound)
            return false;
        if (!run.any)
            continue;
        if (first == nullptr)
            first = &run;
        else if (last->last[0] != run.first[0] || last->last[1] != run.first[1])
            return false;
        last = &run;
    }
    return first == nullptr || (last->last[0] == first->first[0] && last->last[1] == first->first[1]);
}

} // namespace TarvoCore::Shader
