// Curves on the polygon path: a contour's curve stands in the sweep as the
// chords of the monotone pieces the arrangement cuts it into, where the
// pieces are shown to meet nothing but their neighbours, as the
// arrangement would find for the curves themselves.
//
// Where nothing but a piece's neighbours comes within the sweep's reach of
// its chord, whose box is the piece's (its control points lie within its
// ends' box), no node lies near the piece, no line crosses it or the chord
// (which the sweep would find for the chord, and the arrangement's
// intersection for the curve), and so nothing lies between the two: the
// graph with the chords has the faces of the graph with the curves, each
// with the same windings, and the edges of a piece are the piece between its
// nodes, as the arrangement makes them. A piece cut at an extremum meets
// the next piece of its curve where the arrangement's sweep takes the two
// to touch only there: it adds that touch's point to the two pieces' ends,
// and the node lies at the mean of the three.
#include "TarvoCore/math/PolygonTracer.hpp"

#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/SharedEndTouch.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

namespace {

double distanceSquared(Point const& a, Point const& b) noexcept {
    Point const d = a - b;
    return d[0] * d[0] + d[1] * d[1];
}

bool same(Point const& a, Point const& b) noexcept {
    return a[0] == b[0] && a[1] == b[1];
}

// The control points of `other` lie within the tolerance of the extent of
// `framed`'s in the frame along its chord, and the other way round: the
// arrangement's second test of a pair whose boxes meet.
bool framesOverlap(Curve const& a, Curve const& b, double tolerance) noexcept {
    auto const check = [tolerance](Curve const& framed, Curve const& other) {
        Point u{1.0, 0.0};
        Point const chord = framed.end() - framed.start();
        double const chordLength = std::hypot(chord[0], chord[1]);
        if (chordLength > 0.0 && std::isfinite(chordLength)) {
            u = chord / chordLength;
        }
        Point const v{-u[1], u[0]};
        auto const extent = [&](Curve const& c, double& uMin, double& uMax, double& vMin, double& vMax) {
            uMin = vMin = std::numeric_limits<double>::infinity();
            uMax = vMax = -std::numeric_limits<double>::infinity();
            for (Point const& p : c.controls()) {
                Point const d = p - framed.start();
                uMin = std::min(uMin, Vector::dot(d, u));
                uMax = std::max(uMax, Vector::dot(d, u));
                vMin = std::min(vMin, Vector::dot(d, v));
                vMax = std::max(vMax, Vector::dot(d, v));
            }
        };
        double fu0, fu1, fv0, fv1, ou0, ou1, ov0, ov1;
        extent(framed, fu0, fu1, fv0, fv1);
        extent(other, ou0, ou1, ov0, ov1);
        return ou0 <= fu1 + tolerance && fu0 - tolerance <= ou1 && ov0 <= fv1 + tolerance && fv0 - tolerance <= ov1;
    };
    return check(b, a) && check(a, b);
}

// Whether a line and a curve that share the pinned end p pass each other
// there without the intersection (the curve behind p as seen along the
// line, both far ends farther than twice the tolerance from p), as the
// arrangement's sweep passes them.
bool curveBehind(Curve const& line, Curve const& curve, Point const& p, double tolerance) noexcept {
    Point const farLine = same(line.start(), p) ? line.end() : line.start();
    Point const farCurve = same(curve.start(), p) ? curve.end() : curve.start();
    return Arrangement::Detail::curveStaysBehind(curve, p, farLine, farCurve, tolerance);
}

// Where the arrangement's sweep takes two pieces of one curve meeting at
// their shared end (a the piece met first) to touch only there: the touch,
// as it gives it.
std::optional<CurveHit> touchOnlyAtEnd(Curve const& ca, Curve const& cb, double tolerance) noexcept {
    for (int ea = 0; ea < 2; ++ea) {
        for (int eb = 0; eb < 2; ++eb) {
            Point const p = ea == 0 ? ca.start() : ca.end();
            if (!same(p, eb == 0 ? cb.start() : cb.end())) {
                continue;
            }
            return Arrangement::Detail::touchOnlyAtSharedEnd(ca, ea, cb, eb, p, tolerance);
        }
    }
    return std::nullopt;
}

// Whether the arrangement's sweep meets a before b: by the left of their
// boxes, then by number.
bool metBefore(Box const& a, std::uint32_t ia, Box const& b, std::uint32_t ib) noexcept {
    return a.min[0] < b.min[0] || (a.min[0] == b.min[0] && ia < ib);
}

} // namespace

