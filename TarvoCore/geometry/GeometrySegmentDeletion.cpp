/*
 * Cuts elements out of a subpath or replaces them by a line or a cubic. deleteAt works on one
 * element of a subpath in place, while the editors in Detail take the piece of a whole group and
 * return the divisions that stand in for it, for the group code to join up again. A replacement is
 * built as a small subpath, a move followed by one element. The refit is the long path: it samples
 * the piece at equal arc length, takes tangents from the piece's ends, fits a cubic by least
 * squares and then shifts the sample parameters by Newton steps while the error falls.
 */
#include "TarvoCore/geometry/GeometrySegmentDeletion.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/geometry/GeometryTolerance.hpp"
#include "TarvoCore/math/CurveFitting.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace TarvoCore::Data {

namespace {

namespace Bezier = Foundation::Math::Bezier;
using Delete = Enum::GeometrySegmentDeleteAction;
using Divisions = Detail::GeometrySubpathDivisions;

GeometryPoint sub(GeometryPoint const& a, GeometryPoint const& b) noexcept {
    return GeometryPoint{a[0] - b[0], a[1] - b[1]};
}
double dot(GeometryPoint const& a, GeometryPoint const& b) noexcept { return a[0] * b[0] + a[1] * b[1]; }

// The bounds and validity checks come first because the later ones index segments and commands
// with k. Moves and closing elements do not count as drawing, whatever number of vertices they
// hold.
bool drawing(GeometrySubpath const& s, std::size_t k) noexcept {
    return k < s.segmentCount() && s.validSegment(k) && s.segments[k].size() >= 2 && s.commands[k] != 'M' &&
           s.commands[k] != 'Z';
}

// The unit vector of v, or the zero vector when its length d satisfies
// d < 2^-50·d + 2^-52.
GeometryPoint unit(GeometryPoint const& v) noexcept {
    double const d = std::hypot(v[0], v[1]);
    if (geometryNearZero(d)) {
        return GeometryPoint{0.0, 0.0};
    }
    // For example (3, 4) has d = 5 and gives (0.6, 0.8). The exact zero vector returned above is
    // the signal for "no direction", which callers test with a plain comparison to 0.0.
    return GeometryPoint{v[0] / d, v[1] / d};
}

// The point of the element's curve (2 to 4 points) at t, by de Casteljau.
GeometryPoint pointAt(GeometryPoints p, double t) noexcept {
    std::array<GeometryPoint, 4> q{};
    std::size_t n = p.size() < 4 ? p.size() : 4;
    for (std::size_t i = 0; i < n; ++i) {
        q[i] = p[i];
    }
    double const s = 1.0 - t;
    for (; n > 1; --n) {
        // Each round blends neighbours into one point fewer. Going upwards allows it to work in
        // place, since q[i + 1] still holds the previous round when q[i] is written. A line from
        // (0, 0) to (4, 0) at t = 0.25 gives 0 · 0.75 + 4 · 0.25 = 1 for x.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            q[i] = GeometryPoint{q[i][0] * s + q[i + 1][0] * t, q[i][1] * s + q[i + 1][1] * t};
        }
    }
    return q[0];
}

struct CubicValue {
    GeometryPoint b, d1, d2; // B(u), B′(u), B″(u)
};

// Evaluates the Bernstein form one coordinate at a time, with both derivatives because a Newton
// step in refitCubic needs all three. For coordinates 0, 0, 1, 1 at u = 0.5 the value is 0.375 +
// 0.125 = 0.5, the first derivative 1.5 and the second 0.
CubicValue cubicAt(std::array<GeometryPoint, 4> const& c, double u) noexcept {
    double const s = 1.0 - u;
    CubicValue v;
    for (std::size_t j = 0; j < 2; ++j) {
        double const p0 = c[0][j], p1 = c[1][j], p2 = c[2][j], p3 = c[3][j];
        v.b[j] = s * s * s * p0 + 3.0 * s * s * u * p1 + 3.0 * s * u * u * p2 + u * u * u * p3;
        v.d1[j] = 3.0 * (s * s * (p1 - p0) + 2.0 * s * u * (p2 - p1) + u * u * (p3 - p2));
        v.d2[j] = 6.0 * (s * (p2 - 2.0 * p1 + p0) + u * (p3 - 2.0 * p2 + p1));
    }
    return v;
}

