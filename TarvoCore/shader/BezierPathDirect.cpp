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
#include <bit>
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
//
// The heights of sample rows first - 1 to end + 1 are kept by each thread
// for the clip and offset it last saw (most draws of a pass share them).
class SampleRows {
public:
    SampleRows(const Pixels& q, float offsetY)
        : first(std::int64_t{q.y0} * 8), end((std::int64_t{q.y1} + 1) * 8), offset(offsetY) {
        thread_local Kept kept;
        const auto bits = std::bit_cast<std::uint32_t>(offsetY);
        if (kept.first != first || kept.end != end || kept.offsetBits != bits || kept.heights.empty()) {
            kept.heights.resize(static_cast<std::size_t>(end - first + 3));
            for (std::int64_t n = first - 1; n <= end + 1; ++n)
                kept.heights[static_cast<std::size_t>(n - first + 1)] = compute(n);
            kept.first = first;
            kept.end = end;
            kept.offsetBits = bits;
        }
        heights = kept.heights.data();
    }

    [[nodiscard]] float top(std::int64_t row) const noexcept {
        return static_cast<float>(static_cast<std::uint32_t>(row)) + offset;
    }
    // Sample row n's height, for n from first - 1 to end + 1.
    [[nodiscard]] float height(std::int64_t n) const noexcept {
        return heights[static_cast<std::size_t>(n - first + 1)];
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

private:
    struct Kept {
        std::int64_t first = 0, end = 0;
        std::uint32_t offsetBits = 0;
        std::vector<float> heights;
    };

    [[nodiscard]] float compute(std::int64_t n) const noexcept {
        return top(n >> 3) + (static_cast<float>(n & 7) + 0.5f) * 0.125f;
    }

    const float* heights = nullptr;
};

// samplesRight without branches: the same bits for every input.
[[nodiscard]] inline std::uint32_t samplesRightAt(float crossing, float left) noexcept {
    const float f = (crossing - left) * 16.0f - 0.5f;
    // floor(f) + 1 for f in [0, 16); 0 below (every sample), 16 at or
    // above and for NaN (none).
    const std::uint32_t inside = f < 16.0f ? static_cast<std::uint32_t>(f < 0.0f ? 0.0f : f) + 1u : 16u;
    const std::uint32_t first = f < 0.0f ? 0u : inside;
    return (0xFFFFu << first) & 0xFFFFu;
}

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

// The sample bits of sample row j of a pixel, placed in its mask.
[[nodiscard]] inline Mask placed(std::uint32_t j, std::uint32_t bits) noexcept {
    Mask m;
    const std::uint64_t word = std::uint64_t{bits} << ((j & 3u) * 16u);
    if (j < 4)
        m.low = word;
    else
        m.high = word;
    return m;
}

// directPieceChanges for a piece that crosses sample row n alone, when its
// samples change in the pixel of the crossing and the next, or the next
// alone (as they do unless the crossing is at the clip's edges); false,
// with nothing added, otherwise.
[[nodiscard]] inline bool singleCrossing(const Pixels& q, const SampleRows& rows, std::int64_t n, float x0, float y0,
                                         float x1, float y1, const std::array<float, 2>& offset,
                                         std::vector<Change>* bands) {
    const float slope = (x1 - x0) / (y1 - y0);
    const float c = x0 + (rows.height(n) - y0) * slope;
    const float guess = c - offset[0];
    if (!(guess > static_cast<float>(q.x0 + 1) && guess < static_cast<float>(q.x1)))
        return false; // also not finite
    const auto x = static_cast<std::int32_t>(guess);
    const auto leftOf = [&](std::int32_t at) { return static_cast<float>(static_cast<std::uint32_t>(at)) + offset[0]; };
    const std::uint32_t before = samplesRightAt(c, leftOf(x - 1));
    const std::uint32_t here = samplesRightAt(c, leftOf(x));
    const std::uint32_t next = samplesRightAt(c, leftOf(x + 1));
    if (!(before == 0u && next == 0xFFFFu))
        return false;
    const auto r = static_cast<std::int32_t>(n >> 3);
    const auto j = static_cast<std::uint32_t>(n & 7);
    std::vector<Change>& out = bands[static_cast<std::uint32_t>(r) / bandRows];
    if (here != 0u)
        addChange(out, r, x, placed(j, here));
    if (here != 0xFFFFu)
        addChange(out, r, x + 1, placed(j, next ^ here));
    return true;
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
                // until the row is whole: mostly the pixel of the crossing
                // and the next (or the next alone), found without a walk.
                std::int32_t x = q.x0;
                const float guess = c - offset[0];
                if (guess > static_cast<float>(q.x0))
                    x = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                if (x > q.x0 && x + 1 <= q.x1) {
                    const std::uint32_t before = samplesRightAt(c, leftOf(x - 1));
                    const std::uint32_t here = samplesRightAt(c, leftOf(x));
                    const std::uint32_t next = samplesRightAt(c, leftOf(x + 1));
                    if (before == 0u && next == 0xFFFFu) {
                        if (here != 0u)
                            addChange(out, r, x, place(here));
                        if (here != 0xFFFFu)
                            addChange(out, r, x + 1, place(next ^ here));
                        continue;
                    }
                }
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
    // A run of lines, each starting at the point the one before ended at
    // (the last element aside, which may close the subpath): their points
    // first, then the sample rows they reach, then the crossings, so that
    // whether a line crosses a sample row is no branch of the first two.
    constexpr std::uint32_t batch = 64;
    const auto lines = [&](std::uint32_t s) {
        float xs[batch + 1], ys[batch + 1];
        xs[0] = ends.last[0];
        ys[0] = ends.last[1];
        std::uint32_t count = 0;
        std::uint32_t index = known;
        bool nearAll = true;
        while (count < batch && s + count < end) {
            const std::uint32_t t = s + count;
            const std::uint32_t begin = d.segments[2 * t], stop = d.segments[2 * t + 1];
            if (d.commands[t] != 'L' || begin != index || stop != begin + 2 || stop > d.vertexCount ||
                (d.lastCloses && t + 1 == d.segmentCount))
                break;
            index = begin + 1;
            const std::array<float, 2> a = transformPoint(d.local.m, d.vertices[2 * index], d.vertices[2 * index + 1]);
            const std::array<float, 2> p = transformPoint(d.second.m, a[0], a[1]);
            xs[count + 1] = p[0];
            ys[count + 1] = p[1];
            nearAll = nearAll & (std::fabs(p[0]) <= directReach) & (p[1] >= w.top) & (p[1] <= w.bottom) &
                      (std::fabs(p[1]) <= directReach);
            ++count;
        }
        if (count == 0)
            return count;
        if (!nearAll) {
            ends.sound = false; // also not finite
            return count;
        }
        std::int64_t ns[batch + 1];
        ns[0] = lastRow;
        bool exact = true;
        const auto firstRow = static_cast<float>(rows.first), endRow = static_cast<float>(rows.end);
        for (std::uint32_t k = 1; k <= count; ++k) {
            // Each from its own estimate (no point waits for the one
            // before), within a sample row either side of it, checked.
            const float y = ys[k];
            const float estimate = (y - rows.offset) * 8.0f - 0.5f;
            const std::int64_t e = !(estimate > firstRow) ? rows.first
                                   : estimate < endRow    ? static_cast<std::int64_t>(estimate)
                                                          : rows.end;
            const std::int64_t n = e - static_cast<std::int64_t>((e > rows.first) & (rows.height(e - 1) >= y)) +
                                   static_cast<std::int64_t>((e < rows.end) & (rows.height(e) < y)) +
                                   static_cast<std::int64_t>((e + 1 < rows.end) & (rows.height(e + 1) < y));
            exact = exact & ((n == rows.first) | (rows.height(n - 1) < y)) & ((n == rows.end) | (rows.height(n) >= y));
            ns[k] = n;
        }
        if (!exact)
            for (std::uint32_t k = 1; k <= count; ++k)
                ns[k] = rows.locate(ys[k], ns[k - 1]);
        std::uint32_t crossing[batch];
        std::uint32_t crossings = 0;
        for (std::uint32_t k = 1; k <= count; ++k) {
            crossing[crossings] = k;
            crossings += ns[k] != ns[k - 1] ? 1u : 0u;
        }
        for (std::uint32_t i = 0; i < crossings; ++i) {
            const std::uint32_t k = crossing[i];
            if (ns[k] - ns[k - 1] == 1 || ns[k - 1] - ns[k] == 1)
                if (singleCrossing(clip, rows, std::min(ns[k - 1], ns[k]), xs[k - 1], ys[k - 1], xs[k], ys[k], offset,
                                   bands))
                    continue;
            directPieceChanges(clip, rows, std::min(ns[k - 1], ns[k]), std::max(ns[k - 1], ns[k]), xs[k - 1],
                               ys[k - 1], xs[k], ys[k], offset, bands);
        }
        ends.last[0] = xs[count];
        ends.last[1] = ys[count];
        known = index;
        knownPoint = {xs[count], ys[count]};
        moveTo(ns[count]);
        return count;
    };
    for (std::uint32_t s = first; s < end && ends.sound; ++s) {
        if (ends.any && known != UINT32_MAX && knownPoint[0] == ends.last[0] && knownPoint[1] == ends.last[1]) {
            const std::uint32_t taken = lines(s);
            if (taken != 0) {
                s += taken - 1;
                continue;
            }
        }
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
