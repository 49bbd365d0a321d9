#pragma once

// Channel type conversion: the same image in another element type, with the
// same channel count, format, encoding and size.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::Detail::ChannelTypeTransform(std::move(image), Channel::Type::UInt8);
//   steps.append(Processing::MakeChannelTypeTransform(Channel::Type::UInt16));
//
// The image's encoding decides how values change type: a Normalised image
// keeps fractions of the types' ranges (Vector::normalisedCast: UInt8 255
// becomes UInt16 65535, Float 0.25 becomes UInt8 64), every other encoding
// keeps the numbers (Vector::staticCast: UInt8 200 becomes Int8 -56).
//
// Failure contract: a variant without a value throws std::bad_variant_access.
// A target that names no type (Unspecified, 13, ...) or the image's own type
// gives the image back unchanged (moved). A result over the storage limit
// throws Debug::Exception, memory exhaustion std::bad_alloc. The conversion
// runs in parallel; the result is the same for any thread count.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

namespace TarvoCore::Foundation::Image::Processing
{
    namespace Detail
    {
        [[nodiscard]] Container::StorageVariant ChannelTypeTransform(Container::StorageVariant&& image,
                                                                     Channel::Type type);
        /// The same with the threads and paths chosen (tests, benchmarks).
        [[nodiscard]] Container::StorageVariant ChannelTypeTransform(Container::StorageVariant&& image,
                                                                     Channel::Type type, const KernelOptions& options);
    } // namespace Detail

    struct ChannelTypeStep
    {
        Channel::Type type = Channel::Type::Unspecified;

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return Detail::ChannelTypeTransform(std::move(image), type);
        }
    };

    [[nodiscard]] inline ChannelTypeStep MakeChannelTypeTransform(Channel::Type type) noexcept
    {
        return {type};
    }
} // namespace TarvoCore::Foundation::Image::Processing
