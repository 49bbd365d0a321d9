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

namespace TarvoCore::Graphics::Renderer {

struct MaterialPreviewLayout {
    double inset = 0.0;
    double referenceSize = 0.0;
};

} // namespace TarvoCore::Graphics::Renderer
