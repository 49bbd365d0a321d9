// Compose draws through the software backend: pipeline choice, arguments,
// and the kernels' results against the note's arithmetic.

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"

#include "TarvoCore/gpu/software/Timeline.hpp"

#include "graphics/renderer/TraceCapture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Shader = TarvoCore::Shader;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Draw = Renderer::ComposeDraw<Backend>;
using Colour = std::array<float, 4>;

// Shared set-up for the compose tests. A test fills source and target textures, runs its draws
// through encode() and compares the target's texels with values worked out by hand. The tests of
// the pass descriptor and of the material arguments check the built structures without encoding.
class ComposeDrawTest : public ::testing::Test {
protected:
    // The worker count is set through a free function and outlives the fixture, so it goes back to
    // 0 here. Otherwise the 1 and 16 set by the worker count test would carry over into whichever
    // test runs next.
    ~ComposeDrawTest() override { TarvoCore::Foundation::GPU::Software::setWorkerCount(0); }

    /// An RGBA float texture (the colour layers of a Float context) filled with one colour.
    [[nodiscard]] Backend::Texture texture(std::int32_t width, std::int32_t height, Colour fill)
    {
        auto descriptor = TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {width, height, 1},
            {Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised});
        // Added to the usages the helper already lists, because the same kind of texture serves as
        // a source in one place and as a pass target in another.
        descriptor.usage.push_back(Common::TextureUsage::RenderTarget);
        const Backend::Texture t = capture.device.makeTexture(descriptor);
        std::vector<Colour> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
        // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, so it does
        // not compile in a function that returns a texture.
        EXPECT_TRUE(t.replaceRegion({{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}},
                                    0, 0, texels.data(), 0, 0));
        return t;
    }

    // Reads the whole texture back row by row, so the texel at (x, y) is element y * width + x. In
    // a 4 by 4 target, element 5 is (1, 1) and element 6 is (2, 1). Call it only after encode()
    // has returned, since it does no waiting of its own.
    [[nodiscard]] static std::vector<Colour> texels(const Backend::Texture& t)
    {
        const auto size = t.size();
        std::vector<Colour> values(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
        EXPECT_TRUE(t.getBytes(values.data(), 0, 0,
                               {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                               0, 0));
        return values;
    }

    // Runs the draws in one render pass and blocks until they are done. With clear left at false
    // the pass loads the target, so the colour a test filled in is what the draws blend over. A
    // failed ASSERT leaves only this function; the calling test goes on and its own checks still
    // run.
    void encode(const Backend::Texture& target, const std::vector<Draw>& draws, bool clear = false)
    {
        const auto buffer = capture.commandBuffer("Compose");
        const auto encoder = buffer.makeRenderCommandEncoder(Renderer::makeComposeRenderPassDescriptor<Backend>(target, clear));
        ASSERT_TRUE(encoder);
        Renderer::encodeComposeDraws<Backend>(*context, encoder, draws);
        encoder.endEncoding();
        buffer.commit();
        // The status and the target's texels are meaningful only once the work has finished, so
        // the wait comes before both.
        buffer.waitUntilCompleted();
        ASSERT_EQ(buffer.status(), TarvoCore::Foundation::GPU::Software::CommandBufferStatus::Completed)
            << buffer.error();
    }

    // The base for most draws here: a square of the given size at the origin, with the other
    // fields at their defaults. Tests change kind, rect or the source placement afterwards.
    [[nodiscard]] static Draw colourDraw(const Backend::Texture& source, std::uint32_t alpha, std::int32_t size)
    {
        Draw d;
        d.kind = 0;
        d.rect = {{0, 0}, {size, size}};
        d.sourceTexture = source;
        d.alpha = alpha;
        return d;
    }

    // Must stay ahead of context: members are initialised in declaration order, and the context is
    // built from capture.device.
    TarvoCore::Tests::Renderer::TraceCapture capture;
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(capture.device, Renderer::PixelFormatOptions{Channel::Type::Float});
    TarvoCore::Graphics::Solver::SolverController solvers;
};

TEST_F(ComposeDrawTest, ThePassDescriptorClearsOrLoadsOneTarget)
{
    const auto target = texture(2, 2, {});
    const auto cleared = Renderer::makeComposeRenderPassDescriptor<Backend>(target, true);
    ASSERT_EQ(cleared.colorAttachments.size(), 1u);
    EXPECT_EQ(cleared.colorAttachments[0].texture, target);
    // Load action 2 goes with clear = true; the last check expects 1 for clear = false, the case
    // that keeps the target's contents.
    EXPECT_EQ(cleared.colorAttachments[0].loadAction, 2u);
    EXPECT_EQ(cleared.colorAttachments[0].storeAction, 1u);
    // The clear depth is set even though no depth texture is attached.
    EXPECT_EQ(cleared.depthAttachment.clearDepth, 1.0);
    EXPECT_FALSE(cleared.depthAttachment.texture);
    EXPECT_EQ(Renderer::makeComposeRenderPassDescriptor<Backend>(target, false).colorAttachments[0].loadAction, 1u);
}

TEST_F(ComposeDrawTest, AboveOverOfHalfRedOnBlueIsPurple)
{
    // Colours are premultiplied: half-transparent red is stored as 0.5 red with 0.5 alpha. Over
    // blue this gives 0.5 + 0 * 0.5 = 0.5 red, 0 + 1 * 0.5 = 0.5 blue and 0.5 + 1 * 0.5 = 1 alpha.
    // These values are exact in binary, so the test can compare with EXPECT_EQ.
    const auto source = texture(4, 4, {0.5f, 0.0f, 0.0f, 0.5f});
    const auto target = texture(4, 4, {0.0f, 0.0f, 1.0f, 1.0f});
    encode(target, {colourDraw(source, 3, 4)});
    for (const Colour& c : texels(target))
        EXPECT_EQ(c, (Colour{0.5f, 0.0f, 0.5f, 1.0f}));
}

TEST_F(ComposeDrawTest, TheGeneralPipelineWithDefaultColourEqualsTheFixedOneBitForBit)
{
    // Odd values whose products round: any difference in the arithmetic shows.
    const auto source = texture(16, 16, {0.3f, 0.1f, 0.7f, 0.6f});
    for (std::uint32_t alpha = 0; alpha < 12; ++alpha) {
        // Both targets are made anew for each mode, because the pass loads what is there and a
        // reused target would carry the previous mode's result.
        const auto fixedTarget = texture(16, 16, {0.2f, 0.55f, 0.15f, 0.45f});
        const auto generalTarget = texture(16, 16, {0.2f, 0.55f, 0.15f, 0.45f});
        encode(fixedTarget, {colourDraw(source, alpha, 16)});
        Draw general = colourDraw(source, alpha, 16);
        general.legacy = 1; // takes the general pipeline; legacy clamps nothing with Default colour
        encode(generalTarget, {general});
        const auto a = texels(fixedTarget);
        const auto b = texels(generalTarget);
        // Comparing bytes is stricter than comparing floats, as it also tells 0.0 from -0.0.
        // ASSERT stops at the first mode that differs and names it.
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Colour)), 0) << "alpha mode " << alpha;
    }
}

