#include "TarvoCore/math/ContourOffset.hpp"

#include "TarvoCore/math/CurveIntersection.hpp"
#include "TarvoCore/math/OffsetCurve.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TarvoCore::Foundation::Offset {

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

} // namespace

Path::Contour offsetContour(Path::Contour const& contour, WidthFunction const& width, Join join, double miterLimit,
                            double tolerance, std::vector<Path::Contour>* extra) {
    Path::Contour result;
    result.closed = contour.closed;
    std::size_t const n = contour.edges.size();
    if (n == 0) {
        return result;
    }
    for (auto const& e : contour.edges) {
        if (e.curve.degree < 1 || e.curve.degree > 3 || !e.curve.finite()) {
            return result;
        }
    }
    if (!width) {
        throw std::bad_function_call();
    }

    std::vector<std::vector<Curve>> pieces(n);
    std::vector<double> starts(n, 0.0);
    std::vector<double> ends(n, 0.0);
    std::vector<double> tolerances(n, 0.0);
    double a = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        Curve const& curve = contour.edges[i].curve;
        starts[i] = a;
        double const w0 = width(a);
        double edgeTolerance = tolerance;
        if (!(tolerance > 0.0)) {
            edgeTolerance = 0x1p-14 * std::max({1e-300, std::fabs(w0), curve.extent()});
        }
        tolerances[i] = edgeTolerance;

        Detail::Context context;
        context.curve = curve;
        double const edgeLength = curve.length(0.0, 1.0);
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
        sampleWidths(edgeLength);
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
        } else {
            bool linear = curve.degree == 1;
            for (int j = 1; linear && j <= 15; ++j) {
                double const expected = w0 + j * (w[16] - w0) / 16.0;
                linear = std::fabs(w[static_cast<std::size_t>(j)] - expected) <= edgeTolerance * 0.001;
            }
            if (linear) {
                Point const t = curve.startTangent();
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

    // Joins between neighbouring pieces.
    std::vector<std::vector<Curve>> joins(n);
    for (std::size_t i = contour.closed ? 0 : 1; i < n; ++i) {
        std::size_t const p = i == 0 ? n - 1 : i - 1;
        if (pieces[p].empty() || pieces[i].empty()) {
            continue;
        }
        double const joinTolerance = tolerances[i];
        Point const t = Detail::endDirection(contour.edges[p].curve);
        Point const u = contour.edges[i].curve.startTangent();
        Point const V = contour.edges[i].curve.points[0];
        double const w = width(i == 0 ? 0.0 : starts[i]);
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
            Point const trueA = contour.edges[p].curve.end() + Point{t[1], -t[0]} * width(ends[p]);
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
        auto const crossing = Path::Arrangement::intersect(last, first, joinTolerance, 0.0);
        Path::Arrangement::CurveHit const* best = nullptr;
        for (auto const& hit : crossing.hits) {
            if (best == nullptr || hit.a - hit.b > best->a - best->b) {
                best = &hit;
            }
        }
        bool const same = &last == &first;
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
            extra->push_back(std::move(triangle));
        }
    }

    // Assembly.
    auto append = [&result](Curve c, double limit) {
        if (degenerate(c, limit)) {
            return;
        }
        if (!result.edges.empty()) {
            c.points[0] = result.edges.back().curve.end();
        }
        result.edges.push_back(Detail::sourceless(c));
    };
    for (std::size_t i = 0; i < n; ++i) {
        double const limit = tolerances[i] * 0.001;
        if (i > 0) {
            for (auto const& c : joins[i]) {
                append(c, limit);
            }
        }
        for (auto const& c : pieces[i]) {
            append(c, limit);
        }
    }
    if (contour.closed) {
        for (auto const& c : joins[0]) {
            append(c, tolerances[0] * 0.001);
        }
        if (!result.edges.empty()) {
            result.edges.back().curve.end() = result.edges.front().curve.points[0];
        }
    }
    return result;
}

} // namespace TarvoCore::Foundation::Offset
