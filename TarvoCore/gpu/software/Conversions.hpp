/*
 * Defines the vocabulary the software backend uses for textures, samplers, blending, pass actions
 * and function options, and declares the functions that produce it. Choices that exclude one
 * another are scoped enumerations, while those that can be combined are plain 32-bit words built
 * from the constants in the small namespaces. Three plain structures gather the converted values
 * for a texture, a sampler and a colour target. Their member defaults describe an unset record,
 * with an invalid format where there is one, so a caller is expected to fill them through the
 * matching conversion.
 */
#pragma once

// Conversions of the backend-neutral records into the software backend's own
// settings. Each is total: a value outside its table maps to the stated
// default, never to an error, and nothing reads past a table.
//
// The numeric values of the software enumerations follow the numbering GPU
// tools use, so that traces and reports read familiarly.

#include "TarvoCore/gpu/common/RenderPipelineColorAttachmentDescriptor.hpp"
#include "TarvoCore/gpu/common/SamplerDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"
#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace TarvoCore::Foundation::GPU::Software
{
    // The numbers differ from the order of the neutral texture types, so a value must come through
    // toTextureKind and not through a cast.
    enum class TextureKind : std::uint32_t
    {
        OneDimensional = 0,
        OneDimensionalArray = 1,
        TwoDimensional = 2,
        TwoDimensionalArray = 3,
        TwoDimensionalMultisample = 4,
        Cube = 5,
        CubeArray = 6,
        ThreeDimensional = 7,
        TwoDimensionalMultisampleArray = 8,
        TextureBuffer = 9,
    };

    /// One-dimensional kinds: 1D, 1D arrays and texture buffers.
    [[nodiscard]] constexpr bool isOneDimensional(TextureKind kind) noexcept
    {
        return kind == TextureKind::OneDimensional || kind == TextureKind::OneDimensionalArray ||
               kind == TextureKind::TextureBuffer;
    }

    // Covers the kinds with array layers. A texture buffer is one-dimensional but not an array,
    // and CubeArray satisfies both this test and isCube.
    [[nodiscard]] constexpr bool isArray(TextureKind kind) noexcept
    {
        return kind == TextureKind::OneDimensionalArray || kind == TextureKind::TwoDimensionalArray ||
               kind == TextureKind::TwoDimensionalMultisampleArray || kind == TextureKind::CubeArray;
    }

    // True for single cubes and cube arrays alike, so code that must tell them apart has to ask
    // isArray as well.
    [[nodiscard]] constexpr bool isCube(TextureKind kind) noexcept
    {
        return kind == TextureKind::Cube || kind == TextureKind::CubeArray;
    }

    /// Storage modes and hazard tracking as one option word.
    namespace ResourceOption
    {
        // Being 0, shared storage cannot be told from a word in which no storage mode was set.
        inline constexpr std::uint32_t storageShared = 0;
        inline constexpr std::uint32_t storageManaged = 16;
        inline constexpr std::uint32_t storagePrivate = 32;
        // Equal to storageManaged | storagePrivate (16 + 32), so the modes are values of one field
        // and not independent flags. Testing a single bit would confuse them.
        inline constexpr std::uint32_t storageMemoryless = 48;
        // Isolates the storage field before a comparison: 48 | 256 masked with 0xf0 gives 48,
        // whatever the hazard bits are.
        inline constexpr std::uint32_t storageMask = 0xf0;
        // The hazard bits lie above storageMask, so they can be joined to a storage mode without
        // changing it.
        inline constexpr std::uint32_t hazardUntracked = 256;
        inline constexpr std::uint32_t hazardTracked = 512;
    } // namespace ResourceOption

    namespace Usage
    {
        // Independent bits, unlike the storage modes: a texture that is read and written in
        // shaders carries 1 | 2 = 3.
        inline constexpr std::uint32_t shaderRead = 1;
        inline constexpr std::uint32_t shaderWrite = 2;
        inline constexpr std::uint32_t renderTarget = 4;
        // The bits are not contiguous: 8 is left out, so this flag cannot be derived by shifting
        // the position of an entry in the neutral list.
        inline constexpr std::uint32_t pixelFormatView = 16;
    } // namespace Usage

    // Zero is ClampToEdge, whereas SamplerSettings and toAddressMode default to Repeat;
    // zero-filled memory therefore does not equal a default sampler.
    enum class AddressMode : std::uint32_t
    {
        ClampToEdge = 0,
        MirrorClampToEdge = 1,
        Repeat = 2,
        MirrorRepeat = 3,
        ClampToZero = 4,
        ClampToBorderColor = 5,
    };

    enum class BorderColor : std::uint32_t
    {
        TransparentBlack = 0,
        OpaqueBlack = 1,
        OpaqueWhite = 2,
    };

    enum class Filter : std::uint32_t
    {
        Nearest = 0,
        Linear = 1,
    };

    enum class MipFilter : std::uint32_t
    {
        NotMipmapped = 0,
        Nearest = 1,
        Linear = 2,
    };

    // toBlendOperation casts to these numbers, so renumbering them would silently change what
    // incoming descriptors mean.
    enum class BlendOperation : std::uint32_t
    {
        Add = 0,
        Subtract = 1,
        ReverseSubtract = 2,
        Min = 3,
        Max = 4,
    };

    // The numbers 1 to 18 are reached by a cast in toBlendFactor and have to stay contiguous. The
    // Source1 factors refer to a second source colour, as in dual-source blending.
    enum class BlendFactor : std::uint32_t
    {
        Zero = 0,
        One = 1,
        SourceColor = 2,
        OneMinusSourceColor = 3,
        SourceAlpha = 4,
        OneMinusSourceAlpha = 5,
        DestinationColor = 6,
        OneMinusDestinationColor = 7,
        DestinationAlpha = 8,
        OneMinusDestinationAlpha = 9,
        SourceAlphaSaturated = 10,
        BlendColor = 11,
        OneMinusBlendColor = 12,
        BlendAlpha = 13,
        OneMinusBlendAlpha = 14,
        Source1Color = 15,
        OneMinusSource1Color = 16,
        Source1Alpha = 17,
        OneMinusSource1Alpha = 18,
    };

    namespace ColorWrite
    {
        // Red holds the highest bit and alpha the lowest, so the mask reads as RGBA from left to
        // right: binary 1000 is red only.
        inline constexpr std::uint32_t red = 8;
        inline constexpr std::uint32_t green = 4;
        inline constexpr std::uint32_t blue = 2;
        inline constexpr std::uint32_t alpha = 1;
    } // namespace ColorWrite

    // Reached by a cast from the values 1 and 2, so the numbers are part of the contract with
    // toLoadAction.
    enum class LoadAction : std::uint32_t
    {
        DontCare = 0,
        Load = 1,
        Clear = 2,
    };

    // Also reached by a cast, over 1 to 5; the bound in toStoreAction has to follow any value
    // added here.
    enum class StoreAction : std::uint32_t
    {
        DontCare = 0,
        Store = 1,
        MultisampleResolve = 2,
        StoreAndMultisampleResolve = 3,
        Unknown = 4,
        CustomSampleDepthStore = 5,
    };

    namespace FunctionOption
    {
        // These are distinct bits, but toFunctionOptions returns just one of them at a time.
        inline constexpr std::uint32_t none = 0;
        inline constexpr std::uint32_t compileToBinary = 1;
        inline constexpr std::uint32_t storeFunctionInPipelinesScript = 2;
        inline constexpr std::uint32_t failOnBinaryArchiveMiss = 4;
    } // namespace FunctionOption

    /// A texture description in the backend's own terms: what the device
    /// makes a texture from. Label and the shared flag are applied by the
    /// device itself.
    struct TextureDescription
    {
        TextureKind kind = TextureKind::TwoDimensional;
        // Starts as Invalid so that a description nobody filled in does not pass for a real
        // format.
        FormatCode format = FormatCode::Invalid;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 0;
        std::uint64_t mipmapLevelCount = 0;
        std::uint64_t arrayLength = 0;
        std::uint64_t sampleCount = 0;
        bool allowGPUOptimisedContents = false;
        // A word of ResourceOption values; the storage field decides, among other things, whether
        // the device gives the texture memory at all.
        std::uint32_t resourceOptions = 0;
        std::uint32_t usage = 0;
    };

    /// A sampler's settings in the backend's own terms.
    struct SamplerSettings
    {
        bool normalisedCoordinates = false;
        // Held in the order s, t, r.
        std::array<AddressMode, 3> addressModes{AddressMode::Repeat, AddressMode::Repeat, AddressMode::Repeat};
        BorderColor borderColor = BorderColor::TransparentBlack;
        Filter minificationFilter = Filter::Nearest;
        Filter magnificationFilter = Filter::Nearest;
        MipFilter mipFilter = MipFilter::NotMipmapped;
        float minimumLevelOfDetail = 0.0f;
        float maximumLevelOfDetail = 0.0f;
        std::uint32_t maximumAnisotropy = 0;
    };

    /// One colour target's blending in the backend's own terms.
    struct BlendState
    {
        FormatCode format = FormatCode::Invalid;
        // A ColorWrite mask; the default 0 writes no channel, so a default BlendState leaves its
        // target unchanged.
        std::uint32_t writeMask = 0;
        bool blendingEnabled = false;
        BlendOperation alphaOperation = BlendOperation::Add;
        BlendOperation rgbOperation = BlendOperation::Add;
        BlendFactor destinationAlphaFactor = BlendFactor::Zero;
        BlendFactor destinationRGBFactor = BlendFactor::Zero;
        BlendFactor sourceAlphaFactor = BlendFactor::Zero;
        BlendFactor sourceRGBFactor = BlendFactor::Zero;
    };

    // An unknown type becomes TwoDimensional, and an unknown resource option becomes 0, which is
    // shared storage.
    [[nodiscard]] TextureKind toTextureKind(Common::TextureType type) noexcept;
    [[nodiscard]] std::uint32_t toResourceOptions(Common::ResourceOptions options) noexcept;
    // Reads the span only during the call and drops entries it does not know.
    [[nodiscard]] std::uint32_t toUsage(std::span<const Common::TextureUsage> usage) noexcept;
    [[nodiscard]] TextureDescription toTextureDescription(const Common::TextureDescriptor& descriptor) noexcept;

    // Unknown numbers become Repeat, TransparentBlack, Nearest and NotMipmapped respectively.
    [[nodiscard]] AddressMode toAddressMode(std::uint32_t value) noexcept;
    [[nodiscard]] BorderColor toBorderColor(std::uint32_t value) noexcept;
    [[nodiscard]] Filter toFilter(std::uint32_t value) noexcept;
    [[nodiscard]] MipFilter toMipFilter(std::uint32_t value) noexcept;
    [[nodiscard]] SamplerSettings toSamplerSettings(const Common::SamplerDescriptor& descriptor) noexcept;

    // Unknown numbers become Add for an operation and Zero for a factor.
    [[nodiscard]] BlendOperation toBlendOperation(std::uint32_t value) noexcept;
    [[nodiscard]] BlendFactor toBlendFactor(std::uint32_t value) noexcept;
    [[nodiscard]] std::uint32_t toWriteMask(const Common::ColorWriteMask& mask) noexcept;
    [[nodiscard]] BlendState toBlendState(const Common::RenderPipelineColorAttachmentDescriptor& descriptor) noexcept;

    // Both action conversions fall back to DontCare.
    [[nodiscard]] LoadAction toLoadAction(std::uint32_t value) noexcept;
    [[nodiscard]] StoreAction toStoreAction(std::uint32_t value) noexcept;

    // Takes one numbered choice, not a mask: 3 selects a single option and is not read as 1 | 2.
    [[nodiscard]] std::uint32_t toFunctionOptions(std::uint32_t value) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software
