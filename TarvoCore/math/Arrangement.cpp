// Sections: working records; stage 1 monotone pieces; stage 2
// sweep; stage 3 point merging; stage 4 graph passes; stages 5 to 7 snap
// radii, coincident edges and crossings; build.
#include "TarvoCore/math/Arrangement.hpp"

#include "TarvoCore/math/ArrangementFaces.hpp"
#include "TarvoCore/math/ArrangementGrid.hpp"
#include "TarvoCore/math/ArrangementPoints.hpp"
#include "TarvoCore/math/ArrangementReach.hpp"
#include "TarvoCore/math/ArrangementRecords.hpp"
#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/SharedEndTouch.hpp"


#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Path::Arrangement {

namespace {

constexpr double parameterEpsilon = 1e-9;
constexpr double parameterUpper = 0.999999999;
constexpr std::uint32_t noVertex = 0xFFFFFFFFu;
constexpr int maximumPasses = 8;
// Up to this many moved edges, every edge looks up the moved ones that can
// meet it (at most this many box tests an edge); more are found by a sweep.
constexpr std::size_t fewMoved = 256;

using Detail::CellKey;
using Detail::CellTable;
using Detail::ExactPoints;
using Detail::Grid;
using Detail::Points;
using Detail::Reach;

double distance(Point const& a, Point const& b) noexcept {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

double distanceSquared(Point const& a, Point const& b) noexcept {
    double const dx = a[0] - b[0];
    double const dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// ---------------------------------------------------------------------------
// Working records (ArrangementRecords.hpp)

using Detail::Hit;
using Detail::Segment;
using Detail::Source;
using Detail::Split;
using Detail::SweepFrame;
using Detail::sourceParameter;
using Detail::strictlyAscending;

// ---------------------------------------------------------------------------
// The builder

class Builder {
public:
    Builder(std::span<Input const> inputs, Settings const& settings)
        : inputs_(inputs), settings_(settings), tol_(settings.tolerance) {}

    Graph run();

private:
    void monotonePieces();
    void addSegment(Curve const& piece, Edge const& edge, std::uint32_t input, double t0, double t1, bool firstPiece,
                    bool lastPiece);
    void sweep();
    [[nodiscard]] bool frameOverlap(std::uint32_t a, std::uint32_t s) const noexcept;
    [[nodiscard]] bool sharedPinnedEnd(Segment const& a, Segment const& b, CurveHit const& hit) const noexcept;
    [[nodiscard]] std::optional<std::pair<int, int>> sharedPinnedEnds(Segment const& a,
                                                                      Segment const& b) const noexcept;
    [[nodiscard]] bool linesMeetOnlyAtSharedEnd(Segment const& a, Segment const& b) const noexcept;
    [[nodiscard]] bool curveStaysBehindSharedEnd(Segment const& a, Segment const& b) const noexcept;
    [[nodiscard]] std::optional<CurveHit> curvesTouchOnlyAtSharedEnd(Segment const& a,
                                                                     Segment const& b) const noexcept;
    void mergePoints();
    bool graphPass(bool last);
    void buildEdges(bool last);
    void addEdgesOf(std::uint32_t si, bool onlyShort, Reach const& still);
    [[nodiscard]] bool reuseEdges(Reach const& still);
    [[nodiscard]] bool shortEdgesWhereChanged(Reach const& still);
    bool collapseShortEdges();
    bool splitTJunctions();
    bool reintersectMovedEdges();
    void pairsOfFewMoved(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const;
    void snapRadii();
    void mergeCoincidentEdges();
    [[nodiscard]] std::vector<std::pair<std::uint64_t, std::uint32_t>> edgesByEnds() const;
    void crossingsFromHits();
    void crossingsAtSharedEnds();
    void addCrossing(Hit const& hit, std::uint32_t vertex);
    [[nodiscard]] std::uint32_t vertexOfPoint(std::uint32_t point) noexcept;

    std::span<Input const> inputs_;
    Settings settings_;
    double tol_;
    Point gridOrigin_{0.0, 0.0};
    // The smallest useful cell: cells far finer than the points' own extent
    // would only fill the integer range (a tolerance of 0 or far below the
    // coordinates' precision).
    double minimumCell_ = 1e-300;
    Points points_;
    std::vector<Segment> segments_;
    std::vector<SweepFrame> frames_; // per segment, until the sweep is done
    std::vector<Hit> hits_;
    std::vector<Hit> setAside_;
    std::vector<Source> sources_;
    std::vector<char> moved_; // per edge: an end lies more than 4 tolerances from its vertex
    // The ends' roots of the edges between two vertices no more than 4
    // tolerances wide, in edge order: the edges the pass collapses.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shortEdges_;
    struct Entry {
        double t;
        std::uint32_t vertex;
    };
    std::vector<Entry> entries_;
    // Per segment: its splits were put in order anew by this pass.
    std::vector<char> reordered_;
    // Of the last whole build: per segment and one more, the segment's first
    // edge; per vertex, the segment it first appears in.
    std::vector<std::uint32_t> edgeStart_;
    std::vector<std::uint32_t> firstSegment_;
    // Every T-junction split of the last pass is at a vertex that first
    // appears in an earlier segment: the vertices keep their numbers.
    bool numberingKept_ = false;
    // What the last pass changed: the clusters it joined (per point, whether
    // it roots one), or the splits of `newSplits_`; everything before the
    // first pass.
    enum class Change { everything, joins, splits } lastChange_ = Change::everything;
    std::vector<char> joinedRoot_;
    // The edges of the pass before, while a pass takes over most of them.
    std::vector<GraphEdge> spareEdges_;
    std::vector<Source> spareSources_;
    std::vector<char> spareMoved_;
    std::vector<std::uint32_t> rootVertex_; // per point: the vertex of the cluster it roots, or noVertex
    std::vector<std::uint32_t> vertexRoot_;
    std::vector<double> snapRadius_;
    std::vector<bool> crossed_;
    // Per segment: given a split by the T-junction or re-intersection
    // stage of the current pass.
    std::vector<char> newSplits_;
    // The last pass changed the graph by T-junction splits alone.
    bool splitsSettled_ = false;
    // splitTJunctions' grids of the vertices, with the vertices and the
    // cell they were built for: a pass whose vertices came out bit for bit
    // the same reads the same grids again.
    struct JunctionGrids {
        std::vector<Point> vertices;
        double cell = 0.0;
        std::optional<Grid> coarse;
        std::optional<Grid> fine;
    } junctionGrids_;
    Graph graph_;
};

// Stage 1 ---------------------------------------------------------------------

void Builder::addSegment(Curve const& piece, Edge const& edge, std::uint32_t input, double t0, double t1,
                         bool firstPiece, bool lastPiece) {
    // Made in place: a segment carries its splits inside it.
    Segment& s = segments_.emplace_back();
    s.curve = piece;
    s.origin = edge.origin;
    s.range = rangeOfPiece(edge.range, t0, t1);
    s.input = input;
    SweepFrame& f = frames_.emplace_back();
    f.box = piece.controlBox();
    Point const chord = piece.end() - piece.start();
    double const chordLength = std::hypot(chord[0], chord[1]);
    if (chordLength > 0.0 && std::isfinite(chordLength)) {
        f.u = chord / chordLength;
    }
    Point const v = f.v();
    f.uMin = f.vMin = std::numeric_limits<double>::infinity();
    f.uMax = f.vMax = -std::numeric_limits<double>::infinity();
    for (Point const& p : piece.controls()) {
        Point const d = p - piece.start();
        double const pu = Math::Vector::dot(d, f.u);
        double const pv = Math::Vector::dot(d, v);
        f.uMin = std::min(f.uMin, pu);
        f.uMax = std::max(f.uMax, pu);
        f.vMin = std::min(f.vMin, pv);
        f.vMax = std::max(f.vMax, pv);
    }
    std::uint32_t const a = points_.add(piece.start(), firstPiece);
    std::uint32_t const b = points_.add(piece.end(), lastPiece);
    s.splits.push_back(Split{0.0, a});
    s.splits.push_back(Split{1.0, b});
}

void Builder::monotonePieces() {
    double const limit = 16.0 * tol_ * tol_;
    std::size_t edges = 0;
    for (Input const& input : inputs_) {
        if (input.contours != nullptr) {
            for (Contour const& contour : *input.contours) {
                edges += contour.edges.size();
            }
        }
    }
    segments_.reserve(edges);
    frames_.reserve(edges);
    points_.reserve(2 * edges);
    for (std::uint32_t input = 0; input < inputs_.size(); ++input) {
        if (inputs_[input].contours == nullptr) {
            continue;
        }
        for (Contour const& contour : *inputs_[input].contours) {
            for (Edge const& edge : contour.edges) {
                Curve const& c = edge.curve;
                if (c.degree == 1) {
                    // A line is monotone: one piece.
                    addSegment(c, edge, input, 0.0, 1.0, true, true);
                    continue;
                }
                std::vector<double> ts = extrema(c, 0);
                std::vector<double> const ys = extrema(c, 1);
                ts.insert(ts.end(), ys.begin(), ys.end());
                std::sort(ts.begin(), ts.end());
                std::vector<double> kept;
                for (double t : ts) {
                    if (t > parameterEpsilon && t < parameterUpper && (kept.empty() || t > kept.back() + parameterEpsilon)) {
                        kept.push_back(t);
                    }
                }
                std::vector<double> cuts{0.0};
                Point last = c.start();
                for (double t : kept) {
                    Point const p = c.evaluate(t);
                    if (distanceSquared(p, last) > limit && distanceSquared(p, c.end()) > limit) {
                        cuts.push_back(t);
                        last = p;
                    }
                }
                cuts.push_back(1.0);
                for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                    Curve const piece = cuts.size() == 2 ? c : c.trim(cuts[i], cuts[i + 1]);
                    addSegment(piece, edge, input, cuts[i], cuts[i + 1], i == 0, i + 2 == cuts.size());
                }
            }
        }
    }
}

// Stage 2 ---------------------------------------------------------------------

bool Builder::frameOverlap(std::uint32_t a, std::uint32_t s) const noexcept {
    auto const check = [this](std::uint32_t framed, std::uint32_t otherIndex) {
        SweepFrame const& frame = frames_[framed];
        Point const& origin = segments_[framed].curve.start();
        Point const v = frame.v();
        double uMin = std::numeric_limits<double>::infinity(), uMax = -uMin, vMin = uMin, vMax = -uMin;
        for (Point const& p : segments_[otherIndex].curve.controls()) {
            Point const d = p - origin;
            double const pu = Math::Vector::dot(d, frame.u);
            double const pv = Math::Vector::dot(d, v);
            uMin = std::min(uMin, pu);
            uMax = std::max(uMax, pu);
            vMin = std::min(vMin, pv);
            vMax = std::max(vMax, pv);
        }
        return uMin <= frame.uMax + tol_ && frame.uMin - tol_ <= uMax && vMin <= frame.vMax + tol_ &&
               frame.vMin - tol_ <= vMax;
    };
    return check(s, a) && check(a, s);
}

// Whether a hit lies exactly on an end of both segments that is the same
// pinned point: two pieces of one input meeting where one ends and the
// next begins. Such a hit's point would join that end's cluster exactly and
// its splits repeat the ends' own, and a meeting of one input's ends is no
// crossing: leaving it out changes no cluster, position or edge.
bool Builder::sharedPinnedEnd(Segment const& a, Segment const& b, CurveHit const& hit) const noexcept {
    auto const endAt = [this](Segment const& s, double t) -> Point const* {
        // Before any pass the first two splits are the segment's own ends.
        if (!(t == 0.0 || t == 1.0) || s.splits.size() < 2) {
            return nullptr;
        }
        std::uint32_t const point = s.splits[t == 0.0 ? 0 : 1].point;
        return points_.pinned[point] ? &points_.added[point] : nullptr;
    };
    Point const* const pa = endAt(a, hit.a);
    Point const* const pb = endAt(b, hit.b);
    auto const same = [](Point const& x, Point const& y) { return x[0] == y[0] && x[1] == y[1]; };
    return pa != nullptr && pb != nullptr && same(*pa, *pb) && same(*pa, hit.point) && std::isfinite(hit.point[0]) &&
           std::isfinite(hit.point[1]) && tol_ >= 0.0;
}

// The ends (0 for the start, 1 for the end) at which two segments first
// share one pinned point exactly, the first segment's ends taken in turn;
// empty when they share none. Before any pass the first two splits are the
// segments' own ends.
std::optional<std::pair<int, int>> Builder::sharedPinnedEnds(Segment const& a, Segment const& b) const noexcept {
    if (a.splits.size() < 2 || b.splits.size() < 2) {
        return std::nullopt;
    }
    auto const same = [](Point const& x, Point const& y) { return x[0] == y[0] && x[1] == y[1]; };
    for (int ea = 0; ea < 2; ++ea) {
        for (int eb = 0; eb < 2; ++eb) {
            std::uint32_t const pa = a.splits[static_cast<std::size_t>(ea)].point;
            std::uint32_t const pb = b.splits[static_cast<std::size_t>(eb)].point;
            if (points_.pinned[pa] && points_.pinned[pb] && same(points_.added[pa], points_.added[pb])) {
                return std::pair{ea, eb};
            }
        }
    }
    return std::nullopt;
}

// Whether two lines of one input share a pinned end point exactly and each
// one's other end lies farther than the tolerance from the other line: they
// neither overlap nor cross, and the only hit the intersection could give
// is that shared point, where both already have their ends.
bool Builder::linesMeetOnlyAtSharedEnd(Segment const& a, Segment const& b) const noexcept {
    if (a.input != b.input || a.curve.degree != 1 || b.curve.degree != 1) {
        return false;
    }
    std::optional<std::pair<int, int>> const ends = sharedPinnedEnds(a, b);
    if (!ends.has_value()) {
        return false;
    }
    Point const& farA = a.curve.points[ends->first == 0 ? 1 : 0];
    Point const& farB = b.curve.points[ends->second == 0 ? 1 : 0];
    return b.curve.nearest(farA).second > tol_ && a.curve.nearest(farB).second > tol_;
}

// Whether a line and a curve of one input share a pinned end point P
// exactly and pass each other there (Detail::curveStaysBehind).
bool Builder::curveStaysBehindSharedEnd(Segment const& a, Segment const& b) const noexcept {
    if (a.input != b.input || (a.curve.degree == 1) == (b.curve.degree == 1)) {
        return false;
    }
    Segment const& line = a.curve.degree == 1 ? a : b;
    Segment const& curve = a.curve.degree == 1 ? b : a;
    std::optional<std::pair<int, int>> const ends = sharedPinnedEnds(line, curve);
    if (!ends.has_value()) {
        return false;
    }
    Point const p = points_.added[line.splits[static_cast<std::size_t>(ends->first)].point];
    Point const farLine = line.curve.points[ends->first == 0 ? 1 : 0];
    Point const farCurve = ends->second == 0 ? curve.curve.end() : curve.curve.start();
    return Detail::curveStaysBehind(curve.curve, p, farLine, farCurve, tol_) && tol_ >= 0.0;
}

// Where two curves of one input that share an end point P exactly touch,
// when touching there is all they can do (Detail::touchOnlyAtSharedEnd).
// This is how the pieces of one curve cut at an extremum, and a round
// join's arcs, meet.
std::optional<CurveHit> Builder::curvesTouchOnlyAtSharedEnd(Segment const& a, Segment const& b) const noexcept {
    if (a.input != b.input || a.curve.degree == 1 || b.curve.degree == 1 || a.splits.size() < 2 ||
        b.splits.size() < 2) {
        return std::nullopt;
    }
    auto const same = [](Point const& x, Point const& y) { return x[0] == y[0] && x[1] == y[1]; };
    for (int ea = 0; ea < 2; ++ea) {
        for (int eb = 0; eb < 2; ++eb) {
            // Before any pass the first two splits are the segments' own ends.
            Point const p = points_.added[a.splits[static_cast<std::size_t>(ea)].point];
            if (!same(p, points_.added[b.splits[static_cast<std::size_t>(eb)].point])) {
                continue;
            }
            return Detail::touchOnlyAtSharedEnd(a.curve, ea, b.curve, eb, p, tol_);
        }
    }
    return std::nullopt;
}

void Builder::sweep() {
    // The segments by the left of their boxes, then by number: sorted on
    // one flat array rather than through the segments.
    std::vector<std::pair<double, std::uint32_t>> byLeft(segments_.size());
    for (std::uint32_t i = 0; i < byLeft.size(); ++i) {
        byLeft[i] = {frames_[i].box.min[0], i};
    }
    std::sort(byLeft.begin(), byLeft.end());
    std::vector<std::uint32_t> order(segments_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = byLeft[i].second;
    }
    // The active segments (those not yet left behind in x) kept in
    // horizontal strips, each in every strip its box reaches within the
    // tolerance; a segment scans the strips it reaches and meets every
    // earlier active segment once, in the strip both first reach, then in
    // the order they became active, as one list would give them.
    Box all;
    for (SweepFrame const& frame : frames_) {
        all.unite(frame.box);
    }
    std::size_t const stripCount =
        all.empty() ? 1 : static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(order.size())), 1.0, 1024.0));
    double const stripHeight = all.empty() ? 1.0 : (all.max[1] - all.min[1]) / static_cast<double>(stripCount);
    auto const stripOf = [&](double y) -> std::size_t {
        double const q = (y - all.min[1]) / stripHeight;
        if (!(q > 0.0)) {
            return 0;
        }
        return q >= static_cast<double>(stripCount - 1) ? stripCount - 1 : static_cast<std::size_t>(q);
    };
    struct Active {
        Box box;
        std::uint32_t segment;
        std::uint32_t rank;
    };
    // Per strip its active segments, and after them (from `stripCount` on)
    // those whose first strip it is: the strip both first reach is the new
    // segment's first strip or the earlier one's, so that beyond its own
    // first strip a segment reads only those that begin in a strip.
    std::vector<std::vector<Active>> strips(2 * stripCount);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> met; // (rank, segment)
    // One result for every pair, keeping its memory.
    CurveIntersection x;
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) {
        std::uint32_t const si = order[rank];
        Box const box = frames_[si].box;
        double const minX = box.min[0];
        std::size_t const first = stripOf(box.min[1] - 2.0 * tol_);
        std::size_t const last = std::max(first, stripOf(box.max[1] + 2.0 * tol_));
        auto const gone = [&](Active const& a) { return a.box.max[0] < minX - tol_; };
        met.clear();
        for (std::size_t k = first; k <= last; ++k) {
            std::vector<Active>& strip = strips[k == first ? k : stripCount + k];
            std::erase_if(strip, gone);
            for (Active const& entry : strip) {
                if (entry.box.overlaps(box, tol_)) {
                    met.emplace_back(entry.rank, entry.segment);
                }
            }
        }
        std::sort(met.begin(), met.end());
        for (auto const& [r, ai] : met) {
            if (!frameOverlap(ai, si)) {
                continue;
            }
            Segment const& a = segments_[ai];
            Segment const& s = segments_[si];
            if (linesMeetOnlyAtSharedEnd(a, s) || curveStaysBehindSharedEnd(a, s)) {
                continue;
            }
            std::optional<CurveHit> const touch = curvesTouchOnlyAtSharedEnd(a, s);
            if (touch.has_value()) {
                x.hits.assign(1, *touch);
                x.overlap.reset();
                x.truncated = false;
            } else {
                intersect(a.curve, s.curve, tol_, tol_, x);
            }
            if (x.truncated) {
                ++graph_.stats.limitCount;
            }
            if (x.overlap) {
                ++graph_.stats.overlapCount;
            }
            for (CurveHit const& hit : x.hits) {
                if (!x.overlap && a.input == s.input && sharedPinnedEnd(a, s, hit)) {
                    continue;
                }
                std::uint32_t const p = points_.add(hit.point, false);
                segments_[ai].splits.push_back(Split{hit.a, p});
                segments_[si].splits.push_back(Split{hit.b, p});
                if (!x.overlap) {
                    hits_.push_back(Hit{ai, si, hit.a, hit.b, p});
                }
            }
        }
        for (std::size_t k = first; k <= last; ++k) {
            strips[k].push_back(Active{box, si, rank});
        }
        strips[stripCount + first].push_back(Active{box, si, rank});
    }
}

