/*
 * Works out the colour a stack of material layers gives at a pixel. evaluateStack does it for one
 * position and evaluateStackRow for a row, and the two are meant to agree. Layers run from first
 * to end over the colour below: each gets a weight from its mask, sharpness and opacity, then a
 * generator makes a colour or a filter reworks the one beneath, and the result is composed.
 * Colours between layers are premultiplied. The row path splits the row into chunks, finds weights
 * and colours for a whole chunk, and picks AVX2 variants that repeat the scalar operations lane by
 * lane.
 */
#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "TarvoCore/gpu/software/Sampler.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"
#include "TarvoCore/shader/ShapeDistance.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

// Sections: noise, tiling and gradient parameters, interpolation along a
// parameter, interpolation in the plane, filters, field textures, shapes and
// layer masks, the stack, the stack along a row. A shape field's rows
// (coverage, distances, stroke weights) are in ShapeFieldRows.cpp.

namespace TarvoCore::Shader {

namespace {

using Maths::Colour;
namespace Software = Foundation::GPU::Software;

// The values are compared with layer.kind. The first three are handled by generate and the others
// by filter, with BlurKind taken out earlier by the callers. A layer goes to one or the other by
// its isFilter flag, not by its kind, so a filter kind that reaches generate gives the default
// colour.
enum Kind : std::uint32_t { ColorKind = 0, GradientKind, ImageKind, AdjustKind, MixerKind, GradientMapKind, BlurKind };
// The order carries meaning: betweenVertices, interpolateAlong and interpolatePlane test the range
// Sibson to Blobs to find the weighted methods. A new value put inside that range would be sent to
// `weighted`, and one put after Blobs is treated as lying between two vertices, where `shaped`
// makes it linear.
enum Interpolation : std::uint32_t {
    Nearest = 0,
    Linear,
    Cosine,
    Hermite3,
    Hermite5,
    CatmullRom,
    Voronoi,
    Sibson,
    Shepard,
    Gaussian,
    Blobs,
};
// The layer.alpha value that, together with colorMode 0, takes the written-out blending
// (composeOver, or a straight blend for filters) instead of Maths::compose.
constexpr std::uint32_t AboveOver = 3;

// f = 0 gives a and f = 1 moves the whole way to b; f is not clamped, so the caller keeps it in
// range.
[[nodiscard]] Colour mix(const Colour& a, const Colour& b, float f) noexcept {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

[[nodiscard]] Colour add(const Colour& a, const Colour& b) noexcept { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// A vertex colour in the interpolation space: premultiplied, or as stored
// for legacy gradients.
[[nodiscard]] Colour vertexColour(const GradientVertex& v, bool legacy) noexcept {
    const Colour c{v.color[0], v.color[1], v.color[2], v.color[3]};
    // Premultiplied colours blend without a transparent vertex lending its hue: half way from
    // opaque red to fully transparent green is (0.5, 0, 0, 0.5). Legacy gradients blend the stored
    // values instead, which lets the green show.
    return legacy ? c : Maths::premultiplied(c);
}

// Counterpart of vertexColour. For each value of `legacy` one of the two premultiplies, before or
// after the interpolation, so both must be given the same flag or the alpha is applied twice or
// not at all.
[[nodiscard]] Colour finish(const Colour& c, bool legacy) noexcept { return legacy ? Maths::premultiplied(c) : c; }

// A float index into a span's range, NaN and negatives 0.
[[nodiscard]] std::size_t clampedIndex(std::uint64_t value, std::size_t size) noexcept {
    // An index past the end becomes `size` itself, so that size - first cannot wrap below zero and
    // subspan(first, 0) is a valid empty span.
    return value < size ? static_cast<std::size_t>(value) : size;
}

// Remaps the fraction between two vertices, keeping 0 at 0. For f = 0.25 Hermite3 gives 0.0625 *
// 2.5 = 0.15625. Nearest stays at 0 and so shows the first of the two. CatmullRom only gets here
// from interpolatePlane, which has no neighbours along a line for the real spline;
// AlongInterval::at handles it before calling this.
[[nodiscard]] float shaped(std::uint32_t interpolation, float f) noexcept {
    switch (interpolation) {
    case Nearest: return 0.0f;
    case Cosine: return (1.0f - std::cos(std::numbers::pi_v<float> * f)) * 0.5f;
    case Hermite3:
    case CatmullRom: return f * f * (3.0f - 2.0f * f);
    case Hermite5: return f * f * f * (f * (6.0f * f - 15.0f) + 10.0f);
    case Linear:
    default: return f;
    }
}

// Passes through p1 at f = 0 and p2 at f = 1, with p0 and p3 setting the slopes there. It can
// leave the range of its inputs: for 0, 1, 1, 0 at f = 0.5 the sum is 0.5 * (2 + 0.5 - 0.25) =
// 1.125. The result is not clamped.
[[nodiscard]] float catmullRom(float p0, float p1, float p2, float p3, float f) noexcept {
    const float f2 = f * f;
    const float f3 = f2 * f;
    return 0.5f * (2.0f * p1 + (p2 - p0) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * f3);
}

// The weighted interpolations (Sibson, Shepard, Gaussian, Blobs) over
// distances given by `distance(k)`.
template <typename Distance>
[[nodiscard]] Colour weighted(std::span<const GradientVertex> vertices, std::uint32_t interpolation, bool legacy,
                              Distance distance) noexcept {
    // Weighted colours add up here in the interpolation space; `finish` is applied once to the
    // final average, not to each vertex.
    Colour sum;
    float total = 0.0f;
    for (const GradientVertex& v : vertices) {
        const float d = distance(v);
        float w = 0.0f;
        switch (interpolation) {
        // The weight falls in a straight line to 0 at the radius: with radius 0.5 and distance 0.1
        // it is 0.8. A vertex without a positive radius counts only exactly at its own position.
        case Sibson: {
            const float r = v.radius;
            w = r > 0.0f ? std::max(0.0f, 1.0f - d / r) : (d == 0.0f ? 1.0f : 0.0f);
            break;
        }
        // At the vertex itself the weight would be a division by zero, so its colour is returned
        // outright and later vertices are not looked at. Elsewhere the weight is an inverse power:
        // with the default exponent 2, distance 0.5 weighs 4 and distance 1 weighs 1.
        case Shepard: {
            if (d == 0.0f)
                return finish(vertexColour(v, legacy), legacy);
            const float e = v.exponent > 0.0f ? v.exponent : 2.0f;
            w = 1.0f / std::pow(d, e);
            break;
        }
        // At a distance of one radius the weight is exp(-1), about 0.37. It has no hard edge, and
        // a radius that is not positive is replaced by 0.25 so the division is sound.
        case Gaussian: {
            const float r = v.radius > 0.0f ? v.radius : 0.25f;
            const float q = d / r;
            w = std::exp(-(q * q));
            break;
        }
        // Reaches 0 smoothly at the radius: half way out q is 0.5 and the falloff is 0.75, squared
        // 0.5625, times the blobbiness (1 when not positive). Values the switch does not know are
        // weighted the same way.
        case Blobs:
        default: {
            const float r = v.radius > 0.0f ? v.radius : 0.25f;
            const float q = d / r;
            const float falloff = std::max(0.0f, 1.0f - q * q);
            w = (v.blobbiness > 0.0f ? v.blobbiness : 1.0f) * falloff * falloff;
            break;
        }
        }
        // Written so that NaN fails too. An infinite weight, such as Shepard's when the power
        // underflows to 0, is also dropped; a single one would turn the sum and the total into NaN
        // or infinity for the whole pixel.
        if (!(w > 0.0f) || !std::isfinite(w))
            continue;
        sum = add(sum, Maths::scaled(vertexColour(v, legacy), w));
        total += w;
    }
    // No vertex reaches this position, so it is left transparent and the division below is
    // avoided.
    if (!(total > 0.0f))
        return {};
    // Most weights are normalised to add up to 1, so the colour stays full even far from the
    // vertices. Blobs divide by at least 1: a lone blob of weight 0.25 keeps a quarter of its
    // colour and fades out towards its rim, while overlapping blobs with a total above 1 are
    // averaged.
    const float divisor = interpolation == Blobs ? std::max(1.0f, total) : total;
    return finish(Maths::scaled(sum, 1.0f / divisor), legacy);
}

[[nodiscard]] Colour sampleImage(const LayerStack& stack, const MaterialLayer& layer, Point raster) noexcept {
    const std::uint32_t slot = layer.imageIndex;
    // The slot range is tested first because it guards both array reads. An unbound or empty
    // texture makes the layer transparent here instead of failing.
    if (slot >= materialImageSlots || stack.images[slot] == nullptr || !*stack.images[slot])
        return {};
    const Software::Texture& texture = *stack.images[slot];
    static const Software::SamplerSettings fallback{};
    const Software::SamplerSettings& settings = stack.samplers[slot] ? *stack.samplers[slot] : fallback;
    // contentMatrix takes raster positions to texture coordinates in units of the whole image,
    // which is why the size is multiplied in below, for the footprint and for samplers that count
    // in texels.
    const Point uv = transformPoint(layer.contentMatrix, raster);
    const auto width = static_cast<float>(texture.size()[0]);
    const auto height = static_cast<float>(texture.size()[1]);
    // Texels per pixel along the larger axis.
    const float dx = std::hypot(layer.contentMatrix.columns[0].x * width, layer.contentMatrix.columns[0].y * height);
    const float dy = std::hypot(layer.contentMatrix.columns[1].x * width, layer.contentMatrix.columns[1].y * height);
    const float footprint = std::max(dx, dy);
    // The mip level is the base-2 logarithm of the texels crossed per pixel: 512 texels drawn over
    // 128 pixels give 4 texels per pixel and level 2. Magnified images get a negative level. A
    // zero or infinite footprint would have no usable logarithm and takes level 0.
    const float lod = footprint > 0.0f && std::isfinite(footprint) ? std::log2(footprint) : 0.0f;
    float u = uv.x;
    float v = uv.y;
    if (!settings.normalisedCoordinates) {
        u *= width;
        v *= height;
    }
    const Software::Float4 s = Software::sample2D(settings, texture, 0, u, v, lod);
    return {s.r, s.g, s.b, s.a};
}

[[nodiscard]] Colour generate(const LayerStack& stack, const MaterialLayer& layer, Point raster, std::int64_t ix,
                              std::int64_t iy) noexcept {
    switch (layer.kind) {
    case ColorKind: {
        // The layer colour is kept unpremultiplied while noise is added to red, green and blue.
        // Alpha gets no noise and the sums are not clamped, so strong noise can leave the range 0
        // to 1 before the premultiplication at the end.
        Colour c{layer.color.x, layer.color.y, layer.color.z, layer.color.w};
        const std::uint32_t noise = layer.noiseKind;
        const float amplitude = layer.noiseAmplitude;
        // `noisy` and uniformStack repeat this condition. If it changes here and not there, a
        // noisy layer could be filled with one colour along a row or be taken as uniform over the
        // whole draw.
        if (noise >= 1 && noise <= 7 && amplitude != 0.0f) {
            float n[3];
            for (std::uint32_t channel = 0; channel < 3; ++channel) {
                // Monochrome noise reuses the first channel's value, so the three channels move
                // together and the hue of a grey stays grey.
                if (channel > 0 && layer.monochromeNoise != 0) {
                    n[channel] = n[0];
                    continue;
                }
                if (noise >= 5) {
                    // The two halves of the seed shift the threshold pattern, the low 32 bits
                    // along x and the high 32 bits along y. thresholdAt wraps the sums, so a large
                    // seed only chooses another phase of the pattern. Noise kinds 5, 6 and 7 map
                    // to matrices 0, 1 and 2.
                    const std::uint64_t seed = layer.noiseSeed;
                    const float t = Detail::thresholdAt(stack, noise - 5,
                                                        ix + static_cast<std::int64_t>(seed & 0xffffffffu),
                                                        iy + static_cast<std::int64_t>(seed >> 32));
                    // Thresholds from 0 to 1 become offsets from -1 to 1, so 0.75 turns into 0.5
                    // and the pattern moves colours both ways.
                    n[channel] = 2.0f * t - 1.0f;
                    // Patterned noise is the same for every channel.
                    n[1] = n[2] = n[channel];
                    break;
                }
                n[channel] = Detail::noiseOfUniform(noise, Detail::hashedUniform(layer.noiseSeed, ix, iy, channel));
            }
            c.r += amplitude * n[0];
            c.g += amplitude * n[1];
            c.b += amplitude * n[2];
        }
        return Maths::premultiplied(c);
    }
    case GradientKind: {
        // A range reaching past the vertex list is cut short: with 10 vertices, first 8 and count
        // 5 leave 2. A start beyond the list leaves an empty span, which the interpolations answer
        // with transparent.
        const std::size_t first = clampedIndex(layer.firstVertex, stack.vertices.size());
        const std::size_t count = std::min<std::size_t>(layer.vertexCount, stack.vertices.size() - first);
        const std::span<const GradientVertex> vertices = stack.vertices.subspan(first, count);
        const bool legacy = layer.legacyGradient != 0;
        Point p = transformPoint(layer.contentMatrix, raster);
        // Topology 4 places the vertices in the plane. Both coordinates go through their own
        // tiling and either one can reject the pixel; the other topologies reduce the position to
        // a single parameter and use only tiling.x.
        if (layer.topology == 4) {
            if (!Detail::tile(layer.tiling.x, p.x) || !Detail::tile(layer.tiling.y, p.y))
                return {};
            return Detail::interpolatePlane(vertices, layer.interpolation, legacy, p);
        }
        // Both positions are passed because the contour topology looks up a texture by raster
        // position, while the angular, radial and axial ones use the content position.
        float t = Detail::gradientParameter(stack, layer.topology, p, raster);
        if (!Detail::tile(layer.tiling.x, t))
            return {};
        return Detail::interpolateAlong(vertices, layer.interpolation, legacy, t);
    }
    case ImageKind:
        return sampleImage(stack, layer, raster);
    default:
        return {};
    }
}

[[nodiscard]] Colour filter(const LayerStack& stack, const MaterialLayer& layer, const Colour& below) noexcept {
    switch (layer.kind) {
    case AdjustKind:
        return Detail::colorAdjust(layer, stack.luminance, below);
    case MixerKind:
        return Detail::colorMix(layer, below);
    case GradientMapKind: {
        // The luminance of the unpremultiplied colour below, clamped to 0 to 1, is the position
        // looked up in the gradient. Scaling the result by the alpha below keeps the shape of what
        // is underneath: where nothing lies below, nothing appears.
        const std::size_t first = clampedIndex(layer.firstVertex, stack.vertices.size());
        const std::size_t count = std::min<std::size_t>(layer.vertexCount, stack.vertices.size() - first);
        const Colour c = Maths::unpremultiplied(below);
        const float y = Maths::clamp01(stack.luminance[0] * c.r + stack.luminance[1] * c.g + stack.luminance[2] * c.b);
        const Colour mapped = Detail::interpolateAlong(stack.vertices.subspan(first, count), layer.interpolation,
                                                       layer.legacyGradient != 0, y);
        return Maths::scaled(mapped, below.a);
    }
    // A blur needs the position and the blurred texture, neither of which is given here, so the
    // callers send BlurKind to blurredBelow. An unknown filter passes the colour through
    // unchanged.
    case BlurKind:
    default:
        return below;
    }
}

// A blur filter shows the blurred stack at the pixel.
[[nodiscard]] Colour blurredBelow(const LayerStack& stack, Point raster, const Colour& below) noexcept {
    Software::Float4 v;
    // Without a blurred copy the filter does nothing. With one, a pixel outside its area is taken
    // as transparent, since the blurred stack has nothing there.
    if (stack.blurredStack == nullptr)
        return below;
    if (!Detail::fieldTexel(stack.blurredStack, 0, stack.blurredOrigin, raster, v))
        return {};
    return {v.r, v.g, v.b, v.a};
}

} // namespace

// Noise.

float Detail::hashedUniform(std::uint64_t seed, std::int64_t x, std::int64_t y, std::uint32_t channel) noexcept {
    // The value depends only on seed, position and channel, with no running state, so pixels may
    // be evaluated in any order, singly or by rows, and get the same noise. Negative coordinates
    // are converted to unsigned first, where the multiplication wraps in a defined way.
    std::uint64_t h = seed ^ (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^
                      (static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full) ^
                      (std::uint64_t{channel} * 0x165667B19E3779F9ull);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    // Each shift and exclusive-or feeds high bits back into the low ones, and each multiplication
    // carries them up again, so neighbouring pixels, whose inputs differ little, end up with
    // unrelated top bits.
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return (static_cast<float>(h >> 40) + 0.5f) / 16777216.0f;
}

double Detail::normalQuantile(double u) noexcept {
    // Rational approximations of the quantile in a central region and two
    // tails (relative error below 1.2e-9).
    constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                            1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                            6.680131188771972e+01,  -1.328068155288572e+01};
    constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                            -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                            3.754408661907416e+00};
    // 0, 1, values outside them and NaN have no finite quantile; they give 0, the median, so that
    // no infinity gets into a colour.
    if (!(u > 0.0) || !(u < 1.0))
        return 0.0;
    constexpr double low = 0.02425;
    // In the tails the quantile follows the square root of a logarithm, which the polynomial ratio
    // of the central region cannot track, so q is that root here.
    if (u < low) {
        const double q = std::sqrt(-2.0 * std::log(u));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    // The upper tail mirrors the lower one: the same coefficients evaluated for 1 - u, with the
    // sign turned round.
    if (u > 1.0 - low) {
        const double q = std::sqrt(-2.0 * std::log(1.0 - u));
        return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    // Centred on the median, the result is q times a function of q squared, hence odd: u = 0.5
    // gives exactly 0, and 0.4 and 0.6 give opposite values.
    const double q = u - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

float Detail::noiseOfUniform(std::uint32_t kind, float u) noexcept {
    // Each kind turns the uniform value into another distribution by inverting its cumulative
    // function, so one random number per channel is enough. Kind 1 just stretches it over -1 to 1:
    // 0.75 becomes 0.5. Unknown kinds add nothing.
    switch (kind) {
    case 1: return 2.0f * u - 1.0f;
    case 2: return static_cast<float>(normalQuantile(u));
    // Two exponential halves back to back. For u = 0.25, q is -0.25, the magnitude is -log(0.5) =
    // 0.693 and the result is +0.693; u = 0.75 gives -0.693. Values near the middle give results
    // near 0.
    case 3: {
        const double q = static_cast<double>(u) - 0.5;
        const double magnitude = -std::log(1.0 - 2.0 * std::abs(q));
        return static_cast<float>(q < 0.0 ? magnitude : -magnitude);
    }
    case 4: return static_cast<float>(-std::log(-std::log(static_cast<double>(u))) - 0.57721566490153286);
    default: return 0.0f;
    }
}

float Detail::thresholdAt(const LayerStack& stack, std::uint32_t matrix, std::int64_t x, std::int64_t y) noexcept {
    // Guards the index into stack.thresholds. The middle value 0.5 becomes an offset of 0 in
    // `generate`, so an unknown matrix adds no noise.
    if (matrix > 2)
        return 0.5f;
    // The remainder takes the sign of the dividend, so negative positions need the extra step: -1
    // % 4 is -1, which becomes 3. The pattern thus repeats without a seam across zero.
    const auto wrap = [](std::int64_t v, std::int64_t size) {
        const std::int64_t m = v % size;
        return static_cast<std::uint32_t>(m < 0 ? m + size : m);
    };
    // A bound texture comes before the built-in matrix and repeats at its own size. If it is
    // missing, empty or has no view in memory, the built-in tables below are used.
    const Software::Texture* texture = stack.thresholds[matrix];
    if (texture != nullptr && *texture) {
        const Software::TextureView view = texture->view(0, 0);
        if (view)
            return view.readFirst(wrap(x, view.width), wrap(y, view.height));
    }
    const auto& matrices = Foundation::Image::Processing::Detail::thresholdMatrices();
    switch (matrix) {
    case 0: return matrices.nasik[wrap(y, 4)][wrap(x, 4)];
    case 1: return static_cast<float>(matrices.bayer[wrap(y, 128)][wrap(x, 128)]);
    default: return matrices.blueNoise[wrap(y, 128)][wrap(x, 128)];
    }
}

// Tiling and gradient parameters.

namespace {

// Detail::tile, inlined into the loops along rows.
[[gnu::always_inline]] inline bool tiled(std::uint32_t tiling, float& t) noexcept {
    // A parameter that is not finite is refused in every mode and left as it is. A false result
    // means that the pixel must stay transparent, whatever t then holds.
    if (!std::isfinite(t))
        return false;
    switch (tiling) {
    case 0: // Repeat
        // Subtracting the floor also works below zero: -0.25 becomes -0.25 + 1 = 0.75, where a
        // plain remainder would keep the sign.
        t -= std::floor(t);
        return true;
    case 1: // ClampToEdge
        t = std::clamp(t, 0.0f, 1.0f);
        return true;
    case 2: // ClampToBorder
        // The parameter is not changed; outside 0 to 1, both ends included, the pixel is simply
        // not drawn.
        return t >= 0.0f && t <= 1.0f;
    case 3: { // MirrorRepeat
        // The position within a there-and-back cycle of length 2. For t = 1.25 the period is 1.25
        // and t becomes 0.75; for t = -0.25 the floor is -1, the period 1.75 and t becomes 0.25.
        const float period = t - 2.0f * std::floor(t * 0.5f);
        t = period <= 1.0f ? period : 2.0f - period;
        return true;
    }
    case 4: // MirrorClampToEdge
        // One reflection about 0 and then the edge value: -0.3 becomes 0.3, and anything beyond 1
        // in either direction becomes 1.
        t = std::min(std::abs(t), 1.0f);
        return true;
    case 5: // MirrorClampToBorder
        t = std::abs(t);
        return t <= 1.0f;
    // An unknown mode behaves as ClampToEdge. The row code counts on it: its templates use tiling
    // 6 for each value above 5.
    default:
        t = std::clamp(t, 0.0f, 1.0f);
        return true;
    }
}

} // namespace

bool Detail::tile(std::uint32_t tiling, float& t) noexcept { return tiled(tiling, t); }

float Detail::gradientParameter(const LayerStack& stack, std::uint32_t topology, Point p, Point raster) noexcept {
    switch (topology) {
    case 1: { // Angular
        // The angle about the centre (0.5, 0.5) as a fraction of a turn, from -0.5 to 0.5, with
        // negative ones moved up by a full turn: p = (0.5, 0) lies at -0.25 and becomes 0.75.
        float t = std::atan2(p.y - 0.5f, p.x - 0.5f) / (2.0f * std::numbers::pi_v<float>);
        if (t < 0.0f)
            t += 1.0f;
        // A tiny negative angle plus 1 rounds to exactly 1, which is the same direction as 0, so
        // it is folded back to the start.
        return t >= 1.0f ? 0.0f : t;
    }
    case 2: // Radial
        // 0 at the centre and 1 at the middle of each side of the unit square; the corners lie
        // beyond 1, at about 1.41, and are left to the tiling.
        return 2.0f * std::hypot(p.x - 0.5f, p.y - 0.5f);
    case 3: { // Contour
        // Without a contour texture, or outside it, the parameter is 0 and the gradient shows its
        // start rather than dropping the pixel.
        if (stack.contour == nullptr || !*stack.contour)
            return 0.0f;
        const Software::TextureView view = stack.contour->view(0, 0);
        // The texel that holds the raster position, relative to the texture's origin: raster 12.5
        // with origin 10 reads column 2. The tests below are written as negations so that NaN is
        // rejected before the conversion to an integer.
        const float fx = std::floor(raster.x - stack.contourOrigin.x);
        const float fy = std::floor(raster.y - stack.contourOrigin.y);
        if (!view || !(fx >= 0.0f) || !(fy >= 0.0f) || fx >= static_cast<float>(view.width) ||
            fy >= static_cast<float>(view.height))
            return 0.0f;
        const float distance = view.readFirst(static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy));
        // Distances in the texture are scaled so that fieldRadius maps to 1. A radius that is not
        // positive gives 0 instead of a division by zero.
        return stack.fieldRadius > 0.0f ? distance / stack.fieldRadius : 0.0f;
    }
    case 0: // Axial
    default:
        return p.x;
    }
}

// Interpolation along a parameter.

namespace {

// The colour of sorted vertices over the run of parameters [low, high) in
// which interpolateAlong takes the same vertices, with what does not depend
// on the parameter found once: a gradient evaluated along a row looks its
// interval up again only when the parameter leaves the run.
struct AlongInterval {
    // The run is half open, low included and high not, so neighbouring runs never both claim a
    // vertex position. With the initial 0 and 0 it holds no parameter.
    float low = 0.0f;
    float high = 0.0f;
    // Before the first vertex or from the last one on: one colour.
    bool fixed = true;
    // Already finished, thus premultiplied, and returned as it stands. The vertex colours c0 to c3
    // below are still in the interpolation space and go through `finish` in `at`.
    Colour colour;
    // Between vertices i and i + 1.
    std::uint32_t interpolation = 0;
    bool legacy = false;
    bool rising = false; // x1 > x0
    float x0 = 0.0f;
    float width = 0.0f;  // x1 - x0
    // c0 and c3 are filled in only for CatmullRom; the other interpolations read just c1 and rise.
    Colour c0, c1, c2, c3;
    Colour rise;         // c2 - c1

    [[nodiscard]] bool holds(float t) const noexcept { return t >= low && t < high; }

    [[nodiscard]] Colour at(float t) const noexcept {
        if (fixed)
            return colour;
        // The width is divided by only when x1 > x0. A NaN position makes the comparison false,
        // and the fraction 0 then gives the lower vertex's colour instead of NaN.
        const float f = rising ? (t - x0) / width : 0.0f;
        if (interpolation == CatmullRom)
            return finish({catmullRom(c0.r, c1.r, c2.r, c3.r, f), catmullRom(c0.g, c1.g, c2.g, c3.g, f),
                           catmullRom(c0.b, c1.b, c2.b, c3.b, f), catmullRom(c0.a, c1.a, c2.a, c3.a, f)},
                          legacy);
        const float g = shaped(interpolation, f);
        return finish({c1.r + rise.r * g, c1.g + rise.g * g, c1.b + rise.b * g, c1.a + rise.a * g}, legacy);
    }
};

// Whether an interpolation takes the two vertices around the parameter.
[[nodiscard]] bool betweenVertices(std::uint32_t interpolation) noexcept {
    // Voronoi and the weighted methods look at all the vertices, so no run of parameters shares a
    // fixed pair and gradientRow evaluates them pixel by pixel.
    return interpolation != Voronoi && !(interpolation >= Sibson && interpolation <= Blobs);
}

// The interval of finite t among vertices (at least one) for an
// interpolation between two vertices. Its run holds t unless a vertex
// position is NaN (then it holds nothing, and every t looks it up anew).
[[nodiscard]] AlongInterval intervalAt(std::span<const GradientVertex> vertices, std::uint32_t interpolation,
                                       bool legacy, float t) noexcept {
    const std::size_t n = vertices.size();
    AlongInterval interval;
    // Before the first vertex its colour holds all the way to minus infinity. Returning here also
    // ensures that t is not below vertex 0 in the scan that follows.
    if (t < vertices[0].position.x) {
        interval.low = -std::numeric_limits<float>::infinity();
        interval.high = vertices[0].position.x;
        interval.colour = finish(vertexColour(vertices[0], legacy), legacy);
        return interval;
    }
    // The last vertex at or before t, scanning from the first: the run starts
    // at the highest position passed.
    std::size_t i = 0;
    float low = vertices[0].position.x;
    // Because equal positions are passed, the last of several vertices at one place wins. With
    // positions 0, 0.5, 0.5, 1 the parameter 0.49 blends vertices 0 and 1, and 0.5 starts at
    // vertex 2, which makes a hard colour step.
    while (i + 1 < n && vertices[i + 1].position.x <= t) {
        ++i;
        // Matters when positions are out of order. For 0, 0.6, 0.3, 1 and t = 0.7 the scan passes
        // 0.6 and 0.3; the run must start at 0.6, because for t = 0.5 the scan would already have
        // stopped at vertex 0.
        low = std::max(low, vertices[i].position.x);
    }
    interval.low = low;
    if (i + 1 >= n) {
        interval.high = std::numeric_limits<float>::infinity();
        interval.colour = finish(vertexColour(vertices[n - 1], legacy), legacy);
        return interval;
    }
    // The scan stopped at this vertex, so the run ends just before it. Past that point a new
    // interval has to be looked up.
    interval.high = vertices[i + 1].position.x;
    interval.fixed = false;
    interval.interpolation = interpolation;
    interval.legacy = legacy;
    interval.x0 = vertices[i].position.x;
    const float x1 = vertices[i + 1].position.x;
    interval.rising = x1 > interval.x0;
    interval.width = x1 - interval.x0;
    interval.c1 = vertexColour(vertices[i], legacy);
    interval.c2 = vertexColour(vertices[i + 1], legacy);
    interval.rise = {interval.c2.r - interval.c1.r, interval.c2.g - interval.c1.g, interval.c2.b - interval.c1.b,
                     interval.c2.a - interval.c1.a};
    // The spline needs a neighbour on either side. At the ends of the gradient the outermost
    // vertex stands in for the missing one, so no index leaves the span.
    if (interpolation == CatmullRom) {
        interval.c0 = vertexColour(vertices[i > 0 ? i - 1 : 0], legacy);
        interval.c3 = vertexColour(vertices[i + 2 < n ? i + 2 : n - 1], legacy);
    }
    return interval;
}

} // namespace

Colour Detail::interpolateAlong(std::span<const GradientVertex> vertices, std::uint32_t interpolation, bool legacy,
                                float t) noexcept {
    const std::size_t n = vertices.size();
    // intervalAt reads vertex 0 without a test and expects a finite parameter, so both cases are
    // settled here as transparent.
    if (n == 0 || !std::isfinite(t))
        return {};
    if (interpolation >= Sibson && interpolation <= Blobs)
        return weighted(vertices, interpolation, legacy,
                        [t](const GradientVertex& v) { return std::abs(t - v.position.x); });
    if (interpolation == Voronoi) {
        // Takes the nearest vertex. The comparison is strict, so at equal distance the earlier
        // vertex keeps the pixel.
        std::size_t best = 0;
        for (std::size_t k = 1; k < n; ++k)
            if (std::abs(t - vertices[k].position.x) < std::abs(t - vertices[best].position.x))
                best = k;
        return finish(vertexColour(vertices[best], legacy), legacy);
    }
    // Builds the interval for a single parameter and drops it. Rows keep it between pixels in
    // gradientRow and get the same colour, since both go through intervalAt and `at`.
    return intervalAt(vertices, interpolation, legacy, t).at(t);
}

// Interpolation in the plane.

Colour Detail::interpolatePlane(std::span<const GradientVertex> vertices, std::uint32_t interpolation, bool legacy,
                                Point p) noexcept {
    const std::size_t n = vertices.size();
    if (n == 0)
        return {};
    const auto distance = [p](const GradientVertex& v) { return std::hypot(p.x - v.position.x, p.y - v.position.y); };
    if (interpolation >= Sibson && interpolation <= Blobs)
        return weighted(vertices, interpolation, legacy, distance);
    // One pass finds the two nearest vertices: a new nearest pushes the old one to second place,
    // and otherwise a vertex may still improve on the second. A single vertex leaves `second` at 0
    // with d2 infinite, so the fraction below is 0 and its own colour comes out.
    std::size_t nearest = 0;
    std::size_t second = n;
    float d1 = std::numeric_limits<float>::infinity();
    float d2 = std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < n; ++k) {
        const float d = distance(vertices[k]);
        if (d < d1) {
            second = nearest;
            d2 = d1;
            nearest = k;
            d1 = d;
        } else if (d < d2) {
            second = k;
            d2 = d;
        }
    }
    // Falls back to the nearest vertex when no second one was found, or when both distances are 0
    // and the fraction would be 0 / 0.
    if (interpolation == Voronoi || interpolation == Nearest || second >= n || !(d1 + d2 > 0.0f))
        return finish(vertexColour(vertices[nearest], legacy), legacy);
    // At most 0.5, as d1 is the smaller: distances 1 and 3 give 0.25. Where the two are equally
    // far the shares are equal, so the colour does not jump when they change places.
    const float f = d1 / (d1 + d2);
    return finish(mix(vertexColour(vertices[nearest], legacy), vertexColour(vertices[second], legacy),
                      shaped(interpolation, f)),
                  legacy);
}

// Filters.

Colour Detail::colorAdjust(const MaterialLayer& layer, const float luminance[3], const Colour& below) noexcept {
    // The adjustments work on the colour without its alpha, in a fixed order: hue, saturation,
    // contrast, brightness. Each step takes the result of the one before and nothing is clamped in
    // between, so reordering them changes the outcome.
    Colour c = Maths::unpremultiplied(below);
    const float angle = layer.hue * (std::numbers::pi_v<float> / 180.0f);
    if (angle != 0.0f) {
        // Rodrigues' rotation about the grey axis k = (1, 1, 1) / sqrt 3.
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        const float k = 1.0f / std::sqrt(3.0f);
        // Greys lie on the axis and must not change: for (g, g, g) the cross terms are 0 and
        // `along` is g * (1 - cosine), which adds up with g * cosine to g again.
        const float dot = k * (c.r + c.g + c.b);
        const float crossR = k * (c.b - c.g);
        const float crossG = k * (c.r - c.b);
        const float crossB = k * (c.g - c.r);
        const float along = k * dot * (1.0f - cosine);
        c = {c.r * cosine + crossR * sine + along, c.g * cosine + crossG * sine + along,
             c.b * cosine + crossB * sine + along, c.a};
    }
    const float y = luminance[0] * c.r + luminance[1] * c.g + luminance[2] * c.b;
    // The factor stretches each channel away from the luminance: saturation 0 changes nothing, -1
    // leaves the grey of that luminance, and 1 doubles the difference. The luminance is taken
    // after the hue rotation.
    const float saturation = 1.0f + layer.saturation;
    c = {y + (c.r - y) * saturation, y + (c.g - y) * saturation, y + (c.b - y) * saturation, c.a};
    // Contrast pivots on 0.5, which stays put: with contrast 1 the factor is 2, so 0.75 becomes 1
    // and 0.25 becomes 0.
    const float contrast = 1.0f + layer.contrast;
    c = {(c.r - 0.5f) * contrast + 0.5f, (c.g - 0.5f) * contrast + 0.5f, (c.b - 0.5f) * contrast + 0.5f, c.a};
    c = {c.r + layer.brightness, c.g + layer.brightness, c.b + layer.brightness, c.a};
    return Maths::premultiplied(c);
}

Colour Detail::colorMix(const MaterialLayer& layer, const Colour& below) noexcept {
    const Colour c = Maths::unpremultiplied(below);
    // One output channel: a row of weights for red, green, blue and alpha, plus an offset. The
    // inputs are unpremultiplied, so the mix does not depend on how transparent the pixel is,
    // except through the alpha weight.
    const auto row = [&](const Float4& w, float offset) { return w.x * c.r + w.y * c.g + w.z * c.b + w.w * c.a + offset; };
    // Only the new alpha is clamped to 0 to 1; it then multiplies the colour channels, which may
    // themselves lie outside that range.
    const Colour out{row(layer.mixer[0], layer.mixerOffset.x), row(layer.mixer[1], layer.mixerOffset.y),
                     row(layer.mixer[2], layer.mixerOffset.z),
                     Maths::clamp01(row(layer.mixer[3], layer.mixerOffset.w))};
    return Maths::premultiplied(out);
}

// Field textures.

bool Detail::fieldTexel(const Software::Texture* texture, std::uint32_t slice, Float2 origin, Point raster,
                        Software::Float4& value) noexcept {
    // Each way of failing, from a missing texture or slice to a NaN position or one outside,
    // returns false with `value` untouched. What that means is for the caller: blurredBelow shows
    // transparent, and a blurred mask counts as 0.
    if (texture == nullptr || !*texture)
        return false;
    const Software::TextureView view = texture->view(slice, 0);
    const float fx = std::floor(raster.x - origin.x);
    const float fy = std::floor(raster.y - origin.y);
    if (!view || !(fx >= 0.0f) || !(fy >= 0.0f) || fx >= static_cast<float>(view.width) ||
        fy >= static_cast<float>(view.height))
        return false;
    value = view.read(static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy));
    return true;
}

// Shapes and layer masks.

namespace {

// Distances where a field found no seed, or outside every field.
constexpr float farAway = Detail::farAway;

using Detail::viewTexel;

// NaN compares false and becomes 0, so a bad distance or coverage hides the pixel instead of
// spreading through the colours.
[[nodiscard]] float clamp01(float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

} // namespace

// Measures how far the unit coordinates move per pixel along x and y: if one unit spans 200
// pixels, the value is 0.005. rectangleDistance divides by it to turn distances in units into
// pixels. It depends on the matrix alone, so layerMaskSetup finds it once for many pixels.
ShapeField::RectangleScale ShapeField::rectangleScale() const noexcept {
    // Pixels per unit across each pair of edges: one over the length of the
    // unit coordinate's gradient.
    return {std::hypot(unitMatrix.columns[0].x, unitMatrix.columns[1].x),
            std::hypot(unitMatrix.columns[0].y, unitMatrix.columns[1].y)};
}

bool ShapeField::rectangleDistance(Point raster, float& distance) const noexcept {
    if (!rectangle)
        return false;
    return rectangleDistance(raster, rectangleScale(), distance);
}

bool ShapeField::rectangleDistance(Point raster, RectangleScale scale, float& distance) const noexcept {
    if (!rectangle)
        return false;
    const Point u = transformPoint(unitMatrix, raster);
    const float gx = scale.x;
    const float gy = scale.y;
    // A flattened or broken matrix has no usable scale. Returning false makes coverageAt treat the
    // shape as covering everything, as it does for shapes without a rectangle.
    if (!(gx > 0.0f) || !(gy > 0.0f) || !std::isfinite(gx) || !std::isfinite(gy))
        return false;
    // The signed distance in pixels to the nearer edge of each pair: negative between the edges,
    // positive beyond them.
    const float dx = std::max(unitBox.x - u.x, u.x - unitBox.z) / gx;
    const float dy = std::max(unitBox.y - u.y, u.y - unitBox.w) / gy;
    // Inside, the nearest edge counts: -2 and -7 give -2. Outside, only the positive parts do: 3
    // and -7 give 3, while 3 and 4, beyond a corner, give the straight distance 5.
    distance = dx <= 0.0f && dy <= 0.0f ? std::max(dx, dy) : std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return std::isfinite(distance);
}

float ShapeField::coverageAt(Point raster) const noexcept {
    // The scale is worked out only when the analytic rectangle will use it. The empty scale on the
    // last line is not read, because that call either has a coverage texture or has no rectangle.
    if (!hasCoverage && rectangle)
        return coverageAt(raster, rectangleScale());
    return coverageAt(raster, RectangleScale{});
}

float ShapeField::coverageAt(Point raster, RectangleScale scale) const noexcept {
    float c = 0.0f;
    if (hasCoverage) {
        // The window is half open, so a position on its right or lower edge is outside, and
        // adjoining windows do not both cover it. NaN fails the test and counts as outside.
        if (windowed && !(raster.x >= coverageWindow.x && raster.y >= coverageWindow.y &&
                          raster.x < coverageWindow.z && raster.y < coverageWindow.w))
            return 0.0f;
        // Outside the coverage texture nothing is covered, and stored values are clamped before
        // use.
        return viewTexel(coverage, coverageOrigin, raster, c) ? clamp01(c) : 0.0f;
    }
    // A ramp one pixel wide across the edge: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
    if (rectangleDistance(raster, scale, c))
        return clamp01(0.5f - c);
    // With neither a coverage texture nor a usable rectangle the shape sets no limit.
    return 1.0f;
}


float ShapeField::signedDistance(Point raster) const noexcept {
    // The boundary texture holds distances without a sign, so the coverage at the same position
    // supplies the side. A texel that cannot be read, or holds a negative value or NaN, counts as
    // far away.
    if (boundary) {
        const float c = coverageAt(raster);
        float d = 0.0f;
        if (!viewTexel(boundary, boundaryOrigin, raster, d) || !(d >= 0.0f))
            d = farAway;
        // Next to the edge the coverage places it within the pixel.
        if (d <= 0.75f)
            return 0.5f - c;
        // More than half covered means inside, where distances are negative.
        return c > 0.5f ? -d : d;
    }
    // The analytic distance needs no coverage.
    float d = 0.0f;
    if (analyticDistance(raster, d))
        return d;
    // With coverage alone the distance is known only within half a pixel of the edge: full
    // coverage gives -0.5 and none gives 0.5, however far away the edge is.
    return 0.5f - coverageAt(raster);
}

bool ShapeField::analyticDistance(Point raster, float& distance) const noexcept {
    const Float2 at{raster.x - analyticOrigin.x, raster.y - analyticOrigin.y};
    // The rectangle is given the raster position as it is, because unitMatrix starts from raster
    // space. The other two shapes take the position relative to analyticOrigin.
    if (rectangle)
        return Distance::rectangle(unitMatrix, unitBox, rectangleCorners ? &rectangleRecord : nullptr,
                                   {raster.x, raster.y}, distance);
    if (analyticKind == 2)
        return Distance::superellipse(superellipse, at, distance);
    if (analyticKind == 3 && polygram)
        return Distance::polygram(*polygram, polygramRecord, at, distance);
    return false;
}

float ShapeField::joinedDistance(Point raster, float distance, std::uint32_t join) const noexcept {
    // Any other join leaves the distance as it came in, as does a shape without corners.
    if (corners.empty() || (join != Distance::miterJoin && join != Distance::bevelJoin))
        return distance;
    // The corner nearest the position among those whose fan holds it.
    float best = distance;
    float nearest = farAway;
    for (const MaterialCorner& c : corners) {
        // Corners are stored relative to the target, so a copy is moved into raster space for the
        // test and the stored one stays as it is.
        MaterialCorner moved = c;
        moved.point = {c.point.x + targetOrigin.x, c.point.y + targetOrigin.y};
        const float r = std::hypot(raster.x - moved.point.x, raster.y - moved.point.y);
        if (!(r < nearest))
            continue;
        const float shaped = Distance::joined(distance, moved, {raster.x, raster.y}, join);
        // `nearest` is updated only by a corner that changed the distance. A closer corner whose
        // fan misses the position therefore does not shut out a farther one whose fan holds it.
        // Each corner starts from the original distance, so their effects do not add up.
        if (shaped != distance) {
            best = shaped;
            nearest = r;
        }
    }
    return best;
}

float ShapeField::strokeDistanceFrom(Point raster, float d, float halfWidth, std::uint32_t cap,
                                     std::uint32_t join) const noexcept {
    // Ends that close up are bridged by the lines between them: in the gap
    // the line is nearer than either end, so no cap shapes it.
    float closing = farAway;
    if (closeField && viewTexel(closeField, closeFieldOrigin, raster, closing) && closing >= 0.0f)
        d = std::min(d, closing);
    // Without corners nearby the join leaves the distance as it is.
    if (!corners.empty())
        d = joinedDistance(raster, d, join);
    // A stroke lies on both sides of the outline, so from here on only the size of the distance
    // counts. The join came first because it is given the distance with its sign.
    d = std::abs(d);
    float toEnd = farAway;
    // Cheap tests skip the search through the ends for most pixels. The end must lie within 1.5
    // half widths plus 2 pixels (8 pixels for a half width of 4) and be no more than a pixel
    // farther than the outline itself; otherwise the side of the line is what is near, and no cap
    // shapes it.
    if (cap == Distance::roundCap || ends.empty() || !endField ||
        !viewTexel(endField, endFieldOrigin, raster, toEnd) || !(toEnd >= 0.0f) ||
        !(toEnd <= 1.5f * halfWidth + 2.0f) || !(toEnd <= d + 1.0f))
        return d;
    // The cap of the nearest end.
    const MaterialEnd* nearest = nullptr;
    float within = farAway;
    for (const MaterialEnd& end : ends) {
        const float r = std::hypot(raster.x - end.point.x - targetOrigin.x, raster.y - end.point.y - targetOrigin.y);
        if (r < within) {
            within = r;
            nearest = &end;
        }
    }
    // Stays null when no end compares closer than farAway, for instance when their points are NaN.
    if (nearest == nullptr)
        return d;
    Float2 direction;
    // The direction is taken from the leading bytes of planData by copying, which needs no
    // alignment or matching type there.
    std::memcpy(&direction, nearest->planData, sizeof direction);
    // The cap needs a unit direction. A length off by 0.001 or more, including a zero vector or
    // NaN, leaves the plain distance, which is round about the end.
    if (!(std::abs(std::hypot(direction.x, direction.y) - 1.0f) < 1e-3f))
        return d;
    return Distance::capped(d, {nearest->point.x + targetOrigin.x, nearest->point.y + targetOrigin.y}, direction,
                            {raster.x, raster.y}, halfWidth, cap);
}

float ShapeField::strokeDistance(Point raster, float halfWidth, std::uint32_t cap, std::uint32_t join) const noexcept {
    return strokeDistanceFrom(raster, outlineDistance(raster), halfWidth, cap, join);
}

void nearbyCorners(std::span<const MaterialCorner> all, Float2 targetOrigin, Float4 box, float reach,
                   std::vector<MaterialCorner>& out) {
    // Also turns away NaN. A reach of 0, as joinReach gives when no layer has a miter or bevel
    // join, keeps no corners.
    if (!(reach > 0.0f))
        return;
    // Kept corners are added to what `out` already holds; it is not cleared. The target's origin
    // is added only for the comparison with the box, and the corner is stored unmoved, because
    // joinedDistance adds the origin itself.
    for (const MaterialCorner& c : all) {
        const float x = c.point.x + targetOrigin.x;
        const float y = c.point.y + targetOrigin.y;
        if (x >= box.x - reach && x <= box.z + reach && y >= box.y - reach && y <= box.w + reach)
            out.push_back(c);
    }
}

float joinReach(std::span<const MaterialLayer> layers) noexcept {
    float reach = 0.0f;
    for (const MaterialLayer& layer : layers) {
        if (layer.strokeJoin != Distance::miterJoin && layer.strokeJoin != Distance::bevelJoin)
            continue;
        // The thickness becomes pixels by the same rule as in layerMask. If the two drift apart,
        // the reach may be too short and corners that shape a join would be left out.
        const float scale = std::abs(layer.pixelMatrix.columns[0].x);
        const float t = std::max(layer.maskThicknessBlur.x, 0.0f) * (scale > 0.0f ? scale : 1.0f);
        const float offset = std::hypot(layer.maskOffset.x, layer.maskOffset.y);
        // How far from its corner a join can still matter: the thickness times the miter limit,
        // the distance the mask is moved, and 2 pixels to spare. A result that is not finite is
        // ignored, and the largest over all layers is kept.
        const float r = t * Distance::miterLimit + (std::isfinite(offset) ? offset : 0.0f) + 2.0f;
        if (std::isfinite(r))
            reach = std::max(reach, r);
    }
    return reach;
}

float ShapeField::outlineDistance(Point raster) const noexcept {
    float d = 0.0f;
    // The outline's own field is preferred. Without it, or where its texel is missing or negative,
    // the distance to the shape's edge stands in.
    if (outline && viewTexel(outline, outlineOrigin, raster, d) && d >= 0.0f)
        return d;
    return std::abs(signedDistance(raster));
}

namespace {

// Whether a layer's mask, relative to the shape, covers everything.
[[nodiscard]] bool plainMask(const MaterialLayer& layer) noexcept {
    constexpr std::uint32_t inset = 1;
    const float sx = std::isfinite(layer.maskOffset.x) ? layer.maskOffset.x : 0.0f;
    const float sy = std::isfinite(layer.maskOffset.y) ? layer.maskOffset.y : 0.0f;
    // The test must match what layerMask computes, since uniformStack and stackChunkOf use it to
    // skip masks altogether. An inset is excluded even without thickness: its base is 1 minus the
    // shape's coverage, which is not full cover.
    return layer.plainFill != 0 || (!(layer.maskThicknessBlur.x > 0.0f) && sx == 0.0f && sy == 0.0f &&
                                    layer.edgeMode == 0 && layer.maskType != inset);
}

} // namespace

LayerMaskSetup layerMaskSetup(const MaterialLayer& layer, const ShapeField& shape) noexcept {
    LayerMaskSetup setup;
    setup.offsetX = std::isfinite(layer.maskOffset.x) ? layer.maskOffset.x : 0.0f;
    setup.offsetY = std::isfinite(layer.maskOffset.y) ? layer.maskOffset.y : 0.0f;
    // Coverage is read from whole texels, so it follows the offset rounded to full pixels, while
    // distances take the exact one: an offset of 2.6 moves coverage by 3 pixels and distances by
    // 2.6.
    setup.wholeX = std::round(setup.offsetX);
    setup.wholeY = std::round(setup.offsetY);
    // The same condition under which coverageAt needs a scale. In the other cases the setup's
    // scale keeps its initial value and is not read.
    if (!shape.hasCoverage && shape.rectangle)
        setup.scale = shape.rectangleScale();
    return setup;
}

LayerMask layerMask(const MaterialLayer& layer, const ShapeField& shape, Point raster, bool relative) noexcept {
    return layerMask(layer, layerMaskSetup(layer, shape), shape, raster, relative);
}

LayerMask layerMask(const MaterialLayer& layer, const LayerMaskSetup& setup, const ShapeField& shape, Point raster,
                    bool relative) noexcept {
    constexpr std::uint32_t outset = 0, inset = 1, stroke = 2;
    LayerMask m;
    const float sx = setup.offsetX;
    const float sy = setup.offsetY;
    // Relative to the shape a plain layer covers everything.
    if (relative && plainMask(layer))
        return m;
    // The offset moves the covered area: its pixel p shows the shape at p - offset,
    // the coverage read at the whole-pixel offset.
    const Point moved{raster.x - setup.wholeX, raster.y - setup.wholeY};
    const Point exact{raster.x - sx, raster.y - sy};
    // When true, the restriction follows the moved shape, or is absent for a fill. When false, the
    // mask moves but is still held against the shape at its original place.
    const bool free = layer.edgeMode == 2 || (sx == 0.0f && sy == 0.0f);
    // Thickness is given in layer units: 2 with a scale of 1.5 is 3 pixels. A scale of 0 or NaN
    // counts as 1, and a negative thickness as 0.
    const float scale = std::abs(layer.pixelMatrix.columns[0].x);
    const float t = std::max(layer.maskThicknessBlur.x, 0.0f) * (scale > 0.0f ? scale : 1.0f);
    // Kept in a lambda so that the distance, dearer than a coverage read, is found only when a
    // positive thickness asks for it.
    const auto distance = [&] { return shape.joinedDistance(exact, shape.signedDistance(exact), layer.strokeJoin); };
    // The shape shrunk by so many pixels. With 2, a pixel 3 inside the edge gives 0.5 + 3 - 2,
    // clamped to 1, and one only 1 inside gives -0.5, clamped to 0. Without thickness the coverage
    // itself is exact and is used.
    const auto insideBy = [&](float by) {
        return by <= 0.0f ? shape.coverageAt(moved, setup.scale) : clamp01(0.5f - distance() - by);
    };
    const auto outsideBy = [&](float by) {
        return by <= 0.0f ? shape.coverageAt(moved, setup.scale) : clamp01(0.5f - distance() + by);
    };
    switch (layer.maskType) {
    case outset:
        // The grown shape, kept only where the shape itself does not cover: a band or shadow
        // outside the edge.
        m.base = outsideBy(t);
        m.restriction = 1.0f - (free ? shape.coverageAt(moved, setup.scale) : shape.coverageAt(raster, setup.scale));
        break;
    case inset:
        // The reverse of a shrunken shape, kept only where the shape covers: a band along the
        // inside of the edge.
        m.base = 1.0f - insideBy(t);
        m.restriction = free ? shape.coverageAt(moved, setup.scale) : shape.coverageAt(raster, setup.scale);
        break;
    case stroke:
        // A band of width t centred on the outline, with a soft edge of one pixel. For t = 4 the
        // value is 2.5 minus the distance: 1 up to a distance of 1.5, 0.5 at 2 and 0 from 2.5 on.
        // Without thickness there is no band.
        m.base = t > 0.0f
                     ? clamp01(0.5f * t + 0.5f - shape.strokeDistance(exact, 0.5f * t, layer.strokeCap, layer.strokeJoin))
                     : 0.0f;
        m.restriction = 1.0f;
        break;
    default: // Fill
        m.base = insideBy(t);
        m.restriction = free ? 1.0f : shape.coverageAt(raster, setup.scale);
        break;
    }
    if (relative)
        m.restriction = 1.0f;
    return m;
}

// The stack.

bool uniformStack(const LayerStack& stack, std::size_t first, std::size_t end) noexcept {
    // An end past the last layer is cut back. An empty range is uniform, since only the colour
    // below is left.
    end = std::min(end, stack.layers.size());
    for (std::size_t i = first; i < end; ++i) {
        const MaterialLayer& layer = stack.layers[i];
        // Masks from the shape, or blurred ones, vary over the draw.
        if (stack.shape != nullptr && (stack.absoluteMasks || !plainMask(layer)))
            return false;
        // A blurred mask is read from a texture pixel by pixel, so it varies even when the shape's
        // own mask is plain.
        if (stack.masks != nullptr && layer.maskThicknessBlur.y > 0.0f)
            return false;
        // Filters other than the blur read only the colour below.
        if (layer.isFilter != 0) {
            // The blur reads another texture at each position; the other filters turn equal input
            // colours into equal outputs.
            if (layer.kind == BlurKind)
                return false;
            continue;
        }
        // Of the generators only a colour without noise is the same everywhere.
        const bool noisy = layer.noiseKind >= 1 && layer.noiseKind <= 7 && layer.noiseAmplitude != 0.0f;
        if (layer.kind != ColorKind || noisy)
            return false;
    }
    return true;
}

Colour evaluateStack(const LayerStack& stack, std::size_t first, std::size_t end, Point position, std::int64_t ix,
                     std::int64_t iy) noexcept {
    end = std::min(end, stack.layers.size());
    // The array layer of the next masked layer's blurred mask.
    std::uint32_t maskIndex = 0;
    // The slices of stack.masks are counted over the whole stack, one for each layer with a blur.
    // When evaluation starts later, the slices of the layers before it must be skipped: with
    // layers 0 and 2 blurred and first = 2, layer 2 reads slice 1.
    if (stack.masks != nullptr)
        for (std::size_t i = 0; i < first && i < end; ++i)
            if (stack.layers[i].maskThicknessBlur.y > 0.0f)
                ++maskIndex;
    Colour acc = stack.below;
    for (std::size_t i = first; i < end; ++i) {
        const MaterialLayer& layer = stack.layers[i];
        // Opacity is limited to 0 to 1, and NaN becomes 0 because the comparison fails.
        const float opacity = layer.opacity > 0.0f ? std::min(layer.opacity, 1.0f) : 0.0f;
        LayerMask mask;
        if (stack.shape != nullptr)
            mask = layerMask(layer, *stack.shape, position, !stack.absoluteMasks);
        float k = Maths::sharpen(mask.base * mask.restriction, layer.sharpness) * opacity;
        // The blurred mask replaces the base computed above, but the restriction still applies, so
        // the blur does not spill past the limit. Outside the mask texture the layer has no
        // effect.
        if (stack.masks != nullptr && layer.maskThicknessBlur.y > 0.0f) {
            Software::Float4 m;
            k = Detail::fieldTexel(stack.masks, maskIndex, stack.maskOrigin, position, m)
                    ? Maths::sharpen(Maths::clamp01(m.r) * mask.restriction, layer.sharpness) * opacity
                    : 0.0f;
            // Moves on whether or not the texel was found. The condition must stay the same as in
            // the count before the loop, or later layers would read a neighbour's mask.
            ++maskIndex;
        }
        const bool legacy = layer.legacy != 0;
        if (layer.isFilter != 0) {
            const Colour f = layer.kind == BlurKind ? blurredBelow(stack, position, acc) : filter(stack, layer, acc);
            // A filter's result replaces what is below instead of lying on top, so it is blended
            // in by weight. With alpha 0.5 both below and filtered, and weight 1, the blend keeps
            // 0.5, where composing over would give 0.5 + 0.5 * 0.5 = 0.75.
            if (layer.alpha == AboveOver && layer.colorMode == 0)
                acc = add(acc, Maths::scaled({f.r - acc.r, f.g - acc.g, f.b - acc.b, f.a - acc.a}, k));
            else
                acc = Maths::compose(layer.alpha, layer.colorMode, legacy, Maths::scaled(f, k), acc);
            continue;
        }
        const Colour g = generate(stack, layer, position, ix, iy);
        acc = Maths::compose(layer.alpha, layer.colorMode, legacy, Maths::scaled(g, k), acc);
    }
    return acc;
}


// The stack along a row.

namespace {

// Pixels a row is evaluated in at once.
constexpr std::uint32_t rowChunk = Detail::strokeRowPixels;

// Colours of up to rowChunk pixels, one array per channel.
struct ChannelRows {
    // The pointers are borrowed, either from the caller's output or from a ChannelArrays. All four
    // must reach at least as many pixels as are evaluated.
    float* r = nullptr;
    float* g = nullptr;
    float* b = nullptr;
    float* a = nullptr;

