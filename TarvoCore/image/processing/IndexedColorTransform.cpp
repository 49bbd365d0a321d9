/*
 * Replaces each index of a one-channel unsigned integer image with the palette pixel it selects.
 * The public overloads check the palette and the image, then resolve two types in turn: the
 * palette's through withStorage and the index type through a switch. expand then fills a new
 * storage in parallel spans. The image is only read during the lookup, so an exception on the way
 * leaves it unchanged.
 */
#include "TarvoCore/image/processing/IndexedColorTransform.hpp"

#include "TarvoCore/image/processing/RowSpans.hpp"
#include "TarvoCore/image/processing/StorageAccess.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    namespace
    {
        // Runs the lookup for one pair of index and palette types; the result takes its size from
        // the indexes and everything else from the palette.
        template <typename U, typename T, std::size_t N>
        Container::StorageVariant expand(const Container::Storage<U, 1>& indexes,
                                         const Container::Storage<T, N>& palette, const KernelOptions& options)
        {
            Container::StorageVariant result;
            auto& target = makeStorage<T, N>(result, palette.format, palette.encoding, indexes.size);
            const std::uint64_t entries = palette.data.size();
            const std::uint64_t count = commonCount(indexes, target);
            // Spans do not overlap and the palette is only read, so the threads need no locking.
            forEachPixelSpan(target.countPerRow, count, options.threads,
                             [&](std::uint64_t first, std::uint64_t length)
                             {
                                 for (std::uint64_t i = first; i < first + length; ++i)
                                 {
                                     // Widening to 64 bits lets one comparison serve all four
                                     // index types without cutting off a large index.
                                     const auto index = static_cast<std::uint64_t>(indexes.data[i].elements[0]);
                                     // With 4 entries, index 3 copies the last one, while index 4
                                     // writes nothing and leaves the pixel at the zero that
                                     // makeStorage gave it.
                                     if (index < entries)
                                         target.data[i] = palette.data[index];
                                 }
                             });
            return result;
        }

        template <typename U, typename T, std::size_t N>
        Container::StorageVariant expandFrom(const Container::StorageVariant& image,
                                             const Container::Storage<T, N>& palette, const KernelOptions& options)
        {
            return expand(std::get<Container::Storage<U, 1>>(image.base()), palette, options);
        }
    } // namespace

    Container::StorageVariant IndexedColorTransform(Container::StorageVariant&& image,
                                                    const Container::StorageVariant& palette)
    {
        return IndexedColorTransform(std::move(image), palette, KernelOptions::standard());
    }

    Container::StorageVariant IndexedColorTransform(Container::StorageVariant&& image,
                                                    const Container::StorageVariant& palette,
                                                    const KernelOptions& options)
    {
        if (!palette.isValid() || image.valueless_by_exception()) // throws for a palette without a value
            return std::move(image);
        // Filtering by alternative before the dispatch is what allows the default case of the
        // switch to stand for std::uint64_t alone. A signed, floating-point or multi-channel image
        // leaves here unchanged.
        const std::size_t index = image.index();
        if (index != Channel::alternativeIndex<std::uint8_t, 1> && index != Channel::alternativeIndex<std::uint16_t, 1> &&
            index != Channel::alternativeIndex<std::uint32_t, 1> && index != Channel::alternativeIndex<std::uint64_t, 1>)
            return std::move(image);
        // The palette's type is resolved first, which gives T and N; the switch then adds the
        // index type U, so every combination gets its own loop.
        return withStorage(palette, [&]<typename T, std::size_t N>(const Container::Storage<T, N>& entries)
        {
            switch (index)
            {
            case Channel::alternativeIndex<std::uint8_t, 1>: return expandFrom<std::uint8_t>(image, entries, options);
            case Channel::alternativeIndex<std::uint16_t, 1>: return expandFrom<std::uint16_t>(image, entries, options);
            case Channel::alternativeIndex<std::uint32_t, 1>: return expandFrom<std::uint32_t>(image, entries, options);
            default: return expandFrom<std::uint64_t>(image, entries, options);
            }
        });
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
