/*
 * Finds real roots in two ways: closed formulas up to degree three, and a search that halves an
 * interval and counts sign variations. The cubic solver passes its input to the quadratic one when
 * the cubic coefficient is absent or near zero. The search keeps pending pieces on a fixed-size
 * stack, each with a polynomial mapped so that the piece becomes (0, 1]. A popped piece is
 * counted, then dropped, reported or halved, and the halves derive their polynomials from it
 * rather than from the input.
 */
#include "TarvoCore/math/PolynomialRoots.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Math::Polynomial {

namespace {

using Scalar::nearZero;

// −1, 0 or +1; 0 for a NaN.
template <typename T>
int signOf(T x) noexcept {
    return (x > T(0)) - (x < T(0));
}

// t_j += t_(j+1) for i = 0 … n−1 and j = n−1 down to i: the polynomial at x + 1.
template <typename List>
void shiftByOne(List& t) noexcept {
    // The list must not be empty, or size() − 1 wraps round. The inner loop runs downwards so that
    // t[j] adds a t[j + 1] already updated in the same pass.
    std::size_t const n = t.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = n; j-- > i;) {
            t[j] = t[j] + t[j + 1];
        }
    }
}

// The number of sign variations of q over (0, 1]: Descartes' bound on the
// roots there. Roots at 0 are not counted; a root at 1 is.
template <typename T, std::size_t N>
std::uint64_t signVariations(Polynomial<T, N> const& q) noexcept {
    std::size_t const d = effectiveDegree(q);
    if (d == 0) {
        return 0;
    }
    // x^d·q(1/x).
    boost::container::static_vector<T, N + 1> t;
    // Reversing and then shifting by one maps roots of q in (0, 1) to positive roots of t, whose
    // sign changes bound their number. For q = 0.1875 − x + x², with roots 0.25 and 0.75, t goes
    // from [1, −1, 0.1875] to [0.1875, −0.625, 0.1875]: two variations.
    for (std::size_t j = 0; j <= d; ++j) {
        t.push_back(q.coefficients[d - j]);
    }
    // Factors of x in q (roots at the lower end) stand at the top of t.
    while (!t.empty() && nearZero(t.back())) {
        t.pop_back();
    }
    if (t.size() < 2) {
        return 0;
    }
    shiftByOne(t);
    std::uint64_t variations = 0;
    for (std::size_t j = 0; j < t.size(); ++j) {
        // A NaN (from NaN or infinite coefficients) says nothing about roots.
        if (std::isnan(t[j])) {
            return 0;
        }
        // A zero before a nonzero value counts as a change, which is how a root at 1 is counted: q
        // = x − 1 reverses to [1, −1] and shifts to [0, −1].
        if (j >= 1 && t[j] != T(0) && signOf(t[j]) != signOf(t[j - 1])) {
            ++variations;
        }
    }
    return variations;
}

// q(x/2) over q's effective degree.
template <typename T, std::size_t N>
Polynomial<T, N> leftHalf(Polynomial<T, N> const& q) noexcept {
    std::size_t const d = effectiveDegree(q);
    Polynomial<T, N> half;
    half.coefficients.clear();
    for (std::size_t i = 0; i <= d; ++i) {
        half.coefficients.push_back(std::ldexp(q.coefficients[i], -static_cast<int>(i)));
    }
    return half;
}

// q((x+1)/2) from q(x/2).
template <typename T, std::size_t N>
Polynomial<T, N> rightHalf(Polynomial<T, N> const& left) noexcept {
    Polynomial<T, N> half = left;
    half.coefficients.resize(effectiveDegree(left) + 1);
    shiftByOne(half.coefficients);
    return half;
}

} // namespace

Roots<double, 2> analyticalRealRoots(Polynomial<double, 2> const& p) noexcept {
    Roots<double, 2> roots;
    auto const& c = p.coefficients;
    if (c.empty()) {
        return roots;
    }
    if (c.size() == 3 && !nearZero(c[2])) {
        double const i = 1.0 / c[2];
        double const b = c[1] * i;
        double const k = c[0] * i;
        double const d = b * b + k * -4.0;
        if (0.0 > d) {
            return roots;
        }
        double const s = std::sqrt(d);
        // Smaller root first, a double root twice: x² − 3x + 2 has b = −3 and s = 1, giving 1,
        // then 2.
        roots.push_back((b + s) * -0.5);
        roots.push_back((b - s) * -0.5);
        return roots;
    }
    if (effectiveDegree(p) == 1) {
        roots.push_back(-c[0] / c[1]);
        return roots;
    }
    // Only the constant is left to decide: near zero it is answered with the single root 0,
    // otherwise with none.
    if (nearZero(c[0])) {
        roots.push_back(0.0);
    }
    return roots;
}

