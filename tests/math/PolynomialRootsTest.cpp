/*
 * Checks closed-form quadratic and cubic roots, and the isolation of roots within an interval,
 * against hand-worked answers and a slow long double search. The random tests choose roots first,
 * multiply them out into coefficients and round those to double. The rounded coefficients go both
 * to the code under test and to the search, so the two solve the same polynomial. Engines have
 * fixed seeds, so a failing case comes up again on the next run with the same library.
 * Coefficients run from the constant term upwards throughout.
 */
#include "TarvoCore/math/PolynomialRoots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace TarvoCore::Foundation::Math::Polynomial {
// Printed by GoogleTest when a comparison fails.
void PrintTo(IsolatedInterval<double> const& i, std::ostream* out) {
    // Seventeen significant digits tell any two doubles apart, so bounds that differ only by 2^-52
    // do not print alike. The function has to sit in the namespace of the interval type, where
    // argument-dependent lookup finds it.
    out->precision(17);
    *out << '{' << i.lower << ", " << i.upper << ", " << i.count << ", " << (i.resolved ? "resolved" : "open") << '}';
}
} // namespace TarvoCore::Foundation::Math::Polynomial

namespace {

using namespace TarvoCore::Foundation::Math::Polynomial;

// NaN compares unequal even to itself, so the tests below check for it with std::isnan or expect
// an empty result, not with EXPECT_EQ.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Copies a result into a std::vector so that one EXPECT_EQ against a literal list checks length,
// order and values together. The copy also outlives a temporary passed in.
template <typename R>
auto toVector(R const& values) {
    return std::vector<typename R::value_type>(values.begin(), values.end());
}

std::string describe(std::vector<long double> const& c) {
    std::ostringstream out;
    // More digits than a double needs to be read back exactly, so a failing polynomial can be
    // rebuilt from the message.
    out.precision(21);
    out << "coefficients (lowest first):";
    for (long double v : c) {
        // The cast prints the coefficient as the polynomial under test received it, also where the
        // caller passes the unrounded long double list.
        out << ' ' << static_cast<double>(v);
    }
    return out.str();
}

// Brute-force real roots in [lo, hi] in long double: sign changes on a fine grid,
// each refined by 200 bisection steps. Only used on polynomials whose roots are
// simple and well apart, so that no root hides between two grid points.
std::vector<long double> referenceRoots(std::vector<long double> const& c, long double lo, long double hi,
                                        int steps = 20000) {
    auto f = [&](long double x) {
        long double v = 0;
        // Horner's scheme from the highest coefficient down. Testing before decrementing lets the
        // unsigned index reach 0 without wrapping. An empty list evaluates to 0 everywhere, which
        // would make each grid point count as a root.
        for (std::size_t i = c.size(); i-- > 0;) {
            v = v * x + c[i];
        }
        return v;
    };
    std::vector<long double> roots;
    long double previousX = lo;
    long double previous = f(lo);
    for (int k = 1; k <= steps; ++k) {
        // Computed from k and not by adding up steps, so rounding does not accumulate along the
        // grid. With [-6, 6] and 20000 steps the spacing is 0.0006, far below the 0.05 gap the
        // quadratic test keeps between roots.
        long double const x = lo + (hi - lo) * k / steps;
        long double const v = f(x);
        // A zero exactly on a grid point is recorded one step later, as the previous value; the v
        // != 0 test below keeps the step that ends on it from counting it too. For x - 0.5 on [0,
        // 1] with 2 steps, k = 1 adds nothing and k = 2 adds 0.5, once.
        if (previous == 0) {
            roots.push_back(previousX);
        } else if ((previous < 0) != (v < 0) && v != 0) {
            long double a = previousX;
            long double b = x;
            long double fa = previous;
            for (int i = 0; i < 200; ++i) {
                long double const m = (a + b) / 2;
                long double const fm = f(m);
                // Keeps the sign change between a and b: a moves only to points on its own side,
                // and zero counts with the positive side. Once a and b are neighbouring values
                // further halvings change nothing, so 200 rounds are more than enough.
                if ((fm < 0) == (fa < 0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            roots.push_back((a + b) / 2);
        }
        previousX = x;
        previous = v;
    }
    // A zero at hi has no later step to record it, so it is added here. The list comes out in
    // ascending order, which the index-by-index comparisons rely on.
    if (previous == 0) {
        roots.push_back(hi);
    }
    return roots;
}

// The coefficients of lead·Π(x − r_i), lowest first, in long double.
std::vector<long double> fromRoots(long double lead, std::vector<long double> const& roots) {
    // Starts from the constant lead and multiplies by one factor (x - r) per pass. Without roots
    // the result is just {lead}.
    std::vector<long double> c{lead};
    for (long double r : roots) {
        // Each term c[i] adds c[i] one power up and -r * c[i] at its own power. A separate list is
        // needed because c is still being read. With lead 1 and roots 1 and 2: {1}, then {-1, 1},
        // then {2, -3, 1}.
        std::vector<long double> next(c.size() + 1, 0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            next[i + 1] += c[i];
            next[i] -= r * c[i];
        }
        c = next;
    }
    return c;
}

// Random distinct values in [lo, hi], at least gap apart.
std::vector<long double> spacedValues(std::mt19937_64& rng, std::size_t count, double lo, double hi, double gap) {
    std::uniform_real_distribution<double> pick(lo, hi);
    // Draws whole sets until one fits, so the range must leave ample room for count values spaced
    // by gap; if they cannot fit, this does not end. Five values 0.03 apart need 0.12 of the 0.96
    // wide range used below.
    for (;;) {
        std::vector<long double> v;
        for (std::size_t i = 0; i < count; ++i) {
            v.push_back(pick(rng));
        }
        // Sorting first makes it enough to compare neighbours, and callers get the values in
        // ascending order. Sets of 0 or 1 values pass at once.
        std::sort(v.begin(), v.end());
        bool apart = true;
        for (std::size_t i = 1; i < v.size(); ++i) {
            apart = apart && v[i] - v[i - 1] >= gap;
        }
        if (apart) {
            return v;
        }
    }
}

// ---------------------------------------------------------------- closed forms

TEST(PolynomialRoots, QuadraticKnownAnswers) {
    struct Case {
        Polynomial<double, 2> p;
        std::vector<double> expected;
    };
    // Pins the special cases as well: a double root is listed twice, a leading 1e-17 counts as
    // zero so that -4 + 2x gives 2, the zero polynomial gives the single root 0, and a nonzero
    // constant gives none. Two roots come smallest first.
    Case const cases[] = {
        {Polynomial<double, 2>{2.0, -3.0, 1.0}, {1.0, 2.0}},
        {Polynomial<double, 2>{1.0, -2.0, 1.0}, {1.0, 1.0}},
        {Polynomial<double, 2>{1.0, 0.0, 1.0}, {}},
        {Polynomial<double, 2>{-4.0, 2.0, 1e-17}, {2.0}},
        {Polynomial<double, 2>{0.0}, {0.0}},
        {Polynomial<double, 2>{0.0, 0.0, 0.0}, {0.0}},
        {Polynomial<double, 2>{5.0}, {}},
        {Polynomial<double, 2>{-3.0, 1.5}, {2.0}},
        {Polynomial<double, 2>{-1.0, 0.0, 4.0}, {-0.5, 0.5}},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(toVector(analyticalRealRoots(c.p)), c.expected) << c.p[0];
    }
}

TEST(PolynomialRoots, CubicKnownAnswersKeepTheirOrder) {
    struct Case {
        Polynomial<double, 3> p;
        std::vector<double> expected; // middle, smallest, largest when three
    };
    Case const cases[] = {
        {Polynomial<double, 3>{-6.0, 11.0, -6.0, 1.0}, {2.0, 1.0, 3.0}}, // (x−1)(x−2)(x−3)
        {Polynomial<double, 3>{0.0, -1.0, 0.0, 1.0}, {0.0, -1.0, 1.0}},  // x³ − x
        {Polynomial<double, 3>{-1.0, 3.0, -3.0, 1.0}, {1.0}},            // (x−1)³
        {Polynomial<double, 3>{2.0, -3.0, 0.0, 1.0}, {-2.0}},            // (x−1)²(x+2): only −2
        {Polynomial<double, 3>{0.0, 1.0, 0.0, 1.0}, {0.0}},              // x³ + x
        {Polynomial<double, 3>{-8.0, 0.0, 0.0, 1.0}, {2.0}},             // x³ − 8
        {Polynomial<double, 3>{2.0, -3.0, 1.0, 1e-18}, {1.0, 2.0}},      // falls to the quadratic
        {Polynomial<double, 3>{2.0, -3.0, 1.0}, {1.0, 2.0}},             // shorter list
        {Polynomial<double, 3>{-4.0, 2.0, 0.0, 0.0}, {2.0}},
        {Polynomial<double, 3>{7.0, 0.0, 0.0, 0.0}, {}},
    };
    for (auto const& c : cases) {
        auto const roots = toVector(analyticalRealRoots(c.p));
        // Stops the test on a wrong count, since the loop below indexes both lists. The comparison
        // is by position, so the middle, smallest, largest order is checked too.
        ASSERT_EQ(roots.size(), c.expected.size()) << c.p[0] << ' ' << c.p[1];
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_NEAR(roots[i], c.expected[i], 1e-12) << "root " << i << " of " << c.p[0] << ' ' << c.p[1];
        }
    }
}

TEST(PolynomialRoots, EmptyAndNaNCoefficientsGiveNoUsableRoots) {
    Polynomial<double, 3> empty;
    // A default polynomial still holds one zero coefficient, so the list has to be cleared to get
    // a truly empty one.
    empty.coefficients.clear();
    EXPECT_TRUE(analyticalRealRoots(empty).empty());
    Polynomial<double, 2> empty2;
    empty2.coefficients.clear();
    EXPECT_TRUE(analyticalRealRoots(empty2).empty());

    // Both an empty result and one made of NaNs pass; what must not appear is an ordinary number
    // that a caller could take for a root.
    for (double r : analyticalRealRoots(Polynomial<double, 3>{nan, 1.0, 0.0, 1.0})) {
        EXPECT_TRUE(std::isnan(r));
    }
    for (double r : analyticalRealRoots(Polynomial<double, 2>{nan, 1.0, 1.0})) {
        EXPECT_TRUE(std::isnan(r));
    }
}

TEST(PolynomialRoots, CubicWithThreeRootsNeverGivesNaN) {
    // Nearly double roots put R² just below Q³, at the edge of the acos domain.
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> pick(-4.0, 4.0);
    std::uniform_int_distribution<int> ulps(1, 64);
    for (int n = 0; n < 20000; ++n) {
        double const r = pick(rng);
        // The second root lies 1 to 64 steps of 2^-40 above the first, about 9e-13 to 5.8e-11
        // away.
        double const s = r + std::ldexp(static_cast<double>(ulps(rng)), -40);
        double const u = pick(rng);
        auto const c = fromRoots(1.0L, {r, s, u});
        Polynomial<double, 3> p{double(c[0]), double(c[1]), double(c[2]), double(c[3])};
        // The count is not checked: rounding the coefficients to double can merge such a close
        // pair or turn it complex. Only NaN is ruled out.
        for (double root : analyticalRealRoots(p)) {
            ASSERT_FALSE(std::isnan(root)) << describe(c);
        }
    }
}

TEST(PolynomialRoots, QuadraticMatchesBruteForceReference) {
    std::mt19937_64 rng(1812);
    std::uniform_real_distribution<double> lead(0.25, 4.0);
    for (int n = 0; n < 1000; ++n) {
        auto const roots = spacedValues(rng, 2, -5.0, 5.0, 0.05);
        // Even rounds use a negative leading coefficient, so the ascending order is also checked
        // for parabolas that open downwards.
        auto const c = fromRoots(n % 2 ? lead(rng) : -lead(rng), roots);
        Polynomial<double, 2> p{double(c[0]), double(c[1]), double(c[2])};
        // The search gets the rounded coefficients, not the chosen roots, so the error made by
        // rounding them does not count against the tolerance. Its range is wider than the [-5, 5]
        // the roots came from, so a slightly shifted root stays inside.
        std::vector<long double> rounded{p[0], p[1], p[2]};
        auto const reference = referenceRoots(rounded, -6.0L, 6.0L);
        auto const found = toVector(analyticalRealRoots(p));
        ASSERT_EQ(found.size(), reference.size()) << describe(rounded);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], static_cast<double>(reference[i]), 1e-11) << describe(rounded);
        }
    }
}

