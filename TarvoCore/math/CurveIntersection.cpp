#include "TarvoCore/math/CurveIntersection.hpp"

#include "TarvoCore/math/CheckedLinesCrossing.hpp"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TarvoCore::Foundation::Path::Arrangement {

namespace {

namespace Vector = Math::Vector;

using Math::Vector::lengthSquared;

struct Job {
    Curve first;
    double firstStart;
    double firstEnd;
    Curve second;
    double secondStart;
    double secondEnd;
    unsigned depth;
};

struct RawHit {
    double a;
    double b;
};

// Both halves of a curve cut at 1/2 by de Casteljau's construction.
void halve(Curve const& c, Curve& left, Curve& right) noexcept {
    left = c;
    right = c;
    auto const& p = c.points;
    auto mid = [](Point const& a, Point const& b) { return (a + b) * 0.5; };
    switch (c.degree) {
    case 1: {
        Point const m = mid(p[0], p[1]);
        left.points[1] = m;
        right.points[0] = m;
        break;
    }
    case 2: {
        Point const l01 = mid(p[0], p[1]);
        Point const l12 = mid(p[1], p[2]);
        Point const m = mid(l01, l12);
        left.points[1] = l01;
        left.points[2] = m;
        right.points[0] = m;
        right.points[1] = l12;
        break;
    }
    default: {
        Point const l01 = mid(p[0], p[1]);
        Point const l12 = mid(p[1], p[2]);
        Point const l23 = mid(p[2], p[3]);
        Point const l012 = mid(l01, l12);
        Point const l123 = mid(l12, l23);
        Point const m = mid(l012, l123);
        left.points[1] = l01;
        left.points[2] = l012;
        left.points[3] = m;
        right.points[0] = m;
        right.points[1] = l123;
        right.points[2] = l23;
        break;
    }
    }
}

double flatness(Curve const& c) noexcept {
    if (c.degree == 1) {
        return 0.0;
    }
    Point const chord = c.end() - c.start();
    double const chordLength = std::hypot(chord[0], chord[1]);
    double worst = 0.0;
    for (std::int32_t i = 1; i < c.degree; ++i) {
        Point const d = c.points[static_cast<std::size_t>(i)] - c.start();
        double const distance =
            chordLength > 0.0 ? std::fabs(Vector::cross(chord, d)) / chordLength : std::hypot(d[0], d[1]);
        worst = std::max(worst, distance);
    }
    return worst;
}

bool insideBox(Box const& box, Point const& p) noexcept {
    return box.min[0] <= p[0] && p[0] <= box.max[0] && box.min[1] <= p[1] && p[1] <= box.max[1];
}

Box grown(Box box, double e) noexcept {
    box.min = box.min - e;
    box.max = box.max + e;
    return box;
}

// The overlap test: a shared stretch between the projected end points.
bool findOverlap(Curve const& first, Curve const& second, double e, CurveIntersection& result) {
    Box const firstBox = grown(first.controlBox(), e);
    Box const secondBox = grown(second.controlBox(), e);
    RawHit pairs[4];
    std::size_t count = 0;
    auto project = [&](Point const& p, Curve const& onto, Box const& box, bool ontoSecond, double own) {
        if (!insideBox(box, p)) {
            return;
        }
        auto const [t, distance] = onto.nearest(p);
        if (distance <= e) {
            pairs[count++] = ontoSecond ? RawHit{own, t} : RawHit{t, own};
        }
    };
    project(first.start(), second, secondBox, true, 0.0);
    project(first.end(), second, secondBox, true, 1.0);
    project(second.start(), first, firstBox, false, 0.0);
    project(second.end(), first, firstBox, false, 1.0);
    if (count < 2) {
        return false;
    }
    // Lexicographic insertion sort of at most four pairs.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0; --j) {
            RawHit const& x = pairs[j];
            RawHit const& y = pairs[j - 1];
            if (!(x.a < y.a || (x.a == y.a && x.b < y.b))) {
                break;
            }
            std::swap(pairs[j], pairs[j - 1]);
        }
    }
    RawHit const lo = pairs[0];
    RawHit const hi = pairs[count - 1];
    if (lengthSquared(first.evaluate(lo.a) - first.evaluate(hi.a)) <= e * e) {
        return false;
    }
    double const direction = hi.b - lo.b;
    double previous = lo.b;
    for (int i = 1; i <= 15; ++i) {
        double const t = lo.a + i * (hi.a - lo.a) / 16.0;
        auto const [u, distance] = second.nearest(first.evaluate(t));
        if (!(distance <= e) || (u - previous) * direction < 0.0) {
            return false;
        }
        previous = u;
    }
    result.overlap = CurveOverlap{lo.a, hi.a, lo.b, hi.b};
    result.hits.push_back(CurveHit{lo.a, lo.b, first.evaluate(lo.a)});
    result.hits.push_back(CurveHit{hi.a, hi.b, first.evaluate(hi.a)});
    return true;
}

