/*
 * Checks the matrices that lower a Bezier curve from degree N + 1 to degree N, first entry by
 * entry against exact fractions, then through their symmetry and column sums, and last by their
 * effect on curves. A curve multiplies a matrix from the left, so r(i, j) is the weight of source
 * point i in target point j, and R_N has N + 2 rows and N + 1 columns. Bezier::transform applies
 * such a matrix as it stands, while reduceDegree also has to return the end points unchanged.
 */
#include "TarvoCore/math/DegreeReduction.hpp"

#include "TarvoCore/foundation/Async.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <random>
#include <vector>

namespace {

using namespace TarvoCore::Foundation::Math;
using Point = Vector::vec<double, 2>;

Point pt(double x, double y) {
    return Point{{x, y}};
}

// Within two units in the last place of the exactly rounded fraction.
void expectFraction(double got, double numerator, double denominator, char const* where) {
    double const exact = numerator / denominator;
    // This is the gap to the next double above the magnitude, so a negative fraction gets the same
    // tolerance as its positive twin. For 7/8 the gap is 2^-53 and the check allows 2^-52.
    double const ulp = std::nextafter(std::fabs(exact), INFINITY) - std::fabs(exact);
    EXPECT_LE(std::fabs(got - exact), 2 * ulp) << where << ": " << got << " vs " << numerator << "/" << denominator;
}

// Numerators and denominators are small integers, which a double holds exactly, so the expected
// value is rounded only once, in the division.
struct Row {
    std::size_t row;
    std::vector<std::pair<double, double>> fractions;
};

template <std::size_t N>
void expectRows(std::vector<Row> const& rows) {
    auto const& r = Bezier::reductionMatrix<double, N>();
    for (auto const& expected : rows) {
        // The column loop indexes fractions up to N, so a row of the wrong length has to end the
        // helper here.
        ASSERT_EQ(expected.fractions.size(), N + 1);
        for (std::size_t j = 0; j <= N; ++j) {
            auto const [num, den] = expected.fractions[j];
            expectFraction(r(expected.row, j), num, den, ("R_" + std::to_string(N) + " row " +
                                                          std::to_string(expected.row) + " col " + std::to_string(j))
                                                             .c_str());
        }
    }
}

TEST(DegreeReduction, StoredMatricesHoldTheirValues) {
    auto const& r1 = Bezier::reductionMatrix<double, 1>();
    // Three rows of two, stored row by row. The comparison is exact, so the matrix must hold the
    // very doubles these divisions give.
    double const e1[] = {5.0 / 6.0, -1.0 / 6.0, 1.0 / 3.0, 1.0 / 3.0, -1.0 / 6.0, 5.0 / 6.0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(r1.elements[i], e1[i]) << i;
    }
    auto const& r2 = Bezier::reductionMatrix<double, 2>();
    double const e2[] = {0.95, -0.25, 0.05, 0.15, 0.75, -0.15, -0.15, 0.75, 0.15, 0.05, -0.25, 0.95};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(r2.elements[i], e2[i]) << i;
    }
}

TEST(DegreeReduction, MadeMatricesMatchTheExactRule) {
    // Of the five rows of R_3, row 2 is the middle one and reads the same in both directions; the
    // same holds for row 3 of R_5 and row 4 of R_7.
    expectRows<3>({{0, {{69, 70}, {-53, 210}, {17, 210}, {-1, 70}}},
                   {2, {{-3, 35}, {17, 35}, {17, 35}, {-3, 35}}}});
    expectRows<4>({{0, {{251, 252}, {-113, 504}, {1, 12}, {-13, 504}, {1, 252}}},
                   {3, {{5, 126}, {-65, 252}, {5, 6}, {65, 252}, {-5, 126}}}});
    expectRows<5>({{0, {{923, 924}, {-887, 4620}, {331, 4620}, {-131, 4620}, {37, 4620}, {-1, 924}}},
                   {3, {{5, 231}, {-37, 231}, {131, 231}, {131, 231}, {-37, 231}, {5, 231}}}});
    expectRows<6>(
        {{0, {{3431, 3432}, {-1691, 10296}, {2941, 51480}, {-1, 40}, {491, 51480}, {-25, 10296}, {1, 3432}}},
         {4, {{-35, 3432}, {875, 10296}, {-3437, 10296}, {7, 8}, {3437, 10296}, {-875, 10296}, {35, 3432}}}});
    expectRows<7>({{0,
                    {{12869, 12870},
                     {-197, 1386},
                     {4007, 90090},
                     {-1777, 90090},
                     {797, 90090},
                     {-283, 90090},
                     {1, 1386},
                     {-1, 12870}}},
                   {4,
                    {{-7, 1287},
                     {5, 99},
                     {-283, 1287},
                     {797, 1287},
                     {797, 1287},
                     {-283, 1287},
                     {5, 99},
                     {-7, 1287}}}});
}

