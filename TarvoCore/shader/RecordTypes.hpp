#pragma once

// Plain value types of the records the CPU hands to the GPU functions.
// Every type here is trivially copyable and has a fixed, documented layout:
//   Float2, Int2, UInt2     8 bytes, aligned to 4 (packed pairs, so a pair
//                           may start at any 4-byte offset of a record)
//   Float4, Int4            16 bytes, aligned to 16
//   Float2x2                16 bytes (two Float2 columns), aligned to 8
//   Float4x4                64 bytes, column-major, aligned to 16
// Records narrow double-precision values to float when they are filled; the
// types themselves carry no conversion logic. The default state is all zero.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace TarvoCore::Shader {

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Int2 {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct UInt2 {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

struct alignas(16) Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct alignas(16) Int4 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t w = 0;
};

// Column-major 2x2: columns[c] is column c.
struct alignas(8) Float2x2 {
    Float2 columns[2] = {};
};

// Column-major 4x4: columns[c].x..w are the rows 0..3 of column c, so the
// element of row r and column c lies at byte 16 * c + 4 * r.
struct alignas(16) Float4x4 {
    Float4 columns[4] = {};

    // The identity matrix.
    [[nodiscard]] static constexpr Float4x4 identity() noexcept
    {
        Float4x4 m;
        m.columns[0].x = 1.0f;
        m.columns[1].y = 1.0f;
        m.columns[2].z = 1.0f;
        m.columns[3].w = 1.0f;
        return m;
    }
};

static_assert(sizeof(Float2) == 8 && alignof(Float2) == 4);
static_assert(sizeof(Int2) == 8 && alignof(Int2) == 4);
static_assert(sizeof(UInt2) == 8 && alignof(UInt2) == 4);
static_assert(sizeof(Float4) == 16 && alignof(Float4) == 16);
static_assert(sizeof(Int4) == 16 && alignof(Int4) == 16);
static_assert(sizeof(Float2x2) == 16 && alignof(Float2x2) == 8);
static_assert(sizeof(Float4x4) == 64 && alignof(Float4x4) == 16);
static_assert(std::is_trivially_copyable_v<Float4x4>);

} // namespace TarvoCore::Shader
