// Private to the polygon path of the boolean operations: the tracer that
// sweeps plain polygons and builds the arrangement's graph of them, whose
// passes are split over PolygonBoolean.cpp (the lines, the sweep and its
// checks, winding numbers, the chains), PolygonBooleanOverlaps.cpp (lines
// that meet side by side or end to end), PolygonBooleanEdges.cpp (nodes
// and edges), PolygonBooleanCoincidence.cpp (edges on the same two nodes)
// and PolygonBooleanGrids.cpp (the lines and the nodes by cell).
#pragma once

#include "TarvoCore/math/PolygonBoolean.hpp"

#include "TarvoCore/math/ArrangementReach.hpp"
#include "TarvoCore/math/CheckedLinesCrossing.hpp"
#include "TarvoCore/math/CurveIntersection.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

namespace Vector = Math::Vector;
using Arrangement::CurveHit;
using Arrangement::CurveIntersection;

inline constexpr double parameterEpsilon = 1e-9;
inline constexpr double parameterUpper = 0.999999999;
inline constexpr std::uint32_t none = 0xFFFFFFFFu;
// In tolerances: how near the sweep looks (beyond the farthest a joined
// vertex moves a line, 8√2); how far every vertex and crossing keeps from
// every line not through it (the graph splits edges at vertices within 2),
// and farther by its move from a line whose splits moved.
inline constexpr double sweepReach = 16.0;
inline constexpr double clear = 2.5;
// In tolerances: the farthest a line's splits may move (as clusters place
// them).
inline constexpr double maximumBend = 8.0;
// Ends nearer another line than this many tolerances may make an overlap
// of the two (the intersection's own reach is one).
inline constexpr double touchMargin = 1.01;
// Two lines that touch at their ends cross at a larger sine than this.
inline constexpr double touchSine = 0.05;
// Crossing lines meet at a larger sine than this.
inline constexpr double smallestSine = 1e-3;
// Rays leaving a node lie farther apart than this (in radians): just above
// the gap below which the arrangement orders them by where they lead, so
// that both put them in the order of their directions (which the two read
// alike to far less than the margin).
inline constexpr double smallestGap = 1.01e-3;
// The most edges at a node: eight boundaries through a cluster.
inline constexpr std::uint32_t maximumDegree = 16;
// The most edges merged into one on the same two nodes (more are left to
// the arrangement).
inline constexpr std::size_t maximumBundle = 3;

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

// The room sortAlong works in, kept from line to line.
struct AlongScratch {
    std::vector<Along> spare;
    std::vector<std::uint32_t> start;
};

// A line's crossings in the order of their parameters, exactly as std::sort
// by the parameter alone leaves them (see PolygonBooleanAlong.cpp).
void sortAlong(std::span<Along> list, AlongScratch& scratch);

// A vertex that splits a line it lies within 2 tolerances of, at t (0
// until it is known to split it).
struct Junction {
    std::uint32_t line = 0;
    std::uint32_t node = 0;
    double t = 0.0;
};

enum class Fold : std::uint8_t { none, overlap, apart, alongside, collapsed };

// Two lines side by side that the intersection takes for an overlap: each
// split where the other's end projects onto it, at that point.
struct Overlap {
    std::uint32_t a = 0; // the line met first
    std::uint32_t b = 0;
    std::uint32_t vertexOnA = 0; // b's end vertex that splits a
    std::uint32_t vertexOnB = 0; // a's end vertex that splits b
    double tOnA = 0.0;
    double tOnB = 0.0;
    Point pointOnA;
    Point pointOnB;
    // The overlap is shorter than 4 tolerances between the two end
    // vertices: they join one node (the edge between them collapses) and
    // neither line is split.
    bool tiny = false;
    // Neighbours where b folds back along a from their shared vertex
    // (vertexOnB, b's end at tOnB) to its far end (vertexOnA), see
    // foldBack: an overlap the intersection found, which splits a only, at
    // tOnA; or a pair it passes over (no points; a junction may split a).
    // Collapsed: a fold's overlap where b is no more than 4 tolerances
    // across (its ends join one node, and a's split there goes with them).
    // Or, alongside, a line b of a's contour running back along it, both
    // its ends (vertexOnA at its start, vertexOnB) splitting a (see
    // alongside).
    Fold fold = Fold::none;
};

