#pragma once

// Dithering for a narrower element type: every channel value moves onto one
// of the levels of the target type (2^min(bits, 32) levels across the
// normalised unit range), by an ordered threshold matrix or by error
// diffusion. Element type, channels, format, encoding and size stay; the
// channel-type conversion that follows then lands on the levels exactly.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::DitherTransform(std::move(image), Processing::DitherMode::Bayer, Channel::Type::UInt8);
//   steps.append(Processing::MakeDitherTransform(mode, Channel::Type::UInt8));
//
// Values are read and written in their normalised form whatever the encoding
// (integers through Vector::normalisedCast, Half widened, floating types as
// they are). Ordered: r = floor(v L + t) / L with the threshold t of the
// pixel's matrix entry, in parallel over row domains. Error diffusion:
// q = floor(v L + 1/2) / L, the error spread by the mode's kernel, serially.
// Every plane is dithered on its own.
//
// Failure contract: a variant without a value throws std::bad_variant_access;
// modes 0 and above 7, targets that name no type or are not narrower give the
// image back unchanged (moved). A result over the storage limit throws
// Debug::Exception, memory exhaustion std::bad_alloc.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    /// Numbered as the document's colour dither choice.
    enum class DitherMode : std::uint32_t
    {
        Unspecified = 0,
        Nasik = 1,
        Bayer = 2,
        BlueNoise = 3,
        FloydSteinberg = 4,
        Atkinson = 5,
        Stucky = 6,
        Sierra = 7,
    };

    namespace Detail
    {
        /// The value bits of a type (sign excluded, implicit mantissa bit
        /// included): 7 for Int8, 8 for UInt8, 11 for Half, 24 for Float; 0 for
        /// Unspecified and unknown values.
        [[nodiscard]] constexpr unsigned precisionBits(Channel::Type type) noexcept
        {
            constexpr unsigned bits[] = {0, 7, 15, 31, 63, 8, 16, 32, 64, 11, 24, 53, 64};
            const auto value = static_cast<std::uint32_t>(type);
            return value <= 12 ? bits[value] : 0;
        }

        /// 2^min(precision bits, 32).
        [[nodiscard]] constexpr std::uint64_t ditherLevels(Channel::Type target) noexcept
        {
            const unsigned bits = precisionBits(target);
            return std::uint64_t{1} << (bits < 32 ? bits : 32);
        }

        [[nodiscard]] Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                                std::uint64_t levels);
        [[nodiscard]] Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                                std::uint64_t levels, const KernelOptions& options);

        /// The per-type entry: a new dithered image (ordered modes), or no
        /// value when `image` is the result: dithered in place (error
        /// diffusion, on the image handed over) or unchanged (other modes).
        template <typename T>
        [[nodiscard]] std::optional<Container::StorageVariant> ditherKernel(Container::StorageVariant& image,
                                                                            DitherMode mode, std::uint64_t levels,
                                                                            const KernelOptions& options);
    } // namespace Detail

    [[nodiscard]] Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                            Channel::Type target);
    [[nodiscard]] Container::StorageVariant DitherTransform(Container::StorageVariant&& image, DitherMode mode,
                                                            Channel::Type target, const Detail::KernelOptions& options);

    struct DitherStep
    {
        DitherMode mode{};
        Channel::Type target{};

        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const
        {
            return DitherTransform(std::move(image), mode, target);
        }
    };

    [[nodiscard]] inline DitherStep MakeDitherTransform(DitherMode mode, Channel::Type target) noexcept
    {
        return {mode, target};
    }
} // namespace TarvoCore::Foundation::Image::Processing