TEST(PolynomialRoots, CubicMatchesBruteForceReference) {
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> lead(0.25, 4.0);
    std::uniform_real_distribution<double> width(0.5, 3.0);
    for (int n = 0; n < 1500; ++n) {
        std::vector<long double> c;
        if (n % 3 == 0) {
            // One real root and a complex pair (x − r)(x² + bx + k) with b² − 4k ≤ −0.5.
            std::uniform_real_distribution<double> pick(-3.0, 3.0);
            long double const r = pick(rng);
            long double const b = pick(rng);
            // With w the drawn width, b² - 4k equals -4w, which is at most -2, so the quadratic
            // factor has no real root. For b = 2 and w = 0.5, k is 1.5 and the discriminant is 4 -
            // 6 = -2.
            long double const k = b * b / 4 + width(rng);
            long double const a = lead(rng);
            // The product written out: x³ + (b - r)x² + (k - rb)x - rk, times a. For r = 1, b = 2,
            // k = 1.5 and a = 1 this gives {-1.5, -0.5, 1, 1}, which is 0 at x = 1.
            c = {-r * k * a, (k - r * b) * a, (b - r) * a, a};
        } else {
            c = fromRoots(n % 2 ? lead(rng) : -lead(rng), spacedValues(rng, 3, -5.0, 5.0, 0.1));
        }
        Polynomial<double, 3> p{double(c[0]), double(c[1]), double(c[2]), double(c[3])};
        std::vector<long double> rounded{p[0], p[1], p[2], p[3]};
        auto reference = referenceRoots(rounded, -12.0L, 12.0L, 40000);
        auto found = toVector(analyticalRealRoots(p));
        ASSERT_EQ(found.size(), reference.size()) << describe(rounded);
        // The order has to be checked before the sort below, which destroys it to match the
        // ascending reference.
        if (found.size() == 3) {
            // Middle, smallest, largest.
            EXPECT_LE(found[1], found[0]) << describe(rounded);
            EXPECT_LE(found[0], found[2]) << describe(rounded);
        }
        std::sort(found.begin(), found.end());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], static_cast<double>(reference[i]), 1e-9) << describe(rounded);
        }
    }
}