    [[nodiscard]] Colour at(std::uint32_t k) const noexcept { return {r[k], g[k], b[k], a[k]}; }
    void set(std::uint32_t k, const Colour& c) noexcept {
        r[k] = c.r;
        g[k] = c.g;
        b[k] = c.b;
        a[k] = c.a;
    }
};

// The arrays of a ChannelRows of the caller's own.
struct ChannelArrays {
    // Left without initial values; generateRow writes the first n pixels before they are read. The
    // pointers that `rows` hands out are good only while the arrays live.
    float r[rowChunk];
    float g[rowChunk];
    float b[rowChunk];
    float a[rowChunk];

    [[nodiscard]] ChannelRows rows() noexcept { return {r, g, b, a}; }
};

// The raster position of pixel k of a row from pixel x on.
[[nodiscard]] float rowPosition(std::int64_t x, std::uint32_t k) noexcept {
    // The pixel index is added as an integer before the conversion, so each position is rounded
    // once and no error builds up along the row. The 0.5 gives the pixel's centre.
    return static_cast<float>(x + static_cast<std::int64_t>(k)) + 0.5f;
}

// The parameters of a gradient layer along n pixels of row y from pixel x
// on, through a tiling known at compile time: the content position of each
// pixel from its raster position as transformPoint gives it, then
// gradientParameter and tile; `drawn[k]` false where the tiling leaves
// pixel k transparent.
template <std::uint32_t Tiling>
[[gnu::always_inline]] inline void parametersTiled(const LayerStack& stack, const MaterialLayer& layer,
                                                   std::int64_t x, std::int64_t y, std::uint32_t n, float* t,
                                                   bool* drawn) noexcept {
    const std::uint32_t topology = layer.topology;
    const Float4x4& m = layer.contentMatrix;
    const float ry = static_cast<float>(y) + 0.5f;
    // The products of the row's y, the same at every pixel.
    const float yx = ry * m.columns[1].x;
    const float yy = ry * m.columns[1].y;
    for (std::uint32_t k = 0; k < n; ++k) {
        const float rx = rowPosition(x, k);
        float u = rx * m.columns[0].x + yx + m.columns[3].x;
        // An axial gradient needs only the x coordinate, so the second product is skipped for it.
        if (topology != 0) {
            const Point p{u, rx * m.columns[0].y + yy + m.columns[3].y};
            u = Detail::gradientParameter(stack, topology, p, {rx, ry});
        }
        drawn[k] = tiled(Tiling, u);
        t[k] = u;
    }
}

// Chooses the tiling once, outside the pixel loop, so each loop is compiled for a single mode.
// Each value above 5 goes to instance 6, which ends in the default of `tiled`. The macro uses the
// names of the surrounding function's parameters.
#define TARVO_GRADIENT_PARAMETERS(tiling)                                                                           \
    switch (tiling) {                                                                                                  \
    case 0: parametersTiled<0>(stack, layer, x, y, n, t, drawn); break;                                               \
    case 1: parametersTiled<1>(stack, layer, x, y, n, t, drawn); break;                                               \
    case 2: parametersTiled<2>(stack, layer, x, y, n, t, drawn); break;                                               \
    case 3: parametersTiled<3>(stack, layer, x, y, n, t, drawn); break;                                               \
    case 4: parametersTiled<4>(stack, layer, x, y, n, t, drawn); break;                                               \
    case 5: parametersTiled<5>(stack, layer, x, y, n, t, drawn); break;                                               \
    default: parametersTiled<6>(stack, layer, x, y, n, t, drawn); break;                                             \
    }

// The parameters through the layer's tiling, compiled for the baseline and
// for AVX2 (no FMA), with the same operations: AVX2 rounds down in one
// instruction where the baseline takes several.
void gradientParameters(const LayerStack& stack, const MaterialLayer& layer, std::int64_t x, std::int64_t y,
                        std::uint32_t n, float* t, bool* drawn) noexcept {
    TARVO_GRADIENT_PARAMETERS(layer.tiling.x)
}

[[gnu::target("avx2")]] void gradientParametersAVX2(const LayerStack& stack, const MaterialLayer& layer,
                                                    std::int64_t x, std::int64_t y, std::uint32_t n, float* t,
                                                    bool* drawn) noexcept {
    TARVO_GRADIENT_PARAMETERS(layer.tiling.x)
}

#undef TARVO_GRADIENT_PARAMETERS

// The axial parameters of parametersTiled eight pixels at a time, with the
// same operations in the same order: each lane's product, sum and tiling
// give the bits of the scalar ones. The raster positions come from 32-bit
// integers, so the row must lie within their range (the caller checks).
// The comparisons and blends are written as the scalar code's std::min,
// std::max and std::clamp choose (the second operand when neither is
// less), so that zeros keep their sign.
template <std::uint32_t Tiling>
[[gnu::target("avx2")]] [[gnu::always_inline]] inline void axialTiledAVX2(const MaterialLayer& layer, std::int64_t x,
                                                                       std::int64_t y, std::uint32_t n, float* t,
                                                                       bool* drawn) noexcept {
    const Float4x4& m = layer.contentMatrix;
    const float ry = static_cast<float>(y) + 0.5f;
    const __m256 m0 = _mm256_set1_ps(m.columns[0].x);
    const __m256 yx = _mm256_set1_ps(ry * m.columns[1].x);
    const __m256 m3 = _mm256_set1_ps(m.columns[3].x);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 two = _mm256_set1_ps(2.0f);
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Fits because gradientRow takes this path only when the whole row of columns lies in the
    // 32-bit range.
    const auto first = static_cast<std::int32_t>(x);
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i column = _mm256_add_epi32(_mm256_set1_epi32(first + static_cast<std::int32_t>(k)), lanes);
        const __m256 rx = _mm256_add_ps(_mm256_cvtepi32_ps(column), half);
        const __m256 u = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(rx, m0), yx), m3);
        // The magnitude mask clears the sign, so one comparison with infinity finds both
        // infinities as well as NaN, which compares false.
        const __m256 finite = _mm256_cmp_ps(_mm256_and_ps(u, magnitude), infinity, _CMP_LT_OQ);
        __m256 v = u;
        __m256 keep = finite;
        if constexpr (Tiling == 0) {
            v = _mm256_sub_ps(u, _mm256_floor_ps(u));
        } else if constexpr (Tiling == 2) {
            keep = _mm256_and_ps(finite, _mm256_and_ps(_mm256_cmp_ps(u, zero, _CMP_GE_OQ),
                                                       _mm256_cmp_ps(u, one, _CMP_LE_OQ)));
        } else if constexpr (Tiling == 3) {
            const __m256 period = _mm256_sub_ps(u, _mm256_mul_ps(two, _mm256_floor_ps(_mm256_mul_ps(u, half))));
            // Each lane takes the period itself up to 1 and 2 minus it beyond, the same choice as
            // the scalar branch.
            v = _mm256_blendv_ps(_mm256_sub_ps(two, period), period, _mm256_cmp_ps(period, one, _CMP_LE_OQ));
        } else if constexpr (Tiling == 4) {
            // The operand order matters: when the two are equal or one is NaN, the instruction
            // returns its second operand.
            v = _mm256_min_ps(one, _mm256_and_ps(u, magnitude));
        } else if constexpr (Tiling == 5) {
            v = _mm256_and_ps(u, magnitude);
            keep = _mm256_and_ps(finite, _mm256_cmp_ps(v, one, _CMP_LE_OQ));
        } else { // ClampToEdge and the default
            v = _mm256_min_ps(one, _mm256_max_ps(zero, u));
        }
        // Positions that are not finite keep their value, as `tiled` leaves them.
        _mm256_storeu_ps(t + k, _mm256_blendv_ps(u, v, finite));
        // The lanes' flags (all ones or zero) narrowed to eight bytes of 1 or 0.
        const __m256i flags = _mm256_castps_si256(keep);
        // Narrowing with signed saturation keeps -1 as -1 and 0 as 0, from 32 to 16 to 8 bits. The
        // final mask turns all ones into exactly 1, the byte that a true bool and the test in
        // allInRunAVX2 need.
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(flags), _mm256_extracti128_si256(flags, 1));
        const __m128i bytes = _mm_and_si128(_mm_packs_epi16(words, words), _mm_set1_epi8(1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(drawn + k), bytes);
    }
    const float yxScalar = ry * m.columns[1].x;
    // Up to 7 pixels are left, done by the scalar steps in the same order so that they cannot be
    // told from their neighbours.
    for (; k < n; ++k) {
        float u = rowPosition(x, k) * m.columns[0].x + yxScalar + m.columns[3].x;
        drawn[k] = tiled(Tiling, u);
        t[k] = u;
    }
}

[[gnu::target("avx2")]] void axialParametersAVX2(const MaterialLayer& layer, std::int64_t x, std::int64_t y,
                                                 std::uint32_t n, float* t, bool* drawn) noexcept {
    switch (layer.tiling.x) {
    case 0: axialTiledAVX2<0>(layer, x, y, n, t, drawn); break;
    case 1: axialTiledAVX2<1>(layer, x, y, n, t, drawn); break;
    case 2: axialTiledAVX2<2>(layer, x, y, n, t, drawn); break;
    case 3: axialTiledAVX2<3>(layer, x, y, n, t, drawn); break;
    case 4: axialTiledAVX2<4>(layer, x, y, n, t, drawn); break;
    case 5: axialTiledAVX2<5>(layer, x, y, n, t, drawn); break;
    default: axialTiledAVX2<6>(layer, x, y, n, t, drawn); break;
    }
}

// Whether every pixel is drawn and its parameter lies in [low, high).
[[nodiscard]] bool allInRun(const float* t, const bool* drawn, std::uint32_t n, float low, float high) noexcept {
    // The tests are joined with & rather than &&, so the loop has no branches and looks at each
    // pixel. A NaN parameter fails both comparisons; an empty row gives true.
    bool all = true;
    for (std::uint32_t k = 0; k < n; ++k)
        all &= drawn[k] & (t[k] >= low) & (t[k] < high);
    return all;
}

[[gnu::target("avx2")]] bool allInRunAVX2(const float* t, const bool* drawn, std::uint32_t n, float low,
                                          float high) noexcept {
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    __m256 held = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 v = _mm256_loadu_ps(t + k);
        held = _mm256_and_ps(held, _mm256_and_ps(_mm256_cmp_ps(v, lo, _CMP_GE_OQ), _mm256_cmp_ps(v, hi, _CMP_LT_OQ)));
    }
    // One lane that failed in any block leaves its bit clear for good, so a single look after the
    // loop is enough.
    if (_mm256_movemask_ps(held) != 0xff)
        return false;
    // The flags eight bytes at a time: every byte 1.
    std::uint32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, drawn + j, sizeof bytes);
        if (bytes != 0x0101010101010101ull)
            return false;
    }
    for (; j < n; ++j)
        if (!drawn[j])
            return false;
    // The parameters beyond the last full block of eight are still unchecked; the scalar version
    // tests them. Rows shorter than 8 are handled there completely.
    return allInRun(t + k, drawn + k, n - k, low, high);
}

