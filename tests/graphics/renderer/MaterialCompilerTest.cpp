/*
 * Compiles small stacks of layers and compares the shader records, margins and flags with values
 * worked by hand. Tests add layers to the fixture, which owns them, and compile() hands raw
 * pointers to them, together with the shared samplers and solvers, to compileMaterial. Layers
 * accumulate within a test, so a later compile also sees the earlier ones. The last test carries
 * compiled materials on into GPU buffers.
 */
#include "TarvoCore/graphics/renderer/MaterialCompiler.hpp"

#include "TarvoCore/graphics/renderer/MaterialResources.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Shader = TarvoCore::Shader;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Options = Renderer::MaterialCompileOptions<Backend>;

// GoogleTest builds a new fixture for each test, so layers and samplers start out empty every
// time.
class MaterialCompilerTest : public ::testing::Test {
protected:
    // Returns the layer for further settings; calls that only add ignore it.
    Data::MaterialLayer& add(Data::MaterialLayerContentVariant content = Data::MaterialColorGenerator{})
    {
        // Each layer has its own allocation, so a reference returned by add() stays valid when a
        // later add() makes the vector grow.
        layers.push_back(std::make_unique<Data::MaterialLayer>());
        layers.back()->content = std::move(content);
        return *layers.back();
    }

    [[nodiscard]] Renderer::CompiledMaterial<Backend> compile(const Options& options)
    {
        std::vector<Renderer::MaterialLayerInput> inputs;
        // A hidden layer is still passed on, marked as not visible; leaving it out is up to the
        // compiler.
        for (const auto& layer : layers)
            inputs.push_back({layer.get(), 3, 0, 0, !layer->hidden, 1.0f, 0.0f});
        return Renderer::compileMaterial<Backend>(samplers, solvers, inputs, options);
    }

    [[nodiscard]] Renderer::CompiledMaterial<Backend> compile() { return compile(makeOptions()); }

    // The resolution is the second component of the scale, and it turns units into pixels in the
    // expectations below. The size of 100 x 50 is what the gradient test inverts.
    [[nodiscard]] static Options makeOptions(double resolution = 1.0)
    {
        Options options;
        options.size = {100, 50};
        options.scale = {1.0, resolution};
        return options;
    }

    TarvoCore::Graphics::Solver::SolverController solvers;
    std::vector<std::unique_ptr<Data::MaterialLayer>> layers;
    std::vector<Backend::Sampler> samplers;
};

TEST_F(MaterialCompilerTest, AnEmptyOrHiddenMaterialHasNoLayersAndZeroMargins)
{
    Options options = makeOptions();
    // Neither extent is positive; both are raised to 1 in the result.
    options.size = {0, -3};
    const auto empty = compile(options);
    EXPECT_TRUE(empty.layers.empty());
    EXPECT_EQ(empty.size[0], 1);
    EXPECT_EQ(empty.size[1], 1);
    add().hidden = true;
    const auto hidden = compile(options);
    EXPECT_TRUE(hidden.layers.empty());
    EXPECT_EQ(hidden.boundsMargin[0], 0);
    EXPECT_EQ(hidden.edgeMargin[1], 0);
    EXPECT_EQ(hidden.blurMargin[0], 0);
    // Compares the whole materials: a hidden layer leaves no trace, not even in a flag or margin.
    EXPECT_EQ(empty, hidden);
}

TEST_F(MaterialCompilerTest, MaskThicknessIsLimitedToTheResolution)
{
    struct Case {
        double thickness;
        double resolution;
        float expected;
    };
    // The results fit a limit of max(256, thickness) pixels, divided by the resolution to get
    // units: 1000 at 4 gives 1000 / 4 = 250, while 100 at 4 gives 256 / 4 = 64. Negative thickness
    // becomes 0.
    const Case cases[] = {{1000.0, 1.0, 1000.0f}, {1000.0, 4.0, 250.0f}, {100.0, 4.0, 64.0f}, {-5.0, 4.0, 0.0f}};
    for (const Case& c : cases) {
        // The fixture lives through all cases, so without this the second one would compile two
        // layers and fail the size check.
        layers.clear();
        Data::MaterialLayer& layer = add();
        layer.masking.type = Enum::LayerMasking::Outset;
        layer.masking.thickness = Data::makeExpression(c.thickness);
        const auto compiled = compile(makeOptions(c.resolution));
        ASSERT_EQ(compiled.layers.size(), 1u);
        EXPECT_EQ(compiled.layers[0].maskThicknessBlur.x, c.expected) << c.thickness << " at " << c.resolution;
        // The distance field depends on the thickness left after limiting, but the edge flag and
        // edge mode stay set even at thickness 0.
        EXPECT_EQ(compiled.usesDistanceField, c.expected > 0.0f ? 1 : 0);
        EXPECT_EQ(compiled.hasEdgeLayers, 1);
        EXPECT_EQ(compiled.layers[0].edgeMode, 1u);
    }
}

