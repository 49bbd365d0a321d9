/*
 * Turns typed constant values into plain bytes with a type code. The list function runs the
 * single-value function on each entry in order; that one takes the code from the variant's index
 * and the bytes from the value itself, so the two agree only while the scalar table follows the
 * variant's order.
 */
#include "TarvoCore/gpu/software/FunctionConstants.hpp"

#include <cstring>
#include <type_traits>

namespace TarvoCore::Foundation::GPU::Software
{
    DataType dataTypeOfKind(std::size_t kind) noexcept
    {
        // Per scalar type, in the variant's order: the scalar, the vector of
        // one (the scalar's code), then vectors of two to four.
        constexpr DataType scalars[] = {DataType::Bool,   DataType::Char,  DataType::Short, DataType::Int,
                                        DataType::Long,   DataType::UChar, DataType::UShort, DataType::UInt,
                                        DataType::ULong,  DataType::Half,  DataType::Float};
        // Eleven scalars of five shapes give 55 kinds; this keeps the index below inside the
        // table.
        if (kind >= 5 * std::size(scalars))
            return DataType::None;
        const DataType scalar = scalars[kind / 5];
        const std::size_t shape = kind % 5;
        // Kind 53 is scalar 10, Float, with shape 3: 3 + (3 - 1) = 5, Float3. This works because
        // each scalar's vector codes follow it directly in the enum.
        return shape <= 1 ? scalar : static_cast<DataType>(static_cast<std::uint32_t>(scalar) + (shape - 1));
    }

    FunctionConstant makeFunctionConstant(const Common::ConstantValueDescriptor& descriptor) noexcept
    {
        FunctionConstant constant;
        constant.index = descriptor.index;
        constant.type = dataTypeOfKind(descriptor.value.index());
        std::visit(
            [&constant](const auto& value)
            {
                using Value = std::decay_t<decltype(value)>;
                static_assert(sizeof(Value) <= sizeof(constant.bytes));
                static_assert(std::is_trivially_copyable_v<Value>);
                constant.size = sizeof(Value);
                // Bytes past size stay zero from the member's initialiser.
                std::memcpy(constant.bytes.data(), &value, sizeof(Value));
            },
            descriptor.value);
        return constant;
    }

    std::optional<std::vector<FunctionConstant>> makeFunctionConstants(
        std::span<const Common::ConstantValueDescriptor> constants)
    {
        if (constants.empty())
            return std::nullopt;
        std::vector<FunctionConstant> result;
        result.reserve(constants.size());
        for (const Common::ConstantValueDescriptor& entry : constants)
            result.push_back(makeFunctionConstant(entry));
        return result;
    }
} // namespace TarvoCore::Foundation::GPU::Software
