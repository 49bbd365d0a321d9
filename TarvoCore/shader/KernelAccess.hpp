#pragma once

// Checked reads of what a kernel was given: argument records copied out of
// their bytes (missing or short bytes read as the record's zero state),
// typed record spans clamped to whole records, and texel indices tested
// against a view. None of these throws or reads outside a binding. And
// writers of texels that store float (and coverage) formats in place.

#include "TarvoCore/gpu/software/Kernel.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace TarvoCore::Shader {

// The record at a bytes or buffer index, or the zero record when nothing
// (or too little) is bound there.
template <typename T>
[[nodiscard]] T readRecord(const Foundation::GPU::Software::ThreadgroupCall& call, std::size_t index) {
    T record{};
    if (!call.hasBuffer(index))
        return record;
    const std::span<const std::byte> bytes = call.buffer(index);
    if (bytes.size() >= sizeof(T))
        std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof(T));
    return record;
}

// The whole records of type T at a buffer index, at most `limit`; empty
// when unbound or when the bytes are not aligned for T.
template <typename T>
[[nodiscard]] std::span<const T> recordSpan(const Foundation::GPU::Software::ThreadgroupCall& call, std::size_t index,
                                            std::size_t limit = SIZE_MAX) {
    if (!call.hasBuffer(index))
        return {};
    const std::span<const std::byte> bytes = call.buffer(index);
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(T) != 0)
        return {};
    const std::size_t count = std::min(bytes.size() / sizeof(T), limit);
    return {reinterpret_cast<const T*>(bytes.data()), count};
}

// floor(v) as an index, far outside any texture for NaN and huge values.
[[nodiscard]] inline std::int64_t floorToIndex(float v) noexcept {
    if (!(std::abs(v) < 1.0e9f))
        return INT64_MIN / 2;
    return static_cast<std::int64_t>(std::floor(v));
}

[[nodiscard]] inline bool texelInside(const Foundation::GPU::Software::TextureView& view, std::int64_t x,
                                      std::int64_t y) noexcept {
    return view && x >= 0 && y >= 0 && x < std::int64_t{view.width} && y < std::int64_t{view.height};
}

// One slice of the texture at an index, or the empty view when nothing is
// bound there or the texture has no such slice in memory.
[[nodiscard]] inline Foundation::GPU::Software::TextureView
sliceView(const Foundation::GPU::Software::ThreadgroupCall& call, std::size_t index, std::int64_t slice) {
    const Foundation::GPU::Software::Detail::TextureObject* const texture = call.boundTexture(index);
    if (texture == nullptr || slice < 0 || slice > INT32_MAX)
        return {};
    return texture->view(static_cast<std::uint32_t>(slice), 0);
}

// Writes texels of a view as view.write does, the bits of the format's
// writer: four-float and one-float texels in place, others through the
// format. The view must outlive the writer; positions are not checked.
class TexelWriter {
public:
    explicit TexelWriter(const Foundation::GPU::Software::TextureView& view) noexcept
        : view(view), floats(inPlace(view)) {}

    void operator()(std::int64_t x, std::int64_t y, const Foundation::GPU::Software::Float4& value) const noexcept {
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        if (floats == 4)
            std::memcpy(view.texel(ux, uy), &value, sizeof value);
        else if (floats == 1)
            std::memcpy(view.texel(ux, uy), &value.r, sizeof value.r);
        else
            view.write(ux, uy, value);
    }

private:
    // The floats a texel holds when they are written in place, else 0.
    [[nodiscard]] static std::uint32_t inPlace(const Foundation::GPU::Software::TextureView& view) noexcept {
        if (!view || view.format->kind != Foundation::GPU::Software::ComponentKind::Float)
            return 0;
        const std::uint32_t n = view.format->components;
        return (n == 1 || n == 4) && view.format->bytesPerTexel == 4 * n ? n : 0;
    }

    const Foundation::GPU::Software::TextureView& view;
    std::uint32_t floats;
};

// Writes rows of coverage texels (c, 0, 0, 1) with the bits of the view's
// write: one-channel 16-bit and 8-bit normalised and float texels in place,
// the others through the format. The view must outlive the writer;
// positions are not checked.
class CoverageRowWriter {
public:
    explicit CoverageRowWriter(const Foundation::GPU::Software::TextureView& view) noexcept
        : view(view), mode(modeOf(view)) {}

