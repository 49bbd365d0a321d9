#pragma once

// The GPU textures and samplers every render context needs that depend on no
// document: the coverage-mask table, three threshold matrices, the images of
// the heads-up display and 108 image samplers.
//
//   Assets<Backend> assets(device, pixelFormats);
//   encoder.setFragmentTexture(assets.coverageMask, 3);
//   encoder.setFragmentTexture(assets.images.snap.texture, 4);
//   encoder.setFragmentSamplerState(assets.imageSamplers[imageSamplerIndex(4, 1, 2, 2)], 0);
//
// Files come from the resource folder: "bundle://Assets/Tables/..." and
// "bundle://Assets/Images/...". A coverage table that is missing, of the
// wrong size or not decompressible is logged and generated instead (in
// parallel; the same bytes for any thread count). An image that is missing
// or does not decode is logged and its texture stays null (an array texture
// is null when any of its files is); loading goes on. Every image reports
// scale 2.0 either way.
//
// Every texture ends in private storage: the constructor copies them on one
// command buffer it commits without waiting. The backend runs command
// buffers in commit order, so any frame committed later sees the copies.

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/renderer/PixelFormats.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    struct AssetImage
    {
        typename Backend::Texture texture;
        /// The display scale the image was drawn for.
        double scale = 1.0;
    };

    /// The heads-up display images, in load order.
    template <typename Backend>
    struct AssetImages
    {
        AssetImage<Backend> layerStatus;             ///< array "Layer Status": error, placeholder, unimplemented
        AssetImage<Backend> commandHover;
        AssetImage<Backend> creationPoint;
        AssetImage<Backend> boundingBoxResizeCorner;
        AssetImage<Backend> boundingBoxResizeSide;
        AssetImage<Backend> boundingBoxShear;
        AssetImage<Backend> boundingBoxRotate;
        AssetImage<Backend> pathNode;                ///< array "Path Node", six slices
        AssetImage<Backend> pathContinuity;          ///< array "Path Continuity", five slices
        AssetImage<Backend> pathHover;               ///< array "Path Hover", one slice
        AssetImage<Backend> pathEndpoint;            ///< array "Path Endpoint": direction, open end
        AssetImage<Backend> snap;
        AssetImage<Backend> gradientPoint;
        AssetImage<Backend> gradientPointSelected;
        AssetImage<Backend> gradientEnd;

        static constexpr std::size_t count = 15;

        /// Entry `index` in load order (0 layerStatus ... 14 gradientEnd).
        /// The index is not checked.
        [[nodiscard]] AssetImage<Backend>& operator[](std::size_t index) noexcept;
        [[nodiscard]] const AssetImage<Backend>& operator[](std::size_t index) const noexcept;
    };

    /// The index in imageSamplers of minification/mip choice i (0..5: odd
    /// linear minification; mip filter none for 0 and 1, nearest for 2 and 3,
    /// linear for 4 and 5), magnification m (0 nearest, 1 linear) and the S
    /// and T address modes s, t (0 repeat, 1 mirror repeat, 2 clamp to edge).
    [[nodiscard]] constexpr std::size_t imageSamplerIndex(std::size_t i, std::size_t m, std::size_t s,
                                                          std::size_t t) noexcept
    {
        return 18 * i + 9 * m + 3 * s + t;
    }

    inline constexpr std::size_t imageSamplerCount = 108;

    namespace Detail
    {
        /// Where the asset files are: URI texts the file names are appended
        /// to. Tests point them at folders of their own.
        struct AssetLocations
        {
            std::string tables = "bundle://Assets/Tables/";
            std::string images = "bundle://Assets/Images/";
        };

        /// One heads-up display entry: its files and how it is labelled.
        struct AssetImageEntry
        {
            std::string_view member;
            /// Empty: a single texture labelled with its file's name without
            /// extension; otherwise an array texture of this label.
            std::string_view arrayLabel;
            std::span<const std::string_view> files;
            bool mipmaps = false;
        };

        /// The fifteen entries in load order. Never throws.
        [[nodiscard]] std::span<const AssetImageEntry> assetImageEntries() noexcept;

        inline constexpr std::uint32_t coverageMaskWidth = 256;
        inline constexpr std::uint32_t coverageMaskHeight = 362;
        inline constexpr std::size_t coverageMaskTableBytes = std::size_t{16} * coverageMaskWidth * coverageMaskHeight;

        /// Repeat, mirror repeat, clamp to edge: the S and T modes of the
        /// image samplers.
        inline constexpr std::array<std::uint32_t, 3> imageAddressModes{0, 4, 1};

        /// The settings of image sampler `index` (0 to 107). Never throws.
        [[nodiscard]] Foundation::GPU::Common::SamplerDescriptor imageSamplerDescriptor(std::size_t index) noexcept;

        /// The generated coverage-mask table: 362 rows of 256 entries of four
        /// little-endian 32-bit words; `threads` as for the region loops (0:
        /// all). The same bytes for any thread count. Throws std::bad_alloc
        /// when memory runs out.
        [[nodiscard]] std::vector<std::byte> generateCoverageMaskTable(std::size_t threads = 0);

        /// The decoded image with its channel format made texture-ready (A, Y
        /// and R become R; YA and RG become RG; RGB and RGBA become RGBA; D, DS
        /// and S stay); or the decoder's error text, which is also logged.
        /// The colour data of the file is kept. Fails only for exhausted
        /// memory beyond that.
        [[nodiscard]] std::expected<Foundation::Image::Container::StorageVariant, std::string> loadImage(
            const Foundation::Colorimetry::Profile& profile, const Foundation::Locator::URI& uri);

        /// The image as a texture in managed storage labelled with the file's
        /// name without extension; null when it does not load or upload.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture loadTexture(const typename Backend::Device& device,
                                                            const Foundation::Colorimetry::Profile& profile,
                                                            const Foundation::Locator::URI& uri);

        /// One array texture with slice i from file i; null when any file
        /// does not load or the images differ in size or format.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture loadTexture(const typename Backend::Device& device,
                                                            const Foundation::Colorimetry::Profile& profile,
                                                            const std::string& label,
                                                            std::span<const Foundation::Locator::URI> uris);

        /// The "Coverage Mask" texture (256 x 362, managed) holding the
        /// table's bytes; null when the device refuses it or the bytes are
        /// not a whole table.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture makeCoverageMaskTexture(const typename Backend::Device& device,
                                                                        const PixelFormat& format,
                                                                        std::span<const std::byte> table);

        /// A private copy of the texture (with a full mipmap chain when
        /// asked), encoded on the blit encoder; the source itself when the
        /// device refuses the copy; null for null.
        template <typename Backend>
        [[nodiscard]] typename Backend::Texture copyToPrivateStorage(const typename Backend::Device& device,
                                                                     const typename Backend::Texture& texture,
                                                                     bool mipmaps,
                                                                     const typename Backend::BlitCommandEncoder& blit);
    } // namespace Detail

    template <typename Backend>
    class Assets
    {
    public:
        using Texture = typename Backend::Texture;
        using Sampler = typename Backend::Sampler;

        /// Every texture null, no samplers.
        Assets() noexcept = default;
        /// Loads (or generates) everything from the resource folder. Failures
        /// are logged and leave their textures null. Fails only for
        /// exhausted memory.
        Assets(const typename Backend::Device& device, const PixelFormats& pixelFormats);
        /// The same from other locations.
        Assets(const typename Backend::Device& device, const PixelFormats& pixelFormats,
               const Detail::AssetLocations& locations);

        Texture coverageMask;
        Texture nasikThresholdMatrix;
        Texture bayerThresholdMatrix;
        Texture blueNoiseThresholdMatrix;
        AssetImages<Backend> images;
        /// imageSamplerCount samplers, by imageSamplerIndex.
        std::vector<Sampler> imageSamplers;
    };

    extern template struct AssetImages<Foundation::GPU::DefaultBackend>;
    extern template class Assets<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
