// Sections: pixel frames and pies; rectangles; superellipses; polygrams; rows.
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include "TarvoCore/shader/ShapeCoverageGrid.hpp"
#include "TarvoCore/shader/ShapeCoverageLanes.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

namespace TarvoCore::Shader::Coverage {

namespace {

// Pixel offsets from the shape's centre beyond which rows are evaluated
// pixel by pixel.
constexpr std::int64_t rowReach = std::int64_t{1} << 22;
using Lanes::across;
using Lanes::down;
using Lanes::SampleOffsets;
using Lanes::sampleCount;
using Lanes::circleRowCount;
using Lanes::CircleRow;
using Lanes::polygramLineSamples;
using Lanes::PolygramLanes;
using Lanes::PolygramCentres;
using Lanes::unitCircleFraction;
#if defined(__x86_64__)
using Lanes::polygramCentresAVX2;
#endif
// The relative slack of a level bound: far above the error of powf.
constexpr float levelSlack = 1e-3f;

[[nodiscard]] bool finite(float v) noexcept {
    return std::isfinite(v);
}

[[nodiscard]] float minAbs(float lo, float hi) noexcept {
    return lo <= 0.0f && hi >= 0.0f ? 0.0f : std::min(std::fabs(lo), std::fabs(hi));
}

[[nodiscard]] float maxAbs(float lo, float hi) noexcept {
    return std::max(std::fabs(lo), std::fabs(hi));
}

// The slack around the shape-space box of a pixel: above the rounding of
// sample positions taken relative to the centre.
[[nodiscard]] float boxSlack(Float2 centre, PixelFrame const& f) noexcept {
    return 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + f.halfX + f.halfY);
}

// The band rule: outside the outer radius 0, inside the inner one 1 when
// that is allowed (a full pie); nothing when the pixel must be looked at.
[[nodiscard]] std::optional<float> bandRule(Float2 centre, float innerSquared, float outerSquared,
                                            bool insideAllowed) noexcept {
    float const r2 = centre.x * centre.x + centre.y * centre.y;
    if (!(r2 <= outerSquared)) {
        return 0.0f;
    }
    if (r2 < innerSquared && insideAllowed) {
        return 1.0f;
    }
    return std::nullopt;
}

// The shape-space box around a pixel that holds all its samples.
struct PixelBox {
    float x0, y0, x1, y1;
};

[[nodiscard]] PixelBox pixelBox(Float2 centre, PixelFrame const& f) noexcept {
    float const e = boxSlack(centre, f);
    return {centre.x - f.halfX - e, centre.y - f.halfY - e, centre.x + f.halfX + e, centre.y + f.halfY + e};
}

// Calls test(u) for the 128 samples of a pixel and gives the covered fraction.
template <typename Test>
[[nodiscard]] float sampleFraction(PixelFrame const& f, std::int64_t px, std::int64_t py, Test&& test) noexcept {
    SampleOffsets const o(f, px, py);
    int inside = 0;
    for (int j = 0; j < down; ++j) {
        float const rx = o.y[j] * f.l10;
        float const ry = o.y[j] * f.l11;
        for (int i = 0; i < across; ++i) {
            Float2 const u{o.x[i] * f.l00 + rx, o.x[i] * f.l01 + ry};
            inside += test(u) ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / sampleCount;
}

[[nodiscard]] PieTest makePieTest(ShapePie const& pie) noexcept {
    PieTest test;
    test.kind = pie.kind;
    test.start = pie.start;
    test.end = pie.end;
    bool const known = pie.kind == ShapePieKind::Full || pie.kind == ShapePieKind::Convex ||
                       pie.kind == ShapePieKind::Reflex || pie.kind == ShapePieKind::Empty;
    if (!known || !finite(pie.start.x) || !finite(pie.start.y) || !finite(pie.end.x) || !finite(pie.end.y)) {
        test.kind = pie.kind == ShapePieKind::Full ? ShapePieKind::Full : ShapePieKind::Empty;
    }
    return test;
}

} // namespace

// ---- Pixel frames and pies ----------------------------------------------------

PixelFrame makePixelFrame(Float4x4 const& matrix, Float4x4 const& inverse, float outerSquared) noexcept {
    PixelFrame f;
    f.l00 = matrix.columns[0].x;
    f.l01 = matrix.columns[0].y;
    f.l10 = matrix.columns[1].x;
    f.l11 = matrix.columns[1].y;
    float const cx = inverse.columns[3].x;
    float const cy = inverse.columns[3].y;
    float const i00 = inverse.columns[0].x;
    float const i01 = inverse.columns[0].y;
    float const i10 = inverse.columns[1].x;
    float const i11 = inverse.columns[1].y;
    constexpr float limit = 0x1p40f;
    bool const usable = finite(f.l00) && finite(f.l01) && finite(f.l10) && finite(f.l11) && finite(i00) &&
                        finite(i01) && finite(i10) && finite(i11) && std::fabs(cx) < limit &&
                        std::fabs(cy) < limit && outerSquared >= 0.0f && finite(outerSquared) &&
                        f.l00 * f.l11 - f.l01 * f.l10 != 0.0f;
    // A singular map has no shape of finite size behind it.
    if (!usable) {
        return PixelFrame{};
    }
    float const floorX = std::floor(cx);
    float const floorY = std::floor(cy);
    f.kx = static_cast<std::int64_t>(floorX);
    f.ky = static_cast<std::int64_t>(floorY);
    f.fx = cx - floorX;
    f.fy = cy - floorY;
    f.halfX = 0.5f * (std::fabs(f.l00) + std::fabs(f.l10));
    f.halfY = 0.5f * (std::fabs(f.l01) + std::fabs(f.l11));
    float const d1 = std::hypot(f.l00 + f.l10, f.l01 + f.l11);
    float const d2 = std::hypot(f.l00 - f.l10, f.l01 - f.l11);
    f.halfDiagonal = 0.5f * std::max(d1, d2);
    float const radius = std::sqrt(outerSquared);
    f.reachX = std::min(radius * std::hypot(i00, i10) * 1.0001f + 1.5f, limit);
    f.reachY = std::min(radius * std::hypot(i01, i11) * 1.0001f + 1.5f, limit);
    if (!finite(f.reachX) || !finite(f.reachY)) {
        f.reachX = limit;
        f.reachY = limit;
    }
    return f;
}

RowConstants makeRowConstants(PixelFrame const& frame, float innerSquared, float outerSquared) noexcept {
    double const hx = 0.5 * (std::fabs(static_cast<double>(frame.l00)) + std::fabs(static_cast<double>(frame.l10)));
    double const hy = 0.5 * (std::fabs(static_cast<double>(frame.l01)) + std::fabs(static_cast<double>(frame.l11)));
    return {std::sqrt(static_cast<double>(innerSquared)), std::sqrt(static_cast<double>(outerSquared)),
            std::sqrt(hx * hx + hy * hy)};
}

std::pair<std::int64_t, std::int64_t> PixelFrame::columns(std::int64_t y) const noexcept {
    if (reachX < 0.0f || reachY < 0.0f) {
        return {0, 0};
    }
    float const oy = (static_cast<float>(y - ky) + 0.5f) - fy;
    if (!(std::fabs(oy) <= reachY)) {
        return {0, 0};
    }
    std::int64_t const first = kx + static_cast<std::int64_t>(std::floor(fx - reachX));
    std::int64_t const end = kx + static_cast<std::int64_t>(std::ceil(fx + reachX)) + 1;
    return {first, end};
}

int PieTest::classify(float x0, float y0, float x1, float y1) const noexcept {
    if (kind == ShapePieKind::Full) {
        return 1;
    }
    if (kind != ShapePieKind::Convex && kind != ShapePieKind::Reflex) {
        return -1;
    }
    float const e = 1e-5f * (1.0f + std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}));
    Float2 const corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    bool allA = true, allB = true, noA = true, noB = true, neither = true;
    for (Float2 const& c : corners) {
        float const a = start.x * c.y - start.y * c.x;
        float const b = c.x * end.y - c.y * end.x;
        allA = allA && a >= e;
        allB = allB && b >= e;
        noA = noA && a < -e;
        noB = noB && b < -e;
        neither = neither && a < -e && b < -e;
    }
    if (kind == ShapePieKind::Convex) {
        return allA && allB ? 1 : (noA || noB ? -1 : 0);
    }
    return allA || allB ? 1 : (neither ? -1 : 0);
}

