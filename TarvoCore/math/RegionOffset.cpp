#include "TarvoCore/math/RegionOffset.hpp"

#include "TarvoCore/math/ContourOffset.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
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
// one. The other side of a full stroke only covers points that the union
// already holds or the subtraction leaves out, so only its own folds and
// covering triangles would reach the arrangement. Each closed contour gives
// its offset on the kept side and its covering triangles; for a shrinking
// distance also itself, whose winding cancels the inner offset's inside it,
// so that the band is the strip the subtraction takes away. A growing band
// needs no such copy: without it the band's winding differs only inside the
// region, which the union holds anyway, and the copy's edges would only
// meet the region's own, one for one. An open contour, which a merge does
// not give, is stroked on both sides.
struct KeptBand {
    std::vector<Contour> region; // the merged outline's contours
    std::vector<Contour> band;
    std::vector<char> covering; // per band contour: a covering triangle of an inner corner
};

KeptBand keptSideBand(std::vector<Path::Subpath> const& merged, StrokeStyle const& style, bool grow,
                      Options const& options) {
    KeptBand out;
    std::vector<Contour>& band = out.band;
    Path::ResolveOptions resolveOptions;
    resolveOptions.tolerance = Path::defaultRelativeTolerance;
    resolveOptions.closeOpen = false;
    resolveOptions.splitLoops = true;
    out.region = Path::resolve(Path::PathInput(merged), 0, resolveOptions).first;
    std::vector<Contour> const& contours = out.region;
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = Detail::strokeTolerance(options, style.width, box.extent());
    double const h = style.width / 2.0;
    WidthFunction const width = [h](double) { return h; };
    band.reserve(2 * contours.size());
    for (auto const& contour : contours) {
        if (contour.edges.empty()) {
            continue;
        }
        if (!contour.closed) {
            double length = 0.0;
            for (auto const& e : contour.edges) {
                length += e.curve.length(0.0, 1.0);
            }
            Detail::strokeContour(contour, 0.0, length, style, tolerance, band);
            out.covering.resize(band.size(), 0);
            continue;
        }
        // The region lies left of its outline, so the offset to the right
        // of the travel runs outside it.
        Contour const reversed = grow ? Contour{} : contour.reversed();
        Contour const& travel = grow ? contour : reversed;
        Contour side = offsetContour(travel, width, style.join, style.miterLimit, tolerance, &band, true);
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

// Whether the band of a grown region covers the region itself, so that the
// union of the two is the band's own filled set and the region's outline
// need not reach the arrangement only to be discarded there. Covering
// triangles wind once around their inside, never less, so it suffices that
// the rest of the band winds at least once around every point of the
// region. That winding is constant on each connected part of the region's
// inside that none of its contours enters; it is enough that:
//  - no edge of the rest comes within `margin` of the outline, except a line
//    that ends at an outline vertex (a corner routed through its vertex) and
//    leaves it into the outside of that corner, well apart from both outline
//    edges there;
//  - every contour of the rest that never touches the outline has a point
//    outside the region;
//  - the rest winds at least once around a point of each outer contour of
//    the outline.
// Anything else, or more work than a few passes over both, answers false:
// the caller then unites the two.
class BandCover {
public:
    BandCover(std::vector<Contour> const& region, std::vector<Contour> const& band,
              std::vector<char> const& covering, double margin)
        : region_(region), band_(band), covering_(covering), margin_(margin) {}

    [[nodiscard]] bool covers() {
        if (!(margin_ > 0.0) || !std::isfinite(margin_) || !indexOutline()) {
            return false;
        }
        std::size_t outer = 0;
        for (Contour const& c : region_) {
            if (!c.closed) {
                return false;
            }
            outer += c.area() > 0.0;
        }
        if (covering_.size() != band_.size()) {
            return false;
        }
        std::size_t bandEdges = 0;
        for (std::size_t b = 0; b < band_.size(); ++b) {
            if (covering_[b] != 0) {
                if (band_[b].area() < 0.0) {
                    return false;
                }
                continue;
            }
            bandEdges += band_[b].edges.size();
        }
        std::size_t const budget = 16 * (bandEdges + outlineEdges_.size() + 64);
        if (outer == 0 || outer * bandEdges > budget) {
            return false;
        }
        work_ = 4 * budget;
        // Covering triangles count as touching: they are left out below.
        std::vector<char> touched(covering_);
        for (std::size_t b = 0; b < band_.size(); ++b) {
            if (covering_[b] != 0) {
                continue;
            }
            for (Path::Edge const& e : band_[b].edges) {
                bool touches = false;
                if (!clearOfOutline(e.curve, touches)) {
                    return false;
                }
                touched[b] = touched[b] != 0 || touches;
            }
        }
        std::size_t untouched = 0;
        for (std::size_t b = 0; b < band_.size(); ++b) {
            untouched += touched[b] == 0 && !band_[b].edges.empty();
        }
        if (untouched * outlineEdges_.size() > budget) {
            return false;
        }
        for (std::size_t b = 0; b < band_.size(); ++b) {
            if (touched[b] == 0 && !band_[b].edges.empty() &&
                Path::windingNumber(region_, band_[b].edges.front().curve.start()) != 0) {
                return false;
            }
        }
        for (Contour const& c : region_) {
            if (!(c.area() > 0.0)) {
                continue;
            }
            // The middle of the longest edge: the band keeps off it.
            Path::Edge const* longest = nullptr;
            double length = -1.0;
            for (Path::Edge const& e : c.edges) {
                double const l = Math::Vector::lengthSquared(e.curve.end() - e.curve.start());
                if (l > length) {
                    length = l;
                    longest = &e;
                }
            }
            if (longest == nullptr) {
                return false;
            }
            Point const q = longest->curve.evaluate(0.5);
            int winding = 0;
            for (std::size_t b = 0; b < band_.size(); ++b) {
                if (covering_[b] == 0) {
                    for (Path::Edge const& e : band_[b].edges) {
                        winding += Path::crossings(e.curve, q);
                    }
                }
            }
            if (winding < 1) {
                return false;
            }
        }
        return true;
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
        // The shared vertex's distance from the joined line bounds how far
        // both edges move.
        double const lr = std::hypot(r[0], r[1]);
        double const moved = lr > 0.0 ? std::fabs(r[0] * da[1] - r[1] * da[0]) / lr : 0.0;
        double const absorbed = std::max(driftA, driftB) + moved;
        if (!(off <= tolerance && absorbed <= tolerance)) {
            return false;
        }
        a = sourceless(Path::Curve::line(ca.points[0], cb.points[1]));
        driftA = absorbed;
        return true;
    };
    // One pass in order, each edge absorbing the ones after it while they
    // qualify, then the last edge absorbing the first ones, cyclically;
    // joining stops for good once fewer than 3 edges are left.
    std::vector<Path::Edge> kept;
    std::vector<double> drift;
    kept.reserve(count);
    drift.reserve(count);
    Path::Edge current = edges[0];
    double currentDrift = 0.0;
    std::size_t next = 1;
    for (; next < edges.size() && count >= 3; ++next) {
        if (join(current, currentDrift, edges[next], 0.0)) {
            --count;
            continue;
        }
        kept.push_back(std::move(current));
        drift.push_back(currentDrift);
        current = edges[next];
        currentDrift = 0.0;
    }
    std::size_t front = 0;
    if (next == edges.size()) {
        while (count >= 3 && front < kept.size() && join(current, currentDrift, kept[front], drift[front])) {
            --count;
            ++front;
        }
    }
    std::vector<Path::Edge> joined;
    joined.reserve(count);
    joined.insert(joined.end(), std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(front)),
                  std::make_move_iterator(kept.end()));
    joined.push_back(std::move(current));
    joined.insert(joined.end(), edges.begin() + static_cast<std::ptrdiff_t>(next), edges.end());
    edges = std::move(joined);
}

} // namespace Detail

