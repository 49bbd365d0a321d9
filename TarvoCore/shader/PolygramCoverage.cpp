// The coverage of polygrams (polygons and stars) at a pixel: the band and
// distance bounds, the folding of samples into the first half sector, and
// the counts of the pixels beside a straight edge. Their rows are settled
// with the other shapes' in ShapeCoverage.cpp.
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include "TarvoCore/shader/ShapeCoverageDetail.hpp"
#include "TarvoCore/shader/ShapeCoverageGrid.hpp"
#include "TarvoCore/shader/ShapeCoverageLanes.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

namespace TarvoCore::Shader::Coverage {

namespace {

using Detail::bandRule;
using Detail::finite;
using Detail::makePieTest;
using Detail::pixelBox;
using Detail::PixelBox;
using Detail::rowReach;
using Detail::sampleFraction;
using Lanes::across;
using Lanes::down;
using Lanes::SampleOffsets;
using Lanes::sampleCount;
using Lanes::polygramLineSamples;
using Lanes::PolygramLanes;
using Lanes::PolygramCentres;
#if defined(__x86_64__)
using Lanes::polygramCentresAVX2;
#endif

// The fold and the edge's parts as the lane passes take them.
[[nodiscard]] Lanes::PolygramFold foldLanesOf(PolygramShape const& s, float sectorCos, float sectorSin, float halfCos,
                                              float halfSin, float edgeX, float edgeY, float normalX,
                                              float normalY) noexcept {
    return {sectorCos,     sectorSin,       halfCos,        halfSin,          s.cornerEnd.x,    s.cornerEnd.y,
            s.wedgeStart.x, s.wedgeStart.y, edgeX,          edgeY,            normalX,          normalY,
            s.cornerCentre.x, s.cornerCentre.y, s.wedgeCentre.x, s.wedgeCentre.y, s.outerConvex ? -1 : 0};
}

} // namespace


PolygramCoverage::PolygramCoverage(PolygramShape const& record) noexcept : s(record) {
    frame = makePixelFrame(record.matrix, record.inverse, record.outerRadiusSquared);
    pie = makePieTest(record.pie);
    float const m = record.sectorAngle;
    halfCos = std::cos(m / 2.0f);
    halfSin = std::sin(m / 2.0f);
    sectorCos = std::cos(m);
    sectorSin = std::sin(m);
    float const ex = record.inner.x - record.outer.x;
    float const ey = record.inner.y - record.outer.y;
    float const length = std::hypot(ex, ey);
    if (length > 0.0f && finite(length)) {
        edgeX = ex / length;
        edgeY = ey / length;
    }
    normalX = -edgeY;
    normalY = edgeX;
    if (record.cornerEnd.x * edgeY - record.cornerEnd.y * edgeX > 0.0f) {
        normalX = -normalX;
        normalY = -normalY;
    }
    // The inner radius is a safe bound only when it was not raised to p / 2.
    float const p = 2.0f * frame.halfDiagonal;
    fullInside = record.minRadius - p > p / 2.0f;
    valid = frame.reachX >= 0.0f && m > 0.0f && m < 2.5f && finite(record.innerRadiusSquared) &&
            finite(record.cornerRadius) && finite(record.wedgeRadius);
    roots = makeRowConstants(frame, record.innerRadiusSquared, record.outerRadiusSquared);
    sharpCorner = record.cornerRadius == 0.0f && record.cornerCentre.x == record.cornerEnd.x &&
                  record.cornerCentre.y == record.cornerEnd.y;
    sharpWedge = record.wedgeRadius == 0.0f && record.wedgeCentre.x == record.wedgeStart.x &&
                 record.wedgeCentre.y == record.wedgeStart.y;
    lineStepX = std::fabs(static_cast<double>(frame.l00)) + std::fabs(static_cast<double>(frame.l01));
    lineStepY = std::fabs(static_cast<double>(frame.l10)) + std::fabs(static_cast<double>(frame.l11));
    if (!valid) {
        return;
    }
    // Sector k spans the angles [k m, min((k + 1) m, 2 pi)); k m is exact
    // in double.
    double const sector = m;
    double const full = 2.0 * std::numbers::pi;
    int count = 1;
    while (count <= turnCapacity && static_cast<double>(count) * sector < full) {
        ++count;
    }
    if (count > turnCapacity) {
        return;
    }
    for (int k = 0; k < count; ++k) {
        // As turnOf works it out from floor(angle / m) = k.
        float const turn = -record.sectorAngle * static_cast<float>(k);
        turnCos[k] = std::cos(turn);
        turnSin[k] = std::sin(turn);
        boundX[k] = std::cos(static_cast<double>(k) * sector);
        boundY[k] = std::sin(static_cast<double>(k) * sector);
    }
    boundX[count] = 1.0;
    boundY[count] = 0.0;
    turnCount = count;
    inverseSector = 1.0f / record.sectorAngle;
    makeLineRotations();
}

// The float angle of turnOf is atan2f's (within two units in the last
// place of 2 pi), moved into [0, 2 pi) by a rounded addition of 2 pi's
// float, and divided by m with one more rounding: all of it within 3e-6
// of the exact angle over m, in angle. A point whose exact angle keeps
// 1e-5 from its sector's bounds has its floor found alike; the bounds are
// tested by cross products with their directions, against 1e-5 of
// |x| + |y| (at least |q| sin 1e-5). Points on an axis, or with a zero
// or non-finite coordinate, never keep that margin from the x axis, so
// the float arithmetic (with its signed zeros) answers them.
int PolygramCoverage::sectorOf(Float2 q, int hint) const noexcept {
    constexpr double margin = 1e-5;
    double const x = q.x;
    double const y = q.y;
    double const ax = std::fabs(x);
    double const ay = std::fabs(y);
    double const e = margin * (ax + ay);
    if (turnCount == 0 || !(e > 0.0) || !(e < std::numeric_limits<double>::max())) {
        return -1;
    }
    auto const holds = [&](int k) {
        return boundX[k] * y - boundY[k] * x > e && x * boundY[k + 1] - y * boundX[k + 1] > e;
    };
    if (hint >= 0 && hint < turnCount && holds(hint)) {
        return hint;
    }
    // A rough angle (off by less than 0.005) in the point's quadrant, then
    // the sector it names and its two neighbours, tested exactly.
    float const t = std::min(std::fabs(q.x), std::fabs(q.y)) / std::max(std::fabs(q.x), std::fabs(q.y));
    float r = t * (0.25f * std::numbers::pi_v<float> + 0.273f * (1.0f - t));
    if (ay > ax) {
        r = 0.5f * std::numbers::pi_v<float> - r;
    }
    if (x < 0.0) {
        r = std::numbers::pi_v<float> - r;
    }
    if (y < 0.0) {
        r = 2.0f * std::numbers::pi_v<float> - r;
    }
    int const guess = std::clamp(static_cast<int>(r * inverseSector), 0, turnCount - 1);
    for (int const step : {0, -1, 1}) {
        int const k = guess + step;
        if (k < 0 || k >= turnCount) {
            continue;
        }
        if (holds(k)) {
            return k;
        }
    }
    return -1;
}

int PolygramCoverage::turnOf(Float2 q, float& c, float& sn, int* hint) const noexcept {
    if (int const k = sectorOf(q, hint != nullptr ? *hint : -1); k >= 0) {
        if (hint != nullptr) {
            *hint = k;
        }
        c = turnCos[k];
        sn = turnSin[k];
        return k;
    }
    float a = std::atan2(q.y, q.x);
    if (a < 0.0f) {
        a += 2.0f * std::numbers::pi_v<float>;
    }
    float const turn = -s.sectorAngle * std::floor(a / s.sectorAngle);
    c = std::cos(turn);
    sn = std::sin(turn);
    return -1;
}

// The turns of distinct sectors differ by at least 2 pi / turnCapacity, so
// no two of them share both their cosine and sine.
int PolygramCoverage::sectorOfTurn(float c, float sn) const noexcept {
    for (int k = 0; k < turnCount; ++k) {
        if (turnCos[k] == c && turnSin[k] == sn) {
            return k;
        }
    }
    return -1;
}

float PolygramCoverage::distanceInSector(float x, float y) const noexcept {
    float const qx = x - s.cornerEnd.x;
    float const qy = y - s.cornerEnd.y;
    if (qx * edgeX + qy * edgeY < 0.0f) {
        float const d = std::hypot(x - s.cornerCentre.x, y - s.cornerCentre.y) - s.cornerRadius;
        return s.outerConvex ? d : -d;
    }
    float const line = qx * normalX + qy * normalY;
    if ((x - s.wedgeStart.x) * edgeX + (y - s.wedgeStart.y) * edgeY > 0.0f) {
        float const toWedge = std::hypot(x - s.wedgeCentre.x, y - s.wedgeCentre.y);
        if ((s.wedgeRadius > 0.0f && s.innerConvex) || (s.wedgeRadius == 0.0f && line > 0.0f)) {
            return toWedge - s.wedgeRadius;
        }
        return s.wedgeRadius - toWedge;
    }
    return line;
}

Float2 PolygramCoverage::fold(Float2 q) const noexcept {
    float c = 1.0f;
    float sn = 0.0f;
    static_cast<void>(turnOf(q, c, sn));
    return foldBy(q, c, sn);
}

Float2 PolygramCoverage::foldBy(Float2 q, float c, float sn) const noexcept {
    Float2 r{q.x * c - q.y * sn, q.x * sn + q.y * c};
    if (halfCos * r.y - halfSin * r.x > 0.0f) {
        r = {r.x * sectorCos + r.y * sectorSin, r.x * sectorSin - r.y * sectorCos};
    }
    return {r.x, std::fabs(r.y)};
}

float PolygramCoverage::distance(Float2 q) const noexcept {
    Float2 const r = fold(q);
    return distanceInSector(r.x, r.y);
}

float PolygramCoverage::evaluate(std::int64_t x, std::int64_t y, bool bounded, bool byRows, int* hint,
                                LineTests* tests) const noexcept {
    if (!valid || pie.kind == ShapePieKind::Empty) {
        return 0.0f;
    }
    Float2 const qc = frame.at(x, y, 0.5f, 0.5f);
    if (std::optional<float> const decided = bandRule(qc, s.innerRadiusSquared, s.outerRadiusSquared,
                                                      pie.kind == ShapePieKind::Full && fullInside)) {
        return *decided;
    }
    // The rotation that takes the pixel's centre into the first sector
    // folds the centre, and also takes most samples there; the others are
    // folded on their own.
    float c = 1.0f;
    float sn = 0.0f;
    int const sector = turnOf(qc, c, sn, hint);
    if (bounded) {
        Float2 const r = foldBy(qc, c, sn);
        float const dc = distanceInSector(r.x, r.y);
        // The margin grows with |qc|, which the square root of the centre's
        // squared radius gives within far less than 1e-5; the margins of
        // |qc| (1 -+ 1e-5) bound the margin of hypot (each step of it
        // rounds monotonically), and |qc| is only taken exactly when dc
        // lies between them.
        float const r2 = qc.x * qc.x + qc.y * qc.y;
        float const near = r2 > 1e-30f ? std::sqrt(r2) : 0.0f;
        float const low = 1.25f * frame.halfDiagonal + 1e-4f * (1.0f + near * (1.0f - 1e-5f));
        float const high = 1.25f * frame.halfDiagonal + 1e-4f * (1.0f + near * (1.0f + 1e-5f));
        bool const known = r2 > 1e-30f && (dc > high || (dc <= low && (dc >= -low || dc < -high)));
        float const margin = known ? low : 1.25f * frame.halfDiagonal + 1e-4f * (1.0f + std::hypot(qc.x, qc.y));
        if (dc > margin) {
            return 0.0f;
        }
        int angular = 1;
        if (pie.kind != ShapePieKind::Full) {
            PixelBox const b = pixelBox(qc, frame);
            angular = pie.classify(b.x0, b.y0, b.x1, b.y1);
        }
        if (angular < 0) {
            return 0.0f;
        }
        if (dc < -margin && angular > 0) {
            return 1.0f;
        }
    }
    if (byRows && pie.kind == ShapePieKind::Full) {
        return rowSampled(x, y, c, sn, tests, sector);
    }
    return sampleFraction(frame, x, y, [&](Float2 q) { return sampleInside(q, c, sn); });
}

bool PolygramCoverage::sampleInside(Float2 q, float c, float sn) const noexcept {
    if (!pie.contains(q)) {
        return false;
    }
    Float2 r{q.x * c - q.y * sn, q.x * sn + q.y * c};
    if (r.y >= 0.0f && sectorCos * r.y - sectorSin * r.x <= 0.0f) {
        if (halfCos * r.y - halfSin * r.x > 0.0f) {
            r = {r.x * sectorCos + r.y * sectorSin, r.x * sectorSin - r.y * sectorCos};
        }
        r.y = std::fabs(r.y);
    } else {
        r = fold(q);
    }
    return distanceInSector(r.x, r.y) <= 0.0f;
}

float PolygramCoverage::rowSampled(std::int64_t x, std::int64_t y, float c, float sn, LineTests* tests,
                                   int sector) const noexcept {
    // The samples that the centre's rotation takes into the first sector and
    // that fall beside the straight part of the edge are decided by the line
    // alone, with the arithmetic of sampleInside and distanceInSector, and
    // without branches; the rest go through sampleInside one by one.
    if (sector < 0) {
        sector = sectorOfTurn(c, sn);
    }
    if (int const counted = lineCount(x, y, c, sn, tests, sector); counted >= 0) {
        return static_cast<float>(counted) / sampleCount;
    }
    if (int const counted = splitCount(x, y, c, sn, sector); counted >= 0) {
        return static_cast<float>(counted) / sampleCount;
    }
    PolygramLanes const p{frame.l00, frame.l01, frame.l10, frame.l11, c, sn, sectorCos, sectorSin, halfCos,
                          halfSin, s.cornerEnd.x, s.cornerEnd.y, s.wedgeStart.x, s.wedgeStart.y, edgeX, edgeY,
                          normalX, normalY};
    SampleOffsets const o(frame, x, y);
    Lanes::SamplePoint rest[across * down];
    int restCount = 0;
    int inside = polygramLineSamples(p, o, rest, restCount);
    inside += restSamples(c, sn, rest, restCount, sector);
    for (int k = 0; k < restCount; ++k) {
        inside += sampleInside({rest[k].x, rest[k].y}, c, sn) ? 1 : 0;
    }
    return static_cast<float>(inside) / sampleCount;
}

int PolygramCoverage::restSamples(float c, float sn, Lanes::SamplePoint* rest, int& restCount,
                                  int sector) const noexcept {
    // The centre's sector, whose neighbours hold the samples that its
    // rotation does not take into the first sector.
    if (restCount == 0) {
        return 0;
    }
    int const k = sector >= 0 ? sector : sectorOfTurn(c, sn);
    if (k < 0) {
        return 0;
    }
    Lanes::PolygramRest p{};
    p.c = c;
    p.sn = sn;
    p.fold = foldLanesOf(s, sectorCos, sectorSin, halfCos, halfSin, edgeX, edgeY, normalX, normalY);
    p.sharpCorner = s.cornerRadius == 0.0f ? -1 : 0;
    p.sharpWedge = s.wedgeRadius == 0.0f ? -1 : 0;
    int inside = 0;
    for (int const other : {k + 1, k - 1}) {
        int const k2 = (other + turnCount) % turnCount;
        if (restCount == 0 || k2 == k) {
            continue;
        }
        p.otherC = turnCos[k2];
        p.otherSn = turnSin[k2];
        p.lowX = static_cast<float>(boundX[k2]);
        p.lowY = static_cast<float>(boundY[k2]);
        p.highX = static_cast<float>(boundX[k2 + 1]);
        p.highY = static_cast<float>(boundY[k2 + 1]);
        inside += Lanes::polygramRest(p, rest, restCount);
    }
    return inside;
}

// The float path of a sample (its offsets, their products with the frame,
// the turn, the mirror, the offsets from the corner's end and the wedge's
// start, and the sums with the edge's direction and normal) takes some
// twenty roundings of 2^-24, each of at most the sizes those steps see: the
// sum of the magnitudes of the pixel's shape-space offsets (times two for
// the mirror) and of the edge's points bounds them all. Every value that
// path compares with 0 then lies within 80 of those roundings, below 5e-6
// of that size, of the same steps taken exactly, which are affine over the
// sample grid; e is 2e-5 of it.
// The values lineCount tests, as functions of a sample's offset from the
// centre under one rotation (c, sn): made once for the pixels that share it.
struct PolygramCoverage::LineRotation {
    float c = 0.0f, sn = 0.0f;
    bool made = false;
    bool folded[2] = {};
    // x and y after the turn, the first sector's far bound and the half
    // sector's bound.
    Grid::Linear turnedX, turnedY, sector, half;
    // By fold (not mirrored; mirrored), made when first asked for: the tests
    // of the corner and the wedge, and the line.
    Grid::Linear corner[2], wedge[2], line[2];
    // The signs of the tests.
    Grid::LinearSign turnedYSign, sectorSign, halfSign, cornerSign[2], wedgeSign[2];
};

// The rotations of the last pixels, where lineRotations lacks them (too
// many sectors, or a rotation found by the angle): a row's pixels beside
// the edge lie mostly on two edges, each in a sector of its own.
struct PolygramCoverage::LineTests {
    LineRotation rotations[2];
    int next = 0;

