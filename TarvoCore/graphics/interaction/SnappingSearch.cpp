/*
 * Finds the best snapping position near one point and then reports the lines and anchors that
 * belong to it. A Search is filled first: gathering puts nearby lines into candidateLines and
 * nearby positions into candidates. The intersection and projection steps then read candidateLines
 * and append more candidates, so they must run after gathering, and best() picks from whatever has
 * been collected by then. Ties go to the earlier candidate, which makes the order of gathering and
 * of the steps part of the result. linesThrough and AlignedAnchors work afterwards, from the
 * chosen position and the lines through it. ExcludedRoots stands apart and tests index keys
 * against excluded subtrees.
 */
#include "TarvoCore/graphics/interaction/SnappingSearch.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace TarvoCore::Graphics::Snapping::Detail {

namespace {

using Foundation::Math::Vector::cross;
using Foundation::Math::Vector::dot;
using Foundation::Math::Vector::length;
using Foundation::Math::Vector::lengthSquared;

// Whether a squared length or a cross product is too small to divide by in
// a line intersection: |a| < 2^-24 + |a|·2^-50.
[[nodiscard]] bool isNearlyZeroForIntersection(double a) noexcept {
    // The bound is absolute in practice, about 6e-8: as a squared length it rules out directions
    // shorter than 2^-12, and as a cross product of unit directions it treats angles below about
    // 6e-8 radians as parallel. NaN and infinity compare false here, so callers must reject them
    // later.
    const double magnitude = std::abs(a);
    return magnitude < 0x1p-24 + magnitude * 0x1p-50;
}

// The integers lo..hi of a band, when hi - lo stays below `limit`. Counted
// by an integer: far from the origin lo + 1 may round back to lo.
struct Band {
    double lo = 0.0;
    std::size_t count = 0;
};
// Both bounds are expected to be whole numbers already, rounded by the caller. A band with hi
// below lo is empty and gives no value, just like one that is too wide.
[[nodiscard]] std::optional<Band> bandOf(double lo, double hi, std::size_t limit) noexcept {
    // Written so that NaN and infinite bounds give no band.
    if (!(hi >= lo) || !(hi - lo < static_cast<double>(limit))) {
        return std::nullopt;
    }
    // Both ends count: 3 to 5 gives 3 lines, and with a limit of 64 the widest band spans 63 and
    // holds 64.
    return Band{lo, static_cast<std::size_t>(hi - lo) + 1};
}

// Whether |cross| / sqrt(squaredLength) clearly exceeds the tolerance, told
// without a square root: the squares differ by far more than their rounding.
// Near the boundary, and wherever a square may overflow or underflow, the
// answer is false and the caller divides.
[[nodiscard]] bool isClearlyBeyond(double cross, double squaredLength, double tolerance) noexcept {
    const double distanceSquared = cross * cross;
    // Example: a cross of 50 with squared length 25 and tolerance 4 compares 2500 with 400, so the
    // line (at distance 10) is clearly beyond. With a tolerance of 0 the limit is 0, the 2^-900
    // floor fails and the caller divides.
    const double limitSquared = tolerance * tolerance * squaredLength;
    return std::isfinite(distanceSquared) && std::isfinite(limitSquared) && limitSquared > 0x1p-900 &&
           distanceSquared > limitSquared * (1.0 + 0x1p-30);
}

// Gives the distance from the line multiplied by the direction's length, so callers must divide by
// that length or scale their limit by it. For q (3, 7), point (0, 2) and direction (2, 0) it gives
// 10, a distance of 5.
[[nodiscard]] double crossMagnitude(const Point& q, const Point& point, const Point& direction) noexcept {
    const Point offset = q - point;
    return std::abs(offset[1] * direction[0] - offset[0] * direction[1]);
}

} // namespace

// Each field decides only when those before it are equal, so at equal priority a point 3.9 away
// beats a projection 0.1 away. Equal candidates give false both ways; scans that replace their
// pick only on true therefore keep the earlier one.
bool isBetter(const Candidate& a, const Candidate& b) noexcept {
    if (a.priority != b.priority) {
        return a.priority < b.priority;
    }
    if (a.onGrid != b.onGrid) {
        return !a.onGrid;
    }
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    return a.distance < b.distance;
}

double clipEpsilon(const Point& q, double tolerance) noexcept {
    // The floor of 1 keeps the slack from vanishing near the origin, and the coordinates make it
    // grow with rounding error: (2000, -500) with tolerance 4 gives 2e-6.
    return std::max({1.0, std::abs(q[0]), std::abs(q[1]), tolerance}) * 1e-9;
}

