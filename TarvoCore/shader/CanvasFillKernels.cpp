// The fill kernels of the canvas overlays: the status fills of marked
// layers, the marquee's fill, the creation origin's image and the hover
// highlight's fills. Each mesh group emits one quad, the unit square under
// a matrix, as two triangles.
//
// Sections: matrices and emitting; error fills; marquee fill; creation
// origin; hover fills; registrations.
//
// Matrices are 4 x 4 floats, row after row, points as rows multiplied from
// the left; a fill's matrix maps the unit square to document space and the
// view matrix maps that to view space, whose units are the target's pixels
// (y up). Mesh bindings:
// - drawCanvasErrorFillMesh: buffer 0 the ErrorFill records (a group past
//   the last whole record draws nothing), bytes 1 the view matrix, bytes 2
//   the projection; fragment texture 0 the status image array;
// - drawCanvasMarqueeFillMesh: bytes 0 the projection, 1 the view matrix, 2
//   the marquee's matrix; fragment bytes 0 the fill opacity (a float);
// - drawCanvasCreationOriginMesh: bytes 0 the projection, 1 the view
//   matrix, 2 the image's rectangle; fragment texture 0 the image;
// - drawCanvasHoverFillMesh: bytes 0 the HoverFillArguments, 1 the view
//   matrix, 2 the projection; fragment texture 0 the hover pattern, texture
//   1 the mask (read only when the arguments' `hasMask` is 1).
//
// The pixel rule, the same for every fill: a fill covers the pixels whose
// centres lie inside its quad (the rasteriser's rule for the quad's two
// triangles, so that two fills sharing an edge cover each pixel of it
// once); the hover fill covers only those of them where its mask is set
// (a mask value above 0 at the texel under the pixel centre; texel (0, 0)
// is the quad's corner (0, 0), the mask spanning the quad). Images show at
// their natural size in view pixels:
// - a status fill repeats its status image (the array layer its record's
//   `status` names) across the quad, one image pixel every 1 / s view
//   pixels, s the record's `imageScale`, counted from the view's origin;
// - the hover pattern repeats the same way with the arguments'
//   `patternScale`, counted from the view's origin, so that the fills of
//   neighbouring shapes join without a seam;
// - the creation origin shows its image once across the quad (the frame
//   sizes the quad to the image's natural size).
// Images are read at the nearest texel, their first row at the top (the
// view's y axis points up). A quad whose matrix is not finite, or whose
// bindings are missing, draws nothing.
//
// Colours: a status fill's colour is its image texel; the marquee fill's is
// its opacity in all four channels; the creation origin's is its image
// texel; a hover fill's is v = intensity × pattern alpha × mask value in all
// four channels (the pattern counts as wholly set when its image is
// missing). Pixels of colour alpha 0 are discarded. The pipelines' fixed
// blending composes the colour over the target, as the other overlay
// records do; the three monochrome fills therefore write intensities.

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

// ---- Matrices and emitting ---------------------------------------------------

using CanvasKernelMatrices::Matrix;
using CanvasKernelMatrices::matrixOf;
using CanvasKernelMatrices::times;
using CanvasKernelMatrices::product;

// The unit square's corners in strip order: (0, 0), (1, 0), (0, 1), (1, 1).
constexpr std::array<std::array<float, 2>, 4> unitCorners{{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}};

// Emits the unit square under `toView` (unit square to view space) as
// vertices 0 .. 3 and two triangles; `fill(u, v, x, y, varyings)` writes a
// corner's varyings from its quad coordinates and its view position.
// Nothing when a corner is not finite.
template <typename Fill>
void emitUnitQuad(Software::MeshCall& call, const Matrix& toView, const Matrix& projection, Fill&& fill) {
    std::array<std::array<float, 4>, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = times({unitCorners[i][0], unitCorners[i][1], 0.0f, 1.0f}, toView);
        if (!std::isfinite(corners[i][0]) || !std::isfinite(corners[i][1])) {
            return;
        }
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::array<float, 4> clip = times({corners[i][0], corners[i][1], 0.0f, 1.0f}, projection);
        std::copy(clip.begin(), clip.end(), call.position(i));
        fill(unitCorners[i][0], unitCorners[i][1], corners[i][0], corners[i][1], call.varyings(i));
    }
    call.setTriangle(0, 0, 1, 2);
    call.setTriangle(1, 1, 3, 2);
    call.setPrimitiveCount(2);
}

[[nodiscard]] bool hasBuffers(const Software::ThreadgroupCall& call, std::initializer_list<std::size_t> indices) {
    return std::all_of(indices.begin(), indices.end(), [&](std::size_t i) { return call.hasBuffer(i); });
}