// ---------------------------------------------------------------- isolation

using Interval = IsolatedInterval<double>;

// Lets the tests leave out the template arguments: N is deduced from the polynomial and also sizes
// the result. Statistics are optional.
template <std::size_t N>
IsolatedIntervals<double, N> isolate(Polynomial<double, N> const& p, double origin, double scale,
                                     std::uint64_t depthLimit, IsolationStatistics* statistics = nullptr) {
    return isolatePositiveRealRootsVincentCollinsAkritas<double, N>(p, origin, scale, depthLimit, statistics);
}

TEST(PolynomialRoots, IsolationKnownAnswers) {
    // (x − 0.3)(x − 0.6)(x − 0.9)
    auto const c3 = fromRoots(1.0L, {0.3L, 0.6L, 0.9L});
    Polynomial<double, 3> p3{double(c3[0]), double(c3[1]), double(c3[2]), double(c3[3])};
    // The whole interval holds three roots and is halved. [0, 0.5] then holds only 0.3 and is
    // done, while [0.5, 1] holds 0.6 and 0.9 and is halved again at 0.75. Pieces come from left to
    // right.
    EXPECT_EQ(toVector(isolate(p3, 0.0, 1.0, 24)),
              (std::vector<Interval>{{0.0, 0.5, 1, false}, {0.5, 0.75, 1, false}, {0.75, 1.0, 1, false}}));

    // (x − 0.5)(x − 2) = x² − 2.5x + 1
    Polynomial<double, 2> p2{1.0, -2.5, 1.0};
    // Only 0.5 lies inside, so the interval comes back whole: isolation separates roots but does
    // not narrow a piece that already holds one.
    EXPECT_EQ(toVector(isolate(p2, 0.0, 1.0, 24)),
              (std::vector<Interval>{{0.0, 1.0, 1, false}}));

    // x² + 1
    EXPECT_TRUE(isolate(Polynomial<double, 2>{1.0, 0.0, 1.0}, 0.0,
                                                                         1.0, 24)
                    .empty());

    // x(x − 0.5): the exact root at 0, then the interval moved up by 2^−52.
    EXPECT_EQ(toVector(isolate(Polynomial<double, 2>{0.0, -0.5, 1.0},
                                                                                0.0, 1.0, 24)),
              (std::vector<Interval>{{0.0, 0.0, 1, true}, {0x1p-52, 1.0 + 0x1p-52, 1, false}}));

    // (x − 0.4)² at depth limit 5.
    Polynomial<double, 2> doubleRoot{0.16, -0.8, 1.0};
    // Halving cannot separate a double root, so it stops at the limit. Five halvings give pieces
    // 1/32 wide; 0.4 * 32 = 12.8 picks the piece from 12/32 = 0.375 to 13/32 = 0.40625, marked
    // resolved with count 2.
    EXPECT_EQ(toVector(isolate(doubleRoot, 0.0, 1.0, 5)),
              (std::vector<Interval>{{0.375, 0.40625, 2, true}}));

    // (x − 0.3)(x − 0.6) at depth limit 0.
    Polynomial<double, 2> twoRoots{0.18, -0.9, 1.0};
    // With no halving allowed, the whole interval is returned as one resolved piece that stands
    // for both roots.
    EXPECT_EQ(toVector(isolate(twoRoots, 0.0, 1.0, 0)),
              (std::vector<Interval>{{0.0, 1.0, 2, true}}));

    // (x − 0.5)²: a double root on a halving point, counted through the upper end.
    Polynomial<double, 2> half{0.25, -1.0, 1.0};
    EXPECT_EQ(toVector(isolate(half, 0.0, 1.0, 24)),
              (std::vector<Interval>{{0.0, 0.5, 1, false}}));
}

