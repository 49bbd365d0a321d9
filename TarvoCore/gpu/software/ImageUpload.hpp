#pragma once

// Images into textures and back: the device makes a texture from one image
// storage, or an array texture from a list of like images, and copies the
// pixels in; a texture reads level 0 of slice 0 back into a new storage.
//
//   namespace Container = TarvoCore::Foundation::Image::Container;
//   const Software::Texture texture = device.makeTexture(image, storageDescriptor);
//   Container::StorageVariant copy = texture.makeImageStorage();
//
// Every storage kind takes the same path: its pixel bytes go to the texture
// in place, in one region copy per image, and the kinds differ only in the
// element type they report. Only images whose (type, format, encoding) has a
// row of the format table, and whose pixels are exactly as wide as that row's
// texels, upload: three-channel, grey and alpha images, 64-bit integers,
// Double, LDouble and the two packed depth-stencil storages (whose elements
// are wider than their texels) give empty textures. Callers make
// texture-compatible images first.
//
// A read-back copies with the upload's region and strides, texel bytes as
// they are: the packed depth-stencil texels, narrower than the elements of
// their storages, lie packed at the start of each row of the image.
//
// An upload writes the texture from the processor at once; the GPU must not
// be using it then. A read-back needs the texture's contents settled: every
// command buffer that may write it has completed (and a managed texture was
// synchronised by a blit encoder in that buffer). The read-back check of
// PendingWrites.hpp logs a read-back that comes too early.

#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    /// What images of one texture must share.
    struct ImageProperties
    {
        Image::Channel::Type type = Image::Channel::Type::Unspecified;
        Image::Channel::Format format = Image::Channel::Format::Unspecified;
        Image::Channel::Encoding encoding = Image::Channel::Encoding::Unspecified;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t depth = 0;

        [[nodiscard]] friend bool operator==(const ImageProperties&, const ImageProperties&) noexcept = default;
    };

    /// The properties of the visited storage.
    struct ImagePropertiesVisitor
    {
        template <Image::Channel::ImageElement T, std::size_t N>
        [[nodiscard]] ImageProperties operator()(const Image::Container::Storage<T, N>& storage) const noexcept
        {
            return {Image::Container::Storage<T, N>::type, storage.format, storage.encoding,
                    storage.size[0],                       storage.size[1], storage.size[2]};
        }
    };

    /// The properties of an image; all Unspecified and zero for a variant
    /// without a value. Never throws.
    [[nodiscard]] ImageProperties propertiesOf(const Image::Container::StorageVariant& image) noexcept;

    /// Copies the image into one slice (cube faces count as slices) and level
    /// of the texture: the region from the origin of the image's size, rows
    /// its bytes per row apart (0 for one-dimensional kinds), planes its
    /// bytes per plane apart. Copies nothing and returns false when the
    /// slice or level is out of range, the image does not fit the level, its
    /// pixels are not as wide as the texture's texels, its size and strides
    /// do not lie within its own pixels, or the texture has no memory. The
    /// image's format is not compared with the texture's. Never throws.
    bool copyImageToTexture(const Image::Container::StorageVariant& image, std::uint32_t slice, std::uint32_t level,
                            const Texture& texture) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software::Detail