// ---- Rectangles ------------------------------------------------------------------

RectangleCoverage::RectangleCoverage(RectangleShape const& record) noexcept {
    innerSquared = record.innerOuterRadii.x;
    outerSquared = record.innerOuterRadii.y;
    frame = makePixelFrame(record.unitMatrix, record.unitInverse, outerSquared);
    pie = makePieTest(record.pie);
    constexpr float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    valid = frame.reachX >= 0.0f && finite(innerSquared);
    for (int i = 0; i < 4; ++i) {
        RectangleShapeCorner const& in = record.corners[i];
        Corner& c = corners[i];
        c.sx = signs[i][0];
        c.sy = signs[i][1];
        c.cx = in.centre.x;
        c.cy = in.centre.y;
        c.round = in.radius.x > 0.0f && in.radius.y > 0.0f;
        c.irx = c.round ? 1.0f / in.radius.x : 0.0f;
        c.iry = c.round ? 1.0f / in.radius.y : 0.0f;
        c.n = in.exponent;
        valid = valid && finite(c.cx) && finite(c.cy) && (!c.round || (finite(c.irx) && finite(c.iry) && c.n > 0.0f));
    }
    separable = frame.l01 == 0.0f && frame.l10 == 0.0f && pie.kind == ShapePieKind::Full;
    roots = makeRowConstants(frame, innerSquared, outerSquared);
}

float RectangleCoverage::level(Corner const& c, float a, float b) const noexcept {
    if (c.n == 2.0f) {
        return a * a + b * b;
    }
    if (c.n == 1.0f) {
        return a + b;
    }
    return std::pow(a, c.n) + std::pow(b, c.n);
}

bool RectangleCoverage::contains(Float2 u) const noexcept {
    if (!(std::fabs(u.x) <= 1.0f && std::fabs(u.y) <= 1.0f)) {
        return false;
    }
    std::size_t const k = u.y >= 0.0f ? (u.x >= 0.0f ? 0 : 1) : (u.x < 0.0f ? 2 : 3);
    Corner const& c = corners[k];
    if (!c.round) {
        return true;
    }
    float const a = (u.x - c.cx) * c.sx;
    float const b = (u.y - c.cy) * c.sy;
    if (a > 0.0f && b > 0.0f) {
        return level(c, a * c.irx, b * c.iry) <= 1.0f;
    }
    return true;
}

int RectangleCoverage::classify(float x0, float y0, float x1, float y1) const noexcept {
    if (minAbs(x0, x1) > 1.0f || minAbs(y0, y1) > 1.0f) {
        return -1;
    }
    bool inside = maxAbs(x0, x1) < 1.0f && maxAbs(y0, y1) < 1.0f;
    for (Corner const& c : corners) {
        if (!c.round) {
            continue;
        }
        float const aLo = c.sx > 0.0f ? x0 - c.cx : c.cx - x1;
        float const aHi = c.sx > 0.0f ? x1 - c.cx : c.cx - x0;
        float const bLo = c.sy > 0.0f ? y0 - c.cy : c.cy - y1;
        float const bHi = c.sy > 0.0f ? y1 - c.cy : c.cy - y0;
        if (!(aHi > 0.0f) || !(bHi > 0.0f)) {
            continue;
        }
        if (level(c, aHi * c.irx, bHi * c.iry) > 1.0f - levelSlack) {
            inside = false;
        }
        if (aLo > 0.0f && bLo > 0.0f && level(c, aLo * c.irx, bLo * c.iry) > 1.0f + levelSlack) {
            return -1;
        }
    }
    return inside ? 1 : 0;
}

// The sample rows of one row of pixels on a separable frame, each as
// separableFraction tests it: outside the box, passing every column the
// box holds, tested against circular arcs, or against other corners.
struct RectangleCoverage::SeparableRows {
    enum class Kind : std::uint8_t { Outside, Plain, Circle, Corner };
    // Set by makeSeparableRows: the kind of every row, the rest for the
    // kinds that use it.
    struct Row {
        Kind kind;
        CircleRow circle;
        int right, left;
        float bRight, bLeft;
        bool testRight, testLeft;
    };
    std::int64_t y = 0;
    bool made = false;
    int plain = 0; // rows of Kind::Plain
    Row rows[down];
};

