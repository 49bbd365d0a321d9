/*
 * Cuts a pixel rectangle into the domains that the parallel loops hand out. makeDomainList2
 * derives a target area from the region and the thread count, then Splitter halves rectangles
 * recursively and appends the finished ones to the caller's list.
 */
#include "TarvoCore/image/IterateRegion.hpp"

#include <algorithm>
#include <cstdint>

namespace TarvoCore::Foundation::Image::Utility::Detail
{
    namespace
    {
        struct Splitter
        {
            std::int64_t target;
            std::size_t threads;
            // Borrowed from makeDomainList2; split can append although it is const, because only
            // the reference is const.
            std::vector<Domain<2>>& list;

            // Areas are taken in 64-bit arithmetic, so regions of 2^31 pixels
            // or more split like any other.
            void split(const Position& a, const Position& b) const
            {
                if (list.size() >= threads)
                {
                    list.push_back({a, b});
                    return;
                }
                // Widened before subtracting, so corners far apart on either side of zero do not
                // overflow int.
                const std::int64_t w = std::int64_t{b[0]} - a[0];
                const std::int64_t h = std::int64_t{b[1]} - a[1];
                const std::int64_t longSide = w > h ? w : h;
                const std::int64_t half = longSide / 2;
                const bool acrossY = w < h;
                const std::int64_t firstArea = acrossY ? w * half : half * h;
                // With 400 x 300 pixels and 4 threads the target is 30000: the first half, 200 x
                // 300, exceeds it, so x is cut at 200. Each part's own half, 200 x 150, only
                // equals it, which leaves two domains.
                if (firstArea > target)
                {
                    if (acrossY)
                    {
                        const int middle = static_cast<int>(a[1] + half);
                        // The halves share the row `middle`, which belongs to the second one alone
                        // since max is exclusive.
                        split(a, Position{b[0], middle});
                        split(Position{a[0], middle}, b);
                    }
                    else
                    {
                        const int middle = static_cast<int>(a[0] + half);
                        split(a, Position{middle, b[1]});
                        split(Position{middle, a[1]}, b);
                    }
                    return;
                }
                list.push_back({a, b});
            }
        };
    } // namespace

    std::vector<Domain<2>> makeDomainList2(const Position& min, const Position& max, std::size_t threads)
    {
        // Zero would divide by zero below.
        if (threads == 0)
            threads = 1;
        const std::int64_t w = std::int64_t{max[0]} - min[0];
        const std::int64_t h = std::int64_t{max[1]} - min[1];
        const std::int64_t perThread = (w * h) / static_cast<std::int64_t>(threads);
        std::vector<Domain<2>> list;
        list.reserve(threads + 1);
        const Splitter splitter{std::max(minimumDomainArea, perThread), threads, list};
        splitter.split(min, max);
        return list;
    }
} // namespace TarvoCore::Foundation::Image::Utility::Detail