// Whether two pieces lie apart, by more than the margin, across the chord of
// one of them. A piece lies in the hull of its controls, and so do the
// pieces it is halved into and their chords: the strip its controls span
// across a chord holds all of them, and two pieces whose strips stay apart
// can give no hit however far they are halved. The margin covers the
// tolerance, rounding, and the stretch by which the leaf test extends the
// chord of the second piece (a millionth of a chord no longer than the
// diagonal of its control box).
bool apart(Curve const& a, Curve const& b, double tolerance) noexcept {
    double scale = 0.0;
    for (Curve const* c : {&a, &b}) {
        for (std::int32_t i = 0; i <= c->degree; ++i) {
            Point const& p = c->points[static_cast<std::size_t>(i)];
            scale = std::max({scale, std::fabs(p[0]), std::fabs(p[1])});
        }
    }
    double const margin = tolerance + 1.5e-6 * b.extent() + 1e-12 * scale;
    auto const across = [margin](Curve const& frame, Curve const& other) {
        Point const chord = frame.end() - frame.start();
        double const length = std::hypot(chord[0], chord[1]);
        if (!(length > 0.0) || !std::isfinite(length)) {
            return false;
        }
        Point const normal{-chord[1] / length, chord[0] / length};
        double frameMin = 0.0;
        double frameMax = 0.0;
        for (std::int32_t i = 1; i <= frame.degree; ++i) {
            double const v = Vector::dot(frame.points[static_cast<std::size_t>(i)] - frame.start(), normal);
            frameMin = std::min(frameMin, v);
            frameMax = std::max(frameMax, v);
        }
        double otherMin = std::numeric_limits<double>::infinity();
        double otherMax = -otherMin;
        for (std::int32_t i = 0; i <= other.degree; ++i) {
            double const v = Vector::dot(other.points[static_cast<std::size_t>(i)] - frame.start(), normal);
            otherMin = std::min(otherMin, v);
            otherMax = std::max(otherMax, v);
        }
        return otherMin > frameMax + margin || otherMax < frameMin - margin;
    };
    return across(a, b) || across(b, a);
}

// Intersection of the chords of two flat pieces, mapped to whole-curve
// parameters; false when there is none.
bool leafHit(Job const& job, RawHit& hit) noexcept {
    Point const dA = job.first.end() - job.first.start();
    Point const dB = job.second.end() - job.second.start();
    double const lengths = std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
    double const c = Vector::cross(dA, dB);
    if (lengths == 0.0 || !(std::fabs(c) > 1e-12 * lengths)) {
        return false;
    }
    Point const w = job.second.start() - job.first.start();
    double const s = Vector::cross(w, dB) / c;
    double const u = Vector::cross(w, dA) / c;
    if (!(s >= -1e-6 && s <= 1.000001 && u >= -1e-6 && u <= 1.000001)) {
        return false;
    }
    Point const point = job.first.start() + dA * std::clamp(s, 0.0, 1.0);
    double const la = job.first.nearest(point).first;
    double const lb = job.second.nearest(point).first;
    hit.a = job.firstStart + la * (job.firstEnd - job.firstStart);
    hit.b = job.secondStart + lb * (job.secondEnd - job.secondStart);
    return true;
}

