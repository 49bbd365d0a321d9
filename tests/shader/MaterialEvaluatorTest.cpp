// The layer-stack evaluator against the note's gradients, noise and clamps.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "shader/SquareField.hpp"
#include "shader/TexelPage.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Shader;
using Maths::Colour;

// The vertex lies on the axis y = 0 and leaves the other fields, such as the radius, at their
// defaults; tests that need them set them afterwards.
[[nodiscard]] GradientVertex vertex(float x, float r, float g, float b, float a = 1.0f)
{
    GradientVertex v;
    v.position = {x, 0.0f};
    v.color[0] = r;
    v.color[1] = g;
    v.color[2] = b;
    v.color[3] = a;
    return v;
}

// In these tests kind 0 draws a plain colour, 1 a gradient, 2 an image, 3 adjusts colours, 4 mixes
// channels, 5 maps through vertices and 6 blurs. A layer of kind 3, 5 or 6 that goes into a stack
// also needs isFilter, which is not set here.
[[nodiscard]] MaterialLayer baseLayer(std::uint32_t kind)
{
    MaterialLayer layer;
    layer.contentMatrix = Float4x4::identity();
    layer.kind = kind;
    layer.alpha = 3;
    layer.opacity = 1.0f;
    layer.unitValue = 1.0f;
    layer.negativeValue = -1;
    return layer;
}

/// An axial gradient whose unit square spans `width` pixels.
[[nodiscard]] MaterialLayer axialGradient(std::uint32_t interpolation, std::uint32_t first, std::uint32_t count,
                                          float width)
{
    MaterialLayer layer = baseLayer(1);
    // Scales pixels to the unit square: with a width of 256, raster x = 128 lands at 0.5. A width
    // of 0 makes the scale infinite, which one row case below uses on purpose.
    layer.contentMatrix.columns[0].x = 1.0f / width;
    layer.contentMatrix.columns[1].y = 1.0f / width;
    layer.interpolation = interpolation;
    layer.tiling = {1, 1};
    layer.firstVertex = first;
    layer.vertexCount = count;
    return layer;
}

TEST(MaterialEvaluator, ALinearAxialRampGivesThePixelCentreOverTheWidth)
{
    const std::vector<GradientVertex> vertices{vertex(0.0f, 0, 0, 0), vertex(1.0f, 1, 1, 1)};
    const std::vector<MaterialLayer> layers{axialGradient(1, 0, 2, 256.0f)};
    LayerStack stack;
    stack.layers = layers;
    stack.vertices = vertices;
    for (std::uint32_t x = 0; x < 256; ++x) {
        // The evaluator takes the pixel twice: as its centre in floats, which places gradients,
        // and as a whole column and row. Callers must keep the two in step.
        const Colour c = evaluateStack(stack, 0, 1, {static_cast<float>(x) + 0.5f, 7.5f}, x, 7);
        // Exact equality holds because 256 is a power of two: column 0 gives 0.5 / 256 =
        // 0.001953125 without rounding.
        ASSERT_EQ(c.r, (static_cast<float>(x) + 0.5f) / 256.0f) << x;
        ASSERT_EQ(c.a, 1.0f);
    }
}

TEST(MaterialEvaluator, NearestHoldsEachVertexColourUntilTheNextVertex)
{
    const std::vector<GradientVertex> vertices{vertex(0.0f, 0, 0, 0), vertex(0.5f, 1, 1, 1), vertex(1.0f, 1, 0, 0)};
    struct Case {
        float t;
        Colour expected;
    };
    // Parameters before the first vertex take its colour and those past the last take the last
    // one's. A vertex takes over at its own position: 0.499 is still black, 0.5 already white.
    const Case cases[] = {{-0.5f, {0, 0, 0, 1}}, {0.25f, {0, 0, 0, 1}}, {0.499f, {0, 0, 0, 1}},
                          {0.5f, {1, 1, 1, 1}},  {0.75f, {1, 1, 1, 1}}, {1.0f, {1, 0, 0, 1}},
                          {3.0f, {1, 0, 0, 1}}};
    for (const Case& c : cases)
        EXPECT_EQ(Detail::interpolateAlong(vertices, 0, false, c.t), c.expected) << c.t;
}

