/*
 * Translates between backend-neutral pixel formats, given as type, channel format and encoding,
 * and the backend's format codes. One constant table holds the facts, and two hash maps of
 * pointers into it, built together on the first lookup, serve the two directions. toFormatCode
 * uses the forward map; formatRow uses the reverse one and carries toEnum and bytesPerTexel.
 * Lookups report failure through a neutral value and do not throw, and formatTable hands out the
 * rows without needing the maps.
 */
#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace
    {
        using Type = Image::Channel::Type;
        using Format = Image::Channel::Format;
        using Encoding = Image::Channel::Encoding;
        using Kind = ComponentKind;

        constexpr Encoding L = Encoding::Literal;
        constexpr Encoding N = Encoding::Normalised;

        // Columns are the neutral format, the code, the component kind, the number of components
        // and the bytes per texel. In the plain rows the last is components times component size:
        // RGBA of 16 bits is 4 * 2 = 8. The two packed rows break that pattern, as 24 depth bits
        // and 8 stencil bits share 4 bytes. Half and Float appear only as Normalised and 32-bit
        // integers only as Literal, so the other encodings of these types find no row. The array
        // size must grow with a new row, and a size too large would add blank rows that the maps
        // would index.
        constexpr std::array<FormatRow, 41> rows{{
            {{Type::Int8, Format::R, L}, FormatCode::R8Sint, Kind::SInt8, 1, 1},
            {{Type::Int8, Format::R, N}, FormatCode::R8Snorm, Kind::SNorm8, 1, 1},
            {{Type::Int8, Format::RG, L}, FormatCode::RG8Sint, Kind::SInt8, 2, 2},
            {{Type::Int8, Format::RG, N}, FormatCode::RG8Snorm, Kind::SNorm8, 2, 2},
            {{Type::Int8, Format::RGBA, L}, FormatCode::RGBA8Sint, Kind::SInt8, 4, 4},
            {{Type::Int8, Format::RGBA, N}, FormatCode::RGBA8Snorm, Kind::SNorm8, 4, 4},
            {{Type::Int16, Format::R, L}, FormatCode::R16Sint, Kind::SInt16, 1, 2},
            {{Type::Int16, Format::R, N}, FormatCode::R16Snorm, Kind::SNorm16, 1, 2},
            {{Type::Int16, Format::RG, L}, FormatCode::RG16Sint, Kind::SInt16, 2, 4},
            {{Type::Int16, Format::RG, N}, FormatCode::RG16Snorm, Kind::SNorm16, 2, 4},
            {{Type::Int16, Format::RGBA, L}, FormatCode::RGBA16Sint, Kind::SInt16, 4, 8},
            {{Type::Int16, Format::RGBA, N}, FormatCode::RGBA16Snorm, Kind::SNorm16, 4, 8},
            {{Type::Int32, Format::R, L}, FormatCode::R32Sint, Kind::SInt32, 1, 4},
            {{Type::Int32, Format::RG, L}, FormatCode::RG32Sint, Kind::SInt32, 2, 8},
            {{Type::Int32, Format::RGBA, L}, FormatCode::RGBA32Sint, Kind::SInt32, 4, 16},
            {{Type::UInt8, Format::R, L}, FormatCode::R8Uint, Kind::UInt8, 1, 1},
            {{Type::UInt8, Format::R, N}, FormatCode::R8Unorm, Kind::UNorm8, 1, 1},
            {{Type::UInt8, Format::RG, L}, FormatCode::RG8Uint, Kind::UInt8, 2, 2},
            {{Type::UInt8, Format::RG, N}, FormatCode::RG8Unorm, Kind::UNorm8, 2, 2},
            {{Type::UInt8, Format::RGBA, L}, FormatCode::RGBA8Uint, Kind::UInt8, 4, 4},
            {{Type::UInt8, Format::RGBA, N}, FormatCode::RGBA8Unorm, Kind::UNorm8, 4, 4},
            {{Type::UInt16, Format::R, L}, FormatCode::R16Uint, Kind::UInt16, 1, 2},
            {{Type::UInt16, Format::R, N}, FormatCode::R16Unorm, Kind::UNorm16, 1, 2},
            {{Type::UInt16, Format::RG, L}, FormatCode::RG16Uint, Kind::UInt16, 2, 4},
            {{Type::UInt16, Format::RG, N}, FormatCode::RG16Unorm, Kind::UNorm16, 2, 4},
            {{Type::UInt16, Format::RGBA, L}, FormatCode::RGBA16Uint, Kind::UInt16, 4, 8},
            {{Type::UInt16, Format::RGBA, N}, FormatCode::RGBA16Unorm, Kind::UNorm16, 4, 8},
            {{Type::UInt32, Format::R, L}, FormatCode::R32Uint, Kind::UInt32, 1, 4},
            {{Type::UInt32, Format::RG, L}, FormatCode::RG32Uint, Kind::UInt32, 2, 8},
            {{Type::UInt32, Format::RGBA, L}, FormatCode::RGBA32Uint, Kind::UInt32, 4, 16},
            {{Type::Half, Format::R, N}, FormatCode::R16Float, Kind::Half, 1, 2},
            {{Type::Half, Format::RG, N}, FormatCode::RG16Float, Kind::Half, 2, 4},
            {{Type::Half, Format::RGBA, N}, FormatCode::RGBA16Float, Kind::Half, 4, 8},
            {{Type::Float, Format::R, N}, FormatCode::R32Float, Kind::Float, 1, 4},
            {{Type::Float, Format::RG, N}, FormatCode::RG32Float, Kind::Float, 2, 8},
            {{Type::Float, Format::RGBA, N}, FormatCode::RGBA32Float, Kind::Float, 4, 16},
            {{Type::UInt16, Format::D, N}, FormatCode::Depth16Unorm, Kind::UNorm16, 1, 2},
            {{Type::Float, Format::D, N}, FormatCode::Depth32Float, Kind::Float, 1, 4},
            {{Type::UInt32, Format::DS, Encoding::Packed}, FormatCode::Depth24UnormStencil8, Kind::Depth24Stencil8, 2, 4},
            {{Type::UInt64, Format::DS, Encoding::Packed}, FormatCode::Depth32FloatStencil8, Kind::Depth32FloatStencil8, 2, 8},
            {{Type::UInt8, Format::S, L}, FormatCode::Stencil8, Kind::UInt8, 1, 1},
        }};

        struct PixelFormatHash
        {
            // Folds the three parts into one value, mixing in the seed so far so that the order of
            // the parts counts. Formats that compare equal must hash equal, so only fields that
            // take part in the equality may be added here. A collision costs time but gives no
            // wrong row, because the map still compares the keys.
            [[nodiscard]] std::size_t operator()(const Common::PixelFormat& format) const noexcept
            {
                std::size_t seed = 0;
                for (const std::uint32_t part : {static_cast<std::uint32_t>(format.type),
                                                 static_cast<std::uint32_t>(format.format),
                                                 static_cast<std::uint32_t>(format.encoding)})
                    seed ^= std::hash<std::uint32_t>{}(part) + 0x9e3779b9u + (seed << 6) + (seed >> 2);
                return seed;
            }
        };

        struct Maps
        {
            // Both maps hold pointers to the constant rows, which have static storage, so a row
            // pointer handed to a caller stays valid for the whole run.
            std::unordered_map<Common::PixelFormat, const FormatRow*, PixelFormatHash> forward;
            std::unordered_map<std::uint32_t, const FormatRow*> reverse;

            Maps()
            {
                // Reserving room for all the rows first avoids rehashing during the fill.
                // Allocation here may throw; maps() catches that.
                forward.reserve(rows.size());
                reverse.reserve(rows.size());
                // emplace keeps the first of equal keys.
                for (const FormatRow& row : rows)
                {
                    forward.emplace(row.pixelFormat, &row);
                    reverse.emplace(static_cast<std::uint32_t>(row.code), &row);
                }
            }
        };

        [[nodiscard]] const Maps* maps() noexcept
        {
            // Built once; a failure to allocate leaves the conversions empty
            // rather than throwing from a noexcept lookup.
            static const Maps* const built = []() noexcept -> const Maps*
            {
                try
                {
                    // Never deleted, so lookups made while other static objects are being
                    // destroyed still work.
                    return new Maps();
                }
                catch (...)
                {
                    return nullptr;
                }
            }();
            return built;
        }
    } // namespace

    std::span<const FormatRow> formatTable() noexcept
    {
        return rows;
    }

    FormatCode toFormatCode(const Common::PixelFormat& format) noexcept
    {
        const Maps* table = maps();
        // Invalid covers both a format without a row and maps that could not be built. For
        // example, (UInt8, R, Normalised) gives R8Unorm, while (Float, R, Literal) gives Invalid.
        if (table == nullptr)
            return FormatCode::Invalid;
        const auto found = table->forward.find(format);
        return found == table->forward.end() ? FormatCode::Invalid : found->second->code;
    }

    const FormatRow* formatRow(FormatCode code) noexcept
    {
        // A code without a row, Invalid among them, gives null, so callers must test the pointer
        // before using it.
        const Maps* table = maps();
        if (table == nullptr)
            return nullptr;
        const auto found = table->reverse.find(static_cast<std::uint32_t>(code));
        return found == table->reverse.end() ? nullptr : found->second;
    }

    Common::PixelFormat toEnum(FormatCode code) noexcept
    {
        const FormatRow* row = formatRow(code);
        // A missing row gives a default-constructed format; use formatRow where the caller must
        // tell that from a real match.
        return row == nullptr ? Common::PixelFormat{} : row->pixelFormat;
    }

    std::uint32_t bytesPerTexel(FormatCode code) noexcept
    {
        const FormatRow* row = formatRow(code);
        // No row has 0 bytes, so 0 can only mean that there is no row. Check for it before
        // dividing by the result.
        return row == nullptr ? 0 : row->bytesPerTexel;
    }
} // namespace TarvoCore::Foundation::GPU::Software
