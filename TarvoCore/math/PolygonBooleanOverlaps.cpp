// The polygon path's lines that meet side by side or end to end: vertex
// touches, lines side by side (the intersection's overlaps among them) and
// tiny overlaps, which join the vertices at their ends.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// Two lines that each bring one end within 1.5 tolerances of the other
// (two polygons touching at a vertex each, their lines crossing there)
// overlap nowhere in the arrangement's intersection: it takes an overlap
// only where two ends lie within the tolerance of the other curve, and at
// most one does here (by a margin far above the distances' rounding). The
// lines must cross clearly; what the crossing and the two vertices then
// join is checked with every other cluster.
bool Tracer::touchAtEnds(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& close) const {
    if (!((close[0] != close[1]) && (close[2] != close[3]))) {
        return false;
    }
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    std::array<Point const*, 4> const at{&la.p0, &la.p1, &lb.p0, &lb.p1};
    std::array<std::uint32_t, 4> const other{b, b, a, a};
    int within = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        within += beyond(*at[k], other[k], touchMargin) ? 0 : 1;
    }
    if (within > 1) {
        return false;
    }
    Point const dA = la.p1 - la.p0;
    Point const dB = lb.p1 - lb.p0;
    return std::fabs(Vector::cross(dA, dB)) > touchSine * std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
}

// Two lines nearly parallel, each bringing one end within 1.5 tolerances
// of the other (two polygons sharing the direction of an edge, side by
// side): each end splits the other line, and the pieces between become one
// edge of both. Where the intersection takes them for an overlap, the
// arrangement splits each line where the other's end projects onto it and
// joins those points (unpinned) with the ends they lie within the
// tolerance of, which only the ends may be near; otherwise they must not
// meet at all, and the graph's pass splits them as it does any junction.
bool Tracer::sideBySide(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& close) {
    if (!((close[0] != close[1]) && (close[2] != close[3]))) {
        return false;
    }
    CurveIntersection const x = Arrangement::intersect(sources_[a]->curve, sources_[b]->curve, tol_, tol_);
    if (x.truncated) {
        return false;
    }
    if (!x.overlap.has_value()) {
        return x.hits.empty();
    }
    if (x.hits.size() != 2) {
        return false;
    }
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    // The sweep's frame test passes every end within the tolerance of the
    // other line but those at the very reach, whose rounding may go either way.
    std::array<Point const*, 4> const at{&la.p0, &la.p1, &lb.p0, &lb.p1};
    std::array<std::uint32_t, 4> const other{b, b, a, a};
    for (std::size_t k = 0; k < 4; ++k) {
        double const d = std::sqrt(squaredDistanceToLine(*at[k], lines_[other[k]]));
        if (std::fabs(d - tol_) <= 1e-6 * tol_) {
            return false;
        }
    }
    Arrangement::Detail::Reach const reach(tol_);
    Overlap o;
    o.a = a;
    o.b = b;
    int ends = 0;
    for (CurveHit const& hit : x.hits) {
        bool const endOfA = hit.a == 0.0 || hit.a == 1.0;
        bool const endOfB = hit.b == 0.0 || hit.b == 1.0;
        if (endOfA == endOfB || !std::isfinite(hit.point[0]) || !std::isfinite(hit.point[1])) {
            return false;
        }
        // One end of each line: the other's parameter lies inside it.
        double const inside = endOfA ? hit.b : hit.a;
        if (!(inside > parameterEpsilon && inside < parameterUpper)) {
            return false;
        }
        Point const& end = endOfA ? (hit.a == 0.0 ? la.p0 : la.p1) : (hit.b == 0.0 ? lb.p0 : lb.p1);
        if (!reach.within(end, hit.point)) {
            return false;
        }
        if (endOfA) {
            o.vertexOnB = hit.a == 0.0 ? startNode(a) : endNode(a);
            o.tOnB = hit.b;
            o.pointOnB = hit.point;
            ends |= 1;
        } else {
            o.vertexOnA = hit.b == 0.0 ? startNode(b) : endNode(b);
            o.tOnA = hit.a;
            o.pointOnA = hit.point;
            ends |= 2;
        }
    }
    if (ends != 3) {
        return false;
    }
    // Where the two end vertices lie no more than 4 tolerances apart (in x
    // and in y), the overlap is tiny: each of its points merges with the end
    // it lies at, and the first pass joins the two, collapsing the edge
    // between. That is taken only where the two ends lie farther apart than
    // the tolerance and each point farther than it from the other end, so
    // that no point merges with both.
    Point const& endOfA = o.vertexOnB == startNode(a) ? la.p0 : la.p1;
    Point const& endOfB = o.vertexOnA == startNode(b) ? lb.p0 : lb.p1;
    if (!(extentBetween(endOfA, endOfB) > 4.0 * tol_)) {
        double const doubt = tol_ * (1.0 + 1e-6);
        auto const apart = [doubt](Point const& p, Point const& q) { return std::hypot(p[0] - q[0], p[1] - q[1]) > doubt; };
        auto const contourOf = [this](std::uint32_t line) {
            return std::upper_bound(contourStart_.begin(), contourStart_.end(), line) - contourStart_.begin();
        };
        if (!apart(endOfA, endOfB) || !apart(o.pointOnA, endOfA) || !apart(o.pointOnB, endOfB) ||
            contourOf(a) == contourOf(b)) {
            return false;
        }
        o.tiny = true;
    }
    overlaps_.push_back(o);
    return true;
}

