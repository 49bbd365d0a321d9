// The fragment of the heads-up display's path curves and the sprites of the
// path overlay and the pen, into the colour HUD. Both pipelines are opaque
// (what a fragment returns replaces the target's pixel), so both return
// colour premultiplied by its alpha, and pixels they do not cover are
// discarded, never written.
//
// Path curves ("Canvas Bezier Path"): the path stages stroke in the canvas
// mode (BezierPathKernels.cpp) and hand each pixel near a piece its place
// in view pixels (varyings 0, 1) and the piece (2 to 5). A pixel whose
// centre lies within the half width (fragment bytes 1, pixels) of the
// piece, bounds included to a thousandth of a pixel, takes the colour of
// fragment bytes 0 (RGBA); neighbouring pieces write the same colour, so a
// pixel near two of them is the same once or twice.
//
// Sprites ("Canvas Bezier Sprites"): mesh buffer 0 holds the BezierSprite
// records (a group past the last whole record draws nothing), bytes 1 the
// model matrix, 2 the view matrix and 3 the projection (4 x 4 floats, row
// after row, points as rows multiplied from the left). A sprite is the
// rectangle of its size (view pixels) about its position (through the model
// and view matrices) moved by its offset (view pixels), turned
// counter-clockwise by its angle: its image at its natural size whatever
// the zoom. The fragment samples slice `textureIndex` of texture 0 at the
// nearest texel, the image's first row at the sprite's top; a texel of no
// alpha, a missing slice or a place outside the image show nothing. The
// image is read as straight colour and tinted: its luminance l (Rec. 709
// weights) mixes the two tints, color1 where the image is dark and color2
// where it is light, and the texel's alpha scales the tint's.

#include "TarvoCore/shader/CanvasKernelMatrices.hpp"
#include "TarvoCore/shader/CanvasRecords.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/ShaderLibrary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

using CanvasKernelMatrices::Matrix;
using CanvasKernelMatrices::times;

// Coverage at exactly the half width counts, with room for the rounding of
// interpolated varyings.
constexpr float coverageSlack = 1.0e-3f;

// ---- Path curves -------------------------------------------------------------

constexpr std::uint32_t pathVaryings = 6;

void drawCanvasBezierPathFragment(Software::FragmentCall& call) {
    if (!call.hasBuffer(0) || !call.hasBuffer(1)) {
        call.discarded = ~0u;
        return;
    }
    const Float4 color = readRecord<Float4>(call, 0);
    const float half = readRecord<float>(call, 1);
    if (!(half >= 0.0f) || !std::isfinite(half)) {
        call.discarded = ~0u;
        return;
    }
    const float limit = half + coverageSlack;
    const float premultiplied[4] = {color.x * color.w, color.y * color.w, color.z * color.w, color.w};
    const float* px = call.varying(0);
    const float* py = call.varying(1);
    const float* x0 = call.varying(2);
    const float* y0 = call.varying(3);
    const float* x1 = call.varying(4);
    const float* y1 = call.varying(5);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const float ex = x1[k] - x0[k], ey = y1[k] - y0[k];
        const float rx = px[k] - x0[k], ry = py[k] - y0[k];
        const float lengthSquared = ex * ex + ey * ey;
        const float t = lengthSquared > 0.0f ? std::clamp((rx * ex + ry * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
        const float dx = rx - t * ex, dy = ry - t * ey;
        if (!(dx * dx + dy * dy <= limit * limit)) {
            call.discarded |= 1u << k;
            continue;
        }
        for (std::uint32_t c = 0; c < 4; ++c) {
            call.color(0, c)[k] = premultiplied[c];
        }
    }
}

// ---- Sprites -----------------------------------------------------------------
//
// Varyings: 0, 1 the place in the sprite (0 .. 1 across, 0 .. 1 up); 2 to 5
// the first tint, 6 to 9 the second; 10 the image's slice.

constexpr std::uint32_t spriteVaryings = 11;

void drawCanvasBezierSpritesMesh(Software::MeshCall& call) {
    if (!call.hasBuffer(0) || !call.hasBuffer(1) || !call.hasBuffer(2) || !call.hasBuffer(3)) {
        return;
    }
    const std::span<const BezierSprite> sprites = recordSpan<BezierSprite>(call, 0);
    const std::uint32_t index = call.groupPosition.x;
    if (index >= sprites.size()) {
        return;
    }
    const BezierSprite& sprite = sprites[index];
    const Matrix model = readRecord<Matrix>(call, 1);
    const Matrix view = readRecord<Matrix>(call, 2);
    const Matrix projection = readRecord<Matrix>(call, 3);
    const std::array<float, 4> placed =
        times(times({sprite.position.x, sprite.position.y, 0.0f, 1.0f}, model), view);
    const float cx = placed[0] + sprite.offset.x, cy = placed[1] + sprite.offset.y;
    const float hx = sprite.size.x / 2.0f, hy = sprite.size.y / 2.0f;
    const float cosine = std::cos(sprite.angle), sine = std::sin(sprite.angle);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(hx) || !std::isfinite(hy) ||
        !std::isfinite(cosine) || !(hx > 0.0f) || !(hy > 0.0f)) {
        return;
    }
    // Corners in strip order: bottom left, bottom right, top left, top right.
    constexpr float unit[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const float ax = (2.0f * unit[i][0] - 1.0f) * hx, ay = (2.0f * unit[i][1] - 1.0f) * hy;
        const float x = cx + ax * cosine - ay * sine;
        const float y = cy + ax * sine + ay * cosine;
        const std::array<float, 4> clip = times({x, y, 0.0f, 1.0f}, projection);
        std::copy(clip.begin(), clip.end(), call.position(i));
        float* v = call.varyings(i);
        v[0] = unit[i][0];
        v[1] = unit[i][1];
        v[2] = sprite.color1.x;
        v[3] = sprite.color1.y;
        v[4] = sprite.color1.z;
        v[5] = sprite.color1.w;
        v[6] = sprite.color2.x;
        v[7] = sprite.color2.y;
        v[8] = sprite.color2.z;
        v[9] = sprite.color2.w;
        v[10] = static_cast<float>(sprite.textureIndex);
    }
    call.setTriangle(0, 0, 1, 2);
    call.setTriangle(1, 1, 3, 2);
    call.setPrimitiveCount(2);
}