// AlongInterval::at for a linear interpolation of a run holding every t, a
// channel at a time: f = (t - x0) / width (0 when the run does not rise),
// c1 + rise * f, then premultiplied for legacy gradients.
[[gnu::always_inline]] inline void linearRun(const AlongInterval& run, const float* t, std::uint32_t n, bool legacy,
                                             float* r, float* g, float* b, float* a) noexcept {
    float f[rowChunk];
    const float x0 = run.x0;
    const float width = run.width;
    // The test sits outside the loop because it is the same for the whole run.
    if (run.rising)
        for (std::uint32_t k = 0; k < n; ++k)
            f[k] = (t[k] - x0) / width;
    else
        std::fill(f, f + n, 0.0f);
    const Colour c1 = run.c1;
    const Colour rise = run.rise;
    for (std::uint32_t k = 0; k < n; ++k) {
        r[k] = c1.r + rise.r * f[k];
        g[k] = c1.g + rise.g * f[k];
        b[k] = c1.b + rise.b * f[k];
        a[k] = c1.a + rise.a * f[k];
    }
    if (legacy)
        for (std::uint32_t k = 0; k < n; ++k) {
            // Read before the colours are multiplied. Alpha itself stays as interpolated, since
            // premultiplying changes only the three colour channels.
            const float alpha = a[k];
            r[k] = r[k] * alpha;
            g[k] = g[k] * alpha;
            b[k] = b[k] * alpha;
        }
}

