/*
 * Builds pixel storage whose element type is chosen at run time, and answers questions about it
 * through one variant. A request for a type, count and size is turned into a variant index, its
 * byte total is checked against a process-wide limit, and a table entry for that index then
 * allocates the buffer and replaces the target. The accessors visit the active alternative, so
 * they need a variant that holds a value. The limit is the only mutable state shared between
 * calls; it is atomic and can be changed from another thread.
 */
#include "TarvoCore/image/Storage.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace TarvoCore::Foundation::Image::Container
{
    namespace
    {
        template <std::size_t... I>
        constexpr bool alternativesInIndexOrder(std::index_sequence<I...>)
        {
            // The fold tests every index at compile time, comparing both the scalar type and the
            // channel count of each alternative with the Channel mapping.
            return ((std::variant_alternative_t<I, Detail::StorageVariantBase>::type ==
                         Channel::typeOfAlternative(I) &&
                     std::variant_alternative_t<I, Detail::StorageVariantBase>::channels ==
                         Channel::countOfAlternative(I)) &&
                    ...);
        }
        static_assert(std::variant_size_v<Detail::StorageVariantBase> == storageAlternativeCount);
        // An index is computed by arithmetic from type and count, so a reordered variant would
        // silently build the wrong pixel type. This stops the compilation instead.
        static_assert(alternativesInIndexOrder(std::make_index_sequence<storageAlternativeCount>()));
        static_assert(std::is_nothrow_default_constructible_v<StorageVariant>);
        // The final emplace in build moves a finished storage into the target and relies on that
        // move not throwing.
        static_assert(std::is_nothrow_move_constructible_v<StorageVariant>);

        std::atomic<std::uint64_t> maximumBytes{defaultMaximumStorageBytes};

        // Passes the underlying std::variant to std::visit, which throws std::bad_variant_access
        // when the variant is valueless. decltype(auto) keeps a reference returned by the visitor
        // a reference, which size() depends on.
        template <typename F>
        decltype(auto) visitStorage(const StorageVariant& image, F&& f)
        {
            return std::visit(std::forward<F>(f), image.base());
        }

        template <typename F>
        decltype(auto) visitStorage(StorageVariant& image, F&& f)
        {
            return std::visit(std::forward<F>(f), image.base());
        }

        // The dimensions are held as 64-bit values so that their products are not computed in int.
        struct Extent
        {
            std::uint64_t width;
            std::uint64_t height;
            std::uint64_t depth;
        };

        // Raises every dimension below one to one, negative values included: 640 x 480 x 0 becomes
        // 640 x 480 x 1. A built image therefore has no zero or negative dimension.
        Extent correctedExtent(const Size& size) noexcept
        {
            const auto atLeastOne = [](int value) { return static_cast<std::uint64_t>(value < 1 ? 1 : value); };
            return {atLeastOne(size[0]), atLeastOne(size[1]), atLeastOne(size[2])};
        }

        // width x height x depth x bytesPerElement, or no value on overflow.
        std::optional<std::uint64_t> byteCount(const Extent& extent, std::uint64_t bytesPerElement) noexcept
        {
            std::uint64_t plane = 0;
            std::uint64_t volume = 0;
            std::uint64_t bytes = 0;
            // Each step multiplies the previous product, and the first overflow ends the chain.
            // With width and height both 2147483647 and one byte per element, a depth of 4 still
            // fits in 64 bits and a depth of 5 does not.
            if (__builtin_mul_overflow(extent.width, extent.height, &plane) ||
                __builtin_mul_overflow(plane, extent.depth, &volume) ||
                __builtin_mul_overflow(volume, bytesPerElement, &bytes))
                return std::nullopt;
            return bytes;
        }

        // Fills a local storage first and touches the target only at the end, so a failed
        // allocation leaves the target as it was. The products are not checked here: the caller
        // must already have passed the same extent through byteCount.
        template <std::size_t I>
        void build(Channel::Format format, Channel::Encoding encoding, const Extent& extent, StorageVariant& into)
        {
            using S = std::variant_alternative_t<I, Detail::StorageVariantBase>;
            S storage;
            storage.format = format;
            storage.encoding = encoding;
            storage.size = Size{static_cast<int>(extent.width), static_cast<int>(extent.height),
                                static_cast<int>(extent.depth)};
            // The counts are in elements (whole pixels), not channels. A 4 x 3 x 2 image with 8
            // bytes per element gets counts of 4, 12 and 24, and byte sizes of 32, 96 and 192.
            storage.countPerRow = extent.width;
            storage.countPerPlane = extent.width * extent.height;
            storage.countPerVolume = storage.countPerPlane * extent.depth;
            storage.bytesPerRow = storage.countPerRow * S::bytesPerElement;
            storage.bytesPerPlane = storage.countPerPlane * S::bytesPerElement;
            storage.bytesPerVolume = storage.countPerVolume * S::bytesPerElement;
            storage.data = PixelBuffer<typename S::Element>(storage.countPerVolume);
            // Everything that can fail is done: the replacement cannot throw.
            into.template emplace<I>(std::move(storage));
        }

        using Builder = void (*)(Channel::Format, Channel::Encoding, const Extent&, StorageVariant&);

        // Instantiates build once per alternative, so that an index known only at run time can
        // select code that needs it as a template argument.
        template <std::size_t... I>
        constexpr std::array<Builder, sizeof...(I)> makeBuilders(std::index_sequence<I...>)
        {
            return {&build<I>...};
        }

        constexpr auto builders = makeBuilders(std::make_index_sequence<storageAlternativeCount>());

        // The alternative index for the pair, or no value when none exists.
        std::optional<std::size_t> alternativeFor(Channel::Type type, Channel::Count count) noexcept
        {
            const auto typeValue = static_cast<std::uint32_t>(type);
            if (typeValue < 1 || typeValue > 12 || count < 1 || count > 4)
                return std::nullopt;
            // Four consecutive indices belong to each type, one per channel count. Type value 3
            // with 2 channels gives 4 * 2 + 1 = 9; the range test above keeps the result between 0
            // and 47.
            return 4 * (std::size_t{typeValue} - 1) + (count - 1);
        }
    } // namespace

    bool StorageVariant::isValid() const
    {
        return visitStorage(*this, [](const auto& s) {
            return !s.data.empty() && s.size[0] > 0 && s.size[1] > 0 && s.size[2] > 0;
        });
    }

    Channel::Type StorageVariant::type() const
    {
        // Comes from the alternative itself, not from a stored field, so it cannot disagree with
        // the buffer's element type. Format and encoding are stored fields, because the index
        // depends only on type and count.
        return visitStorage(*this, [](const auto& s) { return std::remove_cvref_t<decltype(s)>::type; });
    }

    Channel::Format StorageVariant::format() const
    {
        return visitStorage(*this, [](const auto& s) { return s.format; });
    }

    Channel::Encoding StorageVariant::encoding() const
    {
        return visitStorage(*this, [](const auto& s) { return s.encoding; });
    }

    const Size& StorageVariant::size() const
    {
        // The explicit return type is required: without it the lambda would return a copy, and the
        // function would hand out a reference to a destroyed temporary.
        return visitStorage(*this, [](const auto& s) -> const Size& { return s.size; });
    }

    const void* StorageVariant::pointer() const
    {
        // std::visit needs one return type for all alternatives, so the differently typed data
        // pointers are converted to void pointers.
        return visitStorage(*this, [](const auto& s) -> const void* { return s.data.data(); });
    }

    void* StorageVariant::pointer()
    {
        return visitStorage(*this, [](auto& s) -> void* { return s.data.data(); });
    }

    // Converts the element index of the row's first pixel to a byte offset. y and z must name a
    // row inside the image. The span points into the buffer and must not be used after the storage
    // is replaced or destroyed.
    std::span<const std::byte> StorageVariant::rowSpan(int y, int z) const
    {
        return visitStorage(*this, [y, z](const auto& s) {
            const auto* first = reinterpret_cast<const std::byte*>(s.data.data());
            const std::uint64_t offset = s.indexOf(0, y, z) * s.bytesPerElement;
            return std::span<const std::byte>(first + offset, s.countPerRow * s.bytesPerElement);
        });
    }

    std::span<std::byte> StorageVariant::rowSpan(int y, int z)
    {
        return visitStorage(*this, [y, z](auto& s) {
            auto* first = reinterpret_cast<std::byte*>(s.data.data());
            const std::uint64_t offset = s.indexOf(0, y, z) * s.bytesPerElement;
            return std::span<std::byte>(first + offset, s.countPerRow * s.bytesPerElement);
        });
    }

    std::span<const std::byte> StorageVariant::volumeSpan() const
    {
        return visitStorage(*this, [](const auto& s) {
            return std::span<const std::byte>(reinterpret_cast<const std::byte*>(s.data.data()),
                                              s.countPerVolume * s.bytesPerElement);
        });
    }

    std::span<std::byte> StorageVariant::volumeSpan()
    {
        return visitStorage(*this, [](auto& s) {
            return std::span<std::byte>(reinterpret_cast<std::byte*>(s.data.data()),
                                        s.countPerVolume * s.bytesPerElement);
        });
    }

    Channel::Count StorageVariant::countPerElement() const
    {
        return visitStorage(*this, [](const auto& s) -> Channel::Count {
            return std::remove_cvref_t<decltype(s)>::channels;
        });
    }

    std::uint64_t StorageVariant::bytesPerElement() const
    {
        return visitStorage(*this, [](const auto& s) { return std::remove_cvref_t<decltype(s)>::bytesPerElement; });
    }

    std::uint64_t StorageVariant::countPerRow() const
    {
        return visitStorage(*this, [](const auto& s) { return s.countPerRow; });
    }

    std::uint64_t StorageVariant::countPerPlane() const
    {
        return visitStorage(*this, [](const auto& s) { return s.countPerPlane; });
    }

    std::uint64_t StorageVariant::countPerVolume() const
    {
        return visitStorage(*this, [](const auto& s) { return s.countPerVolume; });
    }

    std::uint64_t StorageVariant::bytesPerRow() const
    {
        return visitStorage(*this, [](const auto& s) { return s.bytesPerRow; });
    }

    std::uint64_t StorageVariant::bytesPerPlane() const
    {
        return visitStorage(*this, [](const auto& s) { return s.bytesPerPlane; });
    }

    std::uint64_t StorageVariant::bytesPerVolume() const
    {
        return visitStorage(*this, [](const auto& s) { return s.bytesPerVolume; });
    }

    StorageVariant MakeStorage(Channel::Type type, Channel::Format format, Channel::Encoding encoding,
                               const Size& size)
    {
        StorageVariant image;
        Detail::MakeStorage(type, Channel::countOf(format), format, encoding, size, image);
        return image;
    }

    // The inner handlers build strings and may themselves throw, which a sibling handler would not
    // catch; the outer try does. Without it such an exception would leave a noexcept function and
    // terminate the program.
    std::expected<StorageVariant, std::string> tryMakeStorage(Channel::Type type, Channel::Format format,
                                                             Channel::Encoding encoding, const Size& size) noexcept
    {
        try
        {
            try
            {
                return MakeStorage(type, format, encoding, size);
            }
            catch (const Debug::Exception& error)
            {
                return std::unexpected(std::string(error.what()));
            }
            catch (const std::bad_alloc&)
            {
                // The size is recomputed for the message only; zero is reported when no byte count
                // exists.
                const auto bytes = storageByteCount(type, Channel::countOf(format), size).value_or(0);
                return std::unexpected("Failed to allocate image storage of " + std::to_string(bytes) + " bytes.\n");
            }
        }
        catch (...)
        {
            // Building the error text itself ran out of memory.
            return std::unexpected(std::string());
        }
    }

    // Both checks come before the builder runs, so a rejected request allocates no pixels and
    // leaves the target unchanged.
    void Detail::MakeStorage(Channel::Type type, Channel::Count count, Channel::Format format,
                             Channel::Encoding encoding, const Size& size, StorageVariant& into)
    {
        const auto index = alternativeFor(type, count);
        if (!index)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to construct image storage with attributes: ",
                                   "Type: ", Channel::toString(type), ", ", "Count: ", count, ", ", "Format: ",
                                   Channel::toString(format), ", ", "Enoding: ", Channel::toString(encoding), '\n');

        const Extent extent = correctedExtent(size);
        const std::uint64_t bytesPerElement = Channel::bytesOf(type) * count;
        const auto bytes = byteCount(extent, bytesPerElement);
        // Read once, so the comparison and the error message use the same limit even if another
        // thread changes it meanwhile. A size exactly at the limit is accepted.
        const std::uint64_t limit = maximumStorageBytes();
        if (!bytes || *bytes > limit)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to construct image storage: the size ",
                                   extent.width, " x ", extent.height, " x ", extent.depth, " with ",
                                   bytesPerElement, " bytes per pixel exceeds the limit of ", limit,
                                   " bytes.\n");

        builders[*index](format, encoding, extent, into);
    }

    bool isIdentical(const StorageVariant& a, const StorageVariant& b) noexcept
    {
        // Visiting a valueless variant would throw inside a noexcept function, so this case is
        // settled first; two valueless images count as identical.
        if (a.valueless_by_exception() || b.valueless_by_exception())
            return a.valueless_by_exception() && b.valueless_by_exception();
        if (a.index() != b.index())
            return false;
        return std::visit(
            [&b](const auto& first)
            {
                using S = std::remove_cvref_t<decltype(first)>;
                using T = typename S::value_type;
                // The indices are equal at this point, so get_if finds the same alternative and
                // the pointer is not null.
                const S& second = *std::get_if<S>(&b.base());
                // Equal buffer sizes must be established before the pixels are compared, since the
                // loops below take their length from the first image alone.
                if (first.format != second.format || first.encoding != second.encoding ||
                    !(first.size == second.size) || first.countPerVolume != second.countPerVolume ||
                    first.data.size() != second.data.size())
                    return false;
                if constexpr (std::is_same_v<T, long double>)
                {
                    // In the x87 80-bit format a long double has ten value bytes followed by
                    // padding. Comparing whole objects could report a difference that lies only in
                    // the padding.
                    const auto x = first.scalars();
                    const auto y = second.scalars();
                    for (std::size_t k = 0; k < x.size(); ++k)
                        if (std::memcmp(&x[k], &y[k], 10) != 0)
                            return false;
                    return true;
                }
                else
                    return first.data.empty() || std::memcmp(first.data.data(), second.data.data(),
                                                             first.data.size() * S::bytesPerElement) == 0;
            },
            a.base());
    }

    // Applies the same dimension correction as construction but not the limit, and allocates
    // nothing. No value means either an unsupported type and count or an overflow.
    std::optional<std::uint64_t> storageByteCount(Channel::Type type, Channel::Count count, const Size& size) noexcept
    {
        if (!alternativeFor(type, count))
            return std::nullopt;
        return byteCount(correctedExtent(size), Channel::bytesOf(type) * count);
    }

    std::uint64_t maximumStorageBytes() noexcept
    {
        // Relaxed order is enough because the number does not signal that other data is ready.
        return maximumBytes.load(std::memory_order_relaxed);
    }

    // Zero restores the default limit. Images already built are not affected.
    void setMaximumStorageBytes(std::uint64_t bytes) noexcept
    {
        maximumBytes.store(bytes == 0 ? defaultMaximumStorageBytes : bytes, std::memory_order_relaxed);
    }
} // namespace TarvoCore::Foundation::Image::Container