// Where two contours meet at a node their vertices joined (a tiny
// overlap): the change the walk along one applies to the other's input there.
struct Touch {
    std::uint32_t vertex = 0; // the vertex of the walked contour
    std::uint32_t other = 0;  // the other contour's vertex
    std::uint32_t input = 0;  // the other contour's input
    std::int32_t change = 0;
};

struct GraphEdge {
    std::uint32_t line = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    double t0 = 0.0;
    double t1 = 1.0;
};

inline double squaredDistanceToLine(Point const& p, Line const& line) noexcept {
    Point const d = line.p1 - line.p0;
    double const t = std::clamp(Vector::dot(p - line.p0, d) / Vector::dot(d, d), 0.0, 1.0);
    Point const q = line.p0 + d * t;
    return Vector::dot(p - q, p - q);
}

// True when p lies more than twice `reach` outside the line's box in x or in
// y: its distance to the line then exceeds `reach` however
// squaredDistanceToLine rounds (the tolerance lies far above the
// coordinates' rounding), so that need not be computed.
// The four sides are compared at once, without a branch for each: which
// side a point passes is in no order a branch would learn.
inline bool outsideReach(Point const& p, Line const& line, double reach) noexcept {
    double const margin = 2.0 * reach;
    return static_cast<bool>(static_cast<int>(p[0] < std::min(line.p0[0], line.p1[0]) - margin) |
                             static_cast<int>(p[0] > std::max(line.p0[0], line.p1[0]) + margin) |
                             static_cast<int>(p[1] < std::min(line.p0[1], line.p1[1]) - margin) |
                             static_cast<int>(p[1] > std::max(line.p0[1], line.p1[1]) + margin));
}

// True when p lies farther than twice `reach` from the line through the
// line's ends (|d × (p − p0)| / |d|): its squaredDistanceToLine then exceeds
// reach² however both round, as long as `reach` lies far above the
// coordinates' rounding (as collect makes sure for the tolerance), so that
// the distance need not be worked out. False for a line of no length.
inline bool clearOfLine(Point const& p, Line const& line, double reach) noexcept {
    Point const d = line.p1 - line.p0;
    double const across = Vector::cross(d, p - line.p0);
    return across * across > 4.0 * (reach * reach) * Vector::dot(d, d);
}

// True when p, at squared distance d2 from the line, lies within `reach`
// of it.
inline bool withinReach(Point const& p, Line const& line, double d2, double reach) noexcept {
    return !(outsideReach(p, line, reach) || d2 > reach * reach);
}

// How near an end of one line lies to another line: within the widest
// margin (clear + maximumBend tolerances), within `clear`, or also within
// 1.5 tolerances, as beyond() finds at those distances.
enum class EndReach : std::uint8_t { Clear, Within, Near, Close };

// A line's box: the minima and maxima of its ends.
struct LineBox {
    double minX, minY, maxX, maxY;
};

// True when p lies more than twice `reach` outside the box, as outsideReach
// finds for the box's line.
inline bool outsideBox(Point const& p, LineBox const& box, double reach) noexcept {
    double const margin = 2.0 * reach;
    return static_cast<bool>(static_cast<int>(p[0] < box.minX - margin) | static_cast<int>(p[0] > box.maxX + margin) |
                             static_cast<int>(p[1] < box.minY - margin) | static_cast<int>(p[1] > box.maxY + margin));
}

// reachOfEnd's answer for p once the box and clearOfLine left it in the
// widest margin, from its distance to the line. Out of line: few ends get
// this far, and the quick tests before it stay small where they are copied.
[[gnu::noinline]] inline EndReach reachByDistance(Point const& p, Line const& line, LineBox const& box,
                                                  double tol) noexcept {
    double const nearReach = clear * tol;
    double const closeReach = 1.5 * tol;
    double const farReach = (clear + maximumBend) * tol;
    double const d2 = squaredDistanceToLine(p, line);
    if (!(outsideBox(p, box, nearReach) || d2 > nearReach * nearReach)) {
        return !(outsideBox(p, box, closeReach) || d2 > closeReach * closeReach) ? EndReach::Close : EndReach::Near;
    }
    return !(d2 > farReach * farReach) ? EndReach::Within : EndReach::Clear;
}