[[gnu::target("avx2")]] void linearRunAVX2(const AlongInterval& run, const float* t, std::uint32_t n, bool legacy,
                                           float* r, float* g, float* b, float* a) noexcept {
    const __m256 x0 = _mm256_set1_ps(run.x0);
    const __m256 width = _mm256_set1_ps(run.width);
    const __m256 c1r = _mm256_set1_ps(run.c1.r), c1g = _mm256_set1_ps(run.c1.g);
    const __m256 c1b = _mm256_set1_ps(run.c1.b), c1a = _mm256_set1_ps(run.c1.a);
    const __m256 riser = _mm256_set1_ps(run.rise.r), riseg = _mm256_set1_ps(run.rise.g);
    const __m256 riseb = _mm256_set1_ps(run.rise.b), risea = _mm256_set1_ps(run.rise.a);
    const bool rising = run.rising;
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 f = rising ? _mm256_div_ps(_mm256_sub_ps(_mm256_loadu_ps(t + k), x0), width) : _mm256_setzero_ps();
        __m256 vr = _mm256_add_ps(c1r, _mm256_mul_ps(riser, f));
        __m256 vg = _mm256_add_ps(c1g, _mm256_mul_ps(riseg, f));
        __m256 vb = _mm256_add_ps(c1b, _mm256_mul_ps(riseb, f));
        const __m256 va = _mm256_add_ps(c1a, _mm256_mul_ps(risea, f));
        if (legacy) {
            vr = _mm256_mul_ps(vr, va);
            vg = _mm256_mul_ps(vg, va);
            vb = _mm256_mul_ps(vb, va);
        }
        _mm256_storeu_ps(r + k, vr);
        _mm256_storeu_ps(g + k, vg);
        _mm256_storeu_ps(b + k, vb);
        _mm256_storeu_ps(a + k, va);
    }
    // The scalar version finishes the last 0 to 7 pixels from the same run, with each pointer
    // moved on by k.
    linearRun(run, t + k, n - k, legacy, r + k, g + k, b + k, a + k);
}

