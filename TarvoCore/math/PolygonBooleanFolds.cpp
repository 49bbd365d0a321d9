// The polygon path's folds: neighbours in a contour where the second line
// turns back along the first (or the first comes in along the second), so
// that the far end X of one, the folding line, comes within `clear` of the
// other. What the arrangement makes of such a pair:
//  - with X farther than the tolerance from the other line, the sweep
//    passes the pair over (both lines share their vertex V exactly and
//    each far end lies beyond the tolerance of the other line); where X
//    lies within 2 tolerances of the other line's edge, the graph's pass
//    splits that line at X, as at any junction;
//  - with X within the tolerance, the intersection takes the pair for an
//    overlap from V to X: it splits the other line where X projects onto
//    it and adds two points, at V and at X, which merge with those
//    vertices.
// Either way the folding line and the other line's piece between X and V
// become two edges on the same ends, which the arrangement merges into one
// of both owners; running opposite ways in one contour, they cancel, so
// that the same face lies on both sides of the merged edge and it is never
// part of a boundary. V, which nothing else reaches, is left with that edge
// alone. The polygon path takes the split as a junction (or as a fold's
// overlap, checked with the others), and drops both edges of the pair once
// the windings are known: the boundary through X is the same, and the
// chains, which follow selected edges alone, come out the same. A line of
// the contour may also run back along the other line with both ends near
// it (see alongside): split there, it cancels in the same way. A folding
// line no more than 4 tolerances across is a short line instead, whose ends
// the first pass joins (with the overlap's points, where X lies within the
// tolerance, see collapsedClear).
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

bool Tracer::neighboursMeet(std::uint32_t a, std::uint32_t b, bool after) {
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    bool const nearA = !beyond(after ? la.p0 : la.p1, b, clear);
    bool const nearB = !beyond(after ? lb.p1 : lb.p0, a, clear);
    if (nearA == nearB) {
        return !nearA;
    }
    return foldBack(a, b, after, nearA);
}

// A fold of `a` (where aFolds) or of `b` back along the other, the other
// line's far end beyond `clear` of it. X lies clearly beyond the tolerance
// from the other line, where the junction decides the split (and a folding
// line no more than 4 across is a plain short line), or clearly within it,
// where the intersection's overlap must be the plain one from V to X.
bool Tracer::foldBack(std::uint32_t a, std::uint32_t b, bool after, bool aFolds) {
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    std::uint32_t const folding = aFolds ? a : b;
    std::uint32_t const other = aFolds ? b : a;
    // The folding line's far end and the shared vertex.
    std::uint32_t const x = aFolds ? (after ? startNode(a) : endNode(a)) : (after ? endNode(b) : startNode(b));
    std::uint32_t const v = after ? endNode(a) : startNode(a);
    Point const& px = aFolds ? (after ? la.p0 : la.p1) : (after ? lb.p1 : lb.p0);
    Point const& pv = after ? la.p1 : la.p0;
    // A folding line no more than 4 across is a short line, which the
    // first pass collapses, joining X with V (see shortLinesAlone).
    bool const collapses = !(extentBetween(pv, px) > 4.0 * tol_);
    double const d = std::sqrt(squaredDistanceToLine(px, lines_[other]));
    if (collapses && d > touchMargin * tol_) {
        return true;
    }
    Overlap o;
    o.a = other;
    o.b = folding;
    o.vertexOnA = x;
    o.vertexOnB = v;
    o.tOnB = aFolds ? (after ? 1.0 : 0.0) : (after ? 0.0 : 1.0);
    if (!collapses && d > touchMargin * tol_) {
        o.fold = Fold::apart;
        nearEnds_.emplace_back(x, other);
        overlaps_.push_back(o);
        return true;
    }
    if (!(d < tol_ * (1.0 - 1e-6))) {
        return false;
    }
    CurveIntersection const hit = Arrangement::intersect(sources_[a]->curve, sources_[b]->curve, tol_, tol_);
    if (hit.truncated || !hit.overlap.has_value() || hit.hits.size() != 2) {
        return false;
    }
    // The parameters of V on a and b, and of X on the folding line.
    double const vOnA = after ? 1.0 : 0.0;
    double const vOnB = after ? 0.0 : 1.0;
    double const xOnFolding = aFolds ? 1.0 - vOnA : 1.0 - vOnB;
    Arrangement::Detail::Reach const reach(tol_);
    o.fold = collapses ? Fold::collapsed : Fold::overlap;
    int found = 0;
    for (CurveHit const& h : hit.hits) {
        if (!std::isfinite(h.point[0]) || !std::isfinite(h.point[1])) {
            return false;
        }
        double const onFolding = aFolds ? h.a : h.b;
        double const onOther = aFolds ? h.b : h.a;
        if (h.a == vOnA && h.b == vOnB) {
            if (!reach.within(pv, h.point)) {
                return false;
            }
            o.pointOnB = h.point;
            found |= 1;
        } else if (onFolding == xOnFolding && onOther > parameterEpsilon && onOther < parameterUpper) {
            if (!reach.within(px, h.point)) {
                return false;
            }
            o.tOnA = onOther;
            o.pointOnA = h.point;
            found |= 2;
        } else {
            return false;
        }
    }
    if (found != 3) {
        return false;
    }
    // Collapsed, the overlap's points join V and X as the short line's
    // ends do, each only with the end it lies at, and the split of the
    // other line at X goes with its piece to V.
    if (collapses) {
        double const doubt = tol_ * (1.0 + 1e-6);
        auto const apart = [doubt](Point const& p, Point const& q) {
            return std::hypot(p[0] - q[0], p[1] - q[1]) > doubt;
        };
        if (!apart(pv, px) || !apart(o.pointOnA, pv) || !apart(o.pointOnB, px)) {
            return false;
        }
        overlaps_.push_back(o);
        return true;
    }
    nearEnds_.emplace_back(x, other);
    overlaps_.push_back(o);
    return true;
}