    [[nodiscard]] LineRotation& of(PolygramCoverage const& p, float c, float sn) noexcept {
        for (LineRotation& r : rotations) {
            if (r.made && r.c == c && r.sn == sn) {
                return r;
            }
        }
        LineRotation& r = rotations[next];
        next = 1 - next;
        make(p, r, c, sn);
        return r;
    }

    // The tests of the rotation (c, sn) into r, no fold yet.
    static void make(PolygramCoverage const& p, LineRotation& r, float c, float sn) noexcept {
        r.c = c;
        r.sn = sn;
        r.made = true;
        r.folded[0] = r.folded[1] = false;
        using Grid::combine;
        Grid::Linear const qx{0.0, p.frame.l00, p.frame.l10};
        Grid::Linear const qy{0.0, p.frame.l01, p.frame.l11};
        r.turnedX = combine(qx, c, qy, -sn);
        r.turnedY = combine(qx, sn, qy, c);
        r.sector = combine(r.turnedY, p.sectorCos, r.turnedX, -p.sectorSin);
        r.half = combine(r.turnedY, p.halfCos, r.turnedX, -p.halfSin);
        r.turnedYSign = Grid::LinearSign(r.turnedY);
        r.sectorSign = Grid::LinearSign(r.sector);
        r.halfSign = Grid::LinearSign(r.half);
    }

