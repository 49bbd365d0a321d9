/*
 * Converts an image to another element type by choosing the kernel for its current type at run
 * time, while the target travels on as a plain value. The short overload only adds the standard
 * options.
 */
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include "TarvoCore/image/processing/ChannelTypeKernels.hpp"

#include <utility>

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    Container::StorageVariant ChannelTypeTransform(Container::StorageVariant&& image, Channel::Type type)
    {
        return ChannelTypeTransform(std::move(image), type, KernelOptions::standard());
    }

    Container::StorageVariant ChannelTypeTransform(Container::StorageVariant&& image, Channel::Type type,
                                                   const KernelOptions& options)
    {
        const Channel::Type source = image.type(); // throws for a variant without a value
        const auto value = static_cast<std::uint32_t>(type);
        // The kernel requires a target from 1 to 12 that differs from the source, so everything
        // else leaves here with its storage moved, not copied.
        if (value < 1 || value > 12 || type == source)
            return std::move(image);
        Container::StorageVariant result;
        Channel::forElementType(source, [&]<typename S>(std::type_identity<S>)
                                { result = convertChannelType<S>(image, type, options); });
        return result;
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