float RectangleCoverage::evaluate(std::int64_t x, std::int64_t y, bool bounded, SeparableRows* rows) const noexcept {
    if (!valid || pie.kind == ShapePieKind::Empty) {
        return 0.0f;
    }
    Float2 const uc = frame.at(x, y, 0.5f, 0.5f);
    if (std::optional<float> const decided = bandRule(uc, innerSquared, outerSquared, pie.kind == ShapePieKind::Full)) {
        return *decided;
    }
    if (bounded) {
        PixelBox const b = pixelBox(uc, frame);
        int const shape = classify(b.x0, b.y0, b.x1, b.y1);
        if (shape < 0) {
            return 0.0f;
        }
        int const angular = pie.classify(b.x0, b.y0, b.x1, b.y1);
        if (angular < 0) {
            return 0.0f;
        }
        if (shape > 0 && angular > 0) {
            return 1.0f;
        }
    }
    if (separable) {
        if (rows == nullptr) {
            return separableFraction(x, y);
        }
        if (!rows->made || rows->y != y) {
            makeSeparableRows(y, *rows);
        }
        return separableFraction(x, *rows);
    }
    return sampleFraction(frame, x, y, [this](Float2 u) { return contains(u) && pie.contains(u); });
}

float RectangleCoverage::eachSampled(std::int64_t x, std::int64_t y) const noexcept {
    if (!valid || pie.kind == ShapePieKind::Empty) {
        return 0.0f;
    }
    return sampleFraction(frame, x, y, [this](Float2 u) { return contains(u) && pie.contains(u); });
}

void RectangleCoverage::makeSeparableRows(std::int64_t y, SeparableRows& out) const noexcept {
    using Kind = SeparableRows::Kind;
    out.y = y;
    out.made = true;
    out.plain = 0;
    float const dy = static_cast<float>(y - frame.ky);
    for (int j = 0; j < down; ++j) {
        SeparableRows::Row& row = out.rows[j];
        row.kind = Kind::Outside;
        // As SampleOffsets and sampleFraction place the sample row.
        float const oy = (dy + (static_cast<float>(j) + 0.5f) / static_cast<float>(down)) - frame.fy;
        float const uy = oy * frame.l11;
        if (!(std::fabs(uy) <= 1.0f)) {
            continue;
        }
        // contains() picks the corner by the signs: x >= 0 right, else left.
        bool const up = uy >= 0.0f;
        row.right = up ? 0 : 3;
        row.left = up ? 1 : 2;
        Corner const& right = corners[row.right];
        Corner const& left = corners[row.left];
        row.bRight = (uy - right.cy) * right.sy;
        row.bLeft = (uy - left.cy) * left.sy;
        row.testRight = right.round && row.bRight > 0.0f;
        row.testLeft = left.round && row.bLeft > 0.0f;
        if (!row.testRight && !row.testLeft) {
            row.kind = Kind::Plain;
            ++out.plain;
            continue;
        }
        if ((!row.testRight || right.n == 2.0f) && (!row.testLeft || left.n == 2.0f)) {
            row.kind = Kind::Circle;
            row.circle = {{right.cx, right.sx, right.irx, right.iry, row.bRight, row.testRight ? -1 : 0},
                          {left.cx, left.sx, left.irx, left.iry, row.bLeft, row.testLeft ? -1 : 0}};
            continue;
        }
        row.kind = Kind::Corner;
    }
}

float RectangleCoverage::separableFraction(std::int64_t x, std::int64_t y) const noexcept {
    SeparableRows rows;
    makeSeparableRows(y, rows);
    return separableFraction(x, rows);
}

