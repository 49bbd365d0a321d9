#include "TarvoCore/math/RegionOffset.hpp"

#include "TarvoCore/math/ContourOffset.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/MitredRawOffset.hpp"
#include "TarvoCore/math/OffsetCurve.hpp"
#include "TarvoCore/math/OffsetScratchLease.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Offset {

namespace {

namespace Boolean = Path::Boolean;
using Path::Contour;
using Path::Point;

Boolean::Result emptyResult(Options const& options) {
    Boolean::Result r;
    r.tag = options.tag;
    return r;
}

std::uint64_t drawingLetters(std::vector<Path::Subpath> const& subpaths) noexcept {
    std::uint64_t n = 0;
    for (auto const& s : subpaths) {
        for (char c : s.commands) {
            n += c != 'M' && c != 'Z';
        }
    }
    return n;
}

Boolean::Operand nonZero(std::vector<Path::Subpath> const& subpaths) {
    return Boolean::Operand{Path::PathInput(subpaths), Path::FillRule::NonZero};
}

// The band the distance sweeps on the side of the merged outline that the
// result keeps: outside it for a growing distance, inside for a shrinking
// one. With round joins the other side of a full stroke lies within the
// distance of the outline, so it only covers points that the union already
// holds or the subtraction leaves out, and only its own folds and covering
// triangles would reach the arrangement. Miter and bevel joins on the other
// side reach farther from the outline than the kept side's pieces: where
// the region is thin they poke through it (a miter at an inner corner out
// of the far side of a thin part), so with those joins every contour is
// stroked on both sides, as the definition does. Each closed contour gives
// its offset on the kept side and its covering triangles; for a shrinking
// distance also itself, whose winding cancels the inner offset's inside it,
// so that the band is the strip the subtraction takes away. A growing band
// needs no such copy: without it the band's winding differs only inside the
// region, which the union holds anyway, and the copy's edges would only
// meet the region's own, one for one. An open contour, which a merge does
// not give, is stroked on both sides too.
struct KeptBand {
    std::vector<Contour> region; // the merged outline's contours
    std::vector<Contour> band;
    std::vector<char> covering; // per band contour: a covering triangle of an inner corner
};

// The style of the outline stroke an offset by the distance unites with (or
// subtracts from) the region.
StrokeStyle outlineStyle(double distance, Join join) {
    StrokeStyle style;
    style.width = 2.0 * std::fabs(distance);
    style.cap = Cap::Butt;
    style.join = join;
    style.miterLimit = 10.0;
    style.dashes.clear();
    style.dashOffset = 0.0;
    style.dashAlignment = 0;
    style.cornerAngle = 30.0;
    style.profile = WidthProfile{};
    return style;
}

// The contours of a merged outline, open ones left open.
std::vector<Contour> outlineContours(std::vector<Path::Subpath> const& merged) {
    Path::ResolveOptions resolveOptions;
    resolveOptions.tolerance = Path::defaultRelativeTolerance;
    resolveOptions.closeOpen = false;
    resolveOptions.splitLoops = true;
    return Path::resolve(Path::PathInput(merged), 0, resolveOptions).first;
}

KeptBand keptSideBand(std::vector<Contour> region, StrokeStyle const& style, bool grow, Options const& options) {
    KeptBand out;
    std::vector<Contour>& band = out.band;
    out.region = std::move(region);
    std::vector<Contour> const& contours = out.region;
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = Detail::strokeTolerance(options, style.width, box.extent());
    double const h = style.width / 2.0;
    WidthFunction const width = [h](double) { return h; };
    bool const fullStroke = style.join != Join::Round;
    band.reserve(2 * contours.size());
    for (auto const& contour : contours) {
        if (contour.edges.empty()) {
            continue;
        }
        if (!contour.closed || fullStroke) {
            double length = 0.0;
            for (auto const& e : contour.edges) {
                length += e.curve.length(0.0, 1.0);
            }
            Detail::strokeContour(contour, 0.0, length, style, tolerance, band);
            out.covering.resize(band.size(), 0);
            continue;
        }
        // The region lies left of its outline, so the offset to the right
        // of the travel runs outside it. Folded runs of inner corners are
        // routed through their vertices with covering triangles, not cut
        // out: the loop a cut removes can wrap a whole spike and its rim,
        // which nothing else of the band covers.
        Contour const reversed = grow ? Contour{} : contour.reversed();
        Contour const& travel = grow ? contour : reversed;
        Contour side = offsetContour(travel, width, style.join, style.miterLimit, tolerance, &band, false);
        out.covering.resize(band.size(), 1);
        band.push_back(std::move(side));
        out.covering.push_back(0);
        if (grow) {
            continue;
        }
        Contour cancel = contour;
        for (auto& e : cancel.edges) {
            e = Detail::sourceless(e.curve);
        }
        band.push_back(std::move(cancel));
        out.covering.push_back(0);
    }
    return out;
}

// Whether a point set and a triangle (or segment) are strictly apart along
// some axis: the normals of the triangle's sides and of the other's.
bool separated(std::span<Point const> a, std::span<Point const> b) noexcept {
    auto const apartAlong = [&](Point const& axis) {
        double aLow = std::numeric_limits<double>::infinity();
        double aHigh = -aLow;
        double bLow = aLow;
        double bHigh = -aLow;
        for (Point const& q : a) {
            double const v = axis[0] * q[0] + axis[1] * q[1];
            aLow = std::min(aLow, v);
            aHigh = std::max(aHigh, v);
        }
        for (Point const& q : b) {
            double const v = axis[0] * q[0] + axis[1] * q[1];
            bLow = std::min(bLow, v);
            bHigh = std::max(bHigh, v);
        }
        return aHigh < bLow || bHigh < aLow;
    };
    for (std::span<Point const> const shape : {a, b}) {
        for (std::size_t k = 0; k < shape.size(); ++k) {
            Point const e = shape[(k + 1) % shape.size()] - shape[k];
            if ((e[0] != 0.0 || e[1] != 0.0) && apartAlong(Point{-e[1], e[0]})) {
                return true;
            }
        }
    }
    return false;
}

// The corners of a merged outline trimmed where their offset pieces cross,
// as filled corners: the triangle of the vertex and the exact crossing's
// feet, grown a little from the vertex for rounding. Whether each keeps clear of every edge of
// the kept contours (its own corner's two edges aside) and of every other
// such triangle, found through a uniform grid over the triangles within a
// work budget; false when that cannot be shown.
struct Fillet {
    std::array<Point, 3> corners;
    Path::Box box;
    std::size_t contour = 0;
    std::size_t edge = 0; // the edge that starts at the vertex
};

// The lists of filletsClear, kept with a thread's raw band lists.
struct FilletLists {
    std::vector<Fillet> fillets;
    std::vector<std::vector<std::uint32_t>> cells;

