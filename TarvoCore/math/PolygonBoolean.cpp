// Sections: the lines; the sweep and its checks; winding numbers. Lines
// that meet side by side are in PolygonBooleanOverlaps.cpp, nodes, edges and
// the chains in PolygonBooleanEdges.cpp, the grids of lines and of nodes the
// checks read in PolygonBooleanGrids.cpp.
//
// What the arrangement does with such polygons, and what this file does in
// its place. Every line is one segment; the sweep meets the lines whose
// boxes come near in the order of their boxes' left sides and intersects
// each pair (the line met first as the first curve) with the same
// intersection. Every crossing is a point of its own and every polygon
// vertex the cluster of the two line ends there, placed where the line
// before it ends. Points within the tolerance merge, and the passes then
// join the ends of edges spanning at most 4 tolerances, until none does:
// crossings join the vertex at an end of their line, or each other (three
// lines nearly through one point, a line cutting a corner), and the lines
// bend through the cluster, which lies at its vertex or at the mean of its
// crossings summed in the order the arrangement found them. A vertex within
// 2 tolerances of an edge of another line, inside it, splits that line
// there (a T-junction); where that line also crosses the vertex's line next
// to it, the two lines then share the edge between, which the arrangement
// keeps once with both owners, as it keeps the edge two lines share where
// they cross and meet again at a cluster. All of this is allowed only where
// nothing else comes near the moved pieces, so that the graph passes change
// nothing more. The edges are the lines cut at their splits, numbered line
// by line along each line; where the boundary passes a node twice, the
// chain turns by the directions of the edges, which lie clearly apart. The
// faces' winding numbers are those beside each edge: counted once per
// contour by a ray, then carried along the contour across its crossings,
// all of a node's at once.
#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/CheckedLinesCrossing.hpp"
#include "TarvoCore/math/PolygonTracer.hpp"

#include <memory>

