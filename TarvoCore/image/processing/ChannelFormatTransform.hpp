#pragma once

// Channel format conversion: a storage in another of the ten channel formats,
// same element type, encoding and size.
//
//   namespace Processing = TarvoCore::Foundation::Image::Processing;
//   image = Processing::ChannelFormatTransform(std::move(image), Channel::Format::RGBA); // consumes
//   auto grey = Processing::ChannelFormatTransform(image, Channel::Format::Y);          // copies
//   steps.append(Processing::MakeChannelFormatTransform(Channel::Format::RGB));
//   steps.append(Processing::MakeReverseColorChannelsTransform());                      // RGB(A) to BGR(A)
//
// Every ordered pair of A, Y, YA, R, RG, RGB, RGBA, D, DS and S has an entry
// in Detail::FormatTransformTable(): a channel copy map or a luminance
// (0.2989 r + 0.5867 g + 0.1144 b in normalised units, summed in that order in
// the type's working precision). Missing colour channels are zero, a missing
// alpha is the type's one (Channel::ConstantOne).
//
// Failure contract: a variant without a value throws std::bad_variant_access;
// equal formats, or either format Unspecified or unknown, give the storage
// back unchanged (moved, or copied by the const form). A result over the
// storage limit throws Debug::Exception, memory exhaustion std::bad_alloc; the
// source is then untouched. The pass runs in parallel over row domains; the
// result is the same for any thread count.

#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/processing/ChannelFormatKernels.hpp"
#include "TarvoCore/image/processing/ChannelMaps.hpp"
#include "TarvoCore/image/processing/ChannelSelector.hpp"
#include "TarvoCore/image/processing/KernelOptions.hpp"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

namespace TarvoCore::Foundation::Image::Processing
{
    namespace Detail
    {
        /// channelMaps[map] applied to the image, through the per-type kernels.
        [[nodiscard]] Container::StorageVariant runChannelMap(const Container::StorageVariant& image,
                                                              Channel::Format format, std::size_t map,
                                                              const KernelOptions& options);

        /// A new storage whose channel j is selector j of the source pixel
        /// (a channel the source lacks reads as zero), labelled `format`.
        template <std::size_t... Selectors>
            requires(sizeof...(Selectors) >= 1 && sizeof...(Selectors) <= 4)
        [[nodiscard]] Container::StorageVariant ApplyFormatTransform(const Container::StorageVariant& image,
                                                                     Channel::Format format)
        {
            return runChannelMap(image, format, mapIndex<MapKind::Format, Selectors...>(),
                                 KernelOptions::standard());
        }

        /// A new storage of the luminance of selectors r, g, b and, with a
        /// fourth selector, that selector's value as the second channel.
        template <std::size_t... Selectors>
            requires(sizeof...(Selectors) == 3 || sizeof...(Selectors) == 4)
        [[nodiscard]] Container::StorageVariant ApplyLuminanceTransform(const Container::StorageVariant& image,
                                                                        Channel::Format format)
        {
            return runChannelMap(image, format, mapIndex<MapKind::Luminance, Selectors...>(),
                                 KernelOptions::standard());
        }

        struct FormatPairHash
        {
            [[nodiscard]] std::size_t operator()(const std::pair<Channel::Format, Channel::Format>& key) const noexcept
            {
                return static_cast<std::size_t>(key.first) * 16 + static_cast<std::size_t>(key.second);
            }
        };

        using FormatTransformFunction =
            std::function<Container::StorageVariant(const Container::StorageVariant&, Channel::Format)>;
        using Table = std::unordered_map<std::pair<Channel::Format, Channel::Format>, FormatTransformFunction,
                                         FormatPairHash>;

        /// The 100 conversions between the ten formats, built on first use.
        [[nodiscard]] const Table& FormatTransformTable();

        /// The table's channel map for the pair (an index into channelMaps),
        /// or no value; for tests and kernels that need the map itself.
        [[nodiscard]] std::optional<std::size_t> formatTransformMap(Channel::Format from, Channel::Format to) noexcept;
    } // namespace Detail

    [[nodiscard]] Container::StorageVariant ChannelFormatTransform(Container::StorageVariant&& image,
                                                                   Channel::Format format);
    [[nodiscard]] Container::StorageVariant ChannelFormatTransform(const Container::StorageVariant& image,
                                                                   Channel::Format format);

    /// The pipeline step of ChannelFormatTransform to a fixed format.
    struct ChannelFormatStep
    {
        Channel::Format format = Channel::Format::Unspecified;

        template <typename Image>
            requires std::is_same_v<std::remove_cvref_t<Image>, Container::StorageVariant>
        [[nodiscard]] Container::StorageVariant operator()(Image&& image) const
        {
            return ChannelFormatTransform(std::forward<Image>(image), format);
        }
    };

    [[nodiscard]] inline ChannelFormatStep MakeChannelFormatTransform(Channel::Format format) noexcept
    {
        return {format};
    }

    /// The step that reverses the colour channels of RGB and RGBA storages
    /// (labels kept) and gives every other storage back unchanged.
    struct ReverseColorChannelsStep
    {
        [[nodiscard]] Container::StorageVariant operator()(Container::StorageVariant&& image) const;
    };

    [[nodiscard]] inline ReverseColorChannelsStep MakeReverseColorChannelsTransform() noexcept
    {
        return {};
    }
} // namespace TarvoCore::Foundation::Image::Processing
