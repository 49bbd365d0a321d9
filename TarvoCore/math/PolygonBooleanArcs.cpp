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
//
// A line may cross a piece where the arrangement's intersection of the
// piece's curve with it finds a single hit (meetArc): the crossing is that
// hit, at its point and parameters, so that the edges of both are those the
// arrangement makes. The piece's edges stand in the sweep as the chords
// between its nodes; where the piece turns one way only, each crossing lies
// well inside it, the line passes between the chords to the nodes on either
// side (so that it enters none of the thin regions between a chord and its
// curve, and the rays at the node come in the order the curves' tangents
// give), and nothing else comes near the piece, the chords' graph again has
// the curves' faces and windings (arcCrossingsClear).
#include "TarvoCore/math/PolygonTracer.hpp"

#include "TarvoCore/math/CheckedLinesCrossing.hpp"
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

// Whether the control polygon of a cubic turns one way only, each turn
// and the whole well away from a straight line and from a half turn: the
// curve then bends one way, and a line meets it at most twice.
bool turnsOneWay(Curve const& c) noexcept {
    if (c.degree != 3) {
        return false;
    }
    Point const d0 = c.points[1] - c.points[0];
    Point const d1 = c.points[2] - c.points[1];
    Point const d2 = c.points[3] - c.points[2];
    auto const sine = [](Point const& u, Point const& v) {
        double const lengths = std::hypot(u[0], u[1]) * std::hypot(v[0], v[1]);
        return lengths > 0.0 ? Vector::cross(u, v) / lengths : 0.0;
    };
    double const s01 = sine(d0, d1);
    double const s12 = sine(d1, d2);
    double const s02 = sine(d0, d2);
    double const least = 1e-3;
    bool const left = s01 > least && s12 > least && s02 > least;
    bool const right = s01 < -least && s12 < -least && s02 < -least;
    // Less than a half turn in all: the first and last legs point forward
    // along the chord.
    Point const chord = c.end() - c.start();
    return (left || right) && Vector::dot(d0, chord) > 0.0 && Vector::dot(d2, chord) > 0.0;
}

} // namespace

bool Tracer::neighboursApart() const {
    bool curved = false;
    for (std::vector<Contour> const& input : contours_) {
        for (Contour const& c : input) {
            curved = curved || std::any_of(c.edges.begin(), c.edges.end(),
                                           [](Edge const& e) { return e.curve.degree != 1; });
        }
    }
    if (!curved) {
        return true;
    }
    // Within `tolerances` of the line, as meet() measures an end's reach.
    auto const within = [this](Point const& p, Line const& line, double tolerances) {
        double const reach = tolerances * tol_;
        return !(outsideReach(p, line, reach) || squaredDistanceToLine(p, line) > reach * reach);
    };
    auto const lineOf = [](Curve const& curve) {
        Line line;
        line.p0 = curve.points[0];
        line.p1 = curve.points[1];
        return line;
    };
    for (std::vector<Contour> const& input : contours_) {
        for (Contour const& c : input) {
            std::size_t const n = c.edges.size();
            if (n < 3) {
                continue;
            }
            for (std::size_t k = 0; k < n; ++k) {
                Curve const& x = c.edges[k].curve;
                Curve const& y = c.edges[(k + 1) % n].curve;
                if (x.degree != 1 || y.degree != 1) {
                    continue;
                }
                Line const first = lineOf(x);
                Line const second = lineOf(y);
                // Both far ends near the other line, which meet() refuses;
                // one alone is a fold it decides.
                if (within(first.p0, second, clear) && within(second.p1, first, clear)) {
                    return false;
                }
                // A line no more than 4 tolerances across with both ends
                // within 1.5 tolerances of the line two before it, whose own
                // ends keep beyond `clear` of it: meet() takes the pair for
                // a line alongside the other, which must be longer.
                Curve const& z = c.edges[(k + 2) % n].curve;
                if (n < 5 || z.degree != 1) {
                    continue;
                }
                Line const third = lineOf(z);
                auto const alongShort = [&](Line const& inner, Line const& outer) {
                    return !(extentBetween(inner.p0, inner.p1) > 4.0 * tol_) && within(inner.p0, outer, 1.5) &&
                           within(inner.p1, outer, 1.5) && !within(outer.p0, inner, clear) &&
                           !within(outer.p1, inner, clear);
                };
                if (alongShort(third, first) || alongShort(first, third)) {
                    return false;
                }
            }
        }
    }
    return true;
}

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
    std::vector<std::uint8_t> onCurve(crossings_.size(), 0);
    for (std::uint32_t const k : arcCrossings_) {
        onCurve[k] = 1;
    }
    for (std::size_t k = 0; k < crossings_.size(); ++k) {
        Crossing const& x = crossings_[k];
        if (onCurve[k] == 0 && (arcOfLine_[x.first] != none || arcOfLine_[x.second] != none)) {
            return false;
        }
    }
    return std::none_of(nearEnds_.begin(), nearEnds_.end(), [&](std::pair<std::uint32_t, std::uint32_t> const& e) {
        return arcOfLine_[e.second] != none;
    });
}

