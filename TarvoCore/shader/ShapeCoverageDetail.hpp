#pragma once

// What the shape coverage files share: the band rule, the pixel box and the
// sample loop that every shape's slow path takes. Internal to the shape
// coverage sources.

#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "TarvoCore/shader/ShapeCoverageLanes.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

namespace TarvoCore::Shader::Coverage::Detail {

// Pixel offsets from the shape's centre beyond which rows are evaluated
// pixel by pixel.
constexpr std::int64_t rowReach = std::int64_t{1} << 22;

[[nodiscard]] inline bool finite(float v) noexcept {
    return std::isfinite(v);
}

// The slack around the shape-space box of a pixel: above the rounding of
// sample positions taken relative to the centre.
[[nodiscard]] inline float boxSlack(Float2 centre, PixelFrame const& f) noexcept {
    return 1e-5f * (1.0f + std::fabs(centre.x) + std::fabs(centre.y) + f.halfX + f.halfY);
}

// The band rule: outside the outer radius 0, inside the inner one 1 when
// that is allowed (a full pie); nothing when the pixel must be looked at.
[[nodiscard]] inline std::optional<float> bandRule(Float2 centre, float innerSquared, float outerSquared,
                                                   bool insideAllowed) noexcept {
    float const r2 = centre.x * centre.x + centre.y * centre.y;
    if (!(r2 <= outerSquared)) {
        return 0.0f;
    }
    if (r2 < innerSquared && insideAllowed) {
        return 1.0f;
    }
    return std::nullopt;
}

// The shape-space box around a pixel that holds all its samples.
struct PixelBox {
    float x0, y0, x1, y1;
};

[[nodiscard]] inline PixelBox pixelBox(Float2 centre, PixelFrame const& f) noexcept {
    float const e = boxSlack(centre, f);
    return {centre.x - f.halfX - e, centre.y - f.halfY - e, centre.x + f.halfX + e, centre.y + f.halfY + e};
}

// Calls test(u) for the 128 samples of a pixel and gives the covered fraction.
template <typename Test>
[[nodiscard]] float sampleFraction(PixelFrame const& f, std::int64_t px, std::int64_t py, Test&& test) noexcept {
    Lanes::SampleOffsets const o(f, px, py);
    int inside = 0;
    for (int j = 0; j < Lanes::down; ++j) {
        float const rx = o.y[j] * f.l10;
        float const ry = o.y[j] * f.l11;
        for (int i = 0; i < Lanes::across; ++i) {
            Float2 const u{o.x[i] * f.l00 + rx, o.x[i] * f.l01 + ry};
            inside += test(u) ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / Lanes::sampleCount;
}

[[nodiscard]] inline PieTest makePieTest(ShapePie const& pie) noexcept {
    PieTest test;
    test.kind = pie.kind;
    test.start = pie.start;
    test.end = pie.end;
    bool const known = pie.kind == ShapePieKind::Full || pie.kind == ShapePieKind::Convex ||
                       pie.kind == ShapePieKind::Reflex || pie.kind == ShapePieKind::Empty;
    if (!known || !finite(pie.start.x) || !finite(pie.start.y) || !finite(pie.end.x) || !finite(pie.end.y)) {
        test.kind = pie.kind == ShapePieKind::Full ? ShapePieKind::Full : ShapePieKind::Empty;
    }
    return test;
}

} // namespace TarvoCore::Shader::Coverage::Detail
