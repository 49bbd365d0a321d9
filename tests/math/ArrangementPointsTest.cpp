#include "TarvoCore/math/ArrangementPoints.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace Detail = TarvoCore::Foundation::Path::Arrangement::Detail;
using TarvoCore::Foundation::Path::Point;

// Every placed coordinate by its bits, so that -0 and 0 tell apart.
std::vector<std::uint64_t> bitsOf(Detail::Points const& points) {
    std::vector<std::uint64_t> out;
    for (Point const& p : points.position) {
        out.push_back(std::bit_cast<std::uint64_t>(p[0]));
        out.push_back(std::bit_cast<std::uint64_t>(p[1]));
    }
    return out;
}

TEST(ArrangementPoints, PlacingTheMarkedClustersGivesWhatPlacingAllGives) {
    // Rounds of joins, each followed by placing all clusters on one copy and
    // only the joined ones on the other, with points added between rounds
    // (some at -0, which a cluster's mean turns into 0), as the passes of a
    // build join and add them.
    for (std::uint64_t const seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
        std::uniform_int_distribution<int> kind(0, 5);
        auto const point = [&] {
            int const k = kind(rng);
            return Point{k == 0 ? -0.0 : coordinate(rng), k == 1 ? -0.0 : coordinate(rng)};
        };
        Detail::Points all;
        for (int i = 0; i < 300; ++i) {
            all.add(point(), kind(rng) == 0);
        }
        for (std::uint32_t i = 0; i + 1 < 300; i += 7) {
            all.join(i, i + 1);
        }
        all.place();
        Detail::Points marked = all;
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            for (int i = 0; i < 40; ++i) {
                Point const p = point();
                bool const pin = kind(rng) == 0 && round == 0;
                all.add(p, pin);
                marked.add(p, pin);
            }
            std::uniform_int_distribution<std::uint32_t> any(0, static_cast<std::uint32_t>(all.position.size() - 1));
            std::vector<std::pair<std::uint32_t, std::uint32_t>> joins;
            for (int i = 0; i < 25; ++i) {
                joins.emplace_back(any(rng), any(rng));
            }
            std::vector<char> flags(marked.position.size(), 0);
            for (auto const& [a, b] : joins) {
                all.join(a, b);
                marked.join(a, b);
            }
            for (auto const& [a, b] : joins) {
                flags[marked.root(a)] = 1;
            }
            all.place();
            marked.placeMarked(flags);
            ASSERT_EQ(bitsOf(marked), bitsOf(all));
        }
    }
}

} // namespace
