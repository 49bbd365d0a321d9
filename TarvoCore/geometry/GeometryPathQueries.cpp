/*
 * Answers geometric questions by walking the segments of each subpath as spans of Bézier control
 * points; validSegment() is checked before segmentSpan() turns an index into a view. The box query
 * evaluates each curve at its ends and where it can turn. The crossing and touching queries first
 * discard by the bounds of the control points, which enclose the curve, and only then intersect
 * with a line. The outline test works on transformed copies, so its box is given in the space the
 * matrix maps to.
 */
#include "TarvoCore/geometry/GeometryPathQueries.hpp"

#include "TarvoCore/math/BezierSpan.hpp"
#include "TarvoCore/math/PolynomialRoots.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Utility {

namespace {

namespace Math = Foundation::Math;
using P = Math::Vector::vec<double, 2>;

// Call only for an index that validSegment() accepts, as the range is not checked here. The span
// points into the subpath's own vertices and is valid only as long as they stay put.
Span segmentSpan(Data::GeometrySubpath const& s, std::size_t i) noexcept {
    Data::GeometrySegment const r = s.segments[i];
    return Span(s.vertices.data() + r.begin, r.size());
}

bool finite(Span span) noexcept {
    for (P const& p : span) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return false;
        }
    }
    return true;
}

bool inside(GeometryBox const& box, P const& p) noexcept {
    return box.min[0] <= p[0] && p[0] <= box.max[0] && box.min[1] <= p[1] && p[1] <= box.max[1];
}

// The box of the control points overlaps the box (bounds included).
bool controlBoxOverlaps(Span span, GeometryBox const& box) noexcept {
    // The span must not be empty.
    P lo = span[0];
    P hi = span[0];
    for (P const& p : span) {
        lo = Math::Vector::min(lo, p);
        hi = Math::Vector::max(hi, p);
    }
    return box.min[0] <= hi[0] && lo[0] <= box.max[0] && box.min[1] <= hi[1] && lo[1] <= box.max[1];
}

// Edge k runs from from[k] to to[k], and the corners go round, so each edge ends where the next
// begins.
struct BoxEdges {
    P from[4];
    P to[4];
};

BoxEdges edgesOf(GeometryBox const& b) noexcept {
    P const a{b.min[0], b.min[1]};
    P const c{b.max[0], b.min[1]};
    P const d{b.max[0], b.max[1]};
    P const e{b.min[0], b.max[1]};
    return BoxEdges{{a, c, d, e}, {c, d, e, a}};
}

// A segment (or closing line) touches the box: an end inside it, or a meeting
// point with the line of a box edge inside the slightly grown box.
bool touches(Span span, GeometryBox const& box, GeometryBox const& grown, BoxEdges const& edges) {
    if (span.empty() || !controlBoxOverlaps(span, box)) {
        return false;
    }
    if (inside(box, span.front()) || inside(box, span.back())) {
        return true;
    }
    // With both ends outside, a curve that reaches the box has to cross its border, so the four
    // edges are enough. A box flat in y has equal corners for edges 1 and 3, which define no line
    // and are skipped.
    for (int k = 0; k < 4; ++k) {
        if (edges.from[k] == edges.to[k]) {
            continue;
        }
        P const line[2] = {edges.from[k], edges.to[k]};
        for (double t : bezierSpanCurveIntersections(Span(line), span, Math::Bezier::geometryConvergence)) {
            // The line extends past the edge, so the meeting point must also lie by the box; the
            // grown box forgives the rounding of a point computed on the edge.
            if (inside(grown, bezierSpanEvaluate(span, t))) {
                return true;
            }
        }
    }
    return false;
}

// Solves c0 + c1·t + c2·t² = 0; the coefficients go in from the constant term up.
void addRoots(std::vector<double>& candidates, double c0, double c1, double c2) {
    for (double r : Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 2>{c0, c1, c2})) {
        candidates.push_back(r);
    }
}

} // namespace

std::optional<GeometryBox> bezierPathAABB(Data::GeometryPath const& path) {
    std::optional<GeometryBox> result;
    std::vector<double> candidates;
    for (Data::GeometrySubpath const& s : path.subpaths) {
        for (std::size_t i = 0; i < s.segmentCount(); ++i) {
            if (!s.validSegment(i)) {
                continue;
            }
            Span const q = segmentSpan(s, i);
            std::size_t const k = q.size();
            if (k == 0 || k > 4 || !finite(q)) {
                continue;
            }
            // The buffer is reused between segments, so assign drops the previous parameters; t =
            // 0 alone is enough for a single point.
            candidates.assign(1, 0.0);
            if (k == 2) {
                candidates.push_back(1.0);
            } else if (k == 3) {
                // The derivative on each axis is c + a·t. With x at 0, 10, 0: c = 20, a = -40, the
                // root is t = 0.5 and x there is 5, so the box ends at 5 and not at the control
                // point's 10.
                for (std::size_t axis = 0; axis < 2; ++axis) {
                    double const c = 2.0 * (q[1][axis] - q[0][axis]);
                    double const a = 2.0 * (q[2][axis] - q[1][axis]) - c;
                    for (double r : Math::Polynomial::analyticalRealRoots(Math::Polynomial::Polynomial<double, 2>{c, a})) {
                        candidates.push_back(r);
                    }
                }
                candidates.push_back(1.0);
            } else if (k == 4) {
                // With y at 0, 4, 4, 0: d01 = 12, d12 = 0, d23 = -12, hence 12 - 24·t; the turn is
                // at t = 0.5, where y is 3.
                for (std::size_t axis = 0; axis < 2; ++axis) {
                    double const d01 = 3.0 * (q[1][axis] - q[0][axis]);
                    double const d12 = 3.0 * (q[2][axis] - q[1][axis]);
                    double const d23 = 3.0 * (q[3][axis] - q[2][axis]);
                    addRoots(candidates, d01, 2.0 * (d12 - d01), d01 - 2.0 * d12 + d23);
                }
                candidates.push_back(1.0);
            }
            // Negating the range test drops NaN as well. The parameter 0 put in first stays, so
            // front() below is valid.
            std::erase_if(candidates, [](double t) { return !(t >= 0.0 && t <= 1.0); });
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            GeometryBox box{bezierSpanEvaluate(q, candidates.front()), bezierSpanEvaluate(q, candidates.front())};
            for (double t : candidates) {
                P const p = bezierSpanEvaluate(q, t);
                box.min = Math::Vector::min(box.min, p);
                box.max = Math::Vector::max(box.max, p);
            }
            if (!result) {
                result = box;
            } else {
                result->min = Math::Vector::min(result->min, box.min);
                result->max = Math::Vector::max(result->max, box.max);
            }
        }
    }
    return result;
}

Data::GeometrySubpath bezierSubpathTransform(Data::GeometrySubpath const& subpath,
                                             Math::Matrix::matrix<double, 4, 4> const& m) {
    Data::GeometrySubpath result = subpath;
    for (P& v : result.vertices) {
        v = Math::Matrix::transformPoint(v, m);
    }
    return result;
}

std::vector<Data::GeometryVertexLocator> bezierVertexSearchAll(Data::GeometryPath const& path,
                                                              VertexPredicate const& predicate) {
    std::vector<Data::GeometryVertexLocator> result;
    // Calling an empty std::function would throw.
    if (!predicate) {
        return result;
    }
    for (std::size_t i = 0; i < path.subpaths.size(); ++i) {
        Data::GeometrySubpath const& s = path.subpaths[i];
        std::size_t const n = std::min(s.attributes.size(), s.vertices.size());
        for (std::size_t j = 0; j < n; ++j) {
            if (predicate(s.attributes[j], s.vertices[j])) {
                result.push_back(Data::GeometryVertexLocator{i, Data::GeometryVertexIndex{j}});
            }
        }
    }
    return result;
}

namespace Detail {

// Counts where the horizontal line through the point meets the outline at or right of it. For the
// square 0 0, 10 0, 10 10, 0 10, the point 5 5 counts only the side at x = 10, giving 1 (odd,
// inside); from -5 5 the closing line at x = 0 counts too, giving 2 (even, outside).
std::uint64_t bezierSubpathCrossings(Data::GeometrySubpath const& subpath, P const& point) {
    P const line[2] = {P{point[0] - 1.0, point[1]}, P{point[0] + 1.0, point[1]}};
    auto outsideInY = [&](Span q) {
        double lo = q[0][1];
        double hi = q[0][1];
        for (P const& p : q) {
            lo = std::min(lo, p[1]);
            hi = std::max(hi, p[1]);
        }
        return point[1] < lo || point[1] > hi;
    };
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < subpath.segmentCount(); ++i) {
        if (!subpath.validSegment(i)) {
            continue;
        }
        Span const q = segmentSpan(subpath, i);
        if (q.empty() || outsideInY(q)) {
            continue;
        }
        for (double t : bezierSpanCurveIntersections(Span(line), q, Math::Bezier::geometryConvergence)) {
            double const x = q.size() > 4 ? q[0][0] : bezierSpanEvaluate(q, t)[0];
            if (point[0] <= x) {
                ++count;
            }
        }
    }
    // The line between the first and last vertex is counted whether or not the subpath is closed,
    // so an open one is tested as if filled.
    if (!subpath.vertices.empty()) {
        P const closing[2] = {subpath.vertices.front(), subpath.vertices.back()};
        if (!outsideInY(Span(closing))) {
            for (double t : bezierSpanCurveIntersections(Span(line), Span(closing), Math::Bezier::geometryConvergence)) {
                double const x = t * closing[1][0] + (1.0 - t) * closing[0][0];
                if (point[0] <= x) {
                    ++count;
                }
            }
        }
    }
    return count;
}

} // namespace Detail

// Only the outline counts: a box lying wholly inside a filled shape, away from its lines, gives
// false.
bool isBezierOutlineTouchingBox(Data::GeometryPath const& path, Math::Matrix::matrix<double, 4, 4> const& m,
                                GeometryBox const& box, bool closeOpenSubpaths) {
    GeometryBox const grown{box.min - 1e-6, box.max + 1e-6};
    BoxEdges const edges = edgesOf(box);
    for (Data::GeometrySubpath const& original : path.subpaths) {
        Data::GeometrySubpath const t = bezierSubpathTransform(original, m);
        for (std::size_t i = 0; i < t.segmentCount(); ++i) {
            if (t.validSegment(i) && touches(segmentSpan(t, i), box, grown, edges)) {
                return true;
            }
        }
        if (t.vertices.empty() || !(closeOpenSubpaths || t.closed())) {
            continue;
        }
        P const a = t.vertices.front();
        P const b = t.vertices.back();
        if (a[0] == b[0] && a[1] == b[1]) {
            continue;
        }
        P const closing[2] = {a, b};
        if (!controlBoxOverlaps(Span(closing), box)) {
            continue;
        }
        if (inside(box, a) || inside(box, b)) {
            return true;
        }
        for (int k = 0; k < 4; ++k) {
            if (edges.from[k] == edges.to[k]) {
                continue;
            }
            P const line[2] = {edges.from[k], edges.to[k]};
            for (double u : bezierSpanCurveIntersections(Span(line), Span(closing), Math::Bezier::geometryConvergence)) {
                // The parameter u runs from the first vertex at 0 to the last at 1.
                if (inside(grown, b * u + a * (1.0 - u))) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace TarvoCore::Graphics::Utility