bool holdsClipPlanes(const Point& q, const std::vector<ClipPlane>& bounds, double epsilon) noexcept {
    // Normals point to the side that is kept. They are not normalized here, so epsilon measures a
    // distance when the normal has unit length.
    return std::all_of(bounds.begin(), bounds.end(),
                       [&](const ClipPlane& plane) { return dot(q - plane.point, plane.normal) >= -epsilon; });
}

double lineDistance(const Point& q, const Point& point, const Point& direction) noexcept {
    // Infinity fails any comparison with a finite epsilon, so callers need no separate check for a
    // missing direction.
    if (isNearlyZero(lengthSquared(direction))) {
        return std::numeric_limits<double>::infinity();
    }
    return crossMagnitude(q, point, direction) / length(direction);
}

// The line decides first: when it, or its whole family, is out of reach or skipped, the method
// returns before looking at the anchors. The candidate lines keep a pointer to the item, which
// must outlive their use in this search.
void Search::gatherItem(const SnappingItem& item, SnappingPriority priority) {
    const Point& d = item.direction;
    if (isNearlyZero(lengthSquared(d))) {
        return;
    }
    const double period = item.period.value_or(0.0);
    // A missing, NaN or too small period ends up here, and the item counts as one single line
    // through its point.
    if (!(period >= minGridSpacing)) {
        // Most lines of an index lie far away: they are told apart before the
        // exact distance is taken.
        const double cross = crossMagnitude(point, item.point, d);
        // The negated comparison also drops a NaN distance.
        if (isClearlyBeyond(cross, lengthSquared(d), tolerance) || !(cross / length(d) <= tolerance)) {
            return;
        }
        candidateLines.push_back(CandidateLine{item.point, d, priority, &item});
    } else {
        const Point normal{{-d[1], d[0]}};
        const double normalLength = length(normal);
        const Point n = isNearlyZero(normalLength) ? Point{} : normal / normalLength;
        // m is the signed distance of the search point from the family's base line, and line k
        // lies at k periods. The bounds round inward to keep just the lines within the tolerance:
        // with period 10 and tolerance 4, m = 23 gives ceil(1.9) = 2 to floor(2.7) = 2, one line
        // at 20, while m = 25 gives 3 to 2, no line.
        const double m = dot(point - item.point, n);
        const auto band =
            bandOf(std::ceil((m - tolerance) / period), std::floor((m + tolerance) / period), maxGridLines);
        if (!band) {
            return;
        }
        for (std::size_t i = 0; i < band->count; ++i) {
            const double k = band->lo + static_cast<double>(i);
            // Each line is placed from the base by its own multiple, so rounding does not build up
            // from one line to the next.
            candidateLines.push_back(CandidateLine{item.point + n * (k * period), d, priority, &item});
        }
    }
    for (const Point& anchor : item.anchors) {
        // The clip slack is taken from the anchor's own coordinates, since it is the anchor that
        // must hold the planes.
        if (!passesBounds(anchor, item.bounds, clipEpsilon(anchor, tolerance))) {
            continue;
        }
        const double distance = length(anchor - point);
        if (distance <= tolerance) {
            candidates.push_back(Candidate{anchor, priority, false, 0, distance});
        }
    }
}

void Search::addPoint(const Point& p, SnappingPriority priority) {
    const double distance = length(p - point);
    if (distance <= tolerance) {
        candidates.push_back(Candidate{p, priority, false, 0, distance});
    }
}

void Search::gatherSelection(const IndexSelection& selection, std::span<const Point> extraPoints) {
    // Clamped, so a pathStep past the end means that all items come before the path points.
    const std::size_t pathStep = std::min(selection.pathStep, selection.items.size());
    for (std::size_t i = 0; i < pathStep; ++i) {
        gatherItem(*selection.items[i].item, selection.items[i].priority);
    }
    if (selection.withPathPoints) {
        for (const Point& p : selection.pathPoints) {
            addPoint(p, SnappingPriority::PathPoint);
        }
        for (const Point& p : extraPoints) {
            addPoint(p, SnappingPriority::PathPoint);
        }
    }
    // These items are gathered whether or not path points are on; they come last so that they lose
    // ties to what precedes them.
    for (std::size_t i = pathStep; i < selection.items.size(); ++i) {
        gatherItem(*selection.items[i].item, selection.items[i].priority);
    }
}

