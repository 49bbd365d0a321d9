#pragma once

// The layer-stack evaluator of the material functions: the colour a stack
// of compiled material layers gives at one pixel, as ShaderMaths.md states
// it (generators, noise, gradients, images, filters and per-layer
// compositing). The material fragments and the field stage call it per
// pixel over the records and textures they were given.
//
//   Shader::LayerStack stack;
//   stack.layers = layerRecords;        // clamped to what the buffer holds
//   stack.vertices = vertexRecords;
//   Maths::Colour c = Shader::evaluateStack(stack, 0, stack.layers.size(), {x + 0.5f, y + 0.5f}, x, y);
//
// Every count and index read from a record (vertex ranges, image slots,
// noise kinds) is clamped to the spans and slots given, so records holding
// NaN or absurd values read nothing outside them. Never throws.

#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"
#include "TarvoCore/shader/ComposeMaths.hpp"
#include "TarvoCore/shader/MaterialRecords.hpp"
#include "TarvoCore/shader/ShapeCoverage.hpp"
#include "TarvoCore/shader/ShapeRecords.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Shader {

inline constexpr std::size_t materialImageSlots = 8;

// A position of the plane, for content matrices.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// What the layer masks read of the draw's shape, at raster positions: its
// coverage, the unsigned distances to its outline that the field stage made,
// or an analytic shape; and the outline's corners and open ends for the
// joins and caps. The signed distance s is negative inside.
struct ShapeField {
    // The coverage (red), texel (0, 0) at raster position `coverageOrigin`;
    // without it the shape covers everything.
    Foundation::GPU::Software::TextureView coverage;
    bool hasCoverage = false;
    Float2 coverageOrigin;
    // With `windowed`, only raster positions in [x0, x1) x [y0, y1) are the
    // coverage's; the rest read 0.
    bool windowed = false;
    Float4 coverageWindow;
    // Distances to the coverage's boundary (red; the boundary seeds' field)
    // and to the drawn outline (the outline seeds' field), texel (0, 0) at
    // their origins; empty views when the draw has none.
    Foundation::GPU::Software::TextureView boundary;
    Float2 boundaryOrigin;
    Foundation::GPU::Software::TextureView outline;
    Float2 outlineOrigin;
    // An analytic rectangle: raster positions to the shape's centred space
    // (its unit matrix after the raster-to-shape shift) and its box there,
    // [-1, 1]^2 for the shape records.
    bool rectangle = false;
    Float4x4 unitMatrix;
    Float4 unitBox;
    // The rectangle's record, for the corner arcs and the pie of its edge
    // distances (its own matrix is not used: `unitMatrix` is); the coverage
    // keeps to the box.
    bool rectangleCorners = false;
    RectangleShape rectangleRecord;
    // An analytic superellipse (2) or polygram (3): its record, whose pixel
    // (0, 0) lies at raster position `analyticOrigin`; 0 none.
    std::int32_t analyticKind = 0;
    SuperellipseShape superellipse;
    std::optional<Coverage::PolygramCoverage> polygram;
    PolygramShape polygramRecord;
    Float2 analyticOrigin;
    // The raster position of the target's pixel (0, 0), where the corners and
    // ends (in target pixels) lie.
    Float2 targetOrigin;
    // The outline's sharp corners near the pixels evaluated, for the joins.
    std::span<const MaterialCorner> corners;
    // The open ends of the outline (their plan data the outward unit
    // direction), the distances to the nearest of them (red; the end seeds'
    // field) and to the lines joining the ends that close up (the close-end
    // seeds' field), texel (0, 0) at their origins.
    std::span<const MaterialEnd> ends;
    Foundation::GPU::Software::TextureView endField;
    Float2 endFieldOrigin;
    Foundation::GPU::Software::TextureView closeField;
    Float2 closeFieldOrigin;

