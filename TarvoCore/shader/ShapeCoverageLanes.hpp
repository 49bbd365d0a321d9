#pragma once

// The shape coverage's sample loops, several samples (or pixels) at a time
// with the scalar arithmetic of ShapeCoverage.cpp lane by lane, so that
// they count what testing each sample on its own counts. Internal to
// ShapeCoverage.cpp; AVX2 forms are chosen at run time.

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace TarvoCore::Shader::Coverage::Lanes {

// The coverage-mask grid: 16 samples across, 8 down.
constexpr int across = 16;
constexpr int down = 8;
constexpr float sampleCount = static_cast<float>(across * down);

// The sample offsets of one pixel along x (16) and y (8), relative to the
// frame's centre, computed as PixelFrame::at computes them.
struct SampleOffsets {
    float x[across];
    float y[down];

    SampleOffsets(PixelFrame const& f, std::int64_t px, std::int64_t py) noexcept {
        float const dx = static_cast<float>(px - f.kx);
        float const dy = static_cast<float>(py - f.ky);
        for (int i = 0; i < across; ++i) {
            x[i] = (dx + (static_cast<float>(i) + 0.5f) / static_cast<float>(across)) - f.fx;
        }
        for (int j = 0; j < down; ++j) {
            y[j] = (dy + (static_cast<float>(j) + 0.5f) / static_cast<float>(down)) - f.fy;
        }
    }
};

// sampleFraction of the test x^2 + y^2 <= 1, W samples at a time with the
// scalar arithmetic lane by lane.
template <int W>
struct SampleLanes {
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
    typedef std::int32_t Masks __attribute__((vector_size(W * sizeof(float))));
};

template <int W>
[[nodiscard]] inline __attribute__((always_inline)) float unitCircleLanes(PixelFrame const& f, std::int64_t px,
                                                                           std::int64_t py) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    SampleOffsets const o(f, px, py);
    Masks inside{};
    for (int j = 0; j < down; ++j) {
        float const rx = o.y[j] * f.l10;
        float const ry = o.y[j] * f.l11;
        for (int i = 0; i < across; i += W) {
            Floats ox;
            std::memcpy(&ox, o.x + i, sizeof ox);
            Floats const ux = ox * f.l00 + rx;
            Floats const uy = ox * f.l01 + ry;
            // A true lane is -1.
            inside -= ux * ux + uy * uy <= 1.0f;
        }
    }
    int count = 0;
    for (int l = 0; l < W; ++l) {
        count += inside[l];
    }
    return static_cast<float>(count) / sampleCount;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline float unitCircleFractionAVX2(PixelFrame const& f, std::int64_t px,
                                                            std::int64_t py) noexcept {
    return unitCircleLanes<8>(f, px, py);
}
#endif

[[nodiscard]] inline float unitCircleFraction(PixelFrame const& f, std::int64_t px, std::int64_t py) noexcept {
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (avx2) {
        return unitCircleFractionAVX2(f, px, py);
    }
#endif
    return unitCircleLanes<4>(f, px, py);
}

// Bit l set for each true lane (-1) of a mask.
template <int W>
[[nodiscard]] inline __attribute__((always_inline)) unsigned laneBits(typename SampleLanes<W>::Masks m) noexcept {
#if defined(__x86_64__)
    using Floats = typename SampleLanes<W>::Floats;
    if constexpr (W == 8) {
        return static_cast<unsigned>(__builtin_ia32_movmskps256(reinterpret_cast<Floats>(m)));
    } else if constexpr (W == 4) {
        return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<Floats>(m)));
    }
#endif
    unsigned bits = 0;
    for (int l = 0; l < W; ++l) {
        bits |= m[l] != 0 ? 1u << l : 0u;
    }
    return bits;
}

// A polygram's fold across its half sector and the parts of its edge, as
// both lane passes below take them: the sector's and the half sector's
// turns, the corner's end, the wedge's start, the edge's direction and
// outward normal, and the corner's and the wedge's centres.
struct PolygramFold {
    float sectorCos, sectorSin, halfCos, halfSin;
    float cornerEndX, cornerEndY, wedgeStartX, wedgeStartY, edgeX, edgeY, nx, ny;
    float cornerX, cornerY, wedgeX, wedgeY;
    std::int32_t cornerOutside; // -1 when the corner's distance is taken as is
};

