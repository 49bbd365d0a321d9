#pragma once

// The coverage of the analytic shapes (rectangles with superellipse corners,
// superellipses, polygons and stars) at one pixel: the fraction of the 128
// sample positions of the coverage-mask grid (16 across, 8 down, at the
// cells' centres) that the shape and its pie contain.
//
//   Coverage::RectangleCoverage shape(record);       // once per dispatch
//   float c = shape.at(x, y);                         // region pixel (x, y)
//   auto [first, end] = shape.frame.columns(y);       // where c may be above 0
//
// Only pixels whose centre lies in the band between the record's inner and
// outer radii are sampled: outside the outer radius a pixel is 0; inside the
// inner radius it is 1 when the pie is full (for polygrams only when
// minRadius - p > p / 2, p one pixel diagonal); an empty pie is 0
// everywhere. Inside the band a pixel whose samples are all decided by a
// bound over the whole pixel (a box in shape space, or a distance at its
// centre) takes that answer without sampling; `sampled` skips that step and
// gives the same values.
//
// Positions are taken relative to the shape's centre split into an integer
// and a fractional part, so a shape moved by whole pixels gives the same
// pixels. All arithmetic is 32-bit float, never contracted. Pure; never
// throws; degenerate records (NaN, infinite matrices) give 0.
//
// `row` gives what `at` gives along a span of a row, bit for bit, without
// looking at every pixel: with a full pie, the pixels whose samples all lie
// well inside the shape (and well outside it) are found for the whole span
// at once, by reasoning about the exact positions (in double) with a margin
// far above the rounding of the float path, and only the pixels between
// are evaluated one by one.

#include "TarvoCore/shader/ShapeRecords.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace TarvoCore::Shader::Coverage {

namespace Detail {
struct Piece;
} // namespace Detail

namespace Lanes {
struct SamplePoint;
} // namespace Lanes

// The map from region pixels to a shape space: u = (p - centre) * L, with
// the centre split as k + f.
struct PixelFrame {
    float l00 = 0.0f, l01 = 0.0f, l10 = 0.0f, l11 = 0.0f;
    std::int64_t kx = 0, ky = 0;
    float fx = 0.0f, fy = 0.0f;
    // Half the extents of one pixel's image along the shape axes, and the
    // largest distance of a pixel's point from its centre, in shape units.
    float halfX = 0.0f, halfY = 0.0f, halfDiagonal = 0.0f;
    // Pixels (from the centre) beyond which no pixel centre is within the
    // outer radius; negative when nothing can be covered.
    float reachX = -1.0f, reachY = -1.0f;

    // The shape-space point of the pixel's position (x + sx, y + sy).
    [[nodiscard]] Float2 at(std::int64_t x, std::int64_t y, float sx, float sy) const noexcept {
        float const ox = (static_cast<float>(x - kx) + sx) - fx;
        float const oy = (static_cast<float>(y - ky) + sy) - fy;
        return {ox * l00 + oy * l10, ox * l01 + oy * l11};
    }

    // The columns [first, end) of row y that may be above 0.
    [[nodiscard]] std::pair<std::int64_t, std::int64_t> columns(std::int64_t y) const noexcept;
};

// The square roots that the row analysis takes of a shape's fixed numbers,
// made once: of the inner and outer radii squared, and the distance of a
// pixel's corners from its centre in shape space.
struct RowConstants {
    double inner = 0.0, outer = 0.0, diagonal = 0.0;
};

[[nodiscard]] RowConstants makeRowConstants(PixelFrame const& frame, float innerSquared, float outerSquared) noexcept;

// The frame of a matrix (region pixels to shape space), its inverse and the
// squared outer radius.
[[nodiscard]] PixelFrame makePixelFrame(Float4x4 const& matrix, Float4x4 const& inverse, float outerSquared) noexcept;

// The angular test of a pie in shape space.
struct PieTest {
    ShapePieKind kind = ShapePieKind::Full;
    Float2 start;
    Float2 end;

    [[nodiscard]] bool contains(Float2 u) const noexcept {
        float const a = start.x * u.y - start.y * u.x;
        float const b = u.x * end.y - u.y * end.x;
        switch (kind) {
        case ShapePieKind::Full:
            return true;
        case ShapePieKind::Convex:
            return a >= 0.0f && b >= 0.0f;
        case ShapePieKind::Reflex:
            return a >= 0.0f || b >= 0.0f;
        default:
            return false;
        }
    }
    // 1 when every point of the box [x0, x1] x [y0, y1] is in the pie, -1
    // when none is, 0 when undecided.
    [[nodiscard]] int classify(float x0, float y0, float x1, float y1) const noexcept;
};

