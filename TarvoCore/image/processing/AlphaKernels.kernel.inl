// Premultiplication, clearing and flood of one element type,
// TARVO_KERNEL_TYPE; tarvo_type_kernels compiles this template once per type.

#include "TarvoCore/image/processing/AlphaTransform.hpp"

#include "TarvoCore/image/processing/AlphaRules.hpp"
#include "TarvoCore/image/processing/DistanceTransform.hpp"
#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"
#include "TarvoCore/math/ElementCast.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        namespace Vector = Math::Vector;

        // The precision premultiplication computes in.
        template <typename T>
        using AlphaWorking =
            std::conditional_t<(std::is_integral_v<T> && sizeof(T) <= 2) || std::is_same_v<T, Math::Half> ||
                                   std::is_same_v<T, float>,
                               float,
                               std::conditional_t<sizeof(T) == 4 || std::is_same_v<T, double>, double, long double>>;

        template <typename T, std::size_t N>
        [[nodiscard]] Vector::packed_vec<T, N> premultiplied(const Vector::packed_vec<T, N>& pixel) noexcept
        {
            using W = AlphaWorking<T>;
            Vector::packed_vec<T, N> out = pixel;
            if constexpr (std::is_integral_v<T>)
            {
                Vector::packed_vec<W, N> v = Vector::normalisedCast<W, T, N>(pixel);
                for (std::size_t c = 0; c + 1 < N; ++c)
                    v.elements[c] = v.elements[c] * v.elements[N - 1];
                const Vector::packed_vec<T, N> back = Vector::normalisedCast<T, W, N>(v);
                for (std::size_t c = 0; c + 1 < N; ++c)
                    out.elements[c] = back.elements[c];
            }
            else
            {
                const W alpha = static_cast<W>(pixel.elements[N - 1]);
                for (std::size_t c = 0; c + 1 < N; ++c)
                    out.elements[c] = static_cast<T>(static_cast<W>(pixel.elements[c]) * alpha);
            }
            return out; // alpha keeps its bits
        }

        // UInt8 premultiplication as a table of every (colour, alpha) pair,
        // filled once from the per-pixel rule above.
        const std::array<std::uint8_t, 65536>& premultiplyTable()
        {
            static const std::array<std::uint8_t, 65536> table = []
            {
                std::array<std::uint8_t, 65536> made{};
                for (unsigned a = 0; a < 256; ++a)
                    for (unsigned c = 0; c < 256; ++c)
                        made[a * 256 + c] = premultiplied<std::uint8_t, 2>(
                                                Vector::packed_vec<std::uint8_t, 2>{{std::uint8_t(c), std::uint8_t(a)}})
                                                .elements[0];
                return made;
            }();
            return table;
        }

        template <std::size_t N>
        void premultiplyBytes(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::uint64_t count)
        {
            const std::uint8_t* table = premultiplyTable().data();
            for (std::uint64_t i = 0; i < count; ++i)
            {
                const std::uint8_t* pixel = in + i * N;
                std::uint8_t* target = out + i * N;
                const unsigned row = unsigned{pixel[N - 1]} * 256;
                for (std::size_t c = 0; c + 1 < N; ++c)
                    target[c] = table[row + pixel[c]];
                target[N - 1] = pixel[N - 1];
            }
        }

        // A new storage like the source (all pixels zero).
        template <typename T, std::size_t N>
        Container::StorageVariant blankLike(const Container::Storage<T, N>& source, Container::Storage<T, N>*& target)
        {
            Container::StorageVariant result;
            target = &makeStorage<T, N>(result, source.format, source.encoding, source.size);
            return result;
        }

        template <typename T, std::size_t N>
        [[nodiscard]] std::uint64_t rowsOf(const Container::Storage<T, N>& storage) noexcept
        {
            return storage.countPerRow == 0 ? 0 : storage.countPerVolume / storage.countPerRow;
        }
    } // namespace

    template <typename T, std::size_t N>
    Container::StorageVariant ApplyPremultiplyTransform(const Container::Storage<T, N>& source,
                                                        const KernelOptions& options)
    {
        Container::Storage<T, N>* target = nullptr;
        Container::StorageVariant result = blankLike(source, target);
        const std::uint64_t count = commonCount(source, *target);
        if constexpr (std::is_same_v<T, std::uint8_t>)
        {
            if (options.fastPaths)
            {
                const std::uint8_t* in = source.data.data()->elements;
                std::uint8_t* out = target->data.data()->elements;
                forEachPixelSpan(target->countPerRow, count, options.threads,
                                 [&](std::uint64_t first, std::uint64_t length)
                                 { premultiplyBytes<N>(in + first * N, out + first * N, length); });
                return result;
            }
        }
        forEachPixelSpan(target->countPerRow, count, options.threads,
                         [&](std::uint64_t first, std::uint64_t length)
                         {
                             for (std::uint64_t i = first; i < first + length; ++i)
                                 target->data[i] = premultiplied(source.data[i]);
                         });
        return result;
    }

    template <typename T, std::size_t N>
    Container::StorageVariant ApplyClearTransform(const Container::Storage<T, N>& source, const KernelOptions& options)
    {
        Container::Storage<T, N>* target = nullptr;
        Container::StorageVariant result = blankLike(source, target);
        const std::uint64_t count = commonCount(source, *target);
        forEachPixelSpan(target->countPerRow, count, options.threads,
                         [&](std::uint64_t first, std::uint64_t length)
                         {
                             for (std::uint64_t i = first; i < first + length; ++i)
                                 if (!alphaCountsAsZero(source.data[i].elements[N - 1]))
                                     target->data[i] = source.data[i];
                         });
        return result;
    }

    template <typename T, std::size_t N>
    Container::StorageVariant ApplyFloodTransform(const Container::Storage<T, N>& source, const KernelOptions& options)
    {
        const int w = source.width();
        const int h = source.height();
        if (w <= 0 || h <= 0 || source.data.size() < source.countPerVolume)
            return {};
        Container::Storage<T, N>* target = nullptr;
        Container::StorageVariant result = blankLike(source, target);
        const float sx = 1.0f / static_cast<float>(w);
        const float sy = 1.0f / static_cast<float>(h);
        const float far = static_cast<float>(std::max(w, h));
        const std::uint64_t planeCount = source.countPerPlane;
        for (int z = 0; z < source.depth(); ++z)
        {
            const auto* plane = source.data.data() + static_cast<std::uint64_t>(z) * planeCount;
            auto* out = target->data.data() + static_cast<std::uint64_t>(z) * planeCount;
            auto made = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::RG,
                                                  Channel::Encoding::Normalised, {w, h, 1});
            if (!made)
                return {};
            auto seeds = std::get<Container::Storage<float, 2>>(std::move(made->base()));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const std::uint64_t i = static_cast<std::uint64_t>(y) * source.countPerRow + static_cast<std::uint64_t>(x);
                    seeds.data[i] = alphaCountsAsZero(plane[i].elements[N - 1])
                                        ? Vector::packed_vec<float, 2>{{far, far}}
                                        : Vector::packed_vec<float, 2>{{static_cast<float>(x) * sx, static_cast<float>(y) * sy}};
                }
            const Container::Storage<float, 2> offsets =
                ApplyDistanceTransform(std::move(seeds), SquaredDistance{}, options);
            if (offsets.data.empty())
                return {};
            // Sample positions: the scaled offsets rounded to the nearest
            // pixel (truncation falls one short when a side is not a power of
            // two) and clamped into the image, so a field without seeds never
            // overflows.
            const auto sample = [](int at, float scaled, int extent)
            {
                const double q = static_cast<double>(at) + std::round(static_cast<double>(scaled));
                return !(q > 0.0) ? 0 : q >= extent - 1 ? extent - 1 : static_cast<int>(q);
            };
            Utility::ParallelIterateRegionRows<2>(
                Utility::Position{0, 0}, Utility::Position{w, h},
                [&](int y, int x0, int x1)
                {
                    const std::uint64_t row = static_cast<std::uint64_t>(y) * source.countPerRow;
                    for (int x = x0; x < x1; ++x)
                    {
                        const auto& s = plane[row + static_cast<std::uint64_t>(x)];
                        auto& o = out[row + static_cast<std::uint64_t>(x)];
                        if (!alphaCountsAsZero(s.elements[N - 1]))
                        {
                            o = s;
                            continue;
                        }
                        const auto& offset = offsets.data[row + static_cast<std::uint64_t>(x)].elements;
                        const int qx = sample(x, static_cast<float>(w) * offset[0], w);
                        const int qy = sample(y, static_cast<float>(h) * offset[1], h);
                        o = plane[static_cast<std::uint64_t>(qy) * source.countPerRow + static_cast<std::uint64_t>(qx)];
                        o.elements[N - 1] = s.elements[N - 1];
                    }
                },
                options.threads);
        }
        return result;
    }

    template <typename T>
    std::optional<Container::StorageVariant> alphaKernel(const Container::StorageVariant& image, AlphaMode mode,
                                                         const KernelOptions& options)
    {
        const auto run = [&]<std::size_t N>(const Container::Storage<T, N>& storage)
            -> std::optional<Container::StorageVariant>
        {
            switch (mode)
            {
            case AlphaMode::Flood:
            {
                auto flooded = ApplyFloodTransform(storage, options);
                if (flooded.valueless_by_exception() || !flooded.isValid())
                    return std::nullopt;
                return flooded;
            }
            case AlphaMode::Clear: return ApplyClearTransform(storage, options);
            case AlphaMode::Premultiply:
                for (const auto& pixel : storage.data)
                    if (!alphaIsOpaque(pixel.elements[N - 1]))
                        return ApplyPremultiplyTransform(storage, options);
                return std::nullopt;
            }
            return std::nullopt;
        };
        const Channel::Format format = image.format();
        switch (image.index() % 4)
        {
        case 1:
            if (format == Channel::Format::YA)
                return run(std::get<Container::Storage<T, 2>>(image.base()));
            break;
        case 3:
            if (format == Channel::Format::RGBA)
                return run(std::get<Container::Storage<T, 4>>(image.base()));
            break;
        default: break;
        }
        return std::nullopt;
    }

#define TARVO_ALPHA_INSTANCES(T, N)                                                                                  \
    template Container::StorageVariant ApplyPremultiplyTransform<T, N>(const Container::Storage<T, N>&,              \
                                                                       const KernelOptions&);                        \
    template Container::StorageVariant ApplyClearTransform<T, N>(const Container::Storage<T, N>&, const KernelOptions&); \
    template Container::StorageVariant ApplyFloodTransform<T, N>(const Container::Storage<T, N>&, const KernelOptions&);
    TARVO_ALPHA_INSTANCES(TARVO_KERNEL_TYPE, 2)
    TARVO_ALPHA_INSTANCES(TARVO_KERNEL_TYPE, 4)
#undef TARVO_ALPHA_INSTANCES

    template std::optional<Container::StorageVariant> alphaKernel<TARVO_KERNEL_TYPE>(const Container::StorageVariant&,
                                                                                     AlphaMode, const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