template <std::size_t N>
void expectSymmetricWithUnitColumns() {
    auto const& r = Bezier::reductionMatrix<double, N>();
    for (std::size_t j = 0; j <= N; ++j) {
        double sum = 0.0;
        for (std::size_t i = 0; i <= N + 1; ++i) {
            sum += r(i, j);
            // Reversing the points before or after the reduction must give the same curve. In R_1,
            // r(0, 0) = 5/6 pairs with r(2, 1) = 5/6.
            EXPECT_NEAR(r(i, j), r(N + 1 - i, N - j), 1e-15) << "R_" << N << " (" << i << ", " << j << ")";
        }
        // Weights that sum to one make the reduced curve move along when the source curve is
        // shifted.
        EXPECT_NEAR(sum, 1.0, 1e-14) << "R_" << N << " column " << j;
    }
}

TEST(DegreeReduction, MatricesAreSymmetricUnderReversalAndColumnsSumToOne) {
    expectSymmetricWithUnitColumns<1>();
    expectSymmetricWithUnitColumns<2>();
    expectSymmetricWithUnitColumns<3>();
    expectSymmetricWithUnitColumns<4>();
    expectSymmetricWithUnitColumns<5>();
    expectSymmetricWithUnitColumns<6>();
    expectSymmetricWithUnitColumns<7>();
}

TEST(DegreeReduction, ElevationMatrixOfDegreeFour) {
    auto const& e = Bezier::elevationMatrix<double, 4>;
    // Column c mixes c/4 of point c − 1 with 1 − c/4 of point c: column 1 is 0.25 and 0.75.
    // Quarters are exact in binary, hence the exact comparison below.
    double const expected[4][5] = {
        {1, 0.25, 0, 0, 0}, {0, 0.75, 0.5, 0, 0}, {0, 0, 0.5, 0.75, 0}, {0, 0, 0, 0.25, 1}};
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 5; ++c) {
            EXPECT_EQ(e(r, c), expected[r][c]) << r << ", " << c;
        }
    }
}

// Raising a random curve of degree N and reducing it gives it back.
template <std::size_t N>
void expectReductionInvertsElevation(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
    // The elevation matrix is named after the degree it produces, the reduction matrix after the
    // degree it reduces to, so N + 1 here pairs with N below.
    auto const& e = Bezier::elevationMatrix<double, N + 1>;
    for (int n = 0; n < 50; ++n) {
        Bezier::Bezier<double, N> curve;
        for (auto& v : curve.points) {
            v = coordinate(rng);
        }
        auto const raised = Bezier::transform(curve, e);
        auto const back = Bezier::transform(raised, Bezier::reductionMatrix<double, N>());
        for (std::size_t i = 0; i <= N; ++i) {
            EXPECT_NEAR(back[i], curve[i], 1e-11) << "degree " << N << " point " << i;
        }
    }
}

TEST(DegreeReduction, ReductionInvertsElevation) {
    // The fixed seed makes a failure repeatable. The generator is passed by reference, so each
    // degree goes on where the one before stopped.
    std::mt19937_64 rng(8);
    expectReductionInvertsElevation<1>(rng);
    expectReductionInvertsElevation<2>(rng);
    expectReductionInvertsElevation<3>(rng);
    expectReductionInvertsElevation<4>(rng);
    expectReductionInvertsElevation<5>(rng);
    expectReductionInvertsElevation<6>(rng);
    expectReductionInvertsElevation<7>(rng);
}