class RectangleCoverage {
public:
    explicit RectangleCoverage(RectangleShape const& record) noexcept;
    [[nodiscard]] float at(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, true); }
    [[nodiscard]] float sampled(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, false); }
    // The fraction of the pixel's samples that contains() and the pie take,
    // each sample tested on its own: what the other two give, the slow way.
    [[nodiscard]] float eachSampled(std::int64_t x, std::int64_t y) const noexcept;
    // at(x, y) for x in [first, end), into out[x - first].
    void row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept;
    // Whether at(x, y) is 1 for every pixel of [x0, x1) x [y0, y1), found
    // from the box's corners alone; false when that is not known.
    [[nodiscard]] bool covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept;
    // Whether the shape contains a shape-space point (pie not tested).
    [[nodiscard]] bool contains(Float2 u) const noexcept;
    // Whether at(x, y) on row y depends on x alone, the same on every row
    // for which this holds: on an axis-aligned frame, every sample row of
    // the row lies inside the box and tests no corner, so a pixel's samples
    // pass by their columns alone. False when that is not known.
    [[nodiscard]] bool plainRow(std::int64_t y) const noexcept;
    // plainRow's answer, each sample row tested on its own: what the
    // bounds it takes give, the slow way.
    [[nodiscard]] bool plainRowEach(std::int64_t y) const noexcept;

    PixelFrame frame;

private:
    // The convex parts of shape space (at most seven, into out) in which
    // every pixel centre that keeps `margin` from their bounds takes 1, for
    // pixel boxes of half extents (hx, hy) and of corners `diagonal` from
    // their centres, that reach at most farY from the x axis.
    [[nodiscard]] int interior(double hx, double hy, double diagonal, double margin, double farY,
                               Detail::Piece* out) const noexcept;
    // interior() for boxes of half extents (hx, hy) and `margin`: the pieces
    // made with the coverage when they are those, else made into scratch
    // (maxPieces of them); pieces points to them.
    [[nodiscard]] int interiorFor(double hx, double hy, double margin, Detail::Piece* scratch,
                                  Detail::Piece const*& pieces) const noexcept;
    void makeInteriorPieces() noexcept;
    struct Corner {
        float cx = 0.0f, cy = 0.0f, irx = 0.0f, iry = 0.0f, n = 2.0f, sx = 1.0f, sy = 1.0f;
        bool round = false;
    };
    // The sample rows of a row of pixels, as separableFraction tests them.
    struct SeparableRows;
    // rows: the sample rows kept for row y, or null.
    [[nodiscard]] float evaluate(std::int64_t x, std::int64_t y, bool bounded,
                                 SeparableRows* rows = nullptr) const noexcept;
    [[nodiscard]] int classify(float x0, float y0, float x1, float y1) const noexcept;
    [[nodiscard]] float level(Corner const& c, float a, float b) const noexcept;
    // The fraction of an axis-aligned frame with a full pie: the sample
    // points then vary by column in x and by row in y alone.
    [[nodiscard]] float separableFraction(std::int64_t x, std::int64_t y) const noexcept;
    [[nodiscard]] float separableFraction(std::int64_t x, SeparableRows const& rows) const noexcept;
    void makeSeparableRows(std::int64_t y, SeparableRows& out) const noexcept;
    // Whether the sample columns from first to last x (on a separable
    // frame) all lie where no round corner's test applies, and those of
    // pixel x.
    [[nodiscard]] bool betweenCorners(float first, float last) const noexcept;
    [[nodiscard]] bool betweenCorners(std::int64_t x) const noexcept;

    Corner corners[4];
    PieTest pie;
    float innerSquared = 0.0f;
    float outerSquared = 0.0f;
    RowConstants roots;
    bool valid = false;
    bool separable = false;
    // The sample rows' y that plainRow passes, [plainLow, plainHigh] (the
    // box's sides and the round corners' centres), when that is one
    // interval holding 0; plainBounded is false otherwise.
    float plainLow = -1.0f, plainHigh = 1.0f;
    bool plainBounded = false;
    // The sample columns' x that no round corner tests, [betweenLow,
    // betweenHigh] (the round corners' centres), when that is one interval
    // holding 0; betweenBounded is false otherwise.
    float betweenLow = -std::numeric_limits<float>::infinity();
    float betweenHigh = std::numeric_limits<float>::infinity();
    bool betweenBounded = false;
    // interior() for the frame's pixel boxes (half extents interiorX,
    // interiorY) and a margin below half the inner radius, which every
    // row's and box's margin is but beside a tiny inner radius: made with
    // the coverage, as the rows and boxes ask for the same pieces again.
    // Null when not made; never changed once made.
    std::shared_ptr<Detail::Piece const[]> interiorPieces;
    int interiorCount = 0;
    bool interiorInner = false; // whether the inner radius is one of them
    double interiorX = 0.0, interiorY = 0.0;
};