namespace TarvoCore::Foundation::Path::Boolean::Detail {

namespace PolygonPath {

// The lines ----------------------------------------------------------------------

bool Tracer::collect() {
    if (!(tol_ > 0.0) || !std::isfinite(tol_ * sweepReach * tol_ * sweepReach) || contours_.size() != fillRules_.size() ||
        contours_.size() != modes_.size() || contours_.empty()) {
        return false;
    }
    std::size_t total = 0;
    for (std::vector<Contour> const& input : contours_) {
        for (Contour const& c : input) {
            total += c.edges.size();
        }
    }
    if (total == 0 || total >= 0x10000000u || !neighboursApart()) {
        return false;
    }
    lines_.reserve(total);
    sources_.reserve(total);
    arcs_.clear();
    chords_.clear();
    double magnitude = 0.0;
    double const shortest = 12.0 * tol_;
    for (std::uint32_t input = 0; input < contours_.size(); ++input) {
        for (Contour const& c : contours_[input]) {
            std::size_t const n = c.edges.size();
            if (!c.closed || n < 3) {
                return false;
            }
            auto const first = static_cast<std::uint32_t>(lines_.size());
            contourStart_.push_back(first);
            for (std::size_t k = 0; k < n; ++k) {
                Edge const& e = c.edges[k];
                // The next edge, the first after the last (by a compare
                // rather than a remainder, which divides).
                Curve const& next = c.edges[k + 1 == n ? 0 : k + 1].curve;
                if (!e.curve.finite() || !(e.curve.end() == next.start())) {
                    return false;
                }
                if (e.curve.degree != 1) {
                    if (!addArc(e, input)) {
                        return false;
                    }
                    continue;
                }
                Line line;
                line.p0 = e.curve.points[0];
                line.p1 = e.curve.points[1];
                line.input = input;
                auto const index = static_cast<std::uint32_t>(lines_.size());
                // A line up to 12 tolerances across is taken only where
                // nothing but its neighbours comes near it (see
                // shortLinesAlone), and not in a triangle, which such a line
                // may fold into two lines on the same ends.
                if (!(extentBetween(line.p0, line.p1) > shortest)) {
                    if (n < 4) {
                        return false;
                    }
                    shortLines_.push_back(index);
                }
                lines_.push_back(line);
                sources_.push_back(&e);
            }
            // Each line's neighbours in its contour (a curve may have given
            // more than one).
            auto const end = static_cast<std::uint32_t>(lines_.size());
            for (std::uint32_t index = first; index < end; ++index) {
                Line& line = lines_[index];
                line.previous = index == first ? end - 1 : index - 1;
                line.next = index + 1 == end ? first : index + 1;
                magnitude = std::max({magnitude, std::fabs(line.p0[0]), std::fabs(line.p0[1])});
            }
        }
    }
    contourStart_.push_back(static_cast<std::uint32_t>(lines_.size()));
    arcOfLine_.clear();
    arcCrossings_.clear();
    if (!arcs_.empty()) {
        arcOfLine_.assign(lines_.size(), none);
        for (std::uint32_t k = 0; k < arcs_.size(); ++k) {
            arcOfLine_[arcs_[k].line] = k;
        }
    }
    // Worked out when a line first meets one that is not its neighbour.
    lengths_.assign(lines_.size(), std::numeric_limits<double>::quiet_NaN());
    // Below this the tolerance is close to the coordinates' rounding.
    return tol_ >= magnitude * 0x1p-36 && std::isfinite(magnitude);
}

// The sweep and its checks ---------------------------------------------------------

Tracer::Chords Tracer::chordsOf(std::uint32_t a, std::uint32_t b, double& lengths, Arrangement::ChordParameters& at) {
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    Point const dA = la.p1 - la.p0;
    Point const dB = lb.p1 - lb.p0;
    auto const length = [this](std::uint32_t line) {
        double& l = lengths_[line];
        if (std::isnan(l)) {
            Point const d = lines_[line].p1 - lines_[line].p0;
            l = std::hypot(d[0], d[1]);
        }
        return l;
    };
    // Both tests pass the pair over: the parameters' range goes first, so
    // that pairs that do not cross need no lengths.
    double const c = Vector::cross(dA, dB);
    Point const w = lb.p0 - la.p0;
    double const s = Vector::cross(w, dB) / c;
    double const u = Vector::cross(w, dA) / c;
    // The four bounds at once, without a branch each.
    if (!static_cast<bool>(static_cast<int>(s >= -1e-5) & static_cast<int>(s <= 1.00001) & static_cast<int>(u >= -1e-5) &
                           static_cast<int>(u <= 1.00001))) {
        return Chords::Apart;
    }
    at = Arrangement::ChordParameters{s, u};
    lengths = length(a) * length(b);
    if (lengths == 0.0 || !(std::fabs(c) > 1e-12 * lengths)) {
        return Chords::Apart;
    }
    if (!(std::fabs(c) > smallestSine * lengths)) {
        return Chords::Flat;
    }
    return Chords::Crossing;
}

// Two lines whose boxes come near each other. Neighbours in a contour must
// keep their far ends clear of each other, or fold back (see foldBack).
// Any other pair must keep its ends
// clear of the other line, but for one end, which a crossing must join
// later; it crosses, if at all, where the intersection finds it.
bool Tracer::meet(std::uint32_t a, std::uint32_t b) {
    Line const& la = lines_[a];
    bool const after = la.next == b;
    bool const before = la.previous == b;
    if (after && before) {
        return false;
    }
    if (after || before) {
        return neighboursMeet(a, b, after);
    }
    if (crossesArc(a, b)) {
        return meetArc(a, b);
    }
    near_.emplace_back(a, b);
    // The ends' reach comes before the chord test, and for every pair:
    // ends near a line whose chord they miss are still recorded (the
    // junctions and the bends' checks read them), and two ends close to
    // the other line take the pair to the side-by-side tests however the
    // chords lie. The ends as pairEnds gives them, made only where one is
    // recorded.
    auto const end = [&](std::size_t k) -> std::pair<std::uint32_t, std::uint32_t> {
        return k < 2 ? std::pair{k == 0 ? startNode(a) : endNode(a), b} : std::pair{k == 2 ? startNode(b) : endNode(b), a};
    };
    std::array<EndReach, 4> const reach =
        reachOfLineEnds(lines_[a], scratch_.boxes[a], lines_[b], scratch_.boxes[b], tol_);
    // Two ends within reach of the other line would make an overlap, but
    // for one end of each where the lines cross clearly.
    int closeCount = 0;
    int nearCount = 0;
    std::array<bool, 4> close{};
    std::array<bool, 4> near{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (reach[k] == EndReach::Within) {
            reachEnds_.push_back(end(k));
        } else if (reach[k] != EndReach::Clear) {
            ++nearCount;
            near[k] = true;
            nearEnds_.push_back(end(k));
            close[k] = reach[k] == EndReach::Close;
            closeCount += close[k] ? 1 : 0;
        }
    }
    // Both ends of one line near the other, and neither of the other's.
    bool const inside = nearCount == 2 && (near[0] && near[1]) != (near[2] && near[3]);
    if (closeCount > 1 && !touchAtEnds(a, b, close)) {
        return inside && closeCount == 2 ? alongside(a, b, near) : sideBySide(a, b, close);
    }
    if (inside && alongside(a, b, near)) {
        return true;
    }
    // A pair the chord test passes over has no hit there either. (A near
    // end is checked once the crossings are known.)
    double lengths = 0.0;
    Arrangement::ChordParameters at;
    Chords const chords = chordsOf(a, b, lengths, at);
    if (chords != Chords::Crossing) {
        return chords == Chords::Apart;
    }
    // With at most one end within the tolerance of the other line (here
    // within `clear`), the intersection's overlap test finds nothing.
    CurveIntersection& x = crossed_;
    if (nearCount <= 1) {
        // The lines' lengths and the chords' crossing as the intersection
        // works them out.
        Arrangement::intersectCheckedLinesApart(sources_[a]->curve, sources_[b]->curve, tol_, x, lengths, at);
    } else {
        x = Arrangement::intersect(sources_[a]->curve, sources_[b]->curve, tol_, tol_);
    }
    if (x.overlap.has_value() || x.truncated || x.hits.size() > 1) {
        return false;
    }
    if (x.hits.empty()) {
        return true;
    }
    CurveHit const& hit = x.hits.front();
    if (!(hit.a > parameterEpsilon && hit.a < parameterUpper && hit.b > parameterEpsilon && hit.b < parameterUpper) ||
        !std::isfinite(hit.point[0]) || !std::isfinite(hit.point[1])) {
        return false;
    }
    // Made in place: a copy of the whole record costs more than its fields.
    Crossing& k = crossings_.emplace_back();
    k.first = a;
    k.second = b;
    k.a = hit.a;
    k.b = hit.b;
    // A crossing is a cluster of one point, placed at the mean of its
    // points as the arrangement computes it (which turns -0 into +0).
    k.point = (Point{0.0, 0.0} + hit.point) / 1.0;
    return true;
}

// The lines by the left of their boxes, then by number, as the arrangement
// meets them; the active lines kept in horizontal strips, each pair met once,
// in the first strip both reach.
bool Tracer::sweep() {
    std::size_t const n = lines_.size();
    using Bounds = Scratch::Box;
    std::vector<Bounds>& boxes = scratch_.boxes;
    std::vector<std::pair<double, std::uint32_t>>& byLeft = scratch_.byLeft;
    boxes.resize(n);
    byLeft.resize(n);
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (std::uint32_t i = 0; i < n; ++i) {
        Line const& l = lines_[i];
        boxes[i] = Bounds{std::min(l.p0[0], l.p1[0]), std::min(l.p0[1], l.p1[1]), std::max(l.p0[0], l.p1[0]),
                          std::max(l.p0[1], l.p1[1])};
        byLeft[i] = {boxes[i].minX, i};
        lowest = std::min(lowest, boxes[i].minY);
        highest = std::max(highest, boxes[i].maxY);
    }
    std::sort(byLeft.begin(), byLeft.end());
    rank_.resize(n);
    for (std::uint32_t r = 0; r < n; ++r) {
        rank_[byLeft[r].second] = r;
    }
    double const margin = sweepReach * tol_;
    std::size_t const stripCount =
        static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(n)), 1.0, 1024.0));
    double const stripHeight = (highest - lowest) / static_cast<double>(stripCount);
    auto const stripOf = [&](double y) { return bandOf(y, lowest, stripHeight, stripCount); };
    // Per strip, its active lines, and after them (from `stripCount` on)
    // those whose first strip it is, each in the order the lines came: a
    // pair is met in its first common strip, which is the new line's first
    // strip or the first strip of the line met, so that beyond its own
    // first strip a line reads only the lines that begin in a strip.
    using Active = Scratch::Active;
    std::vector<std::vector<Active>>& strips = scratch_.strips;
    if (strips.size() < 2 * stripCount) {
        strips.resize(2 * stripCount);
    }
    for (std::size_t k = 0; k < 2 * stripCount; ++k) {
        strips[k].clear();
    }
    for (auto const& [left, si] : byLeft) {
        Bounds const& box = boxes[si];
        std::size_t const first = stripOf(box.minY - margin);
        std::size_t const last = std::max(first, stripOf(box.maxY + margin));
        double const gone = left - margin;
        for (std::size_t k = first; k <= last; ++k) {
            std::vector<Active>& strip = strips[k == first ? k : stripCount + k];
            std::erase_if(strip, [gone](Active const& a) { return a.maxX < gone; });
            for (Active const& entry : strip) {
                Bounds const& other = boxes[entry.line];
                if (other.minY > box.maxY + margin || box.minY > other.maxY + margin) {
                    continue;
                }
                if (!meet(entry.line, si)) {
                    return false;
                }
            }
        }
        for (std::size_t k = first; k <= last; ++k) {
            strips[k].push_back(Active{box.maxX, si});
        }
        strips[stripCount + first].push_back(Active{box.maxX, si});
    }
    return true;
}

