#pragma once

// Function constants as a kernel's factory receives them: for each constant
// of a function descriptor, its index, its data type code and its bytes.
//
// Data type codes keep the numbering GPU tools use (3 float, 16 half, 29 int,
// 53 bool ...); a one-element vector has the code of its scalar.

#include "TarvoCore/gpu/common/FunctionDescriptor.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    enum class DataType : std::uint32_t
    {
        None = 0,
        Float = 3,
        Float2 = 4,
        Float3 = 5,
        Float4 = 6,
        Half = 16,
        Half2 = 17,
        Half3 = 18,
        Half4 = 19,
        Int = 29,
        Int2 = 30,
        Int3 = 31,
        Int4 = 32,
        UInt = 33,
        UInt2 = 34,
        UInt3 = 35,
        UInt4 = 36,
        Short = 37,
        Short2 = 38,
        Short3 = 39,
        Short4 = 40,
        UShort = 41,
        UShort2 = 42,
        UShort3 = 43,
        UShort4 = 44,
        Char = 45,
        Char2 = 46,
        Char3 = 47,
        Char4 = 48,
        UChar = 49,
        UChar2 = 50,
        UChar3 = 51,
        UChar4 = 52,
        Bool = 53,
        Bool2 = 54,
        Bool3 = 55,
        Bool4 = 56,
        Long = 81,
        Long2 = 82,
        Long3 = 83,
        Long4 = 84,
        ULong = 85,
        ULong2 = 86,
        ULong3 = 87,
        ULong4 = 88,
    };

    /// The data type code of alternative `kind` (0 to 54) of the constant
    /// value variant; None outside it.
    [[nodiscard]] DataType dataTypeOfKind(std::size_t kind) noexcept;

    /// One constant, ready for a kernel's factory. The widest kind (four
    /// 64-bit values) takes 32 bytes.
    struct FunctionConstant
    {
        std::uint64_t index = 0;
        DataType type = DataType::None;
        std::uint32_t size = 0;
        std::array<std::byte, 32> bytes{};

        [[nodiscard]] std::span<const std::byte> data() const noexcept { return {bytes.data(), size}; }
    };

    /// The bytes and type code of one value.
    [[nodiscard]] FunctionConstant makeFunctionConstant(const Common::ConstantValueDescriptor& descriptor) noexcept;

    /// Every entry in list order; no set at all (std::nullopt) for an empty
    /// list. Fails only for exhausted memory.
    [[nodiscard]] std::optional<std::vector<FunctionConstant>> makeFunctionConstants(
        std::span<const Common::ConstantValueDescriptor> constants);
} // namespace TarvoCore::Foundation::GPU::Software