// The arrangement splits the line at the overlap's parameter in its sweep,
// so that its graph pass finds X on that line already, and finds every other
// junction on the line's pieces: that is taken only where there is none.
bool Tracer::foldsSplit() {
    bool changed = false;
    for (Overlap const& o : overlaps_) {
        if (o.fold != Fold::overlap) {
            continue;
        }
        Junction* at = nullptr;
        for (Junction& j : junctions_) {
            if (j.line != o.a || !(j.t > 0.0)) {
                continue;
            }
            if (j.node != o.vertexOnA || at != nullptr) {
                return false;
            }
            at = &j;
        }
        if (at == nullptr || nodeOf_[o.vertexOnA] != o.vertexOnA) {
            return false;
        }
        if (at->t != o.tOnA) {
            at->t = o.tOnA;
            changed = true;
        }
    }
    return !changed || makeEdges();
}

// A line running back along another of its contour, both ends between
// touchMargin and `clear` of it, the other's ends beyond `clear` of it: the intersection finds no overlap
// (no end lies within the tolerance) and, here, no hit either, as the
// arrangement's does. Where both ends lie
// within 2 tolerances of the other line's edge, the graph's pass splits it
// at both, and the line and the piece between are two edges on the same
// ends, running opposite ways: they cancel as a fold's do. It must span
// more than 4 tolerances, so that its ends never join.
bool Tracer::alongside(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& near) {
    bool const aInside = near[0] && near[1];
    std::uint32_t const inner = aInside ? a : b;
    std::uint32_t const outer = aInside ? b : a;
    Line const& li = lines_[inner];
    Line const& lo = lines_[outer];
    if (li.input != lo.input || !beyond(lo.p0, inner, clear) || !beyond(lo.p1, inner, clear) ||
        !beyond(li.p0, outer, touchMargin) || !beyond(li.p1, outer, touchMargin) ||
        !(extentBetween(li.p0, li.p1) > 4.0 * tol_) || !(Vector::dot(li.p1 - li.p0, lo.p1 - lo.p0) < 0.0)) {
        return false;
    }
    CurveIntersection const x = Arrangement::intersect(sources_[a]->curve, sources_[b]->curve, tol_, tol_);
    if (x.truncated || x.overlap.has_value() || !x.hits.empty()) {
        return false;
    }
    Overlap o;
    o.a = outer;
    o.b = inner;
    o.vertexOnA = startNode(inner);
    o.vertexOnB = endNode(inner);
    o.fold = Fold::alongside;
    overlaps_.push_back(o);
    return true;
}

