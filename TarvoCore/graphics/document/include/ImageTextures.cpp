/*
 * Turns a decoded image into a pair of textures: an upload texture holding the pixels and a
 * private one with room for a full mipmap chain. Creating the pair fills only the upload texture.
 * encodeImageUploads must then record the copy and the mipmap generation, and the mipmapped
 * texture has its contents once those commands have run.
 */
#include "TarvoCore/graphics/document/include/ImageTextures.hpp"

#include "TarvoCore/image/processing/AlphaTransform.hpp"

#include <algorithm>
#include <bit>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Processing = TarvoCore::Foundation::Image::Processing;

namespace Detail {

// The chain halves the largest side down to 1, so its length is that side's bit width: 256 gives
// 9, and 5 gives 3 (5, 2, 1).
std::uint64_t mipmapLevelCount(const std::array<std::int32_t, 3>& size) noexcept {
    const std::int32_t largest = std::max({size[0], size[1], size[2]});
    // Also catches zero and negative sizes before the cast to unsigned.
    if (largest < 2) {
        return 1;
    }
    return static_cast<std::uint64_t>(std::bit_width(static_cast<std::uint32_t>(largest)));
}

} // namespace Detail

template <typename Backend>
ImageTexturePair<Backend> makeMaterialImageTextures(const Renderer::Context<Backend>& context,
                                                    Container::StorageVariant image) {
    // Alpha is multiplied in before any mipmap exists, so that averaging texels does not bleed the
    // colour of transparent ones into their neighbours.
    image = Processing::AlphaTransform(std::move(image), Processing::AlphaMode::Premultiply);
    return makeMipmappedImageTextures(context, image, "Image");
}

template <typename Backend>
ImageTexturePair<Backend> makeMipmappedImageTextures(const Renderer::Context<Backend>& context,
                                                     const Container::StorageVariant& image,
                                                     const std::string& label) {
    Common::TextureStorageDescriptor uploadDescriptor;
    uploadDescriptor.label = label + " Upload";
    uploadDescriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
    uploadDescriptor.usage = {Common::TextureUsage::ShaderRead};
    typename Backend::Texture upload = context.device.makeTexture(image, uploadDescriptor);
    if (!upload) {
        return {};
    }

    Common::TextureDescriptor descriptor;
    descriptor.label = label;
    descriptor.textureType = Common::TextureType::TwoDimensional;
    // The upload took the image's format as it is.
    descriptor.pixelFormat = Common::PixelFormat{image.type(), image.format(), image.encoding()};
    descriptor.size = upload.size();
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = Detail::mipmapLevelCount(descriptor.size);
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    // The CPU cannot write private storage, hence the separate upload texture and the copy.
    descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
    descriptor.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::RenderTarget};
    typename Backend::Texture mipmapped = context.device.makeTexture(descriptor);
    if (!mipmapped) {
        // The upload texture is dropped too, so a caller gets either both textures or neither.
        return {};
    }
    return {std::move(upload), std::move(mipmapped)};
}

template <typename Backend>
void encodeImageUploads(const typename Backend::BlitCommandEncoder& encoder,
                        std::span<const ImageTexturePair<Backend>> pairs) {
    for (const ImageTexturePair<Backend>& pair : pairs) {
        // Passes over the empty pairs that failed creation returns.
        if (!pair.upload || !pair.mipmapped) {
            continue;
        }
        const std::array<std::int32_t, 3> size = pair.upload.size();
        // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
        const auto extent = [](std::int32_t value) { return static_cast<std::uint32_t>(std::max(value, 0)); };
        encoder.copyTexture(pair.upload, {0, 0, 0}, {extent(size[0]), extent(size[1]), extent(size[2])}, 0, 0,
                            pair.mipmapped, {0, 0, 0}, 0, 0);
        // Generation reads level 0, so it has to follow the copy. A single-level texture is
        // complete after the copy alone.
        if (pair.mipmapped.mipmapLevelCount() > 1) {
            encoder.generateMipmaps(pair.mipmapped);
        }
    }
}

// The definitions live in this source file, so each backend in use needs these instantiations.
template ImageTexturePair<Foundation::GPU::DefaultBackend> makeMaterialImageTextures(
    const Renderer::Context<Foundation::GPU::DefaultBackend>&, Container::StorageVariant);
template ImageTexturePair<Foundation::GPU::DefaultBackend> makeMipmappedImageTextures(
    const Renderer::Context<Foundation::GPU::DefaultBackend>&, const Container::StorageVariant&, const std::string&);
template void encodeImageUploads<Foundation::GPU::DefaultBackend>(
    const Foundation::GPU::DefaultBackend::BlitCommandEncoder&,
    std::span<const ImageTexturePair<Foundation::GPU::DefaultBackend>>);

} // namespace TarvoCore::Graphics::Document