bool Tracer::addArc(Edge const& edge, std::uint32_t input) {
    Curve const& c = edge.curve;
    if (c.degree != 3) {
        return false;
    }
    // The arrangement's cuts: at the extrema in x and y, each farther
    // than 4 tolerances from the cut before it and from the end.
    double const limit = 16.0 * tol_ * tol_;
    std::vector<double> ts = extrema(c, 0);
    std::vector<double> const ys = extrema(c, 1);
    ts.insert(ts.end(), ys.begin(), ys.end());
    std::sort(ts.begin(), ts.end());
    std::array<double, 8> cuts{};
    std::size_t count = 0;
    cuts[count++] = 0.0;
    double kept = -1.0;
    Point last = c.start();
    for (double const t : ts) {
        if (!(t > parameterEpsilon && t < parameterUpper && (kept < 0.0 || t > kept + parameterEpsilon))) {
            continue;
        }
        kept = t;
        Point const p = c.evaluate(t);
        if (distanceSquared(p, last) > limit && distanceSquared(p, c.end()) > limit) {
            if (count + 1 >= cuts.size()) {
                return false;
            }
            cuts[count++] = t;
            last = p;
        }
    }
    cuts[count++] = 1.0;
    Point start = c.start();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        Curve const piece = count == 2 ? c : c.trim(cuts[i], cuts[i + 1]);
        if (!piece.finite() || (i == 0 && !same(piece.start(), c.start())) ||
            (i + 2 == count && !same(piece.end(), c.end()))) {
            return false;
        }
        // Its box reaches at most 8 tolerances beyond its chord's, so
        // that the sweep's reach from the chord covers the arrangement's
        // from the piece.
        Box const box = piece.controlBox();
        double const beyond = 8.0 * tol_;
        if (!(box.min[0] >= std::min(piece.start()[0], piece.end()[0]) - beyond &&
              box.max[0] <= std::max(piece.start()[0], piece.end()[0]) + beyond &&
              box.min[1] >= std::min(piece.start()[1], piece.end()[1]) - beyond &&
              box.max[1] <= std::max(piece.start()[1], piece.end()[1]) + beyond) ||
            !(extentBetween(piece.start(), piece.end()) > 12.0 * tol_)) {
            return false;
        }
        Point end = piece.end();
        if (i + 2 < count) {
            // The node where it meets the next piece: that piece's start
            // and the touch's point joined to its end, at their mean.
            Curve const next = c.trim(cuts[i + 1], cuts[i + 2]);
            if (!same(piece.end(), next.start())) {
                return false;
            }
            auto const index = static_cast<std::uint32_t>(lines_.size());
            bool const first = metBefore(box, index, next.controlBox(), index + 1);
            std::optional<CurveHit> const touch =
                first ? touchOnlyAtEnd(piece, next, tol_) : touchOnlyAtEnd(next, piece, tol_);
            if (!touch.has_value() || !(distanceSquared(touch->point, piece.end()) < tol_ * tol_ * 0.25)) {
                return false;
            }
            Point sum{0.0, 0.0};
            sum += piece.end();
            sum += next.start();
            sum += touch->point;
            end = sum / 3.0;
        }
        ArcPiece& arc = arcs_.emplace_back();
        arc.line = static_cast<std::uint32_t>(lines_.size());
        arc.piece = Edge{piece, edge.origin, rangeOfPiece(edge.range, cuts[i], cuts[i + 1])};
        arc.curveStart = i == 0;
        arc.curveEnd = i + 2 == count;
        Edge const& chord = chords_.emplace_back(Edge{Curve::line(start, end), edge.origin, arc.piece.range});
        Line line;
        line.p0 = start;
        line.p1 = end;
        line.input = input;
        lines_.push_back(line);
        sources_.push_back(&chord);
        start = end;
    }
    return true;
}

bool Tracer::arcsUncrossed() const {
    if (arcs_.empty()) {
        return true;
    }
    std::vector<std::uint8_t> curved(lines_.size(), 0);
    for (ArcPiece const& arc : arcs_) {
        curved[arc.line] = 1;
    }
    return std::none_of(crossings_.begin(), crossings_.end(),
                        [&](Crossing const& k) { return curved[k.first] != 0 || curved[k.second] != 0; }) &&
           std::none_of(nearEnds_.begin(), nearEnds_.end(),
                        [&](std::pair<std::uint32_t, std::uint32_t> const& e) { return curved[e.second] != 0; });
}

