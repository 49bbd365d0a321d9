/*
 * Splits packed one-channel pixels into one channel per bit field. The public function picks the
 * source integer type from the variant's index, unpackSource visits the layout for the output type
 * and field widths, and unpackWith makes the result storage. unpack then runs the pixel loop with
 * every width known at compile time, and replicate widens each field. Images of other kinds are
 * moved back to the caller untouched.
 */
#include "TarvoCore/image/processing/UnpackTransform.hpp"

#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        // A field of `Bits` bits widened to `Target` bits by repeating its
        // bits from the most significant one on.
        template <std::size_t Bits, std::size_t Target>
        [[nodiscard]] constexpr std::uint64_t replicate(std::uint64_t field) noexcept
        {
            // field must have no bits above the lowest Bits, because the OR below would mix them
            // into the copy before it; the mask in unpack sees to that. Bits must not be 0, or the
            // loop would never end.
            std::uint64_t value = 0;
            std::size_t filled = 0;
            // Whole copies are appended until Target bits are covered, then the surplus low bits
            // are shifted out. For 5 bits to 8, 10110 grows to 1011010110 and loses two bits,
            // giving 10110101. A field of all ones gives all ones, and 0 stays 0.
            while (filled < Target)
            {
                value = (value << Bits) | field;
                filled += Bits;
            }
            return value >> (filled - Target);
        }

        template <typename U, typename T, std::size_t... Bits>
        void unpack(const Container::Storage<U, 1>& source, Container::Storage<T, sizeof...(Bits)>& target,
                    const KernelOptions& options)
        {
            constexpr std::size_t K = sizeof...(Bits);
            constexpr std::size_t width = (Bits + ...);
            constexpr std::size_t sourceBits = sizeof(U) * 8;
            constexpr std::size_t targetBits = sizeof(T) * 8;
            constexpr std::array<std::size_t, K> bits{Bits...};
            // Shift of field i: the bits of the fields after it.
            constexpr auto shifts = [&]
            {
                std::array<std::size_t, K> result{};
                // For the widths 5, 6, 5, below starts at 16 and the shifts come out as 11, 5 and
                // 0.
                std::size_t below = width;
                for (std::size_t i = 0; i < K; ++i)
                {
                    below -= bits[i];
                    result[i] = below;
                }
                return result;
            }();
            const std::uint64_t count = commonCount(source, target);
            forEachPixelSpan(target.countPerRow, count, options.threads,
                             [&](std::uint64_t first, std::uint64_t length)
                             {
                                 for (std::uint64_t i = first; i < first + length; ++i)
                                 {
                                     // Drops the low bits that a wider source has beyond the
                                     // layout: a 32-bit pixel under a 16-bit layout moves down by
                                     // 16. The subtraction is unsigned, so width must not exceed
                                     // sourceBits.
                                     const std::uint64_t packed =
                                         static_cast<std::uint64_t>(source.data[i].elements[0]) >>
                                         (sourceBits - width);
                                     auto& out = target.data[i].elements;
                                     // The fold writes one assignment per channel, because
                                     // replicate takes the field width as a template argument,
                                     // which a run-time loop index could not supply. With 8-bit
                                     // output, a 1-bit field becomes 0 or 255.
                                     [&]<std::size_t... J>(std::index_sequence<J...>)
                                     {
                                         ((out[J] = static_cast<T>(replicate<bits[J], targetBits>(
                                               (packed >> shifts[J]) & ((std::uint64_t{1} << bits[J]) - 1)))),
                                          ...);
                                     }(std::make_index_sequence<K>());
                                 }
                             });
        }

        template <typename U, typename T, std::size_t... Bits>
        Container::StorageVariant unpackWith(const Container::Storage<U, 1>& source,
                                             BitfieldDescriptor<T, Bits...>, const KernelOptions& options)
        {
            constexpr std::size_t K = sizeof...(Bits);
            Container::StorageVariant result;
            auto& target = makeStorage<T, K>(result, source.format, Channel::Encoding::Normalised, source.size);
            // For a 16-bit source under a 32-bit layout the call is not even instantiated, which
            // keeps the shift in unpack from wrapping round. The target then keeps the zeros it
            // was made with.
            if constexpr (sizeof(U) * 8 >= (Bits + ...))
                unpack<U, T, Bits...>(source, target, options);
            return result;
        }

        // The image must hold Storage<U, 1>, or std::get throws; the switch in UnpackTransform has
        // matched the index before calling.
        template <typename U>
        Container::StorageVariant unpackSource(const Container::StorageVariant& image, const BitfieldLayout& layout,
                                               const KernelOptions& options)
        {
            const auto& source = std::get<Container::Storage<U, 1>>(image.base());
            return std::visit([&](const auto& descriptor) { return unpackWith(source, descriptor, options); },
                              layout);
        }
    } // namespace

    Container::StorageVariant UnpackTransform(Container::StorageVariant&& image, const BitfieldLayout& layout)
    {
        return UnpackTransform(std::move(image), layout, KernelOptions::standard());
    }

    Container::StorageVariant UnpackTransform(Container::StorageVariant&& image, const BitfieldLayout& layout,
                                              const KernelOptions& options)
    {
        // The layout is tested as well because std::visit throws on a variant without a value.
        if (image.valueless_by_exception() || layout.valueless_by_exception())
            return std::move(image);
        switch (image.index())
        {
        case Channel::alternativeIndex<std::uint16_t, 1>: return unpackSource<std::uint16_t>(image, layout, options);
        case Channel::alternativeIndex<std::uint32_t, 1>: return unpackSource<std::uint32_t>(image, layout, options);
        case Channel::alternativeIndex<std::uint64_t, 1>: return unpackSource<std::uint64_t>(image, layout, options);
        default: return std::move(image);
        }
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
