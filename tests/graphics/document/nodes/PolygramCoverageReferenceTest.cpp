// Polygram coverage against a plain reference: every pixel folds its centre
// and its samples with atan2, cos and sin of their own, in the float
// arithmetic the coverage is defined by. The coverage may find the same
// rotations any faster way, but its values must be these, bit for bit.

#include "TarvoCore/graphics/document/nodes/ShapeParameters.hpp"

#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "graphics/document/nodes/ShapePlacement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Nodes = TarvoCore::Graphics::Document::Nodes;
namespace Shader = TarvoCore::Shader;
namespace Coverage = TarvoCore::Shader::Coverage;
using Nodes::Matrix4;
using Shader::Float2;
using Shader::ShapePieKind;

// In double, for the angles given to placement. The reference wraps its angles with a float
// constant instead, because its rounding is part of the expected values.
constexpr double pi = std::numbers::pi;

// The polygram coverage of one pixel, the slow way.
class Reference {
public:
    explicit Reference(Shader::PolygramShape const& record) : s(record) {
        // The pixel frame and the pie test come from Coverage and are taken as given. The folding,
        // the distances and the count of samples are worked out here independently.
        frame = Coverage::makePixelFrame(record.matrix, record.inverse, record.outerRadiusSquared);
        pie.kind = record.pie.kind;
        pie.start = record.pie.start;
        pie.end = record.pie.end;
        bool const known = pie.kind == ShapePieKind::Full || pie.kind == ShapePieKind::Convex ||
                           pie.kind == ShapePieKind::Reflex || pie.kind == ShapePieKind::Empty;
        if (!known || !std::isfinite(pie.start.x) || !std::isfinite(pie.start.y) || !std::isfinite(pie.end.x) ||
            !std::isfinite(pie.end.y)) {
            // A full pie doesn't need its bounds, so it stays full even when they are not finite.
            // Any other kind with a bad bound, and an unknown kind, becomes empty: a convex pie
            // with a NaN start gives coverage 0.
            pie.kind = pie.kind == ShapePieKind::Full ? ShapePieKind::Full : ShapePieKind::Empty;
        }
        float const m = record.sectorAngle;
        // These are float calls on purpose. Working in double and rounding afterwards could change
        // the last bit, and the comparison is exact.
        halfCos = std::cos(m / 2.0f);
        halfSin = std::sin(m / 2.0f);
        sectorCos = std::cos(m);
        sectorSin = std::sin(m);
        float const ex = record.inner.x - record.outer.x;
        float const ey = record.inner.y - record.outer.y;
        float const length = std::hypot(ex, ey);
        // The edge direction runs from the outer to the inner vertex with length 1. If the two
        // coincide or the length is not finite, it stays (0, 0), which avoids a division that
        // would give NaN or infinity.
        if (length > 0.0f && std::isfinite(length)) {
            edgeX = ex / length;
            edgeY = ey / length;
        }
        float const p = 2.0f * frame.halfDiagonal;
        // The shortcut for the middle needs minRadius to exceed three half diagonals. For a half
        // diagonal of 0.7071, p is 1.4142 and minRadius has to be above about 2.1213.
        fullInside = record.minRadius - p > p / 2.0f;
        // The comparisons are written so that NaN fails them. The bound of 2.5 admits a
        // three-pointed shape, whose sector is about 2.094, but not a sector of half a turn. An
        // invalid record makes at return 0; distance doesn't look at this flag.
        valid = frame.reachX >= 0.0f && m > 0.0f && m < 2.5f && std::isfinite(record.innerRadiusSquared) &&
                std::isfinite(record.cornerRadius) && std::isfinite(record.wedgeRadius);
    }

    [[nodiscard]] float distance(Float2 q) const {
        Float2 const r = fold(q);
        return distanceInSector(r.x, r.y);
    }