// Points already in the first sector (rx, ry), mirrored into the half
// sector as foldBy mirrors them (fx, fy), and the parts of
// distanceInSector there: whether the corner or the wedge is nearest, and
// the line's value.
template <int W>
struct FoldedLanes {
    typename SampleLanes<W>::Floats fx, fy, line;
    typename SampleLanes<W>::Masks corner, wedge;
};

template <int W>
[[nodiscard]] inline __attribute__((always_inline)) FoldedLanes<W> foldedLanes(
    PolygramFold const& f, typename SampleLanes<W>::Floats rx, typename SampleLanes<W>::Floats ry) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    FoldedLanes<W> q;
    Masks const mirrored = f.halfCos * ry - f.halfSin * rx > 0.0f;
    q.fx = mirrored ? rx * f.sectorCos + ry * f.sectorSin : rx;
    Floats const my = mirrored ? rx * f.sectorSin - ry * f.sectorCos : ry;
    q.fy = reinterpret_cast<Floats>(reinterpret_cast<Masks>(my) & 0x7fffffff);
    Floats const ex = q.fx - f.cornerEndX;
    Floats const ey = q.fy - f.cornerEndY;
    q.corner = ex * f.edgeX + ey * f.edgeY < 0.0f;
    q.line = ex * f.nx + ey * f.ny;
    q.wedge = ~q.corner & ((q.fx - f.wedgeStartX) * f.edgeX + (q.fy - f.wedgeStartY) * f.edgeY > 0.0f);
    return q;
}

// The constants of a polygram's pixels decided by their centres alone,
// W at a time: the row's offset, the frame, the band, the turn of one
// sector and its bounds (as floats), the fold, and the curves' radii.
struct PolygramCentres {
    float oy, fx, l00, l01, l10, l11;
    float innerSquared, outerSquared, halfDiagonal;
    std::int32_t insideAllowed; // -1 when the inner radius gives 1
    float c, sn, lowX, lowY, highX, highY;
    PolygramFold fold;
    float cornerRadius, wedgeRadius;
    std::int32_t wedgeConvex; // -1 when the wedge's distance is taken as is, whatever the line
    std::int32_t wedgeSharp;  // -1 when the wedge's is where the line is outside
};

