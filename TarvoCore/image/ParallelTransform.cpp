/*
 * Cuts a range of n elements into the consecutive pieces that ParallelTransform hands out as work
 * items.
 */
#include "TarvoCore/image/ParallelTransform.hpp"

namespace TarvoCore::Foundation::Concurrency::Detail
{
    std::vector<std::pair<std::int64_t, std::int64_t>> makeRangeDomains(std::int64_t n, std::size_t threads)
    {
        std::vector<std::pair<std::int64_t, std::int64_t>> list;
        if (n <= 0)
            return list;
        const auto h = static_cast<std::int64_t>(threads == 0 ? 1 : threads);
        const std::int64_t c = std::max<std::int64_t>(1, n / h);
        const std::int64_t half = c / 2;
        list.reserve(static_cast<std::size_t>(n / c + 1));
        for (std::int64_t begin = 0; begin < n; begin += c)
        {
            const std::int64_t end = std::min(n, begin + c);
            // With n = 21 and 4 threads, c is 5 and half is 2: the tail [20, 21) is shorter than
            // 2, so the last piece becomes [15, 21).
            if (end - begin < half && !list.empty())
                list.back().second = end;
            else
                list.emplace_back(begin, end);
            if (end == n)
                break;
        }
        return list;
    }
} // namespace TarvoCore::Foundation::Concurrency::Detail