// The reach of p to the line whose box is given, with its distance worked
// out once, and only where the box and clearOfLine leave p in the widest
// margin (outside that margin is outside the narrower ones too).
[[gnu::always_inline]] inline EndReach reachOfEnd(Point const& p, Line const& line, LineBox const& box,
                                                  double tol) noexcept {
    double const farReach = (clear + maximumBend) * tol;
    if (outsideBox(p, box, farReach) || clearOfLine(p, line, farReach)) {
        return EndReach::Clear;
    }
    return reachByDistance(p, line, box, tol);
}

// The reach of a's start and end to b, then of b's to a, each as
// reachOfEnd finds it: the four written out, so that the two ends against
// one line share its loads and margins.
inline std::array<EndReach, 4> reachOfLineEnds(Line const& a, LineBox const& boxA, Line const& b,
                                               LineBox const& boxB, double tol) noexcept {
    return {reachOfEnd(a.p0, b, boxB, tol), reachOfEnd(a.p1, b, boxB, tol), reachOfEnd(b.p0, a, boxA, tol),
            reachOfEnd(b.p1, a, boxA, tol)};
}

// The band of `count` bands `height` high from `lowest` that holds y, the
// first or the last beyond them (and the first for a NaN). The counts of
// the grids and rows lie far below 2^53, and q, where it is converted, in
// (0, count - 1): through signed integers, which convert each way in one
// instruction, both come out as the unsigned conversions would give them.
inline std::size_t bandOf(double y, double lowest, double height, std::size_t count) noexcept {
    double const q = (y - lowest) / height;
    if (!(q > 0.0)) {
        return 0;
    }
    auto const last = static_cast<std::int64_t>(count - 1);
    return q >= static_cast<double>(last) ? count - 1 : static_cast<std::size_t>(static_cast<std::int64_t>(q));
}

// The root of a node's cluster, halving the path to it.
inline std::uint32_t rootOf(std::vector<std::uint32_t>& parent, std::uint32_t v) noexcept {
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return v;
}

// max(|dx|, |dy|), as the extent of the line between two points.
inline double extentBetween(Point const& a, Point const& b) noexcept {
    return std::max(std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]));
}

class Tracer {
public:
    Tracer(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
           std::span<Mode const> modes, double tolerance)
        : contours_(contours), fillRules_(fillRules), modes_(modes), tol_(tolerance) {}

