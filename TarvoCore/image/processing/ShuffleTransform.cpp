/*
 * Rebuilds an image with one to four channels picked by the selector list. The public function
 * settles the early outcomes, withStorage then supplies the element type and the source channel
 * count, and a switch on the list length supplies the output count. That way shuffle runs with all
 * three fixed at compile time. It turns the selectors into table positions once, then fills a new
 * storage span by span, only reading the source.
 */
#include "TarvoCore/image/processing/ShuffleTransform.hpp"

#include "TarvoCore/image/processing/ChannelSelector.hpp"
#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"

#include <array>
#include <cstdint>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        template <typename T, std::size_t N, std::size_t M>
        Container::StorageVariant shuffle(const Container::Storage<T, N>& source, const ShuffleSelectors& selectors,
                                          const KernelOptions& options)
        {
            // Each output channel reads one value of a small table: the N
            // source channels, then zero, then one. Constants are tested
            // before the range, so they never count as channel numbers.
            constexpr std::size_t zero = N;
            constexpr std::size_t one = N + 1;
            std::array<std::size_t, M> from{};
            for (std::size_t c = 0; c < M; ++c)
            {
                const unsigned long s = selectors[c];
                // With N = 3, the selectors {2, 1, 0, ConstantOne} give from = {2, 1, 0, 4}; a
                // selector of 3 gives position 3, the zero entry.
                from[c] = s == Channel::ConstantZero ? zero
                          : s == Channel::ConstantOne ? one
                          : s >= N                    ? zero
                                                      : static_cast<std::size_t>(s);
            }
            Container::StorageVariant result;
            // target refers to the storage inside result, so result must not be replaced while the
            // spans are being written.
            auto& target = makeStorage<T, M>(result, source.format, source.encoding, source.size);
            const std::uint64_t count = commonCount(source, target);
            forEachPixelSpan(target.countPerRow, count, options.threads,
                             [&](std::uint64_t first, std::uint64_t length)
                             {
                                 // The table is local to the callback, so no two spans share it.
                                 // The braces leave values[zero] at 0, and the pixel loop writes
                                 // only entries below N, so both constants hold for the whole
                                 // span.
                                 T values[N + 2]{};
                                 values[one] = Channel::constantOne<T>();
                                 for (std::uint64_t i = first; i < first + length; ++i)
                                 {
                                     for (std::size_t c = 0; c < N; ++c)
                                         values[c] = source.data[i].elements[c];
                                     for (std::size_t c = 0; c < M; ++c)
                                         target.data[i].elements[c] = values[from[c]];
                                 }
                             });
            return result;
        }
    } // namespace

    Container::StorageVariant ShuffleTransform(Container::StorageVariant&& image, const ShuffleSelectors& selectors)
    {
        return ShuffleTransform(std::move(image), selectors, KernelOptions::standard());
    }

    Container::StorageVariant ShuffleTransform(Container::StorageVariant&& image, const ShuffleSelectors& selectors,
                                               const KernelOptions& options)
    {
        // Tested before the empty list, so an image without a value throws even when there is
        // nothing to shuffle.
        if (image.valueless_by_exception())
            throw std::bad_variant_access();
        if (selectors.empty())
            return std::move(image);
        return withStorage(image, [&]<typename T, std::size_t N>(const Container::Storage<T, N>& source)
        {
            switch (selectors.size())
            {
            case 1: return shuffle<T, N, 1>(source, selectors, options);
            case 2: return shuffle<T, N, 2>(source, selectors, options);
            case 3: return shuffle<T, N, 3>(source, selectors, options);
            // Means exactly 4: the empty list has returned above and the list's capacity is 4.
            default: return shuffle<T, N, 4>(source, selectors, options);
            }
        });
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
