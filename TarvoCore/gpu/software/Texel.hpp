#pragma once

// Typed reads and writes of one texel, for every format of the table.
//
// Float reads give normalised formats in [0, 1] or [-1, 1], integer formats
// as their values, Half and Float as they are; channels a format lacks read
// as 0 for colour and 1 for alpha. Float writes clamp normalised values and
// round to the nearest step (halves away from zero), clamp integers into
// their type's range (NaN gives 0), and narrow to Half by the hardware
// rounding (F16C where the processor has it). The packed depth-stencil formats read depth into the first and
// stencil into the second value; 24-bit depth is the low 24 bits of its word
// and stencil the high 8, the 8-byte format holds a float depth, a stencil
// byte and three bytes of padding.
//
// Integer reads and writes (UInt4, Int4) move Literal values exactly.
// Everything is inline and branch-light so that kernels vectorise over spans.

#include "TarvoCore/gpu/software/FormatTable.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace TarvoCore::Foundation::GPU::Software
{
    struct Float4
    {
        float r = 0.0f;
        float g = 0.0f;
        float b = 0.0f;
        float a = 0.0f;

        [[nodiscard]] constexpr float operator[](std::size_t i) const noexcept
        {
            return i == 0 ? r : i == 1 ? g : i == 2 ? b : a;
        }
        [[nodiscard]] friend constexpr bool operator==(const Float4&, const Float4&) noexcept = default;
    };

    struct UInt4
    {
        std::uint32_t r = 0, g = 0, b = 0, a = 0;
        [[nodiscard]] friend constexpr bool operator==(const UInt4&, const UInt4&) noexcept = default;
    };

    struct Int4
    {
        std::int32_t r = 0, g = 0, b = 0, a = 0;
        [[nodiscard]] friend constexpr bool operator==(const Int4&, const Int4&) noexcept = default;
    };

    namespace Texel
    {
        template <typename T>
        [[nodiscard]] inline T load(const std::byte* at) noexcept
        {
            T value;
            std::memcpy(&value, at, sizeof(T));
            return value;
        }

        template <typename T>
        inline void store(std::byte* at, T value) noexcept
        {
            std::memcpy(at, &value, sizeof(T));
        }

        /// The float of every half: the exact widening, read from a table
        /// built once (the baseline instruction set has no half conversion).
        [[nodiscard]] const float* halfTable() noexcept;

        /// Narrows `count` floats (at most four) to halves at `at`, rounded
        /// to the nearest even: by F16C where the processor has it, by the
        /// compiler's software conversion otherwise (the same bits for every
        /// float, NaN payloads included). Never fails.
        void storeHalves(std::byte* at, const float* values, std::uint32_t count) noexcept;

        /// k / 255 for every byte k, exactly as the division gives it.
        [[nodiscard]] inline const float* unorm8Table() noexcept
        {
            static constexpr auto table = []
            {
                std::array<float, 256> values{};
                for (int k = 0; k < 256; ++k)
                    values[static_cast<std::size_t>(k)] = static_cast<float>(k) / 255.0f;
                return values;
            }();
            return table.data();
        }

        [[nodiscard]] inline float halfToFloat(std::uint16_t bits) noexcept
        {
            static const float* const table = halfTable();
            return table[bits];
        }

        /// v in [0, 1] to 0..maximum, halves rounded up; NaN gives 0.
        [[nodiscard]] inline std::uint32_t quantiseUnsigned(float v, float maximum) noexcept
        {
            const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN fails v > 0
            return static_cast<std::uint32_t>(clamped * maximum + 0.5f);
        }

        /// v in [-1, 1] to -maximum..maximum, halves away from zero; NaN gives 0.
        [[nodiscard]] inline std::int32_t quantiseSigned(float v, float maximum) noexcept
        {
            const float clamped = v > -1.0f ? (v < 1.0f ? v : 1.0f) : (v <= -1.0f ? -1.0f : 0.0f);
            const float scaled = clamped * maximum;
            return static_cast<std::int32_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
        }

        /// v to the nearest integer in [low, high]; NaN gives 0.
        template <typename T>
        [[nodiscard]] inline T clampToInteger(float v) noexcept
        {
            constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double high = static_cast<double>(std::numeric_limits<T>::max());
            const double d = static_cast<double>(v);
            if (!(d == d))
                return T{0};
            const double rounded = std::nearbyint(d);
            return static_cast<T>(rounded < low ? low : rounded > high ? high : rounded);
        }

        template <typename T>
        [[nodiscard]] inline T clampInteger(std::int64_t v) noexcept
        {
            constexpr std::int64_t low = static_cast<std::int64_t>(std::numeric_limits<T>::min());
            constexpr std::int64_t high = static_cast<std::int64_t>(std::numeric_limits<T>::max());
            return static_cast<T>(v < low ? low : v > high ? high : v);
        }

        [[nodiscard]] inline Float4 withDefaults(const float* values, std::uint32_t count) noexcept
        {
            Float4 result{0.0f, 0.0f, 0.0f, 1.0f};
            float* out = &result.r;
            for (std::uint32_t i = 0; i < count; ++i)
                out[i] = values[i];
            return result;
        }
    } // namespace Texel

    /// The texel at `at` as floats.
    [[nodiscard]] inline Float4 readFloat(const FormatRow& row, const std::byte* at) noexcept
    {
        using namespace Texel;
        float v[4] = {};
        const std::uint32_t n = row.components;
        switch (row.kind)
        {
        case ComponentKind::UNorm8:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = unorm8Table()[load<std::uint8_t>(at + i)];
            break;
        case ComponentKind::SNorm8:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = std::max(static_cast<float>(load<std::int8_t>(at + i)) / 127.0f, -1.0f);
            break;
        case ComponentKind::UInt8:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::uint8_t>(at + i));
            break;
        case ComponentKind::SInt8:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::int8_t>(at + i));
            break;
        case ComponentKind::UNorm16:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::uint16_t>(at + 2 * i)) / 65535.0f;
            break;
        case ComponentKind::SNorm16:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = std::max(static_cast<float>(load<std::int16_t>(at + 2 * i)) / 32767.0f, -1.0f);
            break;
        case ComponentKind::UInt16:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::uint16_t>(at + 2 * i));
            break;
        case ComponentKind::SInt16:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::int16_t>(at + 2 * i));
            break;
        case ComponentKind::UInt32:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::uint32_t>(at + 4 * i));
            break;
        case ComponentKind::SInt32:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = static_cast<float>(load<std::int32_t>(at + 4 * i));
            break;
        case ComponentKind::Half:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = halfToFloat(load<std::uint16_t>(at + 2 * i));
            break;
        case ComponentKind::Float:
            for (std::uint32_t i = 0; i < n; ++i)
                v[i] = load<float>(at + 4 * i);
            break;
        case ComponentKind::Depth24Stencil8:
        {
            const std::uint32_t word = load<std::uint32_t>(at);
            v[0] = static_cast<float>(word & 0xffffffu) / 16777215.0f;
            v[1] = static_cast<float>(word >> 24);
            break;
        }
        case ComponentKind::Depth32FloatStencil8:
            v[0] = load<float>(at);
            v[1] = static_cast<float>(load<std::uint8_t>(at + 4));
            break;
        }
        return withDefaults(v, n);
    }

    /// The first channel of the texel at `at` as a float: readFloat(row, at).r,
    /// without reading the other channels.
    [[nodiscard]] inline float readFirst(const FormatRow& row, const std::byte* at) noexcept
    {
        using namespace Texel;
        if (row.components != 0)
            switch (row.kind)
            {
            case ComponentKind::UNorm8:
                return unorm8Table()[load<std::uint8_t>(at)];
            case ComponentKind::UNorm16:
                return static_cast<float>(load<std::uint16_t>(at)) / 65535.0f;
            case ComponentKind::Half:
                return halfToFloat(load<std::uint16_t>(at));
            case ComponentKind::Float:
                return load<float>(at);
            default:
                break;
            }
        return readFloat(row, at).r;
    }

    /// readFirst of `count` texels from `at`, `stride` bytes apart, into
    /// `out`: the format looked at once for the row.
    inline void readFirstRow(const FormatRow& row, const std::byte* at, std::uint64_t stride, std::uint32_t count,
                             float* out) noexcept
    {
        using namespace Texel;
        switch (row.components != 0 ? row.kind : ComponentKind::SInt32)
        {
        case ComponentKind::UNorm8:
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = unorm8Table()[load<std::uint8_t>(at + k * stride)];
            return;
        case ComponentKind::UNorm16:
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = static_cast<float>(load<std::uint16_t>(at + k * stride)) / 65535.0f;
            return;
        case ComponentKind::Half:
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = halfToFloat(load<std::uint16_t>(at + k * stride));
            return;
        case ComponentKind::Float:
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = load<float>(at + k * stride);
            return;
        default:
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = readFirst(row, at + k * stride);
            return;
        }
    }

    /// Writes floats into the texel at `at`.
    inline void writeFloat(const FormatRow& row, std::byte* at, const Float4& value) noexcept
    {
        using namespace Texel;
        const float* v = &value.r;
        const std::uint32_t n = row.components;
        switch (row.kind)
        {
        case ComponentKind::UNorm8:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + i, static_cast<std::uint8_t>(quantiseUnsigned(v[i], 255.0f)));
            break;
        case ComponentKind::SNorm8:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + i, static_cast<std::int8_t>(quantiseSigned(v[i], 127.0f)));
            break;
        case ComponentKind::UInt8:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + i, clampToInteger<std::uint8_t>(v[i]));
            break;
        case ComponentKind::SInt8:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + i, clampToInteger<std::int8_t>(v[i]));
            break;
        case ComponentKind::UNorm16:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 2 * i, static_cast<std::uint16_t>(quantiseUnsigned(v[i], 65535.0f)));
            break;
        case ComponentKind::SNorm16:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 2 * i, static_cast<std::int16_t>(quantiseSigned(v[i], 32767.0f)));
            break;
        case ComponentKind::UInt16:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 2 * i, clampToInteger<std::uint16_t>(v[i]));
            break;
        case ComponentKind::SInt16:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 2 * i, clampToInteger<std::int16_t>(v[i]));
            break;
        case ComponentKind::UInt32:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 4 * i, clampToInteger<std::uint32_t>(v[i]));
            break;
        case ComponentKind::SInt32:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 4 * i, clampToInteger<std::int32_t>(v[i]));
            break;
        case ComponentKind::Half:
            storeHalves(at, v, n);
            break;
        case ComponentKind::Float:
            for (std::uint32_t i = 0; i < n; ++i)
                store(at + 4 * i, v[i]);
            break;
        case ComponentKind::Depth24Stencil8:
        {
            // In double: 16777215 + 0.5 is not a float.
            const double d = static_cast<double>(v[0]);
            const double clamped = d > 0.0 ? (d < 1.0 ? d : 1.0) : 0.0;
            const auto depth = static_cast<std::uint32_t>(clamped * 16777215.0 + 0.5);
            store(at, depth | (std::uint32_t{clampToInteger<std::uint8_t>(v[1])} << 24));
            break;
        }
        case ComponentKind::Depth32FloatStencil8:
            store(at, v[0]);
            store(at + 4, clampToInteger<std::uint8_t>(v[1]));
            std::memset(at + 5, 0, 3);
            break;
        }
    }

    /// The texel's values as unsigned integers (Literal formats; others give
    /// their stored bits widened).
    [[nodiscard]] inline UInt4 readUInt(const FormatRow& row, const std::byte* at) noexcept
    {
        using namespace Texel;
        std::uint32_t v[4] = {0, 0, 0, 1};
        const std::uint32_t n = row.components;
        const std::uint32_t width = n == 0 ? 0 : row.bytesPerTexel / n;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            const std::byte* p = at + width * i;
            switch (width)
            {
            case 1:
                v[i] = row.kind == ComponentKind::SInt8 || row.kind == ComponentKind::SNorm8
                           ? static_cast<std::uint32_t>(static_cast<std::int32_t>(load<std::int8_t>(p)))
                           : load<std::uint8_t>(p);
                break;
            case 2:
                v[i] = row.kind == ComponentKind::SInt16 || row.kind == ComponentKind::SNorm16
                           ? static_cast<std::uint32_t>(static_cast<std::int32_t>(load<std::int16_t>(p)))
                           : load<std::uint16_t>(p);
                break;
            default:
                v[i] = load<std::uint32_t>(p);
                break;
            }
        }
        return {v[0], v[1], v[2], v[3]};
    }

    /// Writes unsigned integers, clamped into the format's range.
    inline void writeUInt(const FormatRow& row, std::byte* at, const UInt4& value) noexcept
    {
        using namespace Texel;
        const std::uint32_t v[4] = {value.r, value.g, value.b, value.a};
        const std::uint32_t n = row.components;
        const std::uint32_t width = n == 0 ? 0 : row.bytesPerTexel / n;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            std::byte* p = at + width * i;
            switch (row.kind)
            {
            case ComponentKind::SInt8:
            case ComponentKind::SNorm8:
                store(p, clampInteger<std::int8_t>(v[i]));
                break;
            case ComponentKind::SInt16:
            case ComponentKind::SNorm16:
                store(p, clampInteger<std::int16_t>(v[i]));
                break;
            case ComponentKind::SInt32:
                store(p, clampInteger<std::int32_t>(v[i]));
                break;
            default:
                if (width == 1)
                    store(p, clampInteger<std::uint8_t>(v[i]));
                else if (width == 2)
                    store(p, clampInteger<std::uint16_t>(v[i]));
                else
                    store(p, v[i]);
                break;
            }
        }
    }

    /// The texel's values as signed integers.
    [[nodiscard]] inline Int4 readInt(const FormatRow& row, const std::byte* at) noexcept
    {
        const UInt4 u = readUInt(row, at);
        return {static_cast<std::int32_t>(u.r), static_cast<std::int32_t>(u.g), static_cast<std::int32_t>(u.b),
                static_cast<std::int32_t>(u.a)};
    }

    /// Writes signed integers, clamped into the format's range.
    inline void writeInt(const FormatRow& row, std::byte* at, const Int4& value) noexcept
    {
        using namespace Texel;
        const std::int64_t v[4] = {value.r, value.g, value.b, value.a};
        const std::uint32_t n = row.components;
        const std::uint32_t width = n == 0 ? 0 : row.bytesPerTexel / n;
        const bool isSigned = row.kind == ComponentKind::SInt8 || row.kind == ComponentKind::SInt16 ||
                              row.kind == ComponentKind::SInt32 || row.kind == ComponentKind::SNorm8 ||
                              row.kind == ComponentKind::SNorm16;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            std::byte* p = at + width * i;
            if (width == 1)
                isSigned ? store(p, clampInteger<std::int8_t>(v[i])) : store(p, clampInteger<std::uint8_t>(v[i]));
            else if (width == 2)
                isSigned ? store(p, clampInteger<std::int16_t>(v[i])) : store(p, clampInteger<std::uint16_t>(v[i]));
            else
                isSigned ? store(p, clampInteger<std::int32_t>(v[i])) : store(p, clampInteger<std::uint32_t>(v[i]));
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software
