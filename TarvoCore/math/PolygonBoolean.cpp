// Sections: the lines; the sweep and its checks; nodes and edges; winding
// numbers; the chains.
//
// What the arrangement does with such polygons, and what this file does in
// its place. Every line is one segment; the sweep meets the lines whose
// boxes come near in the order of their boxes' left sides and intersects
// each pair (the line met first as the first curve) with the same
// intersection. Every crossing is a point of its own and every polygon
// vertex the cluster of the two line ends there, placed where the line
// before it ends. A crossing whose edge to an end of its own line spans at
// most 4 tolerances joins that end's vertex (the graph pass collapses the
// short edge, or the merge joins them first), and the other line moves
// through the vertex. A vertex within 2 tolerances of an edge of another
// line, inside it, splits that line there (a T-junction); where that line
// also crosses the vertex's line next to it, the two lines then share the
// edge between, which the arrangement keeps once with both owners. All of
// this is allowed only where nothing else comes near the moved pieces, so
// that the graph passes change nothing more. The edges are the lines cut at
// their splits, numbered line by line along each line; where the boundary
// passes a node twice, the chain turns by the directions of the edges,
// which lie clearly apart. The faces' winding numbers are those beside
// each edge: counted once per contour by a ray, then carried along the
// contour across its crossings.
#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/CurveIntersection.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace TarvoCore::Foundation::Path::Boolean::Detail {

namespace {

namespace Vector = Math::Vector;
using Arrangement::CurveHit;
using Arrangement::CurveIntersection;

constexpr double parameterEpsilon = 1e-9;
constexpr double parameterUpper = 0.999999999;
constexpr std::uint32_t none = 0xFFFFFFFFu;
// In tolerances: how near the sweep looks (beyond the farthest a joined
// vertex moves a line, 8√2); how far every vertex and crossing keeps from
// every line not through it (the graph splits edges at vertices within 2),
// and farther by its move from a line whose splits moved.
constexpr double sweepReach = 16.0;
constexpr double clear = 2.5;
// Crossing lines meet at a larger sine than this.
constexpr double smallestSine = 1e-3;

struct Line {
    Point p0;
    Point p1;
    std::uint32_t input = 0;
    std::uint32_t previous = 0; // the line before it in its contour
    std::uint32_t next = 0;     // the line after it
};

struct Crossing {
    std::uint32_t first = 0; // the line met first by the sweep
    std::uint32_t second = 0;
    double a = 0.0; // parameters on the first and the second line
    double b = 0.0;
    Point point;
    std::uint32_t node = none; // its own node, or the vertex it joins
};

// One crossing along a line.
struct Along {
    double t = 0.0;
    std::uint32_t crossing = 0;
};

// A vertex that splits a line it lies within 2 tolerances of, at t (0
// until it is known to split it).
struct Junction {
    std::uint32_t line = 0;
    std::uint32_t node = 0;
    double t = 0.0;
};

struct GraphEdge {
    std::uint32_t line = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    double t0 = 0.0;
    double t1 = 1.0;
};

double squaredDistanceToLine(Point const& p, Line const& line) noexcept {
    Point const d = line.p1 - line.p0;
    double const t = std::clamp(Vector::dot(p - line.p0, d) / Vector::dot(d, d), 0.0, 1.0);
    Point const q = line.p0 + d * t;
    return Vector::dot(p - q, p - q);
}

// The band of `count` bands `height` high from `lowest` that holds y, the
// first or the last beyond them (and the first for a NaN).
std::size_t bandOf(double y, double lowest, double height, std::size_t count) noexcept {
    double const q = (y - lowest) / height;
    if (!(q > 0.0)) {
        return 0;
    }
    return q >= static_cast<double>(count - 1) ? count - 1 : static_cast<std::size_t>(q);
}

// max(|dx|, |dy|), as the extent of the line between two points.
double extentBetween(Point const& a, Point const& b) noexcept {
    return std::max(std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]));
}

class Tracer {
public:
    Tracer(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
           std::span<Mode const> modes, double tolerance)
        : contours_(contours), fillRules_(fillRules), modes_(modes), tol_(tolerance) {}

