// Sections: stage 1 monotone pieces; stage 2 sweep; stage 3 point merging;
// stages 5 to 7 snap radii, coincident edges and crossings; build. Stage 4,
// the graph passes, is in ArrangementPasses.cpp.
#include "TarvoCore/math/Arrangement.hpp"

#include "TarvoCore/math/ArrangementBuilder.hpp"
#include "TarvoCore/math/ArrangementFaces.hpp"
#include "TarvoCore/math/ArrangementOrder.hpp"
#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/SharedEndTouch.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Path::Arrangement {

namespace Detail {

namespace {

double distance(Point const& a, Point const& b) noexcept {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

double distanceSquared(Point const& a, Point const& b) noexcept {
    double const dx = a[0] - b[0];
    double const dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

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

// A segment's start (0) or end (1): bit for bit the position its first or
// second split's point was added at (see addSegment), read off the segment
// in hand rather than through the point.
Point const& endOf(Segment const& s, int end) noexcept {
    return end == 0 ? s.curve.start() : s.curve.end();
}

} // namespace

// Working lists ----------------------------------------------------------------

namespace {

template <typename T> std::size_t bytesOf(std::vector<T> const& list) noexcept {
    return list.capacity() * sizeof(T);
}

} // namespace

std::size_t outgoingBytes(std::vector<std::vector<std::uint32_t>> const& outgoing) noexcept {
    std::size_t bytes = bytesOf(outgoing);
    for (auto const& list : outgoing) {
        bytes += bytesOf(list);
    }
    return bytes;
}

void keepOutgoing(std::vector<std::vector<std::uint32_t>>& outgoing) noexcept {
    for (auto& list : outgoing) {
        list.clear();
    }
}

namespace {

// What all threads keep at most, together: every pool worker may run large
// builds, and each keeps its lists until its next build, so the bound of one
// thread alone would let the workers together hold a gigabyte.
constexpr std::size_t keptAcrossThreadsBytes = std::size_t{96} << 20;
std::atomic<std::size_t> keptAcrossThreads{0};

// A thread's kept lists and the bytes they count against the bound of all
// threads, given back when the lists are taken or the thread ends.
struct KeptSlot {
    std::unique_ptr<WorkingLists> lists;
    std::size_t counted = 0;

    KeptSlot() = default;
    KeptSlot(KeptSlot const&) = delete;
    KeptSlot& operator=(KeptSlot const&) = delete;
    ~KeptSlot() { uncount(); }

    void uncount() noexcept {
        keptAcrossThreads.fetch_sub(counted, std::memory_order_relaxed);
        counted = 0;
    }
    // Counts `bytes` for the kept lists; false, counting nothing, when that
    // would take all threads past their bound.
    [[nodiscard]] bool count(std::size_t bytes) noexcept {
        uncount();
        std::size_t now = keptAcrossThreads.load(std::memory_order_relaxed);
        do {
            if (bytes > keptAcrossThreadsBytes - std::min(now, keptAcrossThreadsBytes)) {
                return false;
            }
        } while (!keptAcrossThreads.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        counted = bytes;
        return true;
    }
};

KeptSlot& keptSlot() noexcept {
    thread_local KeptSlot slot;
    return slot;
}

} // namespace

// The thread's kept working lists; empty while a builder holds them.
std::unique_ptr<WorkingLists>& keptLists() noexcept {
    return keptSlot().lists;
}

std::size_t keptBytesAcrossThreads() noexcept {
    return keptAcrossThreads.load(std::memory_order_relaxed);
}

std::unique_ptr<WorkingLists> takeKeptLists() noexcept {
    KeptSlot& slot = keptSlot();
    slot.uncount();
    return std::move(slot.lists);
}

void WorkingLists::clear() noexcept {
    points.clear();
    segments.clear();
    frames.clear();
    hits.clear();
    setAside.clear();
    sources.clear();
    moved.clear();
    boxes.clear();
    shortEdges.clear();
    entries.clear();
    reordered.clear();
    edgeStart.clear();
    firstSegment.clear();
    joinedRoot.clear();
    builtSplits.clear();
    joinedSince.clear();
    spareEdgeStart.clear();
    spareVertexRoot.clear();
    spareEdges.clear();
    spareSources.clear();
    spareMoved.clear();
    spareBoxes.clear();
    rootVertex.clear();
    vertexRoot.clear();
    snapRadius.clear();
    newSplits.clear();
    junctionGrids.vertices.clear();
    junctionGrids.roots.clear();
    junctionGrids.oldOfRoot.clear();
    junctionGrids.newOf.clear();
    junctionGrids.strays.clear();
    junctionGrids.strayAt.clear();
    junctionGrids.cell = 0.0;
    junctionGrids.coarseBuilt = false;
    junctionGrids.fineBuilt = false;
    quiet.clear();
    quietNext.clear();
    seenRoot.clear();
    seenAt.clear();
    mergeItems.clear();
    mergeWhere.clear();
    mergeVisited.clear();
    mergeOneCluster.clear();
    graphVertices.clear();
    graphEdges.clear();
    graphOwners.clear();
    graphWindings.clear();
    graphNext.clear();
    graphCycleOf.clear();
    graphCycles.clear();
    keepOutgoing(graphOutgoing);
}

std::size_t WorkingLists::heldBytes() const noexcept {
    return points.heldBytes() + bytesOf(segments) + bytesOf(frames) + bytesOf(hits) + bytesOf(setAside) +
           bytesOf(sources) + bytesOf(moved) + bytesOf(boxes) + bytesOf(shortEdges) + bytesOf(entries) + bytesOf(reordered) +
           bytesOf(edgeStart) + bytesOf(firstSegment) + bytesOf(joinedRoot) + bytesOf(builtSplits) + bytesOf(joinedSince) +
           bytesOf(spareEdgeStart) + bytesOf(spareVertexRoot) + bytesOf(spareEdges) +
           bytesOf(spareSources) + bytesOf(spareMoved) + bytesOf(spareBoxes) + bytesOf(rootVertex) + bytesOf(vertexRoot) +
           bytesOf(snapRadius) + bytesOf(newSplits) + bytesOf(junctionGrids.vertices) + bytesOf(junctionGrids.roots) +
           bytesOf(junctionGrids.oldOfRoot) + bytesOf(junctionGrids.newOf) + bytesOf(junctionGrids.strays) +
           bytesOf(junctionGrids.strayAt) +
           junctionGrids.coarse.heldBytes() + junctionGrids.fine.heldBytes() + bytesOf(quiet) + bytesOf(quietNext) +
           bytesOf(seenRoot) + bytesOf(seenAt) + mergeGrid.heldBytes() + bytesOf(mergeItems) + bytesOf(mergeWhere) +
           bytesOf(mergeVisited) + bytesOf(mergeOneCluster) + graphBytes();
}

std::size_t WorkingLists::graphBytes() const noexcept {
    return bytesOf(graphVertices) + bytesOf(graphEdges) + bytesOf(graphOwners) + bytesOf(graphWindings) +
           bytesOf(graphNext) + bytesOf(graphCycleOf) + bytesOf(graphCycles) + outgoingBytes(graphOutgoing);
}

void Builder::swapGraphLists() noexcept {
    using std::swap;
    swap(graph_.vertices, lists_.graphVertices);
    swap(graph_.edges, lists_.graphEdges);
    swap(graph_.owners, lists_.graphOwners);
    swap(graph_.edgeWindings, lists_.graphWindings);
    swap(graph_.next, lists_.graphNext);
    swap(graph_.cycleOf, lists_.graphCycleOf);
    swap(graph_.cycles, lists_.graphCycles);
    swap(graph_.outgoing, lists_.graphOutgoing);
}

Shortcuts& threadShortcuts() noexcept {
    thread_local Shortcuts shortcuts;
    return shortcuts;
}

Builder::Builder(std::span<Input const> inputs, Settings const& settings)
    : inputs_(inputs), settings_(settings), shortcuts_(threadShortcuts()), tol_(settings.tolerance),
      home_(takeKeptLists()) {
    // Kept lists are empty (see the destructor): the build starts from
    // empty lists either way, only with their memory at hand.
    if (home_) {
        std::swap(lists_, *home_);
        swapGraphLists();
    } else {
        home_ = std::make_unique<WorkingLists>();
    }
}

Builder::~Builder() {
    swapGraphLists();
    std::swap(lists_, *home_);
    std::size_t const held = home_->heldBytes();
    if (held > keptListBytes || !keptSlot().count(held)) {
        return;
    }
    home_->clear();
    keptLists() = std::move(home_);
}

// Stage 1 ---------------------------------------------------------------------

void Builder::addSegment(Curve const& piece, Edge const& edge, std::uint32_t input, double t0, double t1,
                         bool firstPiece, bool lastPiece) {
    // Made in place: a segment carries its splits inside it.
    Segment& s = lists_.segments.emplace_back();
    s.curve = piece;
    s.origin = edge.origin;
    s.range = rangeOfPiece(edge.range, t0, t1);
    s.input = input;
    SweepFrame& f = lists_.frames.emplace_back();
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
    std::uint32_t const a = lists_.points.add(piece.start(), firstPiece);
    std::uint32_t const b = lists_.points.add(piece.end(), lastPiece);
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
    lists_.segments.reserve(edges);
    lists_.frames.reserve(edges);
    lists_.points.reserve(2 * edges);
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
        SweepFrame const& frame = lists_.frames[framed];
        Point const& origin = lists_.segments[framed].curve.start();
        Point const v = frame.v();
        double uMin = std::numeric_limits<double>::infinity(), uMax = -uMin, vMin = uMin, vMax = -uMin;
        for (Point const& p : lists_.segments[otherIndex].curve.controls()) {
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
        return lists_.points.pinned[point] ? &endOf(s, t == 0.0 ? 0 : 1) : nullptr;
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
            // The positions first, read off the curves in hand: most ends
            // differ there, and the pinned marks are bits.
            if (same(endOf(a, ea), endOf(b, eb)) &&
                lists_.points.pinned[a.splits[static_cast<std::size_t>(ea)].point] &&
                lists_.points.pinned[b.splits[static_cast<std::size_t>(eb)].point]) {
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
    // Whether Curve::nearest puts the point farther than the tolerance from
    // the line: the nearest point found as it finds it, and its distance
    // compared as `std::hypot(...) > tol_` is, without the square root
    // where the squares decide.
    Reach const reach(tol_);
    auto const apart = [&reach](Curve const& line, Point const& q) {
        Point const d = line.points[1] - line.points[0];
        double const l2 = Math::Vector::lengthSquared(d);
        double t = 0.0;
        if (l2 != 0.0) {
            t = std::clamp(Math::Vector::dot(q - line.points[0], d) / l2, 0.0, 1.0);
        }
        return reach.beyond(line.evaluate(t), q);
    };
    return apart(b.curve, farA) && apart(a.curve, farB);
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
    Point const p = endOf(line, ends->first);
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
            Point const p = endOf(a, ea);
            if (!same(p, endOf(b, eb))) {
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
    std::vector<double> lefts(lists_.segments.size());
    for (std::size_t i = 0; i < lefts.size(); ++i) {
        lefts[i] = lists_.frames[i].box.min[0];
    }
    std::vector<std::uint32_t> order;
    orderByLeft(lefts, order);
    // The active segments (those not yet left behind in x) kept in
    // horizontal strips, each in every strip its box reaches within the
    // tolerance; a segment scans the strips it reaches and meets every
    // earlier active segment once, in the strip both first reach, then in
    // the order they became active, as one list would give them.
    Box all;
    for (SweepFrame const& frame : lists_.frames) {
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
        Box const box = lists_.frames[si].box;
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
            Segment const& a = lists_.segments[ai];
            Segment const& s = lists_.segments[si];
            // A pair goes on only where the frames overlap and the pieces do
            // not just meet at a shared end: three tests that read and change
            // nothing, asked in any order. Most pairs are neighbours along
            // one input, told at their shared end more cheaply than by the
            // frames, so that test comes first.
            if (linesMeetOnlyAtSharedEnd(a, s) || curveStaysBehindSharedEnd(a, s) || !frameOverlap(ai, si)) {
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
                std::uint32_t const p = lists_.points.add(hit.point, false);
                lists_.segments[ai].splits.push_back(Split{hit.a, p});
                lists_.segments[si].splits.push_back(Split{hit.b, p});
                if (!x.overlap) {
                    lists_.hits.push_back(Hit{ai, si, hit.a, hit.b, p});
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
    std::size_t const n = lists_.points.position.size();
    bool const joinsEqual = tol_ >= 0.0;
    // The table holds at most the points unlike the one before them.
    std::size_t fresh = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Point const p = lists_.points.added[i];
        if (i == 0 || lists_.points.added[i - 1][0] != p[0] || lists_.points.added[i - 1][1] != p[1]) {
            ++fresh;
        }
    }
    ExactPoints firstAt(lists_.points.added, fresh);
    std::vector<std::uint32_t>& items = lists_.mergeItems;
    std::vector<Point>& where = lists_.mergeWhere;
    items.clear();
    where.clear();
    items.reserve(n);
    where.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Point const p = lists_.points.added[i];
        if (joinsEqual && std::isfinite(p[0]) && std::isfinite(p[1])) {
            // One segment's end is the next one's start: the point before
            // is already in the cluster of the first at this position.
            if (i > 0 && lists_.points.added[i - 1][0] == p[0] && lists_.points.added[i - 1][1] == p[1]) {
                lists_.points.join(i, i - 1);
                continue;
            }
            auto const [first, fresh] = firstAt.insert(i);
            if (!fresh) {
                lists_.points.join(i, first);
                continue;
            }
        }
        items.push_back(i);
        where.push_back(p);
    }
    Grid& grid = lists_.mergeGrid;
    grid.reset(gridOrigin_, cell);
    grid.build(where, items);
    // Per cell: how many of its points were visited (they come first in its
    // run) and whether those all belong to one cluster.
    std::vector<std::uint32_t>& visited = lists_.mergeVisited;
    std::vector<char>& oneCluster = lists_.mergeOneCluster;
    visited.assign(grid.runCount(), 0);
    oneCluster.assign(grid.runCount(), 1);
    Reach const reach(tol_);
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::uint32_t const i = items[k];
        Point const p = where[k];
        // The cell the build found for it (keyOf its position).
        CellKey const key = grid.keyOfItem(k);
        // Where the point lies in its cell, 0 to 1 on each axis (a margin
        // keeps rounding on the safe side).
        double const fx = (p[0] - gridOrigin_[0]) / cell - static_cast<double>(key.x);
        double const fy = (p[1] - gridOrigin_[1]) / cell - static_cast<double>(key.y);
        std::int64_t const xFrom = fx <= 0.5 + 0x1p-20 ? -1 : 0;
        std::int64_t const xTo = fx >= 0.5 - 0x1p-20 ? 1 : 0;
        std::int64_t const yFrom = fy <= 0.5 + 0x1p-20 ? -1 : 0;
        std::int64_t const yTo = fy >= 0.5 - 0x1p-20 ? 1 : 0;
        // The point's own cell is the run the build put it in.
        std::uint32_t const own = grid.runOfItem(k);
        for (std::int64_t dx = xFrom; dx <= xTo; ++dx) {
            for (std::int64_t dy = yFrom; dy <= yTo; ++dy) {
                std::uint32_t const run = dx == 0 && dy == 0 ? own : grid.runOf(CellKey{key.x + dx, key.y + dy});
                if (run == CellTable::absent || visited[run] == 0) {
                    continue;
                }
                std::span<std::uint32_t const> const earlier = grid.run(run).first(visited[run]);
                if (oneCluster[run] != 0) {
                    if (lists_.points.root(earlier.front()) == lists_.points.root(i)) {
                        continue;
                    }
                    for (std::uint32_t const j : earlier) {
                        if (reach.within(lists_.points.added[j], p)) {
                            lists_.points.join(i, j);
                            break;
                        }
                    }
                    continue;
                }
                for (std::uint32_t const j : earlier) {
                    if (lists_.points.root(j) != lists_.points.root(i) && reach.within(lists_.points.added[j], p)) {
                        lists_.points.join(i, j);
                    }
                }
            }
        }
        if (visited[own] > 0 && lists_.points.root(grid.run(own).front()) != lists_.points.root(i)) {
            oneCluster[own] = 0;
        }
        ++visited[own];
    }
    lists_.points.place();
}

// Stages 5 to 7 -------------------------------------------------------------

void Builder::snapRadii() {
    lists_.snapRadius.assign(graph_.vertices.size(), 0.0);
    for (std::uint32_t i = 0; i < lists_.points.position.size(); ++i) {
        std::uint32_t const v = vertexOfPoint(i);
        if (v == noVertex) {
            continue;
        }
        Point const& added = lists_.points.added[i];
        Point const& at = graph_.vertices[v];
        if (added[0] != at[0] || added[1] != at[1]) {
            lists_.snapRadius[v] = std::max(lists_.snapRadius[v], distance(added, at));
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
    // The keys read once off the edges, into an array far smaller than theirs.
    std::vector<std::uint64_t> keys(count);
    bool inRange = true;
    for (std::size_t i = 0; i < count; ++i) {
        GraphEdge const& e = graph_.edges[i];
        keys[i] = (static_cast<std::uint64_t>(std::min(e.from, e.to)) << 32) | std::max(e.from, e.to);
        inRange = inRange && e.from < vertexCount && e.to < vertexCount;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds(count);
    if (!inRange) {
        for (std::uint32_t i = 0; i < count; ++i) {
            byEnds[i] = {keys[i], i};
        }
        std::sort(byEnds.begin(), byEnds.end());
        return byEnds;
    }
    auto const high = [&keys](std::uint32_t i) { return static_cast<std::uint32_t>(keys[i] & 0xFFFFFFFFu); };
    auto const low = [&keys](std::uint32_t i) { return static_cast<std::uint32_t>(keys[i] >> 32); };
    std::vector<std::uint32_t> start(vertexCount + 1);
    auto const startsOf = [&](auto const& end) {
        std::fill(start.begin(), start.end(), 0u);
        for (std::uint32_t i = 0; i < count; ++i) {
            ++start[end(i) + 1];
        }
        for (std::size_t v = 1; v <= vertexCount; ++v) {
            start[v] += start[v - 1];
        }
    };
    startsOf(high);
    std::vector<std::uint32_t> byHigh(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        byHigh[start[high(i)]++] = i;
    }
    startsOf(low);
    for (std::uint32_t const i : byHigh) {
        byEnds[start[low(i)]++] = {keys[i], i};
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
    auto const ownOwner = [this](std::size_t i) { return Owner{lists_.segments[lists_.sources[i].segment].input, 1}; };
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
    Segment const& a = lists_.segments[hit.first];
    Segment const& b = lists_.segments[hit.second];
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
    for (Hit const& hit : lists_.hits) {
        if (atEnd(hit.a) && atEnd(hit.b)) {
            if (lists_.segments[hit.first].input != lists_.segments[hit.second].input) {
                lists_.setAside.push_back(hit);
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
    for (Hit const& hit : lists_.setAside) {
        std::uint32_t const v = vertexOfPoint(hit.point);
        if (v == noVertex || crossed_[v]) {
            continue;
        }
        std::uint32_t const inputA = lists_.segments[hit.first].input;
        std::uint32_t const inputB = lists_.segments[hit.second].input;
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


Graph Builder::run() {
    graph_.inputCount = inputs_.size();
    if (!std::isfinite(tol_) || !finiteInputs(inputs_)) {
        // No vertex, so no outgoing lists, recycled ones or not.
        graph_.outgoing.clear();
        graph_.faces.push_back(Face{-1, {}, std::vector<std::int32_t>(inputs_.size(), 0), 0.0});
        graph_.stats.faceCount = 1;
        return std::move(graph_);
    }
    if (tol_ < 0.0) {
        tol_ = 0.0;
    }
    monotonePieces();
    Box all;
    for (SweepFrame const& frame : lists_.frames) {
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
    // The frames' memory stays with the working lists.
    lists_.frames.clear();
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
    Detail::orderOutgoing(graph_, tol_, lists_.snapRadius);
    crossingsAtSharedEnds();
    graph_.stats.crossingCount = graph_.crossings.size();
    graph_.stats.vertexCount = graph_.vertices.size();
    graph_.stats.edgeCount = graph_.edges.size();
    Detail::traceFaces(graph_, tol_);
    return std::move(graph_);
}

} // namespace Detail

Graph build(std::span<Input const> inputs, Settings const& settings) {
    Detail::Builder builder(inputs, settings);
    return builder.run();
}

void recycle(Graph&& graph) noexcept {
    std::unique_ptr<Detail::WorkingLists>& kept = Detail::keptLists();
    if (!kept) {
        return;
    }
    std::size_t const held = kept->heldBytes() - kept->graphBytes();
    auto const bytes = [](auto const& list) { return list.capacity() * sizeof(list[0]); };
    std::size_t const given = bytes(graph.vertices) + bytes(graph.edges) + bytes(graph.owners) +
                              bytes(graph.edgeWindings) + bytes(graph.next) + bytes(graph.cycleOf) +
                              bytes(graph.cycles) + Detail::outgoingBytes(graph.outgoing);
    if (held + given > Detail::keptListBytes || !Detail::keptSlot().count(held + given)) {
        // What the kept lists held before still counts, where it fits.
        if (!Detail::keptSlot().count(kept->heldBytes())) {
            kept.reset();
        }
        return;
    }
    auto const take = [](auto& from, auto& to) {
        from.clear();
        to.clear();
        std::swap(from, to);
    };
    take(graph.vertices, kept->graphVertices);
    take(graph.edges, kept->graphEdges);
    take(graph.owners, kept->graphOwners);
    take(graph.edgeWindings, kept->graphWindings);
    take(graph.next, kept->graphNext);
    take(graph.cycleOf, kept->graphCycleOf);
    take(graph.cycles, kept->graphCycles);
    Detail::keepOutgoing(graph.outgoing);
    std::swap(graph.outgoing, kept->graphOutgoing);
}

} // namespace TarvoCore::Foundation::Path::Arrangement
