#pragma once

// The per-pixel loops of the image operations over a half-open rectangle of
// pixel positions [min, max) (x from min.x to max.x - 1, y likewise).
//
//   namespace Utility = TarvoCore::Foundation::Image::Utility;
//   Utility::IterateRegion(min, max, [&](const Utility::Position& p) { ... });
//   Utility::ParallelIterateRegion<2>(min, max, [&](const Utility::Position& p) { ... });
//   // Row spans, for loops that should vectorise: f(y, xBegin, xEnd)
//   Utility::ParallelIterateRegionRows<2>(min, max, [&](int y, int x0, int x1) { ... });
//
// IterateRegion visits rows in ascending y, each in ascending x, on the calling
// thread. ParallelIterateRegion cuts the region into work domains
// (Utility::Detail::MakeDomainList) and visits them in parallel, each domain in
// the order of IterateRegion; the calling thread takes part and the call
// returns after every domain is done. A region small enough for one domain
// runs on the calling thread alone, without any task.
//
// f runs on several threads at once and must only write pixels of the position
// it was given; results are then the same for any thread count.
// Failure contract: if f throws, domains not yet started are skipped, the call
// waits for the running ones and rethrows the first exception; making the
// domain list may throw std::bad_alloc.
//
// The thread count defaults to the hardware thread count (1 when the system
// reports 0); the overloads with a count exist for tests and benchmarks.

#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Image::Utility
{
    /// A pixel position, x first; (0, 0) is the storage's first pixel.
    using Position = Math::Vector::vec<int, 2>;

    /// A sub-rectangle [min, max) of a region.
    template <std::size_t Dimension>
    struct Domain
    {
        Math::Vector::vec<int, Dimension> min{};
        Math::Vector::vec<int, Dimension> max{};

        [[nodiscard]] friend bool operator==(const Domain& a, const Domain& b) noexcept
        {
            return a.min == b.min && a.max == b.max;
        }
    };

    namespace Detail
    {
        /// The smallest area worth a domain of its own.
        inline constexpr std::int64_t minimumDomainArea = 16384;

        [[nodiscard]] std::vector<Domain<2>> makeDomainList2(const Position& min, const Position& max,
                                                             std::size_t threads);

        /// The work domains of the region [min, max), in depth-first order,
        /// covering it exactly once; never empty (an empty region gives one
        /// empty domain). A rectangle is halved along its longer side (the odd
        /// row or column going to the second half) while the first half's area
        /// exceeds max(16384, area / threads) and fewer than `threads` domains
        /// have been made.
        template <std::size_t Dimension>
            requires(Dimension == 2)
        [[nodiscard]] std::vector<Domain<Dimension>> MakeDomainList(const Position& min, const Position& max,
                                                                    std::size_t threads)
        {
            return makeDomainList2(min, max, threads);
        }

        template <std::size_t Dimension>
            requires(Dimension == 2)
        [[nodiscard]] std::vector<Domain<Dimension>> MakeDomainList(const Position& min, const Position& max)
        {
            return makeDomainList2(min, max, Foundation::Concurrency::Detail::hardwareThreadCount());
        }
    } // namespace Detail

    /// Calls f(position) for every position of [min, max): y outer, x inner.
    template <typename F>
    void IterateRegion(const Position& min, const Position& max, F&& f)
    {
        for (int y = min[1]; y < max[1]; ++y)
            for (int x = min[0]; x < max[0]; ++x)
                f(Position{x, y});
    }

    /// Calls f(y, xBegin, xEnd) once for every row of [min, max), ascending y.
    template <typename F>
    void IterateRegionRows(const Position& min, const Position& max, F&& f)
    {
        if (max[0] <= min[0])
            return;
        for (int y = min[1]; y < max[1]; ++y)
            f(y, min[0], max[0]);
    }

    namespace Detail
    {
        template <typename Visit>
        void runDomains(const Position& min, const Position& max, std::size_t threads, const Visit& visit)
        {
            const std::vector<Domain<2>> domains = makeDomainList2(min, max, threads);
            if (domains.size() == 1)
            {
                visit(domains.front());
                return;
            }
            auto work = [&](std::size_t index) { visit(domains[index]); };
            Foundation::Concurrency::Detail::runParallel(domains.size(), threads, work);
        }
    } // namespace Detail

    /// The visits of IterateRegion, in parallel by work domain.
    template <std::size_t Dimension, typename F>
        requires(Dimension == 2)
    void ParallelIterateRegion(const Position& min, const Position& max, F&& f, std::size_t threads)
    {
        Detail::runDomains(min, max, threads,
                           [&f](const Domain<2>& domain) { IterateRegion(domain.min, domain.max, f); });
    }

    template <std::size_t Dimension, typename F>
        requires(Dimension == 2)
    void ParallelIterateRegion(const Position& min, const Position& max, F&& f)
    {
        ParallelIterateRegion<Dimension>(min, max, std::forward<F>(f),
                                         Foundation::Concurrency::Detail::hardwareThreadCount());
    }

    /// The rows of IterateRegionRows, in parallel by work domain: f(y, xBegin,
    /// xEnd) covers each domain's part of a row.
    template <std::size_t Dimension, typename F>
        requires(Dimension == 2)
    void ParallelIterateRegionRows(const Position& min, const Position& max, F&& f, std::size_t threads)
    {
        Detail::runDomains(min, max, threads,
                           [&f](const Domain<2>& domain) { IterateRegionRows(domain.min, domain.max, f); });
    }

    template <std::size_t Dimension, typename F>
        requires(Dimension == 2)
    void ParallelIterateRegionRows(const Position& min, const Position& max, F&& f)
    {
        ParallelIterateRegionRows<Dimension>(min, max, std::forward<F>(f),
                                             Foundation::Concurrency::Detail::hardwareThreadCount());
    }
} // namespace TarvoCore::Foundation::Image::Utility
