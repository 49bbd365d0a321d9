#pragma once

// The compositing arithmetic of the compose and material kernels, as
// ShaderMaths.md beside this file states it: the twelve alpha operators, the
// 24 colour blends, the legacy clamp and the sharpness curve. Plain inline
// float functions over premultiplied colours, shared by every kernel and
// checked by the tests with worked numbers.
//
//   using namespace TarvoCore::Shader::Maths;
//   Colour o = compose(3 /* AboveOver */, 0 /* Default */, false, s, d);
//
// Nothing here fails; NaN operands give NaN results and never read outside
// the tables (an unknown mode is treated as Clear for alpha and Default for
// colour).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TarvoCore::Shader::Maths {

// A premultiplied (or, where said, unpremultiplied) RGBA colour.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    [[nodiscard]] friend constexpr bool operator==(const Colour&, const Colour&) noexcept = default;
};

inline constexpr std::uint32_t alphaModeCount = 12;
inline constexpr std::uint32_t colorModeCount = 25;

enum class Factor : std::uint8_t { Zero, One, SourceAlpha, OneMinusSourceAlpha, DestinationAlpha, OneMinusDestinationAlpha };

struct Factors {
    Factor above = Factor::Zero;
    Factor below = Factor::Zero;
};

// Fa and Fb of an alpha mode (Clear beyond the table).
[[nodiscard]] constexpr Factors alphaFactors(std::uint32_t mode) noexcept {
    using enum Factor;
    constexpr Factors table[alphaModeCount] = {
        {Zero, Zero},
        {One, Zero},
        {Zero, One},
        {One, OneMinusSourceAlpha},
        {OneMinusDestinationAlpha, One},
        {DestinationAlpha, Zero},
        {Zero, SourceAlpha},
        {OneMinusDestinationAlpha, Zero},
        {Zero, OneMinusSourceAlpha},
        {DestinationAlpha, OneMinusSourceAlpha},
        {OneMinusDestinationAlpha, SourceAlpha},
        {OneMinusDestinationAlpha, OneMinusSourceAlpha},
    };
    return mode < alphaModeCount ? table[mode] : Factors{};
}

[[nodiscard]] inline float weight(Factor factor, const Colour& s, const Colour& d) noexcept {
    switch (factor) {
    case Factor::One:
        return 1.0f;
    case Factor::SourceAlpha:
        return s.a;
    case Factor::OneMinusSourceAlpha:
        return 1.0f - s.a;
    case Factor::DestinationAlpha:
        return d.a;
    case Factor::OneMinusDestinationAlpha:
        return 1.0f - d.a;
    case Factor::Zero:
    default:
        return 0.0f;
    }
}

// o = Fa * s + Fb * d, rounded as the fixed-function blender rounds it.
[[nodiscard]] inline Colour porterDuff(std::uint32_t mode, const Colour& s, const Colour& d) noexcept {
    const Factors f = alphaFactors(mode);
    const float wa = weight(f.above, s, d);
    const float wb = weight(f.below, s, d);
    return {s.r * wa + d.r * wb, s.g * wa + d.g * wb, s.b * wa + d.b * wb, s.a * wa + d.a * wb};
}