CurveHit refine(Curve const& first, Curve const& second, RawHit const& raw) noexcept {
    double s = raw.a;
    double u = raw.b;
    for (int i = 0; i < 12; ++i) {
        Point const da = first.derivative(s);
        Point const db = second.derivative(u);
        double const product = lengthSquared(da) * lengthSquared(db);
        double const c = da[0] * db[1] - da[1] * db[0];
        if (product == 0.0 || !(product * 1e-14 < c * c)) {
            break;
        }
        Point const d = first.evaluate(s) - second.evaluate(u);
        double const stepS = (db[0] * d[1] - d[0] * db[1]) / c;
        double const stepU = (da[0] * d[1] - d[0] * da[1]) / c;
        s = std::clamp(s + stepS, 0.0, 1.0);
        u = std::clamp(u + stepU, 0.0, 1.0);
        if (std::fabs(stepS) < 1e-16 && std::fabs(stepU) < 1e-16) {
            break;
        }
    }
    double const rawDistance = lengthSquared(first.evaluate(raw.a) - second.evaluate(raw.b));
    double const refinedDistance = lengthSquared(first.evaluate(s) - second.evaluate(u));
    if (!(refinedDistance <= rawDistance && std::fabs(s - raw.a) <= 0.1 && std::fabs(u - raw.b) <= 0.1)) {
        s = raw.a;
        u = raw.b;
    }
    return CurveHit{s, u, (first.evaluate(s) + second.evaluate(u)) * 0.5};
}

// Two doubles in one register, for the two lines' parameters side by side.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

// std::clamp(v, 0.0, 1.0) in each lane: v < 0 ? 0 : (1 < v ? 1 : v), which
// keeps a NaN and the sign of a zero as std::clamp does. (The SSE2 maximum
// and minimum give their second operand unless the first is greater or
// less: that is the same choice.)
[[nodiscard]] inline Pair clampToUnit(Pair v) noexcept {
#if defined(__SSE2__)
    return _mm_min_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_setzero_pd(), v));
#else
    Pair const zeros{0.0, 0.0};
    Pair const ones{1.0, 1.0};
    v = v < zeros ? zeros : v;
    return ones < v ? ones : v;
#endif
}

// Whether |v| < bound in both lanes (false for a NaN, as for std::fabs).
[[nodiscard]] inline bool bothBelow(Pair v, Pair bound) noexcept {
#if defined(__SSE2__)
    __m128d const magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    return _mm_movemask_pd(_mm_cmplt_pd(magnitude, bound)) == 3;
#else
    return std::fabs(v[0]) < bound[0] && std::fabs(v[1]) < bound[1];
#endif
}

