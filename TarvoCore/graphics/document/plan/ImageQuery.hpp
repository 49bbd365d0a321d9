// The completion of an image read-back: once the GPU has finished, the
// CPU-readable straight RGBA float textures become image storages on pool
// workers, converted into the output profile, dithered and narrowed to the
// requested element type.
//
//   Detail::ImageReadBackRequest request{requestedProfile, Enum::ColorType::UInt8,
//                                        Enum::ColorDither::Bayer, {64, 64, 1}};
//   Detail::imageCompletion(context, std::move(textures), request,
//                           [](Profile const& profile, std::vector<StorageVariant>&& images) { ... },
//                           dispatcher);
//   dispatcher.commit();
//
// The completion is called exactly once, from a worker of the global queue
// of user-initiated priority, with the validated output profile and one
// image per texture in order: a null texture gives a blank (transparent)
// image of the blank size; an image whose conversion throws is logged and
// delivered empty. Registration runs on the dispatcher's thread; it fails
// only for exhausted memory.
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document::Detail {

// What a query asks of its images.
struct ImageReadBackRequest {
    Foundation::Colorimetry::Profile profile{};
    Enum::ColorType type = Enum::ColorType::Unspecified;
    Enum::ColorDither dither = Enum::ColorDither::Unspecified;
    // Width, height and depth of the image delivered for a null texture.
    std::array<std::int32_t, 3> blankSize{1, 1, 1};
    // Bytes only through the one pass from the float texels: with `type`
    // UInt8 and no dither, the images are the bytes that pass makes when the
    // working profile converts to `profile` that way (what an encoder makes
    // of the float image); otherwise the request is answered as a default
    // one, floats in the working profile.
    bool onePassBytes = false;
};

// The request as it is answered for the working profile: itself, or without
// profile, type and dither when it asks one-pass bytes that no pass makes.
[[nodiscard]] ImageReadBackRequest answeredRequest(Foundation::Colorimetry::Profile const& working,
                                                   ImageReadBackRequest const& request);

using ImageReadBackCompletion = std::function<void(Foundation::Colorimetry::Profile const&,
                                                   std::vector<Foundation::Image::Container::StorageVariant>&&)>;

// Where a texture that holds only part of its image lies in it: the image is
// `imageSize` of transparent black with the texture's texels from `offset`
// (texels past the image's edge are dropped).
struct ImagePlacement {
    std::array<std::int32_t, 2> imageSize{0, 0};
    std::array<std::int32_t, 2> offset{0, 0};
};
using ImagePlacements = std::vector<std::optional<ImagePlacement>>;

// `placements`, when not empty, holds one entry per texture; a texture with
// a placement becomes an image of the placement's size before the
// post-processing, so it sees the same pixels as a texture of that size.
template <typename Backend>
void imageCompletion(Renderer::Context<Backend> const& context, std::vector<typename Backend::Texture>&& textures,
                     ImageReadBackRequest const& request, ImageReadBackCompletion completion,
                     Renderer::Dispatcher<Backend>& dispatcher, ImagePlacements placements = {});

extern template void imageCompletion<Foundation::GPU::DefaultBackend>(
    Renderer::Context<Foundation::GPU::DefaultBackend> const&, std::vector<Foundation::GPU::DefaultBackend::Texture>&&,
    ImageReadBackRequest const&, ImageReadBackCompletion, Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&,
    ImagePlacements);

} // namespace TarvoCore::Graphics::Document::Detail