// A gradient layer's colours (generate) along n pixels of row y from pixel
// x on: each pixel's colour from the interval of the pixel before while the
// parameter stays in its run; when every pixel's parameter lies in the first
// pixel's run, the interpolation between its two vertices channel by
// channel over the row.
void gradientRow(const LayerStack& stack, const MaterialLayer& layer, std::span<const GradientVertex> vertices,
                 std::int64_t x, std::int64_t y, std::uint32_t n, ChannelRows& out) noexcept {
    const bool legacy = layer.legacyGradient != 0;
    const std::uint32_t interpolation = layer.interpolation;
    float t[rowChunk];
    bool drawn[rowChunk];
    const bool avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    // Raster columns as 32-bit integers for the axial parameters' lanes.
    const bool narrow = x >= std::numeric_limits<std::int32_t>::min() &&
                        x + static_cast<std::int64_t>(n) <= std::numeric_limits<std::int32_t>::max();
    // The fastest path needs an axial gradient and columns that fit 32-bit lanes. Far-off rows and
    // other topologies take the general loop, which computes its columns in 64 bits.
    if (avx2 && layer.topology == 0 && narrow)
        axialParametersAVX2(layer, x, y, n, t, drawn);
    else if (avx2)
        gradientParametersAVX2(stack, layer, x, y, n, t, drawn);
    else
        gradientParameters(stack, layer, x, y, n, t, drawn);
    // Without vertices, or with a method that weighs all of them, there is no interval to keep.
    // Both cases go to interpolateAlong pixel by pixel.
    if (vertices.empty() || !betweenVertices(interpolation)) {
        for (std::uint32_t k = 0; k < n; ++k)
            out.set(k, drawn[k] ? Detail::interpolateAlong(vertices, interpolation, legacy, t[k]) : Colour{});
        return;
    }
    AlongInterval run;
    run.low = std::numeric_limits<float>::infinity(); // holds nothing yet
    // intervalAt needs a finite parameter, and a first pixel that is not drawn rules out the
    // whole-row shortcut anyway.
    if (n > 0 && drawn[0] && std::isfinite(t[0])) {
        run = intervalAt(vertices, interpolation, legacy, t[0]);
        const bool all =
            avx2 ? allInRunAVX2(t, drawn, n, run.low, run.high) : allInRun(t, drawn, n, run.low, run.high);
        // The row lies entirely before the first vertex or after the last, so a single colour
        // fills it.
        if (all && run.fixed) {
            std::fill(out.r, out.r + n, run.colour.r);
            std::fill(out.g, out.g + n, run.colour.g);
            std::fill(out.b, out.b + n, run.colour.b);
            std::fill(out.a, out.a + n, run.colour.a);
            return;
        }
        // Only the linear case has a version that works on whole channels. The other
        // interpolations go on to the loop below, which already starts with the first pixel's run.
        if (all && interpolation == Linear) {
            if (avx2)
                linearRunAVX2(run, t, n, legacy, out.r, out.g, out.b, out.a);
            else
                linearRun(run, t, n, legacy, out.r, out.g, out.b, out.a);
            return;
        }
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        if (!drawn[k]) {
            out.set(k, {});
            continue;
        }
        // For a smooth gradient this fails only where the row crosses a vertex or the tiling
        // jumps, so most pixels skip the scan through the vertices.
        if (!run.holds(t[k])) {
            if (!std::isfinite(t[k])) {
                out.set(k, {});
                continue;
            }
            run = intervalAt(vertices, interpolation, legacy, t[k]);
        }
        out.set(k, run.at(t[k]));
    }
}

