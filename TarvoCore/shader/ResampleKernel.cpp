// resampleTexture: an image resampled into a region of a target through a
// matrix, for image includes.
//
// Bindings: texture 0: the image; bytes 1: Float4x4, the map from the
// region's normalised coordinates (0 to 1 across the grid) to the image's
// (0 to 1 across the image), a row-vector matrix stored as the shader's
// columns; texture 2: the target; bytes 3: uint32, 0 Linear, 1 Nearest;
// bytes 4 (optional): Int2, the target pixel at which the region's first
// pixel lands ((0, 0) when unbound).
//
// Thread (x, y) samples at the pixel centre ((x + 0.5) / width, (y + 0.5) /
// height) of the grid. Image coordinates outside [0, 1] give transparent
// black; Nearest takes the texel that holds the point; Linear mixes the
// four texel centres around it, clamped to the image's edge texels. Any
// other filter value is read as Linear. Pixels outside the target are left
// out; without an image every pixel of the region becomes transparent black.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/shader/RecordTypes.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

[[nodiscard]] Software::Float4 mix(Software::Float4 const& a, Software::Float4 const& b, float w) noexcept {
    float const v = 1.0f - w;
    return {a.r * v + b.r * w, a.g * v + b.g * w, a.b * v + b.b * w, a.a * v + b.a * w};
}

[[nodiscard]] std::uint32_t clampIndex(float v, std::uint32_t size) noexcept {
    if (!(v > 0.0f)) {
        return 0;
    }
    float const last = static_cast<float>(size - 1);
    return static_cast<std::uint32_t>(std::min(v, last));
}

struct Sampler {
    Software::TextureView image;
    bool nearest = false;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] Software::Float4 at(float u, float v) const noexcept {
        if (!image || !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) {
            return {0.0f, 0.0f, 0.0f, 0.0f};
        }
        if (nearest) {
            return image.read(clampIndex(std::floor(u * width), image.width),
                              clampIndex(std::floor(v * height), image.height));
        }
        float const x = u * width - 0.5f;
        float const y = v * height - 0.5f;
        float const x0 = std::floor(x);
        float const y0 = std::floor(y);
        float const wx = x - x0;
        float const wy = y - y0;
        std::uint32_t const i0 = clampIndex(x0, image.width);
        std::uint32_t const i1 = clampIndex(x0 + 1.0f, image.width);
        std::uint32_t const j0 = clampIndex(y0, image.height);
        std::uint32_t const j1 = clampIndex(y0 + 1.0f, image.height);
        Software::Float4 const top = mix(image.read(i0, j0), image.read(i1, j0), wx);
        Software::Float4 const bottom = mix(image.read(i0, j1), image.read(i1, j1), wx);
        return mix(top, bottom, wy);
    }
};

void resampleTexture(Software::ThreadgroupCall const& call) {
    Software::TextureView const target = call.textureView(2);
    if (!target) {
        return;
    }
    Sampler sampler;
    if (const auto* image = call.boundTexture(0)) {
        sampler.image = image->view(0, 0);
        sampler.width = static_cast<float>(sampler.image.width);
        sampler.height = static_cast<float>(sampler.image.height);
    }
    sampler.nearest = readRecord<std::uint32_t>(call, 3) == 1;
    Float4x4 const m = readRecord<Float4x4>(call, 1);
    Int2 const origin = readRecord<Int2>(call, 4);
    float const gridWidth = static_cast<float>(std::max<std::uint32_t>(call.threadsPerGrid.x, 1));
    float const gridHeight = static_cast<float>(std::max<std::uint32_t>(call.threadsPerGrid.y, 1));
    call.forEachRow([&](std::uint32_t y, std::uint32_t, std::uint32_t x0, std::uint32_t count) {
        std::int64_t const ty = std::int64_t{y} + origin.y;
        if (ty < 0 || ty >= std::int64_t{target.height}) {
            return;
        }
        float const t = (static_cast<float>(y) + 0.5f) / gridHeight;
        float const rowU = t * m.columns[1].x + m.columns[3].x;
        float const rowV = t * m.columns[1].y + m.columns[3].y;
        for (std::uint32_t x = x0; x < x0 + count; ++x) {
            std::int64_t const tx = std::int64_t{x} + origin.x;
            if (tx < 0 || tx >= std::int64_t{target.width}) {
                continue;
            }
            float const s = (static_cast<float>(x) + 0.5f) / gridWidth;
            float const u = s * m.columns[0].x + rowU;
            float const v = s * m.columns[0].y + rowV;
            target.write(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), sampler.at(u, v));
        }
    });
}

Software::ShaderRegistration const registration("TarvoCore::Shader::resampleTexture", &resampleTexture);

} // namespace

} // namespace TarvoCore::Shader