TEST(MaterialEvaluator, ShapedInterpolationsFollowTheirCurves)
{
    const std::vector<GradientVertex> vertices{vertex(0.0f, 0, 0, 0), vertex(1.0f, 1, 1, 1)};
    struct Case {
        std::uint32_t interpolation;
        float t;
        float expected;
    };
    // Expected values come from the curves: mode 3 is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 =
    // 0.15625; mode 4 is 6t⁵ - 15t⁴ + 10t³, which gives 0.103515625. Mode 6 jumps half way between
    // the vertices, unlike mode 0, which jumps at the next vertex.
    const Case cases[] = {
        {1, 0.25f, 0.25f},     {2, 0.5f, 0.5f},          {3, 0.25f, 0.15625f},
        {4, 0.25f, 0.103515625f}, {6, 0.4f, 0.0f},       {6, 0.6f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Detail::interpolateAlong(vertices, c.interpolation, false, c.t).r, c.expected, 1e-6f)
            << c.interpolation;
    // Blobs fade away from every vertex: transparent in between.
    std::vector<GradientVertex> blobs{vertex(0.0f, 1, 0, 0), vertex(1.0f, 0, 0, 1)};
    // The middle at 0.5 is two radii away from both vertices, so nothing of either blob may remain
    // there, not even a small rest: the comparison is exact.
    blobs[0].radius = blobs[1].radius = 0.25f;
    EXPECT_EQ(Detail::interpolateAlong(blobs, 10, false, 0.5f), (Colour{}));
    EXPECT_EQ(Detail::interpolateAlong(blobs, 10, false, 0.0f), (Colour{1, 0, 0, 1}));
    // No vertices: transparent.
    EXPECT_EQ(Detail::interpolateAlong({}, 1, false, 0.5f), (Colour{}));
}

TEST(MaterialEvaluator, CellularVoronoiTakesTheNearestPoint)
{
    std::vector<GradientVertex> vertices{vertex(0.25f, 1, 0, 0), vertex(0.75f, 0, 0, 1)};
    // The points are now (0.25, 0.25) and (0.75, 0.75). The sample (0.3, 0.2) has squared
    // distances 0.005 and 0.505 and takes red; (0.7, 0.9) has 0.625 and 0.025 and takes blue.
    vertices[0].position.y = 0.25f;
    vertices[1].position.y = 0.75f;
    EXPECT_EQ(Detail::interpolatePlane(vertices, 6, false, {0.3f, 0.2f}), (Colour{1, 0, 0, 1}));
    EXPECT_EQ(Detail::interpolatePlane(vertices, 6, false, {0.7f, 0.9f}), (Colour{0, 0, 1, 1}));
    // Linear: half way on the cell border.
    EXPECT_NEAR(Detail::interpolatePlane(vertices, 1, false, {0.5f, 0.5f}).r, 0.5f, 1e-6f);
}

TEST(MaterialEvaluator, TilingModesFoldTheParameter)
{
    struct Case {
        std::uint32_t tiling;
        float t;
        bool draws;
        float expected;
    };
    // Mode 0 keeps the fraction, so -0.25 becomes 0.75; mode 1 clamps; mode 2 draws nothing
    // outside the unit range; mode 3 mirrors, so 1.25 comes back as 0.75 and -0.25 as 0.25. A NaN
    // parameter must not draw even where the mode repeats.
    const Case cases[] = {
        {0, 1.25f, true, 0.25f}, {0, -0.25f, true, 0.75f}, {1, 1.5f, true, 1.0f},  {2, 1.5f, false, 0.0f},
        {2, 0.5f, true, 0.5f},   {3, 1.25f, true, 0.75f},  {3, -0.25f, true, 0.25f}, {4, -0.5f, true, 0.5f},
        {5, -1.5f, false, 0.0f}, {0, NAN, false, 0.0f},
    };
    for (const Case& c : cases) {
        // tile folds its argument in place and returns whether the pixel draws, so it works on a
        // copy. The folded value is checked only when it does.
        float t = c.t;
        EXPECT_EQ(Detail::tile(c.tiling, t), c.draws) << c.tiling << " " << c.t;
        if (c.draws)
        {
            EXPECT_EQ(t, c.expected) << c.tiling << " " << c.t;
        }
    }
}

/// Mean and variance of the red channel's noise over a 256 x 256 layer.
[[nodiscard]] std::pair<double, double> noiseMoments(std::uint32_t kind, std::uint64_t seed)
{
    MaterialLayer layer = baseLayer(0);
    // Opaque grey gives the noise a known centre to subtract. The result must not be clamped to
    // [0, 1]: that would hold the deviation within 0.5 and the variance below 0.25, less than any
    // kind is expected to show.
    layer.color = {0.5f, 0.5f, 0.5f, 1.0f};
    layer.noiseKind = kind;
    layer.noiseSeed = seed;
    layer.noiseAmplitude = 1.0f;
    const std::vector<MaterialLayer> layers{layer};
    LayerStack stack;
    stack.layers = layers;
    double sum = 0.0;
    double squares = 0.0;
    constexpr int side = 256;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double n = evaluateStack(stack, 0, 1, {x + 0.5f, y + 0.5f}, x, y).r - 0.5;
            sum += n;
            squares += n * n;
        }
    const double count = side * side;
    const double mean = sum / count;
    // The variance is the mean of the squares less the square of the mean.
    return {mean, squares / count - mean * mean};
}