void drawCanvasBezierSpritesFragment(Software::FragmentCall& call) {
    if (!call.hasTexture(0)) {
        call.discarded = ~0u;
        return;
    }
    const float* u = call.varying(0);
    const float* v = call.varying(1);
    const float* slices = call.varying(10);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        const Software::TextureView image = sliceView(call, 0, std::lround(slices[k]));
        const std::int64_t x = floorToIndex(u[k] * static_cast<float>(image.width));
        const std::int64_t y = floorToIndex((1.0f - v[k]) * static_cast<float>(image.height));
        if (!texelInside(image, x, y)) {
            call.discarded |= 1u << k;
            continue;
        }
        const Software::Float4 texel = image.read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        const float l = std::clamp(0.2126f * texel.r + 0.7152f * texel.g + 0.0722f * texel.b, 0.0f, 1.0f);
        float tint[4];
        for (std::uint32_t c = 0; c < 4; ++c) {
            tint[c] = call.varying(2 + c)[k] * (1.0f - l) + call.varying(6 + c)[k] * l;
        }
        const float alpha = texel.a * tint[3];
        if (!(alpha > 0.0f)) {
            call.discarded |= 1u << k;
            continue;
        }
        call.color(0, 0)[k] = tint[0] * alpha;
        call.color(0, 1)[k] = tint[1] * alpha;
        call.color(0, 2)[k] = tint[2] * alpha;
        call.color(0, 3)[k] = alpha;
    }
}

// ---- Registrations -----------------------------------------------------------

using Software::FunctionStage;
using Software::renderFactory;
using Software::ShaderRegistration;

const ShaderRegistration pathFragment("TarvoCore::Shader::drawCanvasBezierPathFragment", FunctionStage::Fragment,
                                      renderFactory(&drawCanvasBezierPathFragment, {pathVaryings, false}));
const ShaderRegistration spritesMesh("TarvoCore::Shader::drawCanvasBezierSpritesMesh", FunctionStage::Mesh,
                                     renderFactory(&drawCanvasBezierSpritesMesh, {spriteVaryings, false}));
const ShaderRegistration spritesFragment("TarvoCore::Shader::drawCanvasBezierSpritesFragment",
                                         FunctionStage::Fragment,
                                         renderFactory(&drawCanvasBezierSpritesFragment, {spriteVaryings, false}));

} // namespace

} // namespace TarvoCore::Shader