namespace {

// The offset of a region that is already merged, at a finite distance.
Path::Boolean::Result offsetMerged(Path::Boolean::Result merged, double distance, Join join,
                                   Options const& options) {
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    if (distance == 0.0 || merged.subpaths.empty()) {
        return merged;
    }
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

    bool const grow = distance > 0.0;
    KeptBand const kept = keptSideBand(merged.subpaths, style, grow, options);
    std::vector<Path::Subpath> const band = Path::restore(kept.band, {});
    // A band that covers the region already is the grown region: the union
    // would only trace the same outline with the region's edges inside it.
    // Those keep several times the union's own tolerance off the band.
    bool bandAlone = false;
    if (grow) {
        Path::Box bandBox;
        for (auto const& c : kept.band) {
            bandBox.unite(c.bounds());
        }
        double const magnitude = std::max({std::fabs(bandBox.min[0]), std::fabs(bandBox.min[1]),
                                           std::fabs(bandBox.max[0]), std::fabs(bandBox.max[1])});
        double const margin =
            16.0 * std::max(bandBox.extent() * std::ldexp(1.0, -booleanOptions.toleranceExponent), magnitude * 0x1p-47);
        bandAlone = !bandBox.empty() && insideTheBandsBox(kept.region, bandBox, margin) &&
                    BandCover(kept.region, kept.band, kept.covering, margin).covers();
    }
    Boolean::Result result =
        bandAlone ? Boolean::merge(nonZero(band), booleanOptions)
                  : Boolean::apply(nonZero(merged.subpaths), nonZero(band),
                                   grow ? Boolean::Operation::Unite : Boolean::Operation::Subtract, booleanOptions);

    std::vector<Contour> contours = Path::contoursOf(result.subpaths);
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