// Stage 3 ---------------------------------------------------------------------

// Points at exactly the same finite position as an earlier point join that
// point's cluster and stay out of the grid: every distance to them equals the
// distance to the earlier point, so the clusters come out the same. Every
// other point is compared with the earlier points of the 3 × 3 cells around
// it, but a cell whose earlier points already form one cluster is skipped
// when that cluster is the point's own, and left at the first point that
// joins it otherwise: many points meeting at nearly one position cost a
// comparison each, not one per pair.
void Builder::mergePoints() {
    // Cells twice the reach wide: the points within reach of a point lie in
    // the two columns and the two rows nearest to it.
    double const cell = std::max(2.0 * tol_, minimumCell_);
    std::size_t const n = points_.position.size();
    bool const joinsEqual = tol_ >= 0.0;
    // The table holds at most the points unlike the one before them.
    std::size_t fresh = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Point const p = points_.added[i];
        if (i == 0 || points_.added[i - 1][0] != p[0] || points_.added[i - 1][1] != p[1]) {
            ++fresh;
        }
    }
    ExactPoints firstAt(points_.added, fresh);
    std::vector<std::uint32_t> items;
    std::vector<Point> where;
    items.reserve(n);
    where.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Point const p = points_.added[i];
        if (joinsEqual && std::isfinite(p[0]) && std::isfinite(p[1])) {
            // One segment's end is the next one's start: the point before
            // is already in the cluster of the first at this position.
            if (i > 0 && points_.added[i - 1][0] == p[0] && points_.added[i - 1][1] == p[1]) {
                points_.join(i, i - 1);
                continue;
            }
            auto const [first, fresh] = firstAt.insert(i);
            if (!fresh) {
                points_.join(i, first);
                continue;
            }
        }
        items.push_back(i);
        where.push_back(p);
    }
    Grid grid(gridOrigin_, cell);
    grid.build(where, items);
    // Per cell: how many of its points were visited (they come first in its
    // run) and whether those all belong to one cluster.
    std::vector<std::uint32_t> visited(grid.runCount(), 0);
    std::vector<char> oneCluster(grid.runCount(), 1);
    Reach const reach(tol_);
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::uint32_t const i = items[k];
        Point const p = where[k];
        CellKey const key = grid.keyOf(p);
        // Where the point lies in its cell, 0 to 1 on each axis (a margin
        // keeps rounding on the safe side).
        double const fx = (p[0] - gridOrigin_[0]) / cell - static_cast<double>(key.x);
        double const fy = (p[1] - gridOrigin_[1]) / cell - static_cast<double>(key.y);
        std::int64_t const xFrom = fx <= 0.5 + 0x1p-20 ? -1 : 0;
        std::int64_t const xTo = fx >= 0.5 - 0x1p-20 ? 1 : 0;
        std::int64_t const yFrom = fy <= 0.5 + 0x1p-20 ? -1 : 0;
        std::int64_t const yTo = fy >= 0.5 - 0x1p-20 ? 1 : 0;
        for (std::int64_t dx = xFrom; dx <= xTo; ++dx) {
            for (std::int64_t dy = yFrom; dy <= yTo; ++dy) {
                std::uint32_t const run = grid.runOf(CellKey{key.x + dx, key.y + dy});
                if (run == CellTable::absent || visited[run] == 0) {
                    continue;
                }
                std::span<std::uint32_t const> const earlier = grid.run(run).first(visited[run]);
                if (oneCluster[run] != 0) {
                    if (points_.root(earlier.front()) == points_.root(i)) {
                        continue;
                    }
                    for (std::uint32_t const j : earlier) {
                        if (reach.within(points_.added[j], p)) {
                            points_.join(i, j);
                            break;
                        }
                    }
                    continue;
                }
                for (std::uint32_t const j : earlier) {
                    if (points_.root(j) != points_.root(i) && reach.within(points_.added[j], p)) {
                        points_.join(i, j);
                    }
                }
            }
        }
        std::uint32_t const own = grid.runOfItem(k);
        if (visited[own] > 0 && points_.root(grid.run(own).front()) != points_.root(i)) {
            oneCluster[own] = 0;
        }
        ++visited[own];
    }
    points_.place();
}