TEST(PolynomialRoots, IsolationDepthLimitAbove53BehavesAs53) {
    Polynomial<double, 2> doubleRoot{0.16, -0.8, 1.0};
    auto const at53 = isolate(doubleRoot, 0.0, 1.0, 53);
    auto const at1000 = isolate(doubleRoot, 0.0, 1.0, 1000);
    EXPECT_EQ(toVector(at53), toVector(at1000));
    // Two empty results would compare equal, so this keeps the comparisons from passing without
    // content. The limit of 54 below checks the first value past the cap.
    ASSERT_FALSE(at53.empty());
    EXPECT_EQ(toVector(at53), toVector(isolate(doubleRoot, 0.0, 1.0, 54)));
}

TEST(PolynomialRoots, IsolationReportsNoExactRootWhereThereIsNone) {
    // (x − 0.25)(x − 0.75): the right half [0.5, 1] has the polynomial
    // q(x) = p((x + 1)/2), and q(0.5) = p(0.75) = 0 exactly. Only the entry's
    // own lower end may be reported as an exact root, and there is none at 0.5.
    Polynomial<double, 2> p{0.1875, -1.0, 1.0};
    // An exact root would show up as an extra entry of zero width marked resolved, like {0, 0, 1,
    // true} in the known answers.
    EXPECT_EQ(toVector(isolate(p, 0.0, 1.0, 24)),
              (std::vector<Interval>{{0.0, 0.5, 1, false}, {0.5, 1.0, 1, false}}));
}

