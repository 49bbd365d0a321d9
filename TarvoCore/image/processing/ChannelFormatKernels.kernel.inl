// The format and luminance kernels of one element type, TARVO_KERNEL_TYPE;
// tarvo_type_kernels compiles this template once per type.
//
// Generic path: one pixel at a time through the selector rules. Fast path, for
// the maps and types exports spend their time in: a loop over contiguous
// channel values with the map fixed at compile time, which the compiler
// vectorises; it computes exactly what the generic path computes (both copy
// values bit for bit). Luminance always takes the generic path: its
// normalisation goes through Vector::normalisedCast.

#include "TarvoCore/image/processing/ChannelFormatKernels.hpp"

#include "TarvoCore/math/ElementCast.hpp"
#include "TarvoCore/image/processing/ChannelMaps.hpp"
#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        namespace Vector = Math::Vector;

        // The value of one selector for a source pixel of N channels.
        template <typename T, std::size_t N, std::size_t Selector>
        [[nodiscard]] inline T selectorValue(const T* pixel) noexcept
        {
            if constexpr (Selector == Channel::ConstantOne)
                return Channel::constantOne<T>();
            else if constexpr (Selector < N)
                return pixel[Selector];
            else
                return T{};
        }

        // The working type of the luminance sum.
        template <typename T>
        using LuminanceWorking =
            std::conditional_t<(sizeof(T) <= 2 && std::is_integral_v<T>) || std::is_same_v<T, Math::Half> ||
                                   std::is_same_v<T, float>,
                               float,
                               std::conditional_t<sizeof(T) == 4 || std::is_same_v<T, double>, double, long double>>;

        // The weights, rounded once to the working type (from double for long
        // double: the double values, widened).
        template <typename W>
        struct LuminanceWeights
        {
            static constexpr W red = std::is_same_v<W, float> ? W(0.2989f) : W(0.2989);
            static constexpr W green = std::is_same_v<W, float> ? W(0.5867f) : W(0.5867);
            static constexpr W blue = std::is_same_v<W, float> ? W(0.1144f) : W(0.1144);
        };

        template <typename T, std::size_t N, std::size_t Selector>
        [[nodiscard]] inline T luminanceInput(const T* pixel) noexcept
        {
            if constexpr (Selector < N)
                return pixel[Selector];
            else
                return T{}; // ConstantZero and channels the pixel does not have
        }

        template <typename T, std::size_t N, std::size_t I>
        [[nodiscard]] inline Vector::packed_vec<T, channelMaps[I].outputs()> mapPixel(
            const Vector::packed_vec<T, N>& source) noexcept
        {
            constexpr ChannelMap map = channelMaps[I];
            constexpr std::size_t K = map.outputs();
            Vector::packed_vec<T, K> out;
            const T* pixel = source.elements;
            if constexpr (map.kind == MapKind::Format)
            {
                [&]<std::size_t... J>(std::index_sequence<J...>)
                { ((out.elements[J] = selectorValue<T, N, map.selectors[J]>(pixel)), ...); }(
                    std::make_index_sequence<K>());
            }
            else
            {
                using W = LuminanceWorking<T>;
                const Vector::packed_vec<T, 3> rgb{{luminanceInput<T, N, map.selectors[0]>(pixel),
                                                    luminanceInput<T, N, map.selectors[1]>(pixel),
                                                    luminanceInput<T, N, map.selectors[2]>(pixel)}};
                const Vector::packed_vec<W, 3> v = Vector::normalisedCast<W, T, 3>(rgb);
                const W y = (v.elements[0] * LuminanceWeights<W>::red + v.elements[1] * LuminanceWeights<W>::green) +
                            v.elements[2] * LuminanceWeights<W>::blue;
                out.elements[0] = Vector::normalisedCast<T, W, 1>(Vector::packed_vec<W, 1>{{y}}).elements[0];
                if constexpr (K == 2)
                    out.elements[1] = selectorValue<T, N, map.selectors[3]>(pixel);
            }
            return out;
        }

        template <typename T>
        inline constexpr bool fastType = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t> ||
                                         std::is_same_v<T, Math::Half> || std::is_same_v<T, float>;

        // The maps with a fast path, for the source channel counts they serve:
        // RGB to RGBA, RGBA to RGB, the colour reversals and grey expansion.
        template <std::size_t N, std::size_t I>
        [[nodiscard]] consteval bool fastMap()
        {
            constexpr ChannelMap map = channelMaps[I];
            if (map.kind != MapKind::Format)
                return false;
            constexpr std::size_t O = Channel::ConstantOne;
            const auto is = [&](std::size_t n, std::array<std::size_t, 4> selectors, std::size_t count)
            { return N == n && map.count == count && map.selectors == selectors; };
            return is(3, {0, 1, 2, O}, 4) || is(4, {0, 1, 2, 0}, 3) || is(3, {2, 1, 0, 0}, 3) ||
                   is(4, {2, 1, 0, 3}, 4) || is(1, {0, 0, 0, 0}, 3) || is(1, {0, 0, 0, O}, 4) ||
                   is(2, {0, 0, 0, 1}, 4);
        }

        // UInt8 RGB to opaque RGBA four pixels at a time, as 32-bit words:
        // three words in, four out (little-endian byte order).
        [[nodiscard, maybe_unused]] std::uint64_t opaqueBytesInWords(const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
                                                       std::uint64_t count) noexcept
        {
            const std::uint64_t groups = count / 4;
            for (std::uint64_t g = 0; g < groups; ++g)
            {
                std::uint32_t w[3];
                std::memcpy(w, in + 12 * g, sizeof w);
                const std::uint32_t o[4] = {w[0] | 0xFF000000u, (w[0] >> 24) | (w[1] << 8) | 0xFF000000u,
                                            (w[1] >> 16) | (w[2] << 16) | 0xFF000000u, (w[2] >> 8) | 0xFF000000u};
                std::memcpy(out + 16 * g, o, sizeof o);
            }
            return groups * 4;
        }

        template <typename T, std::size_t N, std::size_t I>
        void mapSpan(const T* __restrict in, T* __restrict out, std::uint64_t count) noexcept
        {
            constexpr ChannelMap map = channelMaps[I];
            constexpr std::size_t K = map.count;
            std::uint64_t first = 0;
            if constexpr (std::is_same_v<T, std::uint8_t> && N == 3 && K == 4 && map.selectors[0] == 0 &&
                          map.selectors[1] == 1 && map.selectors[2] == 2 && map.selectors[3] == Channel::ConstantOne &&
                          std::endian::native == std::endian::little)
                first = opaqueBytesInWords(in, out, count);
            for (std::uint64_t i = first; i < count; ++i)
            {
                const T* pixel = in + i * N;
                T* target = out + i * K;
                [&]<std::size_t... J>(std::index_sequence<J...>)
                { ((target[J] = selectorValue<T, N, map.selectors[J]>(pixel)), ...); }(
                    std::make_index_sequence<K>());
            }
        }

        template <typename T, std::size_t N, std::size_t I>
        Container::StorageVariant run(const Container::Storage<T, N>& source, Channel::Format format,
                                      const KernelOptions& options)
        {
            constexpr std::size_t K = channelMaps[I].outputs();
            Container::StorageVariant result;
            auto& target = makeStorage<T, K>(result, format, source.encoding, source.size);
            const std::uint64_t count = commonCount(source, target);
            if constexpr (fastType<T> && fastMap<N, I>())
            {
                if (options.fastPaths)
                {
                    const T* in = source.data.data()->elements;
                    T* out = target.data.data()->elements;
                    forEachPixelSpan(target.countPerRow, count, options.threads,
                                     [&](std::uint64_t first, std::uint64_t length)
                                     { mapSpan<T, N, I>(in + first * N, out + first * K, length); });
                    return result;
                }
            }
            forEachPixelSpan(target.countPerRow, count, options.threads,
                             [&](std::uint64_t first, std::uint64_t length)
                             {
                                 for (std::uint64_t i = first; i < first + length; ++i)
                                     target.data[i] = mapPixel<T, N, I>(source.data[i]);
                             });
            return result;
        }

        template <typename T, std::size_t N>
        Container::StorageVariant runMap(const Container::Storage<T, N>& source, Channel::Format format,
                                         std::size_t map, const KernelOptions& options)
        {
            Container::StorageVariant result;
            [&]<std::size_t... I>(std::index_sequence<I...>)
            { (void)((map == I ? (result = run<T, N, I>(source, format, options), true) : false) || ...); }(
                std::make_index_sequence<channelMaps.size()>());
            return result;
        }
    } // namespace

    template <typename T>
    Container::StorageVariant applyChannelMap(const Container::StorageVariant& image, Channel::Format format,
                                              std::size_t map, const KernelOptions& options)
    {
        switch (image.index() % 4)
        {
        case 0: return runMap(std::get<Container::Storage<T, 1>>(image.base()), format, map, options);
        case 1: return runMap(std::get<Container::Storage<T, 2>>(image.base()), format, map, options);
        case 2: return runMap(std::get<Container::Storage<T, 3>>(image.base()), format, map, options);
        default: return runMap(std::get<Container::Storage<T, 4>>(image.base()), format, map, options);
        }
    }

    template Container::StorageVariant applyChannelMap<TARVO_KERNEL_TYPE>(const Container::StorageVariant&,
                                                                          Channel::Format, std::size_t,
                                                                          const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