// Two lines are flat at once: the search below would take its one job
// straight to the leaf test and refine the hit it finds.
// Both steps are written out here for lines, with every sum and product
// of the curves' own evaluation, derivative and nearest point, in order.
void linesCrossing(Curve const& first, Curve const& second, double tol, CurveIntersection& result,
                   double knownLengths = -1.0, ChordParameters const* knownChords = nullptr) {
    Point const& a0 = first.points[0];
    Point const& a1 = first.points[1];
    Point const& b0 = second.points[0];
    Point const& b1 = second.points[1];
    // The control boxes' test (Box::overlaps of Curve::controlBox) on the
    // four finite ends directly: each box's low and high sides as Box::add
    // keeps them, compared in the same order.
    {
        auto const low = [](double p, double q) { return q < p ? q : p; };
        auto const high = [](double p, double q) { return q > p ? q : p; };
        double const margin = tol / 2.0;
        bool const overlap = static_cast<bool>(
            static_cast<int>(low(a0[0], a1[0]) <= high(b0[0], b1[0]) + margin) &
            static_cast<int>(low(b0[0], b1[0]) <= high(a0[0], a1[0]) + margin) &
            static_cast<int>(low(a0[1], a1[1]) <= high(b0[1], b1[1]) + margin) &
            static_cast<int>(low(b0[1], b1[1]) <= high(a0[1], a1[1]) + margin));
        if (!overlap) {
            return;
        }
    }
    // The chords' crossing (leafHit).
    Point const dA = a1 - a0;
    Point const dB = b1 - b0;
    // Both tests only return: the parameters' range, which most pairs of
    // lines whose boxes meet fail, goes first and spares their lengths.
    double const c = Vector::cross(dA, dB);
    Point const w = b0 - a0;
    double const s0 = knownChords != nullptr ? knownChords->s : Vector::cross(w, dB) / c;
    double const u0 = knownChords != nullptr ? knownChords->u : Vector::cross(w, dA) / c;
    if (!(s0 >= -1e-6 && s0 <= 1.000001 && u0 >= -1e-6 && u0 <= 1.000001)) {
        return;
    }
    double const lengths = knownLengths >= 0.0 ? knownLengths : std::hypot(dA[0], dA[1]) * std::hypot(dB[0], dB[1]);
    if (lengths == 0.0 || !(std::fabs(c) > 1e-12 * lengths)) {
        return;
    }
    Point const point = a0 + dA * std::clamp(s0, 0.0, 1.0);
    auto const nearest = [&point](Point const& p0, Point const& d) {
        double const l2 = lengthSquared(d);
        return l2 != 0.0 ? std::clamp(Vector::dot(point - p0, d) / l2, 0.0, 1.0) : 0.0;
    };
    double const rawA = 0.0 + nearest(a0, dA) * (1.0 - 0.0);
    double const rawB = 0.0 + nearest(b0, dB) * (1.0 - 0.0);
    // Newton steps (refine); the derivatives are the chords. The two
    // parameters travel as one pair of lanes, the first line's in lane 0 and
    // the second's in lane 1: each lane does the sums and products a point
    // of its own line does, in the same order, so the pair holds the same
    // bits as the two parameters would. The points' x go in one pair and
    // their y in another, and the gap between them is the difference of the
    // lanes.
    Pair const ones{1.0, 1.0};
    Pair const startX{a0[0], b0[0]};
    Pair const startY{a0[1], b0[1]};
    Pair const endX{a1[0], b1[0]};
    Pair const endY{a1[1], b1[1]};
    // The points a0 (1 − s) + a1 s and b0 (1 − u) + b1 u, for t = (s, u):
    // their x in lanes 0 and 1 of `x`, their y in those of `y`.
    struct Points {
        Pair x;
        Pair y;
    };
    auto const on = [&](Pair t) {
        Pair const back = ones - t;
        return Points{startX * back + endX * t, startY * back + endY * t};
    };
    // The gap between the points, the first's less the second's.
    auto const gap = [](Points const& p) { return Pair{p.x[0], p.y[0]} - Pair{p.x[1], p.y[1]}; };
    auto const same = [](Pair x, Pair y) {
        return std::bit_cast<std::uint64_t>(x[0]) == std::bit_cast<std::uint64_t>(y[0]) &&
               std::bit_cast<std::uint64_t>(x[1]) == std::bit_cast<std::uint64_t>(y[1]);
    };
    Pair const raw{rawA, rawB};
    Pair t = raw;
    double const product = lengthSquared(dA) * lengthSquared(dB);
    double const cd = dA[0] * dB[1] - dA[1] * dB[0];
    if (product != 0.0 && product * 1e-14 < cd * cd) {
        // Each step depends on the parameters alone. Once they come back to
        // where they stood after an earlier step, with no step small enough
        // to end the loop on the way, they go round the same places till
        // the twelfth step: where they stand then is known without the
        // steps in between.
        // Lane 0 steps by (dB × d) / c, lane 1 by (dA × d) / c, written
        // as dB[0] d[1] − d[0] dB[1] and dA[0] d[1] − d[0] dA[1].
        Pair const chordX{dB[0], dA[0]};
        Pair const chordY{dB[1], dA[1]};
        Pair const across{cd, cd};
        Pair const small{1e-16, 1e-16};
        constexpr int steps = 12;
        std::array<std::uint64_t, steps> pastS;
        std::array<std::uint64_t, steps> pastU;
        for (int i = 0; i < steps; ++i) {
            pastS[static_cast<std::size_t>(i)] = std::bit_cast<std::uint64_t>(t[0]);
            pastU[static_cast<std::size_t>(i)] = std::bit_cast<std::uint64_t>(t[1]);
            Pair const d = gap(on(t));
            Pair const step = (chordX * d[1] - d[0] * chordY) / across;
            t = clampToUnit(t + step);
            if (bothBelow(step, small)) {
                break;
            }
            // After step i + 1 the parameters stand where they stood after
            // step `seen`: a round of `period` steps, repeated to step 12.
            // (The first lane tells most places apart alone.)
            std::uint64_t const sBits = std::bit_cast<std::uint64_t>(t[0]);
            std::uint64_t const uBits = std::bit_cast<std::uint64_t>(t[1]);
            int seen = i;
            while (seen >= 0 && !(pastS[static_cast<std::size_t>(seen)] == sBits &&
                                  pastU[static_cast<std::size_t>(seen)] == uBits)) {
                --seen;
            }
            if (seen >= 0) {
                auto const last = static_cast<std::size_t>(seen + (steps - seen) % (i + 1 - seen));
                t = Pair{std::bit_cast<double>(pastS[last]), std::bit_cast<double>(pastU[last])};
                break;
            }
        }
    }
    // Parameters the steps left where they began, bit for bit, come out
    // the same whichever way the test of the gaps below goes: it is
    // skipped for them.
    if (!same(t, raw)) {
        Pair const rawGap = gap(on(raw));
        double const rawDistance = lengthSquared(Point{rawGap[0], rawGap[1]});
        Pair const refinedGap = gap(on(t));
        double const refinedDistance = lengthSquared(Point{refinedGap[0], refinedGap[1]});
        if (!(refinedDistance <= rawDistance && std::fabs(t[0] - rawA) <= 0.1 && std::fabs(t[1] - rawB) <= 0.1)) {
            t = raw;
        }
    }
    Points const at = on(t);
    result.hits.push_back(CurveHit{t[0], t[1], Point{at.x[0] + at.x[1], at.y[0] + at.y[1]} * 0.5});
}

} // namespace