TEST(PolynomialRoots, IsolationReportsAnInteriorRootOnce) {
    // Roots at 0.25, 0.5 and 0.75, all on halving points: each once, none at
    // the lower end of a later piece.
    auto const c = fromRoots(1.0L, {0.25L, 0.5L, 0.75L});
    Polynomial<double, 3> p{double(c[0]), double(c[1]), double(c[2]), double(c[3])};
    auto const intervals = isolate(p, 0.0, 1.0, 24);
    ASSERT_EQ(intervals.size(), 3u);
    double const roots[] = {0.25, 0.5, 0.75};
    // The bounds are inclusive because a root on a halving point may be the end of its piece; the
    // test leaves open which neighbour reports it.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LE(intervals[i].lower, roots[i]);
        EXPECT_GE(intervals[i].upper, roots[i]);
        EXPECT_EQ(intervals[i].count, 1u);
    }
}

TEST(PolynomialRoots, IsolationStopsAtNIntervalsWithoutThrowing) {
    // Exact zeros at 0, clustered roots and shallow depth limits make pieces
    // at the limit that stand for several roots; the result never exceeds N,
    // nothing throws, and what was not reported is counted.
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> pick(0.05, 0.95);
    std::uniform_int_distribution<int> depth(0, 6);
    for (int n = 0; n < 2000; ++n) {
        std::vector<long double> roots{0.0L};
        for (int i = 0; i < 4; ++i) {
            roots.push_back(pick(rng));
        }
        auto const c = fromRoots(1.0L, roots);
        Polynomial<double, 5> p{double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]), double(c[5])};
        IsolationStatistics statistics;
        IsolatedIntervals<double, 5> intervals;
        std::uint64_t const limit = static_cast<std::uint64_t>(depth(rng));
        // The result is declared before the macro, because the assignment happens in the macro's
        // own block and the checks below need it.
        ASSERT_NO_THROW(intervals =
                            isolate(p, 0.0, 1.0, limit, &statistics))
            << describe(c);
        // Guards the access to the first entry below.
        ASSERT_FALSE(intervals.empty());
        if (limit == 0) {
            // The depth limit comes first: one piece for the four inner roots.
            EXPECT_EQ(toVector(intervals), (std::vector<Interval>{{0.0, 1.0, 4, true}})) << describe(c);
        } else {
            EXPECT_EQ(intervals[0], (Interval{0.0, 0.0, 1, true})) << describe(c);
        }
        // The sum may be below five: at depth limit 0 the single piece counts four and the root at
        // 0 has no entry.
        std::uint64_t counted = 0;
        for (auto const& interval : intervals) {
            counted += interval.count;
        }
        // Five roots with multiplicity, the one at 0 reported exactly.
        EXPECT_LE(counted, 5u) << describe(c);
        EXPECT_EQ(statistics.droppedIntervals, 0u);
    }

    // A complex pair close to the axis at depth limit 0: one resolved piece
    // stands for its two sign variations, though it holds no real root.
    Polynomial<double, 2> pair{0.2501, -1.0, 1.0};
    IsolationStatistics statistics;
    auto const intervals = isolate(pair, 0.0, 1.0, 0, &statistics);
    // The roots are 0.5 ± 0.01i. A resolved piece with count 2 is therefore an upper bound on the
    // real roots inside, not proof of them.
    EXPECT_EQ(toVector(intervals), (std::vector<Interval>{{0.0, 1.0, 2, true}}));
}