namespace {

// The crossing of two candidate lines within the tolerance of q, the first
// taken as a.point + t·a.direction.
[[nodiscard]] std::optional<Candidate> crossingOf(const CandidateLine& a, const CandidateLine& b, const Point& q,
                                                  double tolerance) {
    // This is the negated cross product of a's and b's directions, hence the -c below. Example: a
    // through (0, 5) along (1, 0) and b through (3, 0) along (0, 1) give c = -1, t = 3 / 1 = 3 and
    // the crossing (3, 5).
    const double c = b.direction[0] * a.direction[1] - b.direction[1] * a.direction[0];
    if (isNearlyZeroForIntersection(c)) {
        return std::nullopt;
    }
    // a.point + t·a.direction lies on b: t = ((b.point − a.point) × b.direction) / (a.direction × b.direction).
    const double t = cross(b.point - a.point, b.direction) / -c;
    const Point x = a.point + a.direction * t;
    const double epsilon = clipEpsilon(x, tolerance);
    if (!passesBounds(x, a.item->bounds, epsilon) || !passesBounds(x, b.item->bounds, epsilon)) {
        return std::nullopt;
    }
    const double distance = length(x - q);
    // Also rejects the NaN positions that infinite directions lead to, which the parallel test
    // lets through.
    if (!(distance <= tolerance)) {
        return std::nullopt;
    }
    // The crossing takes the better, lower priority of its two lines.
    return Candidate{x, std::min(a.priority, b.priority), false, 0, distance};
}

// How a line takes part in crossings: not at all (a direction too short),
// exactly along x or along y with finite components (two of one such kind
// give a zero cross product), or any other way.
enum class CrossingKind : std::uint8_t { None, AlongX, AlongY, Other };

// The zero tests are exact on purpose: (2, 1e-30) is Other and takes the full arithmetic. An
// infinite component is Other too, because infinity times zero is NaN and not the zero cross
// product that lets a pair be skipped.
[[nodiscard]] CrossingKind crossingKindOf(const Point& d) noexcept {
    if (isNearlyZeroForIntersection(lengthSquared(d))) {
        return CrossingKind::None;
    }
    if (d[1] == 0.0 && std::isfinite(d[0])) {
        return CrossingKind::AlongX;
    }
    if (d[0] == 0.0 && std::isfinite(d[1])) {
        return CrossingKind::AlongY;
    }
    return CrossingKind::Other;
}

} // namespace

void Search::intersectLines() {
    for (std::size_t i = 0; i < candidateLines.size(); ++i) {
        const CandidateLine& a = candidateLines[i];
        if (isNearlyZeroForIntersection(lengthSquared(a.direction))) {
            continue;
        }
        for (std::size_t j = i + 1; j < candidateLines.size(); ++j) {
            const CandidateLine& b = candidateLines[j];
            if (isNearlyZeroForIntersection(lengthSquared(b.direction))) {
                continue;
            }
            if (const std::optional<Candidate> x = crossingOf(a, b, point, tolerance)) {
                candidates.push_back(*x);
            }
        }
    }
}

// Must visit pairs in the same order as intersectLines and build them with the same crossingOf, or
// the two could settle ties differently.
void Search::intersectLinesBest() {
    std::vector<CrossingKind> kinds;
    kinds.reserve(candidateLines.size());
    for (const CandidateLine& line : candidateLines) {
        kinds.push_back(crossingKindOf(line.direction));
    }
    std::optional<Candidate> first;
    for (std::size_t i = 0; i < candidateLines.size(); ++i) {
        const CrossingKind ka = kinds[i];
        if (ka == CrossingKind::None) {
            continue;
        }
        for (std::size_t j = i + 1; j < candidateLines.size(); ++j) {
            const CrossingKind kb = kinds[j];
            if (kb == CrossingKind::None || (kb == ka && ka != CrossingKind::Other)) {
                continue;
            }
            // A crossing of a worse priority cannot beat the first of the best.
            if (first && std::min(candidateLines[i].priority, candidateLines[j].priority) > first->priority) {
                continue;
            }
            const std::optional<Candidate> x = crossingOf(candidateLines[i], candidateLines[j], point, tolerance);
            // Crossings are all off the grid and of kind 0, so at equal priority the strictly
            // nearer one wins and a tie keeps the earlier pair.
            if (x && (!first || isBetter(*x, *first))) {
                first = x;
            }
        }
    }
    if (first) {
        candidates.push_back(*first);
    }
}