    // The tests of a fold of the rotation r. The mirror's y is the first
    // sector's test negated, so on samples that pass that test it stays
    // positive and fabs leaves it.
    static void fold(PolygramCoverage const& p, LineRotation& r, int k) noexcept {
        if (r.folded[k]) {
            return;
        }
        r.folded[k] = true;
        using Grid::combine;
        Grid::Linear const x = k == 0 ? r.turnedX : combine(r.turnedX, p.sectorCos, r.turnedY, p.sectorSin);
        Grid::Linear const y = k == 0 ? r.turnedY : combine(r.turnedX, p.sectorSin, r.turnedY, -p.sectorCos);
        Grid::Linear const ex = x.minus(p.s.cornerEnd.x);
        Grid::Linear const ey = y.minus(p.s.cornerEnd.y);
        r.corner[k] = combine(ex, p.edgeX, ey, p.edgeY);
        r.wedge[k] = combine(x.minus(p.s.wedgeStart.x), p.edgeX, y.minus(p.s.wedgeStart.y), p.edgeY);
        r.line[k] = combine(ex, p.normalX, ey, p.normalY);
        r.cornerSign[k] = Grid::LinearSign(r.corner[k]);
        r.wedgeSign[k] = Grid::LinearSign(r.wedge[k]);
    }
};

void PolygramCoverage::makeLineRotations() noexcept {
    std::shared_ptr<LineRotation[]> made;
    try {
        made = std::make_shared<LineRotation[]>(static_cast<std::size_t>(turnCount));
    } catch (...) {
        return; // lineCount makes the rotations it meets itself
    }
    for (int k = 0; k < turnCount; ++k) {
        LineTests::make(*this, made[k], turnCos[k], turnSin[k]);
        LineTests::fold(*this, made[k], 0);
        LineTests::fold(*this, made[k], 1);
    }
    lineRotations = std::move(made);
}

// Taken inline by lineCount and splitCount: it is a few of their per-pixel
// steps, worked out for every pixel beside the edge.
[[gnu::always_inline]] inline double PolygramCoverage::sampleError(std::int64_t dx, std::int64_t dy) const noexcept {
    // Offsets the float path holds exactly.
    if (dx < -rowReach || dx > rowReach || dy < -rowReach || dy > rowReach) {
        return std::numeric_limits<double>::infinity();
    }
    double const offsets = (std::fabs(static_cast<double>(dx)) + 2.0) * lineStepX +
                           (std::fabs(static_cast<double>(dy)) + 2.0) * lineStepY;
    double const size = 2.0 * offsets + std::fabs(s.cornerEnd.x) + std::fabs(s.cornerEnd.y) +
                        std::fabs(s.wedgeStart.x) + std::fabs(s.wedgeStart.y);
    return 2e-5 * (1.0 + size);
}

int PolygramCoverage::lineCount(std::int64_t x, std::int64_t y, float c, float sn, LineTests* tests,
                                int sector) const noexcept {
    std::int64_t const dx = x - frame.kx;
    std::int64_t const dy = y - frame.ky;
    double const e = sampleError(dx, dy);
    if (!std::isfinite(e)) {
        return -1;
    }
    // The sector's rotation made with the coverage, else the one kept.
    LineRotation const* made = nullptr;
    if (lineRotations != nullptr) {
        if (int const k = sector >= 0 ? sector : sectorOfTurn(c, sn); k >= 0) {
            made = &lineRotations[k];
        }
    }
    if (made == nullptr && tests == nullptr) {
        LineTests own;
        return lineCount(x, y, c, sn, &own, sector);
    }
    LineRotation* kept = made == nullptr ? &tests->of(*this, c, sn) : nullptr;
    LineRotation const& t = made != nullptr ? *made : *kept;
    // The sample (i, j) lies at (ox0 + i / 16, oy0 + j / 8) from the centre.
    double const ox0 = static_cast<double>(dx) + 0.5 / across - static_cast<double>(frame.fx);
    double const oy0 = static_cast<double>(dy) + 0.5 / down - static_cast<double>(frame.fy);
    // In the first sector (sampleInside's test) on every sample.
    if (t.turnedYSign.over(ox0, oy0, e) <= 0 || t.sectorSign.over(ox0, oy0, e) >= 0) {
        return -1;
    }
    // One side of the half sector's bound on every sample.
    int const mirrored = t.halfSign.over(ox0, oy0, e);
    if (mirrored == 0) {
        return -1;
    }
    int const fold = mirrored > 0 ? 1 : 0;
    if (kept != nullptr) {
        LineTests::fold(*this, *kept, fold);
    }
    // Past the corner's end and short of the wedge's start (distanceInSector's
    // tests) on every sample; a sharp wedge gives what the line gives on
    // its side too (see splitCount).
    if (t.cornerSign[fold].over(ox0, oy0, e) <= 0 || (!sharpWedge && t.wedgeSign[fold].over(ox0, oy0, e) >= 0)) {
        return -1;
    }
    Grid::Affine const line = t.line[fold].over(ox0, oy0);
    if (!std::isfinite(line.a) || !std::isfinite(line.bi) || !std::isfinite(line.bj)) {
        return -1;
    }
    Grid::RowCounts windows;
    Grid::rowCounts(line, e, windows);
    // Where the edge runs too near along the sample rows, the lanes test
    // them faster.
    if (windows.open > 2 * down) {
        return -1;
    }
    int inside = windows.below;
    if (windows.open == 0) {
        return inside;
    }
    // The open samples' offsets, placed as SampleOffsets places them.
    float const fx = static_cast<float>(dx);
    float const fy = static_cast<float>(dy);
    for (int j = 0; j < down; ++j) {
        if (windows.first[j] >= windows.end[j]) {
            continue;
        }
        float const oy = (fy + (static_cast<float>(j) + 0.5f) / static_cast<float>(down)) - frame.fy;
        float const rowX = oy * frame.l10;
        float const rowY = oy * frame.l11;
        for (int i = windows.first[j]; i < windows.end[j]; ++i) {
            float const ox = (fx + (static_cast<float>(i) + 0.5f) / static_cast<float>(across)) - frame.fx;
            inside += sampleInside({ox * frame.l00 + rowX, ox * frame.l01 + rowY}, c, sn) ? 1 : 0;
        }
    }
    return inside;
}

// The pixels lineCount leaves lie mostly where the edge meets a bound of
// the sectors: at a point, where the sector's near or far bound runs (the
// samples on its other side are those of the neighbouring sector, which
// sampleInside reaches through fold), and at the inner vertex, where the
// half sector's bound runs (the samples past it are mirrored). Each such
// bound is a value affine over the sample grid, as the line is: along a
// sample row it splits the columns into runs that lie beyond e of it on
// one side or the other, and a window between them within e of it, whose
// samples are tested one by one. The neighbouring sector's bound is split
// with 2e, so that its samples keep far more than the 1e-5 turnOf needs
// from it (e exceeds 4e-5 of |x| + |y| for every sample, and the float
// turns of the two sectors agree with the exact bound to 1e-6 of it).
//
// A sharp corner decides its samples without the line: its distance is the
// root of the offset from the corner's end, not 0 there (its test would
// give 0, not below 0), so the corner's side of its bound is covered only
// when the corner is not convex. A sharp wedge gives what the line gives
// on its side too: the distance there is 0 only at the wedge's start,
// which lies on its bound, so the covered samples are those of line <= 0.
int PolygramCoverage::splitCount(std::int64_t x, std::int64_t y, float c, float sn, int sector) const noexcept {
    if (lineRotations == nullptr || sector < 0 || sector >= turnCount) {
        return -1;
    }
    std::int64_t const dx = x - frame.kx;
    std::int64_t const dy = y - frame.ky;
    double const e = sampleError(dx, dy);
    if (!std::isfinite(e)) {
        return -1;
    }
    double const ox0 = static_cast<double>(dx) + 0.5 / across - static_cast<double>(frame.fx);
    double const oy0 = static_cast<double>(dy) + 0.5 / down - static_cast<double>(frame.fy);
    LineRotation const* const rotations = lineRotations.get();
    // The sectors the samples fall in: the centre's, or that and a
    // neighbour, split by the turned y of the later one.
    int const k = sector;
    int const nearSide = rotations[k].turnedYSign.over(ox0, oy0, e);
    int const farSide = rotations[k].sectorSign.over(ox0, oy0, e);
    int sides[2] = {k, k};
    int sideCount = 1;
    if (nearSide == 0 && farSide < 0) {
        sides[0] = (k + turnCount - 1) % turnCount;
        sideCount = 2;
    } else if (nearSide > 0 && farSide == 0) {
        sides[1] = (k + 1) % turnCount;
        sideCount = 2;
    } else if (nearSide <= 0 || farSide >= 0) {
        return -1;
    }
    // Each sector's samples lie inside it: the earlier's beyond its near
    // bound, the later's short of its far bound; the split gives the rest.
    Grid::Affine sectorSplit{};
    if (sideCount == 2) {
        if (rotations[sides[0]].turnedYSign.over(ox0, oy0, e) <= 0 ||
            rotations[sides[1]].sectorSign.over(ox0, oy0, e) >= 0) {
            return -1;
        }
        sectorSplit = rotations[sides[1]].turnedY.over(ox0, oy0);
    }
    // By side: the fold (0, 1, or -1 where the half sector's bound splits
    // the samples), and by fold the splits of the corner's and the line's
    // values; only those the side takes are made.
    struct Side {
        int fold;
        bool cornerSplit[2];
        Grid::RowSplit::Rows halfRows, cornerRows[2], lineRows[2];
    };
    Side parts[2];
    auto const usable = [](Grid::Affine const& v) {
        return std::isfinite(v.a) && std::isfinite(v.bi) && std::isfinite(v.bj);
    };
    for (int n = 0; n < sideCount; ++n) {
        LineRotation const& t = rotations[sides[n]];
        Side& side = parts[n];
        int const mirrored = t.halfSign.over(ox0, oy0, e);
        side.fold = mirrored == 0 ? -1 : (mirrored > 0 ? 1 : 0);
        side.cornerSplit[0] = side.cornerSplit[1] = false;
        if (side.fold < 0) {
            Grid::Affine const half = t.half.over(ox0, oy0);
            if (!usable(half)) {
                return -1;
            }
            side.halfRows = Grid::RowSplit::Rows(half, e);
        }
        for (int f = 0; f < 2; ++f) {
            if (side.fold >= 0 && side.fold != f) {
                continue;
            }
            // Short of the wedge's start, unless the wedge is sharp.
            if (!sharpWedge && t.wedgeSign[f].over(ox0, oy0, e) >= 0) {
                return -1;
            }
            // Past the corner's end, unless the corner is sharp.
            if (t.cornerSign[f].over(ox0, oy0, e) <= 0) {
                Grid::Affine const corner = t.corner[f].over(ox0, oy0);
                if (!sharpCorner || !usable(corner)) {
                    return -1;
                }
                side.cornerSplit[f] = true;
                side.cornerRows[f] = Grid::RowSplit::Rows(corner, e);
            }
            Grid::Affine const line = t.line[f].over(ox0, oy0);
            if (!usable(line)) {
                return -1;
            }
            side.lineRows[f] = Grid::RowSplit::Rows(line, e);
        }
    }
    if (!usable(sectorSplit)) {
        return -1;
    }
    Grid::RowSplit::Rows const sectorRows = sideCount == 2 ? Grid::RowSplit::Rows(sectorSplit, 2.0 * e)
                                                           : Grid::RowSplit::Rows();
    int const cornerInside = s.outerConvex ? 0 : 1;
    float const fx = static_cast<float>(dx);
    float const fy = static_cast<float>(dy);
    int inside = 0;
    for (int j = 0; j < down; ++j) {
        // The open samples' offsets, placed as SampleOffsets places them.
        float const oy = (fy + (static_cast<float>(j) + 0.5f) / static_cast<float>(down)) - frame.fy;
        float const rowX = oy * frame.l10;
        float const rowY = oy * frame.l11;
        auto const each = [&](int from, int to) __attribute__((always_inline)) {
            for (int i = from; i < to; ++i) {
                float const ox = (fx + (static_cast<float>(i) + 0.5f) / static_cast<float>(across)) - frame.fx;
                inside += sampleInside({ox * frame.l00 + rowX, ox * frame.l01 + rowY}, c, sn) ? 1 : 0;
            }
        };
        // The columns [from, to) of one side and fold: the corner's side,
        // then the line.
        auto const byLine = [&](Side const& side, int f, int from, int to) __attribute__((always_inline)) {
            if (from >= to) {
                return;
            }
            if (side.cornerSplit[f]) {
                Grid::RowSplit::Parts const p = side.cornerRows[f].row(j).within(from, to);
                inside += cornerInside * (p.belowTo - p.belowFrom);
                each(p.openFrom, p.openTo);
                from = p.aboveFrom;
                to = p.aboveTo;
                if (from >= to) {
                    return;
                }
            }
            Grid::RowSplit::Parts const p = side.lineRows[f].row(j).within(from, to);
            inside += p.belowTo - p.belowFrom;
            each(p.openFrom, p.openTo);
        };
        auto const bySide = [&](Side const& side, int from, int to) __attribute__((always_inline)) {
            if (from >= to) {
                return;
            }
            if (side.fold >= 0) {
                byLine(side, side.fold, from, to);
                return;
            }
            Grid::RowSplit::Parts const p = side.halfRows.row(j).within(from, to);
            byLine(side, 0, p.belowFrom, p.belowTo);
            each(p.openFrom, p.openTo);
            byLine(side, 1, p.aboveFrom, p.aboveTo);
        };
        if (sideCount == 1) {
            bySide(parts[0], 0, across);
            continue;
        }
        Grid::RowSplit::Parts const p = sectorRows.row(j).within(0, across);
        bySide(parts[0], p.belowFrom, p.belowTo);
        each(p.openFrom, p.openTo);
        bySide(parts[1], p.aboveFrom, p.aboveTo);
    }
    return inside;
}

void PolygramCoverage::span(std::int64_t y, std::int64_t first, std::int64_t end, float* out,
                            int& hint) const noexcept {
    constexpr int lanes = 8;
    std::int64_t x = first;
    // Neighbouring pixels mostly share the rotation.
    LineTests tests;
#if defined(__x86_64__)
    static bool const avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    // A group's lanes past the span's end are worked out and dropped, so
    // that short spans and a span's last pixels go through the lanes too.
    bool const usable = avx2 && valid && pie.kind == ShapePieKind::Full && turnCount > 0 && first < end &&
                        first - frame.kx > -rowReach && end + lanes - frame.kx < rowReach &&
                        y - frame.ky > -rowReach && y - frame.ky < rowReach;
    if (usable) {
        PolygramCentres p{};
        p.oy = (static_cast<float>(y - frame.ky) + 0.5f) - frame.fy;
        p.fx = frame.fx;
        p.l00 = frame.l00;
        p.l01 = frame.l01;
        p.l10 = frame.l10;
        p.l11 = frame.l11;
        p.innerSquared = s.innerRadiusSquared;
        p.outerSquared = s.outerRadiusSquared;
        p.halfDiagonal = frame.halfDiagonal;
        p.insideAllowed = fullInside ? -1 : 0;
        p.fold = foldLanesOf(s, sectorCos, sectorSin, halfCos, halfSin, edgeX, edgeY, normalX, normalY);
        p.cornerRadius = s.cornerRadius;
        p.wedgeRadius = s.wedgeRadius;
        p.wedgeConvex = s.wedgeRadius > 0.0f && s.innerConvex ? -1 : 0;
        p.wedgeSharp = s.wedgeRadius == 0.0f ? -1 : 0;
        int sector = -1;
        for (; x < end; x += lanes) {
            int const count = static_cast<int>(std::min<std::int64_t>(lanes, end - x));
            unsigned const wanted = (1u << count) - 1u;
            auto const dx = static_cast<std::int32_t>(x - frame.kx);
            float values[lanes];
            unsigned decided = 0;
            std::uint32_t tried = 0; // the sectors given to the lanes
            // The lanes decide only centres in the sector they are given:
            // that of the group's first centre, then, for the lanes a row
            // crossing a sector's bound leaves, that of the first and of
            // the last of them.
            auto const decide = [&](int lane) {
                int const k = sectorOf(frame.at(x + lane, y, 0.5f, 0.5f), hint);
                if (k < 0) {
                    return;
                }
                hint = k;
                if ((tried >> k & 1u) != 0) {
                    return;
                }
                tried |= std::uint32_t{1} << k;
                if (k != sector) {
                    sector = k;
                    p.c = turnCos[k];
                    p.sn = turnSin[k];
                    p.lowX = static_cast<float>(boundX[k]);
                    p.lowY = static_cast<float>(boundY[k]);
                    p.highX = static_cast<float>(boundX[k + 1]);
                    p.highY = static_cast<float>(boundY[k + 1]);
                }
                unsigned bits = 0;
                unsigned found = 0;
                if (decided == 0) {
                    bits = polygramCentresAVX2(p, dx, values);
                    found = bits & wanted;
                } else {
                    float more[lanes];
                    bits = polygramCentresAVX2(p, dx, more);
                    found = bits & wanted & ~decided;
                    for (unsigned each = found; each != 0; each &= each - 1u) {
                        int const l = std::countr_zero(each);
                        values[l] = more[l];
                    }
                }
                decided |= found;
                // Pixels beside the edge go straight to their samples.
                for (unsigned each = bits >> lanes & wanted & ~decided; each != 0; each &= each - 1u) {
                    int const l = std::countr_zero(each);
                    values[l] = rowSampled(x + l, y, turnCos[k], turnSin[k], &tests, k);
                    decided |= 1u << l;
                }
            };
            decide(0);
            if (unsigned const rest = wanted & ~decided; rest != 0) {
                decide(std::countr_zero(rest));
            }
            if (unsigned const rest = wanted & ~decided; rest != 0) {
                decide(31 - std::countl_zero(rest));
            }
            for (unsigned each = wanted & ~decided; each != 0; each &= each - 1u) {
                int const l = std::countr_zero(each);
                values[l] = evaluate(x + l, y, true, true, &hint, &tests);
            }
            std::memcpy(out + (x - first), values, static_cast<std::size_t>(count) * sizeof(float));
        }
    }
#endif
    for (; x < end; ++x) {
        out[x - first] = evaluate(x, y, true, true, &hint, &tests);
    }
}

float PolygramCoverage::eachSampled(std::int64_t x, std::int64_t y) const noexcept {
    return evaluate(x, y, false, false);
}

} // namespace TarvoCore::Shader::Coverage
