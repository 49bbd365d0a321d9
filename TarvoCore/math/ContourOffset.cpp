#include "TarvoCore/math/ContourOffset.hpp"

#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/OffsetCurve.hpp"
#include "TarvoCore/math/OffsetScratchLease.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace TarvoCore::Foundation::Offset {

bool& Detail::chordCornersCheckedFirst() noexcept {
    thread_local bool checkedFirst = true;
    return checkedFirst;
}

namespace {

using Path::Curve;
using Path::Point;

using Detail::cross;
using Detail::degenerate;
using Detail::dot;
using Detail::norm;
using Detail::unit;
using Math::Vector::lengthSquared;

// The arc of a round join from A to B around V, in cubics of at most a
// quarter turn; the radius changes linearly when A and B are not equally far
// from V.
void roundJoin(Point const& A, Point const& B, Point const& V, Point const& t, Point const& u,
               std::vector<Curve>& out) {
    Point const a = A - V;
    Point const b = B - V;
    double const r0 = norm(a);
    double const r1 = norm(b);
    // The side the arc bulges to: the outside of the turn, or where the
    // midpoint of the ends lies. At a reversal the ends lie opposite each
    // other and their midpoint is the vertex up to rounding; its direction is
    // noise then and counts as zero.
    Point n = unit(t - u);
    Point mid = (A + B) * 0.5 - V;
    if (!(norm(mid) > 1e-9 * (r0 + r1))) {
        mid = Point{};
    }
    if ((n[0] == 0.0 && n[1] == 0.0) || dot(n, mid) < 0.0) {
        n = (mid[0] == 0.0 && mid[1] == 0.0) ? t : mid;
    }
    if (r0 == 0.0 || r1 == 0.0 || !std::isfinite(r0) || !std::isfinite(r1)) {
        out.push_back(Curve::line(A, B));
        return;
    }
    double const theta0 = std::atan2(a[1], a[0]);
    double sweep = std::atan2(cross(a, b), dot(a, b));
    double const half = theta0 + sweep / 2.0;
    Point const m{std::cos(half), std::sin(half)};
    double const mn = dot(m, n);
    if (mn < 0.0 || (std::fabs(std::fabs(sweep) - std::numbers::pi) < 1e-9 && mn <= 0.0)) {
        sweep = sweep > 0.0 ? sweep - 2.0 * std::numbers::pi : sweep + 2.0 * std::numbers::pi;
    }
    int const k = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2.0) - 1e-9)));
    double const step = sweep / k;
    double const h = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int j = 0; j < k; ++j) {
        double const ta = theta0 + j * step;
        double const tb = theta0 + (j + 1) * step;
        double const ra = r0 + (r1 - r0) * j / k;
        double const rb = r0 + (r1 - r0) * (j + 1) / k;
        Curve c;
        c.degree = 3;
        Point const p0 = j == 0 ? A : V + Point{std::cos(ta), std::sin(ta)} * ra;
        Point const p3 = j == k - 1 ? B : V + Point{std::cos(tb), std::sin(tb)} * rb;
        c.points[0] = p0;
        c.points[3] = p3;
        c.points[1] = p0 + Point{-std::sin(ta), std::cos(ta)} * (h * ra);
        c.points[2] = p3 - Point{-std::sin(tb), std::cos(tb)} * (h * rb);
        out.push_back(c);
    }
}

// The join of an outer corner from A to B around the corner vertex V.
void appendOuterJoin(Join join, Point const& A, Point const& B, Point const& V, Point const& t, Point const& u,
                     double w, double miterLimit, std::vector<Curve>& out) {
    double const c = cross(t, u);
    switch (join) {
    case Join::Miter: {
        if (std::fabs(c) > 1e-12) {
            double const s = cross(B - A, u) / c;
            if (s >= 0.0) {
                Point const M = A + t * s;
                if (norm(M - V) <= std::fabs(w) * miterLimit) {
                    out.push_back(Curve::line(A, M));
                    out.push_back(Curve::line(M, B));
                    return;
                }
            }
        }
        out.push_back(Curve::line(A, B));
        return;
    }
    case Join::Round:
        roundJoin(A, B, V, t, u, out);
        return;
    default:
        out.push_back(Curve::line(A, B));
        return;
    }
}

// A piece that is one straight line, as a start point and a direction.
struct LinePiece {
    Point start;
    Point direction;
};

// Where the lines of two pieces meet, as parameters along each; false when
// they run (nearly) parallel.
bool lineCrossing(LinePiece const& a, LinePiece const& b, double& sa, double& sb) noexcept {
    double const d = cross(a.direction, b.direction);
    double const scale = norm(a.direction) * norm(b.direction);
    if (!(std::fabs(d) > 1e-12 * scale)) {
        return false;
    }
    Point const r = b.start - a.start;
    sa = cross(r, b.direction) / d;
    sb = cross(r, a.direction) / d;
    return std::isfinite(sa) && std::isfinite(sb);
}

// A run of inner corners whose pieces the other pieces' half-planes all cut
// away: the offset there runs across the run, from where the offset before
// it meets the offset after it.
struct CollapsedRun {
    std::size_t firstPiece = 0;
    std::size_t lastPiece = 0;
};

struct InnerRuns {
    std::vector<char> inRun;   // per corner: whether it lies in a collapsed run
    std::vector<std::uint32_t> run; // per corner of a collapsed run: the run's index
    std::vector<CollapsedRun> collapsed;
};

// The parameters s at which p + s·d lies within `reach` of the segment from
// a to b (the segment's capsule is convex, so they form one interval), as
// (lo, hi); lo >= hi when there are none.
std::pair<double, double> capsuleInterval(Point const& p, Point const& d, Point const& a, Point const& b,
                                          double reach) noexcept {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto const unite = [&](double l, double h) {
        if (l < h) {
            lo = std::min(lo, l);
            hi = std::max(hi, h);
        }
    };
    double const dd = dot(d, d);
    if (!(dd > 0.0)) {
        return {0.0, 0.0};
    }
    for (Point const& centre : {a, b}) {
        Point const r = p - centre;
        double const half = dot(d, r);
        double const disc = half * half - dd * (dot(r, r) - reach * reach);
        if (disc > 0.0) {
            double const root = std::sqrt(disc);
            unite((-half - root) / dd, (-half + root) / dd);
        }
    }
    // The band along the segment: 0 <= t <= 1 and |distance| < reach, each
    // linear in s.
    Point const e = b - a;
    double const ee = dot(e, e);
    double const el = norm(e);
    if (ee > 0.0) {
        double l = -std::numeric_limits<double>::infinity();
        double h = -l;
        auto const clip = [&](double c0, double c1, double low, double high) {
            // low <= c0 + c1·s <= high
            if (c1 == 0.0) {
                if (c0 < low || c0 > high) {
                    h = l;
                }
                return;
            }
            double s0 = (low - c0) / c1;
            double s1 = (high - c0) / c1;
            if (s0 > s1) {
                std::swap(s0, s1);
            }
            l = std::max(l, s0);
            h = std::min(h, s1);
        };
        clip(dot(p - a, e) / ee, dot(d, e) / ee, 0.0, 1.0);
        clip(cross(e, p - a) / el, cross(e, d) / el, -reach, reach);
        unite(l, h);
    }
    return {lo, hi};
}

// An interval of a piece's parameter within reach of a member edge of a
// run, and which member that is.
struct Cover {
    double lo = 0.0;
    double hi = 0.0;
    std::size_t member = 0;

    [[nodiscard]] friend bool operator<(Cover const& a, Cover const& b) noexcept {
        return a.lo != b.lo ? a.lo < b.lo : (a.hi != b.hi ? a.hi < b.hi : a.member < b.member);
    }
};

// Whether the intervals, sorted, cover [0, 1] from 0 on; gaps of a
// billionth of the piece count as covered. The members whose intervals
// reach further go to `used`.
bool coverUnitInterval(std::vector<Cover>& covered, std::vector<std::size_t>& used) {
    std::sort(covered.begin(), covered.end());
    used.clear();
    double reached = 0.0;
    for (Cover const& c : covered) {
        if (c.lo > reached + 1e-9) {
            break;
        }
        if (c.hi > reached) {
            reached = c.hi;
            used.push_back(c.member);
        }
    }
    return reached >= 1.0 - 1e-9;
}

// Whether every point of every piece of the run (the piece before each
// corner and the last one after) lies within the distance of another edge of
// the run, so that none of it reaches the boundary of the region's offset.
// A piece is first tried against its neighbours and the edges that covered
// the piece before it, and only then against all: more intervals only ever
// cover more, so what fewer of them cover all of them cover.
bool allCovered(Path::Contour const& contour, std::vector<std::vector<Curve>> const& pieces,
                std::size_t firstPiece, std::vector<std::size_t> const& corners, double distance) {
    std::vector<std::size_t> members;
    members.reserve(corners.size() + 1);
    members.push_back(firstPiece);
    members.insert(members.end(), corners.begin(), corners.end());
    std::size_t const count = members.size();
    double const reach = std::fabs(distance);
    std::vector<Cover> covered;
    std::vector<std::size_t> used;
    std::vector<std::size_t> tried;
    for (std::size_t j = 0; j < count; ++j) {
        Curve const& piece = pieces[members[j]][0];
        Point const p = piece.points[0];
        Point const d = piece.points[1] - piece.points[0];
        auto const add = [&](std::size_t k) {
            Curve const& edge = contour.edges[members[k]].curve;
            auto const interval = capsuleInterval(p, d, edge.points[0], edge.points[1], reach);
            if (interval.first < interval.second && interval.second > 0.0 && interval.first < 1.0) {
                covered.push_back(Cover{interval.first, interval.second, k});
            }
        };
        covered.clear();
        tried.clear();
        for (std::size_t step = 1; step <= 4; ++step) {
            if (step <= j) {
                tried.push_back(j - step);
            }
            if (j + step < count) {
                tried.push_back(j + step);
            }
        }
        for (std::size_t const k : used) {
            if (k != j) {
                tried.push_back(k);
            }
        }
        std::sort(tried.begin(), tried.end());
        tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
        for (std::size_t const k : tried) {
            add(k);
        }
        if (tried.size() + 1 < count && coverUnitInterval(covered, used)) {
            continue;
        }
        covered.clear();
        for (std::size_t k = 0; k < count; ++k) {
            if (k != j) {
                add(k);
            }
        }
        if (!coverUnitInterval(covered, used)) {
            return false;
        }
    }
    return true;
}

// The collapsed runs of a closed contour: maximal runs of inner corners
// between straight edges offset by one constant distance, turning by less
// than half a turn, where some corner's pieces are too short to cross and
// other edges of the run cover every piece.
InnerRuns collapsedInnerRuns(Path::Contour const& contour, std::vector<std::vector<Curve>> const& pieces,
                             std::vector<double> const& distances) {
    std::size_t const n = contour.edges.size();
    InnerRuns runs;
    runs.inRun.assign(n, 0);
    runs.run.assign(n, 0);
    if (!contour.closed) {
        return runs;
    }
    auto const straight = [&](std::size_t i) {
        return contour.edges[i].curve.degree == 1 && pieces[i].size() == 1 && pieces[i][0].degree == 1 &&
               std::isfinite(distances[i]);
    };
    auto const lineOf = [&](std::size_t i) {
        Curve const& c = pieces[i][0];
        return LinePiece{c.points[0], c.points[1] - c.points[0]};
    };
    // Corner i lies between edges i - 1 and i, cyclically.
    std::vector<char> inner(n, 0);
    std::vector<char> apart(n, 0);
    std::vector<double> turn(n, 0.0);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t const p = i == 0 ? n - 1 : i - 1;
        if (p == i || !straight(p) || !straight(i) || distances[p] != distances[i]) {
            continue;
        }
        Point const t = Detail::endDirection(contour.edges[p].curve);
        Point const u = contour.edges[i].curve.startTangent();
        double const c = cross(t, u);
        if (!(std::fabs(c) > 1e-9 && distances[i] * c < 0.0)) {
            continue;
        }
        inner[i] = 1;
        turn[i] = std::fabs(std::atan2(c, dot(t, u)));
        double a = 0.0;
        double b = 0.0;
        if (lineCrossing(lineOf(p), lineOf(i), a, b) && !(a > 0.0 && b < 1.0)) {
            apart[i] = 1;
            any = true;
        }
    }
    // Runs start after a corner that is not inner; a contour whose corners
    // are all inner has none.
    std::size_t anchor = n;
    for (std::size_t i = 0; i < n && any; ++i) {
        if (inner[i] == 0) {
            anchor = i;
            break;
        }
    }
    if (anchor == n) {
        return runs;
    }
    std::vector<std::size_t> corners;
    std::size_t k = 0;
    while (k < n) {
        if (inner[(anchor + k) % n] == 0) {
            ++k;
            continue;
        }
        corners.clear();
        bool routed = false;
        double turned = 0.0;
        while (k < n && inner[(anchor + k) % n] != 0) {
            std::size_t const c = (anchor + k) % n;
            corners.push_back(c);
            routed = routed || apart[c] != 0;
            turned += turn[c];
            ++k;
        }
        std::size_t const firstPiece = corners.front() == 0 ? n - 1 : corners.front() - 1;
        if (!routed || !(turned < std::numbers::pi - 1e-6) || !allCovered(contour, pieces, firstPiece, corners, distances[firstPiece])) {
            continue;
        }
        for (std::size_t const c : corners) {
            runs.inRun[c] = 1;
            runs.run[c] = static_cast<std::uint32_t>(runs.collapsed.size());
        }
        runs.collapsed.push_back(CollapsedRun{firstPiece, corners.back()});
    }
    return runs;
}

// The source edges near a run, with their boxes grown by the distance: a
// point lies inside the offset region, not on its outline, when it is closer
// than the distance (less a trillionth of it) to one of them.
class Nearness {
public:
    Nearness(Path::Contour const& contour, std::size_t from, std::size_t to, double reach)
        : reach_(reach), from_(from), contourSize_(contour.edges.size()) {
        std::size_t const n = contour.edges.size();
        for (std::size_t k = from;; k = (k + 1) % n) {
            Curve const& c = contour.edges[k].curve;
            Path::Box box = c.controlBox();
            box.min -= Point{reach, reach};
            box.max += Point{reach, reach};
            edges_.push_back(&c);
            boxes_.push_back(box);
            if (k == to) {
                break;
            }
        }
    }

    // Whether p is that close to any of the edges. The search tries the
    // edge that answered last, then starts at source edge `near` and goes
    // outwards along the contour from there: where the close edges of
    // neighbouring offset points usually are.
    [[nodiscard]] bool inside(Point const& p, std::size_t near) noexcept {
        std::size_t const count = edges_.size();
        if (lastHit_ < count && within(p, lastHit_)) {
            return true;
        }
        std::size_t const start = std::min((near + contourSize_ - from_) % contourSize_, count - 1);
        for (std::size_t step = 0; step <= start || start + step < count; ++step) {
            if (step <= start && within(p, start - step)) {
                lastHit_ = start - step;
                return true;
            }
            if (step > 0 && start + step < count && within(p, start + step)) {
                lastHit_ = start + step;
                return true;
            }
        }
        return false;
    }

private:
    [[nodiscard]] bool within(Point const& p, std::size_t k) const noexcept {
        Path::Box const& b = boxes_[k];
        if (p[0] < b.min[0] || p[0] > b.max[0] || p[1] < b.min[1] || p[1] > b.max[1]) {
            return false;
        }
        double const limit = reach_ * (1.0 - 1e-12);
        Curve const& c = *edges_[k];
        double distance = 0.0;
        if (c.degree == 1) {
            Point const e = c.points[1] - c.points[0];
            double const ee = dot(e, e);
            double const t = ee > 0.0 ? std::clamp(dot(p - c.points[0], e) / ee, 0.0, 1.0) : 0.0;
            distance = norm(c.points[0] + e * t - p);
        } else {
            distance = c.nearest(p).second;
        }
        return distance < limit;
    }

    double reach_;
    std::size_t from_;
    std::size_t contourSize_;
    std::size_t lastHit_ = std::numeric_limits<std::size_t>::max();
    std::vector<Curve const*> edges_;
    std::vector<Path::Box> boxes_;
};

// Cuts each collapsed run out of the assembled closed offset: from the run
// outwards, the first edge before it that crosses an edge after it ends
// there and the other starts there, and everything between goes. A run
// whose offsets before and after do not meet within the contour, or whose
// cut would overlap another's, keeps its edges and its covering triangles.
void cutCollapsedRuns(Path::Contour& result, Path::Contour const& contour, std::vector<std::size_t> const& owner,
                      std::vector<double> const& distances, std::vector<CollapsedRun> const& collapsed,
                      std::vector<std::size_t> const& pieceFirst, std::vector<std::size_t> const& pieceLast,
                      std::vector<double> const& tolerances, std::vector<std::vector<Path::Contour>>& pending,
                      std::vector<Path::Contour>* extra) {
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<Path::Edge>& edges = result.edges;
    std::size_t const count = edges.size();
    std::vector<Path::Box> boxes(count);
    for (std::size_t k = 0; k < count; ++k) {
        boxes[k] = edges[k].curve.controlBox();
    }
    std::vector<char> removed(count, 0);
    std::vector<double> endAt(count, 1.0);
    std::vector<double> startAt(count, 0.0);
    std::vector<char> touched(count, 0);
    bool any = false;
    for (std::size_t r = 0; r < collapsed.size(); ++r) {
        CollapsedRun const& run = collapsed[r];
        std::size_t const s = pieceFirst[run.firstPiece];
        std::size_t const t = pieceLast[run.lastPiece];
        bool cut = false;
        std::size_t const length = s != none && t != none ? (t + count - s) % count + 1 : count;
        if (length + 4 <= count) {
            // Crossings are placed far more finely than the offset's own
            // tolerance: the cut is kept only where it lies on the outline.
            double const tolerance = tolerances[run.firstPiece] * 0x1p-20;
            double const reach = std::fabs(distances[run.firstPiece]);
            std::size_t const spare = count - length;
            // The offsets before and after the run are searched only as far
            // as they stay inside (at five points an edge, near the source
            // edges within a run length or so): the edge that leaves is the
            // last that may hold the crossing, and all between it and the
            // run goes.
            std::size_t const window = std::min(spare / 2, length + 64);
            Nearness near(contour, owner[(s + count - window) % count], owner[(t + window) % count], reach);
            auto const inside = [&](std::size_t e) {
                for (double const u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                    if (!near.inside(edges[e].curve.evaluate(u), owner[e])) {
                        return false;
                    }
                }
                return true;
            };
            std::size_t before = 0;
            while (before + 1 < window && inside((s + count - 1 - before) % count)) {
                ++before;
            }
            std::size_t after = 0;
            while (after + 1 < window && inside((t + 1 + after) % count)) {
                ++after;
            }
            // Of the crossings between those stretches, the one farthest
            // from the run (most steps) closes the loop of the fold; the
            // others lie inside it.
            std::size_t bestI = none;
            std::size_t bestO = none;
            double bestA = 0.0;
            double bestB = 0.0;
            for (std::size_t k = before + after + 1; k-- > 0 && bestI == none;) {
                for (std::size_t di = k > after ? k - after : 0; di <= std::min(k, before); ++di) {
                    std::size_t const i = (s + count - 1 - di) % count;
                    std::size_t const o = (t + 1 + (k - di)) % count;
                    if (!boxes[i].overlaps(boxes[o], tolerance)) {
                        continue;
                    }
                    auto const hits = Path::Arrangement::intersect(edges[i].curve, edges[o].curve, tolerance, 0.0);
                    for (auto const& hit : hits.hits) {
                        // The crossing nearest to the far ends of both.
                        if (bestI == none || hit.b - hit.a > bestB - bestA) {
                            bestI = i;
                            bestO = o;
                            bestA = hit.a;
                            bestB = hit.b;
                        }
                    }
                    if (bestI != none) {
                        break;
                    }
                }
            }
            if (bestI != none) {
                // The edges strictly between bestI and bestO go.
                bool free = touched[bestI] == 0 && touched[bestO] == 0;
                for (std::size_t k = (bestI + 1) % count; free && k != bestO; k = (k + 1) % count) {
                    free = touched[k] == 0;
                }
                if (free) {
                    for (std::size_t k = (bestI + 1) % count; k != bestO; k = (k + 1) % count) {
                        removed[k] = 1;
                        touched[k] = 1;
                    }
                    touched[bestI] = 1;
                    touched[bestO] = 1;
                    endAt[bestI] = bestA;
                    startAt[bestO] = bestB;
                    cut = true;
                    any = true;
                }
            }
        }
        if (!cut && extra != nullptr) {
            for (auto& triangle : pending[r]) {
                extra->push_back(std::move(triangle));
            }
        }
    }
    if (!any) {
        return;
    }
    std::vector<Path::Edge> kept;
    kept.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (removed[k] != 0) {
            continue;
        }
        Curve c = edges[k].curve;
        if (startAt[k] != 0.0 || endAt[k] != 1.0) {
            if (!(startAt[k] < endAt[k])) {
                continue;
            }
            c = c.trim(startAt[k], endAt[k]);
        }
        kept.push_back(Detail::sourceless(c));
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        Path::Edge const& prev = kept[(k + kept.size() - 1) % kept.size()];
        kept[k].curve.points[0] = prev.curve.end();
    }
    edges = std::move(kept);
}
// The per-edge lists of one offset, kept per thread between calls with the
// memory they hold, up to Detail::keptScratchBytes.
struct OffsetScratch {
    std::vector<std::vector<Curve>> pieces;
    std::vector<std::vector<Curve>> joins;
    std::vector<double> starts;
    std::vector<double> ends;
    std::vector<double> tolerances;
    std::vector<double> distances;
    std::vector<Point> startTangents;
    std::vector<double> filletAtStart;
    std::vector<double> filletAtEnd;

    // `lists` holding n empty lists each, keeping what memory they had.
    static void emptyLists(std::vector<std::vector<Curve>>& lists, std::size_t n) {
        lists.resize(n);
        for (std::vector<Curve>& list : lists) {
            list.clear();
        }
    }

    [[nodiscard]] bool keepable() const noexcept {
        std::size_t bytes = Detail::heldBytes(pieces) + Detail::heldBytes(joins) + Detail::heldBytes(starts) +
                            Detail::heldBytes(ends) + Detail::heldBytes(tolerances) + Detail::heldBytes(distances) +
                            Detail::heldBytes(startTangents) + Detail::heldBytes(filletAtStart) +
                            Detail::heldBytes(filletAtEnd);
        for (auto const* lists : {&pieces, &joins}) {
            for (std::vector<Curve> const& list : *lists) {
                bytes += Detail::heldBytes(list);
            }
        }
        return bytes <= Detail::keptScratchBytes;
    }
};

// The squared distance from p to the segment from a to b.
double segmentDistanceSquared(Point const& p, Point const& a, Point const& b) noexcept {
    Point const e = b - a;
    double const ee = dot(e, e);
    double const t = ee > 0.0 ? std::clamp(dot(p - a, e) / ee, 0.0, 1.0) : 0.0;
    Point const r = a + e * t - p;
    return dot(r, r);
}

// What the intersection with end tolerance `tolerance` gives for the two
// pieces at an inner corner. Two lines of which at most one end lies within
// twice the tolerance of the other line (by more than rounding) leave its
// overlap test nothing to find, so only their crossing is looked for.
Path::Arrangement::CurveIntersection cornerCrossing(Curve const& a, Curve const& b, double tolerance) {
    if (a.degree == 1 && b.degree == 1 && a.finite() && b.finite()) {
        double scale = 0.0;
        for (Curve const* c : {&a, &b}) {
            for (Point const& q : {c->points[0], c->points[1]}) {
                scale = std::max({scale, std::fabs(q[0]), std::fabs(q[1])});
            }
        }
        double const near = 2.0 * tolerance + 0x1p-40 * scale;
        double const near2 = near * near;
        int const close = static_cast<int>(!(segmentDistanceSquared(a.points[0], b.points[0], b.points[1]) > near2)) +
                          static_cast<int>(!(segmentDistanceSquared(a.points[1], b.points[0], b.points[1]) > near2)) +
                          static_cast<int>(!(segmentDistanceSquared(b.points[0], a.points[0], a.points[1]) > near2)) +
                          static_cast<int>(!(segmentDistanceSquared(b.points[1], a.points[0], a.points[1]) > near2));
        if (close <= 1) {
            return Path::Arrangement::intersectLinesApart(a, b, tolerance);
        }
    }
    return Path::Arrangement::intersect(a, b, tolerance, 0.0);
}