// A line 12 tolerances across or less is one edge of the graph, or none
// where it is no more than 4 across (the arrangement's first pass joins its
// ends, at its start vertex, and bends the next line there, as the passes
// here do), as long as nothing but its neighbours comes within the sweep's
// reach of it: no crossing, node or other line's end can then come near it,
// and its neighbours' far ends keep clear of it as the sweep checked (its
// ends nearer each other than the tolerance are declined by the merge). A
// line that folds back along a neighbour, more than 4 across, may have
// others near it: no crossing on it, and its ends join nothing (see
// foldsApart), so that its one edge keeps its ends.
bool Tracer::shortLinesAlone() const {
    for (std::uint32_t const line : shortLines_) {
        if (!alongOf(line).empty()) {
            return false;
        }
        if (partners(line).size() != 2 && std::none_of(overlaps_.begin(), overlaps_.end(), [line](Overlap const& o) {
                return o.fold != Fold::none && o.fold != Fold::collapsed && o.b == line;
            })) {
            return false;
        }
    }
    return true;
}

// Per line, the lines near it: those met apart from it in the contours, and
// its two neighbours.
void Tracer::partnersOf() {
    std::size_t const n = lines_.size();
    partnerStart_.assign(n + 1, 0);
    for (auto const& [a, b] : near_) {
        ++partnerStart_[a + 1];
        ++partnerStart_[b + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        partnerStart_[i + 1] += 2;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        partnerStart_[i] += partnerStart_[i - 1];
    }
    partners_.resize(partnerStart_[n]);
    std::vector<std::uint32_t>& fill = scratch_.fill;
    fill.assign(partnerStart_.begin(), partnerStart_.end() - 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        partners_[fill[i]++] = lines_[i].previous;
        partners_[fill[i]++] = lines_[i].next;
    }
    for (auto const& [a, b] : near_) {
        partners_[fill[a]++] = b;
        partners_[fill[b]++] = a;
    }
}

void Tracer::orderAlong() {
    std::size_t const n = lines_.size();
    alongStart_.assign(n + 1, 0);
    for (Crossing const& k : crossings_) {
        ++alongStart_[k.first + 1];
        ++alongStart_[k.second + 1];
    }
    for (std::size_t i = 1; i <= n; ++i) {
        alongStart_[i] += alongStart_[i - 1];
    }
    along_.resize(alongStart_[n]);
    std::vector<std::uint32_t>& fill = scratch_.fill;
    fill.assign(alongStart_.begin(), alongStart_.end() - 1);
    for (std::uint32_t c = 0; c < crossings_.size(); ++c) {
        Crossing const& k = crossings_[c];
        along_[fill[k.first]++] = Along{k.a, c};
        along_[fill[k.second]++] = Along{k.b, c};
    }
    for (std::uint32_t line = 0; line < n; ++line) {
        auto const begin = along_.begin() + alongStart_[line];
        auto const end = along_.begin() + alongStart_[line + 1];
        if (end - begin > 1) {
            sortAlong(std::span<Along>(begin, end), scratch_.along);
        }
    }
    // The polygon vertex at each line's start is where the line before it
    // ends, but for the first line of a contour, whose own start comes first.
    nodes_.resize(n + crossings_.size());
    for (std::uint32_t line = 0; line < n; ++line) {
        Line const& l = lines_[line];
        nodes_[line] = l.previous > line ? l.p0 : lines_[l.previous].p1;
    }
    for (std::uint32_t c = 0; c < crossings_.size(); ++c) {
        nodes_[n + c] = crossings_[c].point;
        crossings_[c].node = static_cast<std::uint32_t>(n + c);
    }
}

// The clusters the arrangement makes of the vertices and crossings: its
// merge joins points within the tolerance (here, neighbours along a line,
// and a crossing with the points of a line it comes near), then each of its
// passes joins the ends of edges no more than 4 tolerances across (in x and
// in y), placed where the clusters lie after the pass before, until none
// is. A cluster lies at its vertex, or at the mean of its crossings in the
// order the arrangement found them. At most four passes that join, and a
// line meets a cluster only once, in a row; vertices do not merge.
bool Tracer::joinClusters() {
    std::size_t const n = lines_.size();
    std::size_t const total = nodes_.size();
    double const shortEdge = 4.0 * tol_;
    bend_.assign(n, 0.0);
    std::vector<std::uint32_t> parent(total);
    for (std::uint32_t v = 0; v < total; ++v) {
        parent[v] = v;
    }
    auto const root = [&parent](std::uint32_t v) { return rootOf(parent, v); };
    // A vertex's rank: the number of the first line end at it. Vertices
    // root their clusters, the one of the smaller rank first, where the
    // arrangement places them; crossings come after. Every node that joins
    // something is listed.
    auto const rank = [this](std::uint32_t vertex) {
        Line const& l = lines_[vertex];
        return l.previous > vertex ? 2 * static_cast<std::uint64_t>(vertex) : 2 * static_cast<std::uint64_t>(l.previous) + 1;
    };
    std::vector<std::uint32_t> touched;
    bool any = false;
    auto const join = [&](std::uint32_t a, std::uint32_t b) {
        touched.push_back(a);
        touched.push_back(b);
        a = root(a);
        b = root(b);
        if (a == b) {
            return;
        }
        bool const aFirst = b >= n ? (a < n || a < b) : (a < n && rank(a) < rank(b));
        parent[aFirst ? b : a] = aFirst ? a : b;
        any = true;
    };
    // The nodes along a line, from its start vertex to its end vertex.
    auto const alongLine = [this](std::uint32_t line, auto&& visit) {
        visit(startNode(line));
        for (Along const& along : alongOf(line)) {
            visit(crossings_[along.crossing].node);
        }
        visit(endNode(line));
    };
    // The points of tiny overlaps: each splits its line where it lies and
    // merges with the other line's end (its node), until the first pass
    // joins that end with its own line's.
    struct Split {
        std::uint32_t line;
        double t;
        std::uint32_t node;
    };
    std::vector<Split> splits;
    for (Overlap const& o : overlaps_) {
        if (o.tiny) {
            splits.push_back(Split{o.a, o.tOnA, o.vertexOnA});
            splits.push_back(Split{o.b, o.tOnB, o.vertexOnB});
        }
    }
    std::sort(splits.begin(), splits.end(),
              [](Split const& x, Split const& y) { return x.line < y.line || (x.line == y.line && x.t < y.t); });
    auto const splitsOf = [&splits](std::uint32_t line) {
        auto const first = std::lower_bound(splits.begin(), splits.end(), line,
                                            [](Split const& x, std::uint32_t l) { return x.line < l; });
        auto last = first;
        while (last != splits.end() && last->line == line) {
            ++last;
        }
        return std::span<Split const>(first, last);
    };
    // The nodes along a line in the first pass, with those points.
    auto const alongSplitLine = [&](std::uint32_t line, auto&& visit) {
        std::span<Split const> const own = splitsOf(line);
        std::size_t k = 0;
        visit(startNode(line));
        for (Along const& along : alongOf(line)) {
            for (; k < own.size() && own[k].t < along.t; ++k) {
                visit(own[k].node);
            }
            visit(crossings_[along.crossing].node);
        }
        for (; k < own.size(); ++k) {
            visit(own[k].node);
        }
        visit(endNode(line));
    };
    // The merge. A pair whose distance lies within a millionth of the
    // tolerance is declined: on a line, points in order then keep the
    // order of their distances, so that neighbours decide every pair.
    // Neighbours along a line farther apart than 4 tolerances in x or in y
    // neither merge nor make a short edge; the others are kept for the
    // first pass.
    Arrangement::Detail::Reach const reach(tol_);
    double const doubt = tol_ * (1.0 + 1e-6);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> near;
    auto const merge = [&](std::uint32_t a, std::uint32_t b, bool neighbours) {
        if (extentBetween(nodes_[a], nodes_[b]) > shortEdge) {
            return true;
        }
        if (neighbours) {
            near.emplace_back(a, b);
        }
        if (reach.within(nodes_[a], nodes_[b])) {
            if (a < n && b < n) {
                return false;
            }
            join(a, b);
            return true;
        }
        Point const d = nodes_[a] - nodes_[b];
        return std::hypot(d[0], d[1]) > doubt;
    };
    for (std::uint32_t line = 0; line < n; ++line) {
        std::uint32_t before = none;
        bool fine = true;
        bool const split = !splits.empty() && !splitsOf(line).empty();
        alongLine(line, [&](std::uint32_t node) {
            if (before != none && fine) {
                fine = merge(before, node, !split);
            }
            before = node;
        });
        if (!fine) {
            return false;
        }
        // The first pass's short edges of a line a tiny overlap split
        // (whose points keep clear of every other node, see overlapsClear).
        if (split) {
            before = none;
            alongSplitLine(line, [&](std::uint32_t node) {
                if (before != none && !(extentBetween(nodes_[before], nodes_[node]) > shortEdge)) {
                    near.emplace_back(before, node);
                }
                before = node;
            });
        }
    }
    closeTo_.clear();
    // The grid pays where the partner lists are long (lines that come near
    // many others: long lines crossing each other everywhere); short lines
    // with few partners read them faster.
    std::size_t partnerReads = 0;
    for (Crossing const& k : crossings_) {
        partnerReads += partners(k.first).size() + partners(k.second).size();
    }
    if (crossings_.size() > 64 && partnerReads > 16 * (n + crossings_.size())) {
        buildGrid();
    }
    std::vector<std::uint32_t> close;
    for (std::uint32_t c = 0; c < crossings_.size(); ++c) {
        Crossing const& k = crossings_[c];
        close.clear();
        closeLines(k, close);
        for (std::uint32_t const p : close) {
            closeTo_.emplace_back(c, p);
            bool fine = true;
            alongLine(p, [&](std::uint32_t node) { fine = fine && (node == k.node || merge(k.node, node, false)); });
            if (!fine) {
                return false;
            }
        }
    }
    nodeOf_.resize(total);
    for (std::uint32_t v = 0; v < total; ++v) {
        nodeOf_[v] = v;
    }
    if (near.empty() && closeTo_.empty()) {
        return candidates();
    }
    // The passes: the clusters and places of a pass are those it began
    // with. Only the lines through clusters move; the others' short edges
    // are those found above, which the first pass joins.
    std::vector<Place> places;
    std::vector<std::uint32_t> lines;
    // Every node's entry in the places, none for a node that joined
    // nothing: the lines through clusters read it at each of their nodes.
    std::vector<std::uint32_t>& placeAt = scratch_.placeAt;
    placeAt.assign(total, none);
    auto const where = [&places, &placeAt](std::uint32_t v) -> Place const* {
        std::uint32_t const k = placeAt[v];
        return k != none ? &places[k] : nullptr;
    };
    for (int pass = 0;; ++pass) {
        for (Place const& p : places) {
            placeAt[p.node] = none;
        }
        placeClusters(parent, touched, places);
        for (std::uint32_t k = 0; k < places.size(); ++k) {
            placeAt[places[k].node] = k;
        }
        auto const check = [&](std::uint32_t a, std::uint32_t b) {
            Place const* const pa = where(a);
            Place const* const pb = where(b);
            std::uint32_t const ca = pa != nullptr ? pa->cluster : a;
            std::uint32_t const cb = pb != nullptr ? pb->cluster : b;
            if (ca != cb && !(extentBetween(pa != nullptr ? pa->at : nodes_[a], pb != nullptr ? pb->at : nodes_[b]) >
                              shortEdge)) {
                join(a, b);
            }
        };
        lines.clear();
        for (Place const& p : places) {
            linesAt(p.node, lines);
        }
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        any = false;
        if (pass == 0) {
            for (auto const& [a, b] : near) {
                check(a, b);
            }
        }
        for (std::uint32_t const line : lines) {
            std::uint32_t before = none;
            auto const visit = [&](std::uint32_t node) {
                if (before != none) {
                    check(before, node);
                }
                before = node;
            };
            if (pass == 0 && !splits.empty() && !splitsOf(line).empty()) {
                alongSplitLine(line, visit);
            } else {
                alongLine(line, visit);
            }
        }
        if (!any) {
            break;
        }
        if (pass == 3) {
            return false;
        }
    }
    if (places.empty()) {
        return candidates();
    }
    for (Place const& p : places) {
        nodeOf_[p.node] = p.cluster;
    }
    // A line meets a cluster once.
    for (std::uint32_t const line : lines) {
        std::uint32_t before = none;
        std::size_t seen = 0;
        std::array<std::uint32_t, 64> met{};
        bool fine = true;
        alongLine(line, [&](std::uint32_t node) {
            Place const* const p = where(node);
            std::uint32_t const r = p != nullptr ? p->cluster : node;
            if (r != before && p != nullptr) {
                fine = fine && seen < met.size() && std::find(met.begin(), met.begin() + seen, r) == met.begin() + seen;
                if (seen < met.size()) {
                    met[seen++] = r;
                }
            }
            before = r;
        });
        if (!fine) {
            return false;
        }
    }
    for (Crossing& x : crossings_) {
        x.node = nodeOf_[x.node];
    }
    // The clusters: their nodes at their places, and those of more than
    // one crossing.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byCluster; // (cluster, node)
    for (Place const& p : places) {
        byCluster.emplace_back(p.cluster, p.node);
        nodes_[p.cluster] = p.at;
    }
    std::sort(byCluster.begin(), byCluster.end());
    for (std::size_t i = 0; i < byCluster.size();) {
        std::uint32_t const r = byCluster[i].first;
        std::size_t crossingsIn = 0;
        std::size_t j = i;
        for (; j < byCluster.size() && byCluster[j].first == r; ++j) {
            crossingsIn += byCluster[j].second >= n ? 1 : 0;
        }
        joined_.push_back(r);
        if (crossingsIn > 1) {
            crowded_.resize(total, 0);
            crowded_[r] = 1;
        }
        i = j;
    }
    // How far each line's splits moved.
    for (std::uint32_t const line : lines) {
        Line const& l = lines_[line];
        double worst = std::max(std::hypot(l.p0[0] - nodes_[startOf(line)][0], l.p0[1] - nodes_[startOf(line)][1]),
                                std::hypot(l.p1[0] - nodes_[endOf(line)][0], l.p1[1] - nodes_[endOf(line)][1]));
        for (Along const& along : alongOf(line)) {
            Crossing const& x = crossings_[along.crossing];
            worst = std::max(worst, std::hypot(x.point[0] - nodes_[x.node][0], x.point[1] - nodes_[x.node][1]));
        }
        bend_[line] = worst;
    }
    // A crossing near a bent line refuses the path: asked first, before the
    // junctions' candidates (which it does not read) and the clusters'
    // clearances, so that a refused call stops soonest.
    return crossingsUnbent() && candidates() && clustersClear();
}

// The lines through a node: a vertex's two, a crossing's two.
void Tracer::linesAt(std::uint32_t node, std::vector<std::uint32_t>& out) const {
    std::size_t const n = lines_.size();
    if (node < n) {
        out.push_back(node);
        out.push_back(lines_[node].previous);
    } else {
        out.push_back(crossings_[node - n].first);
        out.push_back(crossings_[node - n].second);
    }
}

// The places of the nodes that joined something, by node: every cluster at
// its vertex, or at the mean of its crossings' points summed in the order
// the arrangement's sweep found them (by the rank of the line met later,
// then of the line met first). The list is sorted and freed of repeats.
void Tracer::placeClusters(std::vector<std::uint32_t>& parent, std::vector<std::uint32_t>& touched,
                           std::vector<Place>& places) const {
    std::size_t const n = lines_.size();
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // By cluster, then in the order of the sweep.
    struct Member {
        std::uint32_t cluster;
        std::uint64_t order;
        std::uint32_t node;
    };
    std::vector<Member> members;
    members.reserve(touched.size());
    for (std::uint32_t const v : touched) {
        std::uint32_t const r = rootOf(parent, v);
        std::uint64_t order = 0;
        if (v >= n) {
            Crossing const& k = crossings_[v - n];
            order = (static_cast<std::uint64_t>(rank_[k.second]) << 32) | rank_[k.first];
        }
        members.push_back(Member{r, order, v});
    }
    std::sort(members.begin(), members.end(), [](Member const& a, Member const& b) {
        return a.cluster < b.cluster || (a.cluster == b.cluster && a.order < b.order);
    });
    places.clear();
    for (std::size_t i = 0; i < members.size();) {
        std::uint32_t const r = members[i].cluster;
        std::size_t j = i;
        Point sum{0.0, 0.0};
        for (; j < members.size() && members[j].cluster == r; ++j) {
            sum += nodes_[members[j].node];
        }
        Point const at = r < n ? nodes_[r] : (j - i > 1 ? sum / static_cast<double>(j - i) : nodes_[r]);
        for (std::size_t k = i; k < j; ++k) {
            places.push_back(Place{members[k].node, r, at});
        }
        i = j;
    }
    std::sort(places.begin(), places.end(), [](Place const& a, Place const& b) { return a.node < b.node; });
}

// Every cluster keeps clear of the lines near its lines that do not pass
// through it, and so does every point of it, and none of those lines passes
// between a point and the cluster's place, so that the lines bent to the
// cluster cross nothing new.
bool Tracer::clustersClear() const {
    std::size_t const n = lines_.size();
    // No junction has split a line yet: onLine reads the lines' own nodes.
    auto const through = [this](std::uint32_t line, std::uint32_t node) { return onLine(node, line); };
    std::vector<std::uint8_t> inCluster(nodes_.size(), 0);
    for (std::uint32_t const v : joined_) {
        inCluster[v] = 1;
    }
    // (A crossing that joined nothing may split the line, see crossingJunctions.)
    for (auto const& [c, line] : closeTo_) {
        std::uint32_t const node = crossings_[c].node;
        if (!(node >= n && inCluster[node] == 0) && !through(line, node)) {
            return false;
        }
    }
    auto const side = [](Point const& a, Point const& b, Point const& p) { return Vector::cross(b - a, p - a); };
    auto const apart = [&](Point const& x, Point const& at, std::uint32_t line) {
        if (!beyond(x, line, clear)) {
            return false;
        }
        Line const& l = lines_[line];
        double const sx = side(l.p0, l.p1, x);
        double const sa = side(l.p0, l.p1, at);
        if ((sx > 0.0) == (sa > 0.0)) {
            return true;
        }
        return (side(x, at, l.p0) > 0.0) == (side(x, at, l.p1) > 0.0);
    };
    // The lines near a line through the cluster at v, checked for a point x of it.
    auto const check = [&](std::uint32_t v, std::uint32_t own, Point const& x) {
        Point const& at = nodes_[v];
        // The distances first: through reads the line's crossings.
        for (std::uint32_t const p : partners(own)) {
            if ((!beyond(at, p, clear) || !apart(x, at, p)) && !through(p, v)) {
                return false;
            }
        }
        return true;
    };
    for (std::uint32_t v = 0; v < n; ++v) {
        std::uint32_t const r = nodeOf_[v];
        if (inCluster[r] != 0 && (!check(r, v, nodes_[v]) || !check(r, lines_[v].previous, nodes_[v]))) {
            return false;
        }
    }
    for (Crossing const& k : crossings_) {
        if (inCluster[k.node] != 0 && (!check(k.node, k.first, k.point) || !check(k.node, k.second, k.point))) {
            return false;
        }
    }
    return true;
}

// Ends near another line are fine where their vertex joins one of that
// line's nodes; the others may split the line there (a T-junction), if the
// vertex joined nothing.
bool Tracer::candidates() {
    for (auto const& [vertex, line] : nearEnds_) {
        if (onLine(nodeOf_[vertex], line)) {
            continue;
        }
        if (nodeOf_[vertex] != vertex) {
            return false;
        }
        junctions_.push_back(Junction{line, vertex, 0.0});
    }
    std::sort(junctions_.begin(), junctions_.end(), [](Junction const& x, Junction const& y) {
        return x.line < y.line || (x.line == y.line && x.node < y.node);
    });
    junctions_.erase(std::unique(junctions_.begin(), junctions_.end(),
                                 [](Junction const& x, Junction const& y) { return x.line == y.line && x.node == y.node; }),
                     junctions_.end());
    return true;
}

// A vertex that joined nothing, near a line its splits bent (farther than
// `clear` from the line itself, within the line's bend of that): where it
// lies within 2 tolerances of the bent edge, the arrangement's edge pass
// splits the line there, as at any junction (splitAtJunctions finds it).
void Tracer::junctionsAfterBends() {
    std::size_t const before = junctions_.size();
    for (auto const& [vertex, line] : reachEnds_) {
        if (bend_[line] > 0.0 && nodeOf_[vertex] == vertex && !onLine(vertex, line)) {
            junctions_.push_back(Junction{line, vertex, 0.0});
        }
    }
    if (junctions_.size() == before) {
        return;
    }
    std::sort(junctions_.begin(), junctions_.end(), [](Junction const& x, Junction const& y) {
        return x.line < y.line || (x.line == y.line && x.node < y.node);
    });
    junctions_.erase(std::unique(junctions_.begin(), junctions_.end(),
                                 [](Junction const& x, Junction const& y) { return x.line == y.line && x.node == y.node; }),
                     junctions_.end());
}

bool Tracer::onLine(std::uint32_t node, std::uint32_t line) const noexcept {
    if (node == startOf(line) || node == endOf(line)) {
        return true;
    }
    for (Along const& along : alongOf(line)) {
        if (crossings_[along.crossing].node == node) {
            return true;
        }
    }
    auto const j = std::lower_bound(junctions_.begin(), junctions_.end(), Junction{line, node, 0.0},
                                    [](Junction const& x, Junction const& y) {
                                        return x.line < y.line || (x.line == y.line && x.node < y.node);
                                    });
    return j != junctions_.end() && j->line == line && j->node == node && j->t > 0.0;
}

// Every crossing that keeps its own node and comes within `clear` of a line
// (of the pairs joinClusters listed) may split the line there as a vertex
// does, where it lies within 2 tolerances of the line's edge (splitAtJunctions
// finds it as the arrangement's edge pass does); no cluster bent such a
// line near the crossing (see piecesUnmovedNear), so that it cannot pass
// the crossing.
bool Tracer::crossingsUnbent() const {
    std::size_t const n = lines_.size();
    std::vector<std::uint8_t> inCluster(nodes_.size(), 0);
    for (std::uint32_t const v : joined_) {
        inCluster[v] = 1;
    }
    for (auto const& [c, line] : closeTo_) {
        std::uint32_t const node = crossings_[c].node;
        if (node >= n && inCluster[node] == 0 && bend_[line] > 0.0 && !piecesUnmovedNear(crossings_[c].point, line)) {
            return false;
        }
    }
    return true;
}

void Tracer::crossingJunctions() {
    std::size_t const n = lines_.size();
    std::size_t const before = junctions_.size();
    std::vector<std::uint8_t> inCluster(nodes_.size(), 0);
    for (std::uint32_t const v : joined_) {
        inCluster[v] = 1;
    }
    for (auto const& [c, line] : closeTo_) {
        std::uint32_t const node = crossings_[c].node;
        if (node >= n && inCluster[node] == 0) {
            junctions_.push_back(Junction{line, node, 0.0});
        }
    }
    if (junctions_.size() == before) {
        return;
    }
    std::sort(junctions_.begin(), junctions_.end(), [](Junction const& x, Junction const& y) {
        return x.line < y.line || (x.line == y.line && x.node < y.node);
    });
    junctions_.erase(std::unique(junctions_.begin(), junctions_.end(),
                                 [](Junction const& x, Junction const& y) { return x.line == y.line && x.node == y.node; }),
                     junctions_.end());
}

// Near an edge that ends at a vertex something joined or split at, every
// node of the lines near its line but its own keeps clear (a line moves by
// at most 8 tolerances, so nothing can pass between it and its edges), or
// lies where the arrangement's edge pass leaves the edge as it is and
// nothing moved across it (edgePassLeaves).
bool Tracer::bentEdgesClear() const {
    std::size_t const n = lines_.size();
    for (std::uint32_t line = 0; line < n; ++line) {
        if (bend_[line] > maximumBend * tol_) {
            return false;
        }
    }
    double const reach = clear * tol_;
    // Where the partner lists are long, the nodes are read from a grid of
    // them instead: every node near an edge's line lies on a line near it,
    // so that the grid's nodes near the edge hold all the partners' ones.
    auto const readsOf = [this](std::uint32_t line) {
        std::size_t reads = 0;
        for (std::uint32_t const p : partners(line)) {
            reads += 2 + alongOf(p).size();
        }
        return reads;
    };
    std::size_t reads = 0;
    for (GraphEdge const& e : edges_) {
        if (special_[e.from] != 0 || special_[e.to] != 0) {
            reads += readsOf(e.line);
        }
    }
    NodeGrid grid;
    if (reads > 4 * (n + crossings_.size())) {
        grid = nodeGrid();
    }
    for (std::uint32_t edge = 0; edge < edges_.size(); ++edge) {
        GraphEdge const& e = edges_[edge];
        if (special_[e.from] == 0 && special_[e.to] == 0) {
            continue;
        }
        Line const piece{nodes_[e.from], nodes_[e.to], 0, 0, 0};
        // The distance first: onLine reads the line's nodes.
        auto const check = [&](std::uint32_t node) {
            return node == e.from || node == e.to || outsideReach(nodes_[node], piece, reach) ||
                   squaredDistanceToLine(nodes_[node], piece) > reach * reach || onLine(node, e.line) ||
                   edgePassLeaves(edge, node);
        };
        if (grid.built) {
            double const margin = 2.0 * reach;
            std::size_t const c0 = bandOf(std::min(piece.p0[0], piece.p1[0]) - margin, grid.lowX, grid.width, grid.side);
            std::size_t const c1 = bandOf(std::max(piece.p0[0], piece.p1[0]) + margin, grid.lowX, grid.width, grid.side);
            std::size_t const r0 = bandOf(std::min(piece.p0[1], piece.p1[1]) - margin, grid.lowY, grid.height, grid.side);
            std::size_t const r1 = bandOf(std::max(piece.p0[1], piece.p1[1]) + margin, grid.lowY, grid.height, grid.side);
            if ((c1 - c0 + 1) * (r1 - r0 + 1) <= readsOf(e.line)) {
                for (std::size_t r = r0; r <= r1; ++r) {
                    for (std::size_t c = c0; c <= c1; ++c) {
                        std::size_t const cell = r * grid.side + c;
                        for (std::uint32_t i = grid.start[cell]; i < grid.start[cell + 1]; ++i) {
                            if (!check(grid.listed[i])) {
                                return false;
                            }
                        }
                    }
                }
                continue;
            }
        }
        for (std::uint32_t const p : partners(e.line)) {
            if (!check(startOf(p)) || !check(endOf(p))) {
                return false;
            }
            for (Along const& along : alongOf(p)) {
                if (!check(crossings_[along.crossing].node)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Winding numbers --------------------------------------------------------------

bool Tracer::covered(std::span<std::int32_t const> w) const noexcept {
    bool r = insideUnder(fillRules_[0], w[0]);
    for (std::size_t i = 1; i < w.size(); ++i) {
        r = combine(r, insideUnder(fillRules_[i], w[i]), modes_[i]);
    }
    return r;
}

// For every contour: the winding numbers beside the first edge of its
// steepest line, at the middle of that edge, by a ray to the right through
// the edges in horizontal rows; then along the contour, each crossing with
// a line of input j changing the j-th number by one.
bool Tracer::windings() {
    std::size_t const inputs = contours_.size();
    std::size_t const edgeCount = edges_.size();
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (Point const& p : nodes_) {
        lowest = std::min(lowest, p[1]);
        highest = std::max(highest, p[1]);
    }
    std::size_t const rowCount =
        static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(edgeCount)), 1.0, 4096.0));
    double const rowHeight = (highest - lowest) / static_cast<double>(rowCount);
    auto const rowOf = [&](double y) { return bandOf(y, lowest, rowHeight, rowCount); };
    auto const rowsOf = [&](GraphEdge const& e) {
        double const y0 = nodes_[e.from][1];
        double const y1 = nodes_[e.to][1];
        return std::pair{rowOf(std::min(y0, y1)), rowOf(std::max(y0, y1))};
    };
    // With one or two contours, a ray or two read every edge in order
    // faster than the rows are filled; a row holds every edge the ray at its
    // height can cross, in the same order. The rows are counted either way
    // (for a scan, unless bounded as below): too many entries refuse the
    // path.
    bool const scan = contourStart_.size() <= 3;
    std::vector<std::uint32_t> rowStart(scan ? 0 : rowCount + 1, 0);
    // A scan fills no rows, and its count is known to stay within the
    // limit where the edges' heights are small enough: an edge spans b - a
    // + 1 rows, and b - a lies below (its height) / rowHeight + 1 + 1e-11
    // (the clamps only narrow the span, and the bands' quotients, of
    // differences from `lowest` no larger than rowCount · rowHeight, round
    // by far less than 1e-11 where rowCount is at most 4096), so that the
    // entries stay below (the heights' sum) / rowHeight + 2.000001 ·
    // edgeCount. The sum as added up here and its quotient lie within a
    // millionth of the exact ones (with fewer than 2^28 edges), so that a
    // quotient below 13 · edgeCount keeps the entries below 15.00002 ·
    // edgeCount, within the limit. Any doubt (no height, a NaN) counts.
    bool countRows = true;
    if (scan && edgeCount < (std::size_t{1} << 28)) {
        double heights = 0.0;
        for (GraphEdge const& e : edges_) {
            heights += std::fabs(nodes_[e.to][1] - nodes_[e.from][1]);
        }
        countRows = !(heights / rowHeight < 13.0 * static_cast<double>(edgeCount));
    }
    std::size_t entries = 0;
    for (std::size_t k = 0; countRows && k < edgeCount; ++k) {
        GraphEdge const& e = edges_[k];
        auto const [a, b] = rowsOf(e);
        entries += b - a + 1;
        if (entries > 16 * edgeCount + rowCount) {
            return false;
        }
        if (!scan) {
            for (std::size_t r = a; r <= b; ++r) {
                ++rowStart[r + 1];
            }
        }
    }
    for (std::size_t r = 1; r < rowStart.size(); ++r) {
        rowStart[r] += rowStart[r - 1];
    }
    // Each row holds its edges' ends and inputs, so that a ray reads it
    // in order.
    struct RowEdge {
        Point q0;
        Point q1;
        std::uint32_t edge;
        std::uint32_t input;
    };
    std::vector<RowEdge> rows(scan ? 0 : rowStart[rowCount]);
    if (!scan) {
        std::vector<std::uint32_t>& fill = scratch_.fill;
        fill.assign(rowStart.begin(), rowStart.end() - 1);
        for (std::uint32_t i = 0; i < edgeCount; ++i) {
            GraphEdge const& e = edges_[i];
            RowEdge const entry{nodes_[e.from], nodes_[e.to], i, lines_[e.line].input};
            auto const [a, b] = rowsOf(e);
            for (std::size_t r = a; r <= b; ++r) {
                rows[fill[r]++] = entry;
            }
        }
    }
    selected_.assign(edgeCount, 0);
    if (!coincident_.empty()) {
        edgeWindings_.assign(edgeCount * inputs, 0);
    }
    std::vector<std::int32_t> w(inputs, 0);
    std::vector<std::int32_t> right(inputs, 0);
    // The crossings of a line at a node, next in order along it from
    // `at`, each changing (when `apply`) the number of the other line's
    // input.
    auto const cross = [&](std::uint32_t line, std::uint32_t node, std::size_t& at, bool apply) {
        std::span<Along const> const list = alongOf(line);
        Point const d = lines_[line].p1 - lines_[line].p0;
        for (; at < list.size() && crossings_[list[at].crossing].node == node; ++at) {
            Crossing const& k = crossings_[list[at].crossing];
            Line const& o = lines_[k.first == line ? k.second : k.first];
            if (apply) {
                w[o.input] += Vector::cross(o.p1 - o.p0, d) > 0.0 ? 1 : -1;
            }
        }
    };
    // Where the contour meets another at a tiny overlap, at the vertex at a
    // line's start (but the probe's, where the ray counted it).
    std::uint32_t probe = 0;
    auto const touchAt = [&](std::uint32_t vertex) {
        if (touches_.empty() || vertex == probe) {
            return;
        }
        auto const t = std::lower_bound(touches_.begin(), touches_.end(), vertex,
                                        [](Touch const& x, std::uint32_t v) { return x.vertex < v; });
        if (t != touches_.end() && t->vertex == vertex) {
            w[t->input] += t->change;
        }
    };
    for (std::size_t c = 0; c + 1 < contourStart_.size(); ++c) {
        std::uint32_t const begin = contourStart_[c];
        std::uint32_t const end = contourStart_[c + 1];
        // Of the lines that kept an edge (a short line's ends may have joined).
        auto const hasEdges = [this](std::uint32_t line) { return edgeStart_[line] < edgeStart_[line + 1]; };
        probe = end;
        for (std::uint32_t i = begin; i < end; ++i) {
            if (hasEdges(i) && (probe == end || std::fabs(lines_[i].p1[1] - lines_[i].p0[1]) >
                                                    std::fabs(lines_[probe].p1[1] - lines_[probe].p0[1]))) {
                probe = i;
            }
        }
        if (probe == end) {
            return false;
        }
        // The numbers beside the probe's first edge, by the ray from its
        // middle; where that passes too near another edge's end, the ray
        // from the next line's (up to 8 of them).
        auto const count = [&](std::uint32_t line) {
            std::uint32_t const edge = edgeStart_[line];
            Point const p0 = nodes_[edges_[edge].from];
            Point const p1 = nodes_[edges_[edge].to];
            Point const p = (p0 + p1) * 0.5;
            double const y = p[1];
            if (!((p0[1] < y && y < p1[1]) || (p1[1] < y && y < p0[1]))) {
                return false;
            }
            std::fill(w.begin(), w.end(), 0);
            // False where the ray passes too near the edge's end.
            auto const crossed = [&](Point const& q0, Point const& q1, std::uint32_t input) {
                if ((q0[1] > y) == (q1[1] > y)) {
                    return true;
                }
                Point const d = q1 - q0;
                Point const r = p - q0;
                double const o = Vector::cross(d, r);
                if (!(std::fabs(o) > 1e-10 * (std::fabs(d[0] * r[1]) + std::fabs(d[1] * r[0])))) {
                    return false;
                }
                if (q1[1] > q0[1] && o > 0.0) {
                    ++w[input];
                } else if (q1[1] < q0[1] && o < 0.0) {
                    --w[input];
                }
                return true;
            };
            if (scan) {
                for (std::uint32_t i = 0; i < edgeCount; ++i) {
                    GraphEdge const& e = edges_[i];
                    if (i != edge && !crossed(nodes_[e.from], nodes_[e.to], lines_[e.line].input)) {
                        return false;
                    }
                }
                return true;
            }
            std::size_t const row = rowOf(y);
            for (std::uint32_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
                RowEdge const& entry = rows[k];
                if (entry.edge != edge && !crossed(entry.q0, entry.q1, entry.input)) {
                    return false;
                }
            }
            return true;
        };
        if (!count(probe)) {
            std::uint32_t tries = 0;
            std::uint32_t next = lines_[probe].next;
            bool counted = false;
            for (; next != probe && tries < 8 && !counted; next = counted ? next : lines_[next].next) {
                if (hasEdges(next)) {
                    ++tries;
                    counted = count(next);
                }
            }
            if (!counted) {
                return false;
            }
            probe = next;
        }
        std::uint32_t const first = edgeStart_[probe];
        Point const p0 = nodes_[edges_[first].from];
        Point const p1 = nodes_[edges_[first].to];
        // The probe edge itself: upward, it has the ray's count on its
        // right and one more on its left; downward, the count on its left.
        if (p1[1] > p0[1]) {
            ++w[lines_[probe].input];
        }
        std::uint32_t line = probe;
        std::uint32_t e = first;
        // The probe edge lies past the crossings joined at its line's start.
        std::size_t at = 0;
        cross(line, startOf(line), at, false);
        do {
            GraphEdge const& edge = edges_[e];
            if (inputs == 1) {
                // selection() of one number and the one below it.
                // As bits, without a branch: the sides change at every crossing.
                auto const inLeft = static_cast<unsigned>(insideUnder(fillRules_[0], w[0]));
                auto const inRight = static_cast<unsigned>(insideUnder(fillRules_[0], w[0] - 1));
                selected_[e] = static_cast<std::uint8_t>((inLeft & (inRight ^ 1u)) | ((inRight & (inLeft ^ 1u)) << 1));
            } else {
                std::copy(w.begin(), w.end(), right.begin());
                --right[lines_[line].input];
                selected_[e] = selection(w, right);
            }
            if (!edgeWindings_.empty()) {
                // One input's number is stored as it is: a copy of a single
                // number through memmove costs many times the store.
                if (inputs == 1) {
                    edgeWindings_[e] = w[0];
                } else {
                    std::copy(w.begin(), w.end(), edgeWindings_.begin() + static_cast<std::ptrdiff_t>(e * inputs));
                }
            }
            cross(line, edge.to, at, true);
            if (e + 1 < edgeStart_[line + 1]) {
                ++e;
            } else {
                if (at != alongOf(line).size()) {
                    return false;
                }
                line = lines_[line].next;
                touchAt(line);
                // A line whose ends joined, with no crossing on it, is passed over.
                while (!hasEdges(line)) {
                    if (!alongOf(line).empty()) {
                        return false;
                    }
                    line = lines_[line].next;
                    touchAt(line);
                }
                e = edgeStart_[line];
                at = 0;
                cross(line, startOf(line), at, line != probe);
            }
        } while (e != first);
    }
    return true;
}

std::optional<Traced> Tracer::run(std::vector<Contour>& spare) {
    if (!collect() || !sweep() || !arcsUncrossed()) {
        return std::nullopt;
    }
    partnersOf();
    orderAlong();
    // joinClusters asks crossingsUnbent once the clusters are placed.
    if (!shortLinesAlone() || !overlapsClear() || !joinClusters() || !tinyOverlapsJoined()) {
        return std::nullopt;
    }
    junctionsAfterBends();
    crossingJunctions();
    if (!makeEdges() || !splitAtJunctions() || !overlapsSplit() || !foldsSplit() || !bentEdgesClear() ||
        !touchesOfTinyOverlaps()) {
        return std::nullopt;
    }
    findCoincident();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> folds;
    if (crowdedCoincidence_ || !foldsApart(folds)) {
        return std::nullopt;
    }
    if (!windings() || !windingsOfCoincident()) {
        return std::nullopt;
    }
    dropFolds(folds);
    closeUp();
    if (!leavingLists() || !nodesCrossAsAssumed() || !arcsApart()) {
        return std::nullopt;
    }
    Traced out;
    if (!chains(out, spare)) {
        return std::nullopt;
    }
    // The arrangement counts one crossing a node.
    std::vector<std::uint8_t> crossed(nodes_.size(), 0);
    for (Crossing const& k : crossings_) {
        out.stats.crossingCount += crossed[k.node] == 0 ? 1 : 0;
        crossed[k.node] = 1;
    }
    // The arrangement counts an overlap the intersection found, and again
    // the edges it merges.
    // A fold or a line alongside the intersection passed over is neither.
    auto const found = [](Overlap const& o) { return o.fold != Fold::apart && o.fold != Fold::alongside; };
    out.stats.overlapCount = coincident_.size() + folds.size() +
                             static_cast<std::size_t>(std::count_if(overlaps_.begin(), overlaps_.end(), found));
    return out;
}

} // namespace PolygonPath

namespace {

// Per thread, the contours handed back after the last operation, whose
// edge lists the next trace fills (see recycle).
thread_local std::vector<Contour> spareContours;

} // namespace

void recycle(std::vector<Contour>&& contours) noexcept {
    // A thread keeps the lists of up to this many contours and edges.
    constexpr std::size_t keptContours = std::size_t{1} << 14;
    constexpr std::size_t keptEdges = std::size_t{1} << 16;
    std::vector<Contour> taken = std::move(contours);
    if (taken.size() > keptContours) {
        return;
    }
    std::size_t edges = 0;
    for (Contour const& c : taken) {
        edges += c.edges.capacity();
    }
    if (edges > keptEdges) {
        return;
    }
    spareContours = std::move(taken);
}

std::optional<Traced> tracePolygons(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
                                    std::span<Mode const> modes, double tolerance) {
    // Each thread keeps a tracer between calls, and with it the memory of
    // its lists, where they held up to this many lines and as many
    // crossings; a call made while the thread's tracer is busy gets one of
    // its own.
    constexpr std::size_t kept = std::size_t{1} << 16;
    thread_local std::unique_ptr<PolygonPath::Tracer> spare;
    std::unique_ptr<PolygonPath::Tracer> tracer = std::move(spare);
    if (tracer) {
        tracer->restart(contours, fillRules, modes, tolerance);
    } else {
        tracer = std::make_unique<PolygonPath::Tracer>(contours, fillRules, modes, tolerance);
    }
    std::optional<Traced> out = tracer->run(spareContours);
    if (tracer->lineCount() <= kept && tracer->crossingCount() <= kept) {
        spare = std::move(tracer);
    }
    return out;
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail
