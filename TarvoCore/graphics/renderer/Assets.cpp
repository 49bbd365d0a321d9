#include "TarvoCore/graphics/renderer/Assets.hpp"

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"
#include "TarvoCore/image/CoverageMaskTable.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"

#include <algorithm>
#include <bit>
#include <exception>
#include <limits>
#include <utility>

// Sections: the image table; image loading; the coverage-mask table; private
// copies; the constructor.

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        namespace Common = Foundation::GPU::Common;
        namespace Channel = Foundation::Image::Channel;
        using Foundation::Image::Container::StorageVariant;
        using Foundation::Locator::URI;

        // ---- The image table -------------------------------------------------

        constexpr std::string_view layerStatusFiles[] = {"status-error.png", "status-placeholder.png",
                                                         "status-unimplemented.png"};
        constexpr std::string_view commandHoverFiles[] = {"command-hover.png"};
        constexpr std::string_view creationPointFiles[] = {"creation-point.png"};
        constexpr std::string_view resizeCornerFiles[] = {"boundingbox-resize-corner.png"};
        constexpr std::string_view resizeSideFiles[] = {"boundingbox-resize-side.png"};
        constexpr std::string_view shearFiles[] = {"boundingbox-shear.png"};
        constexpr std::string_view rotateFiles[] = {"boundingbox-rotate.png"};
        constexpr std::string_view pathNodeFiles[] = {
            "path-anchor-straight.png", "path-anchor-straight-selected.png", "path-anchor-curve.png",
            "path-anchor-curve-selected.png", "path-bezier-handle.png", "path-creation-point.png"};
        constexpr std::string_view pathContinuityFiles[] = {"path-continuity.png", "path-continuity-0.png",
                                                            "path-continuity-1.png", "path-continuity-2.png",
                                                            "path-continuity-conincedent.png"};
        constexpr std::string_view pathHoverFiles[] = {"path-intersect.png"};
        constexpr std::string_view pathEndpointFiles[] = {"path-direction.png", "path-open-end.png"};
        constexpr std::string_view snapFiles[] = {"snap.png"};
        constexpr std::string_view gradientPointFiles[] = {"gradient-point.png"};
        constexpr std::string_view gradientPointSelectedFiles[] = {"gradient-point-selected.png"};
        constexpr std::string_view gradientEndFiles[] = {"gradient-end.png"};

        constexpr Detail::AssetImageEntry imageEntries[] = {
            {"layerStatus", "Layer Status", layerStatusFiles, false},
            {"commandHover", "", commandHoverFiles, true},
            {"creationPoint", "", creationPointFiles, false},
            {"boundingBoxResizeCorner", "", resizeCornerFiles, true},
            {"boundingBoxResizeSide", "", resizeSideFiles, true},
            {"boundingBoxShear", "", shearFiles, true},
            {"boundingBoxRotate", "", rotateFiles, true},
            {"pathNode", "Path Node", pathNodeFiles, true},
            {"pathContinuity", "Path Continuity", pathContinuityFiles, true},
            {"pathHover", "Path Hover", pathHoverFiles, true},
            {"pathEndpoint", "Path Endpoint", pathEndpointFiles, true},
            {"snap", "", snapFiles, true},
            {"gradientPoint", "", gradientPointFiles, true},
            {"gradientPointSelected", "", gradientPointSelectedFiles, true},
            {"gradientEnd", "", gradientEndFiles, true},
        };
        static_assert(std::size(imageEntries) == 15);

        template <typename Backend>
        using ImageMember = AssetImage<Backend> AssetImages<Backend>::*;

        template <typename Backend>
        constexpr ImageMember<Backend> imageMembers[] = {
            &AssetImages<Backend>::layerStatus,
            &AssetImages<Backend>::commandHover,
            &AssetImages<Backend>::creationPoint,
            &AssetImages<Backend>::boundingBoxResizeCorner,
            &AssetImages<Backend>::boundingBoxResizeSide,
            &AssetImages<Backend>::boundingBoxShear,
            &AssetImages<Backend>::boundingBoxRotate,
            &AssetImages<Backend>::pathNode,
            &AssetImages<Backend>::pathContinuity,
            &AssetImages<Backend>::pathHover,
            &AssetImages<Backend>::pathEndpoint,
            &AssetImages<Backend>::snap,
            &AssetImages<Backend>::gradientPoint,
            &AssetImages<Backend>::gradientPointSelected,
            &AssetImages<Backend>::gradientEnd,
        };

        // ---- Image loading ---------------------------------------------------

        [[nodiscard]] Channel::Format textureFormat(Channel::Format format) noexcept
        {
            switch (format)
            {
            case Channel::Format::A:
            case Channel::Format::Y:
            case Channel::Format::R:
                return Channel::Format::R;
            case Channel::Format::YA:
            case Channel::Format::RG:
                return Channel::Format::RG;
            case Channel::Format::RGB:
            case Channel::Format::RGBA:
                return Channel::Format::RGBA;
            default:
                return format;
            }
        }

        /// A text the error log takes as one entry: decoder texts are whole
        /// log messages already; a bare text gets a line feed.
        void logError(std::string text)
        {
            if (text.empty() || text.back() != '\n')
                text.push_back('\n');
            Foundation::Debug::Error(std::move(text));
        }

        /// A single-sample texture the shaders only read.
        [[nodiscard]] Common::TextureDescriptor sampledTexture(std::string label, Common::TextureType type,
                                                               const PixelFormat& format,
                                                               const std::array<std::int32_t, 3>& size,
                                                               std::uint64_t arrayLength, std::uint64_t levels,
                                                               Common::ResourceOptions storage)
        {
            Common::TextureDescriptor descriptor;
            descriptor.label = std::move(label);
            descriptor.textureType = type;
            descriptor.pixelFormat = format;
            descriptor.size = size;
            descriptor.arrayLength = arrayLength;
            descriptor.mipmapLevelCount = levels;
            descriptor.sampleCount = 1;
            descriptor.shared = false;
            descriptor.allowGPUOptimisedContents = true;
            descriptor.resourceOptions = storage;
            descriptor.usage = {Common::TextureUsage::ShaderRead};
            return descriptor;
        }

        /// The "Coverage Mask" texture's descriptor: one level, managed by
        /// default; in private storage it is the descriptor
        /// Detail::copyToPrivateStorage gives the managed one's copy.
        [[nodiscard]] Common::TextureDescriptor coverageMaskDescriptor(
            const PixelFormat& format, Common::ResourceOptions storage = Common::ResourceOptions::ManagedStorage)
        {
            return sampledTexture("Coverage Mask", Common::TextureType::TwoDimensional, format,
                                  {static_cast<std::int32_t>(Detail::coverageMaskWidth),
                                   static_cast<std::int32_t>(Detail::coverageMaskHeight), 1},
                                  1, 1, storage);
        }

        [[nodiscard]] Common::TextureStorageDescriptor managedStorage(std::string label)
        {
            Common::TextureStorageDescriptor descriptor;
            descriptor.label = std::move(label);
            descriptor.shared = false;
            descriptor.allowGPUOptimisedContents = true;
            descriptor.resourceOptions = Common::ResourceOptions::ManagedStorage;
            descriptor.usage = {Common::TextureUsage::ShaderRead};
            return descriptor;
        }

        /// The descriptor kind of a texture of the software backend.
        [[nodiscard]] Common::TextureType descriptorType(Foundation::GPU::Software::TextureKind kind) noexcept
        {
            using Kind = Foundation::GPU::Software::TextureKind;
            switch (kind)
            {
            case Kind::OneDimensional: return Common::TextureType::OneDimensional;
            case Kind::OneDimensionalArray: return Common::TextureType::OneDimensionalArray;
            case Kind::TwoDimensional: return Common::TextureType::TwoDimensional;
            case Kind::TwoDimensionalArray: return Common::TextureType::TwoDimensionalArray;
            case Kind::TwoDimensionalMultisample: return Common::TextureType::TwoDimensionalMultisample;
            case Kind::Cube: return Common::TextureType::Cube;
            case Kind::CubeArray: return Common::TextureType::CubeArray;
            case Kind::ThreeDimensional: return Common::TextureType::ThreeDimensional;
            case Kind::TwoDimensionalMultisampleArray: return Common::TextureType::TwoDimensionalMultisampleArray;
            case Kind::TextureBuffer: return Common::TextureType::TextureBuffer;
            }
            return Common::TextureType::TwoDimensional;
        }

        /// Whether a texture of one level and slice, as the device makes it
        /// (rows packed, the level padded to the allocation alignment), holds
        /// only its texels: then a write of its whole region writes every
        /// byte of its memory, and a zero fill before it is wasted.
        [[nodiscard]] bool wholeTextureBytes(std::uint32_t width, std::uint32_t height, std::uint64_t texelBytes) noexcept
        {
            const std::uint64_t bytes = std::uint64_t{width} * height * texelBytes;
            return bytes != 0 && bytes % Foundation::GPU::Software::Detail::allocationAlignment == 0;
        }

        // ---- The coverage-mask table -----------------------------------------

        /// The table as read from its file, or what kept it from being read;
        /// nothing is logged, so that reads may run beside other work and be
        /// reported in a fixed order.
        template <typename Backend>
        struct TableRead
        {
            /// Holding exactly one table, or null. Already the private
            /// texture the table ends in: Detail::copyToPrivateStorage would
            /// only copy it into a texture of the same description.
            typename Backend::Texture texture;
            std::vector<std::byte> bytes;      ///< exactly one table when it has no texture yet, or empty
            std::string openError;             ///< the stream's text when the file did not open

            [[nodiscard]] bool read() const noexcept { return texture || !bytes.empty(); }
        };

        /// Up to `count` bytes of `decoder` into `into`: the count read,
        /// short only at the end of the stream.
        [[nodiscard]] std::size_t readInto(std::streambuf& decoder, std::byte* into, std::size_t count)
        {
            constexpr std::size_t chunk = 64 * 1024;
            std::size_t done = 0;
            while (done < count)
            {
                const std::streamsize got = decoder.sgetn(reinterpret_cast<char*>(into + done),
                                                          static_cast<std::streamsize>(std::min(chunk, count - done)));
                if (got <= 0)
                    break;
                done += static_cast<std::size_t>(got);
            }
            return done;
        }

        /// Reads the table: a table only when the file opens, decompresses
        /// and is exactly one table long. It is decoded straight into its
        /// private texture, made without a zero fill, when the texture's
        /// memory is the table's bytes end to end (one level of packed rows,
        /// no padding: see wholeTextureBytes); otherwise into bytes for
        /// Detail::makeCoverageMaskTexture. The software device's private
        /// textures are the processor's memory like its managed ones, so the
        /// managed texture and its blitted private copy (the first touch of
        /// twice the table's pages) become one texture holding the same
        /// texels. Fails only for exhausted memory.
        template <typename Backend>
        [[nodiscard]] TableRead<Backend> readCoverageMaskTable(const typename Backend::Device& device,
                                                               const PixelFormat& format, const URI& uri)
        {
            Foundation::Stream::ExpectedFilteringInStreambuf in = Foundation::Stream::MakeURIInStreambuf(uri);
            if (!in)
                return TableRead<Backend>{{}, {}, std::move(in.error())};
            try
            {
                const Foundation::Stream::FilteringInStreambufPtr decoder =
                    Foundation::Stream::MakeEntropyDecoderStreambuf(**in);
                if (!decoder)
                    return {};
                constexpr std::size_t tableBytes = Detail::coverageMaskTableBytes;
                TableRead<Backend> result;
                std::byte* into = nullptr;
                if (wholeTextureBytes(Detail::coverageMaskWidth, Detail::coverageMaskHeight,
                                      tableBytes / Detail::coverageMaskHeight / Detail::coverageMaskWidth))
                    result.texture = device.makeTextureForOverwrite(
                        coverageMaskDescriptor(format, Common::ResourceOptions::PrivateStorage));
                if (result.texture)
                {
                    const auto view = result.texture.view();
                    if (view && view.depth == 1 && view.rowPitch * view.height == tableBytes)
                        into = view.data;
                    else
                        result.texture = {};
                }
                if (into == nullptr)
                {
                    result.bytes.resize(tableBytes);
                    into = result.bytes.data();
                }
                // One byte past a table is enough to know it is not one,
                // whatever the file decompresses to.
                std::byte past{};
                if (readInto(*decoder, into, tableBytes) == tableBytes && readInto(*decoder, &past, 1) == 0)
                    return result;
            }
            catch (const std::bad_alloc&)
            {
                throw;
            }
            catch (const std::exception&)
            {
                // corrupt or truncated: not a table
            }
            return {};
        }

        /// Logs why the table was not read, if it was not.
        template <typename Backend>
        void reportTableRead(const TableRead<Backend>& read)
        {
            if (read.read())
                return;
            if (!read.openError.empty())
                logError(read.openError);
            else
                Foundation::Debug::Error(TARVO_DEBUG_ERROR,
                                         "The coverage mask table loaded from file has an incorrect size.");
        }

        /// The decoded image made texture-ready (see Detail::loadImage), or
        /// the decoder's error text; nothing is logged. Fails only for
        /// exhausted memory.
        [[nodiscard]] std::expected<StorageVariant, std::string> decodeImage(const URI& uri)
        {
            Foundation::FileFormat::Bitmap::DecoderOptions options;
            Foundation::FileFormat::ExpectedImageVariant loaded = Foundation::FileFormat::Bitmap::Load(uri, options);
            if (!loaded)
                return std::unexpected(std::move(loaded.error()));
            const Channel::Format format = textureFormat(loaded->format());
            if (format == loaded->format())
                return std::move(*loaded);
            try
            {
                return Foundation::Image::Processing::ChannelFormatTransform(std::move(*loaded), format);
            }
            catch (const std::bad_alloc&)
            {
                throw;
            }
            catch (const std::exception& caught)
            {
                return std::unexpected(std::string(caught.what()));
            }
        }

        using DecodedImage = std::expected<StorageVariant, std::string>;

        /// The texture of one decoded file, labelled with the file's name
        /// without extension; null (after logging the error) when it did not
        /// decode or upload.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture textureOf(const typename Backend::Device& device, const URI& uri,
                                                          const DecodedImage& image)
        {
            if (!image)
            {
                logError(image.error());
                return {};
            }
            return device.makeTexture(*image, managedStorage(uri.fileRootName()));
        }

        /// One array texture from decoded files in slice order: null when
        /// one did not decode (the first such error is logged, as a load
        /// that stops there would) or they differ in size or format.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture textureOf(const typename Backend::Device& device,
                                                          const std::string& label, std::span<DecodedImage> images)
        {
            std::vector<StorageVariant> slices;
            slices.reserve(images.size());
            for (DecodedImage& image : images)
            {
                if (!image)
                {
                    logError(image.error());
                    return {};
                }
                slices.push_back(std::move(*image));
            }
            return device.makeTexture(std::span<const StorageVariant>(slices), managedStorage(label));
        }
    } // namespace

    template <typename Backend>
    AssetImage<Backend>& AssetImages<Backend>::operator[](std::size_t index) noexcept
    {
        return this->*imageMembers<Backend>[index];
    }

    template <typename Backend>
    const AssetImage<Backend>& AssetImages<Backend>::operator[](std::size_t index) const noexcept
    {
        return this->*imageMembers<Backend>[index];
    }

    namespace Detail
    {
        std::span<const AssetImageEntry> assetImageEntries() noexcept
        {
            return imageEntries;
        }

        Common::SamplerDescriptor imageSamplerDescriptor(std::size_t index) noexcept
        {
            const std::size_t i = index / 18;
            const std::size_t m = index / 9 % 2;
            const std::size_t s = index / 3 % 3;
            const std::size_t t = index % 3;
            Common::SamplerDescriptor descriptor;
            descriptor.normalisedCoordinates = true;
            descriptor.sAddressMode = imageAddressModes[s];
            descriptor.tAddressMode = imageAddressModes[t];
            descriptor.rAddressMode = 1; // clamp to edge
            descriptor.borderColor = 0;  // transparent black
            descriptor.minificationFilter = i % 2 == 1 ? 1 : 0;
            descriptor.magnificationFilter = static_cast<std::uint32_t>(m);
            descriptor.mipmapFilter = static_cast<std::uint32_t>(i / 2); // none, nearest, linear
            descriptor.minimumLevelOfDetailClamp = 0.0f;
            descriptor.maximumLevelOfDetailClamp = std::numeric_limits<float>::max();
            descriptor.maximumAnisotropy = 1;
            return descriptor;
        }

        std::vector<std::byte> generateCoverageMaskTable(std::size_t threads)
        {
            return coverageMaskBytes<CoverageGrid>(makeCoverageMaskTable<CoverageGrid>(threads));
        }

        std::expected<StorageVariant, std::string> loadImage(const Foundation::Colorimetry::Profile& profile,
                                                             const URI& uri)
        {
            // The files' own colour data is kept: no target profile.
            static_cast<void>(profile);
            DecodedImage image = decodeImage(uri);
            if (!image)
                logError(image.error());
            return image;
        }

        template <typename Backend>
        typename Backend::Texture loadTexture(const typename Backend::Device& device,
                                              const Foundation::Colorimetry::Profile& profile, const URI& uri)
        {
            const std::expected<StorageVariant, std::string> image = loadImage(profile, uri);
            if (!image)
                return {};
            return device.makeTexture(*image, managedStorage(uri.fileRootName()));
        }

        template <typename Backend>
        typename Backend::Texture loadTexture(const typename Backend::Device& device,
                                              const Foundation::Colorimetry::Profile& profile,
                                              const std::string& label, std::span<const URI> uris)
        {
            std::vector<StorageVariant> images;
            images.reserve(uris.size());
            for (const URI& uri : uris)
            {
                std::expected<StorageVariant, std::string> image = loadImage(profile, uri);
                if (!image)
                    return {};
                images.push_back(std::move(*image));
            }
            return device.makeTexture(std::span<const StorageVariant>(images), managedStorage(label));
        }

        template <typename Backend>
        typename Backend::Texture makeCoverageMaskTexture(const typename Backend::Device& device,
                                                          const PixelFormat& format, std::span<const std::byte> table)
        {
            if (table.size() != coverageMaskTableBytes)
                return {};
            const Common::TextureDescriptor descriptor = coverageMaskDescriptor(format);
            // The table is written over the texture's one level and slice
            // whole, and the texture holds nothing else (see
            // wholeTextureBytes), so its zero fill would only be overwritten.
            const bool whole = wholeTextureBytes(coverageMaskWidth, coverageMaskHeight,
                                                 table.size() / coverageMaskHeight / coverageMaskWidth);
            typename Backend::Texture texture =
                whole ? device.makeTextureForOverwrite(descriptor) : device.makeTexture(descriptor);
            if (texture)
            {
                const auto size = texture.size();
                const bool written = texture.replaceRegion(
                    {{0, 0, 0},
                     {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]),
                      static_cast<std::uint32_t>(size[2])}},
                    0, 0, table.data(), table.size() / coverageMaskHeight, 0);
                // The texture was made for exactly these bytes; should the
                // write still fail, the texture is the zero-filled one it
                // always was rather than left as its memory came.
                if (!written && whole)
                    return device.makeTexture(descriptor);
            }
            return texture;
        }

        // ---- Private copies --------------------------------------------------

        template <typename Backend>
        typename Backend::Texture copyToPrivateStorage(const typename Backend::Device& device,
                                                       const typename Backend::Texture& texture, bool mipmaps,
                                                       const typename Backend::BlitCommandEncoder& blit)
        {
            if (!texture)
                return texture;
            const auto size = texture.size();
            const std::uint64_t largest = static_cast<std::uint64_t>(std::max({size[0], size[1], size[2], 1}));
            const Common::TextureDescriptor descriptor = sampledTexture(
                texture.label(), descriptorType(texture.textureType()),
                Foundation::GPU::Software::toEnum(texture.pixelFormat()), size, texture.arrayLength(),
                mipmaps ? static_cast<std::uint64_t>(std::bit_width(largest)) : texture.mipmapLevelCount(),
                Common::ResourceOptions::PrivateStorage);
            const auto slices = static_cast<std::uint32_t>(std::max<std::uint64_t>(texture.arrayLength(), 1));
            const auto levels = static_cast<std::uint32_t>(std::min(texture.mipmapLevelCount(), descriptor.mipmapLevelCount));
            // A copy of one plain level and slice is blitted over whole, and
            // holds nothing else (see wholeTextureBytes): its zero fill
            // would only be overwritten. Mipmapped and layered copies keep it.
            const bool whole = !mipmaps && slices == 1 && levels == 1 && descriptor.mipmapLevelCount == 1 &&
                               descriptor.textureType == Common::TextureType::TwoDimensional &&
                               texture.view().format != nullptr &&
                               wholeTextureBytes(static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]),
                                                 texture.view().format->bytesPerTexel);
            typename Backend::Texture copy =
                whole ? device.makeTextureForOverwrite(descriptor) : device.makeTexture(descriptor);
            if (!copy)
                return texture;
            for (std::uint32_t slice = 0; slice < slices; ++slice)
                for (std::uint32_t level = 0; level < levels; ++level)
                {
                    const auto extent = [level](std::int32_t value)
                    { return std::max<std::uint32_t>(static_cast<std::uint32_t>(value) >> level, 1); };
                    blit.copyTexture(texture, {0, 0, 0}, {extent(size[0]), extent(size[1]), extent(size[2])}, slice,
                                     level, copy, {0, 0, 0}, slice, level);
                }
            if (mipmaps)
                blit.generateMipmaps(copy);
            return copy;
        }
    } // namespace Detail

    // ---- The constructor -----------------------------------------------------

    template <typename Backend>
    Assets<Backend>::Assets(const typename Backend::Device& device, const PixelFormats& pixelFormats)
        : Assets(device, pixelFormats, Detail::AssetLocations{})
    {
    }

    template <typename Backend>
    Assets<Backend>::Assets(const typename Backend::Device& device, const PixelFormats& pixelFormats,
                            const Detail::AssetLocations& locations)
    {
        const auto tableURI = [&locations](std::string_view name)
        { return Foundation::Locator::URIFromEscapedString(locations.tables + std::string(name)); };
        const auto imageURI = [&locations](std::string_view name)
        { return Foundation::Locator::URIFromEscapedString(locations.images + std::string(name)); };
        const PixelFormat& coverageFormat = pixelFormats.format(PixelFormatSlot::CoverageMask);

        const std::span<const Detail::AssetImageEntry> entries = Detail::assetImageEntries();

        // The table and every file are read and decoded at once, each on its
        // own (the table, the longest, first); the textures are then made and
        // the errors logged one by one in the fixed order above, so the log
        // reads as it would for one read after another.
        std::vector<URI> files{tableURI("NasikThresholdMatrix.png"), tableURI("BayerThresholdMatrix.png"),
                               tableURI("BlueNoiseThresholdMatrix.png")};
        for (const Detail::AssetImageEntry& entry : entries)
            for (const std::string_view file : entry.files)
                files.push_back(imageURI(file));
        const URI tableFile = tableURI("CoverageMaskTable.msaa128.xz");
        TableRead<Backend> table;
        std::vector<DecodedImage> decoded(files.size(), std::unexpected(std::string()));
        auto read = [&](std::size_t index)
        {
            if (index == 0)
                table = readCoverageMaskTable<Backend>(device, coverageFormat, tableFile);
            else
                decoded[index - 1] = decodeImage(files[index - 1]);
        };
        Foundation::Concurrency::Detail::runParallel(files.size() + 1,
                                                     Foundation::Concurrency::Detail::hardwareThreadCount(), read);

        reportTableRead(table);
        // Decoded straight into its private texture: not copied below.
        const bool tableInPlace = static_cast<bool>(table.texture);
        if (table.texture)
            coverageMask = std::move(table.texture);
        else if (!table.bytes.empty())
            coverageMask = Detail::makeCoverageMaskTexture<Backend>(device, coverageFormat, table.bytes);
        if (!coverageMask)
        {
            Foundation::Debug::Error(TARVO_DEBUG_WARNING, "Generating missing coverage mask texture.");
            coverageMask =
                Detail::makeCoverageMaskTexture<Backend>(device, coverageFormat, Detail::generateCoverageMaskTable());
        }

        nasikThresholdMatrix = textureOf<Backend>(device, files[0], decoded[0]);
        bayerThresholdMatrix = textureOf<Backend>(device, files[1], decoded[1]);
        blueNoiseThresholdMatrix = textureOf<Backend>(device, files[2], decoded[2]);

        std::vector<Sampler> samplers;
        samplers.reserve(imageSamplerCount);
        for (std::size_t index = 0; index < imageSamplerCount; ++index)
            samplers.push_back(device.makeSampler(Detail::imageSamplerDescriptor(index)));
        imageSamplers = std::move(samplers);

        std::size_t next = 3;
        for (std::size_t index = 0; index < entries.size(); ++index)
        {
            const Detail::AssetImageEntry& entry = entries[index];
            AssetImage<Backend>& image = images[index];
            if (entry.arrayLabel.empty())
                image.texture = textureOf<Backend>(device, files[next], decoded[next]);
            else
                image.texture = textureOf<Backend>(device, std::string(entry.arrayLabel),
                                                   std::span<DecodedImage>(decoded).subspan(next, entry.files.size()));
            next += entry.files.size();
            image.scale = 2.0;
        }

        const typename Backend::CommandQueue queue = device.makeCommandQueue({"", 16});
        const typename Backend::CommandBuffer buffer = queue.makeCommandBuffer({"", true, 0});
        const typename Backend::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
        if (!tableInPlace)
            coverageMask = Detail::copyToPrivateStorage<Backend>(device, coverageMask, false, blit);
        nasikThresholdMatrix = Detail::copyToPrivateStorage<Backend>(device, nasikThresholdMatrix, false, blit);
        bayerThresholdMatrix = Detail::copyToPrivateStorage<Backend>(device, bayerThresholdMatrix, false, blit);
        blueNoiseThresholdMatrix = Detail::copyToPrivateStorage<Backend>(device, blueNoiseThresholdMatrix, false, blit);
        for (std::size_t index = 0; index < entries.size(); ++index)
            images[index].texture =
                Detail::copyToPrivateStorage<Backend>(device, images[index].texture, entries[index].mipmaps, blit);
        blit.endEncoding();
        buffer.commit();
    }

    using Foundation::GPU::DefaultBackend;
    template struct AssetImages<DefaultBackend>;
    template class Assets<DefaultBackend>;
    template DefaultBackend::Texture Detail::loadTexture<DefaultBackend>(const DefaultBackend::Device&,
                                                                         const Foundation::Colorimetry::Profile&,
                                                                         const URI&);
    template DefaultBackend::Texture Detail::loadTexture<DefaultBackend>(const DefaultBackend::Device&,
                                                                         const Foundation::Colorimetry::Profile&,
                                                                         const std::string&, std::span<const URI>);
    template DefaultBackend::Texture Detail::makeCoverageMaskTexture<DefaultBackend>(const DefaultBackend::Device&,
                                                                                     const PixelFormat&,
                                                                                     std::span<const std::byte>);
    template DefaultBackend::Texture Detail::copyToPrivateStorage<DefaultBackend>(
        const DefaultBackend::Device&, const DefaultBackend::Texture&, bool, const DefaultBackend::BlitCommandEncoder&);
} // namespace TarvoCore::Graphics::Renderer
