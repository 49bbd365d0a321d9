#pragma once

// The pixel formats of the software backend and the table between them and
// the image triples (element type, channel format, encoding).
//
// The backend's own format codes keep the numbering that GPU tools know
// (10 R8Unorm, 70 RGBA8Unorm, 115 RGBA16Float, 250 Depth16Unorm ...), so
// traces and reports read familiarly. Exactly 41 triples have a code; every
// other triple converts to Invalid, and every other code to the triple of
// three Unspecified members.
//
// Both directions are hash maps built on first use, once per process and
// safely against concurrent first use; a lookup is one probe and never throws.

#include "TarvoCore/gpu/common/PixelFormat.hpp"

#include <cstdint>
#include <span>

namespace TarvoCore::Foundation::GPU::Software
{
    enum class FormatCode : std::uint32_t
    {
        Invalid = 0,
        R8Unorm = 10,
        R8Snorm = 12,
        R8Uint = 13,
        R8Sint = 14,
        R16Unorm = 20,
        R16Snorm = 22,
        R16Uint = 23,
        R16Sint = 24,
        R16Float = 25,
        RG8Unorm = 30,
        RG8Snorm = 32,
        RG8Uint = 33,
        RG8Sint = 34,
        R32Uint = 53,
        R32Sint = 54,
        R32Float = 55,
        RG16Unorm = 60,
        RG16Snorm = 62,
        RG16Uint = 63,
        RG16Sint = 64,
        RG16Float = 65,
        RGBA8Unorm = 70,
        RGBA8Snorm = 72,
        RGBA8Uint = 73,
        RGBA8Sint = 74,
        RG32Uint = 103,
        RG32Sint = 104,
        RG32Float = 105,
        RGBA16Unorm = 110,
        RGBA16Snorm = 112,
        RGBA16Uint = 113,
        RGBA16Sint = 114,
        RGBA16Float = 115,
        RGBA32Uint = 123,
        RGBA32Sint = 124,
        RGBA32Float = 125,
        Depth16Unorm = 250,
        Depth32Float = 252,
        Stencil8 = 253,
        Depth24UnormStencil8 = 255,
        Depth32FloatStencil8 = 260,
    };

    /// How the values of one texel are stored and read.
    enum class ComponentKind : std::uint32_t
    {
        UNorm8,
        SNorm8,
        UInt8,
        SInt8,
        UNorm16,
        SNorm16,
        UInt16,
        SInt16,
        UInt32,
        SInt32,
        Half,
        Float,
        Depth24Stencil8, ///< one 32-bit word: depth in the low 24 bits, stencil in the high 8
        Depth32FloatStencil8, ///< a float depth, a stencil byte and three bytes of padding
    };

    /// One row of the table, with the storage facts the backend needs.
    struct FormatRow
    {
        Common::PixelFormat pixelFormat;
        FormatCode code = FormatCode::Invalid;
        ComponentKind kind = ComponentKind::UNorm8;
        std::uint32_t components = 0;    ///< channels read or written (1, 2 or 4)
        std::uint32_t bytesPerTexel = 0;
    };

    /// The 41 rows in table order.
    [[nodiscard]] std::span<const FormatRow> formatTable() noexcept;

    /// The code of a triple; Invalid when the triple has no row.
    [[nodiscard]] FormatCode toFormatCode(const Common::PixelFormat& format) noexcept;

    /// The triple of a code; all three members Unspecified when no row has it.
    [[nodiscard]] Common::PixelFormat toEnum(FormatCode code) noexcept;

    /// The row of a code; nullptr when no row has it.
    [[nodiscard]] const FormatRow* formatRow(FormatCode code) noexcept;

    /// Bytes of one texel; 0 for Invalid and unknown codes.
    [[nodiscard]] std::uint32_t bytesPerTexel(FormatCode code) noexcept;
} // namespace TarvoCore::Foundation::GPU::Software