    // The cheap decisions come first and the samples last: outer circle, inner circle, distance of
    // the centre, pie, then 128 samples. The order is part of the result, because an early
    // decision stands even where counting samples might round differently.
    [[nodiscard]] float at(std::int64_t x, std::int64_t y) const {
        if (!valid || pie.kind == ShapePieKind::Empty) {
            return 0.0f;
        }
        Float2 const qc = frame.at(x, y, 0.5f, 0.5f);
        float const r2 = qc.x * qc.x + qc.y * qc.y;
        // The negated form sends a NaN radius to 0 as well, which r2 > outerRadiusSquared would
        // let through.
        if (!(r2 <= s.outerRadiusSquared)) {
            return 0.0f;
        }
        // Only a full pie may use the inner circle, since a partial one can cut through the middle
        // of the shape.
        if (r2 < s.innerRadiusSquared && pie.kind == ShapePieKind::Full && fullInside) {
            return 1.0f;
        }
        float const dc = distance(qc);
        // No sample lies farther from the centre than the half diagonal, so beyond it the samples
        // are on one side of the outline. The extra quarter and the term growing with the position
        // leave room for rounding: for a half diagonal of 0.7071 at 20 units from the middle the
        // margin is about 0.886.
        float const margin = 1.25f * frame.halfDiagonal + 1e-4f * (1.0f + std::hypot(qc.x, qc.y));
        if (dc > margin) {
            return 0.0f;
        }
        float const e = 1e-5f * (1.0f + std::fabs(qc.x) + std::fabs(qc.y) + frame.halfX + frame.halfY);
        // The pixel's box is widened by e before the pie test, so rounding can't put a pixel that
        // touches a bound wholly on one side. For a centre at (20, 10) and half extents of 0.5, e
        // is 0.00032.
        int const angular = pie.classify(qc.x - frame.halfX - e, qc.y - frame.halfY - e, qc.x + frame.halfX + e,
                                         qc.y + frame.halfY + e);
        // A negative class ends the pixel at 0 and a positive one lets the distance alone decide
        // for 1. Class 0 means that the pie may cut the pixel, so its samples are counted however
        // deep in the shape it lies.
        if (angular < 0) {
            return 0.0f;
        }
        if (dc < -margin && angular > 0) {
            return 1.0f;
        }
        float c = 1.0f, sn = 0.0f;
        // The turn of the pixel's centre is offered to each of its samples; sampleInside replaces
        // it for samples that fall in another sector.
        turn(qc, c, sn);
        // The whole pixel offset is subtracted before the conversion to float. Near 400,000 a
        // float has steps of 1/32, too coarse for sample positions that are 1/16 apart and start
        // at 1/32.
        float const dx = static_cast<float>(x - frame.kx);
        float const dy = static_cast<float>(y - frame.ky);
        int inside = 0;
        for (int j = 0; j < 8; ++j) {
            // Samples sit at the middles of a grid of 16 columns and 8 rows, so the first is 1/32
            // across and 1/16 down. The grouping of the additions and the row's shared products
            // fix the rounding, so reordering them can change expected values.
            float const oy = (dy + (static_cast<float>(j) + 0.5f) / 8.0f) - frame.fy;
            float const rx = oy * frame.l10;
            float const ry = oy * frame.l11;
            for (int i = 0; i < 16; ++i) {
                float const ox = (dx + (static_cast<float>(i) + 0.5f) / 16.0f) - frame.fx;
                inside += sampleInside({ox * frame.l00 + rx, ox * frame.l01 + ry}, c, sn) ? 1 : 0;
            }
        }
        // Dividing by 128, a power of two, is exact in float: 37 samples give 0.2890625. Expected
        // and actual values can therefore be compared with plain equality.
        return static_cast<float>(inside) / 128.0f;
    }

private:
    void turn(Float2 q, float& c, float& sn) const {
        // atan2 gives an angle from -pi to pi, which is wrapped to start at 0 so that the floor
        // counts sectors from the first. With five points a sector is 72 degrees: a point at 100
        // degrees is in sector 1, is turned by -72 and ends at 28.
        float a = std::atan2(q.y, q.x);
        if (a < 0.0f) {
            a += 2.0f * std::numbers::pi_v<float>;
        }
        float const t = -s.sectorAngle * std::floor(a / s.sectorAngle);
        c = std::cos(t);
        sn = std::sin(t);
    }

    [[nodiscard]] Float2 fold(Float2 q) const {
        float c = 1.0f, sn = 0.0f;
        turn(q, c, sn);
        Float2 r{q.x * c - q.y * sn, q.x * sn + q.y * c};
        // This is positive when the point lies past the half sector, and the next step mirrors
        // angle a to sectorAngle - a. With five points, 130 degrees is first turned to 58, which
        // is past 36, and is then mirrored to 14.
        if (halfCos * r.y - halfSin * r.x > 0.0f) {
            r = {r.x * sectorCos + r.y * sectorSin, r.x * sectorSin - r.y * sectorCos};
        }
        // After the mirror the angle should not be negative, but rounding can leave a point just
        // below the axis. The shape is symmetric there, so the absolute value puts it back.
        return {r.x, std::fabs(r.y)};
    }

