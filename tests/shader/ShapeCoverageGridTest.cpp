// The grid values' row windows: worked out four sample rows at a time,
// against the windows worked out row by row.

#include "TarvoCore/shader/ShapeCoverageGrid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

namespace Grid = TarvoCore::Shader::Coverage::Grid;

void expectAsWindows(Grid::RowCounts const& counts, Grid::Affine const& v, double e, char const* form) {
    Grid::RowWindows const windows(v, e);
    EXPECT_EQ(counts.below, windows.below) << form << ": " << v.a << " + " << v.bi << " i + " << v.bj << " j, e " << e;
    EXPECT_EQ(counts.open, windows.open) << form << ": " << v.a << " + " << v.bi << " i + " << v.bj << " j, e " << e;
    for (int j = 0; j < TarvoCore::Shader::Coverage::Lanes::down; ++j) {
        EXPECT_EQ(counts.first[j], windows.first[j]) << form << ": row " << j << " of " << v.a << " + " << v.bi
                                                     << " i + " << v.bj << " j, e " << e;
        EXPECT_EQ(counts.end[j], windows.end[j]) << form << ": row " << j << " of " << v.a << " + " << v.bi
                                                 << " i + " << v.bj << " j, e " << e;
    }
}

// Row by row, the splits must name the windows' columns open, count their
// samples below, and keep the columns before and after on their sides.
void expectSplitsAsWindows(Grid::Affine const& v, double e) {
    Grid::RowWindows const windows(v, e);
    int below = 0;
    for (int j = 0; j < TarvoCore::Shader::Coverage::Lanes::down; ++j) {
        Grid::RowSplit::Parts const p = Grid::RowSplit::of(v, j, e).within(0, 16);
        below += p.belowTo - p.belowFrom;
        int const open = p.openTo - p.openFrom;
        EXPECT_EQ(open, windows.end[j] - windows.first[j]) << "row " << j << " of " << v.a << " + " << v.bi
                                                            << " i + " << v.bj << " j, e " << e;
        if (open > 0) {
            EXPECT_EQ(p.openFrom, windows.first[j]) << "row " << j << " of " << v.a << " + " << v.bi << " i";
        }
        // The three parts tile the row.
        int const lowEnd = std::min(p.belowFrom, p.aboveFrom);
        EXPECT_EQ(lowEnd, 0) << "row " << j;
        EXPECT_EQ((p.belowTo - p.belowFrom) + open + (p.aboveTo - p.aboveFrom), 16) << "row " << j;
    }
    EXPECT_EQ(below, windows.below) << v.a << " + " << v.bi << " i + " << v.bj << " j, e " << e;
}

void expectCountsOfWindows(Grid::Affine const& v, double e) {
    expectSplitsAsWindows(v, e);
    Grid::RowCounts counts;
    Grid::rowCounts(v, e, counts);
    expectAsWindows(counts, v, e, "chosen");
    // The form without AVX2 too, where the machine has it.
    Grid::RowCounts plain;
    Grid::Detail::rowCountsLanes(v, e, plain);
    expectAsWindows(plain, v, e, "plain");
}

TEST(ShapeCoverageGrid, RowsFourAtATimeGiveTheWindows) {
    // Lines through sample columns and rows, along the rows (level, and
    // too flat to be sloped), steep and shallow, falling and rising, with
    // windows clipped at either end of a row and rows wholly on one side.
    struct Case {
        double a, bi, bj, e;
        int below, open; // as RowWindows counts them, worked out by hand
    };
    Case const cases[] = {
        {-7.0, 1.0, 0.0, 0.25, 56, 8},      // through column 7 on every row
        {-7.5, 1.0, 0.0, 0.25, 64, 0},      // between columns 7 and 8
        {7.0, -1.0, 0.0, 0.25, 64, 8},      // falling through column 7
        {-3.5, 0.0, 1.0, 0.25, 64, 0},      // level rows, none within e
        {-3.0, 0.0, 1.0, 0.25, 48, 16},     // level rows, row 3 on the line
        {-3.0, 1e-12, 1.0, 0.25, 48, 16},   // too flat to be sloped
        {-20.0, 1.0, 0.0, 0.25, 128, 0},    // every sample below
        {20.0, 1.0, 0.0, 0.25, 0, 0},       // every sample above
        {0.0, 1.0, -1.0, 0.25, 28, 8},      // through column j on row j
        {-15.8, 1.0, 2.0, 1.0, 64, 15},     // row 0's window clipped at its far end
        {0.2, 1.0, 0.0, 0.5, 0, 8},         // windows clipped at the rows' start
        {-0.1, 0.01, 0.0, 0.005, 80, 8},    // shallow, through column 10
    };
    for (Case const& c : cases) {
        Grid::Affine const v{c.a, c.bi, c.bj};
        Grid::RowWindows const windows(v, c.e);
        ASSERT_EQ(windows.below, c.below) << c.a << " " << c.bi << " " << c.bj;
        ASSERT_EQ(windows.open, c.open) << c.a << " " << c.bi << " " << c.bj;
        expectCountsOfWindows(v, c.e);
    }
    // Window ends a hair from a whole column, where the floors' x + 19
    // rounds onto or off the column: on both sides of every column, rising
    // and falling, steep and shallow rows.
    double const hairs[] = {-1e-12, -3e-16, -1e-17, 0.0, 1e-17, 3e-16, 1e-12};
    for (double const bi : {1.0, -1.0, 0.37, -2.5e3}) {
        double const e = 0.125 * std::fabs(bi);
        double const inverse = 1.0 / bi;
        double w = e * std::fabs(inverse);
        w += 1e-9 * (17.0 + 2.0 * w);
        for (int column = -1; column <= 17; ++column) {
            for (double const hair : hairs) {
                for (double const end : {-1.0, 1.0}) {
                    // Row 0's window starts (or ends) at column + hair.
                    double const t0 = static_cast<double>(column) + hair - end * w;
                    double const a = -t0 * bi;
                    for (double const bj : {0.0, 1e-3 * bi, 0.5 * bi}) {
                        expectCountsOfWindows({a, bi, bj}, e);
                    }
                }
            }
        }
    }
    if (HasFailure()) {
        return;
    }
    // Lines of every slope and place near a pixel's grid, e from the
    // rounding bounds of small and large shapes.
    std::mt19937 random(4127);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 20000; ++trial) {
        double const scale = std::pow(10.0, 3.0 * unit(random));
        double const bi = (trial % 7 == 0 ? 1e-9 : 1.0) * scale * unit(random);
        double const bj = (trial % 5 == 0 ? 0.0 : scale) * unit(random);
        // The line crosses the grid, or passes it at a little distance.
        double const a = -(7.5 + 9.0 * unit(random)) * bi - (3.5 + 5.0 * unit(random)) * bj;
        double const e = std::pow(10.0, -1.0 - 4.0 * (0.5 + 0.5 * unit(random))) * (1.0 + scale);
        expectCountsOfWindows({a, bi, bj}, e);
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
