#pragma once

// Unpacking of packed pixels: a one-channel UInt16, UInt32 or UInt64 storage
// that holds one packed value per pixel becomes a storage with one channel
// per bit field, each field widened to the full range of the output type by
// bit replication.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::Detail::UnpackTransform(std::move(image),
//                                               Processing::BitfieldLayout{std::in_place_index<3>}); // 5-6-5
//   steps.append(Processing::MakeUnpackTransform(layout));
//
// Fields are listed from the most significant bit down; field 0 becomes
// channel 0. A source wider than the layout contributes its top bits. The
// result keeps the format and size and is Normalised.
//
// Failure contract: an image that is not a one-channel unsigned storage of 16
// bits or more (a variant without a value included) is given back unchanged;
// a UInt16 image under a 32-bit layout gives an all-zero result. A result over
// the storage limit throws Debug::Exception, memory exhaustion std::bad_alloc.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <cstddef>
#include <variant>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace Detail
    {
        /// A layout named by its output element type T and its field widths,
        /// most significant first.
        template <typename T, std::size_t... Bits>
        struct BitfieldDescriptor
        {
            using value_type = T;
            static constexpr std::size_t fields = sizeof...(Bits);
            static constexpr std::size_t width = (Bits + ...);
        };
    } // namespace Detail

    using BitfieldLayout = std::variant<Detail::BitfieldDescriptor<unsigned char, 4, 4, 4, 4>,
                                        Detail::BitfieldDescriptor<unsigned char, 5, 5, 5, 1>,
                                        Detail::BitfieldDescriptor<unsigned char, 1, 5, 5, 5>,
                                        Detail::BitfieldDescriptor<unsigned char, 5, 6, 5>,
                                        Detail::BitfieldDescriptor<unsigned short, 10, 10, 10, 2>,
                                        Detail::BitfieldDescriptor<unsigned short, 2, 10, 10, 10>>;

    namespace Detail
    {
        [[nodiscard]] Container::StorageVariant UnpackTransform(Container::StorageVariant&& image,
                                                                const BitfieldLayout& layout);
        [[nodiscard]] Container::StorageVariant UnpackTransform(Container::StorageVariant&& image,
                                                                const BitfieldLayout& layout,
                                                                const KernelOptions& options);
    } // namespace Detail

    struct UnpackStep
    {
        BitfieldLayout layout;

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return Detail::UnpackTransform(std::move(image), layout);
        }
    };

    [[nodiscard]] inline UnpackStep MakeUnpackTransform(const BitfieldLayout& layout) noexcept
    {
        return {layout};
    }
} // namespace TarvoCore::Foundation::Image::Processing