// Stage 4 ---------------------------------------------------------------------

std::uint32_t Builder::vertexOfPoint(std::uint32_t point) noexcept {
    std::uint32_t const r = points_.root(point);
    return r < rootVertex_.size() ? rootVertex_[r] : noVertex;
}

// Once an edge is short enough to collapse, the pass ends in collapsing
// and its graph is built anew, unless it is the last pass: from the next
// segment on, only the short edges are looked for, on the clusters' roots
// (one to one with the vertices) and without the graph's records.
void Builder::buildEdges(bool last) {
    shortEdges_.clear();
    reordered_.assign(segments_.size(), 0);
    for (std::uint32_t si = 0; si < segments_.size(); ++si) {
        Segment& s = segments_[si];
        // Most segments split only at their own ends: two splits are put in
        // order as the sort would.
        if (s.splits.size() == 2) {
            if (s.splits[1].t < s.splits[0].t) {
                std::swap(s.splits[0], s.splits[1]);
                reordered_[si] = 1;
            }
        } else if (!strictlyAscending(s.splits)) {
            // Splits in strictly ascending order, as every pass after the
            // first finds those it added none to, are the sort's answer.
            std::sort(s.splits.begin(), s.splits.end(), [](Split const& a, Split const& b) { return a.t < b.t; });
            reordered_[si] = 1;
        }
    }
    Reach const still(4.0 * tol_);
    if (!last && shortEdgesWhereChanged(still)) {
        // The graph is left as it was: no later pass reads it.
        edgeStart_.clear();
        return;
    }
    if (reuseEdges(still)) {
        return;
    }
    graph_.vertices.clear();
    graph_.edges.clear();
    sources_.clear();
    moved_.clear();
    bool onlyShort = false;
    rootVertex_.assign(points_.position.size(), noVertex);
    vertexRoot_.clear();
    firstSegment_.clear();
    edgeStart_.assign(segments_.size() + 1, 0);
    // A segment gives at most one edge fewer than its splits.
    std::size_t most = 0;
    for (Segment const& s : segments_) {
        most += s.splits.size() - 1;
    }
    // With room for the splits later passes add, so that they reuse the
    // first pass's memory.
    if (graph_.edges.capacity() < most) {
        std::size_t const room = most + most / 32;
        graph_.edges.reserve(room);
        sources_.reserve(room);
        moved_.reserve(room);
    }
    for (std::uint32_t si = 0; si < segments_.size(); ++si) {
        edgeStart_[si] = static_cast<std::uint32_t>(graph_.edges.size());
        onlyShort = onlyShort || (!last && !shortEdges_.empty());
        addEdgesOf(si, onlyShort, still);
    }
    edgeStart_.back() = static_cast<std::uint32_t>(graph_.edges.size());
    if (onlyShort) {
        // The graph is left unfinished: no later pass reads it.
        edgeStart_.clear();
    }
}