// Whether a colour layer adds noise.
[[nodiscard]] bool noisy(const MaterialLayer& layer) noexcept {
    return layer.noiseKind >= 1 && layer.noiseKind <= 7 && layer.noiseAmplitude != 0.0f;
}

// A generator layer's colours along n pixels of row y from pixel x on.
void generateRow(const LayerStack& stack, const MaterialLayer& layer, std::int64_t x, std::int64_t y, std::uint32_t n,
                 ChannelRows& out) noexcept {
    // A plain colour does not depend on the position, so it is generated once, at the first pixel,
    // and copied.
    if (layer.kind == ColorKind && !noisy(layer)) {
        const Colour c = generate(stack, layer, {rowPosition(x, 0), static_cast<float>(y) + 0.5f}, x, y);
        std::fill(out.r, out.r + n, c.r);
        std::fill(out.g, out.g + n, c.g);
        std::fill(out.b, out.b + n, c.b);
        std::fill(out.a, out.a + n, c.a);
        return;
    }
    // Topologies 0 to 3 come down to one parameter per pixel, which gradientRow can share along
    // the row. Planar gradients, images and noisy colours go through `generate` at each pixel.
    if (layer.kind == GradientKind && layer.topology <= 3) {
        const std::size_t first = clampedIndex(layer.firstVertex, stack.vertices.size());
        const std::size_t count = std::min<std::size_t>(layer.vertexCount, stack.vertices.size() - first);
        gradientRow(stack, layer, stack.vertices.subspan(first, count), x, y, n, out);
        return;
    }
    const float ry = static_cast<float>(y) + 0.5f;
    for (std::uint32_t k = 0; k < n; ++k)
        out.set(k, generate(stack, layer, {rowPosition(x, k), ry}, x + static_cast<std::int64_t>(k), y));
}