// The points an overlap adds join only the ends they lie at: every other
// node of the lines near the two keeps farther than 3 tolerances from them
// (farther than the tolerance from those of a tiny overlap, which split
// their lines in the first pass as nodes there do).
bool Tracer::overlapsClear() const {
    for (Overlap const& o : overlaps_) {
        if (o.fold == Fold::apart || o.fold == Fold::alongside) {
            continue;
        }
        // A tiny overlap's points split their lines in the first pass as
        // other nodes do; they only must not merge with any.
        bool const joining = o.tiny || o.fold == Fold::collapsed;
        double const reach = joining ? tol_ * (1.0 + 1e-6) : 3.0 * tol_;
        for (auto const& [point, vertex] :
             {std::pair{o.pointOnA, o.vertexOnA}, std::pair{o.pointOnB, o.vertexOnB}}) {
            auto const apart = [&](std::uint32_t node) {
                if (node == vertex || (joining && (node == o.vertexOnA || node == o.vertexOnB))) {
                    return true;
                }
                Point const d = nodes_[node] - point;
                return std::hypot(d[0], d[1]) > reach;
            };
            for (std::uint32_t const own : {o.a, o.b}) {
                for (std::uint32_t const p : partners(own)) {
                    if (!apart(startNode(p)) || !apart(endNode(p))) {
                        return false;
                    }
                    for (Along const& along : alongOf(p)) {
                        if (!apart(crossings_[along.crossing].node)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// Every overlap split both lines as a junction of the other's end, at the
// parameter the intersection gave (so that the pieces keep its ranges).
// Folds are split apart (see foldsSplit).
bool Tracer::overlapsSplit() const {
    auto const split = [this](std::uint32_t line, std::uint32_t node, double t) {
        auto const j = std::lower_bound(junctions_.begin(), junctions_.end(), Junction{line, node, 0.0},
                                        [](Junction const& x, Junction const& y) {
                                            return x.line < y.line || (x.line == y.line && x.node < y.node);
                                        });
        return j != junctions_.end() && j->line == line && j->node == node && j->t == t && nodeOf_[node] == node;
    };
    for (Overlap const& o : overlaps_) {
        if (o.fold != Fold::none) {
            continue;
        }
        if (!o.tiny && (!split(o.a, o.vertexOnA, o.tOnA) || !split(o.b, o.vertexOnB, o.tOnB))) {
            return false;
        }
    }
    return true;
}

// The two ends of every tiny overlap joined one node, and no other vertex did.
bool Tracer::tinyOverlapsJoined() const {
    if (std::none_of(overlaps_.begin(), overlaps_.end(), [](Overlap const& o) { return o.tiny; })) {
        return true;
    }
    std::vector<std::uint32_t> members(nodes_.size(), 0);
    for (std::uint32_t v = 0; v < lines_.size(); ++v) {
        ++members[nodeOf_[v]];
    }
    for (Overlap const& o : overlaps_) {
        if (o.tiny && (nodeOf_[o.vertexOnA] != nodeOf_[o.vertexOnB] || members[nodeOf_[o.vertexOnA]] != 2)) {
            return false;
        }
    }
    return true;
}

// Where a tiny overlap joined two contours' vertices, each contour comes in
// along one line and leaves along the next, and the two cross there or
// touch: the walk along each changes the other's number there as a
// crossing of the other's boundary would, from its right to its left by
// -1, the other way by +1. The rays lie clearly apart (as nodesCrossAsAssumed
// checks them again, with these changes).
bool Tracer::touchesOfTinyOverlaps() {
    touches_.clear();
    for (Overlap const& o : overlaps_) {
        if (!o.tiny) {
            continue;
        }
        std::uint32_t const node = nodeOf_[o.vertexOnA];
        struct Rays {
            double in = 0.0;
            double out = 0.0;
        };
        auto const raysAt = [&](std::uint32_t vertex, Rays& r) {
            std::uint32_t const before = lines_[vertex].previous;
            if (edgeStart_[before] == edgeStart_[before + 1] || edgeStart_[vertex] == edgeStart_[vertex + 1]) {
                return false;
            }
            GraphEdge const& in = edges_[edgeStart_[before + 1] - 1];
            GraphEdge const& out = edges_[edgeStart_[vertex]];
            if (in.to != node || out.from != node || in.t1 != 1.0 || out.t0 != 0.0) {
                return false;
            }
            Point const di = nodes_[in.from] - nodes_[node];
            Point const d = nodes_[out.to] - nodes_[node];
            r.in = std::atan2(di[1], di[0]);
            r.out = std::atan2(d[1], d[0]);
            return true;
        };
        // o.vertexOnB is a's vertex, o.vertexOnA b's.
        Rays ra;
        Rays rb;
        if (!raysAt(o.vertexOnB, ra) || !raysAt(o.vertexOnA, rb)) {
            return false;
        }
        std::array<double, 4> angles{ra.in, ra.out, rb.in, rb.out};
        std::sort(angles.begin(), angles.end());
        for (std::size_t i = 0; i < 4; ++i) {
            double const gap = i == 3 ? angles[0] + 2.0 * std::numbers::pi - angles[3] : angles[i + 1] - angles[i];
            if (!(gap > smallestGap)) {
                return false;
            }
        }
        auto const turn = [](double from, double to) {
            double const d = to - from;
            return d < 0.0 ? d + 2.0 * std::numbers::pi : d;
        };
        // On the left of a contour: from its ray out counter-clockwise to its ray in.
        auto const left = [&turn](Rays const& r, double angle) { return turn(r.out, angle) < turn(r.out, r.in); };
        // What the walk along the contour at `vertex` must change there, less
        // what its crossings at the node (with the other contour's lines) change.
        bool fine = true;
        auto const change = [&](std::uint32_t vertex, Rays const& walked, std::uint32_t otherVertex, Rays const& other) {
            bool const outLeft = left(walked, other.out);
            std::int32_t needed = outLeft == left(walked, other.in) ? 0 : (outLeft ? -1 : 1);
            for (std::uint32_t const line : {lines_[vertex].previous, vertex}) {
                Point const d = lines_[line].p1 - lines_[line].p0;
                for (Along const& along : alongOf(line)) {
                    Crossing const& k = crossings_[along.crossing];
                    if (k.node != node) {
                        continue;
                    }
                    std::uint32_t const o2 = k.first == line ? k.second : k.first;
                    if (o2 != otherVertex && o2 != lines_[otherVertex].previous) {
                        fine = false;
                    }
                    Line const& ol = lines_[o2];
                    needed -= Vector::cross(ol.p1 - ol.p0, d) > 0.0 ? 1 : -1;
                }
            }
            return needed;
        };
        std::int32_t const alongA = change(o.vertexOnB, ra, o.vertexOnA, rb);
        std::int32_t const alongB = change(o.vertexOnA, rb, o.vertexOnB, ra);
        if (!fine) {
            return false;
        }
        touches_.push_back(Touch{o.vertexOnB, o.vertexOnA, lines_[o.b].input, alongA});
        touches_.push_back(Touch{o.vertexOnA, o.vertexOnB, lines_[o.a].input, alongB});
    }
    std::sort(touches_.begin(), touches_.end(), [](Touch const& x, Touch const& y) { return x.vertex < y.vertex; });
    for (std::size_t i = 0; i + 1 < touches_.size(); ++i) {
        if (touches_[i].vertex == touches_[i + 1].vertex) {
            return false;
        }
    }
    return true;
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