TEST_F(MaterialCompilerTest, ColourGeneratorsCarryTheirNoise)
{
    auto generator = Data::MaterialColorGenerator{};
    generator.color = Data::makeColor(0.25, 0.5, 0.75, 1.0);
    generator.noiseType = Enum::MaterialNoise::Pemberwick;
    generator.noiseSeed = Data::makeExpression(1.0);
    generator.noiseAmplitude = Data::makeExpression(0.5);
    // add() takes its content by value, so the changes made to the generator afterwards reach only
    // the second layer.
    add(generator);
    generator.noiseType = Enum::MaterialNoise::None;
    generator.noiseSeed = Data::makeExpression(0.0);
    add(generator);
    const auto compiled = compile();
    ASSERT_EQ(compiled.layers.size(), 2u);
    const Shader::MaterialLayer& noisy = compiled.layers[0];
    EXPECT_EQ(noisy.kind, 0u);
    EXPECT_EQ(noisy.noiseKind, 7u); // as BlueNoise
    // 1.0 is 0x3FF0000000000000; one xorshift64* step, worked by hand.
    std::uint64_t x = 0x3FF0000000000000ull;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    EXPECT_EQ(noisy.noiseSeed, x * 0x2545F4914F6CDD1Dull);
    EXPECT_EQ(noisy.noiseAmplitude, 0.5f);
    EXPECT_EQ(noisy.color.z, 0.75f);
    EXPECT_EQ(noisy.unitValue, 1.0f);
    EXPECT_EQ(noisy.negativeValue, -1);
    // Noise does not stop a layer from counting as a plain fill, whereas the stroke further down
    // does.
    EXPECT_EQ(noisy.plainFill, 1u);
    // The bits of 0.0 are all zero, and the shifts and the multiplication keep zero at zero.
    EXPECT_EQ(compiled.layers[1].noiseSeed, 0u);
    EXPECT_EQ(compiled.layers[1].noiseKind, 0u);
}

TEST_F(MaterialCompilerTest, GradientsTakeTheirVerticesAndInverseFrame)
{
    Data::MaterialGradientGenerator gradient;
    gradient.interpolation = Enum::ColorInterpolation::Linear;
    // The vertices go in with descending x, so finding 0 first in the compiled list shows that
    // they were sorted.
    for (const double x : {1.0, 0.0}) {
        Data::GeometryVertex& v = gradient.vertexList.append();
        v.position = Data::makeExpressionVector(x, 0.0, 0.0);
    }
    add(gradient);
    gradient.topology = Enum::GeometryTopology::Contour;
    gradient.tiling.x = Enum::ImageTiling::MirrorRepeat;
    add(gradient);
    const auto compiled = compile();
    ASSERT_EQ(compiled.layers.size(), 2u);
    // Both layers share one vertex list. The first takes entries 0 and 1, so the second starts at
    // 2.
    ASSERT_EQ(compiled.gradientVertices.size(), 4u);
    EXPECT_EQ(compiled.layers[1].firstVertex, 2u);
    EXPECT_EQ(compiled.layers[1].vertexCount, 2u);
    EXPECT_EQ(compiled.gradientVertices[0].position.x, 0.0f);
    // The default frame scales the unit square to 100 x 50: the inverse maps
    // pixel (50, 25) to (0.5, 0.5).
    const Shader::Float4x4& m = compiled.layers[0].contentMatrix;
    EXPECT_FLOAT_EQ(m.columns[0].x, 0.01f);
    EXPECT_FLOAT_EQ(m.columns[1].y, 0.02f);
    // Contour: clamp tiling and the distance-field flags, even without thickness.
    EXPECT_EQ(compiled.layers[1].tiling.x, 1u);
    EXPECT_EQ(compiled.layers[1].tiling.y, 1u);
    EXPECT_EQ(compiled.usesDistanceField, 1);
    EXPECT_EQ(compiled.usesContour, 1);
    EXPECT_EQ(compiled.hasSpread, 1);
}

TEST_F(MaterialCompilerTest, ASingularContentTransformGivesTheIdentity)
{
    Data::MaterialGradientGenerator gradient;
    // A scale of 0 on x flattens the frame, so it has no inverse to store.
    gradient.transform.scale.x = Data::makeExpression(0.0);
    add(gradient);
    const auto compiled = compile();
    ASSERT_EQ(compiled.layers.size(), 1u);
    const Shader::Float4x4 identity = Shader::Float4x4::identity();
    // Compares bytes, so even a negative zero in the matrix would fail.
    EXPECT_EQ(std::memcmp(&compiled.layers[0].contentMatrix, &identity, sizeof identity), 0);
}