CurveIntersection intersectLinesApart(Curve const& first, Curve const& second, double tolerance) {
    CurveIntersection result;
    intersectLinesApart(first, second, tolerance, result);
    return result;
}

void intersectLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                         double lengths) {
    result.hits.clear();
    result.overlap.reset();
    result.truncated = false;
    if (!first.finite() || !second.finite() || first.degree != 1 || second.degree != 1 || !(0.0 <= tolerance / 8.0)) {
        intersect(first, second, tolerance, tolerance, result);
        return;
    }
    linesCrossing(first, second, tolerance, result, lengths);
}

void intersectCheckedLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                                double lengths) {
    assert(first.degree == 1 && second.degree == 1 && first.finite() && second.finite() && 0.0 <= tolerance / 8.0);
    result.hits.clear();
    result.overlap.reset();
    result.truncated = false;
    linesCrossing(first, second, tolerance, result, lengths);
}

void intersectCheckedLinesApart(Curve const& first, Curve const& second, double tolerance, CurveIntersection& result,
                                double lengths, ChordParameters const& chords) {
    assert(first.degree == 1 && second.degree == 1 && first.finite() && second.finite() && 0.0 <= tolerance / 8.0 &&
           lengths >= 0.0);
    result.hits.clear();
    result.overlap.reset();
    result.truncated = false;
    linesCrossing(first, second, tolerance, result, lengths, &chords);
}