    // `spare` holds contours whose edge lists the traced contours reuse;
    // it is taken only when the trace succeeds.
    [[nodiscard]] std::optional<Traced> run(std::vector<Contour>& spare);
    // Starts again on other input, as a new tracer would, but keeping the
    // memory its lists held, so that a thread tracing one input after
    // another does not take fresh pages from the system for each.
    void restart(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
                 std::span<Mode const> modes, double tolerance) noexcept;
    [[nodiscard]] std::size_t lineCount() const noexcept { return lines_.size(); }
    [[nodiscard]] std::size_t crossingCount() const noexcept { return crossings_.size(); }

private:
    [[nodiscard]] bool collect();
    // A curve of a contour as the arrangement's monotone pieces, each a
    // line of its chord here (see PolygonBooleanArcs.cpp); false where that
    // cannot stand for it.
    [[nodiscard]] bool addArc(Edge const& edge, std::uint32_t input);
    // Whether every such piece kept clear of everything but its neighbours
    // and the lines crossing its curve, as the arrangement would see the
    // curve; their edges then leave as the curves.
    [[nodiscard]] bool arcsApart();
    // Whether the sweep found no crossing on such a piece but those of
    // meetArc on its curve, and no line's end near its chord, which
    // arcsApart would refuse: asked as soon as the sweep is done.
    [[nodiscard]] bool arcsUncrossed() const;
    // Whether one of two lines apart in their contours is such a piece; the
    // sweep then meets them through meetArc, which crosses the piece's curve
    // with a line as the arrangement does, and refuses two pieces whose
    // chords cross or come near each other's ends at once (arcsUncrossed
    // would refuse them after the sweep).
    [[nodiscard]] bool crossesArc(std::uint32_t a, std::uint32_t b) const noexcept {
        return !arcOfLine_.empty() && (arcOfLine_[a] != none || arcOfLine_[b] != none);
    }
    [[nodiscard]] bool meetArc(std::uint32_t a, std::uint32_t b);
    [[nodiscard]] bool meetArcs(std::uint32_t a, std::uint32_t b);
    // Where the contours hold curves: whether no two neighbouring lines
    // have both far ends near each other, and no short line runs alongside
    // the line two before or after it, pairs meet() refuses, asked before
    // the curves are cut into pieces, so that a fill the sweep would refuse
    // there is refused before that work is done (a fold of one end alone
    // is meet()'s to decide).
    [[nodiscard]] bool neighboursApart() const;
    // Whether the crossings on a piece leave its edges standing for their
    // curves as the arrangement makes them (see PolygonBooleanArcs.cpp).
    [[nodiscard]] bool arcCrossingsClear(std::uint32_t arc) const;
    [[nodiscard]] bool sweep();
    [[nodiscard]] bool meet(std::uint32_t a, std::uint32_t b);
    // Neighbours in a contour (b after a where `after`, before it
    // otherwise) whose boxes come near each other.
    [[nodiscard]] bool neighboursMeet(std::uint32_t a, std::uint32_t b, bool after);
    [[nodiscard]] bool foldBack(std::uint32_t a, std::uint32_t b, bool after, bool aFolds);
    // Two lines of one contour, one running back along the other with both
    // ends within `clear` of it (`near`: the ends of a, then of b, within
    // `clear` of the other line). False where they are not such lines.
    [[nodiscard]] bool alongside(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& near);
    // The line a fold's overlap splits split where the intersection split
    // it, and at no other junction.
    [[nodiscard]] bool foldsSplit();
    // The coincident pairs of folds moved from coincident_ to `folds`;
    // false for a pair of a fold that is not as foldBack took it.
    [[nodiscard]] bool foldsApart(std::vector<std::pair<std::uint32_t, std::uint32_t>>& folds);
    [[nodiscard]] bool collapsedClear(Overlap const& o, std::span<std::uint32_t const> members) const;
    // Both edges of every fold dropped, the other pairs' edges renumbered.
    void dropFolds(std::span<std::pair<std::uint32_t, std::uint32_t> const> folds);
    [[nodiscard]] bool touchAtEnds(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& close) const;
    [[nodiscard]] bool sideBySide(std::uint32_t a, std::uint32_t b, std::array<bool, 4> const& close);
    [[nodiscard]] bool shortLinesAlone() const;
    [[nodiscard]] bool overlapsClear() const;
    [[nodiscard]] bool overlapsSplit() const;
    void partnersOf();
    void orderAlong();
    [[nodiscard]] bool joinClusters();
    [[nodiscard]] bool tinyOverlapsJoined() const;
    [[nodiscard]] bool touchesOfTinyOverlaps();
    // A node that joined something: the root of its cluster and where the cluster lies.
    struct Place {
        std::uint32_t node;
        std::uint32_t cluster;
        Point at;
    };
    void placeClusters(std::vector<std::uint32_t>& parent, std::vector<std::uint32_t>& touched,
                       std::vector<Place>& places) const;
    void linesAt(std::uint32_t node, std::vector<std::uint32_t>& out) const;
    [[nodiscard]] bool clustersClear() const;
    void junctionsAfterBends();
    [[nodiscard]] bool onLine(std::uint32_t node, std::uint32_t line) const noexcept;
    void crossingJunctions();
    [[nodiscard]] bool crossingsUnbent() const;
    // Whether every piece of the line between its nodes that the clusters
    // moved lies farther from p than its ends moved, and 4.5 tolerances more
    // (see PolygonBooleanClearance.cpp).
    [[nodiscard]] bool piecesUnmovedNear(Point const& p, std::uint32_t line) const noexcept;
    // Lists the lines in cells of a grid, for many crossings (see
    // closeLines); leaves the grid unbuilt where it would grow too large.
    void buildGrid();
    // The partners of a crossing's two lines, but those two, within
    // `clear` of it, in the order of the partner lists (the first line's,
    // then the second's; a line in both comes twice). Through the grid,
    // where built, the lines near the crossing are those listed in its cell
    // and only they are looked up among the partners.
    void closeLines(Crossing const& k, std::vector<std::uint32_t>& out) const;
    [[nodiscard]] bool candidates();
    [[nodiscard]] bool makeEdges();
    [[nodiscard]] bool splitAtJunctions();
    [[nodiscard]] bool bentEdgesClear() const;
    // Whether the arrangement's edge pass, testing the node against the
    // edge as it tests every vertex, leaves the edge whole there, with a
    // margin for its rounding (see PolygonBooleanClearance.cpp).
    [[nodiscard]] bool edgePassLeaves(std::uint32_t edge, std::uint32_t node) const;
    // The live nodes (the vertices' clusters and the crossings') in the
    // cells of a side × side grid over their extent.
    struct NodeGrid {
        bool built = false;
        std::size_t side = 0;
        double lowX = 0.0;
        double lowY = 0.0;
        double width = 0.0;
        double height = 0.0;
        std::vector<std::uint32_t> start; // per cell, its first entry in `listed`; the count at the end
        std::vector<std::uint32_t> listed;
    };
    [[nodiscard]] NodeGrid nodeGrid() const;
    void findCoincident();
    [[nodiscard]] bool windingsOfCoincident();
    [[nodiscard]] bool windingsOfBundle(std::size_t pair, std::size_t count);
    [[nodiscard]] bool junctionMade(std::uint32_t kept, std::uint32_t gone) const;
    // Whether a junction split the line at the node; whether the line crosses another there.
    [[nodiscard]] bool splitAt(std::uint32_t line, std::uint32_t node) const noexcept;
    [[nodiscard]] bool crossesAt(std::uint32_t line, std::uint32_t node) const noexcept;
    [[nodiscard]] bool windingsOfMet(std::size_t pair, bool atJunctions);
    void closeUp();
    [[nodiscard]] bool leavingLists();
    // Whether the one edge of a node v of degree 1 is the cancelled pair of
    // neighbours at their shared vertex, as the arrangement keeps it.
    [[nodiscard]] bool dangling(std::uint32_t edge, std::uint32_t v) const;
    // The shared vertex V of two neighbours in a contour whose edges are
    // the first's piece from a node N to V and the second's from V to N
    // (either way round), where V joined nothing; none otherwise.
    [[nodiscard]] std::uint32_t cancelledAt(GraphEdge const& x, GraphEdge const& y) const noexcept;
    [[nodiscard]] bool nodesCrossAsAssumed() const;
    [[nodiscard]] bool windings();
    [[nodiscard]] bool covered(std::span<std::int32_t const> w) const noexcept;
    // The selection bits of an edge with windings `left` and `right` beside
    // it: 1 when only its left is covered, 2 when only its right is.
    [[nodiscard]] std::uint8_t selection(std::span<std::int32_t const> left,
                                         std::span<std::int32_t const> right) const noexcept {
        bool const inLeft = covered(left);
        bool const inRight = covered(right);
        return static_cast<std::uint8_t>((inLeft && !inRight ? 1 : 0) | (inRight && !inLeft ? 2 : 0));
    }
    // Whether the windings across an edge that lines of inputs a and b both
    // run along (b with owner bOwner, +1 or -1) change by exactly their owners.
    [[nodiscard]] static bool ownersBetween(std::span<std::int32_t const> left, std::span<std::int32_t const> right,
                                            std::size_t a, std::size_t b, std::int32_t bOwner) noexcept {
        for (std::size_t i = 0; i < left.size(); ++i) {
            std::int32_t const owners = (i == a ? 1 : 0) + (i == b ? bOwner : 0);
            if (left[i] - right[i] != owners) {
                return false;
            }
        }
        return true;
    }
    [[nodiscard]] bool chains(Traced& out, std::vector<Contour>& spare) const;
    [[nodiscard]] std::uint32_t successor(std::uint32_t halfEdge) const noexcept;
    // A half-edge leaving a node and its direction's angle; ordered as a
    // pair of the two. No initialisers: a node's rays fill only the first
    // few of a fixed array.
    struct Ray {
        double angle;
        std::uint32_t halfEdge;

