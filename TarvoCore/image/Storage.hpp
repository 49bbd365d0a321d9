#pragma once

// The one image type of the library: a three-dimensional block of pixels of
// one element type and 1 to 4 channels, with the channel format and encoding
// the pixels carry.
//
//   namespace Container = TarvoCore::Foundation::Image::Container;
//   namespace Channel = TarvoCore::Foundation::Image::Channel;
//   Container::StorageVariant image = Container::MakeStorage(
//       Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {640, 480, 1});
//   auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image);   // index 19
//   rgba.data[x + y * rgba.countPerRow] = {255, 0, 0, 255};
//
// Alternative k of StorageVariant is Storage<T,N> with k = 4 x (type - 1) + (N - 1),
// element types in Channel::Type order (int8 ... long double).
//
// Pixels lie in one contiguous zero-filled buffer with no padding: pixel
// (x, y, z) is element x + y * countPerRow + z * countPerPlane. Counts and byte
// sizes are stored 64-bit and never recomputed.
//
// Failure contracts:
// - MakeStorage throws Debug::Exception (level "critical") when no storage has
//   the type and the format's channel count, and when the byte count of the
//   size overflows or exceeds maximumStorageBytes(); std::bad_alloc when memory
//   runs out. A failure leaves nothing behind. tryMakeStorage returns the
//   failure text instead, for loaders at trust boundaries.
// - The accessors of a variant without a value throw std::bad_variant_access.
// - A default StorageVariant holds alternative 0 with every field zero and no
//   pixels; it allocates nothing and is not valid.

