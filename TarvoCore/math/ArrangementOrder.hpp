// The order the arrangement's sweep takes its segments in: by the left
// sides of their boxes, then by number, as sorting the (left, number) pairs
// gives it.
//
//   std::vector<std::uint32_t> order;
//   Arrangement::Detail::orderByLeft(lefts, order);   // lefts[order[0]] is the least
//
// Pure; allocation failure propagates.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

// The numbers 0 to lefts.size() − 1 by lefts[number], then by number: the
// order std::sort gives the pairs (lefts[i], i). Where no left side is NaN
// they are sorted by digits of a key that orders the doubles as `<` does
// (adding 0 makes −0 the +0 it equals, and a negative number's bits are
// turned over so that larger magnitudes come first), eleven bits at a time
// from the lowest, each pass keeping the order of equal digits: numbers
// with equal keys keep the ascending order they start in. Pairs of equal
// left sides are ordered by number, and `<` on the pairs is then a total
// order, so any sort gives the same order. With a NaN (which `<` orders
// with nothing) the pairs are sorted as they always were.
inline void orderByLeft(std::span<double const> lefts, std::vector<std::uint32_t>& order) {
    std::size_t const n = lefts.size();
    order.resize(n);
    bool const anyNaN = std::any_of(lefts.begin(), lefts.end(), [](double x) { return std::isnan(x); });
    if (n < 64 || anyNaN) {
        std::vector<std::pair<double, std::uint32_t>> byLeft(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            byLeft[i] = {lefts[i], i};
        }
        std::sort(byLeft.begin(), byLeft.end());
        for (std::size_t i = 0; i < n; ++i) {
            order[i] = byLeft[i].second;
        }
        return;
    }
    constexpr int digitBits = 11;
    constexpr std::size_t buckets = std::size_t{1} << digitBits;
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto const bits = std::bit_cast<std::uint64_t>(lefts[i] + 0.0);
        keys[i] = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    std::vector<std::uint32_t> spare(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::vector<std::uint32_t> count(buckets);
    for (int shift = 0; shift < 64; shift += digitBits) {
        std::fill(count.begin(), count.end(), 0u);
        for (std::uint64_t const key : keys) {
            ++count[(key >> shift) & (buckets - 1)];
        }
        // A digit every key shares leaves the order as it is.
        if (count[(keys[0] >> shift) & (buckets - 1)] == n) {
            continue;
        }
        std::uint32_t start = 0;
        for (std::uint32_t& c : count) {
            std::uint32_t const here = c;
            c = start;
            start += here;
        }
        for (std::uint32_t const i : order) {
            spare[count[(keys[i] >> shift) & (buckets - 1)]++] = i;
        }
        std::swap(order, spare);
    }
}

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
