// Turning drawn layer surfaces into CPU-readable straight RGBA float
// textures: an optional crop to a fixed area (or a whole copy), an optional
// resample to an output size under a fit rule or by a scale, and the
// unpremultiply into shared float textures. All of it is GPU work added to
// the dispatcher's "Postprocess" pass.
//
//   Detail::SurfaceReadBackOptions options;
//   options.cropSize = Math::double2{100, 50};
//   std::vector<Backend::Texture> textures = Detail::imageForSurfaces(context, surfaces, options, dispatcher);
//   Detail::imageCompletion(context, std::move(textures), request, completion, dispatcher);
//
// One entry per surface, in order; null for a surface without a texture, a
// crop that misses it or a texture that cannot be made. Crop destinations
// start transparent black (the device zero-fills new textures), so pixels
// outside the drawing are defined. An imageCompletion of the textures
// registered before the commit takes their unpremultiply jobs over and
// reads the surfaces on the CPU once the command buffer has completed
// (UnpremultiplyHandOff.hpp): later command buffers must not write them.
// Runs on the dispatcher's thread; fails only for exhausted memory.
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/graphics/document/plan/ColorQuery.hpp"
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document::Detail {

struct SurfaceReadBackOptions {
    // The area in document units at each surface's scale, from (0, 0).
    std::optional<Foundation::Math::Vector::vec<double, 2>> cropSize{};
    // The output size in pixels; when absent, `scale` applies.
    std::optional<Foundation::Math::Vector::vec<double, 2>> outputSize{};
    std::optional<double> scale{};
    Enum::ImageFit fit = Enum::ImageFit::Fill;
};

// With `placements`, a crop that is not resampled keeps only the part of the
// surface inside the crop area, and placements[i] says where it lies in the
// crop (imageCompletion then delivers the whole area, pixel for pixel the
// same): the textures follow the layers' bounds instead of the crop's size.
template <typename Backend>
[[nodiscard]] std::vector<typename Backend::Texture> imageForSurfaces(
    Renderer::Context<Backend> const& context, std::vector<LayerSurface<Backend>> const& surfaces,
    SurfaceReadBackOptions const& options, Renderer::Dispatcher<Backend>& dispatcher,
    ImagePlacements* placements = nullptr);

extern template std::vector<Foundation::GPU::DefaultBackend::Texture> imageForSurfaces<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend> const&,
    std::vector<LayerSurface<Foundation::GPU::DefaultBackend>> const&, SurfaceReadBackOptions const&,
    Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&, ImagePlacements*);

} // namespace TarvoCore::Graphics::Document::Detail