TEST_F(MaterialCompilerTest, GradientMapsBecomeGeneratorsInPreview)
{
    Data::MaterialGradientMapFilter map;
    map.interpolation = Enum::ColorInterpolation::Shepard;
    map.vertexList.append();
    add(map);
    const auto filter = compile();
    ASSERT_EQ(filter.layers.size(), 1u);
    EXPECT_EQ(filter.layers[0].kind, 5u);
    EXPECT_EQ(filter.layers[0].isFilter, 1u);
    EXPECT_EQ(filter.layers[0].interpolation, 1u); // Shepard becomes Linear
    Options options = makeOptions();
    // The layer itself is unchanged; this option alone turns the record from a filter into a
    // generator.
    options.previewGradientMaps = true;
    const auto preview = compile(options);
    EXPECT_EQ(preview.layers[0].kind, 1u);
    EXPECT_EQ(preview.layers[0].isFilter, 0u);
    EXPECT_EQ(preview.layers[0].tiling.x, 1u);
}

TEST_F(MaterialCompilerTest, OnlyGaussianBlursAndNoLightingModelsDraw)
{
    Data::MaterialBlurFilter blur;
    blur.radius = Data::makeExpressionVector(4.0, 1000.0, 0.0);
    blur.offset = Data::makeExpressionVector(2.0, 0.0, 0.0);
    add(blur);
    blur.blur = Enum::MaterialBlur::Disc;
    add(blur);
    // Of the four layers added, only the first is expected to leave a record. The disc blur and
    // both lighting models are dropped.
    add(Data::MaterialLambertModel{});
    add(Data::MaterialPhongModel{});
    const auto compiled = compile(makeOptions(2.0));
    ASSERT_EQ(compiled.layers.size(), 1u);
    EXPECT_EQ(compiled.layers[0].kind, 6u);
    ASSERT_EQ(compiled.filterBlurs.size(), 1u);
    // Radius x 4 at resolution 2 (P = 2): sigma 4 pixels; y limited to
    // max(128, 1000) = 1000 pixels, so 500 units and sigma 500 pixels.
    EXPECT_FLOAT_EQ(compiled.filterBlurs[0].xx, 16.0f);
    // The blur entries are variances in square pixels. Sigma is half the radius in pixels: 4 x 2 /
    // 2 = 4, squared 16, and 500 x 2 / 2 = 500, squared 250000.
    EXPECT_FLOAT_EQ(compiled.filterBlurs[0].yy, 250000.0f);
    // The offset is scaled to pixels too: 2 units x 2.
    EXPECT_EQ(compiled.layers[0].blurOffset.x, 4.0f);
    // 3 sigma plus the offset: 12 + 4 and 1500.
    EXPECT_EQ(compiled.blurMargin[0], 16);
    EXPECT_EQ(compiled.blurMargin[1], 1500);
}