// The pixels x0 + l (l < W, x0 - kx given as dx) whose value the centre
// decides, as PolygramCoverage::evaluate decides it with a full pie: 0
// beyond the outer radius, 1 inside the inner one where allowed, else by
// the folded distance against the margin. The centre must lie in the
// given sector by a margin: the cross products with its bounds (floats
// within 1e-7 of the exact directions, their rounding within 3e-7 of
// |x| + |y|) exceed 9e-6 of |x| + |y|, so the exact ones exceed 8.5e-6
// of it, more than the float angle's 3e-6 can cross (see sectorOf). Corner and
// wedge distances are taken with a float square root for hypot's (both
// within 3e-7 of the exact root), so they are bounded by 2e-5 of their
// size; the margin by the centre's squared radius (see evaluate). Gives
// the lanes decided as bits, their values into out; and in bits W to 2W
// the lanes that evaluate certainly samples with the sector's turn: in the
// sector, inside the band, and nearer the edge than the least margin.
template <int W>
[[nodiscard]] inline __attribute__((always_inline)) unsigned polygramCentreLanes(PolygramCentres const& p,
                                                                                  std::int32_t dx,
                                                                                  float* out) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    Masks lane;
    for (int l = 0; l < W; ++l) {
        lane[l] = dx + l;
    }
    Floats const ox = (__builtin_convertvector(lane, Floats) + 0.5f) - p.fx;
    Floats const qx = ox * p.l00 + p.oy * p.l10;
    Floats const qy = ox * p.l01 + p.oy * p.l11;
    Floats const r2 = qx * qx + qy * qy;
    Masks const beyond = ~(r2 <= p.outerSquared);
    Masks const within = (r2 < p.innerSquared) & p.insideAllowed;
    // The sector's bounds.
    Floats const ax = reinterpret_cast<Floats>(reinterpret_cast<Masks>(qx) & 0x7fffffff);
    Floats const ay = reinterpret_cast<Floats>(reinterpret_cast<Masks>(qy) & 0x7fffffff);
    Floats const e = 9e-6f * (ax + ay);
    Masks const inSector = (p.lowX * qy - p.lowY * qx > e) & (qx * p.highY - qy * p.highX > e) & (e > 0.0f);
    // The fold, as foldBy, and the distance, as distanceInSector.
    Floats const tx = qx * p.c - qy * p.sn;
    Floats const ty = qx * p.sn + qy * p.c;
    FoldedLanes<W> const q = foldedLanes<W>(p.fold, tx, ty);
    Masks const corner = q.corner;
    Floats const line = q.line;
    Masks const wedge = q.wedge;
    Floats const cx = corner ? Floats{} + p.fold.cornerX : Floats{} + p.fold.wedgeX;
    Floats const cy = corner ? Floats{} + p.fold.cornerY : Floats{} + p.fold.wedgeY;
    Floats const radius = corner ? Floats{} + p.cornerRadius : Floats{} + p.wedgeRadius;
    Floats const hx = q.fx - cx;
    Floats const hy = q.fy - cy;
    Floats root;
    Floats const sum = hx * hx + hy * hy;
    for (int l = 0; l < W; ++l) {
        root[l] = std::sqrt(sum[l]);
    }
    Masks const positive =
        (corner & p.fold.cornerOutside) | (~corner & (p.wedgeConvex | (p.wedgeSharp & (line > 0.0f))));
    Floats const arc = positive ? root - radius : radius - root;
    Masks const curved = corner | wedge;
    Floats const d = curved ? arc : line;
    Floats const absRadius = reinterpret_cast<Floats>(reinterpret_cast<Masks>(radius) & 0x7fffffff);
    Floats const slack = curved ? 2e-5f * (root + absRadius) + 1e-20f : Floats{};
    // The margin's bounds.
    Masks const measurable = r2 > 1e-30f;
    Floats const near = measurable ? r2 : Floats{};
    Floats rootR;
    for (int l = 0; l < W; ++l) {
        rootR[l] = std::sqrt(near[l]);
    }
    Floats const high = 1.25f * p.halfDiagonal + 1e-4f * (1.0f + rootR * (1.0f + 1e-5f));
    Masks const far = measurable & inSector & ((d - slack > high) | (d + slack < -high));
    Masks const decided = beyond | within | far;
    Floats const value = beyond ? Floats{} : (within ? Floats{} + 1.0f : (d > 0.0f ? Floats{} : Floats{} + 1.0f));
    std::memcpy(out, &value, sizeof value);
    // evaluate's least margin, as it works it out; |d| + slack rounds down
    // by far less than the factor kept from it.
    Floats const low = 1.25f * p.halfDiagonal + 1e-4f * (1.0f + rootR * (1.0f - 1e-5f));
    Floats const absD = reinterpret_cast<Floats>(reinterpret_cast<Masks>(d) & 0x7fffffff);
    Masks const edge = measurable & inSector & ~beyond & ~within & (absD + slack < low * (1.0f - 1e-6f));
    return laneBits<W>(decided) | laneBits<W>(edge) << W;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline unsigned polygramCentresAVX2(PolygramCentres const& p, std::int32_t dx,
                                                            float* out) noexcept {
    return polygramCentreLanes<8>(p, dx, out);
}
#endif

// The sample columns of a pixel on an axis-aligned frame, placed as
// SampleOffsets places them dx columns from the frame's centre column (fx
// its fraction) and taken to shape space by l00: x into ux, and -1 into in
// where |x| <= 1 (else 0). Answers how many are -1. Four at a time, each
// lane with the scalar arithmetic.
[[nodiscard]] inline int separableColumns(float dx, float fx, float l00, float* ux, std::int32_t* in) noexcept {
    using Floats = typename SampleLanes<4>::Floats;
    using Masks = typename SampleLanes<4>::Masks;
    Masks held{};
    for (int i = 0; i < across; i += 4) {
        auto const place = [&](int k) { return (static_cast<float>(i + k) + 0.5f) / static_cast<float>(across); };
        Floats const offsets = {place(0), place(1), place(2), place(3)};
        Floats const x = ((dx + offsets) - fx) * l00;
        // |x| <= 1, false for NaN.
        Masks const inside = (x <= 1.0f) & (x >= -1.0f);
        std::memcpy(ux + i, &x, sizeof x);
        std::memcpy(in + i, &inside, sizeof inside);
        held -= inside;
    }
    return held[0] + held[1] + held[2] + held[3];
}

