#pragma once

// Element-wise parallel transform of a random-access range, and the cut of a
// range into pieces of about n / threads elements behind it.
//
//   namespace Concurrency = TarvoCore::Foundation::Concurrency;
//   Concurrency::ParallelTransform(in.begin(), in.end(), out.begin(), [](auto v) { return f(v); });
//
// ParallelTransform writes f(input[k]) to output[k] for every k, calling f
// exactly once per element, from several threads at once; the calling thread
// takes part. The output must be at least as long as the input.
// Failure contract: if f throws, pieces not yet started are skipped, the call
// waits for the running ones and rethrows the first exception; the piece list
// may throw std::bad_alloc.

#include "TarvoCore/image/ParallelRunner.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Concurrency
{
    namespace Detail
    {
        /// Offsets [begin, end) of the pieces of a range of n elements: pieces
        /// of c = max(1, n / threads) elements in order; a trailing piece
        /// shorter than c / 2 is merged into the one before. n <= 0 gives none.
        [[nodiscard]] std::vector<std::pair<std::int64_t, std::int64_t>> makeRangeDomains(std::int64_t n,
                                                                                          std::size_t threads);

        /// (begin, end) pairs that cover [first, last) in order without
        /// overlap, cut for `threads` threads.
        template <std::random_access_iterator Iterator>
        [[nodiscard]] std::vector<std::pair<Iterator, Iterator>> MakeDomainList(Iterator first, Iterator last,
                                                                                std::size_t threads)
        {
            const auto pieces = makeRangeDomains(static_cast<std::int64_t>(last - first), threads);
            std::vector<std::pair<Iterator, Iterator>> list;
            list.reserve(pieces.size());
            for (const auto& [begin, end] : pieces)
                list.emplace_back(first + begin, first + end);
            return list;
        }

        template <std::random_access_iterator Iterator>
        [[nodiscard]] std::vector<std::pair<Iterator, Iterator>> MakeDomainList(Iterator first, Iterator last)
        {
            return MakeDomainList(first, last, hardwareThreadCount());
        }
    } // namespace Detail

    template <std::random_access_iterator Input, std::random_access_iterator Output, typename F>
    void ParallelTransform(Input first, Input last, Output output, F&& f, std::size_t threads)
    {
        const auto pieces = Detail::makeRangeDomains(static_cast<std::int64_t>(last - first), threads);
        if (pieces.empty())
            return;
        auto work = [&](std::size_t index)
        {
            const auto [begin, end] = pieces[index];
            std::transform(first + begin, first + end, output + begin, std::ref(f));
        };
        Detail::runParallel(pieces.size(), threads, work);
    }

    template <std::random_access_iterator Input, std::random_access_iterator Output, typename F>
    void ParallelTransform(Input first, Input last, Output output, F&& f)
    {
        ParallelTransform(first, last, output, std::forward<F>(f), Detail::hardwareThreadCount());
    }
} // namespace TarvoCore::Foundation::Concurrency
