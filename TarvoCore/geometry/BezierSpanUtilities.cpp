/*
 * Measures, cuts and changes the degree of a single curve element given as a run of points, where
 * the point count alone decides the degree. Because the math library takes the degree as a
 * template argument, the functions here switch on the count and copy the points into a fixed-size
 * curve. Splitting is worked out locally by repeated interpolation, and a change to a wanted count
 * is made by stepping one degree at a time.
 */
#include "TarvoCore/geometry/BezierSpanUtilities.hpp"

#include "TarvoCore/math/ArcParameters.hpp"
#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/DegreeReduction.hpp"

namespace TarvoCore::Data::Detail {

namespace {

namespace Bezier = Foundation::Math::Bezier;
using P = SpanPoint;

// (1 − t)·a + t·b.
P mix(P const& a, P const& b, double t) noexcept {
    // With finite points, t = 0 gives a and t = 1 gives b exactly; a t outside [0, 1] extrapolates
    // along the line.
    double const s = 1.0 - t;
    return P{s * a[0] + t * b[0], s * a[1] + t * b[1]};
}

// N is the degree of the result, so the span must hold at least N + 2 points and N + 1 come back:
// reduceBy<3> reads 5 points and returns 4. The caller's switch guarantees the count.
template <std::size_t N>
std::vector<P> reduceBy(SpanPoints span) {
    Bezier::Bezier<P, N + 1> curve;
    for (std::size_t i = 0; i <= N + 1; ++i) {
        curve[i] = span[i];
    }
    Bezier::Bezier<P, N> const r = Bezier::reduceDegree<N>(curve);
    return std::vector<P>(r.points.begin(), r.points.end());
}

} // namespace

double bezierSpanArclength(SpanPoints span) noexcept {
    return Graphics::Utility::bezierSpanArclength(span, 0.0, 1.0);
}

double bezierSpanArcparameter(SpanPoints span, double s) noexcept {
    switch (span.size()) {
    case 2:
        return Bezier::arcparameter(Bezier::Bezier<P, 1>{{span[0], span[1]}}, s, Bezier::geometryConvergence);
    case 3:
        return Bezier::arcparameter(Bezier::Bezier<P, 2>{{span[0], span[1], span[2]}}, s, Bezier::geometryConvergence);
    case 4:
        return Bezier::arcparameter(Bezier::Bezier<P, 3>{{span[0], span[1], span[2], span[3]}}, s,
                                    Bezier::geometryConvergence);
    default:
        return 0.0;
    }
}

template <std::size_t N>
std::pair<std::vector<P>, std::vector<P>> bezierSpanSplit(SpanPoints span, double t) {
    // Must precede the copy below, which reads N + 1 points without checking.
    if (span.size() < N + 1) {
        return {};
    }
    // The triangle of de Casteljau: row r holds N + 1 − r points.
    P row[N + 1];
    for (std::size_t i = 0; i <= N; ++i) {
        row[i] = span[i];
    }
    std::vector<P> first(N + 1);
    std::vector<P> second(N + 1);
    first[0] = row[0];
    second[N] = row[N];
    // Each pass shortens the row by one point; its first point belongs to the first piece and its
    // last to the second. For N = 2, t = 0.5 and x values 0, 4, 4, the rows are 2, 4 and then 3,
    // giving 0, 2, 3 and 3, 4, 4. In the last pass both ends are row[0], so the pieces share an
    // identical point.
    for (std::size_t r = 1; r <= N; ++r) {
        for (std::size_t i = 0; i + r <= N; ++i) {
            // Updating in place works only with i ascending: row[i + 1] still holds the previous
            // pass's value when it is read.
            row[i] = mix(row[i], row[i + 1], t);
        }
        first[r] = row[0];
        second[N - r] = row[N - r];
    }
    return {std::move(first), std::move(second)};
}

// The template body is visible only in this source file, so a further degree needs an
// instantiation here and an extern declaration in the header.
template std::pair<std::vector<P>, std::vector<P>> bezierSpanSplit<1>(SpanPoints, double);
template std::pair<std::vector<P>, std::vector<P>> bezierSpanSplit<2>(SpanPoints, double);
template std::pair<std::vector<P>, std::vector<P>> bezierSpanSplit<3>(SpanPoints, double);

std::vector<P> bezierSpanReduce(SpanPoints span) {
    switch (span.size()) {
    case 2:
        return {span[0]};
    case 3:
        return {span[0], span[2]};
    case 4: {
        Bezier::Bezier<P, 2> const q = Bezier::reduce(Bezier::Bezier<P, 3>{{span[0], span[1], span[2], span[3]}});
        return std::vector<P>(q.points.begin(), q.points.end());
    }
    case 5:
        return reduceBy<3>(span);
    case 6:
        return reduceBy<4>(span);
    case 7:
        return reduceBy<5>(span);
    case 8:
        return reduceBy<6>(span);
    case 9:
        return reduceBy<7>(span);
    default:
        return {};
    }
}

std::vector<P> bezierSpanReduceOrElevate(SpanPoints span, std::size_t m) {
    std::vector<P> points(span.begin(), span.end());
    if (points.size() == m) {
        return points;
    }
    if (points.size() < m) {
        // Each round adds one point, so a point raised to a cubic passes through all three cases.
        // A line with x values 0, 6 becomes 0, 3, 6 and then 0, 2, 4, 6, which traces the same
        // line.
        while (points.size() < m) {
            switch (points.size()) {
            case 1:
                points = {points[0], points[0]};
                break;
            case 2: {
                P const b = points[0];
                P const c = points[1];
                points = {b, P{(b[0] + c[0]) / 2.0, (b[1] + c[1]) / 2.0}, c};
                break;
            }
            case 3: {
                P const b = points[0];
                P const c = points[1];
                P const d = points[2];
                points = {b, P{b[0] / 3.0 + 2.0 * c[0] / 3.0, b[1] / 3.0 + 2.0 * c[1] / 3.0},
                          P{2.0 * c[0] / 3.0 + d[0] / 3.0, 2.0 * c[1] / 3.0 + d[1] / 3.0}, d};
                break;
            }
            default:
                // Reached with no points or with 4 and more, when a still larger count is wanted.
                return {};
            }
        }
        return points;
    }
    while (points.size() > m) {
        // The argument is a view of points, but the result is a new vector, finished before the
        // assignment replaces the viewed storage. Each successful round drops one point: 6 points
        // with m = 3 go through 5 and 4.
        points = bezierSpanReduce(points);
        if (points.empty()) {
            return {};
        }
    }
    return points;
}

} // namespace TarvoCore::Data::Detail
