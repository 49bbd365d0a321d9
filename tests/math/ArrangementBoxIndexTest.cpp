#include "TarvoCore/math/ArrangementBoxIndex.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::Box;
using Path::Point;

bool holds(Box const& b, Point const& p) {
    return p[0] >= b.min[0] && p[0] <= b.max[0] && p[1] >= b.min[1] && p[1] <= b.max[1];
}

TEST(ArrangementBoxIndex, CandidatesIncludeEveryBoxHoldingThePoint) {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_real_distribution<double> size(0.0, 3.0);
    double const inf = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 20; ++round) {
        std::vector<Box> boxes;
        for (int i = 0; i < 300; ++i) {
            Point const lo{coordinate(rng), coordinate(rng)};
            boxes.push_back(Box{lo, lo + Point{size(rng), size(rng)}});
        }
        boxes.push_back(Box{});                                // empty: never a candidate
        boxes.push_back(Box{Point{-20, -20}, Point{20, 20}});  // covers many cells
        boxes.push_back(Box{Point{-inf, 0}, Point{inf, 1}});   // not finite
        boxes.push_back(Box{Point{3, 3}, Point{3, 3}});        // a single point
        Path::Arrangement::BoxIndex const index(boxes);
        std::vector<std::uint32_t> found;
        for (int sample = 0; sample < 300; ++sample) {
            Point const p = sample == 0 ? Point{3, 3} : Point{coordinate(rng) * 1.2, coordinate(rng) * 1.2};
            index.candidates(p, found);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
            for (std::uint32_t i = 0; i < boxes.size(); ++i) {
                if (holds(boxes[i], p)) {
                    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                        << "round " << round << " box " << i << " point " << p[0] << ',' << p[1];
                }
            }
            EXPECT_FALSE(std::binary_search(found.begin(), found.end(), 300u));
        }
    }
    // No boxes at all.
    Path::Arrangement::BoxIndex const none(std::span<Box const>{});
    std::vector<std::uint32_t> found{7};
    none.candidates(Point{0, 0}, found);
    EXPECT_TRUE(found.empty());
}

} // namespace
