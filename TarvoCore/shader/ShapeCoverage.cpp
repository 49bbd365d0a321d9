// Sections: pixel frames and pies; rectangles; superellipses; rows. The
// polygrams' pixels are in PolygramCoverage.cpp, their rows here.
#include "TarvoCore/shader/ShapeCoverage.hpp"

#include "TarvoCore/shader/ShapeCoverageDetail.hpp"
#include "TarvoCore/shader/ShapeCoverageGrid.hpp"
#include "TarvoCore/shader/ShapeCoverageLanes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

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
using Lanes::circleRowsCount;
using Lanes::CircleRow;
using Lanes::unitCircleFraction;
// The relative slack of a level bound: far above the error of powf.
constexpr float levelSlack = 1e-3f;

[[nodiscard]] float minAbs(float lo, float hi) noexcept {
    return lo <= 0.0f && hi >= 0.0f ? 0.0f : std::min(std::fabs(lo), std::fabs(hi));
}

[[nodiscard]] float maxAbs(float lo, float hi) noexcept {
    return std::max(std::fabs(lo), std::fabs(hi));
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
    // A sample row at y >= 0 passes plainRow up to the lower of the upper
    // round corners' centres, one at y < 0 down to the higher of the lower
    // ones: (y - cy) sy > 0 is y > cy for sy = 1 and y < cy for sy = -1,
    // as the sign of a float difference is that of the exact one.
    for (int i = 0; i < 4; ++i) {
        Corner const& c = corners[i];
        if (!c.round) {
            continue;
        }
        if (c.sy > 0.0f) {
            plainHigh = std::min(plainHigh, c.cy);
        } else {
            plainLow = std::max(plainLow, c.cy);
        }
    }
    plainBounded = plainLow <= 0.0f && plainHigh >= 0.0f;
    // Likewise a sample column at x >= 0 tests no corner up to the nearer
    // of the right round corners' centres ((x - cx) sx > 0 is x > cx for
    // sx = 1), one at x < 0 down to the nearer of the left ones'.
    for (Corner const& c : corners) {
        if (!c.round) {
            continue;
        }
        if (c.sx > 0.0f) {
            betweenHigh = std::min(betweenHigh, c.cx);
        } else {
            betweenLow = std::max(betweenLow, c.cx);
        }
    }
    betweenBounded = betweenLow <= 0.0f && betweenHigh >= 0.0f;
    roots = makeRowConstants(frame, innerSquared, outerSquared);
    makeInteriorPieces();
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
        int right, left;
        float bRight, bLeft;
        bool testRight, testLeft;
    };
    std::int64_t y = 0;
    bool made = false;
    int plain = 0; // rows of Kind::Plain
    int inBox = 0; // rows of any kind but Kind::Outside
    bool cornerless = false; // every row Outside or Plain
    bool cornered = false; // some row of Kind::Corner
    Row rows[down];
    // The rows of Kind::Circle, in order, as circleRowsCount takes them.
    CircleRow circles[down];
    int circleCount = 0;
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
    out.inBox = 0;
    out.cornerless = true;
    out.cornered = false;
    out.circleCount = 0;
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
        ++out.inBox;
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
        out.cornerless = false;
        if ((!row.testRight || right.n == 2.0f) && (!row.testLeft || left.n == 2.0f)) {
            row.kind = Kind::Circle;
            float const lbRight = row.bRight * right.iry;
            float const lbLeft = row.bLeft * left.iry;
            CircleRow& circle = out.circles[out.circleCount];
            circle = {{right.cx, right.sx, right.irx, lbRight * lbRight, row.testRight ? -1 : 0},
                      {left.cx, left.sx, left.irx, lbLeft * lbLeft, row.testLeft ? -1 : 0},
                      false};
            circle.sameCorners = out.circleCount > 0 && Lanes::sameCorners(circle, out.circles[out.circleCount - 1]);
            ++out.circleCount;
            continue;
        }
        row.kind = Kind::Corner;
        out.cornered = true;
    }
}

// The sample rows as makeSeparableRows places and sorts them, up to the
// first that is not Kind::Plain.
bool RectangleCoverage::plainRow(std::int64_t y) const noexcept {
    if (!valid || !separable) {
        return false;
    }
    float const dy = static_cast<float>(y - frame.ky);
    if (plainBounded) {
        // Every step from j to the sample row's y rounds monotonically, so
        // the first and the last sample rows bound the others.
        float const first = ((dy + 0.5f / static_cast<float>(down)) - frame.fy) * frame.l11;
        float const last = ((dy + (static_cast<float>(down - 1) + 0.5f) / static_cast<float>(down)) - frame.fy) *
                           frame.l11;
        return first >= plainLow && first <= plainHigh && last >= plainLow && last <= plainHigh;
    }
    return plainRowEach(y);
}