    [[nodiscard]] std::optional<Traced> run();

private:
    [[nodiscard]] bool collect();
    [[nodiscard]] bool sweep();
    [[nodiscard]] bool meet(std::uint32_t a, std::uint32_t b);
    [[nodiscard]] bool joinsStayFew(std::uint32_t crossing);
    void partnersOf();
    void orderAlong();
    [[nodiscard]] bool joinShortEnds();
    [[nodiscard]] bool onLine(std::uint32_t node, std::uint32_t line) const noexcept;
    [[nodiscard]] bool crossingsClear() const;
    [[nodiscard]] bool candidates();
    [[nodiscard]] bool makeEdges();
    [[nodiscard]] bool splitAtJunctions();
    [[nodiscard]] bool bentEdgesClear() const;
    void findCoincident();
    [[nodiscard]] bool windingsOfCoincident();
    void closeUp();
    [[nodiscard]] bool leavingLists();
    [[nodiscard]] bool nodesCrossAsAssumed() const;
    [[nodiscard]] bool windings();
    [[nodiscard]] bool covered(std::span<std::int32_t const> w) const noexcept;
    [[nodiscard]] bool chains(Traced& out) const;
    [[nodiscard]] std::uint32_t successor(std::uint32_t halfEdge) const noexcept;
    [[nodiscard]] Edge edgeOf(std::uint32_t halfEdge) const;
    [[nodiscard]] bool beyond(Point const& p, std::uint32_t line, double tolerances) const noexcept {
        double const reach = tolerances * tol_;
        return squaredDistanceToLine(p, lines_[line]) > reach * reach;
    }
    [[nodiscard]] std::span<Along const> alongOf(std::uint32_t line) const noexcept {
        return std::span<Along const>(along_).subspan(alongStart_[line], alongStart_[line + 1] - alongStart_[line]);
    }
    [[nodiscard]] std::span<std::uint32_t const> partners(std::uint32_t line) const noexcept {
        return std::span<std::uint32_t const>(partners_).subspan(partnerStart_[line],
                                                                 partnerStart_[line + 1] - partnerStart_[line]);
    }
    // The node at the start of a line: its polygon vertex.
    [[nodiscard]] static std::uint32_t startNode(std::uint32_t line) noexcept { return line; }
    [[nodiscard]] std::uint32_t endNode(std::uint32_t line) const noexcept { return lines_[line].next; }
    // The nodes at its ends once crossings joined vertices.
    [[nodiscard]] std::uint32_t startOf(std::uint32_t line) const noexcept { return nodeOf_[startNode(line)]; }
    [[nodiscard]] std::uint32_t endOf(std::uint32_t line) const noexcept { return nodeOf_[endNode(line)]; }
    [[nodiscard]] bool selected(std::uint32_t halfEdge) const noexcept {
        return (selected_[halfEdge / 2] & (1u << (halfEdge & 1u))) != 0;
    }

    std::span<std::vector<Contour> const> contours_;
    std::span<FillRule const> fillRules_;
    std::span<Mode const> modes_;
    double tol_;
    std::vector<Line> lines_;
    std::vector<Edge const*> sources_;
    std::vector<std::uint32_t> contourStart_; // first line of every contour, and the end
    std::vector<std::pair<std::uint32_t, std::uint32_t>> near_; // pairs apart in their contours whose boxes meet
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nearEnds_; // (vertex, line) within `clear` of each other
    std::vector<std::uint32_t> partnerStart_;
    std::vector<std::uint32_t> partners_;
    std::vector<Crossing> crossings_;
    std::vector<std::uint32_t> firstOnLine_;                // per line, its last crossing found
    std::vector<std::array<std::uint32_t, 2>> nextOnLine_; // per crossing, the one before on each line
    std::vector<std::uint8_t> nearVertex_;                   // per vertex, crossings near it
    std::vector<std::uint32_t> alongStart_; // per line, its crossings in order in `along_`
    std::vector<Along> along_;
    std::vector<Point> nodes_; // the polygon vertices (one per line, at its start), then the crossings
    std::vector<std::uint32_t> nodeOf_; // per node, the node of its cluster
    std::vector<std::uint32_t> joined_; // vertices crossings joined
    std::vector<double> bend_;          // per line, how far its splits moved
    std::vector<Junction> junctions_;   // by line, then node
    std::vector<std::uint8_t> special_; // per node: joined or split at
    std::vector<std::pair<std::uint32_t, std::uint32_t>> coincident_; // (kept, removed) edges on the same ends
    std::vector<std::int32_t> edgeWindings_; // per edge and input, the walk's numbers on its left, where kept
    std::vector<GraphEdge> edges_;
    std::vector<std::uint32_t> edgeStart_; // per line, its first edge; the edge count at the end
    std::vector<std::uint32_t> leavingStart_; // per node, the half-edges leaving it
    std::vector<std::uint32_t> leaving_;
    std::vector<std::uint8_t> selected_; // per edge: bit 0 forward, bit 1 backward
};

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
    if (total == 0 || total >= 0x10000000u) {
        return false;
    }
    lines_.reserve(total);
    sources_.reserve(total);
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
                Curve const& next = c.edges[(k + 1) % n].curve;
                if (e.curve.degree != 1 || !e.curve.finite() || !(e.curve.end() == next.start())) {
                    return false;
                }
                Line line;
                line.p0 = e.curve.points[0];
                line.p1 = e.curve.points[1];
                line.input = input;
                auto const index = static_cast<std::uint32_t>(lines_.size());
                line.previous = k == 0 ? first + static_cast<std::uint32_t>(n - 1) : index - 1;
                line.next = k + 1 == n ? first : index + 1;
                if (!(extentBetween(line.p0, line.p1) > shortest)) {
                    return false;
                }
                magnitude = std::max({magnitude, std::fabs(line.p0[0]), std::fabs(line.p0[1])});
                lines_.push_back(line);
                sources_.push_back(&e);
            }
        }
    }
    contourStart_.push_back(static_cast<std::uint32_t>(lines_.size()));
    // Below this the tolerance is close to the coordinates' rounding.
    return tol_ >= magnitude * 0x1p-36 && std::isfinite(magnitude);
}

// The sweep and its checks ---------------------------------------------------------