bool Tracer::meetArcs(std::uint32_t a, std::uint32_t b) {
    near_.emplace_back(a, b);
    PairEnds const pair = pairEnds(a, b);
    std::array<EndReach, 4> const reach = reachOfEnds(pair);
    for (std::size_t k = 0; k < 4; ++k) {
        if (reach[k] == EndReach::Near || reach[k] == EndReach::Close) {
            return false;
        }
        if (reach[k] == EndReach::Within) {
            reachEnds_.push_back(pair.ends[k]);
        }
    }
    // The chords' crossing as meet() finds it: any is refused.
    double lengths = 0.0;
    Arrangement::ChordParameters at;
    Chords const chords = chordsOf(a, b, lengths, at);
    if (chords != Chords::Crossing) {
        return chords == Chords::Apart;
    }
    CurveIntersection& x = crossed_;
    Arrangement::intersectCheckedLinesApart(sources_[a]->curve, sources_[b]->curve, tol_, x, lengths, at);
    return x.hits.empty() && !x.overlap.has_value() && !x.truncated;
}

bool Tracer::meetArc(std::uint32_t a, std::uint32_t b) {
    if (arcOfLine_[a] != none && arcOfLine_[b] != none) {
        return meetArcs(a, b);
    }
    near_.emplace_back(a, b);
    bool const firstCurved = arcOfLine_[a] != none;
    std::uint32_t const arcLine = firstCurved ? a : b;
    std::uint32_t const line = firstCurved ? b : a;
    // The ends as meet() takes them: the piece's nodes near the line are
    // junctions the passes handle, as for any line's; the line's ends near
    // the chord are left to the arrangement, as is a piece's node within
    // the intersection's reach of the line.
    PairEnds const pair = pairEnds(arcLine, line);
    std::array<EndReach, 4> const reach = reachOfEnds(pair);
    for (std::size_t k = 0; k < 4; ++k) {
        if (reach[k] == EndReach::Near || reach[k] == EndReach::Close) {
            if (k >= 2 || reach[k] == EndReach::Close) {
                return false;
            }
            nearEnds_.push_back(pair.ends[k]);
        } else if (reach[k] == EndReach::Within) {
            reachEnds_.push_back(pair.ends[k]);
        }
    }
    // The pair as the arrangement's sweep meets it.
    Curve const& curve = arcs_[arcOfLine_[arcLine]].piece.curve;
    Curve const& other = sources_[line]->curve;
    Box const box = curve.controlBox();
    Box const otherBox = other.controlBox();
    if (!box.overlaps(otherBox, tol_) || !framesOverlap(curve, other, tol_)) {
        return true;
    }
    bool const curveFirst = metBefore(box, arcLine, otherBox, line);
    CurveIntersection const x = curveFirst ? Arrangement::intersect(curve, other, tol_, tol_)
                                           : Arrangement::intersect(other, curve, tol_, tol_);
    if (x.overlap.has_value() || x.truncated || x.hits.size() > 1) {
        return false;
    }
    if (x.hits.empty()) {
        return true;
    }
    CurveHit const& hit = x.hits.front();
    double const tCurve = curveFirst ? hit.a : hit.b;
    double const tLine = curveFirst ? hit.b : hit.a;
    if (!(tCurve > parameterEpsilon && tCurve < parameterUpper && tLine > parameterEpsilon &&
          tLine < parameterUpper) ||
        !std::isfinite(hit.point[0]) || !std::isfinite(hit.point[1])) {
        return false;
    }
    Crossing k;
    k.first = a;
    k.second = b;
    k.a = firstCurved ? tCurve : tLine;
    k.b = firstCurved ? tLine : tCurve;
    // A cluster of one point, at the mean of its points.
    k.point = (Point{0.0, 0.0} + hit.point) / 1.0;
    arcCrossings_.push_back(static_cast<std::uint32_t>(crossings_.size()));
    crossings_.push_back(k);
    return true;
}