[[nodiscard]] inline Colour unpremultiplied(const Colour& c) noexcept {
    if (!(c.a != 0.0f))
        return {0.0f, 0.0f, 0.0f, c.a};
    return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

[[nodiscard]] inline Colour premultiplied(const Colour& c) noexcept {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

[[nodiscard]] inline float clamp01(float v) noexcept {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN becomes 0
}

[[nodiscard]] inline float screen(float a, float b) noexcept { return a + b - a * b; }

[[nodiscard]] inline float hardLight(float a, float b) noexcept {
    return a <= 0.5f ? 2.0f * a * b : screen(b, 2.0f * a - 1.0f);
}

[[nodiscard]] inline float softLight(float a, float b) noexcept {
    if (a <= 0.5f)
        return b - (1.0f - 2.0f * a) * b * (1.0f - b);
    const float db = b <= 0.25f ? ((16.0f * b - 12.0f) * b + 4.0f) * b : std::sqrt(std::max(b, 0.0f));
    return b + (2.0f * a - 1.0f) * (db - b);
}

// One separable blend B(a, b) of the colour modes 1 to 20.
[[nodiscard]] inline float separable(std::uint32_t mode, float a, float b) noexcept {
    switch (mode) {
    case 1: return 0.0f;
    case 2: return a;
    case 3: return b;
    case 4: return a + b;
    case 5: return a + b - 1.0f;
    case 6: return b - a;
    case 7: return std::abs(a - b);
    case 8: return (a - b) * (a - b);
    case 9: { const float e = std::abs(a - b); return e * e * e; }
    case 10: return a + b - 2.0f * a * b;
    case 11: return std::min(a, b);
    case 12: return std::max(a, b);
    case 13: return a * b;
    case 14:
        if (a <= 0.0f)
            return b <= 0.0f ? 0.0f : 1.0f;
        return b / a;
    case 15:
        if (b <= 0.0f)
            return 0.0f;
        if (a >= 1.0f)
            return 1.0f;
        return std::min(1.0f, b / (1.0f - a));
    case 16:
        if (b >= 1.0f)
            return 1.0f;
        if (a <= 0.0f)
            return 0.0f;
        return 1.0f - std::min(1.0f, (1.0f - b) / a);
    case 17: return screen(a, b);
    case 18: return hardLight(b, a);
    case 19: return hardLight(a, b);
    case 20: return softLight(a, b);
    default: return a;
    }
}

// B(cs, cd) on unpremultiplied colours (alpha not read); modes 21 to 24 are
// the vector modes.
[[nodiscard]] inline Colour blendColour(std::uint32_t mode, const Colour& a, const Colour& b) noexcept {
    if (mode >= 21 && mode <= 24) {
        if (mode == 21)
            return {a.g * b.b - a.b * b.g, a.b * b.r - a.r * b.b, a.r * b.g - a.g * b.r, 0.0f};
        const float aa = a.r * a.r + a.g * a.g + a.b * a.b;
        const float ab = a.r * b.r + a.g * b.g + a.b * b.b;
        const float k = aa > 0.0f ? ab / aa : 0.0f;
        const Colour projection{a.r * k, a.g * k, a.b * k, 0.0f};
        if (mode == 22)
            return projection;
        if (mode == 23)
            return {b.r - projection.r, b.g - projection.g, b.b - projection.b, 0.0f};
        return {2.0f * projection.r - b.r, 2.0f * projection.g - b.g, 2.0f * projection.b - b.b, 0.0f};
    }
    return {separable(mode, a.r, b.r), separable(mode, a.g, b.g), separable(mode, a.b, b.b), 0.0f};
}

// The above operand after its colour is mixed with the below one: s' of the
// note. Default (0), Above (2) and modes beyond the table return s itself.
[[nodiscard]] inline Colour mixAbove(std::uint32_t colorMode, bool legacy, const Colour& s, const Colour& d) noexcept {
    if (colorMode == 0 || colorMode == 2 || colorMode >= colorModeCount)
        return s;
    Colour a = unpremultiplied(s);
    Colour b = unpremultiplied(d);
    if (legacy) {
        a = {clamp01(a.r), clamp01(a.g), clamp01(a.b), a.a};
        b = {clamp01(b.r), clamp01(b.g), clamp01(b.b), b.a};
    }
    Colour mixed = blendColour(colorMode, a, b);
    if (legacy)
        mixed = {clamp01(mixed.r), clamp01(mixed.g), clamp01(mixed.b), 0.0f};
    const float keep = 1.0f - d.a;
    const Colour c{keep * a.r + d.a * mixed.r, keep * a.g + d.a * mixed.g, keep * a.b + d.a * mixed.b, s.a};
    return premultiplied(c);
}

// The whole operator: colour mix, then the alpha operator.
[[nodiscard]] inline Colour compose(std::uint32_t alphaMode, std::uint32_t colorMode, bool legacy, const Colour& s,
                                    const Colour& d) noexcept {
    return porterDuff(alphaMode, mixAbove(colorMode, legacy, s, d), d);
}

// The sharpness curve of a layer's coverage.
[[nodiscard]] inline float sharpen(float coverage, float sharpness) noexcept {
    if (!(sharpness > 0.0f))
        return coverage;
    if (sharpness >= 1.0f)
        return coverage >= 0.5f ? 1.0f : 0.0f;
    return clamp01((coverage - 0.5f) / (1.0f - sharpness) + 0.5f);
}

[[nodiscard]] inline Colour scaled(const Colour& c, float k) noexcept { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

} // namespace TarvoCore::Shader::Maths
