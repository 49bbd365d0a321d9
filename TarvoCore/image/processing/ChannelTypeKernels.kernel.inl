// The channel type conversions from one source element type,
// TARVO_KERNEL_TYPE, to the other eleven; tarvo_type_kernels compiles this
// template once per type.
//
// Generic path: Concurrency::ParallelTransform over the pixels with
// Vector::normalisedCast or Vector::staticCast. Fast path, for normalised
// Float to UInt8 and UInt16 (the last step of most exports): a branch-free
// loop over contiguous channel values that the compiler vectorises. It
// computes what normalisedCast computes, value for value: NaN and values at
// or below zero give 0, values at or above one the maximum, the rest
// x * max + 0.5 truncated, all in single precision.

#include "TarvoCore/image/processing/ChannelTypeKernels.hpp"

#include "TarvoCore/image/ParallelTransform.hpp"
#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"
#include "TarvoCore/math/ElementCast.hpp"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        namespace Vector = Math::Vector;

        template <typename T>
        void normaliseFloatSpan(const float* __restrict in, T* __restrict out, std::uint64_t count) noexcept
        {
            constexpr float largest = static_cast<float>(std::numeric_limits<T>::max());
            constexpr std::int32_t one = std::bit_cast<std::int32_t>(1.0f);
            constexpr std::int32_t infinity = std::bit_cast<std::int32_t>(std::numeric_limits<float>::infinity());
            for (std::uint64_t i = 0; i < count; ++i)
            {
                // Compared as bit patterns: positive floats order like their
                // bits, NaN lies above infinity, negative values (and -0, -NaN)
                // have the sign bit set.
                std::int32_t bits = std::bit_cast<std::int32_t>(in[i]);
                bits = bits > infinity ? 0 : bits;
                bits = bits > one ? one : bits;
                bits = bits < 0 ? 0 : bits;
                const float v = std::bit_cast<float>(bits) * largest + 0.5f;
                out[i] = static_cast<T>(static_cast<std::int32_t>(v));
            }
        }

        template <typename S, typename T, std::size_t N>
        Container::StorageVariant convert(const Container::Storage<S, N>& source, const KernelOptions& options)
        {
            Container::StorageVariant result;
            auto& target = makeStorage<T, N>(result, source.format, source.encoding, source.size);
            const std::uint64_t count = commonCount(source, target);
            const auto* first = source.data.data();
            const auto* last = first + count;
            auto* out = target.data.data();
            if (source.encoding == Channel::Encoding::Normalised)
            {
                if constexpr (std::is_same_v<S, float> &&
                              (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>))
                {
                    if (options.fastPaths)
                    {
                        const float* in = source.data.data()->elements;
                        T* values = out->elements;
                        forEachPixelSpan(target.countPerRow, count, options.threads,
                                         [&](std::uint64_t at, std::uint64_t length)
                                         { normaliseFloatSpan<T>(in + at * N, values + at * N, length * N); });
                        return result;
                    }
                }
                Foundation::Concurrency::ParallelTransform(
                    first, last, out, [](const Vector::packed_vec<S, N>& pixel)
                    { return Vector::normalisedCast<T, S, N>(pixel); }, options.threads);
            }
            else
            {
                Foundation::Concurrency::ParallelTransform(
                    first, last, out, [](const Vector::packed_vec<S, N>& pixel)
                    { return Vector::staticCast<T, S, N>(pixel); }, options.threads);
            }
            return result;
        }

        template <typename S, std::size_t N>
        Container::StorageVariant convertTo(const Container::Storage<S, N>& source, Channel::Type target,
                                            const KernelOptions& options)
        {
            Container::StorageVariant result;
            Channel::forElementType(target, [&]<typename T>(std::type_identity<T>)
            {
                if constexpr (!std::is_same_v<T, S>)
                    result = convert<S, T, N>(source, options);
            });
            return result;
        }
    } // namespace

    template <typename S>
    Container::StorageVariant convertChannelType(const Container::StorageVariant& image, Channel::Type target,
                                                 const KernelOptions& options)
    {
        switch (image.index() % 4)
        {
        case 0: return convertTo(std::get<Container::Storage<S, 1>>(image.base()), target, options);
        case 1: return convertTo(std::get<Container::Storage<S, 2>>(image.base()), target, options);
        case 2: return convertTo(std::get<Container::Storage<S, 3>>(image.base()), target, options);
        default: return convertTo(std::get<Container::Storage<S, 4>>(image.base()), target, options);
        }
    }

    template Container::StorageVariant convertChannelType<TARVO_KERNEL_TYPE>(const Container::StorageVariant&,
                                                                             Channel::Type, const KernelOptions&);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