// How inner corners are joined: trimmed where their pieces cross (else
// routed through the vertex), with collapsed runs cut or not; or always by
// the chord between the pieces' ends.
enum class InnerCorners { Trim, CutFolds, Chord };

// The offset written into `result`, whose edges' memory is reused;
// `constantWidth`, where given, is what `width` answers everywhere.
void offsetContourWith(Path::Contour const& contour, WidthFunction const& width, Join join, double miterLimit,
                       double tolerance, std::vector<Path::Contour>* extra, InnerCorners inner,
                       std::vector<TrimmedCorner>* trimmed, Path::Contour& result,
                       double const* constantWidth = nullptr) {
    bool const cutFolds = inner == InnerCorners::CutFolds;
    result.edges.clear();
    result.closed = contour.closed;
    std::size_t const n = contour.edges.size();
    if (n == 0) {
        return;
    }
    for (auto const& e : contour.edges) {
        if (e.curve.degree < 1 || e.curve.degree > 3 || !e.curve.finite()) {
            return;
        }
    }
    if (!width) {
        throw std::bad_function_call();
    }

    Detail::ScratchLease<OffsetScratch> const lease;
    OffsetScratch& scratch = *lease;
    std::vector<std::vector<Curve>>& pieces = scratch.pieces;
    OffsetScratch::emptyLists(pieces, n);
    std::vector<double>& starts = scratch.starts;
    std::vector<double>& ends = scratch.ends;
    std::vector<double>& tolerances = scratch.tolerances;
    std::vector<double>& distances = scratch.distances;
    starts.assign(n, 0.0);
    ends.assign(n, 0.0);
    tolerances.assign(n, 0.0);
    distances.assign(n, std::numeric_limits<double>::quiet_NaN());
    // Every edge's start tangent, worked out once.
    std::vector<Point>& startTangents = scratch.startTangents;
    startTangents.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        startTangents[i] = contour.edges[i].curve.startTangent();
    }
    // The direction into the end of edge i: a line's, where its start
    // tangent is a direction (its length finite), is the same.
    auto const endDirectionOf = [&](std::size_t i) {
        Curve const& curve = contour.edges[i].curve;
        Point const& t = startTangents[i];
        return curve.degree == 1 && (t[0] != 0.0 || t[1] != 0.0) ? t : Detail::endDirection(curve);
    };
    // What the width function answers at arc length a.
    auto const widthAt = [&width, constantWidth](double a) { return constantWidth != nullptr ? *constantWidth : width(a); };
    double a = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        Curve const& curve = contour.edges[i].curve;
        starts[i] = a;
        double const w0 = constantWidth != nullptr ? *constantWidth : width(a);
        double edgeTolerance = tolerance;
        if (!(tolerance > 0.0)) {
            edgeTolerance = 0x1p-14 * std::max({1e-300, std::fabs(w0), curve.extent()});
        }
        tolerances[i] = edgeTolerance;

        if (constantWidth != nullptr) {
            // Arc lengths only place the samples of a varying width.
            if (!std::isfinite(w0)) {
                continue;
            }
            distances[i] = w0;
            if (curve.degree == 1) {
                // The offset line, as Detail::offsetWith gives it.
                Point const t = startTangents[i];
                Point const normal{t[1], -t[0]};
                pieces[i].push_back(Curve::line(curve.points[0] + normal * w0, curve.points[1] + normal * w0));
                continue;
            }
        }
        Detail::Context context;
        context.curve = curve;
        double const edgeLength = constantWidth != nullptr ? 0.0 : curve.length(0.0, 1.0);
        std::array<double, 17> w{};
        bool finite = true;
        bool constant = true;
        auto sampleWidths = [&](double length) {
            finite = std::isfinite(w0);
            constant = true;
            for (int j = 0; j <= 16; ++j) {
                w[static_cast<std::size_t>(j)] = j == 0 ? w0 : width(a + j * length / 16.0);
                finite = finite && std::isfinite(w[static_cast<std::size_t>(j)]);
                constant = constant && w[static_cast<std::size_t>(j)] == w0;
            }
        };
        // The per-piece arc lengths only serve varying distances: a width
        // that is the same at every sample along the edge needs none.
        if (constantWidth != nullptr) {
            finite = true;
            constant = true;
        } else {
            sampleWidths(edgeLength);
        }
        if (!constant) {
            Detail::fillArcLengths(context);
            sampleWidths(context.arcLengths[64]);
        }
        a += edgeLength;
        ends[i] = a;
        if (!finite) {
            continue;
        }
        if (constant) {
            context.isConstant = true;
            context.constant = w0;
            distances[i] = w0;
        } else {
            bool linear = curve.degree == 1;
            for (int j = 1; linear && j <= 15; ++j) {
                double const expected = w0 + j * (w[16] - w0) / 16.0;
                linear = std::fabs(w[static_cast<std::size_t>(j)] - expected) <= edgeTolerance * 0.001;
            }
            if (linear) {
                Point const t = startTangents[i];
                Point const normal{t[1], -t[0]};
                pieces[i].push_back(Curve::line(curve.points[0] + normal * w0, curve.points[1] + normal * w[16]));
                continue;
            }
            context.width = &width;
            context.base = starts[i];
        }
        context.tolerance = edgeTolerance;
        context.handleFolds = true;
        context.evolute = false;
        context.extra = contour.closed ? nullptr : extra;
        pieces[i] = Detail::offsetWith(context);
    }

    InnerRuns runs;
    if (cutFolds) {
        runs = collapsedInnerRuns(contour, pieces, distances);
    } else {
        runs.inRun.assign(n, 0);
    }
    std::vector<char> const& inRun = runs.inRun;
    // The covering triangles of a collapsed run's corners, kept until the
    // run is known to be cut out.
    std::vector<std::vector<Path::Contour>> pending(runs.collapsed.size());

    // Joins between neighbouring pieces, and for the raw offset how far along
    // each edge from either end its trimmed corners' exact crossings lie.
    std::vector<std::vector<Curve>>& joins = scratch.joins;
    OffsetScratch::emptyLists(joins, n);
    std::vector<double>& filletAtStart = scratch.filletAtStart;
    std::vector<double>& filletAtEnd = scratch.filletAtEnd;
    filletAtStart.assign(inner == InnerCorners::Chord ? n : 0, 0.0);
    filletAtEnd.assign(inner == InnerCorners::Chord ? n : 0, 0.0);
    for (std::size_t i = contour.closed ? 0 : 1; i < n; ++i) {
        std::size_t const p = i == 0 ? n - 1 : i - 1;
        if (pieces[p].empty() || pieces[i].empty()) {
            continue;
        }
        double const joinTolerance = tolerances[i];
        Point const t = endDirectionOf(p);
        Point const u = startTangents[i];
        Point const V = contour.edges[i].curve.points[0];
        double const w = widthAt(i == 0 ? 0.0 : starts[i]);
        Curve& last = pieces[p].back();
        Curve& first = pieces[i].front();
        Point A = last.end();
        Point B = first.points[0];
        if (lengthSquared(A - B) <= joinTolerance * joinTolerance) {
            first.points[0] = A;
            continue;
        }
        double const c = cross(t, u);
        bool const outer = (std::fabs(c) <= 1e-9 && dot(t, u) < 0.0) || (std::fabs(c) > 1e-9 && w * c > 0.0);
        if (outer) {
            // A piece that ends (or starts) in a folded stretch ends on the
            // centre of curvature, not at the full distance: the join then
            // runs between the true offset points of the corner, reached by
            // the normal lines from the piece ends, so that it covers the
            // whole corner.
            Point const trueA = contour.edges[p].curve.end() + Point{t[1], -t[0]} * widthAt(ends[p]);
            Point const trueB = V + Point{u[1], -u[0]} * w;
            if (lengthSquared(A - trueA) > joinTolerance * joinTolerance) {
                joins[i].push_back(Curve::line(A, trueA));
                A = trueA;
            }
            Point const pieceStart = B;
            bool const leadIn = lengthSquared(B - trueB) > joinTolerance * joinTolerance;
            if (leadIn) {
                B = trueB;
            }
            appendOuterJoin(join, A, B, V, t, u, w, miterLimit, joins[i]);
            if (leadIn) {
                joins[i].push_back(Curve::line(B, pieceStart));
            }
            continue;
        }
        // Inner corner: cut both pieces where they cross.
        bool const same = &last == &first;
        // The raw offset trims only corners whose exact crossing lies on
        // both edges, clear of the one trimmed at the edges' other ends: the
        // crossing found is placed only within the tolerance along nearly
        // parallel or very short pieces. The exact crossing lies d tan(φ/2)
        // off the vertex along both edges, φ being the turn. That depends on
        // the corner alone, so a corner it rules out is joined by its chord
        // without looking for the crossing.
        double along = 0.0;
        bool trimmable = true;
        if (inner == InnerCorners::Chord) {
            Curve const& before = contour.edges[p].curve;
            Curve const& after = contour.edges[i].curve;
            along = std::fabs(w) * std::fabs(c) / (1.0 + dot(t, u));
            double const reach = along * (1.0 + 0x1p-20);
            trimmable = !same && before.degree == 1 && after.degree == 1 &&
                        reach < norm(before.points[1] - before.points[0]) - filletAtStart[p] &&
                        reach < norm(after.points[1] - after.points[0]) - filletAtEnd[i];
        }
        Path::Arrangement::CurveIntersection crossing;
        if (trimmable || !Detail::chordCornersCheckedFirst()) {
            crossing = cornerCrossing(last, first, joinTolerance);
        }
        Path::Arrangement::CurveHit const* best = nullptr;
        for (auto const& hit : crossing.hits) {
            if (best == nullptr || hit.a - hit.b > best->a - best->b) {
                best = &hit;
            }
        }
        if (!trimmable) {
            best = nullptr;
        }
        if (best != nullptr && best->a > 1e-9 && best->b < 0.999999999 && (!same || best->b < best->a)) {
            double const ha = best->a;
            double const hb = best->b;
            if (same) {
                first = first.trim(hb, ha);
            } else {
                last = last.trim(0.0, ha);
                first = first.trim(hb, 1.0);
                first.points[0] = last.end();
            }
            if (inner == InnerCorners::Chord) {
                filletAtEnd[p] = along;
                filletAtStart[i] = along;
                if (trimmed != nullptr) {
                    trimmed->push_back(TrimmedCorner{i, V, V - t * along, V + u * along});
                }
            }
            continue;
        }
        if (inner == InnerCorners::Chord) {
            joins[i].push_back(Curve::line(A, B));
            continue;
        }
        joins[i].push_back(Curve::line(A, V));
        joins[i].push_back(Curve::line(V, B));
        if (extra != nullptr) {
            bool const positive = cross(A - V, B - V) > 0.0;
            Point const X = positive ? A : B;
            Point const Y = positive ? B : A;
            Path::Contour triangle;
            triangle.closed = true;
            triangle.edges = {Detail::sourceless(Curve::line(V, X)), Detail::sourceless(Curve::line(X, Y)),
                              Detail::sourceless(Curve::line(Y, V))};
            if (inRun[i] != 0) {
                pending[runs.run[i]].push_back(std::move(triangle));
            } else {
                extra->push_back(std::move(triangle));
            }
        }
    }

    // Assembly.
    // The source edge of every assembled edge (its piece's, or the edge
    // after its join), while collapsed runs are to be cut.
    std::vector<std::size_t> owner;
    std::size_t current = 0;
    bool const tracking = !runs.collapsed.empty();
    auto append = [&](Curve c, double limit) {
        if (degenerate(c, limit)) {
            return;
        }
        if (!result.edges.empty()) {
            c.points[0] = result.edges.back().curve.end();
        }
        result.edges.push_back(Detail::sourceless(c));
        if (tracking) {
            owner.push_back(current);
        }
    };
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::size_t assembled = 0;
    for (std::size_t i = 0; i < n; ++i) {
        assembled += joins[i].size() + pieces[i].size();
    }
    result.edges.reserve(assembled);
    std::vector<std::size_t> pieceFirst(runs.collapsed.empty() ? 0 : n, none);
    std::vector<std::size_t> pieceLast(runs.collapsed.empty() ? 0 : n, none);
    for (std::size_t i = 0; i < n; ++i) {
        double const limit = tolerances[i] * 0.001;
        current = i;
        if (i > 0) {
            for (auto const& c : joins[i]) {
                append(c, limit);
            }
        }
        std::size_t const before = result.edges.size();
        for (auto const& c : pieces[i]) {
            append(c, limit);
        }
        if (!pieceFirst.empty() && result.edges.size() > before) {
            pieceFirst[i] = before;
            pieceLast[i] = result.edges.size() - 1;
        }
    }
    if (contour.closed) {
        current = 0;
        for (auto const& c : joins[0]) {
            append(c, tolerances[0] * 0.001);
        }
        if (!result.edges.empty()) {
            result.edges.back().curve.end() = result.edges.front().curve.points[0];
        }
    }
    if (!runs.collapsed.empty()) {
        cutCollapsedRuns(result, contour, owner, distances, runs.collapsed, pieceFirst, pieceLast, tolerances, pending,
                         extra);
    }
}

} // namespace

Path::Contour offsetContour(Path::Contour const& contour, WidthFunction const& width, Join join, double miterLimit,
                            double tolerance, std::vector<Path::Contour>* extra, bool cutFolds) {
    Path::Contour result;
    offsetContourWith(contour, width, join, miterLimit, tolerance, extra,
                      cutFolds ? InnerCorners::CutFolds : InnerCorners::Trim, nullptr, result);
    return result;
}

Path::Contour rawOffsetContour(Path::Contour const& contour, double distance, Join join, double miterLimit,
                               double tolerance, std::vector<TrimmedCorner>* trimmed) {
    Path::Contour result;
    rawOffsetContourInto(contour, distance, join, miterLimit, tolerance, trimmed, result);
    return result;
}

void rawOffsetContourInto(Path::Contour const& contour, double distance, Join join, double miterLimit,
                          double tolerance, std::vector<TrimmedCorner>* trimmed, Path::Contour& out) {
    WidthFunction const width = [distance](double) { return distance; };
    offsetContourWith(contour, width, join, miterLimit, tolerance, nullptr, InnerCorners::Chord, trimmed, out,
                      &distance);
}

} // namespace TarvoCore::Foundation::Offset