        [[nodiscard]] friend bool operator<(Ray const& x, Ray const& y) noexcept {
            return x.angle < y.angle || (!(y.angle < x.angle) && x.halfEdge < y.halfEdge);
        }
    };
    using Rays = std::array<Ray, maximumDegree>;
    [[nodiscard]] std::optional<std::uint32_t> turnFrom(Rays& rays, std::size_t degree, std::uint32_t halfEdge,
                                                        double turn, double gap) const noexcept;
    [[nodiscard]] static bool inOrder(Rays& rays, std::size_t degree, double turn, double gap) noexcept;
    [[nodiscard]] std::uint32_t turnIn(Rays const& rays, std::size_t degree, std::uint32_t halfEdge) const noexcept;
    void successorsAt(std::uint32_t v, std::vector<std::uint32_t>& next) const;
    [[nodiscard]] Edge edgeOf(std::uint32_t halfEdge) const;
    // edgeOf(halfEdge) appended to `edges`.
    void appendEdge(std::vector<Edge>& edges, std::uint32_t halfEdge) const;
    [[nodiscard]] bool beyond(Point const& p, std::uint32_t line, double tolerances) const noexcept {
        double const reach = tolerances * tol_;
        Line const& l = lines_[line];
        return outsideReach(p, l, reach) || clearOfLine(p, l, reach) || squaredDistanceToLine(p, l) > reach * reach;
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
    // The four ends of lines a and b, each as its node and the line it is
    // measured against (the other one), and where each lies.
    struct PairEnds {
        std::array<std::pair<std::uint32_t, std::uint32_t>, 4> ends;
        std::array<Point const*, 4> at;
    };
    [[nodiscard]] PairEnds pairEnds(std::uint32_t a, std::uint32_t b) const noexcept {
        return {{{{startNode(a), b}, {endNode(a), b}, {startNode(b), a}, {endNode(b), a}}},
                {&lines_[a].p0, &lines_[a].p1, &lines_[b].p0, &lines_[b].p1}};
    }
    // The intersection's chord test of two lines, with a wider margin, and
    // its angle tests: Apart where they cannot cross, Flat where they meet
    // at too small an angle to trace, else Crossing, with the product of
    // their lengths in `lengths` and where the chords cross in `at`: the
    // intersection's own operations on the same ends (a line's ends are its
    // source's), which it is given rather than working them out again.
    enum class Chords : std::uint8_t { Apart, Flat, Crossing };
    [[nodiscard]] Chords chordsOf(std::uint32_t a, std::uint32_t b, double& lengths,
                                  Arrangement::ChordParameters& at);
    // How near each of a pair's ends lies to the other line (reachOfEnd),
    // asked during the sweep, whose boxes of the lines it reads.
    using EndReach = PolygonPath::EndReach;
    [[nodiscard]] std::array<EndReach, 4> reachOfEnds(PairEnds const& pair) const noexcept {
        std::array<EndReach, 4> reach{};
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint32_t const other = pair.ends[k].second;
            reach[k] = reachOfEnd(*pair.at[k], lines_[other], scratch_.boxes[other], tol_);
        }
        return reach;
    }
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
    std::vector<double> lengths_; // per line, its length (NaN until asked)
    std::vector<std::uint32_t> contourStart_; // first line of every contour, and the end
    std::vector<std::uint32_t> shortLines_;   // lines no more than 12 tolerances across
    std::vector<std::pair<std::uint32_t, std::uint32_t>> near_; // pairs apart in their contours whose boxes meet
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nearEnds_; // (vertex, line) within `clear` of each other
    // (vertex, line) beyond `clear` but within the farthest bend beyond it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reachEnds_;
    std::vector<std::uint32_t> partnerStart_;
    std::vector<std::uint32_t> partners_;
    std::vector<Crossing> crossings_;
    std::vector<Overlap> overlaps_;
    std::vector<Touch> touches_; // by vertex
    std::vector<std::uint32_t> rank_; // per line, its place in the sweep's order
    std::vector<std::uint32_t> alongStart_; // per line, its crossings in order in `along_`
    std::vector<Along> along_;
    std::vector<Point> nodes_; // the polygon vertices (one per line, at its start), then the crossings
    std::vector<std::uint32_t> nodeOf_; // per node, the node of its cluster
    std::vector<std::uint32_t> joined_; // the nodes of clusters of more than one point
    std::vector<std::pair<std::uint32_t, std::uint32_t>> closeTo_; // (crossing, line) within `clear`, apart
    // The lines by the cells of a side × side grid over their extent that
    // they may come within twice `clear` of.
    struct LineGrid {
        bool built = false;
        std::size_t side = 0;
        double lowX = 0.0;
        double lowY = 0.0;
        double width = 0.0;
        double height = 0.0;
        std::vector<std::uint32_t> start; // per cell, its first entry in `listed`; the count at the end
        std::vector<std::uint32_t> listed;
    } grid_;
    std::vector<std::uint8_t> crowded_; // per node, whether it joins crossings of more than two lines (or empty)
    std::vector<double> bend_;          // per line, how far its splits moved
    std::vector<Junction> junctions_;   // by line, then node
    std::vector<std::uint8_t> special_; // per node: joined or split at
    std::vector<std::pair<std::uint32_t, std::uint32_t>> coincident_; // (kept, removed) edges on the same ends
    // Per coincident pair: the removed edge lies left of the kept one (in
    // its direction), where two lines met again at a cluster; 2 for a pair
    // a junction made. For three edges merged at once, from bit 2 up, how
    // many others lie between the two on that side.
    std::vector<std::uint8_t> removedLeft_;
    // Per edge after the close-up: the (first) removed edge it carries
    // (where two lines met again), or none.
    std::vector<std::uint32_t> carried_;
    std::vector<GraphEdge> removedEdges_;
    // Per carried edge: bit 0 its side (as removedLeft_), bit 1 set where
    // the next one is carried by the same edge, from bit 2 up how many lie
    // between it and the carrying edge.
    std::vector<std::uint8_t> carriedLeft_;
    bool crowdedCoincidence_ = false; // more than maximumBundle edges on the same ends
    std::vector<std::int32_t> edgeWindings_; // per edge and input, the walk's numbers on its left, where kept
    std::vector<GraphEdge> edges_;
    std::vector<std::uint32_t> edgeStart_; // per line, its first edge; the edge count at the end
    std::vector<std::uint32_t> leavingStart_; // per node, the half-edges leaving it
    std::vector<std::uint32_t> leaving_;
    std::vector<std::uint8_t> selected_; // per edge: bit 0 forward, bit 1 backward
    // Per half-edge, the direction it leaves its node in, once a chain
    // turned there (NaN before); empty until a node's diamond angles lie
    // too close to order its rays.
    mutable std::vector<double> rayAngles_;
    // The intersection of the pair the sweep met last.
    CurveIntersection crossed_;
    // Working lists of single passes, kept with the tracer so that the
    // next input reuses their memory; each pass fills them anew.
    struct Scratch {
        using Box = LineBox;
        struct Active {
            double maxX;
            std::uint32_t line;
        };
        std::vector<Box> boxes;                                // sweep: per line, its box
        std::vector<std::pair<double, std::uint32_t>> byLeft; // sweep: the lines by their boxes' left sides
        std::vector<std::vector<Active>> strips;               // sweep: the active lines by strip
        std::vector<std::uint32_t> cells;                      // buildGrid: the cells of every line in turn
        std::vector<std::uint32_t> cellsEnd;                   // buildGrid: per line, the end of its cells
        std::vector<std::uint32_t> fill;                       // counting sorts: the next free entry of each list
        std::vector<std::uint32_t> successors;                 // chains: per selected half-edge, the next one
        std::vector<std::uint8_t> visited;                     // chains: per half-edge, taken by a chain
        std::vector<std::uint32_t> chained;                    // chains: the half-edges of every chain in turn
        std::vector<std::uint32_t> chainEnd;                   // chains: per chain, the end of its half-edges
        std::vector<std::uint32_t> placeAt;                    // joinClusters: per node, its entry in the places or none
        AlongScratch along;                                    // orderAlong: room to sort each line's crossings
    };
    mutable Scratch scratch_;
    // The curves' monotone pieces: each its line, the piece as an edge,
    // whether its ends are the curve's own, and the chord the lines run
    // along until the pieces are shown clear.
    struct ArcPiece {
        std::uint32_t line = 0;
        Edge piece;
        bool curveStart = false;
        bool curveEnd = false;
    };
    std::deque<ArcPiece> arcs_;
    std::deque<Edge> chords_;
    std::vector<std::uint32_t> arcOfLine_;    // per line, its piece in `arcs_` or none (empty without pieces)
    std::vector<std::uint32_t> arcCrossings_; // the crossings meetArc found on the pieces' curves, in order
};

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
