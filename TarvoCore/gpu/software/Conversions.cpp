/*
 * Turns the backend-neutral descriptors into the software backend's own settings.
 * toTextureDescription, toSamplerSettings and toBlendState each walk a whole record and pass its
 * coded fields through the smaller converters, which map one value or one list at a time. Where
 * the two numberings differ a table or a switch does the mapping; where the numbers can be taken
 * over directly, a range-checked cast does. The functions keep no state of their own, so they need
 * no particular order of calls.
 */
#include "TarvoCore/gpu/software/Conversions.hpp"

#include <limits>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        /// A negative size is no size: it converts to 0.
        [[nodiscard]] std::uint32_t toExtent(std::int32_t value) noexcept
        {
            // The sign is tested before the cast because a direct cast would turn -1 into
            // 4294967295, an enormous extent instead of an empty one.
            return value < 0 ? 0u : static_cast<std::uint32_t>(value);
        }
    } // namespace

    TextureKind toTextureKind(Common::TextureType type) noexcept
    {
        // The position is the incoming value, so the order of the rows is the mapping and must not
        // be sorted. The numberings part after 4: input 5 gives TwoDimensionalMultisampleArray,
        // whose own number is 8, and input 7 gives Cube, whose number is 5.
        constexpr TextureKind kinds[] = {
            TextureKind::OneDimensional,
            TextureKind::OneDimensionalArray,
            TextureKind::TwoDimensional,
            TextureKind::TwoDimensionalArray,
            TextureKind::TwoDimensionalMultisample,
            TextureKind::TwoDimensionalMultisampleArray,
            TextureKind::ThreeDimensional,
            TextureKind::Cube,
            TextureKind::CubeArray,
            TextureKind::TextureBuffer,
        };
        // Going through an unsigned type makes a negative value very large, so the one upper bound
        // on the next line guards both ends. Input 10 is the first to fall back.
        const auto value = static_cast<std::uint32_t>(type);
        return value < std::size(kinds) ? kinds[value] : TextureKind::TwoDimensional;
    }

    // The input selects a single option, so the result holds either a storage mode or a hazard
    // mode, not a combination of the two.
    std::uint32_t toResourceOptions(Common::ResourceOptions options) noexcept
    {
        // Entries 0 and 4 both yield 0, because storageShared is itself 0; an out-of-range input
        // ends up at the same word.
        constexpr std::uint32_t values[] = {
            0,
            ResourceOption::storageManaged,
            ResourceOption::storagePrivate,
            ResourceOption::storageMemoryless,
            ResourceOption::storageShared,
            ResourceOption::hazardTracked,
            ResourceOption::hazardUntracked,
        };
        const auto value = static_cast<std::uint32_t>(options);
        return value < std::size(values) ? values[value] : 0u;
    }

    // Merges the list into one word with OR, so order and duplicates do not matter and an empty
    // list gives 0. For example, entries 1 and 3 give 1 | 4 = 5.
    std::uint32_t toUsage(std::span<const Common::TextureUsage> usage) noexcept
    {
        constexpr std::uint32_t bits[] = {0, Usage::shaderRead, Usage::shaderWrite, Usage::renderTarget,
                                          Usage::pixelFormatView};
        std::uint32_t result = 0;
        for (const Common::TextureUsage entry : usage)
        {
            const auto value = static_cast<std::uint32_t>(entry);
            // An unknown entry is skipped on its own; the bits gathered from the other entries
            // survive.
            if (value < std::size(bits))
                result |= bits[value];
        }
        return result;
    }

    // Only the three extents are clamped. The mipmap, array and sample counts are copied as they
    // stand, so a caller still has to check them.
    TextureDescription toTextureDescription(const Common::TextureDescriptor& descriptor) noexcept
    {
        TextureDescription description;
        description.kind = toTextureKind(descriptor.textureType);
        description.format = toFormatCode(descriptor.pixelFormat);
        description.width = toExtent(descriptor.size[0]);
        description.height = toExtent(descriptor.size[1]);
        description.depth = toExtent(descriptor.size[2]);
        description.mipmapLevelCount = descriptor.mipmapLevelCount;
        description.arrayLength = descriptor.arrayLength;
        description.sampleCount = descriptor.sampleCount;
        description.allowGPUOptimisedContents = descriptor.allowGPUOptimisedContents;
        description.resourceOptions = toResourceOptions(descriptor.resourceOptions);
        description.usage = toUsage(descriptor.usage);
        return description;
    }

    // A cast would pick the wrong mode here: input 3 means ClampToZero, whose own number is 4.
    // Input 0 and everything above 5 become Repeat.
    AddressMode toAddressMode(std::uint32_t value) noexcept
    {
        switch (value)
        {
        case 1:
            return AddressMode::ClampToEdge;
        case 2:
            return AddressMode::ClampToBorderColor;
        case 3:
            return AddressMode::ClampToZero;
        case 4:
            return AddressMode::MirrorRepeat;
        case 5:
            return AddressMode::MirrorClampToEdge;
        default:
            return AddressMode::Repeat;
        }
    }

    BorderColor toBorderColor(std::uint32_t value) noexcept
    {
        switch (value)
        {
        case 1:
            return BorderColor::OpaqueBlack;
        case 2:
            return BorderColor::OpaqueWhite;
        default:
            return BorderColor::TransparentBlack;
        }
    }

    Filter toFilter(std::uint32_t value) noexcept
    {
        return value == 1 ? Filter::Linear : Filter::Nearest;
    }

    // Input 0 shares the default branch with unknown values, so an unrecognised filter turns
    // mipmapping off.
    MipFilter toMipFilter(std::uint32_t value) noexcept
    {
        switch (value)
        {
        case 1:
            return MipFilter::Nearest;
        case 2:
            return MipFilter::Linear;
        default:
            return MipFilter::NotMipmapped;
        }
    }

    // Coded fields go through the converters, while the level-of-detail clamps and the anisotropy
    // are copied without a range check. The address modes must stay in the order s, t, r.
    SamplerSettings toSamplerSettings(const Common::SamplerDescriptor& descriptor) noexcept
    {
        SamplerSettings settings;
        settings.normalisedCoordinates = descriptor.normalisedCoordinates;
        settings.addressModes = {toAddressMode(descriptor.sAddressMode), toAddressMode(descriptor.tAddressMode),
                                 toAddressMode(descriptor.rAddressMode)};
        settings.borderColor = toBorderColor(descriptor.borderColor);
        settings.minificationFilter = toFilter(descriptor.minificationFilter);
        settings.magnificationFilter = toFilter(descriptor.magnificationFilter);
        settings.mipFilter = toMipFilter(descriptor.mipmapFilter);
        settings.minimumLevelOfDetail = descriptor.minimumLevelOfDetailClamp;
        settings.maximumLevelOfDetail = descriptor.maximumLevelOfDetailClamp;
        settings.maximumAnisotropy = descriptor.maximumAnisotropy;
        return settings;
    }

    // The cast takes the input to use BlendOperation's own numbers. Zero needs no case of its own
    // because Add is the fallback.
    BlendOperation toBlendOperation(std::uint32_t value) noexcept
    {
        return value >= 1 && value <= 4 ? static_cast<BlendOperation>(value) : BlendOperation::Add;
    }

    // The bound 18 is the last BlendFactor; a factor added to the enumeration stays unreachable
    // until this bound is raised too.
    BlendFactor toBlendFactor(std::uint32_t value) noexcept
    {
        return value >= 1 && value <= 18 ? static_cast<BlendFactor>(value) : BlendFactor::Zero;
    }

    // Each enabled channel contributes its own bit: red and alpha alone give 8 | 1 = 9, all four
    // give 15, and none gives 0.
    std::uint32_t toWriteMask(const Common::ColorWriteMask& mask) noexcept
    {
        return (mask.red ? ColorWrite::red : 0u) | (mask.green ? ColorWrite::green : 0u) |
               (mask.blue ? ColorWrite::blue : 0u) | (mask.alpha ? ColorWrite::alpha : 0u);
    }

    // The factors and operations are converted even when blending is disabled, so blendingEnabled
    // alone tells whether they are meant to apply.
    BlendState toBlendState(const Common::RenderPipelineColorAttachmentDescriptor& descriptor) noexcept
    {
        BlendState state;
        state.format = toFormatCode(descriptor.pixelFormat);
        state.writeMask = toWriteMask(descriptor.writeMask);
        state.blendingEnabled = descriptor.blendingEnabled;
        state.alphaOperation = toBlendOperation(descriptor.alphaBlendOperation);
        state.rgbOperation = toBlendOperation(descriptor.rgbBlendOperation);
        state.destinationAlphaFactor = toBlendFactor(descriptor.destinationAlphaBlendFactor);
        state.destinationRGBFactor = toBlendFactor(descriptor.destinationRGBBlendFactor);
        state.sourceAlphaFactor = toBlendFactor(descriptor.sourceAlphaBlendFactor);
        state.sourceRGBFactor = toBlendFactor(descriptor.sourceRGBBlendFactor);
        return state;
    }

    // Zero and unknown values alike become DontCare, which promises nothing about the earlier
    // contents.
    LoadAction toLoadAction(std::uint32_t value) noexcept
    {
        return value == 1 || value == 2 ? static_cast<LoadAction>(value) : LoadAction::DontCare;
    }

    // Values 1 to 5 pass through by number, Unknown (4) among them; an out-of-range value becomes
    // DontCare, not Unknown.
    StoreAction toStoreAction(std::uint32_t value) noexcept
    {
        return value >= 1 && value <= 5 ? static_cast<StoreAction>(value) : StoreAction::DontCare;
    }

    // The input counts up while the results are bit flags in a different order: input 2 gives
    // failOnBinaryArchiveMiss, which is 4, and input 3 gives storeFunctionInPipelinesScript, which
    // is 2.
    std::uint32_t toFunctionOptions(std::uint32_t value) noexcept
    {
        switch (value)
        {
        case 1:
            return FunctionOption::compileToBinary;
        case 2:
            return FunctionOption::failOnBinaryArchiveMiss;
        case 3:
            return FunctionOption::storeFunctionInPipelinesScript;
        default:
            return FunctionOption::none;
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