// After a pass that only split edges at T-junctions, at vertices that first
// appear in earlier segments, every vertex keeps its place and its number: a
// segment with neither new splits nor splits put in order anew gives the
// edges it gave in that pass, taken over as they are, and the others are
// built anew. False, with nothing changed, where that does not hold.
bool Builder::reuseEdges(Reach const& still) {
    std::size_t const count = segments_.size();
    if (!splitsSettled_ || !numberingKept_ || edgeStart_.size() != count + 1 || newSplits_.size() != count) {
        return false;
    }
    auto const anew = [this](std::uint32_t si) { return newSplits_[si] != 0 || reordered_[si] != 0; };
    for (std::uint32_t si = 0; si < count; ++si) {
        if (!anew(si)) {
            continue;
        }
        for (Split const& split : segments_[si].splits) {
            std::uint32_t const r = points_.root(split.point);
            if (r >= rootVertex_.size() || rootVertex_[r] == noVertex) {
                return false;
            }
        }
    }
    std::swap(graph_.edges, spareEdges_);
    std::swap(sources_, spareSources_);
    std::swap(moved_, spareMoved_);
    graph_.edges.clear();
    sources_.clear();
    moved_.clear();
    std::size_t const room = spareEdges_.size() + spareEdges_.size() / 32;
    graph_.edges.reserve(room);
    sources_.reserve(room);
    moved_.reserve(room);
    std::vector<std::uint32_t> starts(count + 1);
    for (std::uint32_t si = 0; si < count; ++si) {
        starts[si] = static_cast<std::uint32_t>(graph_.edges.size());
        if (anew(si)) {
            addEdgesOf(si, false, still);
            continue;
        }
        auto const from = static_cast<std::ptrdiff_t>(edgeStart_[si]);
        auto const to = static_cast<std::ptrdiff_t>(edgeStart_[si + 1]);
        graph_.edges.insert(graph_.edges.end(), spareEdges_.begin() + from, spareEdges_.begin() + to);
        sources_.insert(sources_.end(), spareSources_.begin() + from, spareSources_.begin() + to);
        moved_.insert(moved_.end(), spareMoved_.begin() + from, spareMoved_.begin() + to);
    }
    starts[count] = static_cast<std::uint32_t>(graph_.edges.size());
    edgeStart_ = std::move(starts);
    return true;
}

// Every edge short enough to collapse lies in a segment that the last pass
// changed: one with a point of a cluster it joined, or with splits it added
// (or put in order anew). Any other segment gives the edges it gave then,
// between vertices where they were, and none of those was short: the last
// pass either collapsed all its short edges or had none. So the short edges
// of the changed segments are all of them; true where there are any.
bool Builder::shortEdgesWhereChanged(Reach const& still) {
    std::size_t const count = segments_.size();
    if (lastChange_ == Change::everything || (lastChange_ == Change::splits && newSplits_.size() != count) ||
        (lastChange_ == Change::joins && joinedRoot_.size() != points_.position.size())) {
        return false;
    }
    for (std::uint32_t si = 0; si < count; ++si) {
        bool changed = reordered_[si] != 0;
        if (!changed && lastChange_ == Change::splits) {
            changed = newSplits_[si] != 0;
        }
        if (!changed && lastChange_ == Change::joins) {
            for (Split const& split : segments_[si].splits) {
                if (joinedRoot_[points_.root(split.point)] != 0) {
                    changed = true;
                    break;
                }
            }
        }
        if (changed) {
            addEdgesOf(si, true, still);
        }
    }
    return !shortEdges_.empty();
}