// A sample point of sampleFraction adds a product by a zero entry of the
// frame to the other product: the sum is that product but for the sign of
// a zero, which no test of contains() tells apart. Each column and row is
// then worked out once (the rows once for a row of pixels), and the samples
// are counted as contains() counts them, corner test by corner test.
float RectangleCoverage::separableFraction(std::int64_t x, SeparableRows const& rows) const noexcept {
    using Kind = SeparableRows::Kind;
    float const dx = static_cast<float>(x - frame.kx);
    float ux[across];
    bool inX[across];
    int columns = 0;
    for (int i = 0; i < across; ++i) {
        // As SampleOffsets and sampleFraction place the sample column.
        float const ox = (dx + (static_cast<float>(i) + 0.5f) / static_cast<float>(across)) - frame.fx;
        ux[i] = ox * frame.l00;
        inX[i] = std::fabs(ux[i]) <= 1.0f;
        columns += inX[i] ? 1 : 0;
    }
    // For rows whose tested corners are circular arcs, the columns W at a
    // time: the scalar arithmetic lane by lane.
    std::int32_t columnIn[across];
    for (int i = 0; i < across; ++i) {
        columnIn[i] = inX[i] ? -1 : 0;
    }
    int inside = rows.plain * columns;
    for (SeparableRows::Row const& row : rows.rows) {
        if (row.kind == Kind::Outside || row.kind == Kind::Plain) {
            continue;
        }
        if (row.kind == Kind::Circle) {
            inside += circleRowCount(ux, columnIn, row.circle);
            continue;
        }
        Corner const& right = corners[row.right];
        Corner const& left = corners[row.left];
        for (int i = 0; i < across; ++i) {
            if (!inX[i]) {
                continue;
            }
            bool const isRight = ux[i] >= 0.0f;
            Corner const& c = isRight ? right : left;
            if (!(isRight ? row.testRight : row.testLeft)) {
                ++inside;
                continue;
            }
            float const a = (ux[i] - c.cx) * c.sx;
            if (!(a > 0.0f)) {
                ++inside;
                continue;
            }
            inside += level(c, a * c.irx, (isRight ? row.bRight : row.bLeft) * c.iry) <= 1.0f ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / sampleCount;
}

// ---- Superellipses -----------------------------------------------------------------

SuperellipseCoverage::SuperellipseCoverage(SuperellipseShape const& record) noexcept {
    innerSquared = record.innerOuterRadii.x;
    outerSquared = record.innerOuterRadii.y;
    frame = makePixelFrame(record.unitMatrix, record.unitInverse, outerSquared);
    pie = makePieTest(record.pie);
    n = record.exponent;
    valid = frame.reachX >= 0.0f && finite(innerSquared) && n > 0.0f && finite(n);
    roots = makeRowConstants(frame, innerSquared, outerSquared);
}

float SuperellipseCoverage::level(float x, float y) const noexcept {
    if (n == 2.0f) {
        return x * x + y * y;
    }
    return std::pow(std::fabs(x), n) + std::pow(std::fabs(y), n);
}

float SuperellipseCoverage::evaluate(std::int64_t x, std::int64_t y, bool bounded) const noexcept {
    if (!valid || pie.kind == ShapePieKind::Empty) {
        return 0.0f;
    }
    Float2 const uc = frame.at(x, y, 0.5f, 0.5f);
    if (std::optional<float> const decided = bandRule(uc, innerSquared, outerSquared, pie.kind == ShapePieKind::Full)) {
        return *decided;
    }
    if (bounded) {
        PixelBox const b = pixelBox(uc, frame);
        if (level(minAbs(b.x0, b.x1), minAbs(b.y0, b.y1)) > 1.0f + levelSlack) {
            return 0.0f;
        }
        int const angular = pie.classify(b.x0, b.y0, b.x1, b.y1);
        if (angular < 0) {
            return 0.0f;
        }
        if (angular > 0 && level(maxAbs(b.x0, b.x1), maxAbs(b.y0, b.y1)) < 1.0f - levelSlack) {
            return 1.0f;
        }
    }
    if (n == 2.0f && pie.kind == ShapePieKind::Full) {
        return unitCircleFraction(frame, x, y);
    }
    return sampleFraction(frame, x, y, [this](Float2 u) { return contains(u) && pie.contains(u); });
}

float SuperellipseCoverage::eachSampled(std::int64_t x, std::int64_t y) const noexcept {
    if (!valid || pie.kind == ShapePieKind::Empty) {
        return 0.0f;
    }
    return sampleFraction(frame, x, y, [this](Float2 u) { return contains(u) && pie.contains(u); });
}

// ---- Polygrams -----------------------------------------------------------------------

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

void PolygramCoverage::turnOf(Float2 q, float& c, float& sn, int* hint) const noexcept {
    if (int const k = sectorOf(q, hint != nullptr ? *hint : -1); k >= 0) {
        if (hint != nullptr) {
            *hint = k;
        }
        c = turnCos[k];
        sn = turnSin[k];
        return;
    }
    float a = std::atan2(q.y, q.x);
    if (a < 0.0f) {
        a += 2.0f * std::numbers::pi_v<float>;
    }
    float const turn = -s.sectorAngle * std::floor(a / s.sectorAngle);
    c = std::cos(turn);
    sn = std::sin(turn);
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
    turnOf(q, c, sn);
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
    turnOf(qc, c, sn, hint);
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
        return rowSampled(x, y, c, sn, tests);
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

float PolygramCoverage::rowSampled(std::int64_t x, std::int64_t y, float c, float sn,
                                   LineTests* tests) const noexcept {
    // The samples that the centre's rotation takes into the first sector and
    // that fall beside the straight part of the edge are decided by the line
    // alone, with the arithmetic of sampleInside and distanceInSector, and
    // without branches; the rest go through sampleInside one by one.
    if (int const counted = lineCount(x, y, c, sn, tests); counted >= 0) {
        return static_cast<float>(counted) / sampleCount;
    }
    PolygramLanes const p{frame.l00, frame.l01, frame.l10, frame.l11, c, sn, sectorCos, sectorSin, halfCos,
                          halfSin, s.cornerEnd.x, s.cornerEnd.y, s.wedgeStart.x, s.wedgeStart.y, edgeX, edgeY,
                          normalX, normalY};
    SampleOffsets const o(frame, x, y);
    Lanes::SamplePoint rest[across * down];
    int restCount = 0;
    int inside = polygramLineSamples(p, o, rest, restCount);
    for (int k = 0; k < restCount; ++k) {
        inside += sampleInside({rest[k].x, rest[k].y}, c, sn) ? 1 : 0;
    }
    return static_cast<float>(inside) / sampleCount;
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
namespace {

// The values lineCount tests, as functions of a sample's offset from the
// centre under one rotation (c, sn): made once for the pixels that share it.
struct LineRotation {
    float c = 0.0f, sn = 0.0f;
    bool made = false;
    bool folded[2] = {};
    // x and y after the turn, the first sector's far bound and the half
    // sector's bound.
    Grid::Linear turnedX, turnedY, sector, half;
    // By fold (not mirrored; mirrored), made when first asked for: the tests
    // of the corner and the wedge, and the line.
    Grid::Linear corner[2], wedge[2], line[2];
};

} // namespace

// The rotations of the last pixels: a row's pixels beside the edge lie
// mostly on two edges, each in a sector of its own.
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
        return r;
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
    }
};

int PolygramCoverage::lineCount(std::int64_t x, std::int64_t y, float c, float sn, LineTests* tests) const noexcept {
    std::int64_t const dx = x - frame.kx;
    std::int64_t const dy = y - frame.ky;
    // Offsets the float path holds exactly.
    if (dx < -rowReach || dx > rowReach || dy < -rowReach || dy > rowReach) {
        return -1;
    }
    double const l00 = frame.l00, l01 = frame.l01, l10 = frame.l10, l11 = frame.l11;
    double const offsets = (std::fabs(static_cast<double>(dx)) + 2.0) * (std::fabs(l00) + std::fabs(l01)) +
                           (std::fabs(static_cast<double>(dy)) + 2.0) * (std::fabs(l10) + std::fabs(l11));
    double const size = 2.0 * offsets + std::fabs(s.cornerEnd.x) + std::fabs(s.cornerEnd.y) +
                        std::fabs(s.wedgeStart.x) + std::fabs(s.wedgeStart.y);
    double const e = 2e-5 * (1.0 + size);
    if (!std::isfinite(e)) {
        return -1;
    }
    if (tests == nullptr) {
        LineTests own;
        return lineCount(x, y, c, sn, &own);
    }
    LineRotation& t = tests->of(*this, c, sn);
    // The sample (i, j) lies at (ox0 + i / 16, oy0 + j / 8) from the centre.
    double const ox0 = static_cast<double>(dx) + 0.5 / across - static_cast<double>(frame.fx);
    double const oy0 = static_cast<double>(dy) + 0.5 / down - static_cast<double>(frame.fy);
    // In the first sector (sampleInside's test) on every sample.
    if (t.turnedY.over(ox0, oy0).sign(e) <= 0 || t.sector.over(ox0, oy0).sign(e) >= 0) {
        return -1;
    }
    // One side of the half sector's bound on every sample.
    int const mirrored = t.half.over(ox0, oy0).sign(e);
    if (mirrored == 0) {
        return -1;
    }
    int const fold = mirrored > 0 ? 1 : 0;
    LineTests::fold(*this, t, fold);
    // Past the corner's end and short of the wedge's start (distanceInSector's
    // tests) on every sample.
    if (t.corner[fold].over(ox0, oy0).sign(e) <= 0 || t.wedge[fold].over(ox0, oy0).sign(e) >= 0) {
        return -1;
    }
    Grid::Affine const line = t.line[fold].over(ox0, oy0);
    if (!std::isfinite(line.a) || !std::isfinite(line.bi) || !std::isfinite(line.bj)) {
        return -1;
    }
    Grid::RowWindows const windows(line, e);
    // Where the edge runs too near along the sample rows, the lanes test
    // them faster.
    if (windows.open > 2 * down) {
        return -1;
    }
    int inside = windows.below;
    if (windows.open == 0) {
        return inside;
    }
    SampleOffsets const o(frame, x, y);
    for (int j = 0; j < down; ++j) {
        float const rowX = o.y[j] * frame.l10;
        float const rowY = o.y[j] * frame.l11;
        for (int i = windows.first[j]; i < windows.end[j]; ++i) {
            inside += sampleInside({o.x[i] * frame.l00 + rowX, o.x[i] * frame.l01 + rowY}, c, sn) ? 1 : 0;
        }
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
    bool const usable = avx2 && valid && pie.kind == ShapePieKind::Full && turnCount > 0 && end - first >= lanes &&
                        first - frame.kx > -rowReach && end - frame.kx < rowReach && y - frame.ky > -rowReach &&
                        y - frame.ky < rowReach;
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
        p.sectorCos = sectorCos;
        p.sectorSin = sectorSin;
        p.halfCos = halfCos;
        p.halfSin = halfSin;
        p.cornerEndX = s.cornerEnd.x;
        p.cornerEndY = s.cornerEnd.y;
        p.wedgeStartX = s.wedgeStart.x;
        p.wedgeStartY = s.wedgeStart.y;
        p.edgeX = edgeX;
        p.edgeY = edgeY;
        p.nx = normalX;
        p.ny = normalY;
        p.cornerX = s.cornerCentre.x;
        p.cornerY = s.cornerCentre.y;
        p.cornerRadius = s.cornerRadius;
        p.wedgeX = s.wedgeCentre.x;
        p.wedgeY = s.wedgeCentre.y;
        p.wedgeRadius = s.wedgeRadius;
        p.cornerOutside = s.outerConvex ? -1 : 0;
        p.wedgeConvex = s.wedgeRadius > 0.0f && s.innerConvex ? -1 : 0;
        p.wedgeSharp = s.wedgeRadius == 0.0f ? -1 : 0;
        int sector = -1;
        for (; x + lanes <= end; x += lanes) {
            // The sector of the group's first centre, if known.
            int const k = sectorOf(frame.at(x, y, 0.5f, 0.5f), hint);
            if (k >= 0) {
                hint = k;
            }
            if (k >= 0 && k != sector) {
                sector = k;
                p.c = turnCos[k];
                p.sn = turnSin[k];
                p.lowX = static_cast<float>(boundX[k]);
                p.lowY = static_cast<float>(boundY[k]);
                p.highX = static_cast<float>(boundX[k + 1]);
                p.highY = static_cast<float>(boundY[k + 1]);
            }
            unsigned const decided =
                k >= 0 ? polygramCentresAVX2(p, static_cast<std::int32_t>(x - frame.kx), out + (x - first)) : 0u;
            for (unsigned rest = ~decided & ((1u << lanes) - 1u); rest != 0; rest &= rest - 1u) {
                int const l = std::countr_zero(rest);
                out[x - first + l] = evaluate(x + l, y, true, true, &hint, &tests);
            }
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

// ---- Rows ----------------------------------------------------------------------------
//
// A row's pixels are settled together where their exact positions (worked
// out in double) keep a margin from every bound of the shape that is far
// above the rounding of the float path: the margin is 1e-4 of the largest
// coordinate magnitudes involved, the float path rounds to 2^-24 of them a
// step and widens its pixel boxes by 1e-5 of them. A pixel whose box lies
// that far inside the part of the shape where contains() passes without an
// arc test (or inside the inner radius) takes 1 on every path of evaluate;
// one whose box lies that far outside every sample that could pass, and
// whose centre lies that far outside the inner radius, takes 0.

namespace {

constexpr double unbounded = std::numeric_limits<double>::infinity();
// The relative slack of a level bound in double: far above powf's error.
constexpr double rowLevelSlack = 1e-4;

// The pixels [first, end) of a row.
struct Run {
    std::int64_t first = 0;
    std::int64_t end = 0;

    [[nodiscard]] bool empty() const noexcept { return first >= end; }
};

// The values of a row's parameter t in [lo, hi]; empty unless lo <= hi.
struct Interval {
    double lo = -unbounded;
    double hi = unbounded;
};

constexpr Interval nothing{1.0, 0.0};

[[nodiscard]] Interval meet(Interval a, Interval b) noexcept {
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// The exact shape-space centre of a row's pixel x: (px + t dx, py + t dy)
// with t = (x - kx) + 0.5 - fx, as PixelFrame::at computes it in float.
struct RowLine {
    double px = 0.0, py = 0.0, dx = 0.0, dy = 0.0;
    double fx = 0.0;
    std::int64_t kx = 0;
    Run pixels;
    // Half the extents of a pixel's box and the distance of its corners
    // from its centre.
    double hx = 0.0, hy = 0.0, diagonal = 0.0;
    double margin = 0.0;
    bool usable = false;

    [[nodiscard]] double t(std::int64_t x) const noexcept { return static_cast<double>(x - kx) + (0.5 - fx); }

    // lo <= a + b t <= hi.
    [[nodiscard]] static Interval between(double a, double b, double lo, double hi) noexcept {
        if (!(lo <= hi)) {
            return nothing;
        }
        if (b > 0.0) {
            return {(lo - a) / b, (hi - a) / b};
        }
        if (b < 0.0) {
            return {(hi - a) / b, (lo - a) / b};
        }
        return a >= lo && a <= hi ? Interval{} : nothing;
    }

    // |centre| <= radius.
    [[nodiscard]] Interval within(double radius) const noexcept {
        if (!(radius > 0.0)) {
            return nothing;
        }
        double const a = dx * dx + dy * dy;
        double const b = px * dx + py * dy;
        double const c = px * px + py * py - radius * radius;
        double const disc = b * b - a * c;
        if (!(a > 0.0) || !(disc >= 0.0)) {
            return nothing;
        }
        double const q = -(b + std::copysign(std::sqrt(disc), b));
        if (q == 0.0) {
            return {0.0, 0.0};
        }
        double const t1 = q / a;
        double const t2 = c / q;
        return {std::min(t1, t2), std::max(t1, t2)};
    }

    // The row's pixels whose t lies in the interval.
    [[nodiscard]] Run run(Interval i) const noexcept {
        if (!(i.lo <= i.hi)) {
            return {pixels.first, pixels.first};
        }
        double const base = 0.5 - fx;
        double const lo = std::max(std::ceil(i.lo - base), static_cast<double>(pixels.first - kx));
        double const hi = std::min(std::floor(i.hi - base), static_cast<double>(pixels.end - 1 - kx));
        if (!(lo <= hi)) {
            return {pixels.first, pixels.first};
        }
        return {kx + static_cast<std::int64_t>(lo), kx + static_cast<std::int64_t>(hi) + 1};
    }
};

[[nodiscard]] RowLine rowLine(PixelFrame const& f, RowConstants const& roots, std::int64_t y, Run pixels) noexcept {
    RowLine line;
    line.pixels = pixels;
    if (pixels.empty() || f.reachX < 0.0f || pixels.first - f.kx < -rowReach || pixels.end - f.kx > rowReach ||
        y - f.ky < -rowReach || y - f.ky > rowReach) {
        return line;
    }
    double const l00 = f.l00, l01 = f.l01, l10 = f.l10, l11 = f.l11;
    double const oy = static_cast<double>(y - f.ky) + (0.5 - static_cast<double>(f.fy));
    line.px = oy * l10;
    line.py = oy * l11;
    line.dx = l00;
    line.dy = l01;
    line.fx = f.fx;
    line.kx = f.kx;
    line.hx = 0.5 * (std::fabs(l00) + std::fabs(l10));
    line.hy = 0.5 * (std::fabs(l01) + std::fabs(l11));
    line.diagonal = roots.diagonal;
    double const reach = std::max(std::fabs(line.t(pixels.first)), std::fabs(line.t(pixels.end - 1)));
    double const magnitude =
        reach * (std::fabs(l00) + std::fabs(l01)) + std::fabs(oy) * (std::fabs(l10) + std::fabs(l11));
    line.margin = 1e-4 * (1.0 + magnitude + line.hx + line.hy);
    line.usable = std::isfinite(line.margin) && std::isfinite(line.diagonal);
    return line;
}

} // namespace

// A convex part of shape space that a pixel's centre is tested against:
// bounds on its coordinates and on its distance from the origin.
struct Detail::Piece {
    double xLo = -unbounded, xHi = unbounded, yLo = -unbounded, yHi = unbounded;
    double radius = unbounded;

    // The parameters of the centres that keep `margin` from every bound
    // (a negative margin widens them).
    [[nodiscard]] Interval along(RowLine const& line, double margin) const noexcept {
        Interval i = meet(RowLine::between(line.px, line.dx, xLo + margin, xHi - margin),
                          RowLine::between(line.py, line.dy, yLo + margin, yHi - margin));
        if (radius != unbounded && !radiusIsLoose(margin)) {
            i = meet(i, line.within(radius - margin));
        }
        return i;
    }

    // Whether the bounds on the coordinates, moved in by `margin`, keep
    // every point well inside radius - margin: the circle's interval along
    // any line then reaches past theirs by far more than its rounding, so
    // meeting it changes no end and holds() passes its test wherever the
    // bounds do.
    [[nodiscard]] bool radiusIsLoose(double margin) const noexcept {
        double const x = std::max(std::fabs(xLo + margin), std::fabs(xHi - margin));
        double const y = std::max(std::fabs(yLo + margin), std::fabs(yHi - margin));
        double const r = radius - margin;
        return r > 0.0 && x * x + y * y <= r * r * (1.0 - 1e-6);
    }

    [[nodiscard]] bool holds(double ux, double uy, double margin) const noexcept {
        double const r = radius - margin;
        return ux >= xLo + margin && ux <= xHi - margin && uy >= yLo + margin && uy <= yHi - margin &&
               (radius == unbounded || (r >= 0.0 && ux * ux + uy * uy <= r * r));
    }

    [[nodiscard]] bool holds(RowLine const& line, std::int64_t x, double margin) const noexcept {
        double const t = line.t(x);
        return holds(line.px + t * line.dx, line.py + t * line.dy, margin);
    }

    // The pixels whose centres keep the line's margin from every bound,
    // their two ends checked again at half the margin: the piece is convex,
    // so the pixels between hold too.
    [[nodiscard]] Run inside(RowLine const& line) const noexcept {
        Run r = line.run(along(line, line.margin));
        double const half = 0.5 * line.margin;
        for (int step = 0; step < 2 && !r.empty() && !holds(line, r.first, half); ++step) {
            ++r.first;
        }
        for (int step = 0; step < 2 && !r.empty() && !holds(line, r.end - 1, half); ++step) {
            --r.end;
        }
        if (r.empty() || !holds(line, r.first, half) || !holds(line, r.end - 1, half)) {
            return {line.pixels.first, line.pixels.first};
        }
        return r;
    }

    // The pixels whose centres lie within the line's margin of the piece:
    // every other pixel is that far outside it.
    [[nodiscard]] Run near(RowLine const& line) const noexcept { return line.run(along(line, -line.margin)); }
};

namespace {

using Detail::Piece;

// What a row's pixels are known to be: 1 on the runs `inside`, 0 outside
// the run `near`; the rest is evaluated.
struct RowRuns {
    Run near;
    Run inside[3];
    int count = 0;

    void add(Run r) noexcept {
        if (!r.empty() && count < 3) {
            inside[count++] = r;
        }
    }

    void widen(Run r) noexcept {
        if (r.empty()) {
            return;
        }
        near = near.empty() ? r : Run{std::min(near.first, r.first), std::max(near.end, r.end)};
    }

    template <typename At>
    void write(Run all, float* out, At&& at) noexcept {
        writeSpans(all, out, [&](std::int64_t from, std::int64_t to, float* values) {
            for (std::int64_t x = from; x < to; ++x) {
                values[x - from] = at(x);
            }
        });
    }

    // As write, with span(from, to, values) giving at(x) for x in
    // [from, to) into values[x - from].
    template <typename Span>
    void writeSpans(Run all, float* out, Span&& span) noexcept {
        // By their first pixels (at most three).
        for (int k = 1; k < count; ++k) {
            for (int j = k; j > 0 && inside[j].first < inside[j - 1].first; --j) {
                std::swap(inside[j], inside[j - 1]);
            }
        }
        std::int64_t x = all.first;
        auto const evaluate = [&](std::int64_t to) {
            if (x >= to) {
                return;
            }
            std::int64_t const a = std::clamp(near.first, x, to);
            std::int64_t const b = std::clamp(near.end, a, to);
            std::fill(out + (x - all.first), out + (a - all.first), 0.0f);
            if (a < b) {
                span(a, b, out + (a - all.first));
            }
            std::fill(out + (b - all.first), out + (to - all.first), 0.0f);
            x = to;
        };
        for (int k = 0; k < count; ++k) {
            evaluate(inside[k].first);
            for (; x < inside[k].end; ++x) {
                out[x - all.first] = 1.0f;
            }
        }
        evaluate(all.end);
    }
};

// Centres inside the inner radius take 1 when it does not exceed the outer
// one; a pixel whose centre lies outside it is not taken as 1 by the band
// rule.
void widenByInnerRadius(RowLine const& line, float innerSquared, double innerRadius, RowRuns& runs) noexcept {
    if (innerSquared > 0.0f) {
        Piece inner;
        inner.radius = innerRadius;
        runs.widen(inner.near(line));
    }
}

// The known runs of a usable row line: nothing beyond `bound` or inside
// the inner radius is taken as 0, and the interior pieces are covered.
void settleRow(RowLine const& line, Piece const& bound, float innerSquared, double innerRadius, Piece const* pieces,
               int count, RowRuns& runs) noexcept {
    runs.near = {};
    runs.widen(bound.near(line));
    widenByInnerRadius(line, innerSquared, innerRadius, runs);
    for (int k = 0; k < count; ++k) {
        runs.add(pieces[k].inside(line));
    }
}

int innerRadiusPiece(float innerSquared, float outerSquared, double innerRadius, double margin, Piece* out) noexcept {
    if (!(innerSquared > 0.0f) || !(innerSquared <= outerSquared)) {
        return 0;
    }
    out->radius = innerRadius;
    return out->radius > 2.0 * margin ? 1 : 0;
}

// The exact centre of pixel (x, y) and the margin of a box of pixels, as
// for a row.
struct BoxCentres {
    double ux[4], uy[4];
    double hx = 0.0, hy = 0.0, diagonal = 0.0, margin = 0.0, farY = 0.0;
    bool usable = false;

    BoxCentres(PixelFrame const& f, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) noexcept {
        if (x0 >= x1 || y0 >= y1 || f.reachX < 0.0f || x0 - f.kx < -rowReach || x1 - f.kx > rowReach ||
            y0 - f.ky < -rowReach || y1 - f.ky > rowReach) {
            return;
        }
        double const l00 = f.l00, l01 = f.l01, l10 = f.l10, l11 = f.l11;
        hx = 0.5 * (std::fabs(l00) + std::fabs(l10));
        hy = 0.5 * (std::fabs(l01) + std::fabs(l11));
        diagonal = std::sqrt(hx * hx + hy * hy);
        double magnitude = 0.0;
        std::int64_t const xs[2] = {x0, x1 - 1};
        std::int64_t const ys[2] = {y0, y1 - 1};
        for (int k = 0; k < 4; ++k) {
            double const ox = static_cast<double>(xs[k & 1] - f.kx) + (0.5 - static_cast<double>(f.fx));
            double const oy = static_cast<double>(ys[k >> 1] - f.ky) + (0.5 - static_cast<double>(f.fy));
            ux[k] = ox * l00 + oy * l10;
            uy[k] = ox * l01 + oy * l11;
            magnitude = std::max(magnitude, std::fabs(ox) * (std::fabs(l00) + std::fabs(l01)) +
                                                std::fabs(oy) * (std::fabs(l10) + std::fabs(l11)));
            farY = std::max(farY, std::fabs(uy[k]));
        }
        margin = 1e-4 * (1.0 + magnitude + hx + hy);
        usable = std::isfinite(margin) && std::isfinite(diagonal);
    }

    // Whether all four centres, and so every centre between, keep half the
    // margin from the bounds of one of the pieces.
    [[nodiscard]] bool inside(Piece const* pieces, int count) const noexcept {
        for (int p = 0; p < count; ++p) {
            bool all = true;
            for (int k = 0; k < 4 && all; ++k) {
                all = pieces[p].holds(ux[k], uy[k], 0.5 * margin);
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The parts of the box whose samples no round corner's quadrant holds pass
// contains() without an arc test: a bar across the box between the
// corners' centres for each axis; and the inner radius.
int RectangleCoverage::interior(double hx, double hy, double, double margin, double, Piece* out) const noexcept {
    double xLo = -1.0, xHi = 1.0, yLo = -1.0, yHi = 1.0;
    for (Corner const& c : corners) {
        if (!c.round) {
            continue;
        }
        if (c.sx > 0.0f) {
            xHi = std::min<double>(xHi, c.cx);
        } else {
            xLo = std::max<double>(xLo, c.cx);
        }
        if (c.sy > 0.0f) {
            yHi = std::min<double>(yHi, c.cy);
        } else {
            yLo = std::max<double>(yLo, c.cy);
        }
    }
    double const outer = roots.outer;
    out[0] = {-1.0 + hx, 1.0 - hx, yLo + hy, yHi - hy, outer};
    out[1] = {xLo + hx, xHi - hx, -1.0 + hy, 1.0 - hy, outer};
    // Without round corners the two bars are one box.
    int const bars = xLo == -1.0 && xHi == 1.0 && yLo == -1.0 && yHi == 1.0 ? 1 : 2;
    return bars + innerRadiusPiece(innerSquared, outerSquared, roots.inner, margin, out + bars);
}

// The inner radius, and where the pixels' boxes lie inside the curve less
// the slack: on axis-aligned frames within a reach along x of centres at
// most farY from the x axis, else for n = 2 within a radius.
int SuperellipseCoverage::interior(double hx, double, double diagonal, double margin, double farY,
                                   Piece* out) const noexcept {
    int count = innerRadiusPiece(innerSquared, outerSquared, roots.inner, margin, out);
    double const outer = roots.outer;
    double const exponent = n;
    bool const square = exponent == 2.0;
    if (frame.l01 == 0.0f && frame.l10 == 0.0f && exponent >= 1.0) {
        double const far = farY + margin;
        double const rest = 1.0 - rowLevelSlack - (square ? far * far : std::pow(far, exponent));
        if (rest > 0.0) {
            double const reach = (square ? std::sqrt(rest) : std::pow(rest, 1.0 / exponent)) - hx;
            // No centre the piece is asked about lies beyond farY, so the
            // bounds at far take none away; they keep the outer radius
            // from binding.
            out[count++] = {-reach, reach, -far, far, outer};
        }
    } else if (square) {
        out[count] = Piece{};
        out[count++].radius = std::min(std::sqrt(1.0 - rowLevelSlack) - diagonal, outer);
    }
    return count;
}

int PolygramCoverage::interior(double, double, double, double margin, double, Piece* out) const noexcept {
    return fullInside ? innerRadiusPiece(s.innerRadiusSquared, s.outerRadiusSquared, roots.inner, margin, out) : 0;
}

bool RectangleCoverage::covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept {
    if (!valid || pie.kind != ShapePieKind::Full) {
        return false;
    }
    BoxCentres const box(frame, x0, y0, x1, y1);
    Piece pieces[3];
    return box.usable && box.inside(pieces, interior(box.hx, box.hy, box.diagonal, box.margin, box.farY, pieces));
}

bool SuperellipseCoverage::covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept {
    if (!valid || pie.kind != ShapePieKind::Full) {
        return false;
    }
    BoxCentres const box(frame, x0, y0, x1, y1);
    Piece pieces[3];
    return box.usable && box.inside(pieces, interior(box.hx, box.hy, box.diagonal, box.margin,
                                                     box.farY + box.hy, pieces));
}

bool PolygramCoverage::covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept {
    if (!valid || pie.kind != ShapePieKind::Full) {
        return false;
    }
    BoxCentres const box(frame, x0, y0, x1, y1);
    Piece pieces[3];
    return box.usable && box.inside(pieces, interior(box.hx, box.hy, box.diagonal, box.margin, box.farY, pieces));
}

void RectangleCoverage::row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept {
    Run const all{first, end};
    if (all.empty()) {
        return;
    }
    RowRuns runs;
    runs.near = all;
    RowLine const line = valid && pie.kind == ShapePieKind::Full ? rowLine(frame, roots, y, all) : RowLine{};
    if (line.usable) {
        // The box [-1, 1]^2 and the inner radius bound whatever can be covered.
        Piece pieces[3];
        int const count = interior(line.hx, line.hy, line.diagonal, line.margin, 0.0, pieces);
        settleRow(line, Piece{-1.0 - line.hx, 1.0 + line.hx, -1.0 - line.hy, 1.0 + line.hy}, innerSquared, roots.inner,
                  pieces, count, runs);
    }
    // The row's sample rows, made when a pixel first needs them.
    SeparableRows rows;
    runs.write(all, out, [&](std::int64_t x) { return evaluate(x, y, true, &rows); });
}

void SuperellipseCoverage::row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept {
    Run const all{first, end};
    if (all.empty()) {
        return;
    }
    RowRuns runs;
    runs.near = all;
    RowLine const line = valid && pie.kind == ShapePieKind::Full ? rowLine(frame, roots, y, all) : RowLine{};
    if (line.usable) {
        // Up to n = 2 the curve lies inside the unit circle, from n = 2 on
        // inside the box [-1, 1]^2.
        Piece bound;
        if (n <= 2.0f) {
            bound.radius = 1.0 + line.diagonal;
        } else {
            bound = {-1.0 - line.hx, 1.0 + line.hx, -1.0 - line.hy, 1.0 + line.hy};
        }
        // Along an axis-aligned row y is fixed.
        Piece pieces[3];
        int const count = interior(line.hx, line.hy, line.diagonal, line.margin,
                                   std::fabs(line.py) + line.hy, pieces);
        settleRow(line, bound, innerSquared, roots.inner, pieces, count, runs);
    }
    runs.write(all, out, [&](std::int64_t x) { return at(x, y); });
}

void PolygramCoverage::row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept {
    Run const all{first, end};
    if (all.empty()) {
        return;
    }
    RowRuns runs;
    runs.near = all;
    RowLine const line = valid && pie.kind == ShapePieKind::Full ? rowLine(frame, roots, y, all) : RowLine{};
    if (line.usable && s.outerRadiusSquared >= 0.0f) {
        // Beyond the outer radius nothing is covered.
        Piece outer;
        outer.radius = roots.outer;
        Piece pieces[3];
        int const count = interior(line.hx, line.hy, line.diagonal, line.margin, 0.0, pieces);
        settleRow(line, outer, s.innerRadiusSquared, roots.inner, pieces, count, runs);
    }
    // Neighbouring pixels mostly lie in one sector.
    int hint = -1;
    runs.writeSpans(all, out, [&](std::int64_t from, std::int64_t to, float* values) {
        span(y, from, to, values, hint);
    });
}

} // namespace TarvoCore::Shader::Coverage
