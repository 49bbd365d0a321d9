// The polygon path's tests of a node that comes near an edge it does not
// lie on: as the arrangement's edge pass makes it, and whether the clusters
// moved the line's pieces near it at all.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// The edge pass splits an edge at every vertex off its segment within 2
// tolerances of it (by the edge's own nearest point): a node it finds
// farther than that by more than the distance's rounding stays off the
// edge, as it does here. Nothing else changes where:
//  - the node joined nothing and was split at nowhere, and neither its two
//    lines nor the edge's moved anything by 4 tolerances (the arrangement
//    intersects no edge of theirs again);
//  - the edge's ends lie within half a tolerance of its line (its pieces
//    moved along the line, if at all), and the node farther than one from
//    it: every place between the piece and the edge lies within half a
//    tolerance of the line, so the node keeps its side of the edge, and a
//    line through the node meets that strip only where it crosses the
//    edge's line (at a node of both) or ends in it (at a node the edge
//    pass tests in turn).
bool Tracer::edgePassLeaves(std::uint32_t edge, std::uint32_t node) const {
    std::size_t const n = lines_.size();
    GraphEdge const& e = edges_[edge];
    if (special_[node] != 0 || (node >= n && crossings_[node - n].node != node)) {
        return false;
    }
    double const still = 4.0 * tol_ * (1.0 - 1e-6);
    std::uint32_t const first = node < n ? node : crossings_[node - n].first;
    std::uint32_t const second = node < n ? lines_[node].previous : crossings_[node - n].second;
    if (!(bend_[e.line] < still) || !(bend_[first] < still) || !(bend_[second] < still)) {
        return false;
    }
    Line const& l = lines_[e.line];
    Point const d = l.p1 - l.p0;
    double const length = std::hypot(d[0], d[1]);
    auto const offLine = [&](Point const& p) { return std::fabs(Vector::cross(d, p - l.p0)) / length; };
    if (!(offLine(nodes_[e.from]) <= 0.5 * tol_) || !(offLine(nodes_[e.to]) <= 0.5 * tol_) ||
        !(offLine(nodes_[node]) > tol_)) {
        return false;
    }
    auto const [t, distance] = edgeOf(2 * edge).curve.nearest(nodes_[node]);
    return distance > 2.0 * tol_ * (1.0 + 1e-6) && std::isfinite(t);
}

// The pieces of a line run between its nodes in order along it: its start
// vertex, its crossings, its end vertex, each first where the sweep found
// it, then where its cluster lies. A piece whose ends moved by at most m
// keeps within m of where it was (every point of it is the same blend of
// its ends as before), and the pieces that junctions cut from it later (at
// vertices and crossings within 2 tolerances of it, which do not move)
// within m + 2. Where every moved piece lies farther than m + 4 tolerances
// from p, and half a tolerance more for the distances' rounding, none of
// them passed p, and every edge cut from them stays farther than the edge
// pass's reach (2 tolerances) from it: near p the line is the one the
// sweep found, and p meets it as it meets a line no cluster bent. A piece
// of no length or any doubt (a NaN) counts as near.
bool Tracer::piecesUnmovedNear(Point const& p, std::uint32_t line) const noexcept {
    Line const& l = lines_[line];
    double const margin = 4.5 * tol_;
    auto const clearOf = [&](Point const& a, Point const& aNow, Point const& b, Point const& bNow) {
        if (a == aNow && b == bNow) {
            return true;
        }
        double const move = std::max(std::hypot(aNow[0] - a[0], aNow[1] - a[1]), std::hypot(bNow[0] - b[0], bNow[1] - b[1]));
        double const reach = move + margin;
        Line const piece{a, b, 0, 0, 0};
        if (outsideReach(p, piece, reach)) {
            return true;
        }
        return squaredDistanceToLine(p, piece) > reach * reach;
    };
    Point from = l.p0;
    Point fromNow = nodes_[startOf(line)];
    for (Along const& along : alongOf(line)) {
        Crossing const& k = crossings_[along.crossing];
        Point const& to = k.point;
        Point const& toNow = nodes_[k.node];
        if (!clearOf(from, fromNow, to, toNow)) {
            return false;
        }
        from = to;
        fromNow = toNow;
    }
    return clearOf(from, fromNow, l.p1, nodes_[endOf(line)]);
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