// Two lines whose boxes come near each other. Neighbours in a contour must
// keep their far ends clear of each other. Any other pair must keep its ends
// clear of the other line, but for one end, which a crossing must join
// later; it crosses, if at all, where the intersection finds it.
bool Tracer::meet(std::uint32_t a, std::uint32_t b) {
    Line const& la = lines_[a];
    Line const& lb = lines_[b];
    bool const after = la.next == b;
    bool const before = la.previous == b;
    if (after && before) {
        return false;
    }
    if (after) {
        return beyond(la.p0, b, clear) && beyond(lb.p1, a, clear);
    }
    if (before) {
        return beyond(la.p1, b, clear) && beyond(lb.p0, a, clear);
    }
    near_.emplace_back(a, b);
    std::array<std::pair<std::uint32_t, std::uint32_t>, 4> const ends{
        {{startNode(a), b}, {endNode(a), b}, {startNode(b), a}, {endNode(b), a}}};
    std::array<Point const*, 4> const at{&la.p0, &la.p1, &lb.p0, &lb.p1};
    // Two ends within reach of the other line would make an overlap.
    int closeCount = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!beyond(*at[k], ends[k].second, clear)) {
            nearEnds_.push_back(ends[k]);
            closeCount += beyond(*at[k], ends[k].second, 1.5) ? 0 : 1;
        }
    }
    if (closeCount > 1) {
        return false;
    }
    // The chord test of the intersection, with a wider margin: a pair it
    // passes over has no hit there either. (A near end is checked once the
    // crossings are known.)
    Point const dA = la.p1 - la.p0;
    Point const dB = lb.p1 - lb.p0;
    double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
    double const c = Vector::cross(dA, dB);
    if (lengths == 0.0 || !(std::fabs(c) > 1e-12 * lengths)) {
        return true;
    }
    Point const w = lb.p0 - la.p0;
    double const s = Vector::cross(w, dB) / c;
    double const u = Vector::cross(w, dA) / c;
    if (!(s >= -1e-5 && s <= 1.00001 && u >= -1e-5 && u <= 1.00001)) {
        return true;
    }
    if (!(std::fabs(c) > smallestSine * lengths)) {
        return false;
    }
    CurveIntersection const x = Arrangement::intersect(sources_[a]->curve, sources_[b]->curve, tol_, tol_);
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
    Crossing k;
    k.first = a;
    k.second = b;
    k.a = hit.a;
    k.b = hit.b;
    // A crossing is a cluster of one point, placed at the mean of its
    // points as the arrangement computes it (which turns -0 into +0).
    k.point = (Point{0.0, 0.0} + hit.point) / 1.0;
    crossings_.push_back(k);
    return joinsStayFew(static_cast<std::uint32_t>(crossings_.size() - 1));
}

// What the edge pass later refuses, found as soon as the crossing is: two
// crossings of one line within 4 tolerances (in x and in y) of each other,
// or two crossings near one vertex.
bool Tracer::joinsStayFew(std::uint32_t crossing) {
    if (firstOnLine_.empty()) {
        firstOnLine_.assign(lines_.size(), none);
        nearVertex_.assign(lines_.size(), 0);
    }
    Crossing const& k = crossings_[crossing];
    double const shortEdge = 4.0 * tol_;
    nextOnLine_.push_back({none, none});
    for (int side = 0; side < 2; ++side) {
        std::uint32_t const line = side == 0 ? k.first : k.second;
        for (std::uint32_t j = firstOnLine_[line]; j != none;) {
            Crossing const& other = crossings_[j];
            if (!(extentBetween(other.point, k.point) > shortEdge)) {
                return false;
            }
            j = nextOnLine_[j][other.first == line ? 0 : 1];
        }
        nextOnLine_[crossing][side] = firstOnLine_[line];
        firstOnLine_[line] = crossing;
        for (std::uint32_t const vertex : {startNode(line), endNode(line)}) {
            Point const& end = vertex == startNode(line) ? lines_[line].p0 : lines_[line].p1;
            if (!(extentBetween(end, k.point) > shortEdge) && ++nearVertex_[vertex] > 1) {
                return false;
            }
        }
    }
    return true;
}