    // Texels x .. x + count - 1 of row y.
    void operator()(std::uint32_t x, std::uint32_t y, const float* values, std::uint32_t count) const noexcept {
        using Foundation::GPU::Software::Texel::quantiseUnsigned;
        using Foundation::GPU::Software::Texel::store;
        std::byte* const at = view.texel(x, y);
        switch (mode) {
        case Mode::UNorm16: {
            // Four texels at a time, quantiseUnsigned lane by lane.
            using Floats = float __attribute__((vector_size(16)));
            using Ints = std::int32_t __attribute__((vector_size(16)));
            using Words = std::uint16_t __attribute__((vector_size(8)));
            std::uint32_t k = 0;
            for (; k + 4 <= count; k += 4) {
                Floats v;
                std::memcpy(&v, values + k, sizeof v);
                const Floats clamped = v > 0.0f ? (v < 1.0f ? v : Floats{} + 1.0f) : Floats{};
                const Floats scaled = clamped * 65535.0f + 0.5f;
                const Words words = __builtin_convertvector(__builtin_convertvector(scaled, Ints), Words);
                std::memcpy(at + 2 * k, &words, sizeof words);
            }
            for (; k < count; ++k)
                store(at + 2 * k, static_cast<std::uint16_t>(quantiseUnsigned(values[k], 65535.0f)));
            return;
        }
        case Mode::UNorm8:
            for (std::uint32_t k = 0; k < count; ++k)
                store(at + k, static_cast<std::uint8_t>(quantiseUnsigned(values[k], 255.0f)));
            return;
        case Mode::Float:
            std::memcpy(at, values, std::size_t{count} * sizeof(float));
            return;
        case Mode::General:
            for (std::uint32_t k = 0; k < count; ++k)
                view.write(x + k, y, {values[k], 0.0f, 0.0f, 1.0f});
            return;
        }
    }

    // Texels x .. x + count - 1 of row y, all of coverage c: what the call
    // above writes for a row of c.
    void fill(std::uint32_t x, std::uint32_t y, float c, std::uint32_t count) const noexcept {
        using Foundation::GPU::Software::Texel::quantiseUnsigned;
        if (count == 0)
            return;
        std::byte* const at = view.texel(x, y);
        switch (mode) {
        case Mode::UNorm16: {
            const auto word = static_cast<std::uint16_t>(quantiseUnsigned(c, 65535.0f));
            if (word == 0) {
                std::memset(at, 0, std::size_t{count} * sizeof word);
                return;
            }
            // A line of the word, copied whole.
            std::uint16_t words[32];
            for (std::uint16_t& w : words)
                w = word;
            std::uint32_t k = 0;
            for (; k + 32 <= count; k += 32)
                std::memcpy(at + 2 * std::size_t{k}, words, sizeof words);
            std::memcpy(at + 2 * std::size_t{k}, words, 2 * std::size_t{count - k});
            return;
        }
        case Mode::UNorm8:
            std::memset(at, static_cast<int>(quantiseUnsigned(c, 255.0f)), count);
            return;
        case Mode::Float:
            for (std::uint32_t k = 0; k < count; ++k)
                std::memcpy(at + 4 * std::size_t{k}, &c, sizeof c);
            return;
        case Mode::General:
            for (std::uint32_t k = 0; k < count; ++k)
                view.write(x + k, y, {c, 0.0f, 0.0f, 1.0f});
            return;
        }
    }

private:
    enum class Mode { General, UNorm16, UNorm8, Float };

    [[nodiscard]] static Mode modeOf(const Foundation::GPU::Software::TextureView& view) noexcept {
        using Foundation::GPU::Software::ComponentKind;
        if (!view || view.format->components != 1)
            return Mode::General;
        const ComponentKind kind = view.format->kind;
        const std::uint32_t bytes = view.format->bytesPerTexel;
        if (kind == ComponentKind::UNorm16 && bytes == 2)
            return Mode::UNorm16;
        if (kind == ComponentKind::UNorm8 && bytes == 1)
            return Mode::UNorm8;
        if (kind == ComponentKind::Float && bytes == 4)
            return Mode::Float;
        return Mode::General;
    }

    const Foundation::GPU::Software::TextureView& view;
    Mode mode;
};

} // namespace TarvoCore::Shader