void Search::intersectGrid(const CandidateLine& line, std::optional<double> spacing, unsigned axis) {
    // An axis above 1 would wrap the unsigned 1 - axis below. A line that does not advance along
    // the axis runs parallel to these grid lines, and the division for t would have no usable
    // divisor.
    if (!spacing || !(*spacing >= minGridSpacing) || axis > 1 || isNearlyZero(line.direction[axis])) {
        return;
    }
    const double g = *spacing;
    const unsigned other = 1 - axis;
    const double c = point[axis];
    const auto band = bandOf(std::floor((c - tolerance) / g), std::ceil((c + tolerance) / g), maxGridLines);
    if (!band) {
        return;
    }
    for (std::size_t i = 0; i < band->count; ++i) {
        const double at = (band->lo + static_cast<double>(i)) * g;
        const double t = (at - line.point[axis]) / line.direction[axis];
        Point x{};
        // The grid coordinate is stored directly and only the other one goes through t, so
        // rounding in t cannot move the position off its grid line. A line through (0, 5) along
        // (2, 1) meets x = 10 at t = 5, giving (10, 10).
        x[axis] = at;
        x[other] = line.point[other] + t * line.direction[other];
        if (!passesBounds(x, line.item->bounds, clipEpsilon(x, tolerance))) {
            continue;
        }
        candidates.push_back(Candidate{x, line.priority, true, 0, length(x - point)});
    }
}

void Search::projectOrSnapToGrid() {
    if (!pixelSnappingWidth && !pixelSnappingHeight) {
        for (const CandidateLine& line : candidateLines) {
            const double squared = lengthSquared(line.direction);
            if (isNearlyZero(squared)) {
                continue;
            }
            // Dividing by the squared length lets the direction have any length: from (3, 4) onto
            // the line through (0, 0) along (2, 0), the factor is 6 / 4 = 1.5 and the foot (3, 0).
            const Point foot = line.point + line.direction * (dot(point - line.point, line.direction) / squared);
            if (!passesBounds(foot, line.item->bounds, clipEpsilon(foot, tolerance))) {
                continue;
            }
            const double distance = length(foot - point);
            if (distance <= tolerance) {
                candidates.push_back(Candidate{foot, line.priority, false, 1, distance});
            }
        }
        return;
    }
    for (const CandidateLine& line : candidateLines) {
        intersectGrid(line, pixelSnappingWidth, 0);
        intersectGrid(line, pixelSnappingHeight, 1);
    }
    // An axis without a spacing keeps the point's own coordinate. Halves round away from zero:
    // with spacing 10, 25 goes to 30 and -25 to -30.
    Point grid = point;
    if (pixelSnappingWidth) {
        grid[0] = std::round(point[0] / *pixelSnappingWidth) * *pixelSnappingWidth;
    }
    if (pixelSnappingHeight) {
        grid[1] = std::round(point[1] / *pixelSnappingHeight) * *pixelSnappingHeight;
    }
    // Added without a tolerance test, so with a pixel grid set best() has at least this candidate
    // to return.
    candidates.push_back(Candidate{grid, SnappingPriority::None, true, 0, length(grid - point)});
}

std::optional<Candidate> Search::best() const {
    if (candidates.empty()) {
        return std::nullopt;
    }
    const Candidate* winner = &candidates.front();
    for (const Candidate& candidate : candidates) {
        if (isBetter(candidate, *winner)) {
            winner = &candidate;
        }
    }
    return *winner;
}

// Relies on the path order putting a path ahead of those below it, with no unrelated path in
// between; comparing with the last root is then enough. The paths 1.2, 3 and 1 sort to 1, 1.2, 3
// and leave the roots 1 and 3.
ExcludedRoots::ExcludedRoots(const Foundation::Locator::IndexPathList& excluded) {
    std::vector<Foundation::Locator::IndexPath> sorted(excluded.begin(), excluded.end());
    std::sort(sorted.begin(), sorted.end());
    for (auto& path : sorted) {
        if (!roots.empty()) {
            const auto& last = roots.back();
            // The size test must come first, because std::equal reads as many elements of path as
            // last has.
            const bool inside = last.size() <= path.size() && std::equal(last.begin(), last.end(), path.begin());
            if (inside) {
                continue; // the same path, or one below the last root
            }
        }
        roots.push_back(std::move(path));
    }
}