// samples[j] is measured against the curve at u[j], so both vectors must have the same length. The
// result stays squared, and callers compare it with a squared tolerance.
double largestSquaredError(std::array<GeometryPoint, 4> const& c, std::vector<GeometryPoint> const& samples,
                           std::vector<double> const& u) noexcept {
    double err = 0.0;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        double const e = geometrySquaredDistance(cubicAt(c, u[j]).b, samples[j]);
        err = e > err ? e : err;
    }
    return err;
}

// The direction in which the piece leaves its first vertex (enters its last
// vertex, reversed): the first handle, or chord, of the first drawing element
// that is not degenerate. Zero when there is none.
GeometryPoint startTangent(GeometrySubpath const& s) noexcept {
    for (std::size_t k = 0; k < s.segmentCount(); ++k) {
        if (!drawing(s, k)) {
            continue;
        }
        GeometryPoints const p = s.segmentSpanAt(GeometrySegmentIndex{k});
        // Later points are tried when a handle lies on the start vertex: for (0, 0), (0, 0), (3,
        // 4), (6, 0) the first difference is zero and the second gives (0.6, 0.8).
        for (std::size_t i = 1; i < p.size(); ++i) {
            GeometryPoint const t = unit(sub(p[i], p[0]));
            if (t[0] != 0.0 || t[1] != 0.0) {
                return t;
            }
        }
    }
    return GeometryPoint{0.0, 0.0};
}

// Mirror of startTangent, walking elements and points backwards. The result points back into the
// piece, so a line from (0, 0) to (4, 0) gives (-1, 0).
GeometryPoint endTangent(GeometrySubpath const& s) noexcept {
    for (std::size_t k = s.segmentCount(); k-- > 0;) {
        if (!drawing(s, k)) {
            continue;
        }
        GeometryPoints const p = s.segmentSpanAt(GeometrySegmentIndex{k});
        for (std::size_t i = p.size() - 1; i-- > 0;) {
            GeometryPoint const t = unit(sub(p[i], p.back()));
            if (t[0] != 0.0 || t[1] != 0.0) {
                return t;
            }
        }
    }
    return GeometryPoint{0.0, 0.0};
}

// Wraps a replacement as a single division whose flag lets it join the division before it, so the
// outline stays connected through the edited group.
Divisions one(GeometrySubpath&& piece) {
    Divisions d;
    d.push_back(Detail::GeometrySubpathDivision{true, std::move(piece)});
    return d;
}

// `rest` leaves out the start point, because an element shares its first vertex with the end of
// the element before it, here the move.
GeometrySubpath moveAndElement(GeometryPoint const& start, char letter, GeometryPoints rest) {
    GeometrySubpath s;
    GeometryPoint const from[1] = {start};
    (void)s.beginElement('M', from);
    (void)s.appendElement(letter, rest);
    return s;
}

// The result is empty on every path, since replacing one element leaves a single subpath; the
// optional type lets deleteAt return the call directly.
std::optional<GeometrySubpath> replaceOne(GeometrySubpath& s, std::size_t k, Delete action) {
    if (!drawing(s, k)) {
        return std::nullopt;
    }
    GeometrySegmentIndex const at{k};
    // Copied before the edit because the new element may have a different number of vertices, such
    // as a cubic's 4 becoming a line's 2. The selection is stored over this old range and restored
    // over the new one.
    GeometrySegment const before = s.segments[k];
    GeometrySelectionState const selection =
        s.storeSelectionState(GeometryVertexRange{GeometryVertexIndex{before.begin}, GeometryVertexIndex{before.end}});
    GeometryPoints const p = s.segmentSpanAt(at);
    // The points are held in a separate vector, so the replacement does not read from the vertices
    // of s while replaceElementAt changes them.
    std::vector<GeometryPoint> points;
    char letter = 'L';
    if (action == Delete::Flatten) {
        points = {p.front(), p.back()};
    } else {
        points = Detail::bezierSpanReduceOrElevate(p, 4);
        letter = 'C';
    }
    if (points.size() < 2 || !s.replaceElementAt(at, letter, GeometryPoints(points).subspan(1))) {
        return std::nullopt;
    }
    GeometrySegment const after = s.segments[k];
    s.restoreSelectionState(GeometryVertexRange{GeometryVertexIndex{after.begin}, GeometryVertexIndex{after.end}},
                            selection);
    return std::nullopt;
}

} // namespace