    // The coverage at the texel holding a raster position (0 outside the
    // coverage texture); without one the analytic rectangle's coverage at
    // the position, or 1.
    [[nodiscard]] float coverageAt(Point raster) const noexcept;
    // The coverage of `count` raster pixels of one row, pixel k centred at
    // (float(x + k) + 0.5, float(y) + 0.5): coverageAt of each, bit for bit,
    // with the window and the texture's edges found once for the row and
    // the texels read along it; the next row's texels are fetched ahead.
    void coverageRow(std::int64_t x, std::int64_t y, std::uint32_t count, float* out) const noexcept;
    // The signed distance to the outline in pixels: from the boundary field
    // (its sign from the coverage, the coverage itself next to the edge), the
    // analytic shape, or the coverage alone (0.5 - c).
    [[nodiscard]] float signedDistance(Point raster) const noexcept;
    // The distance to the drawn outline: the outline field, else |s|.
    [[nodiscard]] float outlineDistance(Point raster) const noexcept;
    // The signed distance to the analytic rectangle's box edges; false
    // without a usable rectangle.
    [[nodiscard]] bool rectangleDistance(Point raster, float& distance) const noexcept;
    // Pixels per unit across each pair of the rectangle's edges, from the
    // matrix alone; worked out once for many positions.
    struct RectangleScale {
        float x = 0.0f;
        float y = 0.0f;
    };
    [[nodiscard]] RectangleScale rectangleScale() const noexcept;
    // rectangleDistance and coverageAt with the scale worked out already:
    // the same bits as without it.
    [[nodiscard]] bool rectangleDistance(Point raster, RectangleScale scale, float& distance) const noexcept;
    [[nodiscard]] float coverageAt(Point raster, RectangleScale scale) const noexcept;
    // The signed distance to the analytic shape (the rectangle with its
    // corner arcs and pie, the superellipse or the polygram); false without one.
    [[nodiscard]] bool analyticDistance(Point raster, float& distance) const noexcept;
    // A signed distance at a raster position shaped by the join of the
    // nearest corner (Distance::joined); unchanged for round joins.
    [[nodiscard]] float joinedDistance(Point raster, float distance, std::uint32_t join) const noexcept;
    // The distance a stroke of half width `halfWidth` compares with: the
    // outline's, bridged across the ends that close up, shaped by the joins
    // and, at the other open ends, by the cap.
    [[nodiscard]] float strokeDistance(Point raster, float halfWidth, std::uint32_t cap,
                                       std::uint32_t join) const noexcept;
    // strokeDistance with the outline's distance at the position given.
    [[nodiscard]] float strokeDistanceFrom(Point raster, float distance, float halfWidth, std::uint32_t cap,
                                           std::uint32_t join) const noexcept;
};

// The corners of `all` (target pixels) within `reach` of the raster box
// [x0, x1) x [y0, y1), appended to `out`.
void nearbyCorners(std::span<const MaterialCorner> all, Float2 targetOrigin, Float4 box, float reach,
                   std::vector<MaterialCorner>& out);
// How far from a corner any layer's join can shape its band, in pixels; 0
// when no layer has a mitred or bevelled join.
[[nodiscard]] float joinReach(std::span<const MaterialLayer> layers) noexcept;

// A layer's mask in two factors: `base`, the part the mask blur softens (and
// the field stage's mask kernel writes), and `restriction`, the part of the
// shape it keeps (applied after the blur).
struct LayerMask {
    float base = 1.0f;
    float restriction = 1.0f;
};

// The mask of a layer at a raster position (ShaderMaths.md, Layer masks).
// With `relative` the shape's own coverage is left to the caller (the draw's
// coverage scales the finished stack) and plain fills cover everything.
[[nodiscard]] LayerMask layerMask(const MaterialLayer& layer, const ShapeField& shape, Point raster,
                                  bool relative) noexcept;