#include "TarvoCore/image/Channel.hpp"
#include "TarvoCore/image/ElementTypes.hpp"
#include "TarvoCore/image/PixelBuffer.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace TarvoCore::Foundation::Image::Container
{
    /// Width, height and depth in pixels.
    using Size = Math::Vector::vec<int, 3>;

    template <Channel::ImageElement T, std::size_t N>
        requires(N >= 1 && N <= 4)
    struct Storage
    {
        using value_type = T;
        using Element = Math::Vector::packed_vec<T, N>;
        static constexpr std::size_t channels = N;
        static constexpr Channel::Type type = Channel::typeOf<T>;
        static constexpr std::uint64_t bytesPerElement = N * sizeof(T);
        static_assert(sizeof(Element) == N * sizeof(T), "pixels are N values with no padding");

        Channel::Format format = Channel::Format::Unspecified;
        Channel::Encoding encoding = Channel::Encoding::Unspecified;
        Size size{};
        std::uint64_t countPerRow = 0;
        std::uint64_t countPerPlane = 0;
        std::uint64_t countPerVolume = 0;
        std::uint64_t bytesPerRow = 0;
        std::uint64_t bytesPerPlane = 0;
        std::uint64_t bytesPerVolume = 0;
        PixelBuffer<Element> data;

        [[nodiscard]] int width() const noexcept { return size[0]; }
        [[nodiscard]] int height() const noexcept { return size[1]; }
        [[nodiscard]] int depth() const noexcept { return size[2]; }

        /// Element index of pixel (x, y, z); not checked.
        [[nodiscard]] std::uint64_t indexOf(int x, int y, int z = 0) const noexcept
        {
            return static_cast<std::uint64_t>(x) + static_cast<std::uint64_t>(y) * countPerRow +
                   static_cast<std::uint64_t>(z) * countPerPlane;
        }

        /// Every channel value of every pixel as one run of countPerVolume x N
        /// scalars, for kernels that treat all channels alike.
        [[nodiscard]] std::span<T> scalars() noexcept
        {
            return {data.empty() ? nullptr : data.data()->elements, countPerVolume * N};
        }
        [[nodiscard]] std::span<const T> scalars() const noexcept
        {
            return {data.empty() ? nullptr : data.data()->elements, countPerVolume * N};
        }

        /// The channel values of row y of plane z (countPerRow x N scalars);
        /// not checked.
        [[nodiscard]] std::span<T> rowScalars(int y, int z = 0) noexcept
        {
            return {data[indexOf(0, y, z)].elements, countPerRow * N};
        }
        [[nodiscard]] std::span<const T> rowScalars(int y, int z = 0) const noexcept
        {
            return {data[indexOf(0, y, z)].elements, countPerRow * N};
        }

        /// The pixels of row y of plane z; not checked.
        [[nodiscard]] std::span<Element> row(int y, int z = 0) noexcept
        {
            return {data.data() + indexOf(0, y, z), countPerRow};
        }
        [[nodiscard]] std::span<const Element> row(int y, int z = 0) const noexcept
        {
            return {data.data() + indexOf(0, y, z), countPerRow};
        }
    };

    namespace Detail
    {
        using StorageVariantBase = std::variant<
            Storage<std::int8_t, 1>, Storage<std::int8_t, 2>, Storage<std::int8_t, 3>, Storage<std::int8_t, 4>,
            Storage<std::int16_t, 1>, Storage<std::int16_t, 2>, Storage<std::int16_t, 3>, Storage<std::int16_t, 4>,
            Storage<std::int32_t, 1>, Storage<std::int32_t, 2>, Storage<std::int32_t, 3>, Storage<std::int32_t, 4>,
            Storage<std::int64_t, 1>, Storage<std::int64_t, 2>, Storage<std::int64_t, 3>, Storage<std::int64_t, 4>,
            Storage<std::uint8_t, 1>, Storage<std::uint8_t, 2>, Storage<std::uint8_t, 3>, Storage<std::uint8_t, 4>,
            Storage<std::uint16_t, 1>, Storage<std::uint16_t, 2>, Storage<std::uint16_t, 3>, Storage<std::uint16_t, 4>,
            Storage<std::uint32_t, 1>, Storage<std::uint32_t, 2>, Storage<std::uint32_t, 3>, Storage<std::uint32_t, 4>,
            Storage<std::uint64_t, 1>, Storage<std::uint64_t, 2>, Storage<std::uint64_t, 3>, Storage<std::uint64_t, 4>,
            Storage<Math::Half, 1>, Storage<Math::Half, 2>, Storage<Math::Half, 3>, Storage<Math::Half, 4>,
            Storage<float, 1>, Storage<float, 2>, Storage<float, 3>, Storage<float, 4>,
            Storage<double, 1>, Storage<double, 2>, Storage<double, 3>, Storage<double, 4>,
            Storage<long double, 1>, Storage<long double, 2>, Storage<long double, 3>, Storage<long double, 4>>;
    } // namespace Detail

    /// Number of storage alternatives (12 element types x 1 to 4 channels).
    inline constexpr std::size_t storageAlternativeCount = 48;

    /// An image as one of the 48 storages. It is a std::variant (std::get,
    /// std::visit, index() and valueless_by_exception() work as usual) with
    /// accessors that read the active storage's fields.
    class StorageVariant : public Detail::StorageVariantBase
    {
    public:
        using Detail::StorageVariantBase::StorageVariantBase;
        using Detail::StorageVariantBase::operator=;

        StorageVariant() noexcept = default;
        StorageVariant(const StorageVariant&) = default;
        StorageVariant(StorageVariant&&) noexcept = default;
        StorageVariant& operator=(const StorageVariant&) = default;
        StorageVariant& operator=(StorageVariant&&) noexcept = default;
        ~StorageVariant() = default;

        [[nodiscard]] const Detail::StorageVariantBase& base() const noexcept { return *this; }
        [[nodiscard]] Detail::StorageVariantBase& base() noexcept { return *this; }

        /// True when there are pixels and width, height and depth are above 0.
        [[nodiscard]] bool isValid() const;
        /// The element type of the active storage (Int8 to LDouble).
        [[nodiscard]] Channel::Type type() const;
        [[nodiscard]] Channel::Format format() const;
        [[nodiscard]] Channel::Encoding encoding() const;
        [[nodiscard]] const Size& size() const;
        /// The first pixel; null when there are no pixels.
        [[nodiscard]] const void* pointer() const;
        [[nodiscard]] void* pointer();
        /// Bytes of row y of plane z (countPerRow x bytesPerElement long); y
        /// and z are not checked.
        [[nodiscard]] std::span<const std::byte> rowSpan(int y, int z) const;
        [[nodiscard]] std::span<std::byte> rowSpan(int y, int z);
        /// Bytes of all pixels.
        [[nodiscard]] std::span<const std::byte> volumeSpan() const;
        [[nodiscard]] std::span<std::byte> volumeSpan();
        /// N, the number of channels.
        [[nodiscard]] Channel::Count countPerElement() const;
        /// N x sizeof(T).
        [[nodiscard]] std::uint64_t bytesPerElement() const;
        [[nodiscard]] std::uint64_t countPerRow() const;
        [[nodiscard]] std::uint64_t countPerPlane() const;
        [[nodiscard]] std::uint64_t countPerVolume() const;
        [[nodiscard]] std::uint64_t bytesPerRow() const;
        [[nodiscard]] std::uint64_t bytesPerPlane() const;
        [[nodiscard]] std::uint64_t bytesPerVolume() const;
    };

    /// A new zero-filled storage of the alternative whose element type is
    /// `type` and whose channel count is the format's. Sizes below 1 become 1.
    [[nodiscard]] StorageVariant MakeStorage(Channel::Type type, Channel::Format format, Channel::Encoding encoding,
                                             const Size& size);

    /// MakeStorage for loaders at trust boundaries: the storage, or the text
    /// of the failure (no storage for the pair, a size over the limit, or no
    /// memory: "Failed to allocate image storage of <bytes> bytes.\n").
    [[nodiscard]] std::expected<StorageVariant, std::string> tryMakeStorage(Channel::Type type, Channel::Format format,
                                                                           Channel::Encoding encoding,
                                                                           const Size& size) noexcept;

    namespace Detail
    {
        /// Replaces the content of `into` with a new storage of element type
        /// `type` and `count` channels. On failure `into` is left unchanged.
        void MakeStorage(Channel::Type type, Channel::Count count, Channel::Format format,
                         Channel::Encoding encoding, const Size& size, StorageVariant& into);
    } // namespace Detail

    /// True when both hold the same alternative with the same format,
    /// encoding and size and every channel value has the same bits (long
    /// double values compared on their 80 significant bits, not the padding).
    /// Two variants without a value are identical; one without is not.
    [[nodiscard]] bool isIdentical(const StorageVariant& a, const StorageVariant& b) noexcept;

    /// The byte count of a storage of the type, channel count and size (sizes
    /// below 1 counted as 1); no value when the type or count has no storage
    /// or the count does not fit in 64 bits.
    [[nodiscard]] std::optional<std::uint64_t> storageByteCount(Channel::Type type, Channel::Count count,
                                                                const Size& size) noexcept;

    /// The largest byte count MakeStorage accepts (default 4 GiB). Decoders
    /// rely on it to refuse absurd image headers before allocating.
    [[nodiscard]] std::uint64_t maximumStorageBytes() noexcept;
    /// Sets that limit for the whole process; 0 restores the default.
    void setMaximumStorageBytes(std::uint64_t bytes) noexcept;

    inline constexpr std::uint64_t defaultMaximumStorageBytes = std::uint64_t{1} << 32;
} // namespace TarvoCore::Foundation::Image::Container