    [[nodiscard]] bool sampleInside(Float2 q, float c, float sn) const {
        // The pie is tested on the point before folding, because it belongs to the whole shape and
        // doesn't repeat from sector to sector.
        if (!pie.contains(q)) {
            return false;
        }
        Float2 r{q.x * c - q.y * sn, q.x * sn + q.y * c};
        // The centre's turn is good for a sample only if it lands between 0 and the sector angle,
        // both included. With sectors of 72 degrees and a centre at 71, a sample at 73 fails this
        // and gets an angle of its own, which turns it to 1.
        if (r.y >= 0.0f && sectorCos * r.y - sectorSin * r.x <= 0.0f) {
            if (halfCos * r.y - halfSin * r.x > 0.0f) {
                r = {r.x * sectorCos + r.y * sectorSin, r.x * sectorSin - r.y * sectorCos};
            }
            r.y = std::fabs(r.y);
        } else {
            r = fold(q);
        }
        // A distance of exactly 0 counts as inside, so samples lying on an edge are covered.
        // Several shapes below are placed to hit this case.
        return distanceInSector(r.x, r.y) <= 0.0f;
    }

    // Gives a signed distance, negative inside, for a point already folded into the half sector.
    // Along the edge there are three stretches: the outer corner's arc before cornerEnd, the
    // straight line, and the wedge's arc past wedgeStart.
    [[nodiscard]] float distanceInSector(float x, float y) const {
        float const qx = x - s.cornerEnd.x;
        float const qy = y - s.cornerEnd.y;
        if (qx * edgeX + qy * edgeY < 0.0f) {
            float const d = std::hypot(x - s.cornerCentre.x, y - s.cornerCentre.y) - s.cornerRadius;
            return s.outerConvex ? d : -d;
        }
        float nx = -edgeY;
        float ny = edgeX;
        // The normal is flipped when needed so that it points away from the shape's middle, which
        // makes the line distance negative inside. For cornerEnd (20, 0) and edge (-0.6, 0.8) it
        // is flipped to (0.8, 0.6), and the middle is at -16.
        if (s.cornerEnd.x * edgeY - s.cornerEnd.y * edgeX > 0.0f) {
            nx = -nx;
            ny = -ny;
        }
        float const line = qx * nx + qy * ny;
        if ((x - s.wedgeStart.x) * edgeX + (y - s.wedgeStart.y) * edgeY > 0.0f) {
            float const toWedge = std::hypot(x - s.wedgeCentre.x, y - s.wedgeCentre.y);
            // A rounded wedge takes its sign from innerConvex. With radius 0 the wedge is the
            // vertex itself, which has no inside of its own, so the side of the line decides
            // between +toWedge and -toWedge.
            if ((s.wedgeRadius > 0.0f && s.innerConvex) || (s.wedgeRadius == 0.0f && line > 0.0f)) {
                return toWedge - s.wedgeRadius;
            }
            return s.wedgeRadius - toWedge;
        }
        return line;
    }

    Shader::PolygramShape s;
    Coverage::PixelFrame frame;
    Coverage::PieTest pie;
    float halfCos = 1.0f, halfSin = 0.0f, sectorCos = 1.0f, sectorSin = 0.0f;
    // Left at zero when the edge has no usable length; distanceInSector then reaches neither arc
    // and returns a line distance of 0 for finite points.
    float edgeX = 0.0f, edgeY = 0.0f;
    bool fullInside = false;
    bool valid = false;
};

using TarvoCore::Tests::Nodes::placement;

