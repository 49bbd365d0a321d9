// The canvas resolve kernel, resolveCanvas: one thread per canvas pixel.
//
// Bindings: bytes 0 and 1: the working space's RGB to XYZ matrix and its
// inverse, bytes 2: its white (unused here: the working space is the canvas
// space); bytes 3: the proofing matrix, three columns of three floats each
// padded to 16 bytes, column k the weights of input channel k; bytes 4: the
// proofing flag; texture 5: the content (RGBA); texture 6: the colour HUD,
// slices 0 and 1 (RGBA); texture 7: the monochrome HUD, slices 0 and 1 (R,
// an intensity); texture 8: the canvas, written.
//
// Colours are premultiplied and linear in the working profile, which is the
// canvas profile, so no conversion is made. Per pixel: the content's rgb
// times the proofing matrix (clamped to 0 .. 1 when the flag is 1, the
// gamut limits); then colour HUD slice 0 and then slice 1, each source-over;
// then, with i the larger of the two monochrome slices, rgb + i - 2 i rgb
// (the intensity inverts what lies below, so it shows over any colour) and
// alpha the larger of alpha and i. Threads outside the canvas, or a missing
// source, write nothing (a missing HUD, or one smaller than the canvas,
// counts as clear).
//
// Clear HUD texels leave the pixel as it is, so a row's stretch whose HUD
// slices are all clear skips them; when the matrix is also the identity
// with no clamping and the content and canvas share a format, the stretch
// is the content's bytes unchanged, and a half-float content going into a
// 16-bit canvas is converted a row at a time.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

using Packed = std::array<float, 12>;

[[nodiscard]] Software::Float4 over(const Software::Float4& top, const Software::Float4& below) noexcept {
    const float k = 1.0f - top.a;
    return {top.r + below.r * k, top.g + below.g * k, top.b + below.b * k, top.a + below.a * k};
}

// Whether the bytes are all 0; stops at the first block that is not.
[[nodiscard]] bool allClear(const std::byte* bytes, std::size_t count) noexcept {
    constexpr std::size_t block = 64;
    std::size_t i = 0;
    for (; i + block <= count; i += block) {
        std::uint64_t any = 0;
        for (std::size_t j = 0; j < block; j += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i + j, 8);
            any |= word;
        }
        if (any != 0) {
            return false;
        }
    }
    for (; i < count; ++i) {
        if (bytes[i] != std::byte{0}) {
            return false;
        }
    }
    return true;
}

// Whether the slice's texels x0 .. x0 + count - 1 of row y are all clear.
[[nodiscard]] bool clearStretch(const Software::TextureView& view, bool present, std::uint32_t x0, std::uint32_t y,
                                std::uint32_t count) noexcept {
    return !present || allClear(view.texel(x0, y), std::size_t{count} * view.format->bytesPerTexel);
}

[[nodiscard]] bool isIdentity(const Packed& m) noexcept {
    constexpr Packed identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u}) {
        if (m[i] != identity[i]) {
            return false;
        }
    }
    return true;
}

// The proofed content of texels x0 .. x0 + count - 1 of row y, for a
// half-float content and a 16-bit normalised canvas of four channels each:
// what the per-texel path writes where the HUD is clear.
void proofHalvesIntoUNorm16(const Software::TextureView& content, const Software::TextureView& canvas,
                            const Packed& proofing, bool clamped, std::uint32_t x0, std::uint32_t y,
                            std::uint32_t count) noexcept {
    namespace Texel = Software::Texel;
    const std::byte* from = content.texel(x0, y);
    std::byte* to = canvas.texel(x0, y);
    for (std::uint32_t k = 0; k < count; ++k, from += 8, to += 8) {
        float in[4];
        for (std::size_t c = 0; c < 4; ++c) {
            in[c] = Texel::halfToFloat(Texel::load<std::uint16_t>(from + 2 * c));
        }
        for (std::size_t j = 0; j < 3; ++j) {
            const float value = in[0] * proofing[j] + in[1] * proofing[4 + j] + in[2] * proofing[8 + j];
            const float out = clamped ? std::clamp(value, 0.0f, 1.0f) : value;
            Texel::store(to + 2 * j, static_cast<std::uint16_t>(Texel::quantiseUnsigned(out, 65535.0f)));
        }
        Texel::store(to + 6, static_cast<std::uint16_t>(Texel::quantiseUnsigned(in[3], 65535.0f)));
    }
}

