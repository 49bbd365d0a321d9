#pragma once

// The alpha step of the image pipelines, for storages whose last channel is
// alpha (two channels in YA, four in RGBA); every other storage passes
// through.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::AlphaTransform(std::move(image), Processing::AlphaMode::Premultiply);
//   steps.append(Processing::MakeAlphaTransform(Processing::AlphaMode::Flood));
//
// - Premultiply: colour channels times alpha in the type's normalised working
//   precision (integers through Vector::normalisedCast, floating values
//   plainly, unclamped); images whose every alpha is opaque are unchanged.
// - Clear: pixels whose alpha counts as zero become all zero.
// - Flood: pixels whose alpha counts as zero take the colour of the nearest
//   pixel whose alpha does not (jump-flooding distance transform over
//   per-axis normalised positions), keeping their own alpha.
// Alpha counts as zero when it is 0 (integers) or near zero in the element
// type, |a| < 4 eps |a| + eps (floating types). Every plane is processed on
// its own (cube faces arrive as depth 6).
//
// Failure contract: a variant without a value throws std::bad_variant_access;
// other modes give the image back unchanged. A result over the storage limit
// throws Debug::Exception, memory exhaustion std::bad_alloc. A flood whose
// distance buffers the storage limit refuses gives the image back unchanged.
// Premultiply and flood run in parallel; results are the same for any thread
// count.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <cstdint>
#include <optional>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    enum class AlphaMode : std::uint32_t
    {
        Premultiply = 1,
        Clear = 2,
        Flood = 3,
    };

    namespace Detail
    {
        [[nodiscard]] Container::StorageVariant AlphaTransform(Container::StorageVariant&& image, AlphaMode mode);
        [[nodiscard]] Container::StorageVariant AlphaTransform(const Container::StorageVariant& image, AlphaMode mode);
        /// The changed image, or no value when the image is unchanged.
        [[nodiscard]] std::optional<Container::StorageVariant> ApplyAlphaTransform(const Container::StorageVariant& image,
                                                                                   AlphaMode mode,
                                                                                   const KernelOptions& options);

        template <typename T, std::size_t N>
        [[nodiscard]] Container::StorageVariant ApplyPremultiplyTransform(const Container::Storage<T, N>& source,
                                                                          const KernelOptions& options);
        template <typename T, std::size_t N>
        [[nodiscard]] Container::StorageVariant ApplyClearTransform(const Container::Storage<T, N>& source,
                                                                    const KernelOptions& options);
        template <typename T, std::size_t N>
        [[nodiscard]] Container::StorageVariant ApplyFloodTransform(const Container::Storage<T, N>& source,
                                                                    const KernelOptions& options);

        /// The per-type entry behind ApplyAlphaTransform.
        template <typename T>
        [[nodiscard]] std::optional<Container::StorageVariant> alphaKernel(const Container::StorageVariant& image,
                                                                           AlphaMode mode, const KernelOptions& options);
    } // namespace Detail

    [[nodiscard]] inline Container::StorageVariant AlphaTransform(Container::StorageVariant&& image, AlphaMode mode)
    {
        return Detail::AlphaTransform(std::move(image), mode);
    }

    struct AlphaStep
    {
        AlphaMode mode{};

        template <typename Image>
            requires std::is_same_v<std::remove_cvref_t<Image>, Container::StorageVariant>
        [[nodiscard]] Container::StorageVariant operator()(Image&& image) const
        {
            return Detail::AlphaTransform(std::forward<Image>(image), mode);
        }
    };

    [[nodiscard]] inline AlphaStep MakeAlphaTransform(AlphaMode mode) noexcept
    {
        return {mode};
    }
} // namespace TarvoCore::Foundation::Image::Processing
