#pragma once
// Image textures in two steps: the processor fills an upload texture of one
// level, and the GPU copies it into the mipmapped texture that rendering
// samples and generates the other levels there.
//
//   auto pair = makeMaterialImageTextures(context, std::move(image));
//   if (pair.mipmapped) pending.push_back(pair);        // sample pair.mipmapped
//   ...
//   encodeImageUploads<Backend>(blitEncoder, pending);  // at the next flush
//
// The pair's textures are both empty when either cannot be made (an image
// without pixels, a format no texture has, a size past the device's
// limits); nothing is logged. A mipmapped texture holds undefined content
// until its upload is encoded and has run.

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace TarvoCore::Graphics::Document {

namespace Container = TarvoCore::Foundation::Image::Container;

template <typename Backend>
struct ImageTexturePair {
    // The pixels in one level, managed storage, shader read.
    typename Backend::Texture upload{};
    // All levels, private storage, shader read and render target.
    typename Backend::Texture mipmapped{};
};

namespace Detail {

// floor(log2(largest side)) + 1; 1 when the largest side is below 2.
[[nodiscard]] std::uint64_t mipmapLevelCount(const std::array<std::int32_t, 3>& size) noexcept;

} // namespace Detail

// The image premultiplied by its alpha (when some pixel is not opaque),
// then makeMipmappedImageTextures with the label "Image". Throws what the
// alpha step throws for a storage past the storage limit (Debug::Exception)
// and std::bad_alloc.
template <typename Backend>
[[nodiscard]] ImageTexturePair<Backend> makeMaterialImageTextures(const Renderer::Context<Backend>& context,
                                                                  Container::StorageVariant image);

// The upload texture labelled `label` + " Upload" and the two-dimensional
// mipmapped texture labelled `label` of the image's format and size. Never
// throws but std::bad_alloc.
template <typename Backend>
[[nodiscard]] ImageTexturePair<Backend> makeMipmappedImageTextures(const Renderer::Context<Backend>& context,
                                                                   const Container::StorageVariant& image,
                                                                   const std::string& label);

// For each pair in order: copies the whole of the upload texture into level
// 0 of the mipmapped one, then, when that has more than one level, generates
// its mipmaps. Pairs missing a texture are passed over. Fails only for
// exhausted memory.
template <typename Backend>
void encodeImageUploads(const typename Backend::BlitCommandEncoder& encoder,
                        std::span<const ImageTexturePair<Backend>> pairs);

extern template ImageTexturePair<Foundation::GPU::DefaultBackend> makeMaterialImageTextures(
    const Renderer::Context<Foundation::GPU::DefaultBackend>&, Container::StorageVariant);
extern template ImageTexturePair<Foundation::GPU::DefaultBackend> makeMipmappedImageTextures(
    const Renderer::Context<Foundation::GPU::DefaultBackend>&, const Container::StorageVariant&, const std::string&);
extern template void encodeImageUploads<Foundation::GPU::DefaultBackend>(
    const Foundation::GPU::DefaultBackend::BlitCommandEncoder&,
    std::span<const ImageTexturePair<Foundation::GPU::DefaultBackend>>);

} // namespace TarvoCore::Graphics::Document