// compose's above-over in the default colour mode, s * 1 + d * (1 - s.a),
// of the generated colours weighted per pixel, over `acc`, pixels [from, n).
[[gnu::always_inline]] inline void composeOver(const ChannelRows& g, const float* weights, std::uint32_t from,
                                               std::uint32_t n, ChannelRows& acc) noexcept {
    for (std::uint32_t k = from; k < n; ++k) {
        // The weight scales all four premultiplied channels alike. With a weight of 0.5 an opaque
        // source has alpha 0.5, and half of the colour below stays.
        const float w = weights[k];
        const float sr = g.r[k] * w, sg = g.g[k] * w, sb = g.b[k] * w, sa = g.a[k] * w;
        const float below = 1.0f - sa;
        acc.r[k] = sr * 1.0f + acc.r[k] * below;
        acc.g[k] = sg * 1.0f + acc.g[k] * below;
        acc.b[k] = sb * 1.0f + acc.b[k] * below;
        acc.a[k] = sa * 1.0f + acc.a[k] * below;
    }
}

// Eight and four float lanes, for overLanes.
struct EightLanes {
    using V = __m256;
    // overLanes handles this many pixels per call, and the caller must move k on by the same
    // amount.
    static constexpr std::uint32_t width = 8;
    [[gnu::target("avx2"), gnu::always_inline]] static V load(const float* p) noexcept { return _mm256_loadu_ps(p); }
    [[gnu::target("avx2"), gnu::always_inline]] static void store(float* p, V v) noexcept { _mm256_storeu_ps(p, v); }
    [[gnu::target("avx2"), gnu::always_inline]] static V all(float f) noexcept { return _mm256_set1_ps(f); }
    [[gnu::target("avx2"), gnu::always_inline]] static V add(V a, V b) noexcept { return _mm256_add_ps(a, b); }
    [[gnu::target("avx2"), gnu::always_inline]] static V sub(V a, V b) noexcept { return _mm256_sub_ps(a, b); }
    [[gnu::target("avx2"), gnu::always_inline]] static V mul(V a, V b) noexcept { return _mm256_mul_ps(a, b); }
};
// Covers a remainder of four to seven pixels after the wide blocks, with the same interface as
// EightLanes so that overLanes is written once.
struct FourLanes {
    using V = __m128;
    static constexpr std::uint32_t width = 4;
    [[gnu::always_inline]] static V load(const float* p) noexcept { return _mm_loadu_ps(p); }
    [[gnu::always_inline]] static void store(float* p, V v) noexcept { _mm_storeu_ps(p, v); }
    [[gnu::always_inline]] static V all(float f) noexcept { return _mm_set1_ps(f); }
    [[gnu::always_inline]] static V add(V a, V b) noexcept { return _mm_add_ps(a, b); }
    [[gnu::always_inline]] static V sub(V a, V b) noexcept { return _mm_sub_ps(a, b); }
    [[gnu::always_inline]] static V mul(V a, V b) noexcept { return _mm_mul_ps(a, b); }
};