// One row of samples of an axis-aligned rectangle whose tested corners are
// circular arcs: the corner a column takes (right for x >= 0) and the
// square of the row's offset into it, lb * lb for lb = b * iry, as
// RectangleCoverage::contains() takes them.
struct CircleSide {
    float cx, sx, irx, lb2;
    std::int32_t tested; // -1 when the row lies in the corner's quadrant
};

struct CircleRow {
    CircleSide right, left;
    // Whether the row takes the corners (cx, sx and irx of both sides) of
    // the row before it; false for a list's first row.
    bool sameCorners;
};

// Whether two rows take the same corners, as circleRowsCount tells them.
[[nodiscard]] inline bool sameCorners(CircleRow const& a, CircleRow const& b) noexcept {
    return a.right.cx == b.right.cx && a.right.sx == b.right.sx && a.right.irx == b.right.irx &&
           a.left.cx == b.left.cx && a.left.sx == b.left.sx && a.left.irx == b.left.irx;
}

// How many of the 16 columns (x in ux, -1 in in where |x| <= 1) pass the
// corner tests of each of the rows, W at a time with the scalar arithmetic
// of RectangleCoverage::contains() lane by lane. The columns' offsets into
// the corners (la, and whether a > 0) depend on the row only through the
// corners it takes, so they are made again only where a row takes other
// corners than the row before it; each row then adds its own lb * lb.
template <int W>
[[nodiscard]] inline __attribute__((always_inline)) int circleRowsLanes(float const* ux, std::int32_t const* in,
                                                                        CircleRow const* rows,
                                                                        int count) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    constexpr int groups = across / W;
    Floats columnX[groups];
    Masks columnIn[groups];
    Masks isRight[groups];
    for (int g = 0; g < groups; ++g) {
        std::memcpy(&columnX[g], ux + g * W, sizeof columnX[g]);
        std::memcpy(&columnIn[g], in + g * W, sizeof columnIn[g]);
        isRight[g] = columnX[g] >= 0.0f;
    }
    Floats la2[groups] = {};
    Masks beyond[groups] = {};
    int total = 0;
    for (int k = 0; k < count; ++k) {
        CircleRow const& r = rows[k];
        if (k == 0 || !r.sameCorners) {
            for (int g = 0; g < groups; ++g) {
                Floats const cx = isRight[g] ? Floats{} + r.right.cx : Floats{} + r.left.cx;
                Floats const sx = isRight[g] ? Floats{} + r.right.sx : Floats{} + r.left.sx;
                Floats const irx = isRight[g] ? Floats{} + r.right.irx : Floats{} + r.left.irx;
                Floats const a = (columnX[g] - cx) * sx;
                Floats const la = a * irx;
                la2[g] = la * la;
                beyond[g] = a > 0.0f;
            }
        }
        for (int g = 0; g < groups; ++g) {
            Floats const lb2 = isRight[g] ? Floats{} + r.right.lb2 : Floats{} + r.left.lb2;
            Masks const tested = isRight[g] ? Masks{} + r.right.tested : Masks{} + r.left.tested;
            Masks const passes = ~tested | ~beyond[g] | (la2[g] + lb2 <= 1.0f);
            total += std::popcount(laneBits<W>(columnIn[g] & passes));
        }
    }
    return total;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline int circleRowsCountAVX2(float const* ux, std::int32_t const* in, CircleRow const* rows,
                                                       int count) noexcept {
    return circleRowsLanes<8>(ux, in, rows, count);
}
#endif

// How many samples of the rows pass their corner tests.
[[nodiscard]] inline int circleRowsCount(float const* ux, std::int32_t const* in, CircleRow const* rows,
                                         int count) noexcept {
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (avx2) {
        return circleRowsCountAVX2(ux, in, rows, count);
    }
#endif
    return circleRowsLanes<4>(ux, in, rows, count);
}

// A sample's point in shape space, left unset when made (a pixel's list of
// them is filled only as far as it is used).
struct SamplePoint {
    float x, y;
};

// The constants of a polygram's samples decided by the straight part of its
// edge: the frame, the centre's rotation, the sector's turns, the corner's
// end, the wedge's start, the edge's direction and its outward normal.
struct PolygramLanes {
    float l00, l01, l10, l11;
    float c, sn;
    float sectorCos, sectorSin, halfCos, halfSin;
    float cornerEndX, cornerEndY, wedgeStartX, wedgeStartY;
    float edgeX, edgeY, nx, ny;
};