// What layerMask works out from the layer and the shape alone, once for
// many pixels: the finite mask offset, its whole-pixel part and the
// rectangle's scale.
struct LayerMaskSetup {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float wholeX = 0.0f;
    float wholeY = 0.0f;
    ShapeField::RectangleScale scale;
};
[[nodiscard]] LayerMaskSetup layerMaskSetup(const MaterialLayer& layer, const ShapeField& shape) noexcept;
// layerMask with its set-up for `layer` and `shape`: the same bits.
[[nodiscard]] LayerMask layerMask(const MaterialLayer& layer, const LayerMaskSetup& setup, const ShapeField& shape,
                                  Point raster, bool relative) noexcept;

struct LayerStack {
    std::span<const MaterialLayer> layers;
    std::span<const GradientVertex> vertices;
    // Image textures and sampler settings by slot; null: no image.
    std::array<const Foundation::GPU::Software::Texture*, materialImageSlots> images{};
    std::array<const Foundation::GPU::Software::SamplerSettings*, materialImageSlots> samplers{};
    // Nasik, Bayer and blue-noise threshold textures; null: the built-in
    // matrices of the image library, which hold the same values.
    std::array<const Foundation::GPU::Software::Texture*, 3> thresholds{};
    // The contour field (distance in red); null: no field.
    const Foundation::GPU::Software::Texture* contour = nullptr;
    Float2 contourOrigin;  // raster position of the field's texel (0, 0)
    // The blurred masks of the masked layers (one array layer per layer
    // whose mask is blurred, in layer order; red); null: masks as compiled.
    const Foundation::GPU::Software::Texture* masks = nullptr;
    Float2 maskOrigin;     // raster position of the masks' texel (0, 0)
    // The blurred stack the next blur filter shows (premultiplied RGBA);
    // null: the filter passes its colour through.
    const Foundation::GPU::Software::Texture* blurredStack = nullptr;
    Float2 blurredOrigin;  // raster position of its texel (0, 0)
    float luminance[3] = {0.2126f, 0.7152f, 0.0722f};
    float fieldRadius = 1.0f;
    // The shape the layer masks follow; null: every layer covers the whole
    // draw (the draw's coverage scales the finished stack).
    const ShapeField* shape = nullptr;
    // The masks include the shape's coverage (materials with edge layers:
    // their bands lie outside the shape too), so the finished stack is not
    // scaled by the coverage again.
    bool absoluteMasks = false;
    // The colour beneath the first layer (the canvas of a stack's first
    // segment); transparent by default.
    Maths::Colour below;
};

// The matrix applied to a plane point (z 0, w 1).
[[nodiscard]] inline Point transformPoint(const Float4x4& m, Point p) noexcept {
    return {p.x * m.columns[0].x + p.y * m.columns[1].x + m.columns[3].x,
            p.x * m.columns[0].y + p.y * m.columns[1].y + m.columns[3].y};
}

// Whether evaluateStack gives the same colour at every position for layers
// [first, end): colours without noise and filters other than the blur,
// under masks that do not vary (no shape, or plain masks relative to it,
// none blurred). A draw evaluates such a stack once.
[[nodiscard]] bool uniformStack(const LayerStack& stack, std::size_t first, std::size_t end) noexcept;

// The colour of layers [first, end) (clamped to the stack) at a raster
// position; (ix, iy) is the raster pixel for the noise.
[[nodiscard]] Maths::Colour evaluateStack(const LayerStack& stack, std::size_t first, std::size_t end, Point position,
                                          std::int64_t ix, std::int64_t iy) noexcept;

// Colours as channel arrays of one length.
struct ColourRow {
    float* r = nullptr;
    float* g = nullptr;
    float* b = nullptr;
    float* a = nullptr;
};

// The colours of layers [first, end) along `count` pixels of one raster
// row: evaluateStack at position (float(x + k) + 0.5, float(y) + 0.5) and
// pixel (x + k, y) for k = 0 .. count - 1, bit for bit, over below[k]
// instead of stack.below when `below` is given. Per-row work (the weights
// of layers whose masks do not vary, the row's share of each content
// position, the gradient interval around the parameter) is done once for
// the pixels that share it. Writes count values to each array of `out`
// (which `below` must not overlap).
void evaluateStackRow(const LayerStack& stack, std::size_t first, std::size_t end, std::int64_t x, std::int64_t y,
                      std::uint32_t count, const Maths::Colour* below, ColourRow out) noexcept;

