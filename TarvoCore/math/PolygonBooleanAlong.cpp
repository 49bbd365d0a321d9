// The crossings along a line in the order of their parameters, as
// std::sort puts them: by buckets of the parameter where every parameter
// differs (the order is then the only one there is), by std::sort itself
// where two are equal or one is not a number.
#include "TarvoCore/math/PolygonTracer.hpp"

#include <bit>

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

namespace {

void sortAsBefore(std::span<Along> list) {
    std::sort(list.begin(), list.end(), [](Along const& x, Along const& y) { return x.t < y.t; });
}

} // namespace

void sortAlong(std::span<Along> list, AlongScratch& scratch) {
    std::size_t const m = list.size();
    // Up to 16, std::sort sorts by insertion, which keeps equal parameters
    // in the order they came, as the buckets would: it is as fast.
    constexpr std::size_t largest = std::size_t{1} << 14;
    if (m <= 16 || m > largest) {
        sortAsBefore(list);
        return;
    }
    std::size_t const buckets = std::bit_ceil(m);
    double const scale = static_cast<double>(buckets);
    // A parameter's bucket: monotone in it, those beyond [0, 1) in the end
    // buckets.
    auto const bucketOf = [scale, buckets](double t) -> std::size_t {
        double const q = t * scale;
        if (!(q > 0.0)) {
            return 0;
        }
        return q < scale ? static_cast<std::size_t>(q) : buckets - 1;
    };
    std::vector<Along>& spare = scratch.spare;
    std::vector<std::uint32_t>& start = scratch.start;
    spare.assign(list.begin(), list.end());
    start.assign(buckets + 1, 0);
    for (Along const& a : spare) {
        if (std::isnan(a.t)) {
            sortAsBefore(list);
            return;
        }
        ++start[bucketOf(a.t) + 1];
    }
    for (std::size_t b = 1; b <= buckets; ++b) {
        start[b] += start[b - 1];
    }
    for (Along const& a : spare) {
        list[start[bucketOf(a.t)]++] = a;
    }
    // Each bucket by insertion (the buckets hold one or two on average).
    for (std::size_t i = 1; i < m; ++i) {
        Along const a = list[i];
        std::size_t k = i;
        for (; k > 0 && a.t < list[k - 1].t; --k) {
            list[k] = list[k - 1];
        }
        list[k] = a;
    }
    for (std::size_t i = 1; i < m; ++i) {
        if (!(list[i - 1].t < list[i].t)) {
            // Two equal: std::sort decides their order.
            std::copy(spare.begin(), spare.end(), list.begin());
            sortAsBefore(list);
            return;
        }
    }
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