// The samples of a pixel that the rotation (c, sn) takes into the first
// sector beside the straight part of the edge, W at a time with the scalar
// arithmetic of PolygramCoverage::sampleInside lane by lane: gives how
// many of them are covered, and lists the others in rest.
template <int W>
[[nodiscard]] inline __attribute__((always_inline)) int polygramLineLanes(PolygramLanes const& p,
                                                                          SampleOffsets const& o, SamplePoint* rest,
                                                                          int& restCount) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    Masks counted{};
    int count = 0;
    for (int j = 0; j < down; ++j) {
        float const rx = o.y[j] * p.l10;
        float const ry = o.y[j] * p.l11;
        for (int k = 0; k < across; k += W) {
            Floats ox;
            std::memcpy(&ox, o.x + k, sizeof ox);
            Floats const qx = ox * p.l00 + rx;
            Floats const qy = ox * p.l01 + ry;
            Floats const tx = qx * p.c - qy * p.sn;
            Floats const ty = qx * p.sn + qy * p.c;
            Masks const first = (ty >= 0.0f) & (p.sectorCos * ty - p.sectorSin * tx <= 0.0f);
            Masks const mirrored = p.halfCos * ty - p.halfSin * tx > 0.0f;
            Floats const fx = mirrored ? tx * p.sectorCos + ty * p.sectorSin : tx;
            Floats const my = mirrored ? tx * p.sectorSin - ty * p.sectorCos : ty;
            Floats const fy = reinterpret_cast<Floats>(reinterpret_cast<Masks>(my) & 0x7fffffff);
            Floats const ex = fx - p.cornerEndX;
            Floats const ey = fy - p.cornerEndY;
            Masks const corner = ex * p.edgeX + ey * p.edgeY < 0.0f;
            Masks const wedge = (fx - p.wedgeStartX) * p.edgeX + (fy - p.wedgeStartY) * p.edgeY > 0.0f;
            Masks const line = first & ~corner & ~wedge;
            // A true lane is -1.
            counted -= line & (ex * p.nx + ey * p.ny <= 0.0f);
            for (unsigned other = ~laneBits<W>(line) & ((1u << W) - 1u); other != 0; other &= other - 1u) {
                int const l = std::countr_zero(other);
                rest[restCount++] = {qx[l], qy[l]};
            }
        }
    }
    for (int l = 0; l < W; ++l) {
        count += counted[l];
    }
    return count;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline int polygramLineSamplesAVX2(PolygramLanes const& p, SampleOffsets const& o,
                                                            SamplePoint* rest, int& restCount) noexcept {
    return polygramLineLanes<8>(p, o, rest, restCount);
}
#endif

[[nodiscard]] inline int polygramLineSamples(PolygramLanes const& p, SampleOffsets const& o, SamplePoint* rest,
                                      int& restCount) noexcept {
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (avx2) {
        return polygramLineSamplesAVX2(p, o, rest, restCount);
    }
#endif
    return polygramLineLanes<4>(p, o, rest, restCount);
}

// The constants of the samples that polygramLineLanes leaves: the frame's
// sector turns and folds, the centre's rotation, a second sector's turn
// and bounds (as floats, as PolygramCentres holds them), and the edge's
// parts; sharp corners and wedges are those of radius 0.
struct PolygramRest {
    float c, sn, otherC, otherSn, lowX, lowY, highX, highY;
    PolygramFold fold;
    std::int32_t sharpCorner; // -1 when the corner's radius is 0
    std::int32_t sharpWedge;  // -1 when the wedge's radius is 0
};