bool Tracer::arcsApart() {
    if (arcs_.empty()) {
        return true;
    }
    std::size_t const n = lines_.size();
    std::vector<std::uint32_t> arcOf(n, none);
    for (std::uint32_t k = 0; k < arcs_.size(); ++k) {
        arcOf[arcs_[k].line] = k;
    }
    // No edge moves by 4 tolerances, so that the arrangement intersects no
    // edge again once its ends are placed.
    double const still = 4.0 * tol_ * (1.0 - 1e-6);
    if (std::any_of(bend_.begin(), bend_.end(), [still](double b) { return !(b < still); })) {
        return false;
    }
    // The curve the arrangement sees for a line.
    auto const curveOf = [&](std::uint32_t line) -> Curve const& {
        return arcOf[line] != none ? arcs_[arcOf[line]].piece.curve : sources_[line]->curve;
    };
    for (ArcPiece const& arc : arcs_) {
        std::uint32_t const line = arc.line;
        std::uint32_t const s = startNode(line);
        std::uint32_t const e = endNode(line);
        if (!alongOf(line).empty() || startOf(line) != s || endOf(line) != e || special_[s] != 0 ||
            special_[e] != 0 || !(bend_[line] == 0.0) || edgeStart_[line + 1] - edgeStart_[line] != 1) {
            return false;
        }
        auto j = std::lower_bound(junctions_.begin(), junctions_.end(), line,
                                  [](Junction const& x, std::uint32_t l) { return x.line < l; });
        for (; j != junctions_.end() && j->line == line; ++j) {
            if (j->t > 0.0) {
                return false;
            }
        }
        Curve const& curve = arc.piece.curve;
        Box near = curve.controlBox();
        near.min -= Point{4.0 * tol_, 4.0 * tol_};
        near.max += Point{4.0 * tol_, 4.0 * tol_};
        auto const inside = [&near](Point const& p) {
            return !(p[0] < near.min[0] || p[0] > near.max[0] || p[1] < near.min[1] || p[1] > near.max[1]);
        };
        auto const clearNode = [&](std::uint32_t node) { return node == s || node == e || !inside(nodes_[node]); };
        for (std::uint32_t const p : partners(line)) {
            if (!clearNode(startOf(p)) || !clearNode(endOf(p))) {
                return false;
            }
            for (Along const& along : alongOf(p)) {
                if (!clearNode(crossings_[along.crossing].node)) {
                    return false;
                }
            }
            // The pair as the arrangement's sweep meets it.
            Curve const& other = curveOf(p);
            Box const box = curve.controlBox();
            Box const otherBox = other.controlBox();
            if (!box.overlaps(otherBox, tol_) || !framesOverlap(curve, other, tol_)) {
                continue;
            }
            bool const neighbour = lines_[line].previous == p || lines_[line].next == p;
            if (arcOf[p] != none) {
                ArcPiece const& o = arcs_[arcOf[p]];
                // Two pieces of one curve touch where the cut lies.
                if ((lines_[line].next == p && !arc.curveEnd && !o.curveStart) ||
                    (lines_[line].previous == p && !arc.curveStart && !o.curveEnd)) {
                    continue;
                }
                // Two curves meeting at their own ends, where the touch
                // the sweep takes them to make lies at that very point.
                if (neighbour) {
                    bool const after = lines_[line].next == p;
                    bool const own = after ? arc.curveEnd && o.curveStart : arc.curveStart && o.curveEnd;
                    std::optional<CurveHit> const touch = metBefore(box, line, otherBox, p)
                                                              ? touchOnlyAtEnd(curve, other, tol_)
                                                              : touchOnlyAtEnd(other, curve, tol_);
                    if (own && touch.has_value() && same(touch->point, after ? curve.end() : curve.start())) {
                        continue;
                    }
                    return false;
                }
            } else if (neighbour) {
                // A line and the piece meeting at the curve's own end.
                Point const shared = lines_[line].previous == p ? curve.start() : curve.end();
                bool const pinned = lines_[line].previous == p ? arc.curveStart : arc.curveEnd;
                if (pinned && curveBehind(other, curve, shared, tol_)) {
                    continue;
                }
                return false;
            }
            CurveIntersection const x = metBefore(box, line, otherBox, p)
                                            ? Arrangement::intersect(curve, other, tol_, tol_)
                                            : Arrangement::intersect(other, curve, tol_, tol_);
            if (!x.hits.empty() || x.overlap.has_value() || x.truncated) {
                return false;
            }
        }
    }
    for (ArcPiece const& arc : arcs_) {
        sources_[arc.line] = &arc.piece;
    }
    return true;
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
