#pragma once

// The per-type kernels of the format and luminance transforms, compiled once
// per element type from ChannelFormatKernels.kernel.inl. Callers go through
// ChannelFormatTransform.hpp.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <cstddef>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    /// The storage of element type T in `image` (any channel count) under
    /// channelMaps[map], labelled `format`: a new storage of T with the map's
    /// output channels, the source's encoding and size. Throws as
    /// Container::Detail::MakeStorage does.
    template <typename T>
    [[nodiscard]] Container::StorageVariant applyChannelMap(const Container::StorageVariant& image,
                                                            Channel::Format format, std::size_t map,
                                                            const KernelOptions& options);
} // namespace TarvoCore::Foundation::Image::Processing::Detail