// Of the n points (samples of a pixel with a full pie), those whose
// covered test PolygramCoverage::sampleInside decides without a curve:
// taken into the first sector by the centre's rotation, or else lying in
// the second sector by the margin of polygramCentreLanes (so that turnOf
// gives them its turn), and folded there beside the straight part of the
// edge or by a sharp corner or wedge. Beside the line a point is covered
// when the line's value is at most 0; by a sharp corner or wedge the
// distance is hypot(h) or -hypot(h), whose sign (hypot is 0 only for
// h = 0) needs no root; values that are not finite are left. Gives how
// many of them are covered and moves the others to the front of points,
// their number into n. W at a time, the scalar arithmetic lane by lane.
template <int W>
[[nodiscard]] inline __attribute__((always_inline)) int polygramRestLanes(PolygramRest const& p, SamplePoint* points,
                                                                          int& n) noexcept {
    using Floats = typename SampleLanes<W>::Floats;
    using Masks = typename SampleLanes<W>::Masks;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    int count = 0;
    int kept = 0;
    for (int g = 0; g < n; g += W) {
        int const used = n - g < W ? n - g : W;
        Floats qx{}, qy{};
        for (int l = 0; l < used; ++l) {
            qx[l] = points[g + l].x;
            qy[l] = points[g + l].y;
        }
        // sampleInside's first-sector test under the centre's rotation.
        Floats const tx = qx * p.c - qy * p.sn;
        Floats const ty = qx * p.sn + qy * p.c;
        Masks const first = (ty >= 0.0f) & (p.fold.sectorCos * ty - p.fold.sectorSin * tx <= 0.0f);
        // Else the second sector, as polygramCentreLanes tests it.
        Floats const ax = reinterpret_cast<Floats>(reinterpret_cast<Masks>(qx) & 0x7fffffff);
        Floats const ay = reinterpret_cast<Floats>(reinterpret_cast<Masks>(qy) & 0x7fffffff);
        Floats const e = 9e-6f * (ax + ay);
        Masks const other = ~first & (p.lowX * qy - p.lowY * qx > e) & (qx * p.highY - qy * p.highX > e) &
                            (e > 0.0f);
        Floats const ox = qx * p.otherC - qy * p.otherSn;
        Floats const oy = qx * p.otherSn + qy * p.otherC;
        Floats const rx = first ? tx : ox;
        Floats const ry = first ? ty : oy;
        // The mirror, as sampleInside and foldBy take it, and the parts of
        // distanceInSector.
        FoldedLanes<W> const f = foldedLanes<W>(p.fold, rx, ry);
        Masks const corner = f.corner;
        Floats const line = f.line;
        Masks const wedge = f.wedge;
        Floats const hx = corner ? f.fx - p.fold.cornerX : f.fx - p.fold.wedgeX;
        Floats const hy = corner ? f.fy - p.fold.cornerY : f.fy - p.fold.wedgeY;
        Floats const ahx = reinterpret_cast<Floats>(reinterpret_cast<Masks>(hx) & 0x7fffffff);
        Floats const ahy = reinterpret_cast<Floats>(reinterpret_cast<Masks>(hy) & 0x7fffffff);
        Masks const atPoint = (hx == 0.0f) & (hy == 0.0f);
        Masks const finite = (ahx < infinity) & (ahy < infinity);
        // By a sharp corner: hypot(h) when taken as is, else -hypot(h).
        Masks const cornerInside = p.fold.cornerOutside ? atPoint : ~Masks{};
        // By a sharp wedge: hypot(h) where the line is outside, else -hypot(h).
        Masks const wedgeInside = (line > 0.0f) ? atPoint : ~Masks{};
        Masks const byCorner = corner & p.sharpCorner & finite;
        Masks const byWedge = wedge & p.sharpWedge & finite;
        Masks const byLine = ~corner & ~wedge;
        Masks const decided = (first | other) & (byCorner | byWedge | byLine);
        Masks const inside = (byCorner & cornerInside) | (byWedge & wedgeInside) | (byLine & (line <= 0.0f));
        unsigned const valid = (1u << used) - 1u;
        count += std::popcount(laneBits<W>(decided & inside) & valid);
        for (unsigned left = ~laneBits<W>(decided) & valid; left != 0; left &= left - 1u) {
            points[kept++] = points[g + std::countr_zero(left)];
        }
    }
    n = kept;
    return count;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] inline int polygramRestAVX2(PolygramRest const& p, SamplePoint* points, int& n) noexcept {
    return polygramRestLanes<8>(p, points, n);
}
#endif

[[nodiscard]] inline int polygramRest(PolygramRest const& p, SamplePoint* points, int& n) noexcept {
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (avx2) {
        return polygramRestAVX2(p, points, n);
    }
#endif
    return polygramRestLanes<4>(p, points, n);
}

} // namespace TarvoCore::Shader::Coverage::Lanes