TEST(PolynomialRoots, IsolationNaNCoefficientsGiveNothing) {
    Polynomial<double, 3> p{0.1, nan, -2.0, 1.0};
    // Stricter than for the closed forms, which may return NaN entries: here one NaN coefficient
    // must leave the list empty.
    EXPECT_TRUE(isolate(p, 0.0, 1.0, 24).empty());
    Polynomial<double, 3> empty;
    empty.coefficients.clear();
    EXPECT_TRUE(isolate(empty, 0.0, 1.0, 24).empty());
}

TEST(PolynomialRoots, IsolationMatchesBruteForceReference) {
    std::mt19937_64 rng(777);
    std::uniform_real_distribution<double> lead(0.5, 3.0);
    std::uniform_int_distribution<int> inside(0, 5);
    for (int n = 0; n < 800; ++n) {
        // Up to five roots in (0, 1) at least 0.03 apart, the rest outside.
        std::size_t const k = static_cast<std::size_t>(inside(rng));
        // Keeping to [0.02, 0.98] holds the roots off the ends of the searched interval, where
        // rounding could push one out.
        auto roots = spacedValues(rng, k, 0.02, 0.98, 0.03);
        auto const outside = spacedValues(rng, 5 - k, 1.5, 4.0, 0.1);
        for (long double r : outside) {
            // Odd rounds put the other roots to the right of the interval, even rounds mirror them
            // to the left. Neither may add a piece.
            roots.push_back(n % 2 ? r : -r);
        }
        auto const c = fromRoots(n % 3 ? lead(rng) : -lead(rng), roots);
        Polynomial<double, 5> p{double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]), double(c[5])};
        std::vector<long double> rounded(p.coefficients.begin(), p.coefficients.end());
        // Searches only [0, 1], so the outside roots do not enter the expected count.
        auto const reference = referenceRoots(rounded, 0.0L, 1.0L, 20000);
        IsolationStatistics statistics;
        auto const intervals = isolate(p, 0.0, 1.0, 24, &statistics);
        ASSERT_EQ(intervals.size(), reference.size()) << describe(rounded);
        EXPECT_EQ(statistics.droppedIntervals, 0u);
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            auto const& interval = intervals[i];
            EXPECT_EQ(interval.count, 1u) << describe(rounded);
            EXPECT_LE(static_cast<long double>(interval.lower), reference[i]) << describe(rounded);
            EXPECT_GE(static_cast<long double>(interval.upper), reference[i]) << describe(rounded);
            // Neighbouring pieces may share an end but not overlap. Being in ascending order, they
            // pair with the reference roots by index.
            if (i > 0) {
                EXPECT_LE(intervals[i - 1].upper, interval.lower) << describe(rounded);
            }
        }
    }
}

TEST(PolynomialRoots, IsolationScalesTheSearchInterval) {
    // (x − 1)(x − 3) searched over [0, 4]: roots at 1 and 3 in their own pieces.
    Polynomial<double, 2> p{3.0, -4.0, 1.0};
    // The first halving is at 2, between the roots. The checks below expect bounds in the
    // polynomial's own coordinate, not as fractions of the scale.
    auto const intervals = isolate(p, 0.0, 4.0, 24);
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_LE(intervals[0].lower, 1.0);
    EXPECT_GE(intervals[0].upper, 1.0);
    EXPECT_LE(intervals[1].lower, 3.0);
    EXPECT_GE(intervals[1].upper, 3.0);
    EXPECT_LE(intervals[0].upper, intervals[1].lower);
}

} // namespace