TEST_F(ComposeDrawTest, ColourModesComposeInTheFragment)
{
    const auto source = texture(4, 4, {0.25f, 0.5f, 0.75f, 1.0f});
    const auto target = texture(4, 4, {0.5f, 0.5f, 0.25f, 1.0f});
    Draw d = colourDraw(source, 3, 4);
    d.colorMode = 13; // Multiplication
    encode(target, {d});
    // Channel by channel: 0.25 * 0.5 = 0.125, 0.5 * 0.5 = 0.25 and 0.75 * 0.25 = 0.1875. Source
    // and target are opaque, so the product reaches the target undiluted.
    EXPECT_EQ(texels(target)[5], (Colour{0.125f, 0.25f, 0.1875f, 1.0f}));
}

TEST_F(ComposeDrawTest, DrawsThatCannotDrawAreSkippedAndTheRestStillEncode)
{
    const auto source = texture(4, 4, {1.0f, 1.0f, 1.0f, 1.0f});
    // Starts fully transparent while the source is opaque white, so a draw that wrongly got
    // through would show.
    const auto target = texture(4, 4, {0.0f, 0.0f, 0.0f, 0.0f});
    Draw empty = colourDraw(source, 3, 4);
    // A rect of zero width covers no pixels, whatever its height.
    empty.rect.size = {0, 4};
    Draw mask = colourDraw(source, 12, 4); // no mask pipeline for mode 12
    mask.kind = 1;
    Draw material = colourDraw(source, 3, 4);
    material.kind = 3; // no resources
    Draw unknown = colourDraw(source, 3, 4);
    unknown.kind = 7;
    encode(target, {empty, mask, material, unknown});
    for (const Colour& c : texels(target))
        EXPECT_EQ(c, (Colour{}));
    // The same kind of skipped draws now come first in the list, followed by a valid one. It
    // covers columns 2 and 3 only, so element 0 must stay empty and element 3 must turn white. A
    // loop that stopped at the first skipped draw would fail here.
    Draw half = colourDraw(source, 3, 4);
    half.rect = {{2, 0}, {2, 4}};
    encode(target, {empty, mask, half});
    const auto after = texels(target);
    EXPECT_EQ(after[0], (Colour{}));
    EXPECT_EQ(after[3], (Colour{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(ComposeDrawTest, MasksComposeIntoMasksAndColours)
{
    // The mask's coverage is its red channel, 0.25. The alpha of 1 must not be taken for it.
    const auto mask = texture(4, 4, {0.25f, 0.0f, 0.0f, 1.0f});
    // Mask into colour: AboveInside is fixed (the target times the mask),
    // XOR general (the target's own colour at the mask's alpha, then XOR).
    struct Case {
        std::uint32_t alpha;
        Colour expected;
    };
    // The target is opaque. Mode 5 scales it by the mask: 0.5 * 0.25 = 0.125 red and 0.25 alpha.
    // Mode 11 keeps what the mask leaves uncovered: 0.5 * (1 - 0.25) = 0.375 red and 0.75 alpha;
    // the source's share drops out because 1 minus the target's alpha is 0. Mode 2 is expected to
    // leave the target as it was.
    for (const Case c : {Case{5, {0.125f, 0.0625f, 0.0f, 0.25f}}, Case{11, {0.375f, 0.1875f, 0.0f, 0.75f}},
                         Case{2, {0.5f, 0.25f, 0.0f, 1.0f}}}) {
        const auto target = texture(4, 4, {0.5f, 0.25f, 0.0f, 1.0f});
        Draw d = colourDraw(mask, c.alpha, 4);
        d.kind = 2;
        encode(target, {d});
        EXPECT_EQ(texels(target)[6], c.expected) << c.alpha;
    }
    // Mask into mask: the red channel, AboveOver: m + d (1 - m).
    auto descriptor = TarvoCore::Tests::GPU::describeTexture(
        Common::TextureType::TwoDimensional, {4, 4, 1},
        {Channel::Type::Float, Channel::Format::R, Channel::Encoding::Normalised});
    descriptor.usage.push_back(Common::TextureUsage::RenderTarget);
    // A single-channel target, which texture() cannot make since it is fixed to RGBA.
    const Backend::Texture coverage = capture.device.makeTexture(descriptor);
    const std::vector<float> half(16, 0.5f);
    ASSERT_TRUE(coverage.replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, 0, half.data(), 0, 0));
    Draw d = colourDraw(mask, 3, 4);
    d.kind = 1;
    encode(coverage, {d});
    // 0.25 + 0.5 * (1 - 0.25) = 0.625. The fixture's own texels() reads four floats per texel, so
    // the capture's version is named in full for this one-channel texture.
    EXPECT_EQ(TarvoCore::Tests::Renderer::TraceCapture::texels(coverage)[5], 0.625f);
}

TEST_F(ComposeDrawTest, TransformedSourcesAreReadThroughTheDrawsMatrix)
{
    const auto source = texture(4, 1, {});
    const std::vector<Colour> ramp{{0.25f, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.75f, 0, 0, 1}, {1.0f, 0, 0, 1}};
    ASSERT_TRUE(source.replaceRegion({{0, 0, 0}, {4, 1, 1}}, 0, 0, ramp.data(), 0, 0));
    const auto target = texture(4, 1, {});
    Draw d = colourDraw(source, 1, 4); // AboveOnly
    // colourDraw() makes a square, so the height is cut to the single row the textures have.
    d.rect.size = {4, 1};
    d.transformed = 1;
    // The matrix maps target pixels to source texels, so a positive offset moves the picture left.
    // Pixel 2 reads texel 3, while pixel 3 would read texel 4, which is outside the source and
    // comes back as zero.
    d.transform(3, 0) = 1.0; // pixel x reads texel x + 1
    encode(target, {d});
    const auto out = texels(target);
    EXPECT_EQ(out[0], ramp[1]);
    EXPECT_EQ(out[2], ramp[3]);
    EXPECT_EQ(out[3], (Colour{}));
    // Untransformed, the shape box's corner places the source.
    const auto placed = texture(4, 1, {});
    Draw shifted = colourDraw(source, 1, 4);
    shifted.rect.size = {4, 1};
    // The box is given as minimum then maximum corner. Its minimum x of 2 puts texel 0 at pixel 2,
    // so pixel 1 falls outside the source and is empty. The source is not squeezed into the box's
    // width of 2: pixel 3 still shows texel 1.
    shifted.shapeBox = {2, 0, 4, 1};
    encode(placed, {shifted});
    const auto moved = texels(placed);
    EXPECT_EQ(moved[1], (Colour{}));
    EXPECT_EQ(moved[2], ramp[0]);
    EXPECT_EQ(moved[3], ramp[1]);
}

TEST_F(ComposeDrawTest, MaterialArgumentsFollowTheDraw)
{
    Renderer::CompiledMaterial<Backend> compiled;
    compiled.layers.resize(3);
    // A width of 0 is raised to 1 in the arguments, which keeps the inverse size finite; the
    // height of 7 passes through unchanged.
    compiled.size = {0, 7};
    auto resources = Renderer::makeMaterialResources<Backend>(capture.device, compiled, "Args");
    Draw d;
    d.kind = 3;
    d.resources = resources;
    d.shapeBox = {1, 2, 3, 4};
    d.paramsC = {1.5, 2.5};
    d.pixelOrigin = {10, -20};
    d.fieldOrigin = {5, 6};
    d.originB = {7, 8};
    d.boxB = {1, -1, 2, -2};
    // More ends than the arguments admit: the count is cut from 300 to 256.
    auto ends = std::make_shared<std::vector<Shader::MaterialEnd>>(300);
    d.ends = ends;
    d.cornerCount = 4; // no corner buffer: 0
    d.outlineKind = 2;  // no first slot texture: 0
    const Shader::MaterialArguments a = Renderer::makeMaterialArguments(d, context->pixelFormats);
    EXPECT_EQ(a.shapeBoxMin.x, 1);
    // Maximum corners and origins are handed over negated, so the box's maximum y of 4 arrives as
    // -4.
    EXPECT_EQ(a.shapeBoxMaxNegated.y, -4);
    EXPECT_EQ(a.size.x, 1);
    EXPECT_EQ(a.size.y, 7);
    EXPECT_EQ(a.inverseSize.y, 1.0f / 7.0f);
    // The two parameters arrive in reverse order: the second one, 2.5, comes first.
    EXPECT_EQ(a.paramsC[0], 2.5);
    EXPECT_EQ(a.layerCount, 3u);
    EXPECT_EQ(a.endCount, 256u);
    EXPECT_EQ(a.cornerCount, 0);
    EXPECT_EQ(a.outlineKind, 0);
    // Two origins share one vector: fieldOrigin fills the first half and originB the second, so w
    // holds the negated y of originB, -8.
    EXPECT_EQ(a.fieldAndOriginNegated.x, -5);
    EXPECT_EQ(a.fieldAndOriginNegated.w, -8);
    EXPECT_EQ(a.boxBNegated.y, 1);
    EXPECT_EQ(a.pixelOriginNegated.x, -10);
    EXPECT_EQ(a.pixelOriginNegated.y, 20);
    // Compared with a tolerance, since three rounded weights need not add up to exactly 1.
    EXPECT_FLOAT_EQ(a.luminanceWeights[0] + a.luminanceWeights[1] + a.luminanceWeights[2], 1.0f);
    struct Case {
        std::int32_t stackUntil;
        std::int32_t layerEnd;
    };
    // With three layers, a stackUntil of 0 or below means the whole stack, 2 stops after two
    // layers, and 9 is held to the layer count of 3.
    for (const Case c : {Case{0, 3}, Case{2, 2}, Case{3, 3}, Case{9, 3}, Case{-1, 3}}) {
        d.stackUntil = c.stackUntil;
        EXPECT_EQ(Renderer::makeMaterialArguments(d, context->pixelFormats).layerEnd, c.layerEnd) << c.stackUntil;
    }
}

/// A material of a horizontal gradient under Gaussian noise.
[[nodiscard]] Renderer::CompiledMaterial<Backend> gradientAndNoise(const Renderer::Context<Backend>& context,
                                                                   TarvoCore::Graphics::Solver::SolverController& solvers,
                                                                   std::int32_t size,
                                                                   std::vector<std::unique_ptr<TarvoCore::Data::MaterialLayer>>& keep)
{
    namespace Data = TarvoCore::Data;
    Data::MaterialGradientGenerator gradient;
    gradient.interpolation = TarvoCore::Enum::ColorInterpolation::Linear;
    // Two end points: red rises from 0 to 1 along x while blue falls from 1 to 0, and green stays
    // at 0.25.
    for (const double x : {0.0, 1.0}) {
        Data::GeometryVertex& v = gradient.vertexList.append();
        v.position = Data::makeExpressionVector(x, 0.0, 0.0);
        v.color = Data::makeColor(x, 0.25, 1.0 - x, 1.0);
    }
    Data::MaterialColorGenerator noise;
    noise.color = Data::makeColor(0.5, 0.5, 0.5, 0.5);
    noise.noiseType = TarvoCore::Enum::MaterialNoise::Gaussian;
    // A fixed seed, so that separate renders of the noise can be compared bit for bit.
    noise.noiseSeed = Data::makeExpression(17.0);
    noise.noiseAmplitude = Data::makeExpression(0.1);
    std::vector<Renderer::MaterialLayerInput> inputs;
    for (Data::MaterialLayerContentVariant content : {Data::MaterialLayerContentVariant{gradient},
                                                      Data::MaterialLayerContentVariant{noise}}) {
        // The inputs hold raw pointers to the layers. Each layer is allocated on its own, so its
        // address stays valid when the vector grows, and the caller owns the vector so that the
        // layers outlive this function.
        keep.push_back(std::make_unique<Data::MaterialLayer>());
        keep.back()->content = std::move(content);
        inputs.push_back({keep.back().get(), 3, 0, 0, true, 1.0f, 0.0f});
    }
    Renderer::MaterialCompileOptions<Backend> options;
    options.size = {size, size};
    return Renderer::compileMaterial<Backend>(context, solvers, inputs, options);
}

TEST_F(ComposeDrawTest, AMaterialDrawIsTheSameForAnyWorkerCount)
{
    std::vector<std::unique_ptr<TarvoCore::Data::MaterialLayer>> keep;
    const auto compiled = gradientAndNoise(*context, solvers, 64, keep);
    // Fatal, because the later comparisons prove little unless both the gradient and the noise
    // were compiled.
    ASSERT_EQ(compiled.layers.size(), 2u);
    Draw d;
    d.kind = 3;
    d.rect = {{0, 0}, {64, 64}};
    d.resources = Renderer::makeMaterialResources<Backend>(*context, compiled, "Noise");
    std::vector<std::vector<Colour>> results;
    for (const std::size_t workers : {1u, 16u}) {
        TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
        const auto target = texture(64, 64, {0.0f, 0.0f, 0.0f, 1.0f});
        // The material is drawn twice over the same pixels, so the result also depends on the
        // second draw following the first when the work is shared among workers.
        encode(target, {d, d});
        results.push_back(texels(target));
    }
    // Results must match to the bit, so neither the noise nor the blending may depend on how the
    // pixels were divided.
    ASSERT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * sizeof(Colour)), 0);
    // The gradient shows through the half-transparent noise: red rises along x.
    EXPECT_LT(results[0][0][0], results[0][63][0]);
    // The general pipeline with Default colour draws the same bits.
    d.generalMode = 1;
    // Rendered with the worker count still at 16 from the loop's last pass, and compared with the
    // result of the single worker.
    const auto general = texture(64, 64, {0.0f, 0.0f, 0.0f, 1.0f});
    encode(general, {d, d});
    const auto generalTexels = texels(general);
    EXPECT_EQ(std::memcmp(generalTexels.data(), results[0].data(), generalTexels.size() * sizeof(Colour)), 0);
}

TEST_F(ComposeDrawTest, AMaterialWithoutLayersDrawsNothing)
{
    Draw d;
    d.kind = 3;
    d.rect = {{0, 0}, {4, 4}};
    // Unlike the skipped material draw that has no resources at all, this one has resources built
    // from a material with no layers. The target must keep its fill colour.
    d.resources = Renderer::makeMaterialResources<Backend>(*context, Renderer::CompiledMaterial<Backend>{}, "Empty");
    const auto target = texture(4, 4, {0.25f, 0.25f, 0.25f, 1.0f});
    encode(target, {d});
    for (const Colour& c : texels(target))
        EXPECT_EQ(c, (Colour{0.25f, 0.25f, 0.25f, 1.0f}));
}

} // namespace