CurveIntersection intersect(Curve const& first, Curve const& second, double tolerance, double endTolerance) {
    CurveIntersection result;
    intersect(first, second, tolerance, endTolerance, result);
    return result;
}

void intersect(Curve const& first, Curve const& second, double tolerance, double endTolerance,
               CurveIntersection& result) {
    result.hits.clear();
    result.overlap.reset();
    result.truncated = false;
    if (!first.finite() || !second.finite()) {
        return;
    }
    double const e = endTolerance > 0.0 ? endTolerance : tolerance;
    double const tol = tolerance;
    if (findOverlap(first, second, e, result)) {
        return;
    }
    if (first.degree == 1 && second.degree == 1 && 0.0 <= tol / 8.0) {
        linesCrossing(first, second, tol, result);
        return;
    }

    // Most pairs need a handful of jobs and hits: keep them off the heap.
    boost::container::small_vector<RawHit, 8> raw;
    boost::container::small_vector<Job, 24> stack;
    stack.push_back(Job{first, 0.0, 1.0, second, 0.0, 1.0, 0});
    std::uint32_t counter = 1;
    double const margin = tol / 2.0;
    while (!stack.empty()) {
        Job const job = stack.back();
        stack.pop_back();
        if (job.first.controlBox().overlaps(job.second.controlBox(), margin)) {
            bool const firstFlat =
                flatness(job.first) <= tol / 8.0 || std::fabs(job.firstEnd - job.firstStart) < 1e-14;
            bool const secondFlat =
                flatness(job.second) <= tol / 8.0 || std::fabs(job.secondEnd - job.secondStart) < 1e-14;
            if ((firstFlat && secondFlat) || job.depth >= 64) {
                RawHit hit{};
                if (leafHit(job, hit)) {
                    raw.push_back(hit);
                }
            } else if (!apart(job.first, job.second, tol)) {
                bool splitFirst = false;
                if (firstFlat != secondFlat) {
                    splitFirst = secondFlat;
                } else {
                    splitFirst = job.first.extent() >= job.second.extent();
                }
                Curve left;
                Curve right;
                if (splitFirst) {
                    halve(job.first, left, right);
                    double const mid = (job.firstStart + job.firstEnd) / 2.0;
                    stack.push_back(Job{left, job.firstStart, mid, job.second, job.secondStart, job.secondEnd,
                                        job.depth + 1});
                    stack.push_back(Job{right, mid, job.firstEnd, job.second, job.secondStart, job.secondEnd,
                                        job.depth + 1});
                } else {
                    halve(job.second, left, right);
                    double const mid = (job.secondStart + job.secondEnd) / 2.0;
                    stack.push_back(Job{job.first, job.firstStart, job.firstEnd, left, job.secondStart, mid,
                                        job.depth + 1});
                    stack.push_back(Job{job.first, job.firstStart, job.firstEnd, right, mid, job.secondEnd,
                                        job.depth + 1});
                }
            }
        }
        if (stack.empty()) {
            break;
        }
        if (counter >= maximumIntersectionJobs) {
            result.truncated = true;
            break;
        }
        ++counter;
    }

    result.hits.reserve(raw.size());
    boost::container::small_vector<CurveHit, 8> refined;
    refined.reserve(raw.size());
    for (RawHit const& r : raw) {
        refined.push_back(refine(first, second, r));
    }
    std::sort(refined.begin(), refined.end(), [](CurveHit const& x, CurveHit const& y) { return x.a < y.a; });
    for (CurveHit const& h : refined) {
        if (result.hits.empty() || lengthSquared(h.point - result.hits.back().point) > tol * tol) {
            result.hits.push_back(h);
        }
    }
}

} // namespace TarvoCore::Foundation::Path::Arrangement