TEST(MaterialEvaluator, NoiseHasTheMomentsOfItsDistribution)
{
    // 65,536 samples: the standard error of the mean is below 0.005 for
    // every kind here; the tolerances allow about four of them.
    struct Case {
        std::uint32_t kind;
        double variance;
        double meanTolerance;
        double varianceTolerance;
        const char* name;
    };
    // The variances are those of the standard forms: 2² / 12 = 1/3 for a uniform value over a
    // width of 2, 1 for the Gaussian, 2 for Laplace, π² / 6 for Gumbel. A standard Gumbel value
    // has a mean near 0.577, so the zero mean asked for below requires that kind to be centred.
    const Case cases[] = {
        {1, 1.0 / 3.0, 0.01, 0.01, "Uniform"},
        {2, 1.0, 0.02, 0.03, "Gaussian"},
        {3, 2.0, 0.03, 0.08, "Laplace"},
        {4, 1.6449340668482264, 0.03, 0.1, "Gumbel"},
    };
    for (const Case& c : cases) {
        const auto [mean, variance] = noiseMoments(c.kind, 0x1234'5678'9abc'def0ull);
        EXPECT_NEAR(mean, 0.0, c.meanTolerance) << c.name;
        EXPECT_NEAR(variance, c.variance, c.varianceTolerance) << c.name;
    }
}

TEST(MaterialEvaluator, TheSameSeedGivesTheSamePixels)
{
    // The pairs are compared exactly: the same seed must repeat every sample, since even a small
    // change in one of them would normally show in the sums.
    EXPECT_EQ(noiseMoments(2, 42), noiseMoments(2, 42));
    EXPECT_NE(noiseMoments(2, 42), noiseMoments(2, 43));
    EXPECT_EQ(Detail::hashedUniform(7, 3, 4, 0), Detail::hashedUniform(7, 3, 4, 0));
    // Only the last argument differs, so one pixel can draw several separate numbers from one
    // seed.
    EXPECT_NE(Detail::hashedUniform(7, 3, 4, 0), Detail::hashedUniform(7, 3, 4, 1));
    // The inverse of the normal distribution is checked on both sides of the median: 97.5% lies
    // below 1.96, and 1% below -2.33.
    EXPECT_NEAR(Detail::normalQuantile(0.975), 1.959963984540054, 1e-8);
    EXPECT_NEAR(Detail::normalQuantile(0.01), -2.326347874040841, 1e-8);
}

TEST(MaterialEvaluator, PatternedNoiseReadsTheThresholdMatrices)
{
    // Without textures the built-in matrices serve: Nasik's entry (0, 0) is 1/30.
    LayerStack stack;
    EXPECT_FLOAT_EQ(Detail::thresholdAt(stack, 0, 0, 0), 1.0f / 30.0f);
    // The matrix repeats over the plane: four columns on and four rows back reach the same entry,
    // so negative pixel positions must wrap like positive ones.
    EXPECT_EQ(Detail::thresholdAt(stack, 0, 4, -4), Detail::thresholdAt(stack, 0, 0, 0));
}

TEST(MaterialEvaluator, AbsurdRecordsReadNothingOutsideTheirSpans)
{
    const std::vector<GradientVertex> vertices{vertex(0.0f, 1, 0, 0)};
    // First plus count does not fit in 32 bits, and only one vertex exists, so the range has to be
    // cut to the vertices without trusting that sum.
    MaterialLayer gradient = axialGradient(1, 0xffff'fff0u, 0xffff'ffffu, 1.0f);
    gradient.contentMatrix.columns[0].x = NAN;
    MaterialLayer image = baseLayer(2);
    // The stack below has no images set, so any index is out of range.
    image.imageIndex = 99;
    MaterialLayer noise = baseLayer(0);
    // An unknown noise kind comes with a NaN amplitude and a NaN opacity; neither NaN may reach
    // the colour.
    noise.noiseKind = 0xdead;
    noise.noiseAmplitude = NAN;
    noise.opacity = NAN;
    MaterialLayer map = baseLayer(5);
    map.isFilter = 1;
    // The range starts one past the only vertex, so nothing is left of it whatever the count says.
    map.firstVertex = 1;
    map.vertexCount = 1'000'000;
    const std::vector<MaterialLayer> layers{gradient, image, noise, map};
    LayerStack stack;
    stack.layers = layers;
    stack.vertices = vertices;
    // The layer range is absurd as well: it ends at 1,000,000 where the stack holds four. The
    // result has to be exactly transparent, which a NaN in any channel would fail.
    const Colour c = evaluateStack(stack, 0, 1'000'000, {0.5f, 0.5f}, 0, 0);
    EXPECT_EQ(c, (Colour{}));
}

TEST(MaterialEvaluator, FiltersAdjustTheColourBeneath)
{
    // The weights are exact in binary and add up to 1, so full red turns to a grey of exactly 0.25
    // and can be compared without a tolerance.
    const float luminance[3] = {0.25f, 0.5f, 0.25f};
    MaterialLayer adjust = baseLayer(3);
    adjust.saturation = -1.0f; // to grey
    const Colour grey = Detail::colorAdjust(adjust, luminance, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(grey, (Colour{0.25f, 0.25f, 0.25f, 1.0f}));
    // Zero saturation leaves the colour as it is, so the next check sees the turn of the hue
    // alone.
    adjust.saturation = 0.0f;
    adjust.hue = 120.0f; // red turns to green
    const Colour turned = Detail::colorAdjust(adjust, luminance, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(turned.r, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.g, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.b, 0.0f, 1e-6f);
    MaterialLayer mixer = baseLayer(4);
    // Each row of the mixer makes one output channel from the input's four. Blue (0, 0, 1, 1)
    // gives red 1, green 0.25 from the offset alone, blue 0 and alpha 0.5. The result comes back
    // multiplied by its alpha: red 0.5, green 0.125.
    mixer.mixer[0] = {0, 0, 1, 0}; // red from blue
    mixer.mixer[3] = {0, 0, 0, 0.5f};
    mixer.mixerOffset = {0, 0.25f, 0, 0};
    EXPECT_EQ(Detail::colorMix(mixer, {0.0f, 0.0f, 1.0f, 1.0f}), (Colour{0.5f, 0.125f, 0.0f, 0.5f}));
}

// A draw evaluates a uniform stack once: only stacks whose colour cannot
// vary over the draw are uniform, and those give the same bits everywhere.
TEST(MaterialEvaluator, UniformStacksAreTheSameAtEveryPixel)
{
    MaterialLayer colour = baseLayer(0);
    colour.color = {0.8f, 0.4f, 0.2f, 0.5f};
    colour.opacity = 0.75f;
    colour.sharpness = 0.3f;
    MaterialLayer quiet = colour; // a noise kind without amplitude adds nothing
    quiet.noiseKind = 1;
    MaterialLayer noisy = quiet;
    noisy.noiseAmplitude = 0.25f;
    MaterialLayer adjust = baseLayer(3);
    adjust.isFilter = 1;
    adjust.saturation = -1.0f;
    MaterialLayer blur = baseLayer(6);
    blur.isFilter = 1;
    MaterialLayer offset = colour; // its mask moves with the shape
    offset.maskOffset = {2.0f, 0.0f};
    MaterialLayer inset = colour;
    inset.maskType = 1;
    MaterialLayer blurredMask = colour;
    // The first number is the thickness, the second the blur: this mask has no band, only a soft
    // edge.
    blurredMask.maskThicknessBlur = {0.0f, 3.0f};
    const std::vector<GradientVertex> vertices{vertex(0.0f, 1, 0, 0), vertex(1.0f, 0, 0, 1)};

    struct Case {
        const char* name;
        std::vector<MaterialLayer> layers;
        bool shape;
        bool absolute;
        bool masks;
        bool uniform;
    };
    // The four flags are shape, absolute, masks and the expected answer. The same layer can go
    // either way: an offset mask varies only where a shape is there to be moved, and a plain
    // colour under a shape stops being uniform once its masks are absolute.
    const std::vector<Case> cases = {
        {"colour", {colour}, false, false, false, true},
        {"colour under a shape", {colour, quiet}, true, false, false, true},
        {"adjusted colour", {colour, adjust}, true, false, false, true},
        {"noise", {colour, noisy}, false, false, false, false},
        {"gradient", {colour, axialGradient(0, 0, 2, 16.0f)}, false, false, false, false},
        {"blur filter", {colour, blur}, false, false, false, false},
        {"offset mask", {offset}, true, false, false, false},
        {"offset mask without a shape", {offset}, false, false, false, true},
        {"inset mask", {inset}, true, false, false, false},
        {"absolute masks", {colour}, true, true, false, false},
        {"blurred mask", {blurredMask}, false, false, true, false},
    };
    // An empty shape and an empty texture are enough here, because the expected answers turn on
    // whether the stack points at one, not on what it holds.
    const ShapeField shape;
    const TarvoCore::Foundation::GPU::Software::Texture masks;
    for (const Case& c : cases) {
        LayerStack stack;
        stack.layers = c.layers;
        stack.vertices = vertices;
        stack.shape = c.shape ? &shape : nullptr;
        stack.absoluteMasks = c.absolute;
        stack.masks = c.masks ? &masks : nullptr;
        // A backdrop other than zero makes the comparison cover the blending with what lies below,
        // too.
        stack.below = {0.0f, 0.25f, 0.0f, 0.25f};
        EXPECT_EQ(uniformStack(stack, 0, c.layers.size()), c.uniform) << c.name;
        // A stack that varies has no single colour to compare with, so only the answer itself is
        // checked for it.
        if (!c.uniform)
            continue;
        const Colour once = evaluateStack(stack, 0, c.layers.size(), {0.5f, 0.5f}, 0, 0);
        for (const auto& [x, y] : {std::pair{3, 9}, std::pair{-40, 17}, std::pair{1023, -5}})
            EXPECT_EQ(evaluateStack(stack, 0, c.layers.size(), {x + 0.5f, y + 0.5f}, x, y), once) << c.name;
    }
    // Layers outside [first, end) do not count.
    const std::vector<MaterialLayer> layers{noisy, colour};
    // The noisy layer comes first, so the range [1, 2) leaves it out and [0, 2) takes it in.
    LayerStack stack;
    stack.layers = layers;
    EXPECT_TRUE(uniformStack(stack, 1, 2));
    EXPECT_FALSE(uniformStack(stack, 0, 2));
}


// A stack along a row gives each pixel's colour bit for bit.
[[nodiscard]] bool sameBits(const Colour& a, const Colour& b)
{
    // Bits are compared because == would take -0.0 for 0.0 and would reject two equal NaNs.
    return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
           std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
           std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
           std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
}

/// A gradient layer of a topology over a unit square of `width` pixels
/// turned by `angle` radians about raster (ox, oy).
[[nodiscard]] MaterialLayer turnedGradient(std::uint32_t topology, std::uint32_t interpolation, std::uint32_t tiling,
                                           std::uint32_t first, std::uint32_t count, float width, float angle,
                                           float ox, float oy)
{
    MaterialLayer layer = axialGradient(interpolation, first, count, width);
    layer.topology = topology;
    layer.tiling = {tiling, tiling};
    // The matrix takes (x, y) to (cx + sy, -sx + cy) plus the offset in column 3, which sends (ox,
    // oy) to the origin. With angle 0, width 30 and the point (7, -3), raster (37, -3) lands on
    // (1, 0).
    const float c = std::cos(angle) / width;
    const float s = std::sin(angle) / width;
    layer.contentMatrix.columns[0].x = c;
    layer.contentMatrix.columns[1].x = s;
    layer.contentMatrix.columns[0].y = -s;
    layer.contentMatrix.columns[1].y = c;
    layer.contentMatrix.columns[3].x = -(ox * c + oy * s);
    layer.contentMatrix.columns[3].y = ox * s - oy * c;
    return layer;
}

/// A shape of fields: random 16-bit coverage, boundary and outline
/// distances with negative and NaN texels among them, one open end with its
/// end field and one mitred corner; the fields' origins whole (`whole`) or
/// in part fractional. The pages hold the texels.
struct FieldShape {
    // The field refers to the pages, the end and the corner of this same object. It must therefore
    // not outlive the object, and a copied FieldShape would still refer to the members of the
    // first.
    explicit FieldShape(bool whole)
    {
        using TarvoCore::Foundation::GPU::Software::FormatCode;
        coverage.fillRandomly(whole ? 5 : 6);
        const auto fill = [](TarvoCore::Tests::Shader::TexelPage& page, float scale, float shift) {
            // The bytes are read as floats, so this filler suits the R32Float pages only; the
            // 16-bit coverage is filled on its own above.
            const std::size_t count = page.bytes.size() / sizeof(float);
            for (std::size_t i = 0; i < count; ++i) {
                // The values step through 23 levels in mixed order. For the boundary they run from
                // -0.5 to 22 * 0.21 - 0.5 = 4.12, so both signs occur and neighbouring texels
                // differ.
                float v = static_cast<float>((i * 37) % 23) * scale - shift;
                // Texels 3, 32, 61 and so on are NaN, so a row meets them in changing places among
                // ordinary distances.
                if (i % 29 == 3)
                    v = NAN;
                std::memcpy(page.bytes.data() + i * sizeof(float), &v, sizeof v);
            }
        };
        fill(boundary, 0.21f, 0.5f);
        fill(outline, 0.3f, 1.0f);
        fill(endField, 0.2f, 0.1f);
        field.hasCoverage = true;
        field.coverage = coverage.view;
        field.coverageOrigin = {-30.0f, 0.0f};
        field.boundary = boundary.view;
        // Only the boundary and the outline get a fractional origin, by a half and by a quarter of
        // a pixel. The coverage and the end field stay whole in both variants, so one shape mixes
        // the two ways of reading a field.
        field.boundaryOrigin = whole ? Float2{-25.0f, -2.0f} : Float2{-25.5f, -2.0f};
        field.outline = outline.view;
        field.outlineOrigin = whole ? Float2{-10.0f, 1.0f} : Float2{-9.75f, 1.0f};
        field.endField = endField.view;
        field.endFieldOrigin = {-30.0f, 0.0f};
        end.point = {12.0f, 12.0f};
        const float direction[2] = {1.0f, 0.0f};
        std::memcpy(end.planData, direction, sizeof direction);
        field.ends = {&end, 1};
        corner.point = {30.0f, 12.0f};
        corner.incoming = {1.0f, 0.0f};
        corner.outgoing = {0.0f, 1.0f};
        field.corners = {&corner, 1};
    }

    // The fields differ in size and origin, so one row can leave one of them while still inside
    // another.
    TarvoCore::Tests::Shader::TexelPage coverage{70, 20, TarvoCore::Foundation::GPU::Software::FormatCode::R16Unorm};
    TarvoCore::Tests::Shader::TexelPage boundary{60, 20, TarvoCore::Foundation::GPU::Software::FormatCode::R32Float};
    TarvoCore::Tests::Shader::TexelPage outline{30, 10, TarvoCore::Foundation::GPU::Software::FormatCode::R32Float};
    TarvoCore::Tests::Shader::TexelPage endField{70, 20, TarvoCore::Foundation::GPU::Software::FormatCode::R32Float};
    MaterialEnd end;
    MaterialCorner corner;
    ShapeField field;
};

TEST(MaterialEvaluator, RowsGiveEachPixelsColour)
{
    // Vertex sets: two stops; many; one; coincident; transparent; unsorted;
    // a NaN position; a narrow band.
    std::vector<GradientVertex> vertices{vertex(0.0f, 1, 0, 0), vertex(1.0f, 0, 0, 1)};
    // The first indices are written by hand and must follow the order of the push_back calls: 2 +
    // 17 = 19, then 20, 26, 29, 34 and 38. A vertex added in between shifts all the sets after it.
    const std::uint32_t manyFirst = 2;
    for (int k = 0; k < 17; ++k)
        vertices.push_back(vertex(static_cast<float>(k) / 16.0f, k % 3 == 0, k % 2, k % 5 == 0 ? 1.0f : 0.25f,
                                  0.5f + static_cast<float>(k % 4) / 8.0f));
    const std::uint32_t oneFirst = 19;
    vertices.push_back(vertex(0.4f, 0.2f, 0.6f, 0.9f, 0.7f));
    const std::uint32_t coincidentFirst = 20;
    for (const float x : {0.0f, 0.3f, 0.3f, 0.3f, 0.7f, 1.0f})
        vertices.push_back(vertex(x, x, 1.0f - x, 0.5f, x > 0.5f ? 1.0f : 0.0f));
    // The middle one of the three vertices at 0.3 gets a green of its own, 0 instead of 0.7, so it
    // shows which of the coincident vertices a lookup settles on.
    vertices[coincidentFirst + 2].color[1] = 0.0f;
    const std::uint32_t transparentFirst = 26;
    vertices.push_back(vertex(0.1f, 1, 1, 0, 0));
    vertices.push_back(vertex(0.5f, 0, 1, 1, 1));
    vertices.push_back(vertex(0.9f, 1, 0, 1, 0));
    const std::uint32_t unsortedFirst = 29;
    for (const float x : {0.5f, 0.2f, 0.8f, 0.6f, 0.1f})
        vertices.push_back(vertex(x, x, 0.5f, 1.0f - x));
    const std::uint32_t nanFirst = 34;
    // A comparison with NaN is false, so the vertex at the NaN position gets green 0, while its
    // neighbours at 0.5 and 1 have green 1.
    for (const float x : {0.0f, 0.5f, NAN, 1.0f})
        vertices.push_back(vertex(x, 1, x > 0.25f, 0));
    const std::uint32_t bandFirst = 38;
    for (const float x : {0.49f, 0.5f, 0.51f})
        vertices.push_back(vertex(x, x, 0, 1, 0.5f));

    MaterialLayer colour = baseLayer(0);
    colour.color = {0.8f, 0.4f, 0.2f, 0.5f};
    MaterialLayer noise = colour;
    noise.noiseKind = 2;
    noise.noiseAmplitude = 0.2f;
    noise.noiseSeed = 77;
    MaterialLayer adjust = baseLayer(3);
    adjust.isFilter = 1;
    adjust.hue = 40.0f;
    adjust.contrast = 0.3f;
    MaterialLayer map = baseLayer(5);
    map.isFilter = 1;
    map.interpolation = 1;
    map.firstVertex = manyFirst;
    map.vertexCount = 17;
    MaterialLayer blur = baseLayer(6);
    blur.isFilter = 1;
    // Topology 4 is outside the loop over gradient kinds further down, which stops at 3, so it
    // gets this case of its own.
    MaterialLayer cellular = turnedGradient(4, 1, 3, transparentFirst, 3, 50.0f, 0.3f, 10.0f, 5.0f);
    cellular.interpolation = 8;
    MaterialLayer offsetMask = colour;
    offsetMask.maskOffset = {2.0f, -1.0f};
    // The offset and stroke masks derive from this layer and so share its unit pixel matrix; their
    // offsets and thicknesses then count in raster pixels.
    offsetMask.pixelMatrix.columns[0] = {1.0f, 0.0f};
    offsetMask.pixelMatrix.columns[1] = {0.0f, 1.0f};
    MaterialLayer strokeMask = offsetMask;
    strokeMask.maskType = 2;
    strokeMask.maskThicknessBlur = {3.0f, 0.0f};
    MaterialLayer blurredMask = colour;
    blurredMask.maskThicknessBlur = {0.0f, 2.0f};
    // Strokes whose masks stay in place: round and butt caps, round and
    // mitred joins (one with a round cap), sharpened; and one without
    // thickness.
    MaterialLayer stroke = strokeMask;
    // -0.0 compares equal to zero, so this offset still moves nothing, although its bits are not
    // all zero.
    stroke.maskOffset = {0.0f, -0.0f};
    MaterialLayer buttStroke = stroke;
    buttStroke.strokeCap = 1;
    buttStroke.strokeJoin = 1;
    buttStroke.sharpness = 0.3f;
    buttStroke.maskThicknessBlur = {5.0f, 0.0f};
    MaterialLayer mitredStroke = stroke;
    mitredStroke.strokeJoin = 1;
    MaterialLayer thinStroke = stroke;
    thinStroke.maskThicknessBlur = {0.0f, 0.0f};

    const auto gradient = [](std::uint32_t topology, std::uint32_t interpolation, std::uint32_t tiling,
                             std::uint32_t first, std::uint32_t count, float width, float angle) {
        return turnedGradient(topology, interpolation, tiling, first, count, width, angle, 7.0f, -3.0f);
    };
    const float quarter = std::numbers::pi_v<float> / 4.0f;
    // The layer is passed by value, so a shared layer such as colour can be varied for one case
    // without changing it for the others.
    const auto faded = [](MaterialLayer layer, std::uint32_t alpha, std::uint32_t colorMode, float opacity,
                          float sharpness) {
        layer.alpha = alpha;
        layer.colorMode = colorMode;
        layer.opacity = opacity;
        layer.sharpness = sharpness;
        return layer;
    };
    MaterialLayer legacy = gradient(0, 1, 0, 0, 2, 30.0f, 0.0f);
    legacy.legacyGradient = 1;
    legacy.legacy = 1;
    // A width of 0 divides by zero: the cosine terms become infinite and the sine terms 0 / 0, a
    // NaN, so no pixel gets a usable parameter. The row must treat that just as the single pixel
    // does.
    MaterialLayer flat = gradient(0, 1, 1, 0, 2, 0.0f, 0.0f); // an infinite matrix: no parameter

    struct Case {
        const char* name;
        std::vector<MaterialLayer> layers;
        bool shape = false;
        bool absolute = false;
        bool masks = false;
        const ShapeField* field = nullptr; // instead of the square
    };
    // The cases keep pointers into these two objects, so they are declared first and have to live
    // until the loop over the cases ends.
    const FieldShape wholeFields(true);
    const FieldShape partFields(false);
    std::vector<Case> cases = {
        {"colour", {colour}},
        {"noise", {noise}},
        {"cellular", {cellular}},
        {"legacy", {legacy}},
        {"no parameter", {flat}},
        {"filters", {gradient(2, 5, 3, manyFirst, 17, 40.0f, 0.0f), adjust, map, blur}},
        {"filters first", {adjust, map, colour}},
        {"no layers", {}},
        {"faded layers", {faded(gradient(0, 1, 0, 0, 2, 13.0f, 0.2f), 1, 0, 0.6f, 0.0f),
                          faded(gradient(1, 3, 3, unsortedFirst, 5, 20.0f, 0.0f), 3, 13, 0.5f, 0.4f),
                          faded(colour, 9, 20, 2.0f, 1.0f)}},
        {"masks from a shape", {offsetMask, strokeMask, gradient(0, 1, 1, 0, 2, 25.0f, quarter)}, true},
        {"absolute masks", {gradient(0, 1, 2, bandFirst, 3, 30.0f, 0.0f), colour}, true, true},
        {"blurred masks", {blurredMask, gradient(0, 1, 0, 0, 2, 9.0f, 0.0f)}, false, false, true},
        {"strokes of a square", {stroke, buttStroke, thinStroke}, true},
        {"absolute strokes of a square", {stroke, buttStroke}, true, true},
        {"strokes of fields", {stroke, buttStroke, thinStroke}, true, false, false, &wholeFields.field},
        {"mitred strokes of fields", {mitredStroke}, true, false, false, &wholeFields.field},
        {"absolute strokes of fields", {colour, buttStroke, stroke}, true, true, false, &wholeFields.field},
        {"strokes of fields in part between pixels", {stroke, buttStroke}, true, false, false, &partFields.field},
    };
    // Every gradient kind along a parameter, with every tiling, through each
    // set of vertices and interpolation, straight and turned.
    struct Vertices {
        std::uint32_t first;
        std::uint32_t count;
    };
    // The last set is empty: a gradient without vertices has to agree between row and pixel as
    // well.
    const Vertices sets[] = {{0, 2},           {manyFirst, 17}, {oneFirst, 1},    {coincidentFirst, 6},
                             {transparentFirst, 3}, {unsortedFirst, 5}, {nanFirst, 4}, {bandFirst, 3}, {0, 0}};
    // 4 topologies, 7 tilings, 9 sets and 9 interpolations add 2268 cases. Even tilings run
    // straight along the row and odd ones are turned by 0.7, so the parameter also depends on the
    // row's y.
    for (std::uint32_t topology = 0; topology < 4; ++topology)
        for (std::uint32_t tiling = 0; tiling < 7; ++tiling)
            for (const Vertices& set : sets)
                for (const std::uint32_t interpolation : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 9u, 12u})
                    cases.push_back({"gradient",
                                     {gradient(topology, interpolation, tiling, set.first, set.count,
                                               topology == 0 ? 37.0f : 150.0f, tiling % 2 == 0 ? 0.0f : 0.7f)}});

    const ShapeField square = TarvoCore::Tests::Shader::squareField();
    const TarvoCore::Foundation::GPU::Software::Texture masks;
    // Rows: their first pixel, their length (within a chunk, across one,
    // far out) and each with a stack below or the pixels' own.
    struct Row {
        // Columns need 64 bits. The row from 2147483600 passes the largest 32-bit value,
        // 2147483647, after 48 of its 64 pixels, so a column kept in 32 bits would overflow
        // midway.
        std::int64_t x;
        std::int64_t y;
        std::uint32_t count;
    };
    // Rows past the range of 32-bit columns, and across its end, too.
    const Row rows[] = {{0, 0, 1},       {-20, 3, 16},         {5, 11, 64},         {-70, 14, 150},
                        {100000, -7, 40}, {-3000000, 9, 20},    {3000000000, 2, 24}, {2147483600, 5, 64}};
    for (const Case& c : cases) {
        LayerStack stack;
        stack.layers = c.layers;
        stack.vertices = vertices;
        // A case's own field wins over the square. Absolute masks bring the square in even if the
        // shape flag is not set; every other case has no shape.
        stack.shape = c.field != nullptr ? c.field : c.shape || c.absolute ? &square : nullptr;
        stack.absoluteMasks = c.absolute;
        stack.masks = c.masks ? &masks : nullptr;
        stack.below = {0.1f, 0.2f, 0.0f, 0.3f};
        const std::size_t end = c.layers.size();
        // Serves the failure message only. The case without layers needs the default, since
        // front() on an empty vector is undefined.
        const MaterialLayer lead = c.layers.empty() ? MaterialLayer{} : c.layers.front();
        for (const Row& row : rows) {
            std::vector<float> r(row.count), g(row.count), b(row.count), a(row.count);
            std::vector<Colour> below(row.count);
            // Green stays at or below alpha, at most 0.49 against 0.99, and so does blue, so every
            // backdrop is a valid colour multiplied by its alpha. The values change from pixel to
            // pixel, which shows up a backdrop taken from the wrong one.
            for (std::uint32_t k = 0; k < row.count; ++k)
                below[k] = {0.0f, 0.01f * static_cast<float>(k % 50), 0.5f, 0.5f + 0.01f * static_cast<float>(k % 50)};
            for (const bool ownBelow : {false, true}) {
                // Without an array of its own backdrops the whole row blends over stack.below;
                // with one, pixel k blends over below[k]. The single-pixel stack further down
                // copies that choice.
                evaluateStackRow(stack, 0, end, row.x, row.y, row.count, ownBelow ? below.data() : nullptr,
                                 {r.data(), g.data(), b.data(), a.data()});
                for (std::uint32_t k = 0; k < row.count; ++k) {
                    const std::int64_t x = row.x + k;
                    LayerStack pixel = stack;
                    if (ownBelow)
                        pixel.below = below[k];
                    // The centre is rounded here from the 64-bit column to float before the half
                    // is added. Beyond 2 to the 31st floats lie 256 apart, so many neighbouring
                    // columns share one centre. The row has to round in the same way, or its bits
                    // differ far out.
                    const Colour expected = evaluateStack(
                        pixel, 0, end, {static_cast<float>(x) + 0.5f, static_cast<float>(row.y) + 0.5f}, x, row.y);
                    // The assertion ends the test at the first pixel that differs; with thousands
                    // of cases, one wrong step would otherwise flood the log.
                    ASSERT_TRUE(sameBits({r[k], g[k], b[k], a[k]}, expected))
                        << c.name << " (layer 0: topology " << lead.topology << ", interpolation "
                        << lead.interpolation << ", tiling " << lead.tiling.x << ", vertices " << lead.firstVertex
                        << ") at " << x << ", " << row.y << (ownBelow ? " over its own" : "");
                }
            }
        }
    }
}

} // namespace
