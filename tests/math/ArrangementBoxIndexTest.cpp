#include "TarvoCore/math/ArrangementBoxIndex.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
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

// Boxes of every scale against the grid's cells: within a few fine cells,
// across many fine but few coarse cells, across most of the area, and thin
// boxes as long as the area (many cells along one row): every box holding a
// point is among its candidates, in ascending order, each once.
TEST(ArrangementBoxIndex, BoxesOfEveryScaleAreCandidatesWhereTheyHoldThePoint) {
    struct Scale {
        double width;
        double height;
    };
    Scale const scales[] = {{0.05, 0.05}, {0.3, 0.2}, {2.0, 1.5}, {6.0, 7.0}, {18.0, 19.0}, {20.0, 0.01}, {0.01, 20.0}};
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_int_distribution<std::size_t> scaleOf(0, std::size(scales) - 1);
    for (std::size_t const count : {1u, 7u, 64u, 400u, 2500u}) {
        std::vector<Box> boxes;
        for (std::size_t i = 0; i < count; ++i) {
            Scale const s = scales[scaleOf(rng)];
            Point const lo{coordinate(rng), coordinate(rng)};
            boxes.push_back(Box{lo, lo + Point{s.width, s.height}});
        }
        Path::Arrangement::BoxIndex const index(boxes);
        std::vector<std::uint32_t> found;
        for (int sample = 0; sample < 500; ++sample) {
            // Some samples on box corners, where the cells' bounds are met.
            Box const& b = boxes[static_cast<std::size_t>(sample) % boxes.size()];
            Point const p = sample % 3 == 0   ? b.min
                            : sample % 3 == 1 ? b.max
                                              : Point{coordinate(rng) * 1.1, coordinate(rng) * 1.1};
            index.candidates(p, found);
            EXPECT_TRUE(std::adjacent_find(found.begin(), found.end(), std::greater_equal<>()) == found.end())
                << "not ascending once, count " << count;
            for (std::uint32_t i = 0; i < boxes.size(); ++i) {
                if (holds(boxes[i], p)) {
                    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                        << "count " << count << " box " << i << " point " << p[0] << ',' << p[1];
                }
            }
        }
    }
}

} // namespace
