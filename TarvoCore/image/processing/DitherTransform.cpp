/*
 * Turns a dither request into a per-type kernel call: the target type becomes a level count and
 * the image's element type selects the ditherKernel instance. Requests that do not narrow the
 * values hand the image back moved.
 */
#include "TarvoCore/image/processing/DitherTransform.hpp"

#include "TarvoCore/image/processing/ThresholdMatrix.hpp"

namespace TarvoCore::Foundation::Image::Processing
{
    namespace Detail
    {
        Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                  std::uint64_t levels)
        {
            return DitherTransform(std::move(image), mode, levels, KernelOptions::standard());
        }

        Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                  std::uint64_t levels, const KernelOptions& options)
        {
            // Stays empty when the kernel dithered in place or changed nothing; image is then
            // itself the result, so it must not be moved from before the return.
            std::optional<Container::StorageVariant> result;
            Channel::forElementType(image.type(), [&]<typename T>(std::type_identity<T>)
                                    { result = ditherKernel<T>(image, mode, levels, options); });
            return result ? std::move(*result) : std::move(image);
        }
    } // namespace Detail

    Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode, Channel::Type target)
    {
        return DitherTransform(std::move(image), mode, target, Detail::KernelOptions::standard());
    }

    Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode, Channel::Type target,
                                              const Detail::KernelOptions& options)
    {
        const unsigned sourceBits = Detail::precisionBits(image.type()); // throws for a variant without a value
        const auto targetValue = static_cast<std::uint32_t>(target);
        // The range test stops Unspecified and unknown targets, whose 0 bits would otherwise pass
        // as narrower. Float to UInt8 compares 8 with 24 and goes on; UInt8 to Half compares 11
        // with 8 and returns.
        if (targetValue < 1 || targetValue > 12 || Detail::precisionBits(target) >= sourceBits)
            return std::move(image);
        (void)Detail::thresholdMatrices(); // built once, whatever the mode
        return Detail::DitherTransform(std::move(image), mode, Detail::ditherLevels(target), options);
    }
} // namespace TarvoCore::Foundation::Image::Processing