// The edges of one segment, or with `onlyShort` only its short edges.
void Builder::addEdgesOf(std::uint32_t si, bool onlyShort, Reach const& still) {
    Segment& s = segments_[si];
    std::vector<Entry>& entries = entries_;
    entries.clear();
    if (onlyShort) {
        for (Split const& split : s.splits) {
            std::uint32_t const r = points_.root(split.point);
            if (!entries.empty() && entries.back().vertex == r) {
                if (split.t == 1.0) {
                    entries.back().t = 1.0;
                }
                continue;
            }
            entries.push_back(Entry{split.t, r});
        }
        if (entries.size() < 2) {
            return;
        }
        entries.front().t = 0.0;
        entries.back().t = 1.0;
        for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
            std::uint32_t const from = entries[k].vertex;
            std::uint32_t const to = entries[k + 1].vertex;
            double const t0 = entries[k].t;
            double const t1 = entries[k + 1].t;
            if (from == to || !(t0 < t1)) {
                continue;
            }
            Point const& a = points_.position[from];
            Point const& b = points_.position[to];
            Curve curve = s.curve;
            if (s.curve.degree == 1) {
                curve.points[0] = a;
                curve.points[1] = b;
            } else {
                curve = ((t0 == 0.0 && t1 == 1.0) ? s.curve : s.curve.trim(t0, t1)).withEnds(a, b);
            }
            if (curve.extent() <= 4.0 * tol_) {
                shortEdges_.emplace_back(from, to);
            }
        }
        return;
    }
    s.vertices.clear();
    for (Split const& split : s.splits) {
        std::uint32_t const r = points_.root(split.point);
        if (rootVertex_[r] == noVertex) {
            rootVertex_[r] = static_cast<std::uint32_t>(graph_.vertices.size());
            graph_.vertices.push_back(points_.position[r]);
            vertexRoot_.push_back(r);
            firstSegment_.push_back(si);
        }
        std::uint32_t const v = rootVertex_[r];
        s.vertices.push_back(v);
        if (!entries.empty() && entries.back().vertex == v) {
            if (split.t == 1.0) {
                entries.back().t = 1.0;
            }
            continue;
        }
        entries.push_back(Entry{split.t, v});
    }
    if (s.vertices.size() == 2) {
        if (s.vertices[1] < s.vertices[0]) {
            std::swap(s.vertices[0], s.vertices[1]);
        }
    } else {
        std::sort(s.vertices.begin(), s.vertices.end());
    }
    s.vertices.erase(std::unique(s.vertices.begin(), s.vertices.end()), s.vertices.end());
    if (entries.size() < 2) {
        return;
    }
    entries.front().t = 0.0;
    entries.back().t = 1.0;
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        double const t0 = entries[k].t;
        double const t1 = entries[k + 1].t;
        if (!(t0 < t1)) {
            continue;
        }
        std::uint32_t const from = entries[k].vertex;
        std::uint32_t const to = entries[k + 1].vertex;
        Point const& a = graph_.vertices[from];
        Point const& b = graph_.vertices[to];
        Curve curve;
        Point trimmedStart;
        Point trimmedEnd;
        if (s.curve.degree == 1) {
            // Curve::trim and Curve::withEnds of a line, worked out as
            // they work it out: the trimmed ends are read only for the
            // moved test, and the edge is the line with its ends at the
            // vertices (its other points as they were).
            trimmedStart = s.curve.points[0];
            trimmedEnd = s.curve.points[1];
            if (!(t0 <= 0.0 && t1 >= 1.0)) {
                if (t1 < 1.0) {
                    trimmedEnd = trimmedStart * (1.0 - t1) + trimmedEnd * t1;
                }
                if (t0 > 0.0) {
                    double const u = t0 / std::min(t1, 1.0);
                    trimmedStart = trimmedStart * (1.0 - u) + trimmedEnd * u;
                }
            }
            curve = s.curve;
            curve.points[0] = a;
            curve.points[1] = b;
        } else {
            Curve const trimmed = (t0 == 0.0 && t1 == 1.0) ? s.curve : s.curve.trim(t0, t1);
            curve = trimmed.withEnds(a, b);
            trimmedStart = trimmed.start();
            trimmedEnd = trimmed.end();
        }
        if (from == to && curve.extent() <= 2.0 * tol_) {
            continue;
        }
        if (from != to && curve.extent() <= 4.0 * tol_) {
            shortEdges_.emplace_back(vertexRoot_[from], vertexRoot_[to]);
        }
        // Each field written once.
        graph_.edges.emplace_back(curve, s.origin, rangeOfPiece(s.range, t0, t1), from, to);
        sources_.push_back(Source{si, t0, t1});
        moved_.push_back(still.within(trimmedStart, a) && still.within(trimmedEnd, b) ? 0 : 1);
    }
}

bool Builder::collapseShortEdges() {
    bool joined = false;
    for (auto const& [from, to] : shortEdges_) {
        joined = points_.join(from, to) || joined;
    }
    if (joined) {
        points_.place();
        joinedRoot_.assign(points_.position.size(), 0);
        for (auto const& [from, to] : shortEdges_) {
            joinedRoot_[points_.root(from)] = 1;
        }
    }
    return joined;
}