class SuperellipseCoverage {
public:
    explicit SuperellipseCoverage(SuperellipseShape const& record) noexcept;
    [[nodiscard]] float at(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, true); }
    [[nodiscard]] float sampled(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, false); }
    [[nodiscard]] bool contains(Float2 u) const noexcept { return level(u.x, u.y) <= 1.0f; }
    // The fraction of the pixel's samples that contains() and the pie take,
    // each sample tested on its own: what sampled gives, the slow way.
    [[nodiscard]] float eachSampled(std::int64_t x, std::int64_t y) const noexcept;
    // at(x, y) for x in [first, end), into out[x - first].
    void row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept;
    // Whether at(x, y) is 1 for every pixel of [x0, x1) x [y0, y1), found
    // from the box's corners alone; false when that is not known.
    [[nodiscard]] bool covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept;

    PixelFrame frame;

private:
    // The convex parts of shape space (at most three, into out) in which
    // every pixel centre that keeps `margin` from their bounds takes 1, for
    // pixel boxes of half extents (hx, hy) and of corners `diagonal` from
    // their centres, that reach at most farY from the x axis.
    [[nodiscard]] int interior(double hx, double hy, double diagonal, double margin, double farY,
                               Detail::Piece* out) const noexcept;
    [[nodiscard]] float evaluate(std::int64_t x, std::int64_t y, bool bounded) const noexcept;
    // |x|^n + |y|^n; here, so that the sample loops take it inline.
    [[nodiscard]] float level(float x, float y) const noexcept {
        if (n == 2.0f) {
            return x * x + y * y;
        }
        return std::pow(std::fabs(x), n) + std::pow(std::fabs(y), n);
    }

    PieTest pie;
    float n = 2.0f;
    float innerSquared = 0.0f;
    float outerSquared = 0.0f;
    RowConstants roots;
    bool valid = false;
};

