// How a material or material-layer node lays out the preview of its material
// in its colour texture.
//
//   Renderer::MaterialPreviewLayout layout{.inset = 4.0, .referenceSize = 128.0};
//
// `inset`: pixels left empty around the preview on every side (rounded half
// away from zero, at least 0, at most half the smaller side less one);
// `referenceSize`: the preview size in pixels at which the material is drawn
// at scale 1, 0 or less for scale 1. The default draws over the whole
// texture at scale 1.
#pragma once

#include <cstdint>

namespace TarvoCore::Graphics::Renderer {

struct MaterialPreviewLayout {
    double inset = 0.0;
    double referenceSize = 0.0;
};

// Where a preview of a w x h texture draws: the inset, the inner size and
// the drawing scale (min(inner width, inner height) / referenceSize, or 1).
// A NaN inset counts as 0. Never throws.
struct MaterialPreviewFrame {
    std::int32_t inset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double scale = 1.0;

    [[nodiscard]] friend bool operator==(MaterialPreviewFrame const&, MaterialPreviewFrame const&) = default;
};

[[nodiscard]] MaterialPreviewFrame materialPreviewFrame(MaterialPreviewLayout const& layout, std::int32_t width,
                                                        std::int32_t height) noexcept;

} // namespace TarvoCore::Graphics::Renderer