bool Builder::splitTJunctions() {
    std::size_t const n = graph_.vertices.size();
    double const side = std::max(settings_.bounds.width(), settings_.bounds.height());
    double cell = side / std::sqrt(n == 0 ? 1.0 : static_cast<double>(n));
    if (!(cell >= 4.0 * tol_)) {
        cell = 4.0 * tol_;
    }
    cell = std::max(cell, minimumCell_);
    // A finer grid for straight edges through crowded cells: only the cells
    // along the edge are read there.
    double const fineCell = std::max(cell / 8.0, minimumCell_);
    // The fine grid's cells (its items are listed once a line needs them).
    Grid const fineCells(gridOrigin_, fineCell);
    JunctionGrids& kept = junctionGrids_;
    bool const same = kept.coarse.has_value() && kept.cell == cell && kept.vertices.size() == n &&
                      (n == 0 || std::memcmp(kept.vertices.data(), graph_.vertices.data(), n * sizeof(Point)) == 0);
    std::vector<std::uint32_t> all;
    auto const numbered = [&all, n] {
        if (all.size() != n) {
            all.resize(n);
            for (std::uint32_t v = 0; v < n; ++v) {
                all[v] = v;
            }
        }
    };
    if (!same) {
        kept.vertices.assign(graph_.vertices.begin(), graph_.vertices.end());
        kept.cell = cell;
        kept.coarse.emplace(gridOrigin_, cell);
        kept.fine.reset();
        numbered();
        kept.coarse->build(graph_.vertices, all);
    }
    Grid const& grid = *kept.coarse;
    bool changed = false;
    double const margin = 2.0 * tol_;
    // The vertices an edge splits at, taken in the order the coarse cells
    // give (cell by cell in x, then y, then by number) or by number when the
    // vertices are walked, whichever way they were found.
    struct Found {
        CellKey key;
        std::uint32_t vertex;
        double t;
    };
    std::vector<Found> found;
    std::vector<Grid::Cell> runs;
    // After a pass that only split at T-junctions, an edge of a segment
    // that got no split then found nothing then and finds nothing now.
    std::vector<char> const dirty = std::exchange(newSplits_, std::vector<char>(segments_.size(), 0));
    bool const onlyDirty = splitsSettled_ && dirty.size() == segments_.size();
    numberingKept_ = true;
    for (std::size_t ei = 0; ei < graph_.edges.size(); ++ei) {
        if (onlyDirty && dirty[sources_[ei].segment] == 0) {
            continue;
        }
        GraphEdge const& e = graph_.edges[ei];
        Box box = e.curve.controlBox();
        box.min -= Point{margin, margin};
        box.max += Point{margin, margin};
        CellKey const lo = grid.keyOf(box.min);
        CellKey const hi = grid.keyOf(box.max);
        Source const src = sources_[ei];
        Segment& seg = segments_[src.segment];
        found.clear();
        auto const visitAt = [&](std::uint32_t v, Point const& p) {
            // One test of all four sides, without a branch between them:
            // most vertices of a cell lie outside the box.
            bool const outside = (p[0] < box.min[0]) | (p[0] > box.max[0]) | (p[1] < box.min[1]) |
                                 (p[1] > box.max[1]);
            if (outside) {
                return;
            }
            // The edge's own ends, met by every edge, are among its
            // segment's vertices: told apart without the search.
            if (v == e.from || v == e.to || std::binary_search(seg.vertices.begin(), seg.vertices.end(), v)) {
                return;
            }
            auto const [t, d] = e.curve.nearest(p);
            if (d <= margin && t > parameterEpsilon && t < parameterUpper) {
                found.push_back(Found{CellKey{0, 0}, v, t});
            }
        };
        auto const visit = [&](std::uint32_t v) { visitAt(v, graph_.vertices[v]); };
        auto const visitCell = [&](Grid::Cell const& c) {
            for (std::size_t k = 0; k < c.items.size(); ++k) {
                visitAt(c.items[k], c.positions[k]);
            }
        };
        auto const take = [&] {
            for (Found const& f : found) {
                numberingKept_ =
                    numberingKept_ && f.vertex < firstSegment_.size() && firstSegment_[f.vertex] < src.segment;
                newSplits_[src.segment] = 1;
                seg.splits.push_back(Split{src.t0 + f.t * (src.t1 - src.t0), vertexRoot_[f.vertex]});
                seg.vertices.insert(std::lower_bound(seg.vertices.begin(), seg.vertices.end(), f.vertex), f.vertex);
                changed = true;
            }
        };
        // A box covering more cells than there are vertices is served by
        // walking the vertices instead.
        double const cellsCovered = (static_cast<double>(hi.x - lo.x) + 1.0) * (static_cast<double>(hi.y - lo.y) + 1.0);
        if (cellsCovered > static_cast<double>(n)) {
            for (std::uint32_t v = 0; v < n; ++v) {
                visit(v);
            }
            take();
            continue;
        }
        // The coarse cells' runs, read once: visited in turn, or counted to
        // see whether a straight edge is better served by the fine grid.
        runs.clear();
        std::size_t crowd = 0;
        for (std::int64_t x = lo.x; x <= hi.x; ++x) {
            for (std::int64_t y = lo.y; y <= hi.y; ++y) {
                Grid::Cell const c = grid.cellAt(CellKey{x, y});
                if (!c.items.empty()) {
                    runs.push_back(c);
                    crowd += c.items.size();
                }
            }
        }
        // The fine grid serves only lines through more than 8 × (3 rows +
        // 1 column) vertices, never fewer than 32.
        bool coarse = e.curve.degree != 1 || crowd <= 32;
        CellKey fineLo{};
        CellKey fineHi{};
        if (!coarse) {
            fineLo = fineCells.keyOf(box.min);
            fineHi = fineCells.keyOf(box.max);
            double const rows = static_cast<double>(fineHi.y - fineLo.y) + 1.0;
            double const columns = static_cast<double>(fineHi.x - fineLo.x) + 1.0;
            coarse = !(static_cast<double>(crowd) > 8.0 * (3.0 * rows + columns));
        }
        if (coarse) {
            for (Grid::Cell const& c : runs) {
                visitCell(c);
            }
            take();
            continue;
        }
        if (!kept.fine.has_value()) {
            kept.fine.emplace(gridOrigin_, fineCell);
            numbered();
            kept.fine->build(graph_.vertices, all);
        }
        Grid const& fine = *kept.fine;
        // Row by row of the fine grid, the columns the line passes within
        // the margin of (one cell more on every side).
        Point const p0 = e.curve.start();
        Point const p1 = e.curve.end();
        double const dy = p1[1] - p0[1];
        for (std::int64_t y = fineLo.y; y <= fineHi.y; ++y) {
            double const below = gridOrigin_[1] + static_cast<double>(y - 1) * fineCell - margin;
            double const above = gridOrigin_[1] + static_cast<double>(y + 2) * fineCell + margin;
            double xMin = box.min[0];
            double xMax = box.max[0];
            if (std::fabs(dy) > 0.0) {
                double ta = std::clamp((below - p0[1]) / dy, 0.0, 1.0);
                double tb = std::clamp((above - p0[1]) / dy, 0.0, 1.0);
                double const xa = p0[0] + (p1[0] - p0[0]) * ta;
                double const xb = p0[0] + (p1[0] - p0[0]) * tb;
                xMin = std::max(xMin, std::min(xa, xb) - margin - fineCell);
                xMax = std::min(xMax, std::max(xa, xb) + margin + fineCell);
            }
            if (!(xMin <= xMax)) {
                continue;
            }
            std::int64_t const x0 = std::max(fineLo.x, fine.cellOf(xMin, gridOrigin_[0]));
            std::int64_t const x1 = std::min(fineHi.x, fine.cellOf(xMax, gridOrigin_[0]));
            for (std::int64_t x = x0; x <= x1; ++x) {
                visitCell(fine.cellAt(CellKey{x, y}));
            }
        }
        for (Found& f : found) {
            f.key = grid.keyOf(graph_.vertices[f.vertex]);
        }
        std::sort(found.begin(), found.end(), [](Found const& a, Found const& b) {
            return a.key.x < b.key.x || (a.key.x == b.key.x && (a.key.y < b.key.y || (a.key.y == b.key.y && a.vertex < b.vertex)));
        });
        take();
    }
    return changed;
}