    [[nodiscard]] std::size_t heldBytes() const noexcept {
        std::size_t bytes = Detail::heldBytes(fillets) + Detail::heldBytes(cells);
        for (std::vector<std::uint32_t> const& cell : cells) {
            bytes += Detail::heldBytes(cell);
        }
        return bytes;
    }
};

bool filletsClear(std::vector<Contour> const& contours, std::vector<char> const& kept,
                  std::vector<std::vector<TrimmedCorner>> const& trimmed, FilletLists& lists) {
    std::vector<Fillet>& fillets = lists.fillets;
    fillets.clear();
    Path::Box area;
    std::size_t edges = 0;
    for (std::size_t c = 0; c < contours.size(); ++c) {
        if (kept[c] == 0) {
            continue;
        }
        edges += contours[c].edges.size();
        for (TrimmedCorner const& t : trimmed[c]) {
            if (t.before == t.vertex && t.after == t.vertex) {
                continue; // a straight corner fills nothing
            }
            double const grow = 1.0 + 0x1p-20;
            Fillet f{{t.vertex, t.vertex + (t.before - t.vertex) * grow, t.vertex + (t.after - t.vertex) * grow},
                     {},
                     c,
                     t.edge};
            for (Point const& q : f.corners) {
                f.box.add(q);
            }
            area.unite(f.box);
            fillets.push_back(f);
        }
    }
    if (fillets.empty()) {
        return true;
    }
    if (!std::isfinite(area.min[0]) || !std::isfinite(area.min[1]) || !std::isfinite(area.max[0]) ||
        !std::isfinite(area.max[1])) {
        return false;
    }
    std::size_t work = 64 * (edges + fillets.size()) + 4096;
    auto const spend = [&](std::size_t amount) {
        if (amount > work) {
            work = 0;
            return false;
        }
        work -= amount;
        return true;
    };
    auto const side = static_cast<std::size_t>(
        std::clamp(std::ceil(std::sqrt(static_cast<double>(fillets.size()))), 1.0, 1024.0));
    double const sx = area.width() > 0.0 ? static_cast<double>(side) / area.width() : 0.0;
    double const sy = area.height() > 0.0 ? static_cast<double>(side) / area.height() : 0.0;
    // Cells a little wider than their share, so that rounding loses none.
    auto const cellRange = [&](double low, double high, double origin, double scale) {
        double const a = std::floor((low - origin) * scale - 1e-6);
        double const b = std::floor((high - origin) * scale + 1e-6);
        double const last = static_cast<double>(side - 1);
        return std::pair<std::size_t, std::size_t>{static_cast<std::size_t>(std::clamp(a, 0.0, last)),
                                                   static_cast<std::size_t>(std::clamp(b, 0.0, last))};
    };
    std::vector<std::vector<std::uint32_t>>& cells = lists.cells;
    cells.resize(side * side);
    for (std::vector<std::uint32_t>& cell : cells) {
        cell.clear();
    }
    for (std::size_t k = 0; k < fillets.size(); ++k) {
        auto const [x0, x1] = cellRange(fillets[k].box.min[0], fillets[k].box.max[0], area.min[0], sx);
        auto const [y0, y1] = cellRange(fillets[k].box.min[1], fillets[k].box.max[1], area.min[1], sy);
        if (!spend((x1 - x0 + 1) * (y1 - y0 + 1))) {
            return false;
        }
        for (std::size_t y = y0; y <= y1; ++y) {
            for (std::size_t x = x0; x <= x1; ++x) {
                std::vector<std::uint32_t>& cell = cells[y * side + x];
                for (std::uint32_t const other : cell) {
                    if (!spend(1)) {
                        return false;
                    }
                    // Neighbouring corners' triangles lie on either side of
                    // where the crossings' feet on their common edge fall,
                    // which the raw offset keeps apart.
                    Fillet const& o = fillets[other];
                    std::size_t const n = contours[o.contour].edges.size();
                    if (o.contour == fillets[k].contour &&
                        ((o.edge + 1) % n == fillets[k].edge || (fillets[k].edge + 1) % n == o.edge)) {
                        continue;
                    }
                    if (fillets[other].box.overlaps(fillets[k].box, 0.0) &&
                        !separated(fillets[other].corners, fillets[k].corners)) {
                        return false;
                    }
                }
                cell.push_back(static_cast<std::uint32_t>(k));
            }
        }
    }
    // Each edge visits the cells its line crosses, column by column.
    for (std::size_t c = 0; c < contours.size(); ++c) {
        if (kept[c] == 0) {
            continue;
        }
        std::size_t const n = contours[c].edges.size();
        for (std::size_t e = 0; e < n; ++e) {
            Path::Curve const& line = contours[c].edges[e].curve;
            std::array<Point, 2> const segment{line.points[0], line.points[1]};
            Path::Box const box = line.controlBox();
            if (!box.overlaps(area, 0.0)) {
                continue;
            }
            auto const [x0, x1] = cellRange(box.min[0], box.max[0], area.min[0], sx);
            Point const d = segment[1] - segment[0];
            for (std::size_t x = x0; x <= x1; ++x) {
                double low = box.min[1];
                double high = box.max[1];
                if (sx > 0.0 && d[0] != 0.0) {
                    double const u0 = std::max(box.min[0], area.min[0] + static_cast<double>(x) / sx);
                    double const u1 = std::min(box.max[0], area.min[0] + static_cast<double>(x + 1) / sx);
                    double const ya = segment[0][1] + d[1] * ((u0 - segment[0][0]) / d[0]);
                    double const yb = segment[0][1] + d[1] * ((u1 - segment[0][0]) / d[0]);
                    low = std::max(low, std::min(ya, yb));
                    high = std::min(high, std::max(ya, yb));
                }
                if (high < area.min[1] || low > area.max[1]) {
                    continue;
                }
                auto const [y0, y1] = cellRange(std::min(low, high), std::max(low, high), area.min[1], sy);
                for (std::size_t y = y0; y <= y1; ++y) {
                    std::vector<std::uint32_t> const& cell = cells[y * side + x];
                    if (!spend(1 + cell.size())) {
                        return false;
                    }
                    for (std::uint32_t const k : cell) {
                        Fillet const& f = fillets[k];
                        // A corner's own two edges run along its triangle's sides.
                        if (f.contour == c && (f.edge == e || (e + 1) % n == f.edge)) {
                            continue;
                        }
                        if (f.box.overlaps(box, 0.0) && !separated(f.corners, segment)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// The lists of a raw offset band, kept per thread between calls with the
// memory they hold, up to Detail::keptScratchBytes.
struct RawBandLists {
    std::vector<Contour> band;
    std::vector<std::vector<TrimmedCorner>> trimmed;
    std::vector<Point> vertices;
    std::vector<char> kept;
    std::vector<double> areas; // each contour's signed area
    FilletLists fillets;

    [[nodiscard]] bool keepable() const noexcept {
        std::size_t bytes = Detail::heldBytes(band) + Detail::heldBytes(trimmed) + Detail::heldBytes(vertices) +
                            Detail::heldBytes(kept) + Detail::heldBytes(areas) + fillets.heldBytes();
        for (Contour const& c : band) {
            bytes += Detail::heldBytes(c.edges);
        }
        for (std::vector<TrimmedCorner> const& t : trimmed) {
            bytes += Detail::heldBytes(t);
        }
        return bytes <= Detail::keptScratchBytes;
    }
};

// The raw offset band of a region grown with round joins, when it fills the
// grown region under the positive rule; nothing otherwise.
//
// Take a closed contour of lines and join each of its inner corners by the
// arc around its vertex that the offset of a slightly rounded corner takes
// (backwards, by the corner's turn). For a point p off that raw offset at
// distance d, the winding number starts, at distance 0, as the contour's own
// and changes by one as the offset at distance t sweeps over p: up where
// the swept point of the contour is locally a nearest one to p, down where
// it is a farthest one. Those are the critical points of the distance to p
// along the contour on the side the offset runs to, so by Morse theory the
// winding number is the Euler characteristic of the contour's filled side
// within the disk of radius d around p, less 1 for a clockwise contour,
// whose filled side is unbounded. A counter-clockwise contour's disc meets
// that disk in simply connected pieces, and gives their count; a clockwise
// one gives -1 where the disk misses its filled side or holds its whole
// hole, else one less than the count of pieces. Summed over disjoint
// contours nested as a merged outline's are, and with no hole that fits in
// such a disk, the sum is positive exactly where p lies within d of the
// region: the grown region, which is also the region united with its full
// round stroke.
//
// Three changes keep that set:
//  - Joining an inner corner by the chord between its pieces' ends in place
//    of that arc raises the winding number by one between chord and arc,
//    within d of the vertex.
//  - Trimming an inner corner's two pieces where they cross gives (to
//    within the tolerance the crossing is placed in) the raw offset of the
//    region with that corner filled by an arc of radius d about the
//    crossing. The filled corner lies within the region's closing
//    by the disk, so it grows to the same set, as long as the filled corners
//    keep clear of the rest of the outline and of each other, so that the
//    contours stay disjoint and simple.
//  - A hole narrower than 2d lies within d of its outline, so it is filled
//    by dropping its contour; the others must stay too wide to fit in the
//    disk with their filled corners.
//
// So this holds for closed outlines of lines whose contours do not touch
// themselves; shrinking offsets, curves and holes of about 2d keep the
// union with the region. The boolean operation that fills the band places
// crossings only within its tolerance, though: where finely divided folds
// crowd, their pieces' crossings can leave small holes inside the region or
// zero-area slivers along the outline, which the argument does not see; so
// its fill is kept only where its outline shows neither (filledRawBand).
//
// With miter or bevel joins the raw offset differs from the round one at
// the outer corners alone, and fills the region united with its full
// stroke where Detail::joinsKeepTheRoundFill shows that; a hole the round
// offset would drop takes the union instead, as its miters may poke out of
// it.
//
// The band goes to `band`, whose contours' memory is reused; false, with
// `band` in no particular state, where it does not answer.
bool positiveRawBand(std::vector<Contour> const& contours, double distance, StrokeStyle const& style,
                     Options const& options, RawBandLists& lists) {
    std::vector<Contour>& band = lists.band;
    bool const angular = style.join == Join::Miter || style.join == Join::Bevel;
    if ((style.join != Join::Round && !angular) || !(distance > 0.0) || !std::isfinite(distance) ||
        contours.empty()) {
        return false;
    }
    Path::Box box;
    std::vector<Point>& vertices = lists.vertices;
    std::vector<char>& kept = lists.kept;
    kept.assign(contours.size(), 1);
    std::vector<double>& areas = lists.areas;
    areas.assign(contours.size(), 0.0);
    for (std::size_t k = 0; k < contours.size(); ++k) {
        Contour const& c = contours[k];
        if (!c.closed || c.edges.empty()) {
            return false;
        }
        vertices.clear();
        for (Path::Edge const& e : c.edges) {
            if (e.curve.degree != 1) {
                return false;
            }
            vertices.push_back(e.curve.points[0]);
        }
        Path::Box const bounds = c.bounds();
        box.unite(bounds);
        areas[k] = c.area();
        if (areas[k] < 0.0 && std::min(bounds.width(), bounds.height()) < 2.0 * distance * (1.0 - 0x1p-20)) {
            if (angular) {
                return false;
            }
            kept[k] = 0;
            continue;
        }
        std::sort(vertices.begin(), vertices.end(),
                  [](Point const& a, Point const& b) { return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1]; });
        if (std::adjacent_find(vertices.begin(), vertices.end()) != vertices.end()) {
            return false;
        }
    }
    double const tolerance = Detail::strokeTolerance(options, style.width, box.extent());
    std::size_t const keptCount = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), 1));
    band.resize(keptCount);
    std::vector<std::vector<TrimmedCorner>>& trimmed = lists.trimmed;
    trimmed.resize(contours.size());
    for (std::vector<TrimmedCorner>& t : trimmed) {
        t.clear();
    }
    std::size_t written = 0;
    for (std::size_t k = 0; k < contours.size(); ++k) {
        if (kept[k] == 0) {
            continue;
        }
        Contour const& c = contours[k];
        rawOffsetContourInto(c, distance, style.join, style.miterLimit, tolerance, &trimmed[k], band[written++]);
        if (areas[k] >= 0.0) {
            continue;
        }
        // The hole with its corners filled reaches its untrimmed vertices
        // and the feet of its trimmed corners.
        Path::Box reach;
        std::size_t next = 0;
        for (std::size_t e = 0; e < c.edges.size(); ++e) {
            if (next < trimmed[k].size() && trimmed[k][next].edge == e) {
                reach.add(trimmed[k][next].before);
                reach.add(trimmed[k][next].after);
                ++next;
            } else {
                reach.add(c.edges[e].curve.points[0]);
            }
        }
        if (!(next == trimmed[k].size() && reach.extent() > 2.0 * distance * (1.0 + 0x1p-20))) {
            return false;
        }
    }
    if (!filletsClear(contours, kept, trimmed, lists.fillets)) {
        return false;
    }
    if (angular && !Detail::joinsKeepTheRoundFill(contours, distance, style.join, style.miterLimit)) {
        return false;
    }
    return true;
}

// Whether an offset's outline, collinear lines joined, holds no contour of
// fewer than three edges or of no area, and no hole whose first edge's
// middle lies inside the region (a grown region holds the region; holes are
// looked at while that takes no more than about 64 passes over the region's
// outline, which the holes between a thousand polygons grown together
// need). The raw offset's fill is kept only then, with every join: at the
// tips of folds whose turns the distance exceeds, the raw band's pieces can
// meet so that the boolean operation leaves such slivers, a vertex where
// they touch, or small holes inside the region, which the union with the
// stroke does not; the union then answers.
bool plainGrownOutline(Path::Boolean::Result const& tidiedResult, std::vector<Contour> const& region) {
    std::size_t regionEdges = 0;
    for (Contour const& c : region) {
        regionEdges += c.edges.size();
    }
    std::size_t work = 64 * regionEdges + 65536;
    for (Contour const& c : Path::contoursOf(tidiedResult.subpaths)) {
        double const area = c.area();
        if (c.edges.size() < 3 || !(std::fabs(area) > 0.0)) {
            return false;
        }
        if (area >= 0.0) {
            continue;
        }
        if (regionEdges + 1 > work || Path::windingNumber(region, c.edges[0].curve.evaluate(0.5)) != 0) {
            return false;
        }
        work -= regionEdges + 1;
    }
    return true;
}

Path::Boolean::Result tidied(Path::Boolean::Result result, double distance, Options const& options);
Path::Boolean::Result tidied(Path::Boolean::Result shell, std::vector<Path::Subpath> const& outline, double distance,
                             Options const& options);

// The positive fill of a raw offset band, as the boolean operation gives it
// (where asked for) and with collinear lines joined.
struct RawFill {
    Path::Boolean::Result filled;
    Path::Boolean::Result tidied;
};

// The positive fill of the raw offset band where positiveRawBand answers
// and plainGrownOutline holds for it: of the band alone, or, where that
// leaves slivers or holes, of the band and the region's own outline (the
// holes dropped from the band included), which winds once more around the
// region, which the grown region holds, and nowhere else, and so fills the
// holes the band's pieces can leave inside it where finely divided folds
// crowd. Nothing otherwise. The fill as the boolean operation gave it is
// kept with `keepFill` only; otherwise RawFill::filled is left empty.
std::optional<RawFill> filledRawBand(std::vector<Contour> const& contours, double distance, StrokeStyle const& style,
                                     Options const& options, bool keepFill) {
    Detail::ScratchLease<RawBandLists> const lease;
    RawBandLists& lists = *lease;
    if (!positiveRawBand(contours, distance, style, options, lists)) {
        return std::nullopt;
    }
    std::vector<Contour>* const band = &lists.band;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (Contour const& c : contours) {
                Contour copy = c;
                for (auto& e : copy.edges) {
                    e = Detail::sourceless(e.curve);
                }
                band->push_back(std::move(copy));
            }
        }
        Boolean::Result filled =
            Boolean::merge(Boolean::Operand{Path::PathInput(Path::restore(*band, {})), Path::FillRule::Positive},
                           Detail::booleanOptions(options));
        // Tidying replaces the outline: the rest of the result is copied.
        std::vector<Path::Subpath> outline = std::move(filled.subpaths);
        filled.subpaths.clear();
        Boolean::Result tidiedFill = tidied(filled, outline, distance, options);
        if (plainGrownOutline(tidiedFill, contours)) {
            if (!keepFill) {
                return RawFill{Boolean::Result{}, std::move(tidiedFill)};
            }
            filled.subpaths = std::move(outline);
            return RawFill{std::move(filled), std::move(tidiedFill)};
        }
    }
    return std::nullopt;
}

// Where the band of a grown region may not cover the region itself: outside
// the boxes this answers, the union of the two is the band's own filled set,
// so only the region's part inside them need reach the arrangement with the
// band. Covering triangles wind once around their inside, never less, so it
// suffices that the rest of the band winds at least once around every point
// of the region outside the boxes. That winding is constant on each
// connected part of the region's inside that none of its contours enters,
// and it is enough that:
//  - every edge of the rest that comes within `margin` of the outline lies in
//    a box, except a line that ends at an outline vertex (a corner routed
//    through its vertex) and leaves it into the outside of that corner, well
//    apart from both outline edges there;
//  - so does every stretch of the rest between such edges that lies inside
//    the region, and every other contour of the rest lies outside it;
//  - the boxes keep apart, so that the region outside them is connected to
//    the outline outside them, around which the rest winds at least once.
// Anything else, or more work than a few passes over both, answers nothing:
// the caller then unites the whole region.
class BandCover {
public:
    BandCover(std::vector<Contour> const& region, std::vector<Contour> const& band,
              std::vector<char> const& covering, double margin)
        : region_(region), band_(band), covering_(covering), margin_(margin) {}

    // The boxes outside which the band covers the region: none when it
    // covers all of it, nothing when that cannot be shown.
    [[nodiscard]] std::optional<std::vector<Path::Box>> patches() {
        if (!(margin_ > 0.0) || !std::isfinite(margin_) || covering_.size() != band_.size() || !indexOutline()) {
            return std::nullopt;
        }
        std::size_t outer = 0;
        for (Contour const& c : region_) {
            if (!c.closed) {
                return std::nullopt;
            }
            outer += c.area() > 0.0;
        }
        std::size_t bandEdges = 0;
        for (std::size_t b = 0; b < band_.size(); ++b) {
            if (covering_[b] != 0) {
                if (band_[b].area() < 0.0) {
                    return std::nullopt;
                }
                continue;
            }
            bandEdges += band_[b].edges.size();
        }
        std::size_t const budget = 16 * (bandEdges + outlineEdges_.size() + 64);
        if (outer == 0 || region_.size() * bandEdges > budget) {
            return std::nullopt;
        }
        work_ = 4 * budget;
        // Boxes grown well clear of the edges they hold, and merged until no
        // two come near each other: what lies outside them is one connected
        // piece.
        std::vector<Path::Box> boxes;
        auto const hold = [&](Path::Box box) {
            box.min -= Point{4.0 * margin_, 4.0 * margin_};
            box.max += Point{4.0 * margin_, 4.0 * margin_};
            for (std::size_t k = 0; k < boxes.size();) {
                if (boxes[k].overlaps(box, margin_)) {
                    box.unite(boxes[k]);
                    boxes[k] = boxes.back();
                    boxes.pop_back();
                    k = 0;
                } else {
                    ++k;
                }
            }
            boxes.push_back(box);
            return boxes.size() <= 64;
        };
        std::size_t tests = 0;
        std::vector<char> state; // per edge: 0 clear, 1 touching the outline, 2 near it
        for (std::size_t b = 0; b < band_.size(); ++b) {
            auto const& edges = band_[b].edges;
            if (covering_[b] != 0 || edges.empty()) {
                continue;
            }
            std::size_t const n = edges.size();
            state.assign(n, 0);
            std::size_t near = n;
            bool touches = false;
            for (std::size_t k = 0; k < n; ++k) {
                bool touching = false;
                if (!clearOfOutline(edges[k].curve, touching)) {
                    state[k] = 2;
                    near = k;
                    if (work_ == 0 || !hold(edges[k].curve.controlBox())) {
                        return std::nullopt;
                    }
                } else if (touching) {
                    state[k] = 1;
                    touches = true;
                }
            }
            // Each stretch between edges near the outline keeps to one side
            // of it: outside when it touches it, else as a point of it does.
            // Stretches inside go with the edges near the outline.
            std::size_t const start = near == n ? 0 : (near + 1) % n;
            for (std::size_t done = 0; done < n;) {
                std::size_t const k0 = (start + done) % n;
                if (state[k0] == 2) {
                    ++done;
                    continue;
                }
                std::size_t length = 0;
                bool touching = false;
                while (done + length < n && state[(k0 + length) % n] != 2) {
                    touching = touching || state[(k0 + length) % n] == 1;
                    ++length;
                }
                done += length;
                if (touching || (near == n && touches)) {
                    continue;
                }
                tests += outlineEdges_.size();
                if (tests > budget) {
                    return std::nullopt;
                }
                if (Path::windingNumber(region_, edges[k0].curve.evaluate(0.5)) == 0) {
                    continue;
                }
                if (near == n) {
                    return std::nullopt;
                }
                Path::Box stretch;
                for (std::size_t k = 0; k < length; ++k) {
                    stretch.unite(edges[(k0 + k) % n].curve.controlBox());
                }
                if (!hold(stretch)) {
                    return std::nullopt;
                }
            }
        }
        // The rest of the band winds at least once around the outline along
        // every piece of it outside the boxes; every part of the region
        // outside them borders such a piece. Nothing of the rest comes near
        // a piece, so one point of it decides.
        auto const windsAround = [&](Point const& q) {
            tests += bandEdges;
            int winding = 0;
            for (std::size_t b = 0; b < band_.size(); ++b) {
                if (covering_[b] == 0) {
                    for (Path::Edge const& e : band_[b].edges) {
                        winding += Path::crossings(e.curve, q);
                    }
                }
            }
            return tests <= budget && winding >= 1;
        };
        std::vector<std::pair<double, double>> spans;
        for (Contour const& c : region_) {
            std::size_t const n = c.edges.size();
            std::vector<char> held(n, 0);
            for (std::size_t k = 0; k < n; ++k) {
                Path::Box const box = c.edges[k].curve.controlBox();
                for (Path::Box const& patch : boxes) {
                    if (patch.overlaps(box, margin_)) {
                        held[k] = 1;
                        break;
                    }
                }
            }
            for (std::size_t k = 0; k < n; ++k) {
                if (held[k] != 0 && c.edges[k].curve.degree != 1) {
                    return std::nullopt;
                }
            }
            // The parameter spans of each edge outside the boxes, and whether
            // its end lies outside them: a span that starts there continues
            // a piece already decided. A contour all outside is one piece.
            auto const outside = [&](std::size_t k) {
                spans.assign(1, {0.0, 1.0});
                if (held[k] != 0) {
                    Point const a = c.edges[k].curve.start();
                    outsideBoxes(a, c.edges[k].curve.end() - a, boxes, spans);
                }
            };
            std::vector<char> endsOutside(n, 1);
            for (std::size_t k = 0; k < n; ++k) {
                if (held[k] != 0) {
                    outside(k);
                    endsOutside[k] = !spans.empty() && spans.back().second == 1.0;
                }
            }
            bool sampled = false;
            bool seen = false;
            for (std::size_t k = 0; k < n; ++k) {
                outside(k);
                for (auto const& [s0, s1] : spans) {
                    bool const continues = s0 == 0.0 && endsOutside[(k + n - 1) % n] != 0;
                    seen = seen || s1 > s0;
                    if (!(s1 > s0) || continues) {
                        continue;
                    }
                    sampled = true;
                    if (!windsAround(c.edges[k].curve.evaluate(0.5 * (s0 + s1)))) {
                        return std::nullopt;
                    }
                }
            }
            if (!sampled && seen && !windsAround(c.edges[0].curve.evaluate(0.5))) {
                return std::nullopt;
            }
        }
        return boxes;
    }

private:
    struct OutlineEdge {
        Path::Curve const* curve = nullptr;
        std::uint32_t contour = 0;
        std::uint32_t index = 0;
        Path::Box box;
    };

    // The outline's edges in a uniform grid of about four cells an edge.
    bool indexOutline() {
        for (std::size_t k = 0; k < region_.size(); ++k) {
            auto const& edges = region_[k].edges;
            for (std::size_t i = 0; i < edges.size(); ++i) {
                Path::Box box = edges[i].curve.controlBox();
                if (!(box.min[0] <= box.max[0]) || !(box.min[1] <= box.max[1]) || !std::isfinite(box.extent())) {
                    return false;
                }
                bounds_.unite(box);
                outlineEdges_.push_back(OutlineEdge{&edges[i].curve, static_cast<std::uint32_t>(k),
                                                    static_cast<std::uint32_t>(i), box});
            }
        }
        if (outlineEdges_.empty()) {
            return false;
        }
        bounds_.min -= Point{margin_, margin_};
        bounds_.max += Point{margin_, margin_};
        double const side = std::ceil(2.0 * std::sqrt(static_cast<double>(outlineEdges_.size())));
        cell_ = std::max(bounds_.extent() / side, margin_);
        columns_ = static_cast<std::size_t>(std::min(side, std::floor(bounds_.width() / cell_))) + 1;
        rows_ = static_cast<std::size_t>(std::min(side, std::floor(bounds_.height() / cell_))) + 1;
        std::vector<std::uint32_t> counts(columns_ * rows_ + 1, 0);
        std::size_t total = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t e = 0; e < outlineEdges_.size(); ++e) {
                auto const [c0, c1, r0, r1] = cells(outlineEdges_[e].box, margin_);
                if (pass == 0) {
                    total += (c1 - c0 + 1) * (r1 - r0 + 1);
                    if (total > 32 * outlineEdges_.size()) {
                        return false;
                    }
                }
                for (std::size_t r = r0; r <= r1; ++r) {
                    for (std::size_t c = c0; c <= c1; ++c) {
                        if (pass == 0) {
                            ++counts[r * columns_ + c + 1];
                        } else {
                            entries_[cursor_[r * columns_ + c]++] = static_cast<std::uint32_t>(e);
                        }
                    }
                }
            }
            if (pass == 0) {
                for (std::size_t k = 1; k < counts.size(); ++k) {
                    counts[k] += counts[k - 1];
                }
                first_ = counts;
                cursor_ = counts;
                entries_.assign(total, 0);
            }
        }
        return true;
    }