Roots<double, 3> analyticalRealRoots(Polynomial<double, 3> const& p) noexcept {
    Roots<double, 3> roots;
    auto const& c = p.coefficients;
    if (c.empty()) {
        return roots;
    }
    if (c.size() == 4 && !nearZero(c[3])) {
        double const i = 1.0 / c[3];
        double const a = (c[2] * i) / 3.0;
        double const B = c[1] * i;
        // With x = y − a the monic cubic becomes y³ − 3Q·y + 2R = 0.
        double const Q = a * a - B / 3.0;
        double const Q3 = (Q * Q) * Q;
        double const R = std::fma(a, B, (-i) * c[0]) * -0.5 + a * (a * a);
        // Negative Q and Q = R = 0 both land here, so the trigonometric branch has Q > 0 for its
        // square roots and its division.
        if (R * R >= Q3) {
            double const s = R < 0.0 ? 1.0 : (R > 0.0 ? -1.0 : 0.0);
            double const A = std::cbrt(std::sqrt(R * R - Q3) + std::fabs(R)) * s;
            double const E = nearZero(A) ? 0.0 : Q / A;
            roots.push_back((A + E) - a);
            return roots;
        }
        // R·R < Q3 (both rounded) keeps |R| ≤ √Q3 after rounding, so acos
        // gets an argument in [−1, 1].
        double const theta = std::acos(R / std::sqrt(Q3));
        double const t = theta / 3.0;
        double const m = std::sqrt(Q) * -2.0;
        constexpr double twoThirdsPi = 2.0943951023931953;
        // t lies in [0, π/3] and m is negative, so the order is middle, smallest, largest: x³ −
        // 6x² + 11x − 6 gives 2, 1, 3 up to rounding.
        roots.push_back(std::fma(m, std::cos(t - twoThirdsPi), -a));
        roots.push_back(std::fma(m, std::cos(t), -a));
        roots.push_back(std::fma(m, std::cos(t + twoThirdsPi), -a));
        return roots;
    }
    std::size_t const k = effectiveDegree(p);
    Polynomial<double, 2> lower;
    lower.coefficients.clear();
    for (std::size_t j = 0; j <= std::min<std::size_t>(k, 2); ++j) {
        lower.coefficients.push_back(c[j]);
    }
    for (double root : analyticalRealRoots(lower)) {
        roots.push_back(root);
    }
    return roots;
}

template <typename T, std::size_t N>
IsolatedIntervals<T, N> isolatePositiveRealRootsVincentCollinsAkritas(Polynomial<T, N> const& p, T origin, T scale,
                                                                      std::uint64_t depthLimit,
                                                                      IsolationStatistics* statistics) noexcept {
    IsolatedIntervals<T, N> result;
    if (p.coefficients.empty()) {
        return result;
    }
    std::uint64_t const limit = std::min<std::uint64_t>(depthLimit, 53);

    struct Tuple {
        Polynomial<T, N> polynomial;
        // The interval is [index·w, (index + 1)·w] with w = scale·2^−depth.
        T index;
        std::uint64_t depth;
        // The entry starts where the search interval starts: the only place
        // where a root at the entry's lower end is not also the upper end of
        // an earlier entry (which counts it).
        bool leftEdge;
    };
    constexpr std::size_t stackCapacity = 26;
    boost::container::static_vector<Tuple, stackCapacity> stack;

    auto report = [&](IsolatedInterval<T> const& interval) {
        // The main loop ensures one free place per entry, but an entry can report an exact root
        // and then an interval, so the second may find the list full.
        if (result.size() == result.capacity()) {
            if (statistics) {
                ++statistics->droppedIntervals;
            }
            return;
        }
        result.push_back(interval);
    };

    {
        Tuple first{Polynomial<T, N>{}, origin, 0, true};
        first.polynomial.coefficients.clear();
        std::size_t const e = effectiveDegree(p);
        T power = T(1);
        for (std::size_t i = 0; i <= e; ++i) {
            // Builds p(scale·x). The origin does not shift the polynomial; it only offsets the
            // reported positions.
            first.polynomial.coefficients.push_back(p.coefficients[i] * power);
            power = power * scale;
        }
        stack.push_back(first);
    }

    while (!stack.empty()) {
        if (result.size() == N) {
            if (statistics) {
                statistics->unexaminedPieces += stack.size();
            }
            break;
        }
        Tuple entry = stack.back();
        stack.pop_back();
        Polynomial<T, N> const& q = entry.polynomial;

        std::uint64_t const variations = signVariations(q);
        T const unit = std::ldexp(T(1), -static_cast<int>(entry.depth));
        T const w = scale * unit;

        if (entry.depth >= limit) {
            if (variations >= 1) {
                report({entry.index * w, (entry.index + T(1)) * w, variations, true});
            }
            continue;
        }

        if (entry.leftEdge && q.coefficients[0] == T(0)) {
            T const at = (entry.index * unit) * scale;
            report({at, at, 1, true});
            // Moves the lower end past the root just reported. From index 0 it becomes 2^−52·w,
            // and halving preserves that, since the index doubles as w halves.
            entry.index = entry.index + std::ldexp(T(1), -52);
            entry.leftEdge = false;
        }

        // A split needs two free places. Without them the piece falls through and is reported
        // unresolved, with a count above 1.
        if (variations >= 2 && stack.size() <= stackCapacity - 2) {
            Tuple left{leftHalf(q), T(2) * entry.index, entry.depth + 1, entry.leftEdge};
            Tuple right{rightHalf(left.polynomial), T(2) * entry.index + T(1), entry.depth + 1, false};
            // The left half goes on last so that it is popped first; with a positive scale, pieces
            // are therefore examined in ascending order.
            stack.push_back(right);
            stack.push_back(left);
            continue;
        }
        if (variations >= 1) {
            report({entry.index * w, std::fma(entry.index, w, w), variations, false});
        }
    }
    return result;
}

template IsolatedIntervals<double, 2> isolatePositiveRealRootsVincentCollinsAkritas<double, 2>(
    Polynomial<double, 2> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;
template IsolatedIntervals<double, 3> isolatePositiveRealRootsVincentCollinsAkritas<double, 3>(
    Polynomial<double, 3> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;
template IsolatedIntervals<double, 5> isolatePositiveRealRootsVincentCollinsAkritas<double, 5>(
    Polynomial<double, 5> const&, double, double, std::uint64_t, IsolationStatistics*) noexcept;

} // namespace TarvoCore::Foundation::Math::Polynomial