// The texel of a repeating image under a view position, one image pixel
// every 1 / scale view pixels from the view's origin, the image's first row
// at the top.
[[nodiscard]] Software::Float4 repeatedTexel(const Software::TextureView& image, float x, float y, float scaleX,
                                             float scaleY) noexcept {
    const auto wrap = [](float value, std::uint32_t size) {
        const std::int64_t n = floorToIndex(value);
        const std::int64_t s = size;
        return static_cast<std::uint32_t>(((n % s) + s) % s);
    };
    const std::uint32_t column = wrap(x * scaleX, image.width);
    const std::uint32_t row = image.height - 1 - wrap(y * scaleY, image.height);
    return image.read(column, row);
}

// The texel of an image spread once over the quad at quad coordinates
// (u, v), its first row at the top; none outside the image.
[[nodiscard]] bool spreadTexel(const Software::TextureView& image, float u, float v, Software::Float4& texel) noexcept {
    const std::int64_t x = floorToIndex(u * static_cast<float>(image.width));
    const std::int64_t y = floorToIndex((1.0f - v) * static_cast<float>(image.height));
    if (!texelInside(image, x, y)) {
        return false;
    }
    texel = image.read(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return true;
}

void writeColor(Software::FragmentCall& call, std::uint32_t k, const Software::Float4& color) noexcept {
    if (!(color.a > 0.0f)) {
        call.discarded |= 1u << k;
        return;
    }
    call.color(0, 0)[k] = color.r;
    call.color(0, 1)[k] = color.g;
    call.color(0, 2)[k] = color.b;
    call.color(0, 3)[k] = color.a;
}

// ---- Error fills ---------------------------------------------------------------
//
// Varyings: 0, 1 the view position; 2, 3 the image scale; 4 the status.

constexpr std::uint32_t errorFillVaryings = 5;

void drawCanvasErrorFillMesh(Software::MeshCall& call) {
    if (!hasBuffers(call, {0, 1, 2})) {
        return;
    }
    const std::span<const ErrorFill> records = recordSpan<ErrorFill>(call, 0);
    const std::uint32_t index = call.groupPosition.x;
    if (index >= records.size()) {
        return;
    }
    const ErrorFill& record = records[index];
    const Matrix toView = product(matrixOf(record.transform), call.bytes<Matrix>(1));
    emitUnitQuad(call, toView, call.bytes<Matrix>(2), [&](float, float, float x, float y, float* v) {
        v[0] = x;
        v[1] = y;
        v[2] = record.imageScale.x;
        v[3] = record.imageScale.y;
        v[4] = static_cast<float>(record.status);
    });
}

void drawCanvasErrorFillFragment(Software::FragmentCall& call) {
    // One record a triangle: the status is the same at every pixel.
    const Software::TextureView image =
        call.count > 0 ? sliceView(call, 0, std::lround(call.varying(4)[0])) : Software::TextureView{};
    if (!image || image.width == 0 || image.height == 0) {
        call.discarded = ~0u;
        return;
    }
    const float* x = call.varying(0);
    const float* y = call.varying(1);
    const float* sx = call.varying(2);
    const float* sy = call.varying(3);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        writeColor(call, k, repeatedTexel(image, x[k], y[k], sx[k], sy[k]));
    }
}

// ---- Marquee fill --------------------------------------------------------------

void drawCanvasMarqueeFillMesh(Software::MeshCall& call) {
    if (!hasBuffers(call, {0, 1, 2})) {
        return;
    }
    const Matrix toView = product(call.bytes<Matrix>(2), call.bytes<Matrix>(1));
    emitUnitQuad(call, toView, call.bytes<Matrix>(0), [](float, float, float, float, float*) {});
}

void drawCanvasMarqueeFillFragment(Software::FragmentCall& call) {
    if (!call.hasBuffer(0)) {
        call.discarded = ~0u;
        return;
    }
    const float opacity = call.bytes<float>(0);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        writeColor(call, k, {opacity, opacity, opacity, opacity});
    }
}

// ---- Creation origin -----------------------------------------------------------
//
// Varyings: 0, 1 the quad coordinates.

constexpr std::uint32_t creationOriginVaryings = 2;

void drawCanvasCreationOriginMesh(Software::MeshCall& call) {
    if (!hasBuffers(call, {0, 1, 2})) {
        return;
    }
    const Matrix toView = product(call.bytes<Matrix>(2), call.bytes<Matrix>(1));
    emitUnitQuad(call, toView, call.bytes<Matrix>(0), [](float u, float v, float, float, float* out) {
        out[0] = u;
        out[1] = v;
    });
}

void drawCanvasCreationOriginFragment(Software::FragmentCall& call) {
    const Software::TextureView image = sliceView(call, 0, 0);
    if (!image) {
        call.discarded = ~0u;
        return;
    }
    const float* u = call.varying(0);
    const float* v = call.varying(1);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        Software::Float4 texel{};
        if (!spreadTexel(image, u[k], v[k], texel)) {
            call.discarded |= 1u << k;
            continue;
        }
        writeColor(call, k, texel);
    }
}

