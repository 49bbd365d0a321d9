// The pixel formats and texture limits a plan reads of its render context:
// the mask format (one channel: coverage surfaces, atlases and masks), the
// colour format (colour surfaces), the coverage format (path coverage) and
// the device's one- and two-dimensional texture limits.
//
//   PixelFormat mask = Plan::Detail::maskFormat(context.pixelFormats);
//   bool fits = Plan::Detail::withinLimits(context.device, size);
//
// Never throws.
#pragma once

#include "TarvoCore/graphics/document/plan/PlanTypes.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::Document::Plan::Detail {

using PixelFormat = Renderer::PixelFormat;

[[nodiscard]] inline PixelFormat maskFormat(Renderer::PixelFormats const& formats) noexcept {
    return formats.format(Renderer::PixelFormatSlot::ResolvedCoverage);
}
[[nodiscard]] inline PixelFormat colorFormat(Renderer::PixelFormats const& formats) noexcept {
    return formats.format(Renderer::PixelFormatSlot::ColorLayer);
}
[[nodiscard]] inline PixelFormat coverageFormat(Renderer::PixelFormats const& formats) noexcept {
    return formats.format(Renderer::PixelFormatSlot::CoverageMask);
}
[[nodiscard]] inline PixelFormat formatOf(Renderer::PixelFormats const& formats, SurfaceKind kind) noexcept {
    return kind == SurfaceKind::Coverage ? maskFormat(formats) : colorFormat(formats);
}

// The device's two-dimensional texture limit (0 for an empty device).
template <typename Device>
[[nodiscard]] std::int64_t texture2DLimit(Device const& device) noexcept {
    return device ? static_cast<std::int64_t>(device.limits().maximumTexture2DSize) : 0;
}

// Both components positive and within the one-dimensional limit when the
// height is at most 1, else within the two-dimensional limit.
template <typename Device>
[[nodiscard]] bool withinLimits(Device const& device, Foundation::Math::int2 size) noexcept {
    if (size[0] <= 0 || size[1] <= 0 || !device) {
        return false;
    }
    auto const limits = device.limits();
    std::uint64_t const limit = size[1] <= 1 ? limits.maximumTexture1DWidth : limits.maximumTexture2DSize;
    return static_cast<std::uint64_t>(size[0]) <= limit && static_cast<std::uint64_t>(size[1]) <= limit;
}

} // namespace TarvoCore::Graphics::Document::Plan::Detail