TEST_F(MaterialCompilerTest, TheNinthImageLayerIsDroppedWithAWarning)
{
    const auto device = Backend::makeDevice();
    const auto texture = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
        TarvoCore::Foundation::GPU::Common::TextureType::TwoDimensional, {4, 4, 1},
        {TarvoCore::Foundation::Image::Channel::Type::UInt8, TarvoCore::Foundation::Image::Channel::Format::RGBA,
         TarvoCore::Foundation::Image::Channel::Encoding::Normalised}));
    ASSERT_TRUE(texture);
    // Samplers are picked by index, so the vector must reach past the 101 expected below.
    for (std::size_t i = 0; i < 108; ++i)
        samplers.push_back(device.makeSampler({}));
    Data::MaterialImageGenerator image;
    // With a key set, the layer is not left out as the keyless one below is.
    image.imageKey = TarvoCore::Foundation::Hash::MakeKey();
    image.tiling.y = Enum::ImageTiling::ClampToBorder;
    for (int i = 0; i < 9; ++i)
        add(image);
    Data::MaterialImageGenerator missing;
    add(missing); // key 0: silently left out
    Options options = makeOptions();
    options.imageSource = [&](TarvoCore::Foundation::Hash::Key) { return texture; };
    TarvoCore::Tests::GPU::ErrorLogCapture log;
    const auto compiled = compile(options);
    EXPECT_EQ(compiled.layers.size(), 8u);
    // The layers share one key and one texture, yet each drawn layer gets its own image entry;
    // they are not merged.
    EXPECT_EQ(compiled.images.size(), 8u);
    ASSERT_EQ(compiled.samplers.size(), 8u);
    EXPECT_EQ(compiled.layers[7].imageIndex, 7u);
    // LinearMipmapLinear, Linear, Repeat, clamp: 18 x 5 + 9 + 0 + 2.
    EXPECT_EQ(Renderer::imageSamplerChoice(image.minFilter, image.magFilter, image.tiling.x, image.tiling.y), 101u);
    EXPECT_EQ(compiled.samplers[0], samplers[101]);
    EXPECT_EQ(log.text().find("A material has more than 8 image layers. The rest do not draw.\n") != std::string::npos,
              true);
    // The one entry comes from the ninth image layer; the keyless layer adds none.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(MaterialCompilerTest, StrokesAndMiterJoinsWidenTheMargins)
{
    Data::MaterialLayer& layer = add();
    layer.masking.type = Enum::LayerMasking::Stroke;
    layer.masking.thickness = Data::makeExpression(4.0);
    layer.masking.cap = Enum::LayerStrokeCap::Square;
    layer.masking.join = Enum::LayerStrokeJoin::Miter;
    layer.masking.blur = Data::makeExpression(2.0);
    const auto compiled = compile(makeOptions(2.0));
    ASSERT_EQ(compiled.layers.size(), 1u);
    const Shader::MaterialLayer& record = compiled.layers[0];
    EXPECT_EQ(record.edgeMode, 2u);
    EXPECT_EQ(record.strokeCap, 2u);
    EXPECT_EQ(record.strokeJoin, 1u);
    // Unlike the colour generators above, a stroked layer is not a plain fill.
    EXPECT_EQ(record.plainFill, 0u);
    EXPECT_EQ(compiled.hasStroke, 1);
    EXPECT_EQ(compiled.hasCaps, 1);
    EXPECT_EQ(compiled.hasJoins, 1);
    // Reach 10 x 4 x 0.5 = 20, margin 1.5 x 2 + 20 = 23 units, at P = 2: 46.
    EXPECT_EQ(compiled.boundsMargin[0], 46);
    EXPECT_EQ(compiled.edgeMargin[1], 46);
    // Cap extent 0.5 x 4 x sqrt 2 x 2 + 2.
    EXPECT_FLOAT_EQ(compiled.capExtent, static_cast<float>(4.0 * std::sqrt(2.0) + 2.0));
    // Mask blur sigma 1 unit = 2 pixels: 3 sigma is 6.
    ASSERT_EQ(compiled.maskBlurs.size(), 1u);
    // A variance again: 2 pixels squared.
    EXPECT_FLOAT_EQ(compiled.maskBlurs[0].xx, 4.0f);
    EXPECT_EQ(compiled.blurMargin[0], 6);
}

TEST_F(MaterialCompilerTest, ResourcesPadEmptyListsWithOneRecord)
{
    const auto device = Backend::makeDevice();
    const auto empty = Renderer::makeMaterialResources<Backend>(device, compile(), "Paint");
    ASSERT_TRUE(empty);
    // layerCount is the number of real layers, while the buffer's own count never shows zero here.
    // Code that draws must go by layerCount, or it would treat the padding record as a layer.
    EXPECT_EQ(empty->layerCount, 0u);
    EXPECT_EQ(empty->layers.count, 1u);
    EXPECT_EQ(empty->layers.buffer.label(), "Paint Layers");
    // The size of one layer record in bytes. A change to the record's layout must be carried over
    // here and to the byte comparison at the end.
    EXPECT_EQ(empty->layers.buffer.length(), 352u);
    // The padding record is not raw zeros: its matrix has ones on the diagonal, and the padding
    // vertex below has alpha 1.
    const Shader::MaterialLayer& record = empty->layers.contents[0];
    EXPECT_EQ(record.contentMatrix.columns[0].x, 1.0f);
    EXPECT_EQ(record.contentMatrix.columns[3].w, 1.0f);
    EXPECT_EQ(record.kind, 0u);
    EXPECT_EQ(empty->gradientVertices.count, 1u);
    EXPECT_EQ(empty->gradientVertices.buffer.label(), "Paint Gradient Vertices");
    EXPECT_EQ(empty->gradientVertices.contents[0].color[3], 1.0f);
    EXPECT_EQ(empty->gradientVertices.contents[0].color[0], 0.0f);

    // Only the first layer gets a thickness, yet the flag checked below holds for the whole
    // material.
    add().masking.thickness = Data::makeExpression(3.0);
    add();
    const auto compiled = compile();
    const auto two = Renderer::makeMaterialResources<Backend>(device, compiled, "Two");
    EXPECT_EQ(two->layerCount, 2u);
    EXPECT_EQ(two->layers.count, 2u);
    // The records arrive in the buffer byte for byte and in layer order, with no padding record
    // once there are real ones.
    EXPECT_EQ(std::memcmp(two->layers.contents, compiled.layers.data(), 2 * 352), 0);
    EXPECT_EQ(two->usesDistanceField, 1);
    EXPECT_EQ(two->fieldRadius, compiled.fieldRadius);
}

} // namespace
