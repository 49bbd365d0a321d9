/*
 * Runs one alpha step on a storage of run-time element type by handing it to the kernel compiled
 * for that type. The kernel's empty result travels back to the two AlphaTransform forms, which
 * then return their input, moved or copied.
 */
#include "TarvoCore/image/processing/AlphaTransform.hpp"

namespace TarvoCore::Foundation::Image::Processing::Detail
{
    std::optional<Container::StorageVariant> ApplyAlphaTransform(const Container::StorageVariant& image, AlphaMode mode,
                                                                 const KernelOptions& options)
    {
        // Read ahead of the mode check, so a variant without a value throws even when the mode is
        // unknown.
        const Channel::Type type = image.type(); // throws for a variant without a value
        if (mode != AlphaMode::Premultiply && mode != AlphaMode::Clear && mode != AlphaMode::Flood)
            return std::nullopt;
        std::optional<Container::StorageVariant> result;
        Channel::forElementType(type, [&]<typename T>(std::type_identity<T>)
                                { result = alphaKernel<T>(image, mode, options); });
        return result;
    }

    Container::StorageVariant AlphaTransform(Container::StorageVariant&& image, AlphaMode mode)
    {
        auto changed = ApplyAlphaTransform(image, mode, KernelOptions::standard());
        return changed ? std::move(*changed) : std::move(image);
    }

    Container::StorageVariant AlphaTransform(const Container::StorageVariant& image, AlphaMode mode)
    {
        auto changed = ApplyAlphaTransform(image, mode, KernelOptions::standard());
        return changed ? std::move(*changed) : image;
    }
} // namespace TarvoCore::Foundation::Image::Processing::Detail