// composeOver's operations on the lanes of pixels [k, k + L::width), lane
// by lane, over the colours in `acc`, or over flats[c] in every lane of
// channel c (red, green, blue, alpha) when Flat.
template <typename L, bool Flat>
[[gnu::target("avx2"), gnu::always_inline]] inline void overLanes(const ChannelRows& g, const float* weights,
                                                                  std::uint32_t k, const typename L::V* flats,
                                                                  ChannelRows& acc) noexcept {
    // Chosen at compile time. With Flat the old contents of `acc` are not loaded at all, which
    // matters because nothing has been written there yet.
    const auto below = [&](int c, const float* p) __attribute__((target("avx2"), always_inline)) {
        if constexpr (Flat)
            return flats[c];
        else
            return L::load(p);
    };
    const typename L::V one = L::all(1.0f);
    const typename L::V w = L::load(weights + k);
    const typename L::V sr = L::mul(L::load(g.r + k), w);
    const typename L::V sg = L::mul(L::load(g.g + k), w);
    const typename L::V sb = L::mul(L::load(g.b + k), w);
    const typename L::V sa = L::mul(L::load(g.a + k), w);
    const typename L::V under = L::sub(one, sa);
    L::store(acc.r + k, L::add(L::mul(sr, one), L::mul(below(0, acc.r + k), under)));
    L::store(acc.g + k, L::add(L::mul(sg, one), L::mul(below(1, acc.g + k), under)));
    L::store(acc.b + k, L::add(L::mul(sb, one), L::mul(below(2, acc.b + k), under)));
    L::store(acc.a + k, L::add(L::mul(sa, one), L::mul(below(3, acc.a + k), under)));
}

// The same eight pixels at a time, lane by lane the same operations.
[[gnu::target("avx2")]] void composeOverAVX2(const ChannelRows& g, const float* weights, std::uint32_t n,
                                             ChannelRows& acc) noexcept {
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8)
        overLanes<EightLanes, false>(g, weights, k, nullptr, acc);
    // Four more, then one at a time.
    if (k + 4 <= n) {
        // For n = 15 the loop has done 8 pixels, this does 4 and the scalar call the last 3.
        overLanes<FourLanes, false>(g, weights, k, nullptr, acc);
        k += 4;
    }
    composeOver(g, weights, k, n, acc);
}

// composeOver over colours that are `flat` at every pixel (not yet in
// `acc`, which it writes): the same operations with the colour below read
// from `flat` instead of `acc`.
[[gnu::always_inline]] inline void composeOverFlat(const ChannelRows& g, const float* weights, std::uint32_t from,
                                                   std::uint32_t n, const Colour& flat, ChannelRows& acc) noexcept {
    // Differs from composeOver only in where the colour below comes from. It spares a fill of
    // `acc` that would be read back and overwritten at once.
    for (std::uint32_t k = from; k < n; ++k) {
        const float w = weights[k];
        const float sr = g.r[k] * w, sg = g.g[k] * w, sb = g.b[k] * w, sa = g.a[k] * w;
        const float below = 1.0f - sa;
        acc.r[k] = sr * 1.0f + flat.r * below;
        acc.g[k] = sg * 1.0f + flat.g * below;
        acc.b[k] = sb * 1.0f + flat.b * below;
        acc.a[k] = sa * 1.0f + flat.a * below;
    }
}

[[gnu::target("avx2")]] void composeOverFlatAVX2(const ChannelRows& g, const float* weights, std::uint32_t n,
                                                 const Colour& flat, ChannelRows& acc) noexcept {
    const __m256 flats[4] = {_mm256_set1_ps(flat.r), _mm256_set1_ps(flat.g), _mm256_set1_ps(flat.b),
                             _mm256_set1_ps(flat.a)};
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8)
        overLanes<EightLanes, true>(g, weights, k, flats, acc);
    composeOverFlat(g, weights, k, n, flat, acc);
}

// Layers [first, end) (end within the stack) along n <= rowChunk pixels of
// row y from pixel x on, over `acc` (the colours below, replaced), or over
// `flat` at every pixel when it is given (then `acc` is written only). Compiled
// for the baseline and for AVX2 (no FMA) with the same operations, as the
// gradient parameters are: the masks' floors and comparisons take fewer
// instructions there.
[[gnu::always_inline]] inline void stackChunkOf(const LayerStack& stack, std::size_t first, std::size_t end,
                                                std::int64_t x, std::int64_t y, std::uint32_t n, const Colour* flat,
                                                ChannelRows& acc) noexcept {
    // Writes the flat colours into `acc`, for the layers that read it.
    const auto settle = [&] {
        // After the first call `flat` is null, so later calls return at once and do not overwrite
        // the layers already composed.
        if (flat == nullptr)
            return;
        std::fill(acc.r, acc.r + n, flat->r);
        std::fill(acc.g, acc.g + n, flat->g);
        std::fill(acc.b, acc.b + n, flat->b);
        std::fill(acc.a, acc.a + n, flat->a);
        flat = nullptr;
    };
    // Finds the mask slice of the first layer evaluated, by the same count as evaluateStack.
    std::uint32_t maskIndex = 0;
    if (stack.masks != nullptr)
        for (std::size_t i = 0; i < first && i < end; ++i)
            if (stack.layers[i].maskThicknessBlur.y > 0.0f)
                ++maskIndex;
    const float ry = static_cast<float>(y) + 0.5f;
    float weights[rowChunk];
    ChannelArrays generated;
    ChannelRows g = generated.rows();
    for (std::size_t i = first; i < end; ++i) {
        const MaterialLayer& layer = stack.layers[i];
        const float opacity = layer.opacity > 0.0f ? std::min(layer.opacity, 1.0f) : 0.0f;
        // The layer's weight k of each pixel, as evaluateStack finds it.
        const bool blurred = stack.masks != nullptr && layer.maskThicknessBlur.y > 0.0f;
        const bool masked = stack.shape != nullptr && (stack.absoluteMasks || !plainMask(layer));
        if (!blurred && !masked) {
            // A default mask is what layerMask returns for full cover, so without a mask each
            // pixel has the same weight, found from sharpness and opacity alone.
            const LayerMask mask;
            std::fill(weights, weights + n, Maths::sharpen(mask.base * mask.restriction, layer.sharpness) * opacity);
        } else {
            const LayerMaskSetup setup = stack.shape != nullptr ? layerMaskSetup(layer, *stack.shape) : LayerMaskSetup{};
            // strokeWeightsRow may fill the weights for the whole row and reports whether it did.
            // Otherwise the loop below finds them pixel by pixel. Blurred layers are not offered
            // to it, since their base comes from a texture.
            const bool rowWise = !blurred && stack.shape != nullptr &&
                                 Detail::strokeWeightsRow(*stack.shape, layer, setup, x, y, n, opacity, weights);
            for (std::uint32_t k = 0; k < n && !rowWise; ++k) {
                const Point position{rowPosition(x, k), ry};
                LayerMask mask;
                if (stack.shape != nullptr)
                    mask = layerMask(layer, setup, *stack.shape, position, !stack.absoluteMasks);
                float w = Maths::sharpen(mask.base * mask.restriction, layer.sharpness) * opacity;
                if (blurred) {
                    Software::Float4 m;
                    w = Detail::fieldTexel(stack.masks, maskIndex, stack.maskOrigin, position, m)
                            ? Maths::sharpen(Maths::clamp01(m.r) * mask.restriction, layer.sharpness) * opacity
                            : 0.0f;
                }
                weights[k] = w;
            }
        }
        if (blurred)
            ++maskIndex;
        const bool legacy = layer.legacy != 0;
        const bool over = layer.alpha == AboveOver && layer.colorMode == 0;
        if (layer.isFilter != 0) {
            // A filter reads the colour below at each pixel, so that colour has to be in `acc`
            // first.
            settle();
            for (std::uint32_t k = 0; k < n; ++k) {
                const Colour below = acc.at(k);
                const Colour f = layer.kind == BlurKind ? blurredBelow(stack, {rowPosition(x, k), ry}, below)
                                                        : filter(stack, layer, below);
                if (over)
                    acc.set(k, add(below, Maths::scaled({f.r - below.r, f.g - below.g, f.b - below.b, f.a - below.a},
                                                        weights[k])));
                else
                    acc.set(k, Maths::compose(layer.alpha, layer.colorMode, legacy, Maths::scaled(f, weights[k]), below));
            }
            continue;
        }
        generateRow(stack, layer, x, y, n, g);
        // The first layer composed this way writes each pixel of `acc` from the flat colour.
        // Clearing `flat` then makes the following layers, and the last settle, work from `acc`.
        if (over && flat != nullptr) {
            if (Foundation::GPU::Software::Kernels::hasAVX2())
                composeOverFlatAVX2(g, weights, n, *flat, acc);
            else
                composeOverFlat(g, weights, 0, n, *flat, acc);
            flat = nullptr;
        } else if (over) {
            if (Foundation::GPU::Software::Kernels::hasAVX2())
                composeOverAVX2(g, weights, n, acc);
            else
                composeOver(g, weights, 0, n, acc);
        } else {
            // Other modes go through Maths::compose, which needs the colour below from `acc`.
            settle();
            for (std::uint32_t k = 0; k < n; ++k)
                acc.set(k, Maths::compose(layer.alpha, layer.colorMode, legacy, Maths::scaled(g.at(k), weights[k]),
                                          acc.at(k)));
        }
    }
    // Needed when no layer wrote the row, for example for an empty range: the output then holds
    // the colour below.
    settle();
}

void stackChunk(const LayerStack& stack, std::size_t first, std::size_t end, std::int64_t x, std::int64_t y,
                std::uint32_t n, const Colour* flat, ChannelRows& acc) noexcept {
    stackChunkOf(stack, first, end, x, y, n, flat, acc);
}

[[gnu::target("avx2")]] void stackChunkAVX2(const LayerStack& stack, std::size_t first, std::size_t end,
                                            std::int64_t x, std::int64_t y, std::uint32_t n, const Colour* flat,
                                            ChannelRows& acc) noexcept {
    stackChunkOf(stack, first, end, x, y, n, flat, acc);
}

} // namespace

void evaluateStackRow(const LayerStack& stack, std::size_t first, std::size_t end, std::int64_t x, std::int64_t y,
                      std::uint32_t count, const Colour* below, ColourRow out) noexcept {
    end = std::min(end, stack.layers.size());
    const bool avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    // The layers compose into `out` itself.
    for (std::uint32_t done = 0; done < count; done += rowChunk) {
        // The work arrays hold rowChunk pixels, so a longer row is cut into pieces of at most that
        // many. The pieces do not depend on each other, and x moves on by `done` so that positions
        // and noise run through without a seam.
        const std::uint32_t n = std::min(rowChunk, count - done);
        ChannelRows acc{out.r + done, out.g + done, out.b + done, out.a + done};
        // Without colours of its own below, the stack starts from one colour.
        const Colour* flat = below != nullptr ? nullptr : &stack.below;
        // Colours given for each pixel are copied into the output, which then serves as the colour
        // below; `flat` is null in that case and they are not overwritten.
        if (below != nullptr)
            for (std::uint32_t k = 0; k < n; ++k)
                acc.set(k, below[done + k]);
        if (avx2)
            stackChunkAVX2(stack, first, end, x + static_cast<std::int64_t>(done), y, n, flat, acc);
        else
            stackChunk(stack, first, end, x + static_cast<std::int64_t>(done), y, n, flat, acc);
    }
}

} // namespace TarvoCore::Shader