TEST(DegreeReduction, ReduceCubicKnownAnswers) {
    // The middle point agrees with (3(P1 + P2) − P0 − P3) / 4: x = (9 − 3) / 4 = 1.5 and y = 12 /
    // 4 = 3.
    auto const q = Bezier::reduce(Bezier::Bezier<Point, 3>{{pt(0, 0), pt(1, 2), pt(2, 2), pt(3, 0)}});
    EXPECT_EQ(q[0], pt(0, 0));
    EXPECT_EQ(q[1], pt(1.5, 3));
    EXPECT_EQ(q[2], pt(3, 0));

    // The quadratic (1, 1), (4, 7), (10, −2) raised exactly: (1, 1), (3, 5), (6, 4), (10, −2).
    auto const back = Bezier::reduce(Bezier::Bezier<Point, 3>{{pt(1, 1), pt(3, 5), pt(6, 4), pt(10, -2)}});
    EXPECT_EQ(back[0], pt(1, 1));
    EXPECT_EQ(back[1], pt(4, 7));
    EXPECT_EQ(back[2], pt(10, -2));

    // reduceDegree of a cubic agrees with reduce.
    auto const same = Bezier::reduceDegree<2>(Bezier::Bezier<Point, 3>{{pt(0, 0), pt(1, 2), pt(2, 2), pt(3, 0)}});
    EXPECT_EQ(same[1], pt(1.5, 3));
}

TEST(DegreeReduction, ReduceDegreeKeepsEndsAndCollapsesEqualPoints) {
    // A quadratic becomes the line through its ends.
    auto const line = Bezier::reduceDegree<1>(Bezier::Bezier<Point, 2>{{pt(0, 0), pt(5, 9), pt(2, 1)}});
    EXPECT_EQ(line[0], pt(0, 0));
    EXPECT_EQ(line[1], pt(2, 1));

    // All points equal: the same point repeated.
    Bezier::Bezier<Point, 8> flat;
    for (auto& p : flat.points) {
        p = pt(3, -4);
    }
    auto const seven = Bezier::reduceDegree<7>(flat);
    for (auto const& p : seven.points) {
        // The weights of a column sum to one only up to rounding, so the inner points may miss the
        // value slightly.
        EXPECT_NEAR(p[0], 3.0, 1e-13);
        EXPECT_NEAR(p[1], -4.0, 1e-13);
    }
}

TEST(DegreeReduction, SevenPointSpanThroughTransformMatchesReduceDegree) {
    Bezier::Bezier<Point, 6> span{{pt(0, 0), pt(1, 3), pt(2, -1), pt(4, 5), pt(5, 2), pt(7, 7), pt(8, 0)}};
    Bezier::Bezier<double, 6> xs;
    Bezier::Bezier<double, 6> ys;
    for (std::size_t i = 0; i < 7; ++i) {
        xs[i] = span[i][0];
        ys[i] = span[i][1];
    }
    auto const rx = Bezier::transform(xs, Bezier::reductionMatrix<double, 5>());
    auto const ry = Bezier::transform(ys, Bezier::reductionMatrix<double, 5>());
    auto const reduced = Bezier::reduceDegree<5>(span);
    // Only the inner points can match the plain matrix product, since r(0, 0) of R_5 is 923/924
    // and not 1. The exact comparison also demands the same order of arithmetic in both routes.
    for (std::size_t j = 1; j < 5; ++j) {
        EXPECT_EQ(reduced[j][0], rx[j]);
        EXPECT_EQ(reduced[j][1], ry[j]);
    }
    EXPECT_EQ(reduced[0], span[0]);
    EXPECT_EQ(reduced[5], span[6]);
}

TEST(DegreeReduction, ConcurrentFirstCallersShareOneMatrix) {
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    std::vector<std::future<void const*>> futures;
    for (int i = 0; i < 16; ++i) {
        futures.push_back(Concurrency::Async([] {
            return static_cast<void const*>(&Bezier::reductionMatrix<double, 6>());
        }));
    }
    // This call may overlap the tasks, as nothing has waited for them yet. Addresses are compared
    // because a second matrix with equal values must fail too.
    void const* first = &Bezier::reductionMatrix<double, 6>();
    for (auto& f : futures) {
        EXPECT_EQ(f.get(), first);
    }
    expectRows<6>({{0, {{3431, 3432}, {-1691, 10296}, {2941, 51480}, {-1, 40}, {491, 51480}, {-25, 10296}, {1, 3432}}}});
}

} // namespace
