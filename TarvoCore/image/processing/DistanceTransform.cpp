/*
 * Spreads nearest-seed positions over a two-channel float field by jump flooding. In each pass a
 * pixel compares the position it holds with those held by eight neighbours at the pass's step and
 * keeps the one the metric rates closest to itself. ApplyDistanceTransform runs the list from
 * MakeDistanceTransformPasses in order, with two buffers that swap roles after every pass. All
 * passes but the last store positions, which the next pass needs; the last stores offsets from
 * pixel to seed, so its output cannot be fed back as a field.
 */
#include "TarvoCore/image/processing/DistanceTransform.hpp"

#include "TarvoCore/image/processing/RowSpans.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        NormalisedPosition keep(const NormalisedPosition& seed, const NormalisedPosition&)
        {
            return seed;
        }

        // Used by the closing pass: a seed at (0.75, 0.5) seen from a pixel at (0.25, 0.5) gives
        // (0.5, 0).
        NormalisedPosition offsetOf(const NormalisedPosition& seed, const NormalisedPosition& pixel)
        {
            return NormalisedPosition{seed[0] - pixel[0], seed[1] - pixel[1]};
        }

        // The order decides ties, because a later candidate must be strictly closer to win. Entry
        // 4 must keep a non-zero x and a zero y or not, but its x has to be one full step, since
        // runPass reads the step width from it.
        constexpr std::array<Math::Vector::vec<int, 2>, 8> directions{
            {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

        // Takes a 64-bit value so that a coordinate plus a large step cannot overflow before it is
        // clamped. The extent must be at least 1, or the bounds would cross.
        [[nodiscard]] inline int clampInto(long long value, int extent) noexcept
        {
            return static_cast<int>(std::clamp<long long>(value, 0, extent - 1));
        }

        template <typename F>
        void runPass(const DistanceTransformPass& pass, const Container::Storage<float, 2>& from,
                     Container::Storage<float, 2>& to, const F& metric, const KernelOptions& options)
        {
            const int w = from.width();
            const int h = from.height();
            // Positions are fractions of each axis, so column 3 of a width of 4 lies at 0.75.
            // Distances on a non-square image are therefore measured in these stretched units.
            const float sx = 1.0f / static_cast<float>(w);
            const float sy = 1.0f / static_cast<float>(h);
            const auto* in = from.data.data();
            auto* out = to.data.data();
            Utility::ParallelIterateRegionRows<2>(
                Utility::Position{0, 0}, Utility::Position{w, h},
                [&](int y, int x0, int x1)
                {
                    // The rows of the neighbours, clamped to the edge as the
                    // pixel readers clamp; their columns per pixel below.
                    const Container::Storage<float, 2>::Element* rows[8];
                    int dxs[8];
                    for (std::size_t k = 0; k < 8; ++k)
                    {
                        // Row pointers depend only on y, so they are clamped once per span and not
                        // again for every pixel.
                        rows[k] = in + static_cast<std::uint64_t>(
                                           clampInto(static_cast<long long>(y) + pass.offsets[k][1], h)) *
                                           from.countPerRow;
                        dxs[k] = pass.offsets[k][0];
                    }
                    const float uy = static_cast<float>(y) * sy;
                    const std::uint64_t row = static_cast<std::uint64_t>(y) * from.countPerRow;
                    const auto visit = [&]<bool Clamp>(int x)
                    {
                        const NormalisedPosition u{static_cast<float>(x) * sx, uy};
                        const auto& centre = in[row + static_cast<std::uint64_t>(x)].elements;
                        NormalisedPosition best{centre[0], centre[1]};
                        float d = metric(best, u);
                        for (std::size_t k = 0; k < 8; ++k)
                        {
                            const int cx = Clamp ? clampInto(static_cast<long long>(x) + dxs[k], w) : x + dxs[k];
                            const auto& candidate = rows[k][cx].elements;
                            const NormalisedPosition c{candidate[0], candidate[1]};
                            // The strict comparison below keeps the pixel's own position, or the
                            // earlier neighbour, when distances are equal, which makes the outcome
                            // independent of how rows are shared among threads.
                            const float e = metric(c, u);
                            if (d > e)
                            {
                                best = c;
                                d = e;
                            }
                        }
                        const NormalisedPosition r = pass.result(best, u);
                        out[row + static_cast<std::uint64_t>(x)] = {{r[0], r[1]}};
                    };
                    // Columns whose neighbours all lie inside need no clamp.
                    const int step = std::abs(pass.offsets[4][0]);
                    // Splits the span into a clamped left part, an unclamped middle and a clamped
                    // right part. With width 10, step 4 and a full row, columns 4 and 5 form the
                    // middle, as 5 + 4 still reaches column 9. With step 8 both bounds become 8
                    // and the middle is empty; using inner0 as the lower limit of inner1 stops the
                    // parts from overlapping.
                    const int inner0 = std::clamp(step, x0, x1);
                    const int inner1 = std::clamp(w - step, inner0, x1);
                    for (int x = x0; x < inner0; ++x)
                        visit.template operator()<true>(x);
                    for (int x = inner0; x < inner1; ++x)
                        visit.template operator()<false>(x);
                    for (int x = inner1; x < x1; ++x)
                        visit.template operator()<true>(x);
                },
                options.threads);
        }
    } // namespace

    DistanceTransformPass::DistanceTransformPass(int step, bool offset) noexcept
        : result(offset ? &offsetOf : &keep)
    {
        for (std::size_t k = 0; k < 8; ++k)
            offsets[k] = {directions[k][0] * step, directions[k][1] * step};
    }

    // Lists a pass of step 1, then halving steps down to 2, then the closing pass of step 1 that
    // writes offsets. For 10 by 4 the power of two reaches 16, so the steps are 1, 8, 4, 2, 1.
    // When neither side exceeds 2, just the two passes of step 1 remain.
    std::vector<DistanceTransformPass> MakeDistanceTransformPasses(int width, int height)
    {
        std::vector<DistanceTransformPass> passes;
        passes.emplace_back(1, false);
        const int m = std::max(width, height);
        if (m >= 3)
        {
            // Kept in 64 bits because the doubling can pass the largest int when a side is longer
            // than 2^30.
            long long p = 1;
            while (p < m)
                p *= 2;
            for (long long step = p / 2; step >= 2; step /= 2)
                passes.emplace_back(static_cast<int>(step), false);
        }
        passes.emplace_back(1, true);
        return passes;
    }

    template <typename F>
    Container::Storage<float, 2> ApplyDistanceTransform(Container::Storage<float, 2>&& field, const F& metric)
    {
        return ApplyDistanceTransform(std::move(field), metric, KernelOptions::standard());
    }

    template <typename F>
    Container::Storage<float, 2> ApplyDistanceTransform(Container::Storage<float, 2>&& field, const F& metric,
                                                        const KernelOptions& options)
    {
        Container::Storage<float, 2> a = std::move(field);
        // Empty or undersized fields end here with an empty storage, before runPass divides by the
        // width and height. The product is formed in 64 bits so that it cannot overflow int.
        if (a.data.empty() || a.width() <= 0 || a.height() <= 0 ||
            a.data.size() < static_cast<std::uint64_t>(a.width()) * static_cast<std::uint64_t>(a.height()))
            return {};
        auto made = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::RG, a.encoding,
                                              {a.width(), a.height(), 1});
        if (!made)
            return {};
        auto b = std::get<Container::Storage<float, 2>>(std::move(made->base()));
        // The second buffer was requested as RG, so it takes over the field's own label. Either
        // buffer may end up as the result, depending on whether the number of passes is odd or
        // even.
        b.format = a.format;
        const auto passes = MakeDistanceTransformPasses(a.width(), a.height());
        Container::Storage<float, 2>* from = &a;
        Container::Storage<float, 2>* to = &b;
        for (const DistanceTransformPass& pass : passes)
        {
            // Reading one buffer and writing the other means no pixel sees a value from the
            // current pass, so rows can run in parallel in any order.
            runPass(pass, *from, *to, metric, options);
            std::swap(from, to);
        }
        // After the final swap, from points at the buffer written last.
        return std::move(*from);
    }

    // The template bodies live in this source file, so a further metric type needs its own pair of
    // instantiations here to link.
    template Container::Storage<float, 2> ApplyDistanceTransform<DistanceMetric>(Container::Storage<float, 2>&&,
                                                                                 const DistanceMetric&);
    template Container::Storage<float, 2> ApplyDistanceTransform<DistanceMetric>(Container::Storage<float, 2>&&,
                                                                                 const DistanceMetric&,
                                                                                 const KernelOptions&);
    template Container::Storage<float, 2> ApplyDistanceTransform<SquaredDistance>(Container::Storage<float, 2>&&,
                                                                                  const SquaredDistance&);
    template Container::Storage<float, 2> ApplyDistanceTransform<SquaredDistance>(Container::Storage<float, 2>&&,
                                                                                  const SquaredDistance&,
                                                                                  const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