std::optional<GeometrySubpath> deleteAt(GeometrySubpath& subpath, GeometrySegmentIndex index, Delete action) {
    std::size_t const k = index.value();
    if (!subpath.complete() || k >= subpath.segmentCount()) {
        return std::nullopt;
    }
    if (action == Delete::Flatten || action == Delete::Merge || action == Delete::Refit) {
        return replaceOne(subpath, k, action);
    }
    if (action != Delete::Remove) {
        return std::nullopt;
    }
    GeometrySubpath head = subpath;
    head.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
    // Read before reopenSubpath, as it decides below whether the two remaining parts are joined
    // around the gap or kept apart.
    bool const wasClosed = head.closed();
    Detail::reopenSubpath(head);
    std::size_t const count = head.segmentCount();
    GeometrySubpath tail =
        head.copyElementsAt(GeometrySegmentRange{GeometrySegmentIndex{k + 1}, GeometrySegmentIndex{count}});
    std::vector<std::size_t> suffix;
    // Everything from k onwards leaves the head, the deleted element included. With five elements
    // and k = 2, the tail holds a copy of 3 and 4, and the head keeps 0 and 1.
    for (std::size_t j = k; j < count; ++j) {
        suffix.push_back(j);
    }
    head.deleteElementsAt(suffix);
    // In a closed subpath the tail goes first and the head follows it, so the outline runs from
    // the deleted element's end round to its start. With nothing in the tail, the head alone is
    // the result.
    if (wasClosed && tail.complete()) {
        joinWith(tail, std::move(head), Enum::GeometrySubpathJoinAction::Move);
        subpath = std::move(tail);
        return std::nullopt;
    }
    subpath = std::move(head);
    if (tail.complete()) {
        return tail;
    }
    return std::nullopt;
}

namespace Detail {

// Returns an empty, non-joining division instead of none. With no division,
// reassembleSegmentGroups would join the neighbours on both sides to each other; this one starts a
// new output, takes in the piece that follows and is dropped there if it stays empty.
GeometrySubpathDivisions deleteAndRemove(GeometrySubpath&&, GeometrySegmentGroupEnds const&) {
    GeometrySubpathDivisions d;
    d.push_back(GeometrySubpathDivision{false, GeometrySubpath{}});
    return d;
}

GeometrySubpathDivisions deleteAndFlatten(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (!d) {
        return {};
    }
    GeometryPoint const start = piece.segmentSpanAt(GeometrySegmentIndex{d->first}).front();
    GeometryPoint const end[1] = {piece.segmentSpanAt(GeometrySegmentIndex{d->last}).back()};
    return one(moveAndElement(start, 'L', end));
}

GeometrySubpathDivisions deleteAndMerge(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    std::optional<GeometryDrawingEnds> const d = drawingEndsOf(piece);
    if (!d) {
        return {};
    }
    std::vector<GeometryPoint> const a =
        bezierSpanReduceOrElevate(piece.segmentSpanAt(GeometrySegmentIndex{d->first}), 4);
    std::vector<GeometryPoint> const b =
        bezierSpanReduceOrElevate(piece.segmentSpanAt(GeometrySegmentIndex{d->last}), 4);
    if (a.size() != 4 || b.size() != 4) {
        return {};
    }
    // Lines (0, 0) to (3, 0) and (3, 0) to (3, 3) have cubic handles (1, 0), (2, 0) and (3, 1),
    // (3, 2), so the merged cubic is (0, 0), (1, 0), (3, 2), (3, 3). For a single element a and b
    // are equal and its own cubic form results.
    GeometryPoint const rest[3] = {a[1], b[2], b[3]};
    return one(moveAndElement(a[0], 'C', rest));
}

std::vector<GeometryPoint> refitCubic(GeometrySubpath const& piece) {
    if (!piece.complete()) {
        return {};
    }
    std::size_t const elements = piece.segmentCount();
    // The number of equal steps, giving f + 1 samples. Moves count as elements too, so a move and
    // one curve give 64 steps and 65 samples.
    std::size_t const f = 32 * elements;
    std::vector<double> lengths(elements, 0.0);
    double total = 0.0;
    for (std::size_t k = 0; k < elements; ++k) {
        if (drawing(piece, k)) {
            lengths[k] = bezierSpanArclength(piece.segmentSpanAt(GeometrySegmentIndex{k}));
            total += lengths[k];
        }
    }
    GeometryPoint const* first = piece.firstVertex();
    GeometryPoint const* last = piece.lastVertex();
    if (first == nullptr || last == nullptr) {
        return {};
    }
    // The rank of each element among those with a length, for the second
    // set of starting parameters.
    std::vector<double> rank(elements, 0.0);
    double drawn = 0.0;
    for (std::size_t k = 0; k < elements; ++k) {
        if (lengths[k] > 0.0) {
            rank[k] = drawn;
            drawn += 1.0;
        }
    }
    std::vector<GeometryPoint> samples;
    std::vector<double> alongElements;
    // A piece of almost no length has no usable arc length to divide. Its samples all sit on the
    // first vertex, and alongElements stays empty, which later rules out the second fit.
    if (total < 0x1p-16 + 0x1p-50 * total) {
        samples.assign(f + 1, *first);
    } else {
        samples.reserve(f + 1);
        alongElements.reserve(f + 1);
        samples.push_back(*first);
        alongElements.push_back(0.0);
        for (std::size_t m = 1; m < f; ++m) {
            // Distance from the start, reduced by each element passed until it falls inside one.
            // With a move and lines of length 3 and 1, f is 96; m = 84 gives 3.5, which leaves 0.5
            // in the second line, so t = 0.5 and the parameter stored below is (1 + 0.5) / 2 =
            // 0.75.
            double remaining = total * static_cast<double>(m) / static_cast<double>(f);
            std::optional<std::size_t> holder;
            std::optional<std::size_t> lastDrawn;
            for (std::size_t k = 0; k < elements; ++k) {
                if (lengths[k] <= 0.0) {
                    continue;
                }
                lastDrawn = k;
                if (remaining <= lengths[k]) {
                    holder = k;
                    break;
                }
                remaining -= lengths[k];
            }
            if (!holder) {
                // Rounding carried the length past the last element: its end.
                holder = lastDrawn;
                remaining = lengths[*holder];
            }
            GeometryPoints const p = piece.segmentSpanAt(GeometrySegmentIndex{*holder});
            double const t = bezierSpanArcparameter(p, remaining);
            samples.push_back(pointAt(p, t));
            alongElements.push_back((rank[*holder] + t) / drawn);
        }
        samples.push_back(*last);
        alongElements.push_back(1.0);
    }
    std::size_t const n = samples.size();
    if (n < 3) {
        return {samples.front(), samples.front(), samples.back(), samples.back()};
    }
    std::vector<double> uniform(n);
    for (std::size_t j = 0; j < n; ++j) {
        uniform[j] = static_cast<double>(j) / static_cast<double>(n - 1);
    }
    // The group's own end tangents keep the fitted cubic tangent to its
    // neighbours; the first and last sample chords only approximate them.
    GeometryPoint t1 = startTangent(piece);
    GeometryPoint t2 = endTangent(piece);
    if (t1[0] == 0.0 && t1[1] == 0.0) {
        t1 = unit(sub(samples[1], samples[0]));
    }
    if (t2[0] == 0.0 && t2[1] == 0.0) {
        t2 = unit(sub(samples[n - 2], samples[n - 1]));
    }
    double const chord = std::hypot(samples[n - 1][0] - samples[0][0], samples[n - 1][1] - samples[0][1]);
    // The tolerance scales with the distance between the ends. If they coincide it is 0, and the
    // fit then stops on a lack of improvement, a zero error or the iteration limit.
    double const epsilon = chord * 0x1p-24;
    auto small = [](double v) { return std::fabs(v) < 0x1p-24 + 0x1p-50 * std::fabs(v); };
    // Both tangents are unit or zero vectors, so this catches a missing direction. The handles are
    // then placed on the end points, which gives a straight cubic.
    if (small(dot(t1, t1)) || small(dot(t2, t2))) {
        return {samples[0], samples[0], samples[n - 1], samples[n - 1]};
    }
    auto fit = [&](std::vector<double> const& parameters) {
        Bezier::Detail::SchneiderState<GeometryPoint> state{samples, parameters, t1, t2, chord, epsilon};
        Bezier::Bezier<GeometryPoint, 3> const c = Bezier::Detail::makeCubicBezier(state, Bezier::geometryConvergence);
        return std::array<GeometryPoint, 4>{c[0], c[1], c[2], c[3]};
    };
    // A least-squares fit from the starting parameters, improved by Newton
    // steps on the parameters while that lowers the largest error.
    auto fitFrom = [&](std::vector<double> u, double& err) {
        std::array<GeometryPoint, 4> cubic = fit(u);
        err = largestSquaredError(cubic, samples, u);
        for (int iteration = 0; iteration < 64 && err > epsilon * epsilon; ++iteration) {
            // The step works on a copy, so a refit that turns out worse leaves cubic, err and u as
            // a matching set.
            std::vector<double> next = u;
            for (std::size_t j = 0; j < n; ++j) {
                CubicValue const v = cubicAt(cubic, next[j]);
                GeometryPoint const r = sub(v.b, samples[j]);
                double const denominator = dot(v.d1, v.d1) + dot(r, v.d2);
                if (!small(denominator)) {
                    // Newton's step towards (B(u) − sample) · B′(u) = 0, where the offset is at
                    // right angles to the curve. On the coordinates 0, 0, 1, 1 with a sample at
                    // 0.65 and u = 0.5, it adds 0.225 / 2.25 = 0.1, and B(0.6) = 0.648.
                    next[j] -= dot(r, v.d1) / denominator;
                }
            }
            std::array<GeometryPoint, 4> const refitted = fit(next);
            double const e = largestSquaredError(refitted, samples, next);
            // Written as a negation so that a NaN error also ends the loop and keeps the last good
            // cubic.
            if (!(e < err)) {
                break;
            }
            cubic = refitted;
            err = e;
            u = std::move(next);
        }
        return cubic;
    };
    // Equal steps along the samples (which lie at equal arc length) converge
    // slowly when the curve's speed varies; the parameters at which the
    // samples were taken within their elements (spread evenly over the
    // elements) are exact for a single element. The better fit is kept.
    double err = 0.0;
    std::array<GeometryPoint, 4> cubic = fitFrom(uniform, err);
    // The size test fails for a piece of almost no length, and a first fit within tolerance makes
    // the second unnecessary. On a tie the first fit stays.
    if (alongElements.size() == n && err > epsilon * epsilon) {
        double other = 0.0;
        std::array<GeometryPoint, 4> const second = fitFrom(alongElements, other);
        if (other < err) {
            cubic = second;
        }
    }
    return {cubic[0], cubic[1], cubic[2], cubic[3]};
}

GeometrySubpathDivisions deleteAndRefit(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    std::vector<GeometryPoint> const c = refitCubic(piece);
    if (c.size() != 4) {
        return {};
    }
    return one(moveAndElement(c[0], 'C', GeometryPoints(c).subspan(1)));
}

} // namespace Detail

} // namespace TarvoCore::Data