bool Tracer::arcCrossingsClear(std::uint32_t arcIndex) const {
    ArcPiece const& arc = arcs_[arcIndex];
    std::span<Along const> const along = alongOf(arc.line);
    if (along.empty()) {
        return true;
    }
    Curve const& curve = arc.piece.curve;
    if (!turnsOneWay(curve)) {
        return false;
    }
    // The nodes along the piece: its ends and its crossings, in order.
    double const apart = sweepReach * tol_;
    Point previous = nodes_[startNode(arc.line)];
    for (std::size_t i = 0; i < along.size(); ++i) {
        Crossing const& k = crossings_[along[i].crossing];
        if (!std::binary_search(arcCrossings_.begin(), arcCrossings_.end(), along[i].crossing) ||
            nodeOf_[k.node] != k.node || special_[k.node] != 0) {
            return false;
        }
        Point const& node = nodes_[k.node];
        Point const& next = i + 1 < along.size() ? nodes_[crossings_[along[i + 1].crossing].node]
                                                 : nodes_[endNode(arc.line)];
        Point const back = previous - node;
        Point const ahead = next - node;
        if (!(std::hypot(back[0], back[1]) > apart) || !(std::hypot(ahead[0], ahead[1]) > apart)) {
            return false;
        }
        // The line passes clearly between the chords to the nodes on either
        // side, and clearly across the curve.
        std::uint32_t const crossed = k.first == arc.line ? k.second : k.first;
        Point const d = lines_[crossed].p1 - lines_[crossed].p0;
        double const length = std::hypot(d[0], d[1]);
        double const sBack = Vector::cross(d, back) / (length * std::hypot(back[0], back[1]));
        double const sAhead = Vector::cross(d, ahead) / (length * std::hypot(ahead[0], ahead[1]));
        Point const tangent = curve.tangent(along[i].t);
        double const sTangent = Vector::cross(d, tangent) / length;
        if (!(std::fabs(sBack) > touchSine && std::fabs(sAhead) > touchSine && std::fabs(sTangent) > touchSine) ||
            !((sBack > 0.0) != (sAhead > 0.0)) || !((sAhead > 0.0) == (sTangent > 0.0))) {
            return false;
        }
        previous = node;
    }
    return true;
}

bool Tracer::arcsApart() {
    if (arcs_.empty()) {
        return true;
    }
    std::vector<std::uint32_t> const& arcOf = arcOfLine_;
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
    for (std::uint32_t index = 0; index < arcs_.size(); ++index) {
        ArcPiece const& arc = arcs_[index];
        std::uint32_t const line = arc.line;
        std::uint32_t const s = startNode(line);
        std::uint32_t const e = endNode(line);
        std::span<Along const> const along = alongOf(line);
        if (startOf(line) != s || endOf(line) != e || special_[s] != 0 || special_[e] != 0 ||
            !(bend_[line] == 0.0) || edgeStart_[line + 1] - edgeStart_[line] != along.size() + 1 ||
            !arcCrossingsClear(index)) {
            return false;
        }
        // The lines crossing it, and their nodes on it.
        auto const crossedBy = [&](std::uint32_t p) {
            return std::any_of(along.begin(), along.end(), [&](Along const& x) {
                Crossing const& k = crossings_[x.crossing];
                return k.first == p || k.second == p;
            });
        };
        auto const crossingNode = [&](std::uint32_t node) {
            return std::any_of(along.begin(), along.end(),
                               [&](Along const& x) { return crossings_[x.crossing].node == node; });
        };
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
        auto const clearNode = [&](std::uint32_t node) {
            return node == s || node == e || !inside(nodes_[node]) || crossingNode(node);
        };
        for (std::uint32_t const p : partners(line)) {
            if (!clearNode(startOf(p)) || !clearNode(endOf(p))) {
                return false;
            }
            bool const neighbour = lines_[line].previous == p || lines_[line].next == p;
            if (!along.empty() && neighbour) {
                // A neighbour keeps out of the region between the curve and
                // the chord to the crossing next to their shared node.
                bool const atStart = lines_[line].previous == p;
                Point const& shared = atStart ? curve.start() : curve.end();
                Point const& node = atStart ? nodes_[s] : nodes_[e];
                Point const& far = atStart ? nodes_[startOf(p)] : nodes_[endOf(p)];
                Point const inner = nodes_[crossings_[(atStart ? along.front() : along.back()).crossing].node] - node;
                Point const tangent = atStart ? curve.startTangent() : Point{0.0, 0.0} - curve.tangent(1.0);
                Point const w = far - node;
                double const turn = Vector::cross(tangent, inner);
                double const toLine = Vector::cross(tangent, w);
                double const fromLine = Vector::cross(w, inner);
                if (!same(shared, node) || !(std::fabs(turn) > 0.0) ||
                    ((toLine > 0.0) == (turn > 0.0) && (fromLine > 0.0) == (turn > 0.0)) || toLine == 0.0 ||
                    fromLine == 0.0) {
                    return false;
                }
            } else if (!along.empty() && arcOf[p] != none) {
                // Only lines cross a piece with crossings.
                return false;
            }
            for (Along const& x : alongOf(p)) {
                if (!clearNode(crossings_[x.crossing].node)) {
                    return false;
                }
            }
            if (crossedBy(p) || (arcOf[p] == none && !neighbour)) {
                // Met through meetArc, as the arrangement meets the pair.
                continue;
            }
            // The pair as the arrangement's sweep meets it.
            Curve const& other = curveOf(p);
            Box const box = curve.controlBox();
            Box const otherBox = other.controlBox();
            if (!box.overlaps(otherBox, tol_) || !framesOverlap(curve, other, tol_)) {
                continue;
            }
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