void resolveCanvas(Software::ThreadgroupCall const& call) {
    if (!call.hasTexture(5) || !call.hasTexture(8)) {
        return;
    }
    const Software::TextureView content = call.textureView(5);
    const Software::TextureView canvas = call.textureView(8);
    if (!content || !canvas) {
        return;
    }
    const bool hasColor = call.hasTexture(6);
    const bool hasMonochrome = call.hasTexture(7);
    const Software::TextureView color0 = hasColor ? call.textureView(6, 0) : Software::TextureView{};
    const Software::TextureView color1 = hasColor ? call.textureView(6, 1) : Software::TextureView{};
    const Software::TextureView mono0 = hasMonochrome ? call.textureView(7, 0) : Software::TextureView{};
    const Software::TextureView mono1 = hasMonochrome ? call.textureView(7, 1) : Software::TextureView{};
    const Packed proofing = readRecord<Packed>(call, 3);
    const bool clamped = readRecord<std::uint8_t>(call, 4) == 1;
    const auto covers = [](const Software::TextureView& view, std::uint32_t width, std::uint32_t height) {
        return view && view.width >= width && view.height >= height;
    };
    const std::uint32_t width = std::min(canvas.width, content.width);
    const std::uint32_t height = std::min(canvas.height, content.height);
    // A HUD slice smaller than the canvas counts as clear.
    const bool withColor0 = covers(color0, width, height);
    const bool withColor1 = covers(color1, width, height);
    const bool withMono0 = covers(mono0, width, height);
    const bool withMono1 = covers(mono1, width, height);
    const bool copies = !clamped && isIdentity(proofing) && content.format->code == canvas.format->code;
    using Kind = Software::ComponentKind;
    const bool halvesIntoUNorm16 = content.format->kind == Kind::Half && content.format->components == 4 &&
                                   content.format->bytesPerTexel == 8 && canvas.format->kind == Kind::UNorm16 &&
                                   canvas.format->components == 4 && canvas.format->bytesPerTexel == 8;
    call.forEachRow([&](std::uint32_t y, std::uint32_t z, std::uint32_t x0, std::uint32_t count) {
        if (z != 0 || y >= height || x0 >= width) {
            return;
        }
        const std::uint32_t end = std::min(width, x0 + count);
        const std::uint32_t n = end - x0;
        const bool clearHud = clearStretch(color0, withColor0, x0, y, n) && clearStretch(color1, withColor1, x0, y, n) &&
                              clearStretch(mono0, withMono0, x0, y, n) && clearStretch(mono1, withMono1, x0, y, n);
        if (clearHud && copies) {
            std::memcpy(canvas.texel(x0, y), content.texel(x0, y), std::size_t{n} * canvas.format->bytesPerTexel);
            return;
        }
        if (clearHud && halvesIntoUNorm16) {
            proofHalvesIntoUNorm16(content, canvas, proofing, clamped, x0, y, n);
            return;
        }
        const bool withHud = !clearHud;
        for (std::uint32_t x = x0; x < end; ++x) {
            const Software::Float4 source = content.read(x, y);
            Software::Float4 pixel{};
            const float in[3] = {source.r, source.g, source.b};
            float out[3];
            for (std::size_t j = 0; j < 3; ++j) {
                const float value = in[0] * proofing[j] + in[1] * proofing[4 + j] + in[2] * proofing[8 + j];
                out[j] = clamped ? std::clamp(value, 0.0f, 1.0f) : value;
            }
            pixel = {out[0], out[1], out[2], source.a};
            if (!withHud) {
                canvas.write(x, y, pixel);
                continue;
            }
            if (withColor0) {
                pixel = over(color0.read(x, y), pixel);
            }
            if (withColor1) {
                pixel = over(color1.read(x, y), pixel);
            }
            const float i = std::max(withMono0 ? mono0.readFirst(x, y) : 0.0f, withMono1 ? mono1.readFirst(x, y) : 0.0f);
            if (i != 0.0f) {
                pixel.r = pixel.r + i - 2.0f * i * pixel.r;
                pixel.g = pixel.g + i - 2.0f * i * pixel.g;
                pixel.b = pixel.b + i - 2.0f * i * pixel.b;
                pixel.a = std::max(pixel.a, i);
            }
            canvas.write(x, y, pixel);
        }
    });
}

Software::ShaderRegistration const registration("TarvoCore::Shader::resolveCanvas", &resolveCanvas);

} // namespace

} // namespace TarvoCore::Shader