bool RectangleCoverage::plainRowEach(std::int64_t y) const noexcept {
    if (!valid || !separable) {
        return false;
    }
    float const dy = static_cast<float>(y - frame.ky);
    for (int j = 0; j < down; ++j) {
        float const oy = (dy + (static_cast<float>(j) + 0.5f) / static_cast<float>(down)) - frame.fy;
        float const uy = oy * frame.l11;
        if (!(std::fabs(uy) <= 1.0f)) {
            return false;
        }
        bool const up = uy >= 0.0f;
        Corner const& right = corners[up ? 0 : 3];
        Corner const& left = corners[up ? 1 : 2];
        if ((right.round && (uy - right.cy) * right.sy > 0.0f) || (left.round && (uy - left.cy) * left.sy > 0.0f)) {
            return false;
        }
    }
    return true;
}

// The sample columns' x grow (or fall) with i at every step from i, so the
// first and the last bound the others.
bool RectangleCoverage::betweenCorners(float first, float last) const noexcept {
    return betweenBounded && first >= betweenLow && first <= betweenHigh && last >= betweenLow &&
           last <= betweenHigh;
}

bool RectangleCoverage::betweenCorners(std::int64_t x) const noexcept {
    // As Lanes::separableColumns places the first and the last column.
    float const dx = static_cast<float>(x - frame.kx);
    float const first = ((dx + 0.5f / static_cast<float>(across)) - frame.fx) * frame.l00;
    float const last = ((dx + (static_cast<float>(across - 1) + 0.5f) / static_cast<float>(across)) - frame.fx) *
                       frame.l00;
    return betweenCorners(first, last);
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
    // As SampleOffsets and sampleFraction place the sample columns.
    float ux[across];
    std::int32_t columnIn[across];
    int const columns = Lanes::separableColumns(static_cast<float>(x - frame.kx), frame.fx, frame.l00, ux, columnIn);
    // Rows that test no corner pass every column the box holds, and so do
    // all rows where the columns lie between the corners.
    if (rows.cornerless) {
        return static_cast<float>(rows.plain * columns) / sampleCount;
    }
    if (betweenCorners(ux[0], ux[across - 1])) {
        return static_cast<float>(rows.inBox * columns) / sampleCount;
    }
    int inside = rows.plain * columns;
    // Rows that test a corner of another exponent, sample by sample.
    if (rows.cornered) {
        for (SeparableRows::Row const& row : rows.rows) {
            if (row.kind != Kind::Corner) {
                continue;
            }
            Corner const& right = corners[row.right];
            Corner const& left = corners[row.left];
            for (int i = 0; i < across; ++i) {
                if (columnIn[i] == 0) {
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
    }
    // The rows whose tested corners are circular arcs are counted together.
    if (rows.circleCount > 0) {
        inside += circleRowsCount(ux, columnIn, rows.circles, rows.circleCount);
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
        // A full pie holds every box (classify's answer for it).
        int const angular = pie.kind == ShapePieKind::Full ? 1 : pie.classify(b.x0, b.y0, b.x1, b.y1);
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
// The most convex parts a shape's interior is made of.
constexpr int maxPieces = 7;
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
    [[nodiscard]] Interval within(double radius) const noexcept { return within(px, py, dx, dy, radius); }

    // |(px + t dx, py + t dy)| <= radius.
    [[nodiscard]] static Interval within(double px, double py, double dx, double dy, double radius) noexcept {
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
        // max(ceil(a), first) and min(floor(b), last) for the row's first
        // and last pixels (whole numbers within rowReach, so exact in
        // double): an end beyond the row's is clamped before it is rounded,
        // and one within it is small enough to truncate exactly.
        double const base = 0.5 - fx;
        double const a = i.lo - base;
        double const b = i.hi - base;
        std::int64_t const first = pixels.first - kx;
        std::int64_t const last = pixels.end - 1 - kx;
        if (a > static_cast<double>(last) || b < static_cast<double>(first)) {
            return {pixels.first, pixels.first};
        }
        std::int64_t lo = first;
        if (a > static_cast<double>(first)) {
            lo = static_cast<std::int64_t>(a);
            lo += static_cast<double>(lo) < a ? 1 : 0;
        }
        std::int64_t hi = last;
        if (b < static_cast<double>(last)) {
            hi = static_cast<std::int64_t>(b);
            hi -= static_cast<double>(hi) > b ? 1 : 0;
        }
        if (lo > hi) {
            return {pixels.first, pixels.first};
        }
        return {kx + lo, kx + hi + 1};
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
// bounds on its coordinates, on its distance from the origin, and on its
// distance from a centre (ex, ey) with x scaled by sx and y by sy (an
// ellipse; a margin is scaled by the larger of sx and sy there).
struct Detail::Piece {
    double xLo = -unbounded, xHi = unbounded, yLo = -unbounded, yHi = unbounded;
    double radius = unbounded;
    double ex = 0.0, ey = 0.0, sx = 1.0, sy = 1.0;
    double ellipse = unbounded;

    // The parameters of the centres that keep `margin` from every bound
    // (a negative margin widens them).
    [[nodiscard]] Interval along(RowLine const& line, double margin) const noexcept {
        Interval i = meet(RowLine::between(line.px, line.dx, xLo + margin, xHi - margin),
                          RowLine::between(line.py, line.dy, yLo + margin, yHi - margin));
        if (!(i.lo <= i.hi)) {
            return i;
        }
        if (radius != unbounded && !radiusIsLoose(margin)) {
            i = meet(i, line.within(radius - margin));
        }
        if (ellipse != unbounded) {
            // The line scaled about the ellipse's centre.
            i = meet(i, RowLine::within((line.px - ex) * sx, (line.py - ey) * sy, line.dx * sx, line.dy * sy,
                                        ellipse - margin * std::max(sx, sy)));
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
        double const e = ellipse - margin * std::max(sx, sy);
        double const vx = (ux - ex) * sx;
        double const vy = (uy - ey) * sy;
        return ux >= xLo + margin && ux <= xHi - margin && uy >= yLo + margin && uy <= yHi - margin &&
               (radius == unbounded || (r >= 0.0 && ux * ux + uy * uy <= r * r)) &&
               (ellipse == unbounded || (e >= 0.0 && vx * vx + vy * vy <= e * e));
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
        if (!r.empty() && endsHold(line.margin, half)) {
            return r;
        }
        // Each end moves in by at most two pixels; the run holds when both
        // of its ends then hold (the first is not tested again).
        for (int step = 0;; ++step) {
            if (r.empty()) {
                return {line.pixels.first, line.pixels.first};
            }
            if (holds(line, r.first, half)) {
                break;
            }
            if (step == 2) {
                return {line.pixels.first, line.pixels.first};
            }
            ++r.first;
        }
        for (int step = 0;; ++step) {
            if (r.empty()) {
                return {line.pixels.first, line.pixels.first};
            }
            if (holds(line, r.end - 1, half)) {
                return r;
            }
            if (step == 2) {
                return {line.pixels.first, line.pixels.first};
            }
            --r.end;
        }
    }

    // Whether the ends of the run `along(line, margin)` keep half the margin
    // from every bound without being tested, as for a piece bounded by its
    // coordinates alone (no ellipse; a radius the box at half the margin
    // lies well inside, or none) whose finite bounds lie within 2e4 margins
    // (some 2 (1 + magnitude + hx + hy)) of the origin.
    //
    // Take the lower x bound with dx > 0 (the others mirror it; dx = 0
    // keeps every centre at px, which passed xLo + margin exactly). The
    // run's first centre is px + t dx with t >= lo - 2.1u (reach + 2),
    // lo = (xLo + margin - px) / dx to within 2.1u of its size, and |px|,
    // |t dx| and |dx| (reach + 2) at most about 3 (magnitude + 2 hx); all
    // the roundings of forming the centre and those bounds then sum to
    // below 1e-10 margins, far short of the half margin between
    // xLo + margin and xLo + half. A centre inside that box at half the
    // margin passes the radius clause as radiusIsLoose(half) does: both
    // form r the same way and the rounding of squares and sums is monotone.
    [[nodiscard]] bool endsHold(double margin, double half) const noexcept {
        if (ellipse != unbounded) {
            return false;
        }
        double const far = 2e4 * margin;
        if (radius == unbounded) {
            auto const close = [far](double bound) { return std::isinf(bound) || std::fabs(bound) <= far; };
            return close(xLo) && close(xHi) && close(yLo) && close(yHi);
        }
        // An unbounded side leaves the radius binding (radiusIsLoose fails).
        return std::fabs(xLo) <= far && std::fabs(xHi) <= far && std::fabs(yLo) <= far && std::fabs(yHi) <= far &&
               radiusIsLoose(half);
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
    Run inside[maxPieces];
    int count = 0;

    void add(Run r) noexcept {
        if (!r.empty() && count < maxPieces) {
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
        // By their first pixels (at most maxPieces).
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
    int count = bars + innerRadiusPiece(innerSquared, outerSquared, roots.inner, margin, out + bars);
    // Inside a circular corner's arc, less the slack of its level and the
    // reach of a pixel's box, within the corner's quadrant (whose samples
    // contains() tests against that corner alone) and the box [-1, 1]^2.
    for (Corner const& c : corners) {
        if (!c.round || c.n != 2.0f) {
            continue;
        }
        double const sx = c.irx;
        double const sy = c.iry;
        double const reach = std::sqrt(hx * sx * hx * sx + hy * sy * hy * sy);
        // Short of the corner's centre the bars hold the centres; beyond
        // its radii the arc holds none.
        double const cx = c.cx;
        double const cy = c.cy;
        double const rx = 1.0 / sx;
        double const ry = 1.0 / sy;
        Piece& arc = out[count++];
        arc = c.sx > 0.0f ? Piece{std::max(hx, cx - hx), std::min(1.0 - hx, cx + rx), 0.0, 0.0, outer}
                          : Piece{std::max(-1.0 + hx, cx - rx), std::min(-hx, cx + hx), 0.0, 0.0, outer};
        arc.yLo = c.sy > 0.0f ? std::max(hy, cy - hy) : std::max(-1.0 + hy, cy - ry);
        arc.yHi = c.sy > 0.0f ? std::min(1.0 - hy, cy + ry) : std::min(-hy, cy + hy);
        arc.ex = c.cx;
        arc.ey = c.cy;
        arc.sx = sx;
        arc.sy = sy;
        arc.ellipse = 1.0 - rowLevelSlack - reach;
    }
    return count;
}

// The pixel boxes of rows and of blocks have the half extents of the
// frame's pixel; their margins exceed 0, so that the inner radius is one of
// their pieces only when it is one of those made for a margin of 0, and
// then when it exceeds twice their margin. The pieces do not depend on the
// margin otherwise.
void RectangleCoverage::makeInteriorPieces() noexcept {
    double const l00 = frame.l00, l01 = frame.l01, l10 = frame.l10, l11 = frame.l11;
    double const hx = 0.5 * (std::fabs(l00) + std::fabs(l10));
    double const hy = 0.5 * (std::fabs(l01) + std::fabs(l11));
    std::shared_ptr<Piece[]> made;
    try {
        made = std::make_shared<Piece[]>(static_cast<std::size_t>(maxPieces));
    } catch (...) {
        return; // interiorFor makes the pieces each time
    }
    interiorCount = interior(hx, hy, 0.0, 0.0, 0.0, made.get());
    Piece inner;
    interiorInner = innerRadiusPiece(innerSquared, outerSquared, roots.inner, 0.0, &inner) > 0;
    interiorX = hx;
    interiorY = hy;
    interiorPieces = std::move(made);
}

int RectangleCoverage::interiorFor(double hx, double hy, double margin, Piece* scratch,
                                   Piece const*& pieces) const noexcept {
    if (interiorPieces != nullptr && hx == interiorX && hy == interiorY &&
        (!interiorInner || roots.inner > 2.0 * margin)) {
        pieces = interiorPieces.get();
        return interiorCount;
    }
    pieces = scratch;
    return interior(hx, hy, 0.0, margin, 0.0, scratch);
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
    if (!box.usable) {
        return false;
    }
    Piece scratch[maxPieces];
    Piece const* pieces = nullptr;
    int const count = interiorFor(box.hx, box.hy, box.margin, scratch, pieces);
    return box.inside(pieces, count);
}

bool SuperellipseCoverage::covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept {
    if (!valid || pie.kind != ShapePieKind::Full) {
        return false;
    }
    BoxCentres const box(frame, x0, y0, x1, y1);
    Piece pieces[maxPieces];
    return box.usable && box.inside(pieces, interior(box.hx, box.hy, box.diagonal, box.margin,
                                                     box.farY + box.hy, pieces));
}

bool PolygramCoverage::covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept {
    if (!valid || pie.kind != ShapePieKind::Full) {
        return false;
    }
    BoxCentres const box(frame, x0, y0, x1, y1);
    Piece pieces[maxPieces];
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
        Piece scratch[maxPieces];
        Piece const* pieces = nullptr;
        int const count = interiorFor(line.hx, line.hy, line.margin, scratch, pieces);
        settleRow(line, Piece{-1.0 - line.hx, 1.0 + line.hx, -1.0 - line.hy, 1.0 + line.hy}, innerSquared, roots.inner,
                  pieces, count, runs);
    }
    // The row's sample rows, made when a pixel first needs them. A row whose
    // sample rows test no corner counts its samples by columns alone, for
    // less than the box test costs (the band rule still first).
    SeparableRows rows;
    runs.write(all, out, [&](std::int64_t x) {
        if (valid && separable) {
            if (!rows.made || rows.y != y) {
                makeSeparableRows(y, rows);
            }
            if (rows.cornerless || betweenCorners(x)) {
                Float2 const uc = frame.at(x, y, 0.5f, 0.5f);
                if (std::optional<float> const decided = bandRule(uc, innerSquared, outerSquared, true)) {
                    return *decided;
                }
                return separableFraction(x, rows);
            }
        }
        return evaluate(x, y, true, &rows);
    });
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
        Piece pieces[maxPieces];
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
        Piece pieces[maxPieces];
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
