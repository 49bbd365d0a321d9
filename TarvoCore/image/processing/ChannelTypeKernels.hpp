#pragma once

// The per-type kernels of the channel type conversion, compiled once per
// source element type from ChannelTypeKernels.kernel.inl. Callers go through
// ChannelTypeTransform.hpp.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    /// The storage of element type S in `image` converted to `target` (1 to
    /// 12, not S): normalisedCast for a Normalised image, staticCast for any
    /// other encoding. Throws as Container::Detail::MakeStorage does.
    template <typename S>
    [[nodiscard]] Container::StorageVariant convertChannelType(const Container::StorageVariant& image,
                                                               Channel::Type target, const KernelOptions& options);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
