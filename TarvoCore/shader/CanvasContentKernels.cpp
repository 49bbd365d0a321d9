// The canvas content kernels, drawCanvasContentMesh and
// drawCanvasContentFragment: one mesh group per content quad, the page quad
// or one tile of a page, drawn into the content target.
//
// Mesh bindings: bytes 0 the projection and 1 the view matrix; bytes 2 the
// quad's model matrix (unit quad to canvas world), 3 its page matrix (unit
// quad to page units), 4 its texture matrix (unit quad to texture
// coordinates); each a 4 x 4 float matrix, row after row, points as rows
// multiplied from the left. The group emits the unit quad's two triangles
// with the page point and the texture point as varyings, and, the same at
// every corner, the view pixels per page unit across lines of constant page
// x and of constant page y (0 for a quad that covers no area in the view).
// View units are the target's pixels.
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
//
// The clip box's edges are antialiased: a pixel counts as inside by the
// share of a one-pixel box about its centre that lies inside the clip box,
// along page x times along page y (distances measured in view pixels). The
// page quad's checkerboard is scaled by that share; a tile texel by the
// share plus the outside factor times the rest. A pixel whose centre lies
// half a pixel or more inside every edge is wholly inside, so a page whose
// edges fall on pixel edges draws hard edges.

#include "TarvoCore/shader/CanvasKernelMatrices.hpp"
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

using CanvasKernelMatrices::Matrix;
using CanvasKernelMatrices::times;

// View pixels per page unit across lines of constant page x (x) and of
// constant page y (y): the reciprocal lengths of the gradients of the page
// point's coordinates over the view's pixels, both 0 when the quad covers
// no area in the view.
struct EdgeScales {
    float x = 0.0f;
    float y = 0.0f;
};

[[nodiscard]] EdgeScales edgeScales(const Matrix& model, const Matrix& view, const Matrix& page) noexcept {
    const auto inView = [&](float u, float v) { return times(times({u, v, 0.0f, 1.0f}, model), view); };
    const auto onPage = [&](float u, float v) { return times({u, v, 0.0f, 1.0f}, page); };
    const std::array<float, 4> p0 = inView(0.0f, 0.0f), pu = inView(1.0f, 0.0f), pv = inView(0.0f, 1.0f);
    const std::array<float, 4> q0 = onPage(0.0f, 0.0f), qu = onPage(1.0f, 0.0f), qv = onPage(0.0f, 1.0f);
    // The quad's sides in view pixels (a, b) and in page units (c, d).
    const double ax = double(pu[0]) - p0[0], ay = double(pu[1]) - p0[1];
    const double bx = double(pv[0]) - p0[0], by = double(pv[1]) - p0[1];
    const double det = ax * by - ay * bx;
    if (det == 0.0 || !std::isfinite(det)) {
        return {};
    }
    EdgeScales scales;
    float* out[2] = {&scales.x, &scales.y};
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double c = double(qu[axis]) - q0[axis], d = double(qv[axis]) - q0[axis];
        // The gradient of this page coordinate over the view's x and y.
        const double gx = (by * c - ay * d) / det;
        const double gy = (ax * d - bx * c) / det;
        const double length = std::hypot(gx, gy);
        *out[axis] = length > 0.0 && std::isfinite(length) ? static_cast<float>(1.0 / length) : 0.0f;
    }
    if (scales.x == 0.0f || scales.y == 0.0f) {
        return {};
    }
    return scales;
}

// The share of a one-pixel span about a point that lies between two edges,
// from the point's distances to them in page units and the pixels per page
// unit; with no scale, 1 inside (low edge included) and 0 outside. A point
// that is not a number is outside.
[[nodiscard]] float spanInside(float point, float low, float high, float scale) noexcept {
    if (!(scale > 0.0f)) {
        return point >= low && point < high ? 1.0f : 0.0f;
    }
    const float fromLow = std::min((point - low) * scale + 0.5f, 1.0f);
    const float toHigh = std::min((high - point) * scale + 0.5f, 1.0f);
    const float share = fromLow + toHigh - 1.0f;
    return share > 0.0f ? std::min(share, 1.0f) : 0.0f;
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
    const EdgeScales edges = edgeScales(model, view, page);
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
        v[4] = edges.x;
        v[5] = edges.y;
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
    const float* scaleX = call.varying(4);
    const float* scaleY = call.varying(5);
    // The last page point inside the clip box along each axis.
    const float lastX = std::max(clipMin[0], std::nextafter(clipMax[0], clipMin[0]));
    const float lastY = std::max(clipMin[1], std::nextafter(clipMax[1], clipMin[1]));
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float inside = spanInside(px[k], clipMin[0], clipMax[0], scaleX[k]) *
                             spanInside(py[k], clipMin[1], clipMax[1], scaleY[k]);
        Software::Float4 colour{};
        if (!textured) {
            if (inside <= 0.0f) {
                continue;
            }
            // A pixel on an edge takes the square inside it.
            const float x = std::clamp(px[k], clipMin[0], lastX);
            const float y = std::clamp(py[k], clipMin[1], lastY);
            const double column = checkerSize[0] > 0.0f ? std::floor(x / checkerSize[0]) : 0.0;
            const double row = checkerSize[1] > 0.0f ? std::floor(y / checkerSize[1]) : 0.0;
            const double square = std::abs(column + row);
            // Whole numbers below 2^53 count exactly in 64 bits.
            const bool first = square < 0x1p53 ? (static_cast<std::uint64_t>(square) & 1u) == 0u
                                               : std::fmod(square, 2.0) == 0.0;
            const Quad& c = first ? checker1 : checker2;
            colour = scaled({c[0], c[1], c[2], c[3]}, inside);
        } else {
            const float tx = std::clamp(std::floor(u[k] * float(tile.width)), 0.0f, float(tile.width - 1));
            const float ty = std::clamp(std::floor(v[k] * float(tile.height)), 0.0f, float(tile.height - 1));
            colour = tile.read(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty));
            if (colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f && colour.a == 0.0f) {
                continue;  // a clear texel leaves what lies below
            }
            if (inside < 1.0f) {
                colour = scaled(colour, inside + (1.0f - inside) * outsideFactor);
            }
        }
        target.write(k, over(scaled(colour, opacity), target.read(k)));
    }
}

const Software::ShaderRegistration meshRegistration("TarvoCore::Shader::drawCanvasContentMesh",
                                                    Software::FunctionStage::Mesh,
                                                    Software::renderFactory(&drawCanvasContentMesh, {6, false}));
const Software::ShaderRegistration fragmentRegistration("TarvoCore::Shader::drawCanvasContentFragment",
                                                        Software::FunctionStage::Fragment,
                                                        Software::renderFactory(&drawCanvasContentFragment,
                                                                                {6, true, false}));

} // namespace

} // namespace TarvoCore::Shader
