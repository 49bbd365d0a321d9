/*
 * Moves pixels between image storages and textures. An upload checks the image, derives a
 * descriptor from its properties, has the device's descriptor overload make the texture and copies
 * the pixels in; a read-back makes a storage from the texture's format and size and copies the
 * other way. Visitors reduce the many storage types to plain pointers, sizes and strides, so the
 * checks and copies are written once. A failed upload yields an empty handle, never a partly
 * filled texture.
 */
#include "TarvoCore/gpu/software/ImageUpload.hpp"

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/gpu/software/Device.hpp"
#include "TarvoCore/gpu/software/PendingWrites.hpp"

#include <variant>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Container = Image::Container;

    namespace
    {
        /// Where an image's pixels lie, and how many bytes it really holds.
        struct PixelLayout
        {
            // Borrowed from the visited storage, so a layout is usable only while that image lives
            // and keeps its buffer.
            const void* pixels = nullptr;
            std::uint64_t pixelBytes = 0; ///< of the pixel buffer itself
            std::uint64_t bytesPerElement = 0;
            std::uint64_t bytesPerRow = 0;
            std::uint64_t bytesPerPlane = 0;
            std::int32_t width = 0;
            std::int32_t height = 0;
            std::int32_t depth = 0;
        };

        // Takes the buffer's size from the container rather than from the size and strides, which
        // gives withinOwnPixels an independent bound to test them against.
        struct PixelLayoutVisitor
        {
            template <Image::Channel::ImageElement T, std::size_t N>
            [[nodiscard]] PixelLayout operator()(const Container::Storage<T, N>& storage) const noexcept
            {
                using Element = typename Container::Storage<T, N>::Element;
                return {storage.data.data(), std::uint64_t{storage.data.size()} * sizeof(Element),
                        Container::Storage<T, N>::bytesPerElement, storage.bytesPerRow, storage.bytesPerPlane,
                        storage.size[0], storage.size[1], storage.size[2]};
            }
        };

        /// True when the size and strides address only the image's own
        /// pixels: hand-made storages may say otherwise.
        [[nodiscard]] bool withinOwnPixels(const PixelLayout& layout) noexcept
        {
            // Sizes are signed; ruling out values below 1 first keeps the casts below from turning
            // a negative size into a huge one.
            if (layout.pixels == nullptr || layout.width < 1 || layout.height < 1 || layout.depth < 1)
                return false;
            std::uint64_t rowBytes = 0;
            std::uint64_t planeBytes = 0;
            std::uint64_t volumeBytes = 0;
            // Each extent must fit the next stride, and a product that overflows counts as not
            // fitting. For a 3 x 2 x 1 image of 4-byte elements with 16-byte rows and 32-byte
            // planes, 12 fits 16, 32 fits 32, and 32 must fit the buffer. A claimed height of 3
            // needs 48 bytes a plane and fails.
            return !__builtin_mul_overflow(static_cast<std::uint64_t>(layout.width), layout.bytesPerElement,
                                           &rowBytes) &&
                   rowBytes <= layout.bytesPerRow &&
                   !__builtin_mul_overflow(layout.bytesPerRow, static_cast<std::uint64_t>(layout.height),
                                           &planeBytes) &&
                   planeBytes <= layout.bytesPerPlane &&
                   !__builtin_mul_overflow(layout.bytesPerPlane, static_cast<std::uint64_t>(layout.depth),
                                           &volumeBytes) &&
                   volumeBytes <= layout.pixelBytes;
        }

        /// The format row an image uploads to; null when it does not upload.
        [[nodiscard]] const FormatRow* uploadRow(const Container::StorageVariant& image) noexcept
        {
            // std::visit throws on a variant without a value, which in a noexcept function would
            // end the process.
            if (image.valueless_by_exception())
                return nullptr;
            const Detail::ImageProperties properties = Detail::propertiesOf(image);
            const FormatRow* row =
                formatRow(toFormatCode({properties.type, properties.format, properties.encoding}));
            const PixelLayout layout = std::visit(PixelLayoutVisitor{}, image.base());
            // Equal widths let the bytes be copied as they are, without converting any element.
            if (row == nullptr || layout.bytesPerElement != row->bytesPerTexel || !withinOwnPixels(layout))
                return nullptr;
            return row;
        }

        /// The descriptor of a texture for images of these properties.
        [[nodiscard]] Common::TextureDescriptor describe(const Detail::ImageProperties& properties,
                                                         Common::TextureType type, std::uint64_t arrayLength,
                                                         const Common::TextureStorageDescriptor& storage)
        {
            // One level and one sample, because an image fills just one level with single texels.
            // The caller picks type and arrayLength together: 1 for a single image, the list's
            // length for an array texture.
            Common::TextureDescriptor descriptor;
            descriptor.label = storage.label;
            descriptor.textureType = type;
            descriptor.pixelFormat = {properties.type, properties.format, properties.encoding};
            descriptor.size = {properties.width, properties.height, properties.depth};
            descriptor.arrayLength = arrayLength;
            descriptor.mipmapLevelCount = 1;
            descriptor.sampleCount = 1;
            descriptor.shared = storage.shared;
            descriptor.allowGPUOptimisedContents = storage.allowGPUOptimisedContents;
            descriptor.resourceOptions = storage.resourceOptions;
            descriptor.usage = storage.usage;
            return descriptor;
        }
    } // namespace

    namespace Detail
    {
        ImageProperties propertiesOf(const Container::StorageVariant& image) noexcept
        {
            if (image.valueless_by_exception())
                return {};
            return std::visit(ImagePropertiesVisitor{}, image.base());
        }

        bool copyImageToTexture(const Container::StorageVariant& image, std::uint32_t slice, std::uint32_t level,
                                const Texture& texture) noexcept
        {
            if (image.valueless_by_exception())
                return false;
            // The view serves only as the range test and the source of the format row; the copy
            // itself goes through replaceRegion, whose result is returned.
            const TextureView view = texture.view(slice, level);
            if (!view)
                return false;
            const PixelLayout layout = std::visit(PixelLayoutVisitor{}, image.base());
            if (layout.bytesPerElement != view.format->bytesPerTexel || !withinOwnPixels(layout))
                return false;
            // withinOwnPixels has already required each size to be at least 1, so the casts keep
            // the values.
            const TextureRegion region{{0, 0, 0},
                                       {static_cast<std::uint32_t>(layout.width),
                                        static_cast<std::uint32_t>(layout.height),
                                        static_cast<std::uint32_t>(layout.depth)}};
            const std::uint64_t rowStride = isOneDimensional(texture.textureType()) ? 0 : layout.bytesPerRow;
            return texture.replaceRegion(region, level, slice, layout.pixels, rowStride, layout.bytesPerPlane);
        }
    } // namespace Detail

    Texture Device::makeTexture(const Container::StorageVariant& image,
                                const Common::TextureStorageDescriptor& descriptor) const noexcept
    {
        // Tested before a texture is made, so an unsuitable image costs no allocation.
        if (!held || uploadRow(image) == nullptr)
            return Texture();
        try
        {
            const Detail::ImageProperties properties = Detail::propertiesOf(image);
            // Depth decides first: 1 x 1 x 4 is three-dimensional, 256 x 1 x 1 stays
            // one-dimensional, and a single pixel becomes two-dimensional.
            Common::TextureType type = Common::TextureType::OneDimensional;
            if (properties.depth > 1)
                type = Common::TextureType::ThreeDimensional;
            else if (properties.height > 1 || properties.width < 2)
                type = Common::TextureType::TwoDimensional;
            Texture texture = makeTexture(describe(properties, type, 1, descriptor));
            if (!texture || !Detail::copyImageToTexture(image, 0, 0, texture))
                return Texture();
            return texture;
        }
        catch (...)
        {
            return Texture();
        }
    }

    Texture Device::makeTexture(std::span<const Container::StorageVariant> images,
                                const Common::TextureStorageDescriptor& descriptor) const noexcept
    {
        if (!held || images.empty())
            return Texture();
        try
        {
            const Detail::ImageProperties first = Detail::propertiesOf(images.front());
            // Slices of array textures are planar: a deeper image would not fit.
            if (first.depth > 1)
                return Texture();
            // The whole list is checked before the texture is made. The first image trivially
            // equals itself but still has to pass uploadRow; one image that differs in size, type,
            // format or encoding rejects the list.
            for (const Container::StorageVariant& image : images)
                if (Detail::propertiesOf(image) != first || uploadRow(image) == nullptr)
                    return Texture();
            // The same rule as for a single image: 256 x 1 images give a one-dimensional array, 1
            // x 1 images a two-dimensional one.
            const Common::TextureType type = first.height < 2 && first.width >= 2
                                                 ? Common::TextureType::OneDimensionalArray
                                                 : Common::TextureType::TwoDimensionalArray;
            Texture texture = makeTexture(describe(first, type, images.size(), descriptor));
            if (!texture)
                return Texture();
            // An image's position in the list is its slice. One failed copy discards the whole
            // texture, including the slices already written.
            for (std::size_t i = 0; i < images.size(); ++i)
                if (!Detail::copyImageToTexture(images[i], static_cast<std::uint32_t>(i), 0, texture))
                    return Texture();
            return texture;
        }
        catch (...)
        {
            return Texture();
        }
    }

    // Unlike the uploads this is not noexcept: an exception thrown while making the storage
    // reaches the caller.
    Container::StorageVariant Texture::makeImageStorage() const
    {
        if (!held)
            return {};
        // This only logs; the read-back goes on. Pending writes are looked up only while the
        // checks are switched on.
        if (Detail::readBackChecks() && Detail::hasPendingWrites(held.get()))
            Debug::Error(TARVO_DEBUG_ERROR, "Texture '", label(),
                         "' was read back while a committed command buffer may still write it.");
        const Common::PixelFormat format = toEnum(pixelFormat());
        const std::array<std::int32_t, 3> extent = size();
        Container::StorageVariant image =
            Container::MakeStorage(format.type, format.format, format.encoding, {extent[0], extent[1], extent[2]});
        // Texels never outgrow the storage's elements (the packed depth-stencil
        // ones are narrower): the copy stays inside the image's rows.
        if (mipmapLevelCount() >= 1 && bytesPerTexel(pixelFormat()) <= image.bytesPerElement())
        {
            const TextureRegion region{{0, 0, 0},
                                       {static_cast<std::uint32_t>(extent[0]), static_cast<std::uint32_t>(extent[1]),
                                        static_cast<std::uint32_t>(extent[2])}};
            // Mirrors the upload, which also passes a row stride of 0 for one-dimensional kinds.
            const std::uint64_t rowStride = isOneDimensional(textureType()) ? 0 : image.bytesPerRow();
            // The result is discarded and the image is returned either way, with the contents
            // MakeStorage gave it where nothing was copied.
            static_cast<void>(getBytes(image.pointer(), rowStride, image.bytesPerPlane(), region, 0, 0));
        }
        return image;
    }
} // namespace TarvoCore::Foundation::GPU::Software