// The vertices of folds and of lines alongside join nothing, and a fold's V
// is split at nothing (so that only its two edges reach it and the
// contour's walk carries its numbers across it unchanged). Where the other
// line is split at X (at both ends of a line alongside), the coincident
// pair of the two lines must be the folding line's one edge and the other's
// piece between the same vertices, the other way.
bool Tracer::foldsApart(std::vector<std::pair<std::uint32_t, std::uint32_t>>& folds) {
    std::size_t expected = 0;
    // The vertices of every node, counted once where a fold collapsed.
    std::vector<std::uint32_t> members;
    for (Overlap const& o : overlaps_) {
        if (o.fold == Fold::none) {
            continue;
        }
        if (o.fold == Fold::collapsed) {
            if (members.empty()) {
                members.assign(nodes_.size(), 0);
                for (std::uint32_t v = 0; v < lines_.size(); ++v) {
                    ++members[nodeOf_[v]];
                }
            }
            if (!collapsedClear(o, members)) {
                return false;
            }
            continue;
        }
        if (nodeOf_[o.vertexOnA] != o.vertexOnA || nodeOf_[o.vertexOnB] != o.vertexOnB) {
            return false;
        }
        if (o.fold == Fold::alongside) {
            if (!splitAt(o.a, o.vertexOnA) || !splitAt(o.a, o.vertexOnB)) {
                return false;
            }
            ++expected;
            continue;
        }
        if (special_[o.vertexOnB] != 0) {
            return false;
        }
        expected += splitAt(o.a, o.vertexOnA) ? 1 : 0;
    }
    std::size_t kept = 0;
    for (auto const& pair : coincident_) {
        GraphEdge const& e1 = edges_[pair.first];
        GraphEdge const& e2 = edges_[pair.second];
        auto const fold = std::find_if(overlaps_.begin(), overlaps_.end(), [&](Overlap const& o) {
            return o.fold != Fold::none && o.fold != Fold::collapsed &&
                   ((o.a == e1.line && o.b == e2.line) || (o.a == e2.line && o.b == e1.line));
        });
        if (fold == overlaps_.end()) {
            coincident_[kept++] = pair;
            continue;
        }
        GraphEdge const& folding = e1.line == fold->b ? e1 : e2;
        GraphEdge const& piece = e1.line == fold->b ? e2 : e1;
        bool shaped = folding.t0 == 0.0 && folding.t1 == 1.0;
        if (fold->fold == Fold::alongside) {
            shaped = shaped && folding.from == fold->vertexOnA && folding.to == fold->vertexOnB &&
                     piece.from == fold->vertexOnB && piece.to == fold->vertexOnA;
        } else {
            std::uint32_t const x = fold->vertexOnA;
            std::uint32_t const v = fold->vertexOnB;
            bool const foldsAfter = startNode(folding.line) == v;
            shaped = shaped && splitAt(piece.line, x) &&
                     (foldsAfter ? folding.from == v && folding.to == x && piece.from == x && piece.to == v &&
                                       piece.t1 == 1.0
                                 : folding.from == x && folding.to == v && piece.from == v && piece.to == x &&
                                       piece.t0 == 0.0);
        }
        if (!shaped) {
            return false;
        }
        folds.push_back(pair);
    }
    coincident_.resize(kept);
    return folds.size() == expected;
}

// A collapsed fold's ends joined one node with no other vertex (`members`:
// the vertices of every node), and no node of the other line, but V, lies
// within 4 tolerances of X (in x and in y), so that the split there makes no
// short edge but the one to V.
bool Tracer::collapsedClear(Overlap const& o, std::span<std::uint32_t const> members) const {
    std::uint32_t const cluster = nodeOf_[o.vertexOnB];
    if (nodeOf_[o.vertexOnA] != cluster || members[cluster] != 2) {
        return false;
    }
    double const reach = 4.0 * tol_ * (1.0 + 1e-6);
    Line const& other = lines_[o.a];
    Point const& x = lines_[o.vertexOnA].p0;
    Point const& far = startNode(o.a) == o.vertexOnB ? other.p1 : other.p0;
    if (!(extentBetween(far, x) > reach) || !(extentBetween(o.pointOnA, far) > reach)) {
        return false;
    }
    for (Along const& along : alongOf(o.a)) {
        Crossing const& k = crossings_[along.crossing];
        if (!(extentBetween(k.point, o.pointOnA) > reach) || !(extentBetween(k.point, x) > reach)) {
            return false;
        }
    }
    return true;
}

void Tracer::dropFolds(std::span<std::pair<std::uint32_t, std::uint32_t> const> folds) {
    if (folds.empty()) {
        return;
    }
    std::vector<std::uint32_t> renumbered(edges_.size(), 0);
    for (auto const& [first, second] : folds) {
        renumbered[first] = none;
        renumbered[second] = none;
    }
    std::uint32_t out = 0;
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        if (renumbered[e] == none) {
            continue;
        }
        renumbered[e] = out;
        edges_[out] = edges_[e];
        selected_[out] = selected_[e];
        ++out;
    }
    edges_.resize(out);
    selected_.resize(out);
    for (auto& [first, second] : coincident_) {
        first = renumbered[first];
        second = renumbered[second];
    }
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
