#pragma once

// How to make a shader function: its name, an optional specialised name, the
// function-constant values it is specialised with, and options (1 compile to
// binary, 2 fail on a binary-archive miss, 3 store the function in the
// pipelines script, any other value none).
//
// A constant value is one of 55 kinds: for each of the eleven scalar types
// bool, int8, int16, int32, int64, uint8, uint16, uint32, uint64, half and
// float, in this order, the plain scalar and then packed vectors of 1, 2, 3
// and 4 elements of it. Packed vectors have no padding between elements.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace TarvoCore::Foundation::GPU::Common
{
    /// The half-precision scalar of constants (the image layer's Half).
    using ConstantHalf = _Float16;

    template <typename T, std::size_t N>
    struct PackedVector
    {
        std::array<T, N> values{};

        [[nodiscard]] friend constexpr bool operator==(const PackedVector&, const PackedVector&) noexcept = default;
    };

#define TARVO_GPU_CONSTANT_KINDS_OF(T) \
    T, PackedVector<T, 1>, PackedVector<T, 2>, PackedVector<T, 3>, PackedVector<T, 4>

    using ConstantValue = std::variant<
        TARVO_GPU_CONSTANT_KINDS_OF(bool), TARVO_GPU_CONSTANT_KINDS_OF(std::int8_t),
        TARVO_GPU_CONSTANT_KINDS_OF(std::int16_t), TARVO_GPU_CONSTANT_KINDS_OF(std::int32_t),
        TARVO_GPU_CONSTANT_KINDS_OF(std::int64_t), TARVO_GPU_CONSTANT_KINDS_OF(std::uint8_t),
        TARVO_GPU_CONSTANT_KINDS_OF(std::uint16_t), TARVO_GPU_CONSTANT_KINDS_OF(std::uint32_t),
        TARVO_GPU_CONSTANT_KINDS_OF(std::uint64_t), TARVO_GPU_CONSTANT_KINDS_OF(ConstantHalf),
        TARVO_GPU_CONSTANT_KINDS_OF(float)>;

#undef TARVO_GPU_CONSTANT_KINDS_OF

    static_assert(std::variant_size_v<ConstantValue> == 55);
    static_assert(sizeof(PackedVector<std::uint32_t, 3>) == 12);
    static_assert(sizeof(PackedVector<ConstantHalf, 3>) == 6);
    static_assert(sizeof(PackedVector<bool, 3>) == 3);
    static_assert(sizeof(PackedVector<std::uint64_t, 3>) == 24);
    static_assert(sizeof(PackedVector<std::int8_t, 4>) == 4);

    struct ConstantValueDescriptor
    {
        ConstantValue value;
        std::uint64_t index = 0; ///< the function-constant index in the shader
    };

    struct FunctionDescriptor
    {
        // Default member initialisers let callers name only the function.
        std::string name{};
        std::string specialisedName{}; ///< empty for none
        std::vector<ConstantValueDescriptor> constantValues{};
        std::uint32_t options = 0;
    };
} // namespace TarvoCore::Foundation::GPU::Common