// The pairs of reintersectMovedEdges when few edges moved: the moved edges'
// boxes by their left sides, each with the rightmost right side up to it,
// so that every edge reads only the moved boxes that can reach it in x.
void Builder::pairsOfFewMoved(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const {
    std::size_t const count = graph_.edges.size();
    struct Moved {
        Box box;
        double reach; // the largest right side among this box and those before it
        std::uint32_t edge;
    };
    std::vector<Moved> moved;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (moved_[i] != 0) {
            moved.push_back(Moved{graph_.edges[i].curve.controlBox(), 0.0, i});
        }
    }
    std::sort(moved.begin(), moved.end(), [](Moved const& x, Moved const& y) {
        return x.box.min[0] < y.box.min[0] || (x.box.min[0] == y.box.min[0] && x.edge < y.edge);
    });
    double reach = -std::numeric_limits<double>::infinity();
    for (Moved& m : moved) {
        reach = std::max(reach, m.box.max[0]);
        m.reach = reach;
    }
    for (std::uint32_t j = 0; j < count; ++j) {
        Box const box = graph_.edges[j].curve.controlBox();
        bool const jMoved = moved_[j] != 0;
        // The moved boxes whose left sides lie within the margin of this
        // box's right side, walked back until none before can reach its
        // left side (in the terms of Box::overlaps, so that rounding keeps
        // exactly the pairs it keeps).
        auto k = static_cast<std::size_t>(
            std::upper_bound(moved.begin(), moved.end(), box.max[0] + tol_,
                             [](double x, Moved const& m) { return x < m.box.min[0]; }) -
            moved.begin());
        while (k > 0) {
            Moved const& m = moved[--k];
            if (m.reach + tol_ < box.min[0]) {
                break;
            }
            if (m.edge != j && !(jMoved && j < m.edge) && m.box.overlaps(box, tol_)) {
                pairs.emplace_back(m.edge, j);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
}

bool Builder::reintersectMovedEdges() {
    Reach const near(2.0 * tol_);
    bool changed = false;
    std::size_t const count = graph_.edges.size();
    std::size_t const movedCount = static_cast<std::size_t>(std::count(moved_.begin(), moved_.end(), char{1}));
    if (movedCount == 0) {
        return false;
    }
    // The pairs (i, j) of a moved edge i and an edge j whose boxes meet (a
    // moved j only after i), in the order of i, then j.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    if (movedCount <= fewMoved) {
        pairsOfFewMoved(pairs);
    } else {
        std::vector<Box> boxes(count);
        for (std::size_t i = 0; i < count; ++i) {
            boxes[i] = graph_.edges[i].curve.controlBox();
        }
        // Many are found by a sweep over x in which the moved edges meet
        // every edge and the others only the moved ones.
        std::vector<std::uint32_t> order(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&boxes](std::uint32_t x, std::uint32_t y) {
            return boxes[x].min[0] < boxes[y].min[0] || (boxes[x].min[0] == boxes[y].min[0] && x < y);
        });
        std::vector<std::uint32_t> active;
        std::vector<std::uint32_t> activeMoved;
        for (std::uint32_t const si : order) {
            double const minX = boxes[si].min[0];
            auto const gone = [&](std::uint32_t a) { return boxes[a].max[0] < minX - tol_; };
            bool const moved = moved_[si] != 0;
            if (moved) {
                std::erase_if(active, gone);
            }
            std::erase_if(activeMoved, gone);
            for (std::uint32_t const a : moved ? active : activeMoved) {
                if (!boxes[a].overlaps(boxes[si], tol_)) {
                    continue;
                }
                bool const aMoved = moved_[a] != 0;
                if (aMoved && moved) {
                    pairs.emplace_back(std::min(a, si), std::max(a, si));
                } else {
                    pairs.emplace_back(aMoved ? a : si, aMoved ? si : a);
                }
            }
            active.push_back(si);
            if (moved) {
                activeMoved.push_back(si);
            }
        }
        std::sort(pairs.begin(), pairs.end());
    }
    CurveIntersection x;
    for (auto const& [i, j] : pairs) {
        GraphEdge const& a = graph_.edges[i];
        GraphEdge const& b = graph_.edges[j];
        intersect(a.curve, b.curve, tol_, tol_, x);
        if (x.overlap) {
            continue;
        }
        Segment& sa = segments_[sources_[i].segment];
        Segment& sb = segments_[sources_[j].segment];
        for (CurveHit const& hit : x.hits) {
            bool ignored = false;
            for (std::uint32_t const v : {a.from, a.to, b.from, b.to}) {
                if (near.within(graph_.vertices[v], hit.point)) {
                    ignored = true;
                }
            }
            for (Segment const* s : {&sa, &sb}) {
                for (Split const& split : s->splits) {
                    if (ignored) {
                        break;
                    }
                    if (near.within(points_.position[split.point], hit.point)) {
                        ignored = true;
                    }
                }
            }
            if (ignored) {
                continue;
            }
            std::uint32_t const p = points_.add(hit.point, false);
            Source const si = sources_[i];
            Source const sj = sources_[j];
            sa.splits.push_back(Split{si.t0 + hit.a * (si.t1 - si.t0), p});
            sb.splits.push_back(Split{sj.t0 + hit.b * (sj.t1 - sj.t0), p});
            newSplits_[si.segment] = 1;
            newSplits_[sj.segment] = 1;
            changed = true;
        }
    }
    return changed;
}

bool Builder::graphPass(bool last) {
    buildEdges(last);
    if (collapseShortEdges()) {
        splitsSettled_ = false;
        lastChange_ = Change::joins;
        return true;
    }
    bool const split = splitTJunctions();
    bool const crossed = reintersectMovedEdges();
    // Only T-junction splits changed the graph: the next pass keeps every
    // vertex where it is, and an edge of a segment without new splits is
    // the same edge as in this pass.
    splitsSettled_ = !crossed;
    lastChange_ = Change::splits;
    return split || crossed;
}

// Stages 5 to 7 -------------------------------------------------------------

void Builder::snapRadii() {
    snapRadius_.assign(graph_.vertices.size(), 0.0);
    for (std::uint32_t i = 0; i < points_.position.size(); ++i) {
        std::uint32_t const v = vertexOfPoint(i);
        if (v == noVertex) {
            continue;
        }
        Point const& added = points_.added[i];
        Point const& at = graph_.vertices[v];
        if (added[0] != at[0] || added[1] != at[1]) {
            snapRadius_[v] = std::max(snapRadius_[v], distance(added, at));
        }
    }
}

// The edges by their lower end vertex, then their higher one, then their
// number, each with its pair of ends as one key: two stable counting passes,
// by the higher end and then by the lower, give the order a sort of the
// (key, number) pairs gives.
std::vector<std::pair<std::uint64_t, std::uint32_t>> Builder::edgesByEnds() const {
    std::size_t const count = graph_.edges.size();
    std::size_t const vertexCount = graph_.vertices.size();
    auto const keyOf = [](GraphEdge const& e) {
        return (static_cast<std::uint64_t>(std::min(e.from, e.to)) << 32) | std::max(e.from, e.to);
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds(count);
    bool const inRange = std::all_of(graph_.edges.begin(), graph_.edges.end(), [vertexCount](GraphEdge const& e) {
        return e.from < vertexCount && e.to < vertexCount;
    });
    if (!inRange) {
        for (std::uint32_t i = 0; i < count; ++i) {
            byEnds[i] = {keyOf(graph_.edges[i]), i};
        }
        std::sort(byEnds.begin(), byEnds.end());
        return byEnds;
    }
    std::vector<std::uint32_t> start(vertexCount + 1);
    auto const startsOf = [&](auto const& end, auto const& edges) {
        std::fill(start.begin(), start.end(), 0u);
        for (std::uint32_t const i : edges) {
            ++start[end(graph_.edges[i]) + 1];
        }
        for (std::size_t v = 1; v <= vertexCount; ++v) {
            start[v] += start[v - 1];
        }
    };
    auto const high = [](GraphEdge const& e) { return std::max(e.from, e.to); };
    auto const low = [](GraphEdge const& e) { return std::min(e.from, e.to); };
    std::vector<std::uint32_t> numbers(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        numbers[i] = i;
    }
    startsOf(high, numbers);
    std::vector<std::uint32_t> byHigh(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        byHigh[start[high(graph_.edges[i])]++] = i;
    }
    startsOf(low, byHigh);
    for (std::uint32_t const i : byHigh) {
        GraphEdge const& e = graph_.edges[i];
        byEnds[start[low(e)]++] = {keyOf(e), i};
    }
    return byEnds;
}

void Builder::mergeCoincidentEdges() {
    // Edges grouped by their pair of end vertices, each group in edge order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> const byEnds = edgesByEnds();
    std::size_t const count = graph_.edges.size();
    std::vector<bool> removed(count, false);
    // Every edge owns its segment's input once; an edge taking in a
    // duplicate takes that one owner (a duplicate never took in another:
    // the edges of a group take in only the ones after them, and a taken
    // edge is passed over from then on). The owners taken, in the order
    // taken, run together per taking edge.
    auto const ownOwner = [this](std::size_t i) { return Owner{segments_[sources_[i].segment].input, 1}; };
    std::vector<Owner> taken;
    std::vector<std::uint32_t> takenStart;
    std::vector<std::uint32_t> takenCount;
    double const near = 2.0 * tol_;
    std::vector<std::uint32_t> members;
    for (std::size_t g = 0; g < byEnds.size();) {
        std::size_t h = g + 1;
        while (h < byEnds.size() && byEnds[h].first == byEnds[g].first) {
            ++h;
        }
        if (h - g < 2) {
            g = h;
            continue;
        }
        members.clear();
        for (std::size_t k = g; k < h; ++k) {
            members.push_back(byEnds[k].second);
        }
        g = h;
        for (std::size_t a = 0; a < members.size(); ++a) {
            std::uint32_t const i = members[a];
            if (removed[i]) {
                continue;
            }
            for (std::size_t b = a + 1; b < members.size(); ++b) {
                std::uint32_t const j = members[b];
                if (removed[j]) {
                    continue;
                }
                GraphEdge& ei = graph_.edges[i];
                GraphEdge const& ej = graph_.edges[j];
                bool duplicate = true;
                for (double const t : {0.25, 0.5, 0.75}) {
                    if (!(ei.curve.nearest(ej.curve.evaluate(t)).second <= near)) {
                        duplicate = false;
                        break;
                    }
                }
                if (!duplicate) {
                    continue;
                }
                bool same = false;
                if (ei.from == ei.to) {
                    same = Math::Vector::dot(ei.curve.startTangent(), ej.curve.startTangent()) >= 0.0;
                } else {
                    same = ei.from == ej.from;
                }
                if (takenStart.empty()) {
                    takenStart.assign(count, 0);
                    takenCount.assign(count, 0);
                }
                if (takenCount[i] == 0) {
                    takenStart[i] = static_cast<std::uint32_t>(taken.size());
                }
                Owner o = ownOwner(j);
                if (!same) {
                    o.count = -o.count;
                }
                taken.push_back(o);
                ++takenCount[i];
                removed[j] = true;
                ++graph_.stats.overlapCount;
            }
        }
    }
    // The kept edges close up in place, in their order, each with its run
    // of owners and its windings.
    std::size_t const inputs = inputs_.size();
    graph_.owners.clear();
    graph_.owners.reserve(count - static_cast<std::size_t>(std::count(removed.begin(), removed.end(), true)) +
                          taken.size());
    graph_.edgeWindings.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (removed[i]) {
            continue;
        }
        if (kept != i) {
            graph_.edges[kept] = graph_.edges[i];
        }
        GraphEdge& e = graph_.edges[kept];
        e.firstOwner = static_cast<std::uint32_t>(graph_.owners.size());
        graph_.owners.push_back(ownOwner(i));
        if (!takenCount.empty() && takenCount[i] != 0) {
            auto const from = taken.begin() + takenStart[i];
            graph_.owners.insert(graph_.owners.end(), from, from + takenCount[i]);
        }
        e.ownerCount = static_cast<std::uint32_t>(graph_.owners.size() - e.firstOwner);
        ++kept;
    }
    graph_.edges.resize(kept);
    graph_.edgeWindings.assign(kept * inputs, 0);
    for (std::size_t i = 0; i < kept; ++i) {
        GraphEdge const& e = graph_.edges[i];
        std::int32_t* const w = graph_.edgeWindings.data() + i * inputs;
        for (std::uint32_t k = e.firstOwner; k < e.firstOwner + e.ownerCount; ++k) {
            Owner const& o = graph_.owners[k];
            if (o.input < inputs) {
                w[o.input] += o.count;
            }
        }
    }
}

void Builder::addCrossing(Hit const& hit, std::uint32_t vertex) {
    Segment const& a = segments_[hit.first];
    Segment const& b = segments_[hit.second];
    Crossing c;
    c.vertex = vertex;
    c.position = graph_.vertices[vertex];
    c.originA = a.origin;
    c.originB = b.origin;
    double const ra = sourceParameter(a.range, hit.a);
    double const rb = sourceParameter(b.range, hit.b);
    c.rangeA = Point{hit.a == 0.0 ? a.range[0] : ra, hit.a == 1.0 ? a.range[1] : ra};
    c.rangeB = Point{hit.b == 0.0 ? b.range[0] : rb, hit.b == 1.0 ? b.range[1] : rb};
    graph_.crossings.push_back(c);
    crossed_[vertex] = true;
}

void Builder::crossingsFromHits() {
    crossed_.assign(graph_.vertices.size(), false);
    auto const atEnd = [](double t) { return t <= parameterEpsilon || t >= parameterUpper; };
    for (Hit const& hit : hits_) {
        if (atEnd(hit.a) && atEnd(hit.b)) {
            if (segments_[hit.first].input != segments_[hit.second].input) {
                setAside_.push_back(hit);
            }
            continue;
        }
        std::uint32_t const v = vertexOfPoint(hit.point);
        if (v == noVertex || crossed_[v]) {
            continue;
        }
        addCrossing(hit, v);
    }
}

void Builder::crossingsAtSharedEnds() {
    for (Hit const& hit : setAside_) {
        std::uint32_t const v = vertexOfPoint(hit.point);
        if (v == noVertex || crossed_[v]) {
            continue;
        }
        std::uint32_t const inputA = segments_[hit.first].input;
        std::uint32_t const inputB = segments_[hit.second].input;
        std::vector<char> marks;
        bool shared = false;
        for (std::uint32_t const h : graph_.outgoing[v]) {
            bool hasA = false;
            bool hasB = false;
            for (Owner const& o : graph_.ownersOf(h / 2)) {
                hasA = hasA || o.input == inputA;
                hasB = hasB || o.input == inputB;
            }
            if (hasA && hasB) {
                shared = true;
                break;
            }
            char const mark = hasA ? 'A' : (hasB ? 'B' : 0);
            if (mark != 0 && (marks.empty() || marks.back() != mark)) {
                marks.push_back(mark);
            }
        }
        if (shared) {
            continue;
        }
        if (marks.size() > 1 && marks.back() == marks.front()) {
            marks.pop_back();
        }
        if (marks.size() >= 4) {
            addCrossing(hit, v);
        }
    }
}

// Build -----------------------------------------------------------------------

bool finiteInputs(std::span<Input const> inputs) noexcept {
    for (Input const& input : inputs) {
        if (input.contours == nullptr) {
            continue;
        }
        for (Contour const& contour : *input.contours) {
            for (Edge const& edge : contour.edges) {
                if (!edge.curve.finite()) {
                    return false;
                }
            }
        }
    }
    return true;
}

Graph Builder::run() {
    graph_.inputCount = inputs_.size();
    if (!std::isfinite(tol_) || !finiteInputs(inputs_)) {
        graph_.faces.push_back(Face{-1, {}, std::vector<std::int32_t>(inputs_.size(), 0), 0.0});
        graph_.stats.faceCount = 1;
        return std::move(graph_);
    }
    if (tol_ < 0.0) {
        tol_ = 0.0;
    }
    monotonePieces();
    Box all;
    for (SweepFrame const& frame : frames_) {
        all.unite(frame.box);
    }
    gridOrigin_ = all.empty() ? Point{0.0, 0.0} : all.min;
    if (!all.empty()) {
        // Half extents, so that a box spanning most of the double range does not overflow.
        double const half = std::max(all.max[0] * 0.5 - all.min[0] * 0.5, all.max[1] * 0.5 - all.min[1] * 0.5);
        minimumCell_ = std::max(1e-300, half * 0x1p-49);
    }
    if (settings_.bounds.empty() || !std::isfinite(settings_.bounds.width()) || !std::isfinite(settings_.bounds.height())) {
        settings_.bounds = all.empty() ? Box{Point{0.0, 0.0}, Point{1.0, 1.0}} : all;
    }
    sweep();
    frames_ = {};
    mergePoints();
    bool changed = true;
    for (int pass = 0; pass < maximumPasses && changed; ++pass) {
        changed = graphPass(pass + 1 == maximumPasses);
    }
    if (changed) {
        ++graph_.stats.limitCount;
    }
    snapRadii();
    mergeCoincidentEdges();
    crossingsFromHits();
    Detail::orderOutgoing(graph_, tol_, snapRadius_);
    crossingsAtSharedEnds();
    graph_.stats.crossingCount = graph_.crossings.size();
    graph_.stats.vertexCount = graph_.vertices.size();
    graph_.stats.edgeCount = graph_.edges.size();
    Detail::traceFaces(graph_, tol_);
    return std::move(graph_);
}

} // namespace

Graph build(std::span<Input const> inputs, Settings const& settings) {
    Builder builder(inputs, settings);
    return builder.run();
}

} // namespace TarvoCore::Foundation::Path::Arrangement