    struct CellRange {
        std::size_t c0, c1, r0, r1;
    };

    [[nodiscard]] CellRange cells(Path::Box const& box, double grow) const noexcept {
        auto const clampIndex = [this](double v, double origin, std::size_t count) {
            double const k = std::floor((v - origin) / cell_);
            return static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(count - 1)));
        };
        return CellRange{clampIndex(box.min[0] - grow, bounds_.min[0], columns_),
                         clampIndex(box.max[0] + grow, bounds_.min[0], columns_),
                         clampIndex(box.min[1] - grow, bounds_.min[1], rows_),
                         clampIndex(box.max[1] + grow, bounds_.min[1], rows_)};
    }

    // Narrows the parameter spans of the line a + t·d to those outside
    // every box.
    static void outsideBoxes(Point const& a, Point const& d, std::vector<Path::Box> const& boxes,
                             std::vector<std::pair<double, double>>& spans) {
        std::vector<std::pair<double, double>> rest;
        for (Path::Box const& patch : boxes) {
            double lo = 0.0;
            double hi = 1.0;
            for (int axis = 0; axis < 2 && lo <= hi; ++axis) {
                if (d[axis] == 0.0) {
                    if (a[axis] < patch.min[axis] || a[axis] > patch.max[axis]) {
                        hi = -1.0;
                    }
                    continue;
                }
                double t0 = (patch.min[axis] - a[axis]) / d[axis];
                double t1 = (patch.max[axis] - a[axis]) / d[axis];
                if (t0 > t1) {
                    std::swap(t0, t1);
                }
                lo = std::max(lo, t0);
                hi = std::min(hi, t1);
            }
            if (!(lo <= hi)) {
                continue;
            }
            rest.clear();
            for (auto const& [s0, s1] : spans) {
                if (s0 < lo) {
                    rest.emplace_back(s0, std::min(s1, lo));
                }
                if (s1 > hi) {
                    rest.emplace_back(std::max(s0, hi), s1);
                }
            }
            spans.swap(rest);
        }
    }

    // Whether the band edge keeps off the outline; `touches` tells whether
    // it ends on an outline vertex (leaving it as a routed corner does).
    [[nodiscard]] bool clearOfOutline(Path::Curve const& curve, bool& touches) {
        if (curve.degree == 1 && curve.start() == curve.end()) {
            // A point: the edges on either side of it decide.
            return true;
        }
        Path::Box const box = curve.controlBox();
        if (!box.overlaps(bounds_, 0.0)) {
            return true;
        }
        auto const [c0, c1, r0, r1] = cells(box, margin_);
        for (std::size_t r = r0; r <= r1; ++r) {
            for (std::size_t c = c0; c <= c1; ++c) {
                std::size_t const cell = r * columns_ + c;
                std::size_t const here = first_[cell + 1] - first_[cell] + 1;
                if (here > work_) {
                    return false;
                }
                work_ -= here;
                for (std::size_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                    OutlineEdge const& edge = outlineEdges_[entries_[k]];
                    if (!box.overlaps(edge.box, margin_)) {
                        continue;
                    }
                    Path::Curve const& outline = *edge.curve;
                    if (curve.degree == 1 && outline.degree == 1) {
                        auto const isEnd = [&outline](Point const& p) { return p == outline.start() || p == outline.end(); };
                        bool const fromStart = isEnd(curve.start());
                        Point const* vertex = fromStart ? &curve.start() : (isEnd(curve.end()) ? &curve.end() : nullptr);
                        if (vertex != nullptr) {
                            Point const& far = fromStart ? curve.end() : curve.start();
                            if (!leavesIntoTheOutside(edge, *vertex, far)) {
                                return false;
                            }
                            touches = true;
                            continue;
                        }
                    }
                    if (!apart(curve, outline, 24)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    // Whether the line from outline vertex v to `far` leaves v into the
    // outside of the outline's corner there, at a good angle from both of
    // its edges, all three long against the margin.
    [[nodiscard]] bool leavesIntoTheOutside(OutlineEdge const& edge, Point const& v, Point const& far) const {
        auto const& edges = region_[edge.contour].edges;
        std::size_t const n = edges.size();
        // The edge into v and the edge out of it.
        std::size_t const out = v == edges[edge.index].curve.start() ? edge.index : (edge.index + 1) % n;
        std::size_t const in = (out + n - 1) % n;
        Path::Curve const& a = edges[in].curve;
        Path::Curve const& b = edges[out].curve;
        if (a.degree != 1 || b.degree != 1 || !(a.end() == v) || !(b.start() == v)) {
            return false;
        }
        // v is a vertex of no other outline edge.
        std::size_t uses = 0;
        auto const [c0, c1, r0, r1] = cells(Path::Box{v, v}, 0.0);
        for (std::size_t k = first_[r0 * columns_ + c0]; k < first_[r0 * columns_ + c0 + 1]; ++k) {
            Path::Curve const& other = *outlineEdges_[entries_[k]].curve;
            uses += other.start() == v;
        }
        (void)c1;
        (void)r1;
        double const limit = 32.0 * margin_;
        Point const back = a.start() - v;
        Point const ahead = b.end() - v;
        Point const w = far - v;
        double const lb = norm(back);
        double const la = norm(ahead);
        double const lw = norm(w);
        if (uses != 1 || !(lb > limit && la > limit && lw > limit)) {
            return false;
        }
        // Counter-clockwise from the edge back, the outside runs up to the
        // edge ahead (the region lies left of its outline).
        auto const angle = [&](Point const& d) {
            double const t = std::atan2(back[0] * d[1] - back[1] * d[0], back[0] * d[0] + back[1] * d[1]);
            return t < 0.0 ? t + 2.0 * std::numbers::pi : t;
        };
        double const apartAngle = 0.0625;
        double const toAhead = angle(ahead);
        double const toFar = angle(w);
        return toFar > apartAngle && toFar < toAhead - apartAngle;
    }

    // Whether the curves lie farther than the margin apart, decided on
    // control boxes and flat pieces; false when that cannot be shown within
    // `depth` halvings.
    [[nodiscard]] bool apart(Path::Curve const& a, Path::Curve const& b, int depth) const {
        Path::Box const ba = a.controlBox();
        Path::Box const bb = b.controlBox();
        double const gap = std::max({ba.min[0] - bb.max[0], bb.min[0] - ba.max[0], ba.min[1] - bb.max[1],
                                     bb.min[1] - ba.max[1]});
        if (gap > margin_) {
            return true;
        }
        double const fa = flatness(a);
        double const fb = flatness(b);
        if (fa + fb <= 0.25 * margin_) {
            return segmentDistance(a.start(), a.end(), b.start(), b.end()) > margin_ + fa + fb;
        }
        if (depth == 0) {
            return false;
        }
        Path::Curve const& split = fa >= fb ? a : b;
        Path::Curve const& other = fa >= fb ? b : a;
        return apart(split.trim(0.0, 0.5), other, depth - 1) && apart(split.trim(0.5, 1.0), other, depth - 1);
    }

    // How far the control points may lie from the chord: the curve lies
    // within that of it.
    [[nodiscard]] static double flatness(Path::Curve const& c) noexcept {
        double f = 0.0;
        for (int k = 1; k < c.degree; ++k) {
            f = std::max(f, segmentDistance(c.points[static_cast<std::size_t>(k)], c.start(), c.end()));
        }
        return f;
    }

    [[nodiscard]] static double segmentDistance(Point const& p, Point const& a, Point const& b) noexcept {
        Point const e = b - a;
        double const ee = e[0] * e[0] + e[1] * e[1];
        double const t = ee > 0.0 ? std::clamp(((p[0] - a[0]) * e[0] + (p[1] - a[1]) * e[1]) / ee, 0.0, 1.0) : 0.0;
        return norm(a + e * t - p);
    }

    [[nodiscard]] static double segmentDistance(Point const& a0, Point const& a1, Point const& b0,
                                                Point const& b1) noexcept {
        auto const side = [](Point const& o, Point const& d, Point const& q) {
            return d[0] * (q[1] - o[1]) - d[1] * (q[0] - o[0]);
        };
        Point const da = a1 - a0;
        Point const db = b1 - b0;
        double const s0 = side(a0, da, b0);
        double const s1 = side(a0, da, b1);
        double const s2 = side(b0, db, a0);
        double const s3 = side(b0, db, a1);
        if (((s0 > 0.0) != (s1 > 0.0)) && ((s2 > 0.0) != (s3 > 0.0))) {
            return 0.0;
        }
        return std::min({segmentDistance(a0, b0, b1), segmentDistance(a1, b0, b1), segmentDistance(b0, a0, a1),
                         segmentDistance(b1, a0, a1)});
    }

    [[nodiscard]] static double norm(Point const& p) noexcept { return std::hypot(p[0], p[1]); }

    std::vector<Contour> const& region_;
    std::vector<Contour> const& band_;
    std::vector<char> const& covering_;
    double margin_;
    std::vector<OutlineEdge> outlineEdges_;
    Path::Box bounds_;
    double cell_ = 1.0;
    std::size_t columns_ = 1;
    std::size_t rows_ = 1;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> cursor_;
    std::vector<std::uint32_t> entries_;
    std::size_t work_ = 0; // cell visits and edge pairs left to look at
};

// The part of the region inside the boxes, as closed polygons: each outline
// contour clipped to each box it meets, which keeps its winding number
// inside the box (the clipped contour runs along the box where the contour
// leaves it). Every outline edge is a line.
std::vector<Path::Subpath> regionInside(std::vector<Contour> const& region, std::vector<Path::Box> const& boxes) {
    std::vector<Path::Subpath> out;
    std::vector<Point> polygon;
    std::vector<Point> next;
    for (Path::Box const& box : boxes) {
        for (Contour const& c : region) {
            if (!c.bounds().overlaps(box, 0.0)) {
                continue;
            }
            polygon.clear();
            for (Path::Edge const& e : c.edges) {
                polygon.push_back(e.curve.start());
            }
            // Against each side in turn: x >= min, x <= max, y >= min, y <= max.
            for (int side = 0; side < 4 && !polygon.empty(); ++side) {
                int const axis = side / 2;
                double const bound = side % 2 == 0 ? box.min[axis] : box.max[axis];
                auto const in = [&](Point const& q) { return side % 2 == 0 ? q[axis] >= bound : q[axis] <= bound; };
                next.clear();
                for (std::size_t k = 0; k < polygon.size(); ++k) {
                    Point const& a = polygon[k];
                    Point const& b = polygon[(k + 1) % polygon.size()];
                    bool const ia = in(a);
                    bool const ib = in(b);
                    if (ia) {
                        next.push_back(a);
                    }
                    if (ia != ib) {
                        double const t = (bound - a[axis]) / (b[axis] - a[axis]);
                        Point q = a + (b - a) * t;
                        q[axis] = bound;
                        next.push_back(q);
                    }
                }
                polygon.swap(next);
            }
            if (polygon.size() < 3) {
                continue;
            }
            Path::Subpath s;
            s.moveTo(polygon.front());
            for (std::size_t k = 1; k < polygon.size(); ++k) {
                s.lineTo(polygon[k]);
            }
            s.close();
            out.push_back(std::move(s));
        }
    }
    return out;
}

// Whether the region lies well inside the band's box, so that the union's
// box, tolerance and scale are the band's alone.
bool insideTheBandsBox(std::vector<Contour> const& region, Path::Box const& bandBox, double margin) {
    Path::Box box;
    for (Contour const& c : region) {
        for (Path::Edge const& e : c.edges) {
            box.unite(e.curve.controlBox());
        }
    }
    return !box.empty() && box.min[0] > bandBox.min[0] + margin && box.min[1] > bandBox.min[1] + margin &&
           box.max[0] < bandBox.max[0] - margin && box.max[1] < bandBox.max[1] - margin;
}

} // namespace

namespace Detail {

std::optional<Path::Boolean::Result> grownByRawOffset(std::vector<Path::Subpath> const& merged, double distance,
                                                     Options const& options) {
    return grownByRawOffset(merged, distance, Join::Round, options);
}

std::optional<Path::Boolean::Result> grownByRawOffset(std::vector<Path::Subpath> const& merged, double distance,
                                                     Join join, Options const& options) {
    std::vector<Contour> const outline = outlineContours(merged);
    auto raw = filledRawBand(outline, distance, outlineStyle(distance, join), options, true);
    if (!raw) {
        return std::nullopt;
    }
    return std::move(raw->filled);
}

void joinCollinearLines(Path::Contour& contour, double tolerance) {
    auto& edges = contour.edges;
    std::size_t count = edges.size();
    if (count < 3) {
        return;
    }
    // Per edge, how far the vertices it has absorbed may lie from it: a
    // join is kept only while that stays within the tolerance, so long runs
    // of nearly collinear lines do not drift from the vertices they replace.
    // Joins b into a (a is followed by b) when they qualify.
    auto const join = [tolerance](Path::Edge& a, double& driftA, Path::Edge const& b, double driftB) {
        Path::Curve const& ca = a.curve;
        Path::Curve const& cb = b.curve;
        if (ca.degree != 1 || cb.degree != 1) {
            return false;
        }
        Point const da = ca.points[1] - ca.points[0];
        Point const db = cb.points[1] - cb.points[0];
        double const la = std::hypot(da[0], da[1]);
        if (!(la > 0.0 && da[0] * db[0] + da[1] * db[1] > 0.0)) {
            return false;
        }
        Point const r = cb.points[1] - ca.points[0];
        double const off = std::fabs(da[0] * r[1] - da[1] * r[0]) / la;
        if (!(off <= tolerance)) {
            return false;
        }
        // The shared vertex's distance from the joined line bounds how far
        // both edges move.
        double const lr = std::hypot(r[0], r[1]);
        double const moved = lr > 0.0 ? std::fabs(r[0] * da[1] - r[1] * da[0]) / lr : 0.0;
        double const absorbed = std::max(driftA, driftB) + moved;
        if (!(absorbed <= tolerance)) {
            return false;
        }
        a = sourceless(Path::Curve::line(ca.points[0], cb.points[1]));
        driftA = absorbed;
        return true;
    };
    // One pass in order, each edge absorbing the ones after it while they
    // qualify, then the last edge absorbing the first ones, cyclically;
    // joining stops for good once fewer than 3 edges are left. The kept
    // edges go to the front of the contour's own list (never past the edge
    // read next).
    std::size_t kept = 0;
    std::vector<double> drift;
    drift.reserve(count);
    Path::Edge current = edges[0];
    double currentDrift = 0.0;
    std::size_t next = 1;
    for (; next < edges.size() && count >= 3; ++next) {
        if (join(current, currentDrift, edges[next], 0.0)) {
            --count;
            continue;
        }
        edges[kept++] = std::move(current);
        drift.push_back(currentDrift);
        current = edges[next];
        currentDrift = 0.0;
    }
    std::size_t front = 0;
    if (next == edges.size()) {
        while (count >= 3 && front < kept && join(current, currentDrift, edges[front], drift[front])) {
            --count;
            ++front;
        }
    }
    // The kept edges after the front ones absorbed, the last edge, then the
    // edges not read (none where the first edges were absorbed).
    edges[kept] = std::move(current);
    if (kept + 1 < next) {
        auto const rest = std::move(edges.begin() + static_cast<std::ptrdiff_t>(next), edges.end(),
                                    edges.begin() + static_cast<std::ptrdiff_t>(kept + 1));
        edges.erase(rest, edges.end());
    }
    edges.erase(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(front));
}

} // namespace Detail

namespace {

// The region united with its kept-side band (or minus it).
Path::Boolean::Result unitedWithBand(Path::Boolean::Result const& merged, std::vector<Contour> outline,
                                     StrokeStyle const& style, bool grow, Options const& options) {
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    KeptBand const kept = keptSideBand(std::move(outline), style, grow, options);
    std::vector<Path::Subpath> const band = Path::restore(kept.band, {});
    // A band that covers the region already is the grown region: the union
    // would only trace the same outline with the region's edges inside it.
    // Those keep several times the union's own tolerance off the band.
    std::optional<std::vector<Path::Box>> patches;
    if (grow && style.join == Join::Round) {
        Path::Box bandBox;
        for (auto const& c : kept.band) {
            bandBox.unite(c.bounds());
        }
        double const magnitude = std::max({std::fabs(bandBox.min[0]), std::fabs(bandBox.min[1]),
                                           std::fabs(bandBox.max[0]), std::fabs(bandBox.max[1])});
        double const margin =
            16.0 * std::max(bandBox.extent() * std::ldexp(1.0, -booleanOptions.toleranceExponent), magnitude * 0x1p-47);
        if (!bandBox.empty() && insideTheBandsBox(kept.region, bandBox, margin)) {
            patches = BandCover(kept.region, kept.band, kept.covering, margin).patches();
        }
        // Parts are cut out of outlines of lines only.
        bool const lines = std::all_of(kept.region.begin(), kept.region.end(), [](Contour const& c) {
            return std::all_of(c.edges.begin(), c.edges.end(), [](Path::Edge const& e) { return e.curve.degree == 1; });
        });
        if (patches && !patches->empty() && !lines) {
            patches.reset();
        }
    }
    if (patches && patches->empty()) {
        return Boolean::merge(nonZero(band), booleanOptions);
    }
    if (patches) {
        // Only the region's part where the band may not cover it.
        return Boolean::apply(nonZero(regionInside(kept.region, *patches)), nonZero(band), Boolean::Operation::Unite,
                              booleanOptions);
    }
    return Boolean::apply(nonZero(merged.subpaths), nonZero(band),
                          grow ? Boolean::Operation::Unite : Boolean::Operation::Subtract, booleanOptions);
}

// The offset's outline with collinear lines joined.
Path::Boolean::Result tidied(Path::Boolean::Result result, double distance, Options const& options) {
    std::vector<Path::Subpath> const outline = std::move(result.subpaths);
    result.subpaths.clear();
    return tidied(std::move(result), outline, distance, options);
}

// The same for a result whose outline is `outline` (its own subpaths are
// replaced).
Path::Boolean::Result tidied(Path::Boolean::Result result, std::vector<Path::Subpath> const& outline, double distance,
                             Options const& options) {
    std::vector<Contour> contours = Path::contoursOf(outline);
    double tolerance = options.tolerance;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) {
        Path::Box box;
        for (auto const& c : contours) {
            box.unite(c.bounds());
        }
        tolerance = 0x1p-14 * std::max({1e-300, std::fabs(distance), box.extent()});
    }
    for (auto& c : contours) {
        if (c.edges.size() >= 3) {
            Detail::joinCollinearLines(c, tolerance);
        }
    }
    result.subpaths = Path::restore(contours, {});
    result.outputSegments = drawingLetters(result.subpaths);
    return result;
}

} // namespace

Path::Boolean::Result Detail::offsetThroughStroke(Path::Boolean::Operand const& operand, double distance, Join join,
                                                  Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    Boolean::Result merged = Boolean::merge(operand, Detail::booleanOptions(options));
    if (distance == 0.0 || merged.subpaths.empty()) {
        return merged;
    }
    std::vector<Contour> outline = outlineContours(merged.subpaths);
    return tidied(unitedWithBand(merged, std::move(outline), outlineStyle(distance, join), distance > 0.0, options),
                  distance, options);
}

namespace {

// The offset of a region that is already merged, at a finite distance.
Path::Boolean::Result offsetMerged(Path::Boolean::Result merged, double distance, Join join,
                                   Options const& options) {
    if (distance == 0.0 || merged.subpaths.empty()) {
        return merged;
    }
    StrokeStyle const style = outlineStyle(distance, join);
    bool const grow = distance > 0.0;
    std::vector<Contour> outline = outlineContours(merged.subpaths);
    if (auto raw = filledRawBand(outline, distance, style, options, false)) {
        return std::move(raw->tidied);
    }
    return tidied(unitedWithBand(merged, std::move(outline), style, grow, options), distance, options);
}

} // namespace

Path::Boolean::Result offset(Path::Boolean::Operand const& operand, double distance, Join join,
                             Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    return offsetMerged(Boolean::merge(operand, Detail::booleanOptions(options)), distance, join, options);
}

Path::Boolean::Result inset(Path::Boolean::Operand const& operand, double distance, Join join,
                            Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    Boolean::Result const merged = Boolean::merge(operand, booleanOptions);
    Boolean::Result const shrunk = offsetMerged(merged, -distance, join, options);
    return Boolean::apply(nonZero(merged.subpaths), nonZero(shrunk.subpaths), Boolean::Operation::Subtract,
                          booleanOptions);
}

Path::Boolean::Result outset(Path::Boolean::Operand const& operand, double distance, Join join,
                             Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    Boolean::Result const merged = Boolean::merge(operand, booleanOptions);
    Boolean::Result const grown = offsetMerged(merged, distance, join, options);
    return Boolean::apply(nonZero(grown.subpaths), nonZero(merged.subpaths), Boolean::Operation::Subtract,
                          booleanOptions);
}

} // namespace TarvoCore::Foundation::Offset