class PolygramCoverage {
public:
    explicit PolygramCoverage(PolygramShape const& record) noexcept;
    [[nodiscard]] float at(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, true); }
    [[nodiscard]] float sampled(std::int64_t x, std::int64_t y) const noexcept { return evaluate(x, y, false); }
    // The signed distance (negative inside) of a polygram-space point, folded
    // into the record's half sector.
    [[nodiscard]] float distance(Float2 q) const noexcept;
    // What sampled gives, each sample tested on its own: the slow way.
    [[nodiscard]] float eachSampled(std::int64_t x, std::int64_t y) const noexcept;
    // at(x, y) for x in [first, end), into out[x - first].
    void row(std::int64_t y, std::int64_t first, std::int64_t end, float* out) const noexcept;
    // Whether at(x, y) is 1 for every pixel of [x0, x1) x [y0, y1), found
    // from the box's corners alone; false when that is not known.
    [[nodiscard]] bool covers(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const noexcept;

    PixelFrame frame;

private:
    // The convex parts of shape space (at most three, into out) in which
    // every pixel centre that keeps `margin` from their bounds takes 1, for
    // pixel boxes of half extents (hx, hy) and of corners `diagonal` from
    // their centres, that reach at most farY from the x axis.
    [[nodiscard]] int interior(double hx, double hy, double diagonal, double margin, double farY,
                               Detail::Piece* out) const noexcept;
    // lineCount's values for the last rotations a span met.
    struct LineTests;
    // lineCount's values of one rotation.
    struct LineRotation;
    // hint: a sector the centre may lie in (from the pixel before), or -1;
    // updated to the centre's when found. tests: lineCount's values kept
    // from the pixel before, or null.
    [[nodiscard]] float evaluate(std::int64_t x, std::int64_t y, bool bounded, bool byRows = true,
                                 int* hint = nullptr, LineTests* tests = nullptr) const noexcept;
    // Whether a sample is covered, taken into the first sector by the
    // rotation (c, sn) when that lands it there, else folded.
    [[nodiscard]] bool sampleInside(Float2 q, float c, float sn) const noexcept;
    // The covered fraction of a pixel with a full pie, row by row. sector:
    // the k whose turnCos[k], turnSin[k] are (c, sn) when known, else -1.
    [[nodiscard]] float rowSampled(std::int64_t x, std::int64_t y, float c, float sn, LineTests* tests = nullptr,
                                   int sector = -1) const noexcept;
    // How many samples of a pixel with a full pie are covered, when the
    // rotation (c, sn) takes all of them into the first sector beside the
    // straight part of the edge with room to spare: the line's exact
    // values across the pixel then decide all samples but those on it,
    // which are tested one by one. -1 when that is not known. tests: the
    // values kept from a pixel before (remade when of another rotation).
    // sector: as rowSampled's.
    [[nodiscard]] int lineCount(std::int64_t x, std::int64_t y, float c, float sn, LineTests* tests,
                                int sector = -1) const noexcept;
    // lineCount's bound on how far the float path of a sample of the pixel
    // (dx, dy) from the centre strays from the exact values; not finite
    // when not known.
    [[nodiscard]] double sampleError(std::int64_t dx, std::int64_t dy) const noexcept;
    // What lineCount counts, for the pixels it leaves beside a sector's
    // bound, the mirror of the half sector, or a sharp corner: each sample
    // row split where those bounds cross it into runs that one rotation,
    // one fold and one side of the corner decide, the line then counting
    // each run as lineCount counts a pixel; the samples near a bound tested
    // one by one. -1 when that is not known. sector: as rowSampled's.
    [[nodiscard]] int splitCount(std::int64_t x, std::int64_t y, float c, float sn, int sector) const noexcept;
    // The sector k whose turnCos[k], turnSin[k] are (c, sn), or -1.
    [[nodiscard]] int sectorOfTurn(float c, float sn) const noexcept;
    // lineRotations for every sector, when there is room for them.
    void makeLineRotations() noexcept;
    // Of the samples that rowSampled's lanes leave (rest, restCount), the
    // covered ones that the rotation (c, sn) or a neighbouring sector's
    // decides without a curve, counted; the others are moved to the front
    // of rest and counted in restCount. sector: as rowSampled's.
    [[nodiscard]] int restSamples(float c, float sn, Lanes::SamplePoint* rest, int& restCount,
                                  int sector = -1) const noexcept;
    [[nodiscard]] float distanceInSector(float x, float y) const noexcept;
    // at(x, y) for x in [first, end), into out[x - first]: the pixels whose
    // centres decide them found several at a time, the rest one by one.
    void span(std::int64_t y, std::int64_t first, std::int64_t end, float* out, int& hint) const noexcept;
    [[nodiscard]] Float2 fold(Float2 q) const noexcept;
    // q turned by (c, sn), mirrored into the half sector.
    [[nodiscard]] Float2 foldBy(Float2 q, float c, float sn) const noexcept;
    // The rotation (c, sn) that takes q towards the first sector: the
    // turn of -sectorAngle * floor(angle / sectorAngle), angle the float
    // atan2 of q in [0, 2 pi). Gives the sector whose turnCos, turnSin it
    // took, or -1 when it worked the turn out from the angle.
    [[nodiscard]] int turnOf(Float2 q, float& c, float& sn, int* hint = nullptr) const noexcept;
    // The sector k = floor(angle / sectorAngle) that the float arithmetic
    // of turnOf finds for q, when q lies so far inside it (in exact
    // arithmetic) that no rounding of that arithmetic can move it out;
    // else -1. The sector `hint` is tried first.
    [[nodiscard]] int sectorOf(Float2 q, int hint = -1) const noexcept;

    PolygramShape s;
    PieTest pie;
    float halfCos = 1.0f, halfSin = 0.0f; // of half the sector angle
    float sectorCos = 1.0f, sectorSin = 0.0f;
    float edgeX = 0.0f, edgeY = 0.0f; // unit direction from outer to inner
    float normalX = 0.0f, normalY = 0.0f; // the edge's outward normal
    // The rotations of turnOf by sector and the sectors' bounding
    // directions (exact to double), when the sectors are few; turnCount is
    // 0 otherwise.
    static constexpr int turnCapacity = 32;
    int turnCount = 0;
    float inverseSector = 0.0f; // 1 / sectorAngle
    float turnCos[turnCapacity] = {};
    float turnSin[turnCapacity] = {};
    double boundX[turnCapacity + 1] = {};
    double boundY[turnCapacity + 1] = {};
    bool fullInside = false;
    // A corner (wedge) of radius 0 whose circle's centre is the end of the
    // corner (the start of the wedge): its distance is 0 only there.
    bool sharpCorner = false;
    bool sharpWedge = false;
    // The frame's sums |l00| + |l01| and |l10| + |l11| that bound the
    // shape-space steps of lineCount's sample offsets.
    double lineStepX = 0.0, lineStepY = 0.0;
    RowConstants roots;
    bool valid = false;
    // lineCount's values of each sector's rotation (turnCount of them),
    // made with the coverage: a row meets several edges, each in a sector
    // of its own, and the rows after it meet them again. Null when not
    // made; never changed once made.
    std::shared_ptr<LineRotation const[]> lineRotations;
};

} // namespace TarvoCore::Shader::Coverage
