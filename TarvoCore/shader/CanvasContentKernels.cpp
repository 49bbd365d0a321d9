// The canvas content kernels, drawCanvasContentMesh and
// drawCanvasContentFragment: one mesh group per content quad, the page quad
// or one tile of a page, drawn into the content target.
//
// Mesh bindings: bytes 0 the projection and 1 the view matrix; bytes 2 the
// quad's model matrix (unit quad to canvas world), 3 its page matrix (unit
// quad to page units), 4 its texture matrix (unit quad to texture
// coordinates); each a 4 x 4 float matrix, row after row, points as rows
// multiplied from the left. The group emits the unit quad's two triangles
// with the page point and the texture point as varyings.
//
// Fragment bindings: bytes 0 and 1 the clip box's min and max (page units);
// bytes 2 the outside factor; bytes 3 and 4 the two checker colours; bytes
// 5 the checker size (page units); texture 6 the tile; bytes 7 the opacity;
// bytes 8 the level of detail (unused); bytes 9 textured (0 or 1).
//
// Colours are premultiplied and in the working profile, the canvas profile.
// The page quad paints, inside the clip box only, a checkerboard of
// checker-size squares counted from the page origin, square (0, 0) in the
// first checker colour. A tile quad samples its texture at the nearest
// texel and goes source-over what lies below; its texels outside the clip
// box are scaled by the outside factor. Every quad's colour is scaled by its
// opacity. Missing bindings draw nothing.

#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

using Matrix = std::array<float, 16>;

// The row (x, y, z, w) times the matrix.
[[nodiscard]] std::array<float, 4> times(const std::array<float, 4>& p, const Matrix& m) noexcept {
    std::array<float, 4> out{};
    for (std::size_t c = 0; c < 4; ++c) {
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
    }
    return out;
}

void drawCanvasContentMesh(Software::MeshCall& call) {
    for (std::size_t index : {0u, 1u, 2u, 3u, 4u}) {
        if (!call.hasBuffer(index)) {
            return;
        }
    }
    const Matrix& projection = call.bytes<Matrix>(0);
    const Matrix& view = call.bytes<Matrix>(1);
    const Matrix& model = call.bytes<Matrix>(2);
    const Matrix& page = call.bytes<Matrix>(3);
    const Matrix& texture = call.bytes<Matrix>(4);
    constexpr float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::array<float, 4> corner{corners[i][0], corners[i][1], 0.0f, 1.0f};
        const std::array<float, 4> clip = times(times(times(corner, model), view), projection);
        const std::array<float, 4> onPage = times(corner, page);
        const std::array<float, 4> inTexture = times(corner, texture);
        float* p = call.position(i);
        std::copy(clip.begin(), clip.end(), p);
        float* v = call.varyings(i);
        v[0] = onPage[0];
        v[1] = onPage[1];
        v[2] = inTexture[0];
        v[3] = inTexture[1];
    }
    call.setTriangle(0, 0, 1, 2);
    call.setTriangle(1, 1, 3, 2);
    call.setPrimitiveCount(2);
}

[[nodiscard]] Software::Float4 scaled(const Software::Float4& c, float k) noexcept {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

[[nodiscard]] Software::Float4 over(const Software::Float4& top, const Software::Float4& below) noexcept {
    const float k = 1.0f - top.a;
    return {top.r + below.r * k, top.g + below.g * k, top.b + below.b * k, top.a + below.a * k};
}

void drawCanvasContentFragment(Software::FragmentCall& call) {
    const Software::AttachmentSpan target = call.attachment(0);
    if (target.data == nullptr) {
        return;
    }
    for (std::size_t index : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 9u}) {
        if (!call.hasBuffer(index)) {
            return;
        }
    }
    using Pair = std::array<float, 2>;
    using Quad = std::array<float, 4>;
    const Pair& clipMin = call.bytes<Pair>(0);
    const Pair& clipMax = call.bytes<Pair>(1);
    const float outsideFactor = call.bytes<float>(2);
    const Quad& checker1 = call.bytes<Quad>(3);
    const Quad& checker2 = call.bytes<Quad>(4);
    const Pair& checkerSize = call.bytes<Pair>(5);
    const float opacity = call.bytes<float>(7);
    const bool textured = call.bytes<std::uint32_t>(9) != 0;
    Software::TextureView tile{};
    if (textured) {
        if (!call.hasTexture(6)) {
            return;
        }
        tile = call.textureView(6);
        if (!tile || tile.width == 0 || tile.height == 0) {
            return;
        }
    }
    const float* px = call.varying(0);
    const float* py = call.varying(1);
    const float* u = call.varying(2);
    const float* v = call.varying(3);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const bool inside = px[k] >= clipMin[0] && px[k] < clipMax[0] && py[k] >= clipMin[1] && py[k] < clipMax[1];
        Software::Float4 colour{};
        if (!textured) {
            if (!inside) {
                continue;
            }
            const double column = checkerSize[0] > 0.0f ? std::floor(px[k] / checkerSize[0]) : 0.0;
            const double row = checkerSize[1] > 0.0f ? std::floor(py[k] / checkerSize[1]) : 0.0;
            const bool first = std::fmod(std::abs(column + row), 2.0) == 0.0;
            const Quad& c = first ? checker1 : checker2;
            colour = {c[0], c[1], c[2], c[3]};
        } else {
            const float tx = std::clamp(std::floor(u[k] * float(tile.width)), 0.0f, float(tile.width - 1));
            const float ty = std::clamp(std::floor(v[k] * float(tile.height)), 0.0f, float(tile.height - 1));
            colour = tile.read(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty));
            if (!inside) {
                colour = scaled(colour, outsideFactor);
            }
        }
        target.write(k, over(scaled(colour, opacity), target.read(k)));
    }
}

const Software::ShaderRegistration meshRegistration("TarvoCore::Shader::drawCanvasContentMesh",
                                                    Software::FunctionStage::Mesh,
                                                    Software::renderFactory(&drawCanvasContentMesh, {4, false}));
const Software::ShaderRegistration fragmentRegistration("TarvoCore::Shader::drawCanvasContentFragment",
                                                        Software::FunctionStage::Fragment,
                                                        Software::renderFactory(&drawCanvasContentFragment,
                                                                                {4, true, false}));

} // namespace

} // namespace TarvoCore::Shader
