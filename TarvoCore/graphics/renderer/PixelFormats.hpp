#pragma once

// The working colour space of a render context and the GPU pixel format of
// every kind of surface the renderer makes or draws into.
//
//   using namespace TarvoCore::Graphics::Renderer;
//   PixelFormats formats(PixelFormatOptions{ChannelType::Half});
//   auto colour = formats.format(PixelFormatSlot::ColorLayer); // Half RGBA
//
// Built once from the options a context is requested with and never changed.
// The matrices depend only on the built-in profiles, the formats only on the
// colour surface type.

#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TarvoCore::Graphics::Renderer
{
    namespace GPU = Foundation::GPU;
    using ChannelType = Foundation::Image::Channel::Type;
    using PixelFormat = Foundation::GPU::Common::PixelFormat;

    /// The requested colour surface type (Unspecified means UInt16). Options
    /// compare by value: they key the render-context cache with the device.
    struct PixelFormatOptions
    {
        ChannelType colorSurfaceType = ChannelType::Unspecified;

        [[nodiscard]] friend constexpr bool operator==(const PixelFormatOptions&,
                                                       const PixelFormatOptions&) noexcept = default;
    };

    enum class PixelFormatSlot : std::uint32_t
    {
        CanvasContent = 0,
        CanvasGuides = 1,
        CanvasMarks = 2,
        Intermediate = 3,
        ResolvedCoverage = 4,
        ColorLayer = 5,
        SignedPair = 6,
        CoverageMask = 7,
    };

    inline constexpr std::size_t pixelFormatSlotCount = 8;

    namespace Detail
    {
        /// UInt16, Half and Float stay; Unspecified becomes UInt16 silently;
        /// anything else becomes UInt16 after a warning in the error log.
        /// Never throws.
        [[nodiscard]] ChannelType makeColorLayerType(ChannelType type) noexcept;
    } // namespace Detail

    using Detail::makeColorLayerType;

    struct PixelFormats
    {
        /// The working colour space: always the built-in extended ACEScg (D65).
        Foundation::Colorimetry::Profile profile;
        /// CIE XYZ of the profile's white point (Y = 1); zeros without one.
        std::array<double, 3> whitePoint{};
        Foundation::Math::double3x3 toXYZ = Foundation::Math::double3x3::identity();
        Foundation::Math::double3x3 fromXYZ = Foundation::Math::double3x3::identity();
        Foundation::Math::double3x3 toExtendedSRGB = Foundation::Math::double3x3::identity();
        Foundation::Math::double3x3 fromExtendedSRGB = Foundation::Math::double3x3::identity();
        std::array<PixelFormat, pixelFormatSlotCount> formats{};

        /// Empty profile, identity matrices and unspecified formats.
        PixelFormats() noexcept = default;
        /// Fails only for exhausted memory (making the built-in profile).
        explicit PixelFormats(const PixelFormatOptions& options);

        [[nodiscard]] const PixelFormat& format(PixelFormatSlot slot) const noexcept
        {
            return formats[static_cast<std::size_t>(slot)];
        }
    };
} // namespace TarvoCore::Graphics::Renderer