// The building blocks, for the tests and the field stage.
namespace Detail {

// Distances where a field found no seed, or outside every field.
inline constexpr float farAway = 1.0e6f;

// The first channel of a field view's texel under a raster position, or
// none outside it.
[[nodiscard]] inline bool viewTexel(const Foundation::GPU::Software::TextureView& view, Float2 origin, Point raster,
                                    float& value) noexcept {
    if (!view)
        return false;
    const float fx = std::floor(raster.x - origin.x);
    const float fy = std::floor(raster.y - origin.y);
    if (!(fx >= 0.0f) || !(fy >= 0.0f) || fx >= static_cast<float>(view.width) ||
        fy >= static_cast<float>(view.height))
        return false;
    value = view.readFirst(static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy));
    return true;
}

// The most pixels strokeWeightsRow takes at once.
inline constexpr std::uint32_t strokeRowPixels = 64;

// The weights the stack finds from layerMask for a stroke layer whose mask
// does not move (each position the pixel's centre), sharpened and scaled by
// `opacity`, along n <= strokeRowPixels pixels of row y from pixel x on,
// the shape's fields read a row at a time; false, with nothing written,
// for other layers.
[[nodiscard]] bool strokeWeightsRow(const ShapeField& shape, const MaterialLayer& layer, const LayerMaskSetup& setup,
                                    std::int64_t x, std::int64_t y, std::uint32_t n, float opacity,
                                    float* weights) noexcept;

// The texel of a field texture (slice `slice`) under a raster position,
// or none outside it.
[[nodiscard]] bool fieldTexel(const Foundation::GPU::Software::Texture* texture, std::uint32_t slice, Float2 origin,
                              Point raster, Foundation::GPU::Software::Float4& value) noexcept;

// The hashed uniform of the note, in (0, 1).
[[nodiscard]] float hashedUniform(std::uint64_t seed, std::int64_t x, std::int64_t y, std::uint32_t channel) noexcept;
// The standard normal quantile of u in (0, 1).
[[nodiscard]] double normalQuantile(double u) noexcept;
// The noise value n of a kind (1 to 7) for a uniform u; 0 for others.
[[nodiscard]] float noiseOfUniform(std::uint32_t kind, float u) noexcept;
// The threshold entry t (0 to 1) of matrix 0 (Nasik), 1 (Bayer) or 2 (blue noise).
[[nodiscard]] float thresholdAt(const LayerStack& stack, std::uint32_t matrix, std::int64_t x, std::int64_t y) noexcept;
// t through a tiling mode (Enum::ImageTiling values); false: transparent.
[[nodiscard]] bool tile(std::uint32_t tiling, float& t) noexcept;
// The gradient parameter of a topology (0 to 3) at a content position.
[[nodiscard]] float gradientParameter(const LayerStack& stack, std::uint32_t topology, Point p, Point raster) noexcept;
// The colour of sorted vertices at t (premultiplied unless legacy).
[[nodiscard]] Maths::Colour interpolateAlong(std::span<const GradientVertex> vertices, std::uint32_t interpolation,
                                             bool legacy, float t) noexcept;
// The colour of free vertices at a plane point (Cellular).
[[nodiscard]] Maths::Colour interpolatePlane(std::span<const GradientVertex> vertices, std::uint32_t interpolation,
                                             bool legacy, Point p) noexcept;
// Filters on a premultiplied colour.
[[nodiscard]] Maths::Colour colorAdjust(const MaterialLayer& layer, const float luminance[3],
                                        const Maths::Colour& c) noexcept;
[[nodiscard]] Maths::Colour colorMix(const MaterialLayer& layer, const Maths::Colour& c) noexcept;

} // namespace Detail

} // namespace TarvoCore::Shader