bool ExcludedRoots::contains(const Foundation::Locator::IndexPath& key) const noexcept {
    // The roots are sorted and none lies inside another, so only the last
    // root not greater than the key can hold it.
    const auto after = std::upper_bound(roots.begin(), roots.end(), key);
    // Covers an empty list as well as a key ahead of all roots. With roots 1 and 3, key 1.4 is
    // checked against root 1 and found inside; key 2 is checked against the same root and is not.
    if (after == roots.begin()) {
        return false;
    }
    const auto& root = *std::prev(after);
    return root.size() <= key.size() && std::equal(root.begin(), root.end(), key.begin());
}

std::vector<SnappingLine> linesThrough(const Search& search, const Point& target, double epsilon) {
    std::vector<SnappingLine> lines;
    for (const CandidateLine& line : search.candidateLines) {
        if (lineDistance(target, line.point, line.direction) <= epsilon &&
            passesBounds(target, line.item->bounds, epsilon)) {
            lines.push_back(SnappingLine{line.point, line.direction});
        }
    }
    return lines;
}

// Keeps a pointer to the result, which must outlive this object, and copies the lines, so lines
// added to the result later are not considered.
AlignedAnchors::AlignedAnchors(SnappingResult& result, double epsilon) : result(&result), epsilon(epsilon) {
    for (const SnappingLine& line : result.lines) {
        // Lines without a direction match no anchor.
        if (isNearlyZero(lengthSquared(line.direction))) {
            continue;
        }
        const double l = length(line.direction);
        // The limit is epsilon scaled by the length, to compare with an undivided cross magnitude;
        // the small margin leaves borderline anchors to the exact division.
        const Line entry{line.point, line.direction, l, epsilon * l * (1.0 + 0x1p-30)};
        if (line.direction[1] == 0.0) {
            axisLines[0].push_back(entry);
        } else if (line.direction[0] == 0.0) {
            axisLines[1].push_back(entry);
        } else {
            otherLines.push_back(entry);
        }
    }
    // A horizontal line is found by its y, a vertical one by its x.
    for (unsigned axis = 0; axis < 2; ++axis) {
        // The binary search in isAligned needs this order.
        std::sort(axisLines[axis].begin(), axisLines[axis].end(),
                  [axis](const Line& a, const Line& b) { return a.point[1 - axis] < b.point[1 - axis]; });
    }
}

bool AlignedAnchors::isOnLine(const Point& anchor, const Line& line) const noexcept {
    const double cross = crossMagnitude(anchor, line.point, line.direction);
    // Clearly farther than epsilon without the division; near it, the
    // distance decides.
    return !(cross > line.limit) && cross / line.length <= epsilon;
}

bool AlignedAnchors::isAligned(const Point& anchor) const noexcept {
    for (unsigned axis = 0; axis < 2; ++axis) {
        // The distance from an axis-parallel line is the difference across
        // it, up to rounding; lines more than twice epsilon across are
        // passed over, the others take the full test.
        const auto& sorted = axisLines[axis];
        const double across = anchor[1 - axis];
        // The second term covers rounding at large coordinates, where 2·epsilon alone could be
        // smaller than the error of the difference.
        const double reach = 2.0 * epsilon + std::abs(across) * 0x1p-50;
        auto line = std::lower_bound(sorted.begin(), sorted.end(), across - reach,
                                     [axis](const Line& l, double v) { return l.point[1 - axis] < v; });
        for (; line != sorted.end() && line->point[1 - axis] <= across + reach; ++line) {
            if (isOnLine(anchor, *line)) {
                return true;
            }
        }
    }
    return std::any_of(otherLines.begin(), otherLines.end(),
                       [&](const Line& line) { return isOnLine(anchor, line); });
}

void AlignedAnchors::operator()(const SnappingItem& item) const {
    for (const Point& anchor : item.anchors) {
        offer(anchor, item.bounds);
    }
}

// The bounds and line tests come before the scan of known anchors, which grows with the result. Of
// anchors within epsilon of each other the first offered stays, so the order of calls decides
// which position is reported.
void AlignedAnchors::offer(const Point& anchor, const std::vector<ClipPlane>& bounds) const {
    if (!passesBounds(anchor, bounds, epsilon) || !isAligned(anchor)) {
        return;
    }
    const bool known = std::any_of(result->anchors.begin(), result->anchors.end(),
                                   [&](const Point& other) { return length(other - anchor) <= epsilon; });
    if (!known) {
        result->anchors.push_back(anchor);
    }
}

} // namespace TarvoCore::Graphics::Snapping::Detail