// ---- Hover fills ---------------------------------------------------------------
//
// Varyings: 0, 1 the view position; 2, 3 the quad coordinates; 4, 5 the
// pattern scale; 6 the intensity; 7 whether a mask is read.

constexpr std::uint32_t hoverFillVaryings = 8;

void drawCanvasHoverFillMesh(Software::MeshCall& call) {
    if (!hasBuffers(call, {0, 1, 2})) {
        return;
    }
    const HoverFillArguments arguments = readRecord<HoverFillArguments>(call, 0);
    const Matrix toView = product(matrixOf(arguments.transform), call.bytes<Matrix>(1));
    emitUnitQuad(call, toView, call.bytes<Matrix>(2), [&](float u, float v, float x, float y, float* out) {
        out[0] = x;
        out[1] = y;
        out[2] = u;
        out[3] = v;
        out[4] = arguments.patternScale.x;
        out[5] = arguments.patternScale.y;
        out[6] = arguments.intensity;
        out[7] = arguments.hasMask;
    });
}

void drawCanvasHoverFillFragment(Software::FragmentCall& call) {
    if (call.count == 0) {
        return;
    }
    const bool masked = call.varying(7)[0] > 0.5f;
    const Software::TextureView mask = masked ? sliceView(call, 1, 0) : Software::TextureView{};
    if (masked && !mask) {
        call.discarded = ~0u;
        return;
    }
    const Software::TextureView pattern = sliceView(call, 0, 0);
    const bool patterned = pattern && pattern.width > 0 && pattern.height > 0;
    const float* x = call.varying(0);
    const float* y = call.varying(1);
    const float* u = call.varying(2);
    const float* v = call.varying(3);
    const float* sx = call.varying(4);
    const float* sy = call.varying(5);
    const float* intensity = call.varying(6);
    for (std::uint32_t k = 0; k < call.count; ++k) {
        float coverage = 1.0f;
        if (masked) {
            // The mask's rows run with the quad's v: texel row 0 is v = 0.
            const std::int64_t mx = floorToIndex(u[k] * static_cast<float>(mask.width));
            const std::int64_t my = floorToIndex(v[k] * static_cast<float>(mask.height));
            coverage = texelInside(mask, mx, my)
                           ? mask.readFirst(static_cast<std::uint32_t>(mx), static_cast<std::uint32_t>(my))
                           : 0.0f;
        }
        const float set = patterned ? repeatedTexel(pattern, x[k], y[k], sx[k], sy[k]).a : 1.0f;
        const float value = intensity[k] * set * coverage;
        writeColor(call, k, {value, value, value, value});
    }
}

// ---- Registrations -------------------------------------------------------------

using Software::FunctionStage;
using Software::renderFactory;
using Software::ShaderRegistration;

const ShaderRegistration errorFillMesh("TarvoCore::Shader::drawCanvasErrorFillMesh", FunctionStage::Mesh,
                                       renderFactory(&drawCanvasErrorFillMesh, {errorFillVaryings, false}));
const ShaderRegistration errorFillFragment("TarvoCore::Shader::drawCanvasErrorFillFragment", FunctionStage::Fragment,
                                           renderFactory(&drawCanvasErrorFillFragment, {errorFillVaryings, false}));
const ShaderRegistration marqueeFillMesh("TarvoCore::Shader::drawCanvasMarqueeFillMesh", FunctionStage::Mesh,
                                         renderFactory(&drawCanvasMarqueeFillMesh, {0, false}));
const ShaderRegistration marqueeFillFragment("TarvoCore::Shader::drawCanvasMarqueeFillFragment",
                                             FunctionStage::Fragment,
                                             renderFactory(&drawCanvasMarqueeFillFragment, {0, false}));
const ShaderRegistration creationOriginMesh("TarvoCore::Shader::drawCanvasCreationOriginMesh", FunctionStage::Mesh,
                                            renderFactory(&drawCanvasCreationOriginMesh,
                                                          {creationOriginVaryings, false}));
const ShaderRegistration creationOriginFragment("TarvoCore::Shader::drawCanvasCreationOriginFragment",
                                                FunctionStage::Fragment,
                                                renderFactory(&drawCanvasCreationOriginFragment,
                                                              {creationOriginVaryings, false}));
const ShaderRegistration hoverFillMesh("TarvoCore::Shader::drawCanvasHoverFillMesh", FunctionStage::Mesh,
                                       renderFactory(&drawCanvasHoverFillMesh, {hoverFillVaryings, false}));
const ShaderRegistration hoverFillFragment("TarvoCore::Shader::drawCanvasHoverFillFragment", FunctionStage::Fragment,
                                           renderFactory(&drawCanvasHoverFillFragment, {hoverFillVaryings, false}));

} // namespace

} // namespace TarvoCore::Shader