// Every pixel of the box [x0, x0 + width) x [y0, y0 + height), through at,
// sampled, each sample on its own, and rows of several widths, against the
// reference; and the distance at every pixel centre.
void expectAsReference(Shader::PolygramShape const& record, std::int64_t x0, std::int64_t y0, int width, int height,
                       std::string const& name) {
    // ASSERT leaves only this function, so callers have to ask HasFatalFailure before they go on
    // to another shape.
    Coverage::PolygramCoverage const shape(record);
    Reference const reference(record);
    std::vector<float> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::int64_t const px = x0 + x;
            std::int64_t const py = y0 + y;
            float const want = reference.at(px, py);
            // The reference is evaluated once per pixel and kept, since the row checks below read
            // the same pixels many times.
            expected[static_cast<std::size_t>(y * width + x)] = want;
            ASSERT_EQ(shape.at(px, py), want) << name << " at " << px << ", " << py;
            ASSERT_EQ(shape.sampled(px, py), want) << name << " sampled at " << px << ", " << py;
            // This path is compared for full pies only; at, sampled and row are compared for the
            // others too.
            if (record.pie.kind == ShapePieKind::Full) {
                ASSERT_EQ(shape.eachSampled(px, py), want) << name << " each sample at " << px << ", " << py;
            }
            Float2 const centre = shape.frame.at(px, py, 0.5f, 0.5f);
            float const d = shape.distance(centre);
            float const dr = reference.distance(centre);
            // NaN is not equal to itself, so two NaN distances have to be accepted explicitly.
            ASSERT_TRUE(d == dr || (std::isnan(d) && std::isnan(dr))) << name << " distance at " << px << ", " << py;
        }
    }
    std::vector<float> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        // The end column is exclusive, and the values are written from the start of the buffer
        // whatever the first column is.
        shape.row(y0 + y, x0, x0 + width, row.data());
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(row[static_cast<std::size_t>(x)], expected[static_cast<std::size_t>(y * width + x)])
                << name << " row " << y0 + y << " at " << x0 + x;
        }
    }
    // Parts of rows, shorter and longer than the groups of centres that
    // are decided together and ending anywhere inside one: (first column,
    // width), at every third column of the box.
    constexpr int parts[][2] = {{0, 1}, {1, 3}, {2, 7}, {0, 8}, {3, 9}, {1, 13}, {2, 17}};
    for (int y = 0; y < height; ++y) {
        for (int start = 0; start < width; start += 3) {
            for (auto const& part : parts) {
                // Both ends are clamped to the box, so parts near its right edge shrink and may
                // become empty. At width 48 and start 45, {2, 17} leaves the single column 47, and
                // {3, 9} calls row with the range from 48 to 48.
                int const from = std::min(start + part[0], width);
                int const to = std::min(from + part[1], width);
                shape.row(y0 + y, x0 + from, x0 + to, row.data());
                for (int x = from; x < to; ++x) {
                    ASSERT_EQ(row[static_cast<std::size_t>(x - from)],
                              expected[static_cast<std::size_t>(y * width + x)])
                        << name << " row " << y0 + y << " from " << x0 + from << " to " << x0 + to << " at "
                        << x0 + x;
                }
            }
        }
    }
}

void expectAsReference(Shader::PolygramShape const& record, int width, int height, std::string const& name) {
    expectAsReference(record, 0, 0, width, height, name);
}

// The region pixel under a polygram-space point.
[[nodiscard]] Float2 pixelOf(Shader::PolygramShape const& record, Float2 q) {
    // The record's inverse leads from polygram space to pixels: two columns for the axes and the
    // fourth for the translation.
    Shader::Float4x4 const& m = record.inverse;
    return {q.x * m.columns[0].x + q.y * m.columns[1].x + m.columns[3].x,
            q.x * m.columns[0].y + q.y * m.columns[1].y + m.columns[3].y};
}

// The pixels of a square of `side` around the pixel under q.
void expectAsReferenceAround(Shader::PolygramShape const& record, Float2 q, int side, std::string const& name) {
    Float2 const p = pixelOf(record, q);
    // floor, unlike a plain cast, also rounds down left of the origin: -0.3 belongs to pixel -1. A
    // side of 6 around pixel 20 covers 17 to 22.
    expectAsReference(record, static_cast<std::int64_t>(std::floor(p.x)) - side / 2,
                      static_cast<std::int64_t>(std::floor(p.y)) - side / 2, side, side, name);
}

