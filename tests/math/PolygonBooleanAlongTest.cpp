// A line's crossings put in order by their parameters: the order must be the
// one std::sort by the parameter alone gives, equal parameters (and a
// parameter that is not a number) included, since the chains, the edges and
// the windings all follow it.
#include "TarvoCore/math/PolygonTracer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace PolygonPath = TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath;
using PolygonPath::Along;

// Builds lists of line parameters in several patterns and checks that sortAlong leaves each one
// exactly as std::sort does, element by element. Each entry carries its place in the input as its
// crossing number, so entries with equal parameters can still be told apart. The same list is
// sorted both ways from separate copies, and one scratch serves every call.
enum class Values { distinct, fewValues, ascending, descending, withNaN, atEnds };

// The same count, pattern and seed give the same list again, so a failure can be repeated from its
// name alone. A count of 0 skips the loop, and with it the divisions by count.
std::vector<Along> alongOf(std::size_t count, Values values, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(1e-9, 1.0 - 1e-9);
    std::vector<Along> out;
    for (std::size_t i = 0; i < count; ++i) {
        double t = unit(rng);
        switch (values) {
        case Values::distinct:
            break;
        case Values::fewValues: // many equal parameters
            // Only seven values can come out, 0.01 to 0.76 in steps of 0.125, so 16 entries
            // already must hold ties.
            t = static_cast<double>(rng() % 7) / 8.0 + 0.01;
            break;
        case Values::ascending:
            t = (static_cast<double>(i) + 0.5) / static_cast<double>(count);
            break;
        case Values::descending:
            // Two entries give 0.75 and then 0.25.
            t = 1.0 - (static_cast<double>(i) + 0.5) / static_cast<double>(count);
            break;
        case Values::withNaN:
            if (i == count / 2) {
                t = std::numeric_limits<double>::quiet_NaN();
            }
            break;
        case Values::atEnds: // outside the unit range and on its ends
            t = std::array<double, 6>{-0.5, 0.0, 1.0, 1.5, t, std::nextafter(1.0, 0.0)}[rng() % 6];
            break;
        }
        out.push_back(Along{t, static_cast<std::uint32_t>(i)});
    }
    return out;
}

TEST(PolygonBooleanAlong, OrdersAsSortByParameter) {
    struct Row {
        std::size_t count;
        Values values;
    };
    Row const rows[] = {
        {0, Values::distinct},         {1, Values::distinct},      {2, Values::descending},
        {16, Values::fewValues},       {17, Values::distinct},     {17, Values::fewValues},
        {70, Values::distinct},        {70, Values::fewValues},    {70, Values::withNaN},
        {70, Values::atEnds},          {256, Values::ascending},   {257, Values::descending},
        {300, Values::distinct},       {1000, Values::fewValues},  {20000, Values::distinct},
        {20000, Values::fewValues},
    };
    // Kept across rows and seeds, so anything an earlier call leaves in it that changes a later
    // result shows up.
    PolygonPath::AlongScratch scratch;
    for (Row const& row : rows) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            std::vector<Along> const input = alongOf(row.count, row.values, seed);
            std::vector<Along> expected = input;
            // No tie-break on the crossing: std::sort is not stable, so tied entries need not keep
            // their input order.
            std::sort(expected.begin(), expected.end(), [](Along const& x, Along const& y) { return x.t < y.t; });
            std::vector<Along> got = input;
            PolygonPath::sortAlong(got, scratch);
            // The pattern is given as its enum number: "70 values 4 seed 2" is withNaN.
            std::string const name = std::to_string(row.count) + " values " +
                                     std::to_string(static_cast<int>(row.values)) + " seed " + std::to_string(seed);
            ASSERT_EQ(got.size(), expected.size()) << name;
            for (std::size_t i = 0; i < got.size(); ++i) {
                // Compared as bits because a NaN never equals itself as a double.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i].t), std::bit_cast<std::uint64_t>(expected[i].t))
                    << name << " at " << i;
                ASSERT_EQ(got[i].crossing, expected[i].crossing) << name << " at " << i;
            }
        }
    }
}

} // namespace