// The lines by the left of their boxes, then by number, as the arrangement
// meets them; the active lines kept in horizontal strips, each pair met once,
// in the first strip both reach.
bool Tracer::sweep() {
    std::size_t const n = lines_.size();
    struct Bounds {
        double minX, minY, maxX, maxY;
    };
    std::vector<Bounds> boxes(n);
    std::vector<std::pair<double, std::uint32_t>> byLeft(n);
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
    double const margin = sweepReach * tol_;
    std::size_t const stripCount =
        static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(n)), 1.0, 1024.0));
    double const stripHeight = (highest - lowest) / static_cast<double>(stripCount);
    auto const stripOf = [&](double y) { return bandOf(y, lowest, stripHeight, stripCount); };
    struct Active {
        double maxX;
        std::uint32_t line;
        std::uint32_t firstStrip;
    };
    std::vector<std::vector<Active>> strips(stripCount);
    for (auto const& [left, si] : byLeft) {
        Bounds const& box = boxes[si];
        std::size_t const first = stripOf(box.minY - margin);
        std::size_t const last = std::max(first, stripOf(box.maxY + margin));
        double const gone = left - margin;
        for (std::size_t k = first; k <= last; ++k) {
            std::vector<Active>& strip = strips[k];
            std::erase_if(strip, [gone](Active const& a) { return a.maxX < gone; });
            for (Active const& entry : strip) {
                if (std::max<std::size_t>(first, entry.firstStrip) != k) {
                    continue;
                }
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
            strips[k].push_back(Active{box.maxX, si, static_cast<std::uint32_t>(first)});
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
    std::vector<std::uint32_t> fill(partnerStart_.begin(), partnerStart_.end() - 1);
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
    std::vector<std::uint32_t> fill(alongStart_.begin(), alongStart_.end() - 1);
    for (std::uint32_t c = 0; c < crossings_.size(); ++c) {
        Crossing const& k = crossings_[c];
        along_[fill[k.first]++] = Along{k.a, c};
        along_[fill[k.second]++] = Along{k.b, c};
    }
    for (std::uint32_t line = 0; line < n; ++line) {
        auto const begin = along_.begin() + alongStart_[line];
        auto const end = along_.begin() + alongStart_[line + 1];
        if (end - begin > 1) {
            std::sort(begin, end, [](Along const& x, Along const& y) { return x.t < y.t; });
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

// Crossings within 4 tolerances (in x and in y) of an end of one of their
// lines join that end's vertex (the graph pass collapses the short edge, or
// the merge joins them first): at most one crossing a cluster, which lies
// at its vertex of the smallest rank, where the arrangement places it.
// Every other pair of neighbours along a line keeps farther apart.
bool Tracer::joinShortEnds() {
    std::size_t const n = lines_.size();
    double const shortEdge = 4.0 * tol_;
    bend_.assign(n, 0.0);
    std::vector<std::uint32_t> parent(nodes_.size());
    for (std::uint32_t v = 0; v < parent.size(); ++v) {
        parent[v] = v;
    }
    auto const root = [&parent](std::uint32_t v) {
        while (parent[v] != v) {
            parent[v] = parent[parent[v]];
            v = parent[v];
        }
        return v;
    };
    // A vertex's rank: the number of the first line end at it.
    auto const rank = [this](std::uint32_t vertex) {
        Line const& l = lines_[vertex];
        return l.previous > vertex ? 2 * static_cast<std::uint64_t>(vertex) : 2 * static_cast<std::uint64_t>(l.previous) + 1;
    };
    bool any = false;
    for (std::uint32_t line = 0; line < n; ++line) {
        std::span<Along const> const list = alongOf(line);
        for (std::size_t k = 0; k < list.size(); ++k) {
            Crossing const& x = crossings_[list[k].crossing];
            Point const& p = x.point;
            Point const& before = k == 0 ? nodes_[startNode(line)] : crossings_[list[k - 1].crossing].point;
            Point const& after = k + 1 == list.size() ? nodes_[endNode(line)] : crossings_[list[k + 1].crossing].point;
            bool const nearBefore = !(extentBetween(before, p) > shortEdge);
            bool const nearAfter = !(extentBetween(p, after) > shortEdge);
            if (!nearBefore && !nearAfter) {
                continue;
            }
            if ((nearBefore && nearAfter) || (nearBefore && k != 0) || (nearAfter && k + 1 != list.size())) {
                return false;
            }
            std::uint32_t const a = root(nearBefore ? startNode(line) : endNode(line));
            std::uint32_t const b = root(x.node);
            if (a == b) {
                return false;
            }
            // Vertices root their clusters, the one of the smaller rank first.
            bool const aFirst = b >= n || (a < n && rank(a) < rank(b));
            parent[aFirst ? b : a] = aFirst ? a : b;
            any = true;
        }
    }
    nodeOf_.resize(nodes_.size());
    for (std::uint32_t v = 0; v < nodes_.size(); ++v) {
        nodeOf_[v] = root(v);
    }
    if (!any) {
        return candidates();
    }
    // At most one crossing a cluster.
    std::vector<std::uint8_t> crossingsIn(nodes_.size(), 0);
    for (Crossing& x : crossings_) {
        std::uint32_t const r = nodeOf_[x.node];
        if (r != x.node && ++crossingsIn[r] > 1) {
            return false;
        }
        x.node = r;
    }
    for (std::uint32_t v = 0; v < n; ++v) {
        if (nodeOf_[v] != v) {
            joined_.push_back(v);
        }
    }
    for (Crossing const& x : crossings_) {
        if (x.node < n) {
            joined_.push_back(x.node);
        }
    }
    std::sort(joined_.begin(), joined_.end());
    joined_.erase(std::unique(joined_.begin(), joined_.end()), joined_.end());
    if (!candidates()) {
        return false;
    }
    // How far each line's splits moved.
    for (std::uint32_t line = 0; line < n; ++line) {
        Line const& l = lines_[line];
        double worst = std::max(std::hypot(l.p0[0] - nodes_[startOf(line)][0], l.p0[1] - nodes_[startOf(line)][1]),
                                std::hypot(l.p1[0] - nodes_[endOf(line)][0], l.p1[1] - nodes_[endOf(line)][1]));
        for (Along const& along : alongOf(line)) {
            Crossing const& x = crossings_[along.crossing];
            worst = std::max(worst, std::hypot(x.point[0] - nodes_[x.node][0], x.point[1] - nodes_[x.node][1]));
        }
        bend_[line] = worst;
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

// Every crossing that keeps its own node stays clear of the lines near its
// two lines.
bool Tracer::crossingsClear() const {
    std::size_t const n = lines_.size();
    for (Crossing const& k : crossings_) {
        if (k.node < n) {
            continue;
        }
        for (std::uint32_t const own : {k.first, k.second}) {
            std::uint32_t const other = own == k.first ? k.second : k.first;
            for (std::uint32_t const p : partners(own)) {
                if (p != other && !beyond(k.point, p, clear)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Near an edge that ends at a vertex something joined or split at, every
// node of the lines near its line but its own keeps clear (a line moves by
// at most 8 tolerances, so nothing can pass between it and its edges).
bool Tracer::bentEdgesClear() const {
    std::size_t const n = lines_.size();
    for (std::uint32_t line = 0; line < n; ++line) {
        if (bend_[line] > 8.0 * tol_) {
            return false;
        }
    }
    double const reach = clear * tol_;
    for (GraphEdge const& e : edges_) {
        if (special_[e.from] == 0 && special_[e.to] == 0) {
            continue;
        }
        Line const piece{nodes_[e.from], nodes_[e.to], 0, 0, 0};
        auto const check = [&](std::uint32_t node) {
            return node == e.from || node == e.to || onLine(node, e.line) ||
                   squaredDistanceToLine(nodes_[node], piece) > reach * reach;
        };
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

// Nodes and edges ---------------------------------------------------------------

// The edges as the arrangement's edge pass makes them: per line, from split
// to split in order, a split at the node before it dropped (the dropped
// split at the line's end takes the kept one's parameter to 1).
bool Tracer::makeEdges() {
    std::size_t const n = lines_.size();
    double const shortEdge = 4.0 * tol_;
    edgeStart_.resize(n + 1);
    edges_.clear();
    edges_.reserve(n + 2 * crossings_.size() + junctions_.size());
    std::vector<Along> splits;
    std::size_t nextJunction = 0;
    struct Entry {
        double t;
        std::uint32_t node;
    };
    std::vector<Entry> entries;
    for (std::uint32_t line = 0; line < n; ++line) {
        edgeStart_[line] = static_cast<std::uint32_t>(edges_.size());
        entries.clear();
        entries.push_back(Entry{0.0, startOf(line)});
        auto const add = [&entries](double t, std::uint32_t node) {
            if (entries.back().node == node) {
                if (t == 1.0) {
                    entries.back().t = 1.0;
                }
                return;
            }
            entries.push_back(Entry{t, node});
        };
        splits.assign(alongOf(line).begin(), alongOf(line).end());
        std::size_t const crossingCount = splits.size();
        for (; nextJunction < junctions_.size() && junctions_[nextJunction].line == line; ++nextJunction) {
            if (junctions_[nextJunction].t > 0.0) {
                splits.push_back(
                    Along{junctions_[nextJunction].t, static_cast<std::uint32_t>(crossings_.size() + nextJunction)});
            }
        }
        if (splits.size() > crossingCount) {
            std::sort(splits.begin(), splits.end(), [](Along const& x, Along const& y) { return x.t < y.t; });
        }
        for (Along const& split : splits) {
            add(split.t, split.crossing >= crossings_.size() ? junctions_[split.crossing - crossings_.size()].node
                                                              : crossings_[split.crossing].node);
        }
        add(1.0, endOf(line));
        entries.front().t = 0.0;
        entries.back().t = 1.0;
        for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
            if (!(entries[k].t < entries[k + 1].t) ||
                !(extentBetween(nodes_[entries[k].node], nodes_[entries[k + 1].node]) > shortEdge)) {
                return false;
            }
            edges_.push_back(GraphEdge{line, entries[k].node, entries[k + 1].node, entries[k].t, entries[k + 1].t});
        }
    }
    edgeStart_[n] = static_cast<std::uint32_t>(edges_.size());
    return true;
}

bool Tracer::leavingLists() {
    leavingStart_.assign(nodes_.size() + 1, 0);
    for (GraphEdge const& e : edges_) {
        ++leavingStart_[e.from + 1];
        ++leavingStart_[e.to + 1];
    }
    for (std::size_t v = 1; v <= nodes_.size(); ++v) {
        leavingStart_[v] += leavingStart_[v - 1];
    }
    leaving_.resize(leavingStart_.back());
    std::vector<std::uint32_t> fill(leavingStart_.begin(), leavingStart_.end() - 1);
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        leaving_[fill[edges_[e].from]++] = 2 * e;
        leaving_[fill[edges_[e].to]++] = 2 * e + 1;
    }
    for (std::size_t v = 0; v < nodes_.size(); ++v) {
        std::uint32_t const degree = leavingStart_[v + 1] - leavingStart_[v];
        if (degree == 1 || degree > 4) {
            return false;
        }
    }
    return true;
}

// A vertex split at: the line it lies on, found where the arrangement's
// edge pass finds it (within 2 tolerances of an edge, inside it), at the
// edge's parameter. Then the edges again, and what the next pass checks.
bool Tracer::splitAtJunctions() {
    double const margin = 2.0 * tol_;
    bool any = false;
    for (Junction& j : junctions_) {
        Point const& p = nodes_[j.node];
        int found = 0;
        for (std::uint32_t e = edgeStart_[j.line]; e < edgeStart_[j.line + 1]; ++e) {
            GraphEdge const& edge = edges_[e];
            Edge const piece = edgeOf(2 * e);
            Box box = piece.curve.controlBox();
            if (p[0] < box.min[0] - margin || p[0] > box.max[0] + margin || p[1] < box.min[1] - margin ||
                p[1] > box.max[1] + margin) {
                continue;
            }
            auto const [t, d] = piece.curve.nearest(p);
            if (d <= margin && t > parameterEpsilon && t < parameterUpper) {
                j.t = edge.t0 + t * (edge.t1 - edge.t0);
                ++found;
            }
        }
        if (found > 1 || (found == 1 && !(j.t > 0.0 && j.t < 1.0))) {
            return false;
        }
        any = any || found == 1;
    }
    special_.assign(nodes_.size(), 0);
    for (std::uint32_t const v : joined_) {
        special_[v] = 1;
    }
    for (Junction const& j : junctions_) {
        if (j.t > 0.0) {
            special_[j.node] = 1;
        }
    }
    return !any || makeEdges();
}

// Two edges on the same two nodes (an edge of one line from a crossing to
// the vertex a junction moved the other line to): the arrangement keeps the
// first, with both owners.
void Tracer::findCoincident() {
    if (junctions_.empty()) {
        return;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds(edges_.size());
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        std::uint64_t const lo = std::min(edges_[e].from, edges_[e].to);
        std::uint64_t const hi = std::max(edges_[e].from, edges_[e].to);
        byEnds[e] = {(lo << 32) | hi, e};
    }
    std::sort(byEnds.begin(), byEnds.end());
    for (std::size_t k = 0; k + 1 < byEnds.size(); ++k) {
        if (byEnds[k].first == byEnds[k + 1].first) {
            coincident_.emplace_back(byEnds[k].second, byEnds[k + 1].second);
        }
    }
}

// The removed edges dropped, the others closing up in order.
void Tracer::closeUp() {
    if (coincident_.empty()) {
        return;
    }
    std::vector<std::uint8_t> removed(edges_.size(), 0);
    for (auto const& [kept, gone] : coincident_) {
        removed[gone] = 1;
    }
    std::size_t out = 0;
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        if (removed[e] == 0) {
            edges_[out] = edges_[e];
            selected_[out] = selected_[e];
            ++out;
        }
    }
    edges_.resize(out);
    selected_.resize(out);
}

// The rays leaving the vertices things joined or split at, and the far ends
// of their edges, lie clearly apart and keep the order the traced windings
// assume: the two boundaries alternate where they cross, and a line split
// at a vertex keeps to one side of that vertex's two lines.
bool Tracer::nodesCrossAsAssumed() const {
    std::size_t const n = lines_.size();
    std::vector<std::uint8_t> check(special_);
    for (GraphEdge const& e : edges_) {
        if (special_[e.from] != 0 || special_[e.to] != 0) {
            check[e.from] = check[e.from] == 0 ? 2 : check[e.from];
            check[e.to] = check[e.to] == 0 ? 2 : check[e.to];
        }
    }
    // The line split at each vertex a junction split a line at.
    std::vector<std::uint32_t> splitLineAt(nodes_.size(), none);
    for (Junction const& j : junctions_) {
        if (j.t > 0.0) {
            splitLineAt[j.node] = j.line;
        }
    }
    std::vector<std::pair<double, bool>> rays;
    for (std::uint32_t v = 0; v < nodes_.size(); ++v) {
        std::uint32_t const degree = leavingStart_[v + 1] - leavingStart_[v];
        if (check[v] == 0 || degree < 4) {
            continue;
        }
        // Which of the two boundaries at the node each ray follows.
        std::uint32_t const splitLine = splitLineAt[v];
        rays.clear();
        for (std::uint32_t i = leavingStart_[v]; i < leavingStart_[v + 1]; ++i) {
            std::uint32_t const h = leaving_[i];
            GraphEdge const& e = edges_[h / 2];
            Point const d = nodes_[(h & 1u) == 0 ? e.to : e.from] - nodes_[v];
            bool const first = v >= n ? e.line == crossings_[v - n].first
                                      : (splitLine != none ? e.line == splitLine : (e.line == v || lines_[e.line].next == v));
            rays.emplace_back(std::atan2(d[1], d[0]), first);
        }
        std::sort(rays.begin(), rays.end());
        int changes = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            auto const& a = rays[i];
            auto const& b = rays[(i + 1) % rays.size()];
            double const gap = i + 1 == rays.size() ? b.first + 2.0 * std::numbers::pi - a.first : b.first - a.first;
            if (!(gap > 0.01)) {
                return false;
            }
            changes += a.second != b.second ? 1 : 0;
        }
        if (changes != (splitLine != none ? 2 : 4)) {
            return false;
        }
    }
    return true;
}

// An edge of a line a from the crossing X with a line b to a's end V
// (or from V to X), which a junction at V moved b onto: the thin piece
// between a and b beyond X is gone, so on its side the edge borders what
// lay across b from it. The traced numbers beside a's edge are those on
// the crossing's far side from V (before X or after it): on the thin
// piece's side the other side of b's crossing counts. The other side
// keeps a's own, and the two must differ by both owners.
bool Tracer::windingsOfCoincident() {
    std::size_t const inputs = contours_.size();
    std::vector<std::int32_t> left(inputs);
    std::vector<std::int32_t> right(inputs);
    for (auto const& [kept, gone] : coincident_) {
        GraphEdge const& first = edges_[kept];
        GraphEdge const& second = edges_[gone];
        // a's edge: the one whose line ends at the junction's vertex.
        auto const endsAtVertex = [this](GraphEdge const& e) {
            return (e.to == endOf(e.line) && special_[e.to] != 0) || (e.from == startOf(e.line) && special_[e.from] != 0);
        };
        bool const aFirst = endsAtVertex(first);
        if (aFirst == endsAtVertex(second)) {
            return false;
        }
        GraphEdge const& ea = aFirst ? first : second;
        GraphEdge const& eb = aFirst ? second : first;
        std::uint32_t const eaIndex = aFirst ? kept : gone;
        Line const& la = lines_[ea.line];
        Line const& lb = lines_[eb.line];
        bool const vertexAtEnd = ea.to == endOf(ea.line);
        std::uint32_t const x = vertexAtEnd ? ea.from : ea.to;
        std::uint32_t const v = vertexAtEnd ? ea.to : ea.from;
        // The crossing at x must be of a and b.
        if (x < lines_.size()) {
            return false;
        }
        Crossing const& k = crossings_[x - lines_.size()];
        if (!((k.first == ea.line && k.second == eb.line) || (k.first == eb.line && k.second == ea.line))) {
            return false;
        }
        // The numbers the walk traced beside a's edge, and the change at b's
        // crossing.
        std::copy(edgeWindings_.begin() + static_cast<std::ptrdiff_t>(eaIndex * inputs),
                  edgeWindings_.begin() + static_cast<std::ptrdiff_t>((eaIndex + 1) * inputs), left.begin());
        Point const da = la.p1 - la.p0;
        Point db = lb.p1 - lb.p0;
        std::int32_t const change = Vector::cross(db, da) > 0.0 ? 1 : -1;
        if (Vector::dot(db, nodes_[v] - nodes_[x]) < 0.0) {
            db = Point{-db[0], -db[1]};
        }
        bool const thinOnLeft = Vector::cross(da, db) > 0.0;
        // The other side of b's crossing: before X when the edge follows it,
        // after X when it precedes it.
        std::vector<std::int32_t> other(left);
        other[lb.input] += vertexAtEnd ? -change : change;
        std::vector<std::int32_t> plainRight(left);
        --plainRight[la.input];
        std::vector<std::int32_t> otherRight(other);
        --otherRight[la.input];
        // b's owner along a's edge.
        bool const sameWay = eb.from == ea.from;
        std::int32_t const bOwner = sameWay ? 1 : -1;
        if (thinOnLeft) {
            left = other;
            right = plainRight;
        } else {
            right = otherRight;
        }
        // Both owners between the two sides.
        for (std::size_t i = 0; i < inputs; ++i) {
            std::int32_t const owners = (i == la.input ? 1 : 0) + (i == lb.input ? bOwner : 0);
            if (left[i] - right[i] != owners) {
                return false;
            }
        }
        bool const inLeft = covered(left);
        bool const inRight = covered(right);
        auto const flags = static_cast<std::uint8_t>((inLeft && !inRight ? 1 : 0) | (inRight && !inLeft ? 2 : 0));
        // In the kept edge's direction.
        bool const keptAlongA = edges_[kept].from == ea.from;
        selected_[kept] = keptAlongA ? flags : static_cast<std::uint8_t>(((flags & 1) << 1) | ((flags & 2) >> 1));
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
    std::vector<std::uint32_t> rowStart(rowCount + 1, 0);
    std::size_t entries = 0;
    for (GraphEdge const& e : edges_) {
        auto const [a, b] = rowsOf(e);
        entries += b - a + 1;
        if (entries > 16 * edgeCount + rowCount) {
            return false;
        }
        for (std::size_t r = a; r <= b; ++r) {
            ++rowStart[r + 1];
        }
    }
    for (std::size_t r = 1; r <= rowCount; ++r) {
        rowStart[r] += rowStart[r - 1];
    }
    std::vector<std::uint32_t> rows(rowStart[rowCount]);
    {
        std::vector<std::uint32_t> fill(rowStart.begin(), rowStart.end() - 1);
        for (std::uint32_t i = 0; i < edgeCount; ++i) {
            auto const [a, b] = rowsOf(edges_[i]);
            for (std::size_t r = a; r <= b; ++r) {
                rows[fill[r]++] = i;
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
    for (std::size_t c = 0; c + 1 < contourStart_.size(); ++c) {
        std::uint32_t const begin = contourStart_[c];
        std::uint32_t const end = contourStart_[c + 1];
        std::uint32_t probe = begin;
        for (std::uint32_t i = begin; i < end; ++i) {
            if (std::fabs(lines_[i].p1[1] - lines_[i].p0[1]) > std::fabs(lines_[probe].p1[1] - lines_[probe].p0[1])) {
                probe = i;
            }
        }
        std::uint32_t const first = edgeStart_[probe];
        Point const p0 = nodes_[edges_[first].from];
        Point const p1 = nodes_[edges_[first].to];
        Point const p = (p0 + p1) * 0.5;
        double const y = p[1];
        if (!((p0[1] < y && y < p1[1]) || (p1[1] < y && y < p0[1]))) {
            return false;
        }
        std::fill(w.begin(), w.end(), 0);
        std::size_t const row = rowOf(y);
        for (std::uint32_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
            std::uint32_t const i = rows[k];
            GraphEdge const& e = edges_[i];
            Point const& q0 = nodes_[e.from];
            Point const& q1 = nodes_[e.to];
            if (i == first || (q0[1] > y) == (q1[1] > y)) {
                continue;
            }
            Point const d = q1 - q0;
            Point const r = p - q0;
            double const o = Vector::cross(d, r);
            if (!(std::fabs(o) > 1e-10 * (std::fabs(d[0] * r[1]) + std::fabs(d[1] * r[0])))) {
                return false;
            }
            if (q1[1] > q0[1] && o > 0.0) {
                ++w[lines_[e.line].input];
            } else if (q1[1] < q0[1] && o < 0.0) {
                --w[lines_[e.line].input];
            }
        }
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
            std::copy(w.begin(), w.end(), right.begin());
            --right[lines_[line].input];
            bool const inLeft = covered(w);
            bool const inRight = covered(right);
            selected_[e] = static_cast<std::uint8_t>((inLeft && !inRight ? 1 : 0) | (inRight && !inLeft ? 2 : 0));
            if (!edgeWindings_.empty()) {
                std::copy(w.begin(), w.end(), edgeWindings_.begin() + static_cast<std::ptrdiff_t>(e * inputs));
            }
            cross(line, edge.to, at, true);
            if (e + 1 < edgeStart_[line + 1]) {
                ++e;
            } else {
                if (at != alongOf(line).size()) {
                    return false;
                }
                line = lines_[line].next;
                e = edgeStart_[line];
                at = 0;
                cross(line, startOf(line), at, line != probe);
            }
        } while (e != first);
    }
    return true;
}

// The chains -----------------------------------------------------------------

// The selected half-edge leaving the end of one, as the arrangement's chain
// turns there: the only one, or of two the first clockwise from where the
// walk came in (by the directions to the edges' other ends, which lie
// clearly apart); `none` otherwise.
std::uint32_t Tracer::successor(std::uint32_t halfEdge) const noexcept {
    GraphEdge const& e = edges_[halfEdge / 2];
    std::uint32_t const v = (halfEdge & 1u) == 0 ? e.to : e.from;
    std::uint32_t found = none;
    int count = 0;
    for (std::uint32_t i = leavingStart_[v]; i < leavingStart_[v + 1]; ++i) {
        std::uint32_t const h = leaving_[i];
        if (h != (halfEdge ^ 1u) && selected(h)) {
            found = h;
            ++count;
        }
    }
    if (count < 2) {
        return found;
    }
    std::size_t const degree = leavingStart_[v + 1] - leavingStart_[v];
    std::array<std::pair<double, std::uint32_t>, 4> rays{};
    for (std::uint32_t i = 0; i < degree; ++i) {
        std::uint32_t const h = leaving_[leavingStart_[v] + i];
        GraphEdge const& out = edges_[h / 2];
        Point const d = nodes_[(h & 1u) == 0 ? out.to : out.from] - nodes_[v];
        rays[i] = {std::atan2(d[1], d[0]), h};
    }
    std::sort(rays.begin(), rays.begin() + static_cast<std::ptrdiff_t>(degree));
    std::size_t back = degree;
    for (std::size_t i = 0; i < degree; ++i) {
        double const gap = i + 1 == degree ? rays[0].first + 2.0 * std::numbers::pi - rays[i].first
                                           : rays[i + 1].first - rays[i].first;
        if (!(gap > 0.01)) {
            return none;
        }
        if (rays[i].second == (halfEdge ^ 1u)) {
            back = i;
        }
    }
    if (back == degree) {
        return none;
    }
    for (std::size_t tries = 1; tries < degree; ++tries) {
        std::uint32_t const h = rays[(back + degree - tries) % degree].second;
        if (selected(h)) {
            return h;
        }
    }
    return none;
}

// The edge as the arrangement builds it: the line trimmed between its
// splits, its ends placed at the nodes.
Edge Tracer::edgeOf(std::uint32_t halfEdge) const {
    GraphEdge const& e = edges_[halfEdge / 2];
    Edge const& source = *sources_[e.line];
    Curve const trimmed = (e.t0 == 0.0 && e.t1 == 1.0) ? source.curve : source.curve.trim(e.t0, e.t1);
    Edge out{trimmed.withEnds(nodes_[e.from], nodes_[e.to]), source.origin,
             rangeOfPiece(rangeOfPiece(source.range, 0.0, 1.0), e.t0, e.t1)};
    if ((halfEdge & 1u) != 0) {
        out.curve = out.curve.reversed();
        out.range = Point{out.range[1], out.range[0]};
    }
    return out;
}

bool Tracer::chains(Traced& out) const {
    std::size_t const halfEdges = 2 * edges_.size();
    std::vector<bool> visited(halfEdges, false);
    for (std::uint32_t n = 0; n < halfEdges; ++n) {
        if (!selected(n) || visited[n]) {
            continue;
        }
        Contour contour;
        contour.closed = true;
        std::uint32_t h = n;
        while (true) {
            visited[h] = true;
            contour.edges.push_back(edgeOf(h));
            std::uint32_t const next = successor(h);
            if (next == none) {
                return false;
            }
            if (visited[next]) {
                break;
            }
            h = next;
        }
        out.contours.push_back(std::move(contour));
    }
    return true;
}

std::optional<Traced> Tracer::run() {
    if (!collect() || !sweep()) {
        return std::nullopt;
    }
    partnersOf();
    orderAlong();
    if (!joinShortEnds() || !crossingsClear() || !makeEdges() || !splitAtJunctions() || !bentEdgesClear()) {
        return std::nullopt;
    }
    findCoincident();
    if (!windings() || !windingsOfCoincident()) {
        return std::nullopt;
    }
    closeUp();
    if (!leavingLists() || !nodesCrossAsAssumed()) {
        return std::nullopt;
    }
    Traced out;
    if (!chains(out)) {
        return std::nullopt;
    }
    out.stats.crossingCount = crossings_.size();
    out.stats.overlapCount = coincident_.size();
    return out;
}

} // namespace

std::optional<Traced> tracePolygons(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
                                    std::span<Mode const> modes, double tolerance) {
    Tracer tracer(contours, fillRules, modes, tolerance);
    return tracer.run();
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail
