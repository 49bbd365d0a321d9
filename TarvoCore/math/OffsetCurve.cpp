/*
 * Approximates the offset of a line, quadratic or cubic by a connected chain of curves. offsetWith
 * cuts the parameter range where the offset reverses against its curve and hands each span to
 * fitPiece, or to offsetFolded when the span runs backwards and folds are to be handled.
 * offsetFolded fits the evolute there instead and, if the context has an extra list, adds the
 * closed loops between evolute and true offset to it. All points come from Context, whose
 * distanceAt reads the table built by fillArcLengths when the width varies, so that table must be
 * filled first.
 */
#include "TarvoCore/math/OffsetCurve.hpp"

#include "TarvoCore/math/CurveQueries.hpp"
#include "TarvoCore/math/GoldenSection.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace TarvoCore::Foundation::Offset::Detail {

namespace {

using Path::Curve;
using Path::Point;

double distance(Point const& a, Point const& b) noexcept {
    return norm(a - b);
}
// (l.y, −l.x) / |l|.
Point rightNormal(Point const& l) noexcept {
    return unit(Point{l[1], -l[0]});
}

bool finiteCurve(Curve const& c) noexcept {
    return c.degree >= 1 && c.degree <= 3 && c.finite();
}

// 1 + κ(t)·d(t): non-negative where the offset moves forward with the curve.
double speedFactor(Context const& context, double t) {
    // A positive distance lies to the right, so it stretches left turns and shrinks right ones.
    // With κ = −0.5 (radius 2) and d = 3 the factor is 1 − 1.5 = −0.5: the offset has passed the
    // centre of curvature and runs backwards.
    return 1.0 + curvature(context.curve, t) * context.distanceAt(t);
}

// The extremum of |κ| inside [lo, hi] by golden-section search.
double refineCurvatureExtremum(Curve const& curve, double lo, double hi, bool maximise) noexcept {
    auto value = [&](double t) {
        double const k = std::fabs(curvature(curve, t));
        return maximise ? -k : k; // minimise value
    };
    auto const bracket = Math::Scalar::goldenSectionNarrow(value, lo, hi, 60, 1e-14);
    return (bracket.lo + bracket.hi) * 0.5;
}

// Appends the loop between the evolute curves output[first..] and the true
// offset of [u, v] to the extra list when it is not too thin.
void addFoldLoop(Context const& context, double u, double v, std::vector<Curve> const& output, std::size_t first) {
    // The context passed in is the caller's own, not the evolute one, so this fit follows the real
    // distance along the fold.
    Context trueContext = context;
    trueContext.handleFolds = false;
    trueContext.extra = nullptr;
    std::vector<Curve> trueOffset;
    fitPiece(trueContext, u, v, 0, trueOffset);
    if (trueOffset.empty()) {
        return;
    }
    double const small = context.tolerance * 0.001;
    std::vector<Curve> loop;
    for (std::size_t i = first; i < output.size(); ++i) {
        if (!degenerate(output[i], small)) {
            loop.push_back(output[i]);
        }
    }
    Point const trueEnd = trueOffset.back().end();
    // At the ends of a fold 1 + κd is zero, so evolute and offset meet there. At a cut inside the
    // fold they lie apart, and a straight edge has to bridge them.
    if (loop.empty() || distance(loop.back().end(), trueEnd) > small) {
        // output.back() exists because the caller checks that the span added at least one curve.
        Point const from = loop.empty() ? output.back().end() : loop.back().end();
        loop.push_back(Curve::line(from, trueEnd));
    }
    // The way back to the start runs along the true offset, so its pieces are taken last to first
    // and each is reversed.
    for (std::size_t i = trueOffset.size(); i-- > 0;) {
        loop.push_back(trueOffset[i].reversed());
    }
    if (distance(loop.back().end(), loop.front().start()) > small) {
        loop.push_back(Curve::line(loop.back().end(), loop.front().start()));
    }
    Path::Contour contour;
    contour.closed = true;
    contour.edges.reserve(loop.size());
    double length = 0.0;
    // Works on copies: each start is moved onto the previous end, and the last end onto the first
    // start below, so the contour closes exactly while the output curves stay unchanged.
    for (Curve c : loop) {
        if (!contour.edges.empty()) {
            c.points[0] = contour.edges.back().curve.end();
        }
        contour.edges.push_back(sourceless(c));
    }
    contour.edges.back().curve.end() = contour.edges.front().curve.start();
    for (auto const& e : contour.edges) {
        length += e.curve.length(0.0, 1.0);
    }
    double const area = contour.area();
    // Area is weighed against perimeter to drop slivers only about as wide as the tolerance. With
    // tolerance 0.01 and perimeter 10, a loop needs an area above 0.1. Loops that are kept are
    // turned to positive area.
    if (std::fabs(area) > context.tolerance * length) {
        context.extra->push_back(area < 0.0 ? contour.reversed() : std::move(contour));
    }
}

// Offsets the folded span [a, b] along the evolute, split where |κ| has its
// extrema.
void offsetFolded(Context const& context, double a, double b, std::vector<Curve>& output) {
    std::array<double, 65> k{};
    for (int j = 0; j <= 64; ++j) {
        k[static_cast<std::size_t>(j)] = std::fabs(curvature(context.curve, a + j * (b - a) / 64.0));
    }
    // The evolute stops and doubles back in a cusp where curvature has an extremum, so each fit
    // must run between two such parameters.
    std::vector<double> cuts{a};
    double last = -std::numeric_limits<double>::infinity();
    for (int j = 1; j < 64; ++j) {
        double const left = k[static_cast<std::size_t>(j - 1)];
        double const here = k[static_cast<std::size_t>(j)];
        double const right = k[static_cast<std::size_t>(j + 1)];
        // Strict on the left and loose on the right, so a flat run counts once: in 1, 3, 3, 2 the
        // first 3 is a maximum and the second is nothing.
        bool const maximum = left < here && !(right > here);
        bool const minimum = here < left && !(here > right);
        if (!maximum && !minimum) {
            continue;
        }
        double const t = refineCurvatureExtremum(context.curve, a + (j - 1) * (b - a) / 64.0,
                                                 a + (j + 1) * (b - a) / 64.0, maximum);
        // Search windows of neighbouring samples overlap and may settle on the same parameter.
        // This keeps the cuts increasing and free of empty spans.
        if (a + 1e-9 < t && t < b - 1e-9 && (cuts.size() == 1 || t > last + 1e-9)) {
            cuts.push_back(t);
            last = t;
        }
    }
    cuts.push_back(b);

    // With evolute set, distanceAt returns −1/κ. The control polygon trial in fitPiece and the
    // tangent shortcut in direction are both off, since they assume one fixed distance.
    Context evoluteContext = context;
    evoluteContext.evolute = true;
    evoluteContext.isConstant = false;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        double const u = cuts[i];
        double const v = cuts[i + 1];
        std::size_t const first = output.size();
        fitPiece(evoluteContext, u, v, 0, output);
        if (context.extra != nullptr && output.size() > first) {
            addFoldLoop(context, u, v, output, first);
        }
    }
}

} // namespace

// Tests control points rather than the curve, which lies within their hull. A NaN coordinate fails
// the comparison and makes the curve count as not degenerate.
bool degenerate(Curve const& c, double limit) noexcept {
    if (c.degree <= 0) {
        return true;
    }
    for (int i = 1; i <= c.degree; ++i) {
        if (!(Math::Vector::lengthSquared(c.points[static_cast<std::size_t>(i)] - c.points[0]) <= limit * limit)) {
            return false;
        }
    }
    return true;
}

double curvature(Path::Curve const& curve, double t) noexcept {
    Point const d1 = curve.derivative(t);
    double const speed = norm(d1);
    // Also catches a NaN speed. A zero result makes the speed factor 1, and makes the evolute
    // distance 0.
    if (!(speed > 0.0)) {
        return 0.0;
    }
    Point const d2 = curve.secondDerivative(t);
    return cross(d1, d2) / (speed * speed * speed);
}

// Entry i holds the length from 0 to i/64, so entry 64 is the whole curve. A curve that isn't
// finite leaves the table at zero.
void fillArcLengths(Context& context) noexcept {
    context.arcLengths.fill(0.0);
    if (!finiteCurve(context.curve)) {
        return;
    }
    for (int i = 0; i < 64; ++i) {
        context.arcLengths[static_cast<std::size_t>(i + 1)] =
            context.arcLengths[static_cast<std::size_t>(i)] + context.curve.length(i / 64.0, (i + 1) / 64.0);
    }
}

// The evolute takes precedence over a constant distance, and that over the width function. Where
// curvature is zero the evolute is at infinity, and the point falls back onto the curve itself.
double Context::distanceAt(double t) const {
    if (evolute) {
        double const k = curvature(curve, t);
        return k == 0.0 ? 0.0 : -1.0 / k;
    }
    if (isConstant) {
        return constant;
    }
    double u = 64.0 * t;
    // Written negated so that NaN also becomes 0 and can't reach the conversion to int.
    if (!(u > 0.0)) {
        u = 0.0;
    } else if (u > 64.0) {
        u = 64.0;
    }
    // Capped at 63 so that t = 1 interpolates to the end of the last interval. For t = 0.51, u is
    // 32.64, so s lies 0.64 of the way from entry 32 to entry 33, plus base.
    int const i = std::min(static_cast<int>(std::floor(u)), 63);
    auto const at = [this](int n) { return arcLengths[static_cast<std::size_t>(n)]; };
    double const s = at(i) + (at(i + 1) - at(i)) * (u - i) + base;
    // A missing function raises the same exception as calling an empty std::function.
    if (width == nullptr) {
        throw std::bad_function_call();
    }
    return (*width)(s);
}

Path::Point Context::offsetPoint(double t) const {
    Point const tangent = curve.tangent(t);
    double const d = distanceAt(t);
    return curve.evaluate(t) + Point{tangent[1], -tangent[0]} * d;
}

// Gives the direction of travel for increasing t, whichever side toward lies on; toward only says
// where the span extends.
Path::Point Context::direction(double t, double toward) const {
    if (isConstant && !evolute) {
        double const g = 1.0 + curvature(curve, t) * constant;
        // The constant offset's derivative is the curve's times g, so the sign of g settles the
        // direction. Near g = 0 the offset almost stands still and the difference below decides
        // instead.
        if (std::fabs(g) > 1e-6) {
            Point const tangent = curve.tangent(t);
            return g > 0.0 ? tangent : -tangent;
        }
    }
    // Stepping into the span keeps the probe from crossing a cusp at its end: t = 0.25 toward 0.75
    // probes 0.250005.
    double const e = t + (toward - t) * 1e-5;
    Point m = offsetPoint(e) - offsetPoint(t);
    if (!(toward - t > 0.0)) {
        m = -m;
    }
    return unit(m);
}

// Appends curves for [a, b] in order, trying the cheapest form first: a line if the offset has
// shrunk to a point, then the moved control polygon, then a least-squares cubic, and finally both
// halves recursively.
void fitPiece(Context const& context, double a, double b, int depth, std::vector<Path::Curve>& output) {
    Point const qa = context.offsetPoint(a);
    Point const qb = context.offsetPoint(b);
    double const tolerance = context.tolerance;

    // Chord table of the offset at 33 parameters.
    std::array<double, 33> chords{};
    {
        Point previous = qa;
        for (int i = 1; i <= 32; ++i) {
            Point const q = i == 32 ? qb : context.offsetPoint(a + i * (b - a) / 32.0);
            chords[static_cast<std::size_t>(i)] = chords[static_cast<std::size_t>(i - 1)] + distance(q, previous);
            previous = q;
        }
    }
    double const total = chords[32];

    // 24 samples evenly spaced along the chord polygon.
    std::array<Point, 24> samples{};
    std::array<double, 24> u{};
    samples[0] = qa;
    samples[23] = qb;
    for (int i = 0; i < 24; ++i) {
        u[static_cast<std::size_t>(i)] = i / 23.0;
    }
    for (int i = 1; i < 23; ++i) {
        double s;
        if (total > 0.0) {
            double const target = total * i / 23.0;
            // Finds the last table entry not above the target, skipping stretches of no length. If
            // entries 3 and 4 are 0.9 and 1.1, target 1.0 gives j = 3, f = 0.5 and the parameter
            // 3.5/32 of the way along.
            auto const above = std::upper_bound(chords.begin(), chords.end(), target);
            int j = static_cast<int>(above - chords.begin()) - 1;
            j = std::clamp(j, 0, 31);
            double const span = chords[static_cast<std::size_t>(j + 1)] - chords[static_cast<std::size_t>(j)];
            double const f = span > 0.0 ? (target - chords[static_cast<std::size_t>(j)]) / span : 0.0;
            s = a + (j + f) * (b - a) / 32.0;
        } else {
            s = a + (b - a) * i / 23.0;
        }
        samples[static_cast<std::size_t>(i)] = context.offsetPoint(s);
    }

    // Measured over all samples, as the end points alone would mistake a piece returning to its
    // start for a point.
    double spread = 0.0;
    for (auto const& p : samples) {
        spread = std::max(spread, distance(p, qa));
    }
    if (spread <= tolerance) {
        output.push_back(Curve::line(qa, qb));
        return;
    }

    double const chord = distance(qa, qb);

    // Constant distance: try the offset of the control polygon first.
    if (context.isConstant && !context.evolute && depth <= 2) {
        Curve piece = context.curve.trim(a, b);
        std::array<Point, 4> p{};
        if (piece.degree == 3) {
            p = {piece.points[0], piece.points[1], piece.points[2], piece.points[3]};
        } else if (piece.degree == 2) {
            // Raises the quadratic to an equal cubic: coordinates 0, 3, 9 become 0, 2, 5, 9.
            p = {piece.points[0], piece.points[0] + (piece.points[1] - piece.points[0]) * (2.0 / 3.0),
                 piece.points[2] + (piece.points[1] - piece.points[2]) * (2.0 / 3.0), piece.points[2]};
        } else {
            p = {piece.points[0], piece.points[0] + (piece.points[1] - piece.points[0]) * (1.0 / 3.0),
                 piece.points[0] + (piece.points[1] - piece.points[0]) * (2.0 / 3.0), piece.points[1]};
        }
        Point const l0 = p[1] - p[0];
        Point const l1 = p[2] - p[1];
        Point const l2 = p[3] - p[2];
        double const n0 = norm(l0);
        double const n1 = norm(l1);
        double const n2 = norm(l2);
        if (n0 > 0.0 && n1 > 0.0 && n2 > 0.0) {
            double const d = context.constant;
            Point const r0 = p[0] + rightNormal(l0) * d;
            Point const r1 = p[1] + rightNormal(l1) * d;
            Point const r2 = p[3] + rightNormal(l2) * d;
            double const c01 = cross(l0, l1);
            double const c12 = cross(l1, l2);
            // Nearly parallel legs have no usable crossing, so straight stretches go on to the
            // general fit.
            if (std::fabs(c01) > 1e-9 * n0 * n1 && std::fabs(c12) > 1e-9 * n1 * n2) {
                // The inner control points are the crossings of neighbouring moved legs. Legs (1,
                // 0) and (0, 1) from the origin with d = 1 give r0 = (0, −1), r1 = (2, 0) and q1 =
                // (2, −1).
                Point const q1 = r0 + l0 * (cross(r1 - r0, l1) / c01);
                Point const q2 = r1 + l1 * (cross(r2 - r1, l2) / c12);
                Curve candidate;
                candidate.degree = 3;
                candidate.points = {qa, q1, q2, qb};
                std::vector<double> const params = Path::chordParameters(samples);
                double worst = 0.0;
                for (std::size_t i = 0; i < 24 && i < params.size(); ++i) {
                    double const e = distance(candidate.evaluate(params[i]), samples[i]);
                    // A NaN error sticks once stored, so the tolerance test below rejects the
                    // candidate.
                    worst = e > worst || std::isnan(e) ? e : worst;
                }
                if (worst <= tolerance) {
                    output.push_back(candidate);
                    return;
                }
            }
        }
    }

    // General fit: ends and end directions fixed, handle lengths by least
    // squares, parameters improved by Newton steps.
    Point const e0 = unit(context.direction(a, b));
    // Negated to point back into the piece, so both handle lengths are positive.
    Point const e1 = -unit(context.direction(b, a));
    double polyline = 0.0;
    for (std::size_t i = 1; i < 24; ++i) {
        polyline += distance(samples[i], samples[i - 1]);
    }
    double const handleLimit = std::max(polyline, chord);
    Curve cubic;
    cubic.degree = 3;
    double error = 0.0;
    for (int pass = 0; pass < 5; ++pass) {
        double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1 = 0.0, x2 = 0.0;
        for (std::size_t i = 0; i < 24; ++i) {
            double const t = u[i];
            double const s = 1.0 - t;
            double const b0 = s * s * s;
            double const b1 = 3.0 * s * s * t;
            double const b2 = 3.0 * s * t * t;
            double const b3 = t * t * t;
            Point const a1 = e0 * b1;
            Point const a2 = e1 * b2;
            // The inner control points are qa and qb plus their handles, so the ends carry the
            // weights b0 + b1 and b2 + b3. Only the remainder depends on alpha and beta.
            Point const rest = samples[i] - (qa * (b0 + b1) + qb * (b2 + b3));
            c11 += dot(a1, a1);
            c12 += dot(a1, a2);
            c22 += dot(a2, a2);
            x1 += dot(rest, a1);
            x2 += dot(rest, a2);
        }
        double const det = c11 * c22 - c12 * c12;
        double alpha = chord / 3.0;
        double beta = chord / 3.0;
        if (std::fabs(det) > 1e-12 * std::max(1e-300, c11 * c22)) {
            double const sa = (x1 * c22 - c12 * x2) / det;
            double const sb = (c11 * x2 - c12 * x1) / det;
            if (std::isfinite(sa) && std::isfinite(sb)) {
                // The positive lower bound stops a handle from vanishing or flipping, which would
                // lose the fixed end direction.
                alpha = std::clamp(sa, handleLimit * 1e-6, handleLimit);
                beta = std::clamp(sb, handleLimit * 1e-6, handleLimit);
                if (!(handleLimit * 1e-6 <= handleLimit)) { // NaN limit
                    alpha = beta = chord / 3.0;
                }
            }
        }
        cubic.points = {qa, qa + e0 * alpha, qb + e1 * beta, qb};
        error = 0.0;
        for (std::size_t i = 0; i < 24; ++i) {
            double const e = distance(cubic.evaluate(u[i]), samples[i]);
            error = e > error || std::isnan(e) ? e : error;
        }
        // The last pass leaves the parameters alone. The first and last samples are never moved,
        // as the cubic meets them exactly at 0 and 1.
        if (pass < 4) {
            for (std::size_t i = 1; i < 23; ++i) {
                Point const r = cubic.evaluate(u[i]) - samples[i];
                Point const d1 = cubic.derivative(u[i]);
                Point const d2 = cubic.secondDerivative(u[i]);
                double const denominator = dot(d1, d1) + dot(r, d2);
                // Where the second derivative isn't positive, a Newton step could head for the
                // farthest point instead of the nearest.
                if (denominator > 0.0) {
                    u[i] = std::clamp(u[i] - dot(r, d1) / denominator, 0.0, 1.0);
                }
            }
        }
    }
    // Besides a good fit, a tiny range, depth 12 or a negligible chord ends the splitting, and the
    // cubic is then taken whatever its error.
    if (b - a < 1e-9 || depth >= 12 || error <= tolerance || tolerance * 0.001 >= chord) {
        output.push_back(cubic);
        return;
    }
    double const m = (a + b) * 0.5;
    // The first half goes first to keep the output in curve order. Both halves evaluate the same
    // offset point at m, so they meet.
    fitPiece(context, a, m, depth + 1, output);
    fitPiece(context, m, b, depth + 1, output);
}

std::vector<Path::Curve> offsetWith(Context const& context) {
    std::vector<Curve> output;
    Curve const& curve = context.curve;
    if (!finiteCurve(curve)) {
        return output;
    }
    std::vector<double> breaks{0.0};
    if (curve.degree == 1) {
        // The offset of a line at constant distance is exactly a line. With varying width a line
        // still has no curvature, so it needs no breaks and is fitted whole.
        if (context.isConstant) {
            Point const t = curve.startTangent();
            Point const n{t[1], -t[0]};
            output.push_back(Curve::line(curve.points[0] + n * context.constant, curve.points[1] + n * context.constant));
            return output;
        }
    } else {
        std::array<double, 129> g{};
        for (int i = 0; i <= 128; ++i) {
            g[static_cast<std::size_t>(i)] = speedFactor(context, i / 128.0);
        }
        for (int i = 0; i < 128; ++i) {
            double lo = i / 128.0;
            double hi = (i + 1) / 128.0;
            double glo = g[static_cast<std::size_t>(i)];
            double const ghi = g[static_cast<std::size_t>(i + 1)];
            // Zero counts as forward here and in the bisection, so a root falling exactly on a
            // sample is found in one interval only.
            bool const change = (glo >= 0.0 && ghi < 0.0) || (glo < 0.0 && ghi >= 0.0);
            if (!change) {
                continue;
            }
            // 48 halvings of 1/128 leave about 3e-17, finer than doubles resolve near most roots.
            for (int step = 0; step < 48; ++step) {
                double const mid = (lo + hi) * 0.5;
                double const gm = speedFactor(context, mid);
                if ((glo >= 0.0) == (gm >= 0.0)) {
                    lo = mid;
                    glo = gm;
                } else {
                    hi = mid;
                }
            }
            double const root = (lo + hi) * 0.5;
            // Roots this close to an end would only create spans too short to fit.
            if (1e-6 < root && root < 0.999999) {
                breaks.push_back(root);
            }
        }
    }
    breaks.push_back(1.0);

    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        double const a = breaks[i];
        double const b = breaks[i + 1];
        // Breaks sit at sign changes, so the midpoint speaks for the whole span. Without fold
        // handling a reversed span is fitted as it runs.
        if (context.handleFolds && speedFactor(context, (a + b) * 0.5) < 0.0) {
            offsetFolded(context, a, b, output);
        } else {
            fitPiece(context, a, b, 0, output);
        }
    }
    // Roots are only approximate, so evolute and offset pieces may miss each other slightly;
    // moving each start onto the previous end makes the chain continuous.
    for (std::size_t i = 1; i < output.size(); ++i) {
        output[i].points[0] = output[i - 1].end();
    }
    return output;
}

} // namespace TarvoCore::Foundation::Offset::Detail