TEST(PolygramCoverageReference, EveryPixelAsTheReferenceGivesIt) {
    // Stars and polygons of few and many points (the latter past any
    // table of sector turns), tiny to large, on whole and half pixels
    // (centres and samples on the sectors' bounds) and anywhere, turned
    // and stretched, sharp and rounded, with full, partial and empty pies.
    struct Case {
        char const* name;
        bool star;
        int points;
        // The polygon call takes neither incircle nor wedge, so polygon rows leave both at 0. The
        // angle further down is in radians, while the pie's start and end are in degrees.
        double incircle, corner, wedge;
        double x, y, w, h, angle;
        double start, end;
    };
    Case const cases[] = {
        {"five-pointed icon star", true, 5, 0.5, 0, 0, 0, 0, 48, 48, 0, 0, 360},
        {"five-pointed star on half pixels", true, 5, 0.5, 0, 0, 0.5, 0.5, 47, 47, 0, 0, 360},
        {"five-pointed star anywhere", true, 5, 0.5, 0, 0, 0.37, 0.81, 41.3, 44.9, 0, 0, 360},
        {"turned star", true, 5, 0.4, 0, 0, 6, 1, 40, 40, pi / 7, 0, 360},
        {"quarter-turned square", false, 4, 0, 0, 0, 0, 0, 32, 32, pi / 4, 0, 360},
        {"square on whole pixels", false, 4, 0, 0, 0, 0, 0, 32, 32, 0, 0, 360},
        {"triangle", false, 3, 0, 0, 0, 2.25, 1.5, 36, 30, 0.3, 0, 360},
        {"hexagon, rounded", false, 6, 0, 5, 0, 1, 1, 44, 44, 0, 0, 360},
        {"stretched rounded star", true, 7, 0.6, 3, 2, 0.2, 3.1, 50, 22, 0.9, 15, 375},
        {"sharp wedges, round tips", true, 6, 0.3, 4, 0, 0, 0, 46, 46, 0, 0, 360},
        {"round wedges, sharp tips", true, 8, 0.7, 0, 3, 0.5, 0, 45, 46, 0, 0, 360},
        {"tiny star", true, 5, 0.5, 0, 0, 1.3, 1.7, 3, 3, 0, 0, 360},
        {"star of one pixel", true, 5, 0.5, 0, 0, 2, 2, 1, 1, 0, 0, 360},
        {"small polygon", false, 5, 0, 0.5, 0, 1.1, 0.4, 7, 6, 2.0, 0, 360},
        {"many-sided polygon", false, 40, 0, 0, 0, 0.5, 0.5, 48, 48, 0, 0, 360},
        {"many-pointed star", true, 33, 0.8, 0, 0, 0, 0, 50, 50, 0.1, 0, 360},
        {"thirty-two-pointed star", true, 32, 0.8, 0.5, 0.2, 0.25, 0, 50, 50, 0, 0, 360},
        {"star with a convex pie", true, 5, 0.5, 1, 1, 0.5, 0.5, 46, 46, 0, 40, 170},
        {"polygon with a reflex pie", false, 6, 0, 2, 0, 0.3, 0.2, 44, 40, 0.4, 200, 500},
        {"empty pie", true, 5, 0.5, 0, 0, 0, 0, 30, 30, 0, 90, 90},
        {"mirrored star", true, 5, 0.5, 0, 0, 48, 0, -48, 48, 0, 0, 360},
    };
    for (Case const& c : cases) {
        Matrix4 const m = placement(c.x, c.y, c.w, c.h, c.angle);
        Shader::PolygramShape const record =
            c.star ? Nodes::starShapeParameters(c.points, c.incircle, c.corner, c.wedge, c.start, c.end, m, 1.0)
                   : Nodes::polygonShapeParameters(c.points, c.corner, c.start, c.end, m, 1.0);
        // A square turned by 45 degrees is about 1.414 times as wide, which the factor 1.5 covers.
        // A side of 48 gives 78 pixels; fabs is there for the mirrored star, whose width is -48.
        int const size = static_cast<int>(std::max(std::fabs(c.w), std::fabs(c.h)) * 1.5) + 6;
        expectAsReference(record, size, size, c.name);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(PolygramCoverageReference, RandomShapesAsTheReferenceGivesThem) {
    // The fixed seed repeats the same sequence in each run. A trial depends on the draws before
    // it, so adding or removing one call of unit changes the later trials too.
    std::mt19937 random(5081);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        double const w = trial % 5 == 0 ? 2 + 8 * unit(random) : 16 + 40 * unit(random);
        double const h = trial % 3 == 0 ? w * (0.4 + unit(random)) : w;
        // Every other shape on whole or half pixels, unturned.
        bool const aligned = trial % 2 == 0;
        double const x = aligned ? 0.5 * std::floor(4 * unit(random)) : 4 * unit(random);
        double const y = aligned ? 0.5 * std::floor(4 * unit(random)) : 4 * unit(random);
        Matrix4 const m = placement(x, y, w, h, aligned ? 0.0 : 2 * pi * unit(random));
        int const points = 3 + static_cast<int>(14 * unit(random));
        double const start = trial % 4 == 1 ? 360 * unit(random) : 0.0;
        double const end = trial % 4 == 1 ? start + 360 * unit(random) : start + 360;
        double const corner = trial % 3 == 1 ? 0.0 : 4 * unit(random);
        Shader::PolygramShape const record =
            trial % 3 != 2 ? Nodes::starShapeParameters(points, 0.2 + 0.7 * unit(random), corner,
                                                        trial % 4 == 2 ? 0.0 : 2 * unit(random), start, end, m, 1.0)
                           : Nodes::polygonShapeParameters(points, corner, start, end, m, 1.0);
        int const size = static_cast<int>(std::max(w, h) * 1.5) + 8;
        expectAsReference(record, size, size, "trial " + std::to_string(trial));
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace

namespace {

// The pixels beside the edges, where most samples are decided by the line
// through the pixel and a few (on it, or where the rounding may decide
// them) one by one: edges through sample positions, shapes of a pixel and
// of thousands, far from the region's origin, turned and stretched; for the
// large ones the pixels around an edge's middle and its two ends.
TEST(PolygramCoverageReference, PixelsBesideTheEdgesAsTheReferenceGivesThem) {
    struct Case {
        char const* name;
        bool star;
        int points;
        double incircle, corner, wedge;
        double x, y, w, h, angle;
    };
    // A pixel's first sample is 1/32 across and 1/16 down, so offsets like these aim edges at
    // sample positions, where the sign of a rounded distance decides. The tiny 1e-7 turn takes a
    // square just off that alignment.
    Case const cases[] = {
        {"square, edges through sample columns", false, 4, 0, 0, 0, 1.0 / 32, 1.0 / 16, 32, 32, pi / 4},
        {"square, edges along sample rows", false, 4, 0, 0, 0, 3.0 / 32, 1.0 / 16, 24, 24, pi / 4 + 1e-7},
        {"diamond, edges through samples", false, 4, 0, 0, 0, 1.0 / 32, 1.0 / 32, 32, 32, 0},
        {"star, edges through samples", true, 4, 0.5, 0, 0, 1.0 / 32, 1.0 / 16, 40, 40, 0},
        {"half-pixel star", true, 5, 0.5, 0, 0, 2.25, 2.5, 0.5, 0.5, 0},
        {"two-pixel polygon", false, 6, 0, 0.2, 0, 3.1, 2.7, 2, 2, 0.2},
        {"hairline star", true, 3, 0.05, 0, 0, 1.5, 1.5, 30, 30, 0.05},
        {"flat stretched star", true, 5, 0.5, 0, 0, 0.3, 8, 60, 3, 0.01},
    };
    for (Case const& c : cases) {
        Matrix4 const m = placement(c.x, c.y, c.w, c.h, c.angle);
        Shader::PolygramShape const record =
            c.star ? Nodes::starShapeParameters(c.points, c.incircle, c.corner, c.wedge, 0, 360, m, 1.0)
                   : Nodes::polygonShapeParameters(c.points, c.corner, 0, 360, m, 1.0);
        int const size = static_cast<int>(std::max(std::fabs(c.w), std::fabs(c.h)) * 1.5) + 8;
        // The box starts at (-4, -4), so pixels with negative coordinates and empty ones before
        // the shape are checked as well.
        expectAsReference(record, -4, -4, size, size, c.name);
        if (HasFatalFailure()) {
            return;
        }
    }
    std::mt19937 random(7723);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 48; ++trial) {
        // Sizes of half a pixel to 8,000 pixels, far from the origin or not.
        double const w = 0.5 * std::pow(2.0, 14.0 * unit(random));
        double const h = trial % 3 == 0 ? w * (0.3 + 1.4 * unit(random)) : w;
        double const far = trial % 4 == 3 ? 1e5 + 4e5 * unit(random) : 0.0;
        // Every third shape on whole, half or sample positions, unturned.
        bool const aligned = trial % 3 == 1;
        double const x = far + (aligned ? std::floor(64 * unit(random)) / 32 : 4 * unit(random));
        double const y = far + (aligned ? std::floor(64 * unit(random)) / 16 : 4 * unit(random));
        Matrix4 const m = placement(x, y, w, h, aligned ? 0.0 : 2 * pi * unit(random));
        int const points = 3 + static_cast<int>(14 * unit(random));
        double const corner = trial % 2 == 0 ? 0.0 : 3 * unit(random);
        double const wedge = trial % 5 < 2 ? 0.0 : 2 * unit(random);
        Shader::PolygramShape const record =
            trial % 3 != 2 ? Nodes::starShapeParameters(points, 0.1 + 0.8 * unit(random), corner, wedge, 0, 360, m, 1.0)
                           : Nodes::polygonShapeParameters(points, corner, 0, 360, m, 1.0);
        std::string const name = "trial " + std::to_string(trial);
        // Large shapes are checked only in small squares, because a box for 8,000 pixels would
        // hold about 144 million. Far shapes also go this way, since a box at the region's origin
        // would not contain them.
        if (std::max(w, h) < 40 && far == 0.0) {
            int const size = static_cast<int>(std::max(w, h) * 1.5) + 8;
            expectAsReference(record, -4, -4, size, size, name);
        } else {
            Float2 const middle{0.5f * (record.outer.x + record.inner.x), 0.5f * (record.outer.y + record.inner.y)};
            expectAsReferenceAround(record, middle, 24, name + " edge");
            expectAsReferenceAround(record, record.outer, 16, name + " outer end");
            expectAsReferenceAround(record, record.inner, 16, name + " inner end");
        }
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The pixels at the points and the inner vertices of stars, where the edge
// meets a bound of the sectors (a point's pixels hold samples of two
// sectors, an inner vertex's samples on both sides of the half sector's
// mirror): stars of 3 to 12 points, thin and fat, sharp and rounded, of
// under a pixel to hundreds, on whole and odd pixels, turned; each
// vertex's pixels are looked at through a box around it, rows clipped to it.
TEST(PolygramCoverageReference, PixelsAtTheStarsVerticesAsTheReferenceGivesThem) {
    struct Size {
        double w, x, y, angle;
    };
    Size const sizes[] = {{0.8, 2.3, 1.9, 0.0}, {7.0, 0.37, 0.81, 0.4}, {48.0, 0.0, 0.0, 0.0},
                          {47.0, 0.5, 0.5, 0.0}, {61.3, 0.29, 0.63, 2.1}, {420.0, 0.0, 0.0, pi / 9}};
    struct Shape {
        double incircle, corner, wedge;
    };
    Shape const shapes[] = {{0.15, 0, 0}, {0.5, 0, 0}, {0.85, 0, 0}, {0.5, 2, 0}, {0.4, 0, 1.5}};
    for (int points = 3; points <= 12; ++points) {
        for (Size const& size : sizes) {
            for (Shape const& shape : shapes) {
                Matrix4 const m = placement(size.x, size.y, size.w, size.w, size.angle);
                Shader::PolygramShape const record = Nodes::starShapeParameters(
                    points, shape.incircle, shape.corner, shape.wedge, 0, 360, m, 1.0);
                std::string const name = std::to_string(points) + " points, " + std::to_string(size.w) +
                                         " wide, incircle " + std::to_string(shape.incircle) + ", corner " +
                                         std::to_string(shape.corner) + ", wedge " + std::to_string(shape.wedge);
                // The sizes 0.8 and 7 are small enough to check whole, which takes in their
                // vertices at once.
                if (size.w < 10.0) {
                    int const side = static_cast<int>(size.w * 1.5) + 8;
                    expectAsReference(record, -4, -4, side, side, name);
                } else {
                    // Every point and inner vertex, turned into its sector.
                    for (int k = 0; k < points; ++k) {
                        // The record holds the vertices of the first sector only. Turning them
                        // forward by k sectors, the opposite way to the reference's folding, gives
                        // the others; k = 0 leaves them in place.
                        float const turn = record.sectorAngle * static_cast<float>(k);
                        float const c = std::cos(turn);
                        float const sn = std::sin(turn);
                        for (Float2 const v : {record.outer, record.inner}) {
                            Float2 const q{v.x * c - v.y * sn, v.x * sn + v.y * c};
                            expectAsReferenceAround(record, q, 6, name + " vertex " + std::to_string(k));
                        }
                    }
                }
                // Asked once per star, after the loop over its vertices, so a failure at one
                // vertex still lets the star's other vertices report theirs.
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

} // namespace
